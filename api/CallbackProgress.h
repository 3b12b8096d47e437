#pragma once

#include <string>

#include "host/HostServices.h"
#include "velmoric/Report.h"

// The report's progress handed to the library caller's callback.
namespace velmoric::api {

// Each change of the text or of the percentage calls the callback with both (the percentage last given,
// held to 0 to 100, and 0 before the first; a value that is not a number is passed over). An empty callback
// is never called.
class CallbackProgress : public host::IProgressSink {
 public:
  explicit CallbackProgress(ProgressCallback callback);

  void setInformation(const std::string& text) override;
  void setProgress(const runtime::Variant& value) override;

 private:
  ProgressCallback callback_;
  std::string information_;
  double percent_ = 0;
};

}  // namespace velmoric::api
