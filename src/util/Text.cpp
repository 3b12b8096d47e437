#include "util/Text.h"

#include "runtime/Error.h"
#include "runtime/Utf16.h"

namespace velmoric::Text {
namespace {

using runtime::ErrorNumber::InvalidCall;
using runtime::ErrorNumber::Overflow;

constexpr std::size_t npos = std::u16string::npos;
constexpr int32_t kMax16 = 32767;

// Positions and counts are held in 16 bits: a found index beyond position 32767 overflows.
void CheckPosition(std::size_t index) {
  if (index + 1 > static_cast<std::size_t>(kMax16)) runtime::Raise(Overflow);
}

void CheckCount(int32_t count) {
  if (count > kMax16 || count < -kMax16 - 1) runtime::Raise(Overflow);
}

// An empty find would match at every position and never end a search loop.
void RequireFind(const std::u16string& find) {
  if (find.empty()) runtime::Raise(InvalidCall);
}

int32_t CountNonOverlapping(const std::u16string& text, const std::u16string& find) {
  int32_t count = 0;
  for (auto hit = text.find(find); hit != npos; hit = text.find(find, hit + find.size())) {
    CheckPosition(hit);
    CheckCount(++count);
  }
  return count;
}

}  // namespace

int16_t CountFields(const std::string& text, const std::string& separator) {
  if (text.empty()) return 0;
  const std::u16string find = runtime::ToUtf16(separator);
  RequireFind(find);
  const int32_t fields = CountNonOverlapping(runtime::ToUtf16(text), find) + 1;
  CheckCount(fields);
  return static_cast<int16_t>(fields);
}

std::string GetField(const std::string& text, const std::string& def, int16_t n,
                     const std::string& separator) {
  if (text.empty()) return def;
  if (n > 1) return GetFieldBetween(text, def, static_cast<int16_t>(n - 1), separator, separator);
  const std::u16string wide = runtime::ToUtf16(text);
  const auto hit = wide.find(runtime::ToUtf16(separator));
  if (hit == npos) return text;
  CheckPosition(hit);
  return runtime::ToUtf8(wide.substr(0, hit));
}

std::string GetFieldBetween(const std::string& text, const std::string& def, int16_t n,
                            const std::string& firstSeparator, const std::string& secondSeparator) {
  const std::u16string wide = runtime::ToUtf16(text);
  const std::u16string first = runtime::ToUtf16(firstSeparator);
  std::size_t from = 0;  // right behind the n-th occurrence of the first separator
  for (int32_t i = 1; i <= n; ++i) {
    const auto hit = wide.find(first, from);
    if (hit == npos) return def;
    CheckPosition(hit);
    from = hit + first.size();
  }
  const auto end = wide.find(runtime::ToUtf16(secondSeparator), from);
  if (end == npos) return runtime::ToUtf8(wide.substr(from));
  CheckPosition(end);
  return runtime::ToUtf8(wide.substr(from, end - from));
}

int16_t CountOccurrences(const std::string& text, const std::string& find) {
  if (text.empty()) return 0;
  const std::u16string wideFind = runtime::ToUtf16(find);
  RequireFind(wideFind);
  return static_cast<int16_t>(CountNonOverlapping(runtime::ToUtf16(text), wideFind));
}

std::string ReplaceRepeatedly(const std::string& text, const std::string& find,
                              const std::string& replacement) {
  std::u16string wide = runtime::ToUtf16(text);
  const std::u16string wideFind = runtime::ToUtf16(find);
  const std::u16string wideReplacement = runtime::ToUtf16(replacement);
  RequireFind(wideFind);
  // Every search would start again at the beginning. Nothing before the last replacement's start can hold an
  // occurrence except one that overlaps the replacement, so searching on from find's length - 1 before it
  // finds the same first occurrence.
  const std::size_t overlap = wideFind.size() - 1;
  std::size_t from = 0;
  for (auto hit = wide.find(wideFind); hit != npos; hit = wide.find(wideFind, from)) {
    CheckPosition(hit);
    // A replacement that holds find would be found again forever.
    if (wideReplacement.find(wideFind) != npos) runtime::Raise(InvalidCall);
    wide.replace(hit, wideFind.size(), wideReplacement);
    from = hit > overlap ? hit - overlap : 0;
  }
  return runtime::ToUtf8(wide);
}

std::string PadText(const std::string& text, int16_t length, int16_t side, const std::string& fill) {
  if (length < 0) runtime::Raise(InvalidCall);
  const std::u16string wide = runtime::ToUtf16(text);
  const auto wanted = static_cast<std::size_t>(length);
  if (wide.size() >= wanted) return runtime::ToUtf8(wide.substr(0, wanted));
  const std::u16string wideFill = runtime::ToUtf16(fill);
  if (wideFill.empty()) runtime::Raise(InvalidCall);
  const std::u16string padding(wanted - wide.size(), wideFill[0]);
  return runtime::ToUtf8(side == 2 ? wide + padding : padding + wide);
}

std::string GetTopLevelItem(const std::string& text, int16_t n, const std::string& separator) {
  if (text.empty() || n <= 0) return "";
  const std::u16string wide = runtime::ToUtf16(text);
  const std::u16string wideSeparator = runtime::ToUtf16(separator);
  // Only a single character can separate items, and never one that opens or closes a quote or a group.
  const bool canSeparate = wideSeparator.size() == 1;
  bool inDoubleQuotes = false;
  bool inSingleQuotes = false;
  int32_t depth = 0;
  int32_t separators = 0;
  std::size_t start = n == 1 ? 0 : npos;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const char16_t c = wide[i];
    if (c == u'"') {
      inDoubleQuotes = !inDoubleQuotes;
    } else if (c == u'\'') {
      inSingleQuotes = !inSingleQuotes;
    } else if (c == u'(') {
      CheckCount(++depth);
    } else if (c == u')') {
      CheckCount(--depth);
    } else if (canSeparate && c == wideSeparator[0] && depth == 0 && !inDoubleQuotes && !inSingleQuotes) {
      CheckCount(++separators);
      if (separators == n - 1) {
        start = i + 1;
      } else if (separators == n) {
        return runtime::ToUtf8(wide.substr(start, i - start));
      }
    }
  }
  return start == npos ? "" : runtime::ToUtf8(wide.substr(start));
}

}  // namespace velmoric::Text
