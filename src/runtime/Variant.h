#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "runtime/Currency.h"
#include "runtime/DateTime.h"

namespace velmoric::runtime {

struct NullValue {
  bool operator==(const NullValue&) const = default;
};

// An object reference held in a variant. The platform's objects are reached through interfaces elsewhere;
// a variant only needs to know that it holds one.
struct ObjectRef {
  std::shared_ptr<void> object;
  bool operator==(const ObjectRef&) const = default;
};

// The platform's variant: one value of one of these types. Booleans are 16-bit on the platform (true is -1);
// the variant keeps them as bool and the conversions give -1 where a number is asked for.
class Variant {
 public:
  enum class Type { Empty, Null, Boolean, Integer, Long, Double, Currency, Date, String, Object };

  Variant() = default;
  Variant(bool value) : value_(value) {}
  Variant(int16_t value) : value_(value) {}
  Variant(int32_t value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(runtime::Currency value) : value_(value) {}
  Variant(runtime::Date value) : value_(value) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(const char* value) : value_(std::string(value)) {}
  Variant(ObjectRef value) : value_(std::move(value)) {}
  // Other integer widths must choose Integer or Long explicitly.
  Variant(int64_t) = delete;
  Variant(uint32_t) = delete;
  Variant(uint64_t) = delete;

  static Variant Null() { return Variant(NullValue{}); }

  Type type() const { return static_cast<Type>(value_.index()); }
  bool IsEmpty() const { return type() == Type::Empty; }
  bool IsNull() const { return type() == Type::Null; }
  bool IsString() const { return type() == Type::String; }
  bool IsObject() const { return type() == Type::Object; }
  // Integer, Long, Double, Currency (not Boolean, Date or a numeric text).
  bool IsNumber() const;

  // Raw access; the caller has checked the type (error 13 otherwise).
  bool AsBool() const { return Get<bool>(); }
  int16_t AsInteger() const { return Get<int16_t>(); }
  int32_t AsLong() const { return Get<int32_t>(); }
  double AsDouble() const { return Get<double>(); }
  runtime::Currency AsCurrency() const { return Get<runtime::Currency>(); }
  runtime::Date AsDate() const { return Get<runtime::Date>(); }
  const std::string& AsString() const { return Get<std::string>(); }
  const ObjectRef& AsObject() const { return Get<ObjectRef>(); }

  // Same type and same value.
  bool operator==(const Variant& other) const = default;

 private:
  explicit Variant(NullValue value) : value_(value) {}

  template <typename T>
  const T& Get() const;

  // The order of the alternatives is the order of Type.
  std::variant<std::monostate, NullValue, bool, int16_t, int32_t, double, runtime::Currency, runtime::Date,
               std::string, ObjectRef>
      value_;
};

// A short description for test output and messages: "Integer 5", "String \"x\"".
std::string Describe(const Variant& value);

}  // namespace velmoric::runtime
