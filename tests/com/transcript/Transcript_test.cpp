/*
 * Round-trip tests of the transcript format: texts through Escape and Unescape, values through
 * EncodeValue and DecodeValue, fields through JoinLine and SplitLine, and whole lines through a
 * temporary file.
 */
#include "transcript/Transcript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace velmoric::comtest {
namespace {

using runtime::Variant;

TEST(Transcript, EveryTextCrossesAFieldUnchanged) {
  // The control-character text is split into adjacent literals because a hex escape takes every
  // hex digit that follows: "\x06col" would read as one escape swallowing the 'c'.
  const std::string texts[] = {"",
                               "plain",
                               "tab\there",
                               "SELECT 1\r\nGO\r\n",
                               "back\\slash\\x41",
                               std::string("sep\x06"
                                           "col\x07"
                                           "row\x1f\x7f",
                                           12),
                               "Ærlig Østby Åse"};
  for (const std::string& text : texts) {
    const std::string field = Escape(text);
    // No escaped field may hold TAB, CR or LF, which separate fields and lines.
    EXPECT_EQ(field.find_first_of("\t\r\n"), std::string::npos) << field;
    EXPECT_EQ(Unescape(field), text) << field;
  }
}

TEST(Transcript, MalformedEscapesAreRefused) {
  // In turn: a trailing backslash, an unknown letter, one hex digit, and non-hex digits.
  for (const char* field : {"end\\", "\\q", "\\x4", "\\xZZ"}) EXPECT_FALSE(Unescape(field)) << field;
}

TEST(Transcript, ValuesKeepTheirKind) {
  const Variant values[] = {Variant(),
                            Variant::Null(),
                            Variant(true),
                            Variant(false),
                            Variant(int16_t{-32768}),
                            Variant(int32_t{2147483647}),
                            Variant(0.1),
                            Variant(runtime::Currency::FromRaw(-922337203685477580)),
                            Variant(runtime::Date{45352.25}),
                            Variant(std::string("5")),
                            Variant(std::string(""))};
  for (const Variant& value : values) {
    EXPECT_EQ(DecodeValue(EncodeValue(value)), value) << EncodeValue(value);
  }
  // 16-bit and 32-bit integers of equal value must keep distinct kind letters.
  EXPECT_NE(EncodeValue(Variant(int16_t{5})), EncodeValue(Variant(int32_t{5})));
  // Unknown kind, 16-bit overflow, empty integer, a boolean other than 0 or 1, trailing text after
  // a double, and no colon.
  for (const char* field : {"", "X:1", "I:40000", "L:", "B:2", "D:1x", "S"})
    EXPECT_FALSE(DecodeValue(field)) << field;
}

TEST(Transcript, LinesSplitIntoTheirFieldsAndAFileReadsBack) {
  // A field holding CR, LF and TAB and an empty last field, the cases escaping and splitting must
  // carry.
  const std::vector<std::string> call = {"RunSql", "SELECT a\r\n\tFROM t", "tpr", "=", "B:1", ""};
  EXPECT_EQ(SplitLine(JoinLine(call)), call);

  const std::string path = ::testing::TempDir() + "transcript_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    WriteLine(out, call);
    WriteLine(out, {"CloseRS", "tpr", "="});
  }
  const auto lines = ReadTranscript(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], call);
  {
    // One appended line with an unknown escape makes the whole file refused, though its first two
    // lines are good.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << "bad\\q\n";
  }
  EXPECT_THROW(ReadTranscript(path), std::runtime_error);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace velmoric::comtest
