#pragma once

#include <cstdint>
#include <string>

// String functions over texts whose positions are counted in UTF-16 code units from 1. Positions are 16-bit:
// a position beyond 32767 is an overflow error (6).
namespace velmoric::Text {

// Fields of a separated text: 0 for the empty text, else the number of separators + 1 (occurrences do not
// overlap). An empty separator is an invalid call (5).
int16_t CountFields(const std::string& text, const std::string& separator);
// Field n (from 1) of the text; def for the empty text or a missing field.
std::string GetField(const std::string& text, const std::string& def, int16_t n,
                     const std::string& separator);
// The text between the n-th occurrence of firstSeparator and the next secondSeparator behind it (the rest of
// the text when there is none; from the start when n is 0 or less); def when the n-th occurrence is missing.
std::string GetFieldBetween(const std::string& text, const std::string& def, int16_t n,
                            const std::string& firstSeparator, const std::string& secondSeparator);
// Occurrences of find that do not overlap; 0 for the empty text. An empty find is an invalid call (5).
int16_t CountOccurrences(const std::string& text, const std::string& find);
// Replaces the first occurrence of find until there is none, so that a replacement that forms a new
// occurrence with its neighbours is replaced too ("  " by " " leaves single spaces). An empty find, or a
// replacement that holds find while find occurs, would never end: an invalid call (5).
std::string ReplaceRepeatedly(const std::string& text, const std::string& find,
                              const std::string& replacement);
// The first length characters of text, or text filled up to length with the first character of fill: behind
// it with side 2, in front of it with any other side. A negative length, or an empty fill where filling is
// needed, is an invalid call (5).
std::string PadText(const std::string& text, int16_t length, int16_t side, const std::string& fill);
// Item n (from 1) of a list split at a one-character separator that stands outside quotes (' and ", each
// switched by its own character) and outside parentheses; the item as it stands. "" when there is no item n,
// and for any n but 1 when the separator is not one character.
std::string GetTopLevelItem(const std::string& text, int16_t n, const std::string& separator);

}  // namespace velmoric::Text
