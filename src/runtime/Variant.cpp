/*
 * Implements the variant's number test, its checked access and its text description. Every
 * accessor in the header goes through Get, which raises type mismatch when the held alternative
 * differs.
 */
#include "runtime/Variant.h"

#include "runtime/Conversions.h"
#include "runtime/Error.h"

namespace velmoric::runtime {

bool Variant::IsNumber() const {
  switch (type()) {
    case Type::Integer:
    case Type::Long:
    case Type::Double:
    case Type::Currency:
      return true;
    default:
      return false;
  }
}

template <typename T>
const T& Variant::Get() const {
  // Matches the exact alternative only: an Integer is not returned as a Long or a Double.
  if (const T* held = std::get_if<T>(&value_)) return *held;
  Raise(ErrorNumber::TypeMismatch);
}

// Get is defined only in this file, so each type the header's accessors ask for needs an explicit
// instantiation here, or linking fails.
template const bool& Variant::Get<bool>() const;
template const int16_t& Variant::Get<int16_t>() const;
template const int32_t& Variant::Get<int32_t>() const;
template const double& Variant::Get<double>() const;
template const Currency& Variant::Get<Currency>() const;
template const Date& Variant::Get<Date>() const;
template const std::string& Variant::Get<std::string>() const;
template const ObjectRef& Variant::Get<ObjectRef>() const;

std::string Describe(const Variant& value) {
  using T = Variant::Type;
  switch (value.type()) {
    case T::Empty:
      return "Empty";
    case T::Null:
      return "Null";
    case T::Boolean:
      return value.AsBool() ? "Boolean True" : "Boolean False";
    case T::Integer:
      return "Integer " + std::to_string(value.AsInteger());
    case T::Long:
      return "Long " + std::to_string(value.AsLong());
    case T::Double:
      // Double, Currency and Date texts come from CStr, so their form follows whatever that
      // conversion writes.
      return "Double " + CStr(value);
    case T::Currency:
      return "Currency " + CStr(value);
    case T::Date:
      return "Date " + CStr(value);
    case T::String:
      return "String \"" + value.AsString() + "\"";
    case T::Object:
      return "Object";
  }
  // Reached only for a Type value outside the enumerators, since the switch returns for each of
  // the ten.
  return "?";
}

}  // namespace velmoric::runtime
