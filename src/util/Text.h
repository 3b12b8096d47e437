#pragma once

#include <cstdint>
#include <string>

// String functions over texts whose positions are counted in UTF-16 code units from 1. Positions are 16-bit:
// a position beyond 32767 is an overflow error (6).
namespace velmoric::Text {

// Fields of a separated text: 0 for the empty text, else the number of separators + 1.
int16_t CountFields(const std::string& text, const std::string& separator);
// Field n (from 1) of the text; def for the empty text or a missing field.
std::string GetField(const std::string& text, const std::string& def, int16_t n, const std::string& separator);
std::string GetFieldBetween(const std::string& text, const std::string& def, int16_t n,
                            const std::string& firstSeparator, const std::string& secondSeparator);
int16_t CountOccurrences(const std::string& text, const std::string& find);
std::string ReplaceRepeatedly(const std::string& text, const std::string& find, const std::string& replacement);
std::string PadText(const std::string& text, int16_t length, int16_t side, const std::string& fill);
std::string GetTopLevelItem(const std::string& text, int16_t n, const std::string& separator);

}  // namespace velmoric::Text
