#pragma once

#include <string>
#include <vector>

#include "testhost/Dispatch.h"

// The host's objects for the automation server, answered from the transcript that was recorded while the
// command line ran the same report on Linux (record/RecordingHost.h). Every call must be the next one of the
// transcript, with the same arguments; the first one that is not is a failure of the test, kept in
// Failures(), and from then on every call fails.
namespace velmoric::comtest {

class Replay {
 public:
  // The transcript's lines; the first is "params" and the parameter string.
  explicit Replay(std::vector<std::vector<std::string>> lines);

  const std::string& Params() const { return params_; }
  // The answer fields of the next line when its call fields are call; raises DispatchError (and records the
  // failure) otherwise, or with the recorded error when the call raised one on Linux.
  std::vector<std::string> Answer(const std::vector<std::string>& call);
  // Calls of the transcript that were never made.
  std::size_t Left() const { return lines_.size() - next_; }
  const std::vector<std::string>& Failures() const { return failures_; }

 private:
  std::vector<std::vector<std::string>> lines_;
  std::size_t next_ = 1;
  std::string params_;
  std::vector<std::string> failures_;
};

// The user context us (getprop, db, stdlib), with the database object and the layout store behind it.
IDispatch* MakeUser(Replay& replay);
// The progress sink SetMother.
IDispatch* MakeProgress(Replay& replay);

}  // namespace velmoric::comtest
