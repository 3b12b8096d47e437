#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Error.h"
#include "runtime/Variant.h"

namespace velmoric::fakes {

// One call on a fake host object: which object, which member, the arguments in order.
struct Call {
  std::string object;  // "db", "us", "stdlib", "SetMother", "ui"
  std::string method;
  std::vector<runtime::Variant> args;
  bool operator==(const Call&) const = default;
};

// Calls of all fakes that share this log, in the order they were made, and the failures scripted for them.
class CallLog {
 public:
  // Records a call; raises the scripted failure when one is set for object.method.
  void Record(const std::string& object, const std::string& method, std::vector<runtime::Variant> args = {}) {
    calls_.push_back({object, method, std::move(args)});
    auto failure = failures_.find(object + "." + method);
    if (failure != failures_.end()) throw failure->second;
  }

  // Every later call of object.method raises this error (after being recorded).
  void Fail(const std::string& object, const std::string& method, runtime::Error error) {
    failures_.insert_or_assign(object + "." + method, std::move(error));
  }
  void StopFailing(const std::string& object, const std::string& method) {
    failures_.erase(object + "." + method);
  }

  const std::vector<Call>& Calls() const { return calls_; }
  // The calls of one object (or of all objects with an empty name), as "method" strings, for short asserts.
  std::vector<std::string> Methods(const std::string& object = "") const {
    std::vector<std::string> names;
    for (const auto& call : calls_) {
      if (object.empty() || call.object == object) names.push_back(call.method);
    }
    return names;
  }
  std::vector<Call> CallsTo(const std::string& object, const std::string& method) const {
    std::vector<Call> found;
    for (const auto& call : calls_) {
      if (call.object == object && call.method == method) found.push_back(call);
    }
    return found;
  }
  void Clear() { calls_.clear(); }

 private:
  std::vector<Call> calls_;
  std::map<std::string, runtime::Error> failures_;
};

}  // namespace velmoric::fakes
