#include "cli/TableOutput.h"

#include <gtest/gtest.h>

#include "runtime/Regional.h"

namespace velmoric::cli {
namespace {

host::TextTable Table(const std::string& text) {
  host::TextTable table;
  table.TableText(text);
  return table;
}

const std::string kProjects =
    "Prosject Nr\x06Project Name\x06Lønn ansatte\x07"
    "1001\x06Nytt kontorbygg Tromsø\x06"
    "250000,5\x07"
    "1002\x06Rør\x06";

TEST(TableOutput, AlignedTableCountsNorwegianLettersAsOneAndRightAlignsNumbers) {
  runtime::SetRegional(runtime::Norwegian());
  EXPECT_EQ(FormatAligned(Table(kProjects), true),
            "Prosject Nr  Project Name            Lønn ansatte\n"
            "-----------  ----------------------  ------------\n"
            "       1001  Nytt kontorbygg Tromsø      250000,5\n"
            "       1002  Rør\n");
}

TEST(TableOutput, WithoutHeaderRowsOfDifferentLengthsAndEmptyTable) {
  EXPECT_EQ(FormatAligned(Table("a\x06"
                                "bb\x07"
                                "ccc"),
                          false),
            "a    bb\nccc\n");
  EXPECT_EQ(FormatAligned(Table(""), true), "");
  EXPECT_EQ(FormatCsv(Table("")), "");
}

TEST(TableOutput, CsvQuotesOnlyCellsThatNeedIt) {
  EXPECT_EQ(FormatCsv(Table(kProjects)),
            "Prosject Nr,Project Name,Lønn ansatte\r\n"
            "1001,Nytt kontorbygg Tromsø,\"250000,5\"\r\n"
            "1002,Rør,\r\n");
  EXPECT_EQ(FormatCsv(Table("say \"hi\"\x06line\nbreak")), "\"say \"\"hi\"\"\",\"line\nbreak\"\r\n");
}

}  // namespace
}  // namespace velmoric::cli
