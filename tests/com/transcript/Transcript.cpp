/*
 * Reads and writes the transcript line format: each field is escaped so it holds no TAB, CR or LF,
 * fields are joined by raw TABs, and a value field starts with a kind letter and a colon. JoinLine
 * escapes each field before joining, and SplitLine cuts at every raw TAB before unescaping, which
 * works only because Escape never emits a raw TAB. EncodeValue and DecodeValue sit one level
 * above: an encoded value reaches JoinLine as an ordinary field and is escaped only there.
 * WriteLine and ReadTranscript tie the line functions to streams, ReadTranscript refusing the
 * whole file at its first malformed line.
 */
#include "transcript/Transcript.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace velmoric::comtest {
namespace {

using runtime::Variant;

// Value 0 to 15 of a hex digit in either case, or -1, which Unescape takes as a refused \xHH
// escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Base-10 integer of the whole text; strtoll skips leading white space and takes a sign, so " 5"
// and "+5" are accepted, while trailing text or an out-of-range value gives nothing.
std::optional<int64_t> ParseInteger(const std::string& text) {
  // Needed because strtoll reads "" as 0 with nothing left over, so without it "L:" would decode
  // as 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno only on failure, so a value left from an earlier call would refuse a good
  // number.
  errno = 0;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // ERANGE means "99999999999999999999" is refused rather than clamped to the largest long long.
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<int64_t>(value);
}

// Doubles in the C form whatever the locale: the Windows test host sets the process's locale on purpose.
std::optional<double> ParseDouble(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // stop != end refuses trailing text: "1x" parses as 1 but stops at 'x'.
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return value;
}

// Enough digits that the double reads back exactly: "%.17g" in the C locale.
std::string DoubleText(double value) {
  // Seventeen significant digits make the double read back exactly, e.g. 0.1 becomes
  // "0.10000000000000001"; the longest form is 24 characters, so 40 bytes suffice, and since
  // nothing is terminated the string is built from the range up to ptr.
  char buffer[40];
  return std::string(
      buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17).ptr);
}

}  // namespace

// Maps each byte to itself or to an escape; only bytes below 0x20 and 0x7f become \xHH, so UTF-8
// letters pass through unchanged.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Unsigned so that bytes of 0x80 and above are not negative and stay out of the
    // control-character test.
    const auto byte = static_cast<unsigned char>(c);
    // Backslash is doubled so that text already holding "\x41" becomes "\\x41" and reads back as
    // those four characters, not as 'A'.
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      // Example: byte 0x1f becomes "\x1f", high nibble then low nibble; Unescape also accepts
      // upper-case digits.
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

// Copies bytes until a backslash, which must start one of the five escapes Escape writes; anything
// else refuses the whole field.
std::optional<std::string> Unescape(const std::string& field) {
  std::string out;
  out.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '\\') {
      out += field[i];
      continue;
    }
    // A backslash as the last byte has nothing to escape, as in "end\".
    if (++i == field.size()) return std::nullopt;
    switch (field[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case 'x': {
        // Both hex digits must exist: for "\x4" the size is 3, i is 1 and i + 2 is 3, so it is
        // refused.
        if (i + 2 >= field.size()) return std::nullopt;
        const int high = HexDigit(field[i + 1]);
        const int low = HexDigit(field[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return out;
}

// Kind letter, colon, then the payload; a string payload is not escaped here, since the field is
// escaped later by JoinLine.
std::string EncodeValue(const Variant& value) {
  switch (value.type()) {
    case Variant::Type::Empty:
      return "E:";
    case Variant::Type::Null:
      return "N:";
    case Variant::Type::Boolean:
      return value.AsBool() ? "B:1" : "B:0";
    case Variant::Type::Integer:
      return "I:" + std::to_string(value.AsInteger());
    case Variant::Type::Long:
      return "L:" + std::to_string(value.AsLong());
    case Variant::Type::Double:
      return "D:" + DoubleText(value.AsDouble());
    case Variant::Type::Currency:
      // Currency goes as its raw integer, so the value crosses with no rounding.
      return "C:" + std::to_string(value.AsCurrency().Raw());
    case Variant::Type::Date:
      return "T:" + DoubleText(value.AsDate().serial);
    case Variant::Type::String:
      return "S:" + value.AsString();
    case Variant::Type::Object:
      // DecodeValue has no case for 'O', so an object field never decodes.
      return "O:";
  }
  return "O:";
}

std::optional<Variant> DecodeValue(const std::string& field) {
  // The second byte must be ':', which also refuses "" and "S".
  if (field.size() < 2 || field[1] != ':') return std::nullopt;
  const std::string payload = field.substr(2);
  switch (field[0]) {
    case 'E':
      return Variant();
    case 'N':
      return Variant::Null();
    case 'S':
      // Any payload is a string, the empty one included, so "S:" decodes to "".
      return Variant(payload);
    case 'B':
      if (payload != "0" && payload != "1") return std::nullopt;
      return Variant(payload == "1");
    case 'I': {
      const auto n = ParseInteger(payload);
      // The 16-bit kind's range: "I:40000" parses but is refused.
      if (!n || *n < INT16_MIN || *n > INT16_MAX) return std::nullopt;
      return Variant(static_cast<int16_t>(*n));
    }
    case 'L': {
      const auto n = ParseInteger(payload);
      if (!n || *n < INT32_MIN || *n > INT32_MAX) return std::nullopt;
      return Variant(static_cast<int32_t>(*n));
    }
    case 'C': {
      const auto n = ParseInteger(payload);
      if (!n) return std::nullopt;
      return Variant(runtime::Currency::FromRaw(*n));
    }
    case 'D': {
      const auto d = ParseDouble(payload);
      if (!d) return std::nullopt;
      return Variant(*d);
    }
    case 'T': {
      const auto d = ParseDouble(payload);
      if (!d) return std::nullopt;
      return Variant(runtime::Date{*d});
    }
    default:
      return std::nullopt;
  }
}

// Every raw TAB starts a new field, so "a\t" gives "a" and "", and an empty line gives one empty
// field.
std::optional<std::vector<std::string>> SplitLine(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    const auto field =
        Unescape(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (!field) return std::nullopt;
    fields.push_back(*field);
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Inverse of SplitLine for a non-empty list; an empty list and a list of one empty string both
// give the empty line.
std::string JoinLine(const std::vector<std::string>& fields) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += '\t';
    line += Escape(fields[i]);
  }
  return line;
}

void WriteLine(std::ostream& out, const std::vector<std::string>& fields) {
  out << JoinLine(fields) << '\n' << std::flush;
}

std::vector<std::vector<std::string>> ReadTranscript(const std::string& path) {
  // Binary mode keeps line ends as written; getline drops only the LF, so a CR before it would
  // stay in the last field.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> lines;
  std::string line;
  // 1-based line number for the message, e.g. "t.txt:3: malformed line".
  int number = 0;
  // A file ending in LF yields no extra empty line, and a last line without LF is still read.
  while (std::getline(in, line)) {
    ++number;
    auto fields = SplitLine(line);
    if (!fields) throw std::runtime_error(path + ":" + std::to_string(number) + ": malformed line");
    lines.push_back(std::move(*fields));
  }
  return lines;
}

}  // namespace velmoric::comtest
