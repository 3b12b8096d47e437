/*
 * Maps the platform's error numbers to standard texts and carries them in the Error exception,
 * which Raise throws. CurrentError turns whatever exception a catch block holds back into an
 * Error, so every failure reaches a handler with a number.
 */
#include "runtime/Error.h"

#include <exception>
#include <new>

namespace velmoric::runtime {

std::string StandardMessage(int32_t number) {
  switch (number) {
    case ErrorNumber::InvalidCall:
      return "Invalid procedure call or argument";
    case ErrorNumber::Overflow:
      return "Overflow";
    case ErrorNumber::OutOfMemory:
      return "Out of memory";
    case ErrorNumber::SubscriptOutOfRange:
      return "Subscript out of range";
    case ErrorNumber::DivisionByZero:
      return "Division by zero";
    case ErrorNumber::TypeMismatch:
      return "Type mismatch";
    case ErrorNumber::Internal:
      return "Internal error";
    case ErrorNumber::ObjectNotSet:
      return "Object variable or With block variable not set";
    case ErrorNumber::InvalidUseOfNull:
      return "Invalid use of Null";
    case ErrorNumber::ObjectRequired:
      return "Object required";
    case ErrorNumber::NotSupported:
      return "Object doesn't support this property or method";
    default:
      // Any number without its own text, including application-defined ones, gets this generic
      // text.
      return "Application-defined or object-defined error";
  }
}

Error::Error(int32_t number) : std::runtime_error(StandardMessage(number)), number_(number) {}

Error::Error(int32_t number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

void Raise(int32_t number) {
  throw Error(number);
}

void Raise(int32_t number, const std::string& description) {
  throw Error(number, description);
}

Error CurrentError() {
  try {
    // Rethrows the pending exception to sort it by type. Without an active exception, a bare throw
    // ends the program through std::terminate.
    throw;
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(ErrorNumber::OutOfMemory);
  } catch (const std::exception& e) {
    return Error(ErrorNumber::Internal, e.what());
  } catch (...) {
    return Error(ErrorNumber::Internal);
  }
}

}  // namespace velmoric::runtime
