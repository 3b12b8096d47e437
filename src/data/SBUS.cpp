#include "data/SBUS.h"

#include <optional>

#include "runtime/Conversions.h"
#include "runtime/Error.h"
#include "runtime/Strings.h"
#include "runtime/Utf16.h"

namespace velmoric::SBUS {
namespace {

using runtime::Variant;
using Type = Variant::Type;

// Booleans and dates take part in comparisons as the numbers they stand for.
bool IsNumeric(const Variant& value) {
  return value.IsNumber() || value.type() == Type::Boolean || value.type() == Type::Date;
}

int CompareNumbers(const Variant& a, const Variant& b) {
  if (a.type() == Type::Currency && b.type() == Type::Currency) {
    const auto x = a.AsCurrency().Raw(), y = b.AsCurrency().Raw();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  const double x = runtime::CDbl(a), y = runtime::CDbl(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Code unit by code unit, as the platform's strings compare.
int CompareTexts(const std::string& a, const std::string& b) {
  const int result = runtime::ToUtf16(a).compare(runtime::ToUtf16(b));
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// -1, 0 or 1 for a < b, a = b, a > b; nothing when either is Null (every comparison is then false).
// Objects cannot be compared: error 13.
std::optional<int> CompareVariants(const Variant& a, const Variant& b) {
  if (a.IsObject() || b.IsObject()) runtime::Raise(runtime::ErrorNumber::TypeMismatch);
  if (a.IsNull() || b.IsNull()) return std::nullopt;
  if (a.IsEmpty() && b.IsEmpty()) return 0;
  if (a.IsString() || b.IsString()) {
    if (a.IsString() && b.IsString()) return CompareTexts(a.AsString(), b.AsString());
    if (a.IsEmpty()) return CompareTexts("", b.AsString());
    if (b.IsEmpty()) return CompareTexts(a.AsString(), "");
    return a.IsString() ? 1 : -1;  // a number is less than a text
  }
  if (a.IsEmpty()) return CompareNumbers(Variant(int16_t{0}), b);
  if (b.IsEmpty()) return CompareNumbers(a, Variant(int16_t{0}));
  if (!IsNumeric(a) || !IsNumeric(b)) runtime::Raise(runtime::ErrorNumber::TypeMismatch);
  return CompareNumbers(a, b);
}

}  // namespace

void AddLine(std::string& buffer, const std::string& line) {
  ExpandEscapes(buffer, line);
}

// One pass straight into the buffer: the report's statements are assembled from thousands of lines. The two
// escapes cannot overlap, nor can expanding one make another, so this is the same as replacing all of one
// and then all of the other.
void ExpandEscapes(std::string& buffer, const std::string& line) {
  std::size_t copied = 0;
  for (std::size_t at = line.find('\\'); at != std::string::npos; at = line.find('\\', at + 1)) {
    const char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (next != 'n' && next != 't') continue;
    buffer.append(line, copied, at - copied);
    buffer += next == 'n' ? "\r\n" : "\t";
    copied = at + 2;
  }
  buffer.append(line, copied);
  buffer += "\r\n";
}

bool IsBlank(const std::string& text) {
  return runtime::Trim(text).empty();
}

bool IsTrueFlag(const std::string& text) {
  return runtime::RoundToLong(runtime::Val(text)) == -1;
}

Variant MinValue(const Variant& a, const Variant& b) {
  const auto order = CompareVariants(a, b);
  return order && *order < 0 ? a : b;
}

Variant MaxValue(const Variant& a, const Variant& b) {
  const auto order = CompareVariants(a, b);
  return order && *order > 0 ? a : b;
}

}  // namespace velmoric::SBUS
