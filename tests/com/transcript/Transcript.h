#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Variant.h"

// The text form in which the end-to-end test of the automation server carries calls between Linux and the
// Windows host: one call per line, its fields separated by TAB. A field escapes backslash, TAB, CR, LF and
// every other control character ("\\", "\t", "\r", "\n", "\xHH"), so any text, the table separators
// included, crosses unchanged. A value carries its kind: "S:text", "I:5" (16-bit), "L:5" (32-bit), "D:2.5",
// "C:25000" (currency, in 1/10 000), "B:1", "T:45000.5" (date serial), "E:" (Empty), "N:" (Null).
//
// Two transcripts use it:
// - the host's answers, recorded on Linux while the command line's report runs: the parameter string, each
//   user setting and layout asked for, and every call of the database object with its arguments and answer;
// - the spreadsheet calls the Windows host received, which Linux plays again into the in-memory workbook
//   and saves with the command line's own saver.
namespace velmoric::comtest {

std::string Escape(const std::string& text);
// The text an escaped field stands for; nothing when the field is not well formed.
std::optional<std::string> Unescape(const std::string& field);

std::string EncodeValue(const runtime::Variant& value);
// Nothing when the field is not a value of a kind above (objects never cross).
std::optional<runtime::Variant> DecodeValue(const std::string& field);

// One line's fields, unescaped; nothing when a field is not well formed.
std::optional<std::vector<std::string>> SplitLine(const std::string& line);
// The fields escaped and joined, without the line end.
std::string JoinLine(const std::vector<std::string>& fields);

// Writes one call as a line ending in "\n" and flushes it, so that a transcript cut short by a crash still
// shows the call that was being made.
void WriteLine(std::ostream& out, const std::vector<std::string>& fields);

// Every line of a transcript file; raises std::runtime_error naming the file and line when one is malformed
// or the file cannot be read.
std::vector<std::vector<std::string>> ReadTranscript(const std::string& path);

}  // namespace velmoric::comtest
