#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace velmoric::runtime {

// Standard runtime error numbers of the automation platform.
namespace ErrorNumber {
inline constexpr int32_t InvalidCall = 5;
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t SubscriptOutOfRange = 9;
inline constexpr int32_t DivisionByZero = 11;
inline constexpr int32_t TypeMismatch = 13;
inline constexpr int32_t Internal = 51;
inline constexpr int32_t ObjectNotSet = 91;
inline constexpr int32_t InvalidUseOfNull = 94;
inline constexpr int32_t ObjectRequired = 424;
inline constexpr int32_t NotSupported = 438;
}  // namespace ErrorNumber

// The platform's standard message text for an error number.
std::string StandardMessage(int32_t number);

// A raised runtime error: the one exception type that carries the platform's error number and description.
// Procedures "without a handler" let it pass; steps "with a handler" catch it and collect it into a trail.
class Error : public std::runtime_error {
 public:
  explicit Error(int32_t number);
  Error(int32_t number, const std::string& description);

  int32_t Number() const { return number_; }
  std::string Description() const { return what(); }

 private:
  int32_t number_;
};

[[noreturn]] void Raise(int32_t number);
[[noreturn]] void Raise(int32_t number, const std::string& description);

// Inside a catch block: the pending exception as a runtime error. An exception that is not a runtime error
// becomes error 51 ("Internal error") carrying its own text as description.
Error CurrentError();

}  // namespace velmoric::runtime
