/*
 * Tests TextTable, a grid of strings held as one text in which a column separator character splits
 * cells and a row separator character splits rows. Cells are addressed by column first, then row,
 * both counted from 1. The fakes C and R are the default separators, and each test checks that the
 * text form and the cell form agree after reads, writes, inserts and finds.
 */
#include "host/TextTable.h"

#include <gtest/gtest.h>

#include "fakes/Separators.h"
#include "runtime/Error.h"

namespace velmoric::host {
namespace {

using fakes::C;
using fakes::R;

TEST(TextTableTest, NewTableHasDefaultsAndReadsEmpty) {
  TextTable table;
  EXPECT_EQ(table.ColumnSeparator(), 6);
  EXPECT_EQ(table.RowSeparator(), 7);
  EXPECT_EQ(table.Rows(), 0);
  EXPECT_EQ(table.TableText(), "");
  // Reading a cell outside the table gives an empty string rather than an error.
  EXPECT_EQ(table.TextArray(3, 4), "");
}

TEST(TextTableTest, TextRoundTripsExactly) {
  // Trailing and repeated separators must come back unchanged, so empty cells and empty rows are
  // kept rather than trimmed.
  for (const std::string& text : std::vector<std::string>{"a", "a" + C + "b" + R + "c", "x" + R, R,
                                                          "a" + C + C + R + R + "b", "ø" + C + "å"}) {
    TextTable table;
    table.TableText(text);
    EXPECT_EQ(table.TableText(), text);
  }
  TextTable table;
  table.TableText("a" + C + "b" + R + "c");
  EXPECT_EQ(table.Rows(), 2);
  EXPECT_EQ(table.TextArray(2, 1), "b");
  EXPECT_EQ(table.TextArray(1, 2), "c");
  // Row 2 holds only one cell, so its second column reads empty.
  EXPECT_EQ(table.TextArray(2, 2), "");
  table.TableText("");
  EXPECT_EQ(table.Rows(), 0);
}

TEST(TextTableTest, WritingGrowsTheTable) {
  TextTable table;
  table.TextArray(2, 3, "x");
  EXPECT_EQ(table.Rows(), 3);
  // Writing column 2 of row 3 creates two empty rows before it and an empty first cell, giving R R
  // C x.
  EXPECT_EQ(table.TableText(), R + R + C + "x");
  // Indexes start at 1: a write to column 0 raises runtime::Error.
  EXPECT_THROW(table.TextArray(0, 1, "y"), runtime::Error);
}

TEST(TextTableTest, FindsAreExactAndStartWhereAsked) {
  TextTable table;
  table.TableText("name" + C + "label" + R + "a" + C + "A" + R + "b" + C + "B" + R + "a" + C + "A2");
  EXPECT_EQ(table.FindColumn("label", 1, 1), 2);
  // Matching is exact and case-sensitive; 0 means nothing was found.
  EXPECT_EQ(table.FindColumn("Label", 1, 1), 0);
  EXPECT_EQ(table.FindRow("a", 1, 1), 2);
  // The second argument is the row to start from and the third the column searched. Starting at
  // row 3 skips the "a" in row 2 and finds the one in row 4; starting past the last row gives 0.
  EXPECT_EQ(table.FindRow("a", 3, 1), 4);
  EXPECT_EQ(table.FindRow("a", 5, 1), 0);
  EXPECT_EQ(table.FindRow("B", 1, 2), 3);
}

TEST(TextTableTest, InsertRowThenFillRowPutsNamesOverTheirColumns) {
  TextTable table;
  table.TableText("1" + C + "x" + R + "2" + C + "y");
  table.InsertRow(1);
  // InsertRow(1) opens an empty row above the first, and FillRow writes the names into its cells
  // left to right.
  table.FillRow({"ID", "Name"}, 1);
  EXPECT_EQ(table.TableText(), "ID" + C + "Name" + R + "1" + C + "x" + R + "2" + C + "y");
}

TEST(TextTableTest, OtherSeparators) {
  TextTable table;
  // Separators set before the text is given decide how that text is split.
  table.RowSeparator(5);
  table.ColumnSeparator(4);
  table.TableText(
      "a\x04"
      "b\x05"
      "c");
  EXPECT_EQ(table.TextArray(2, 1), "b");
  EXPECT_EQ(table.Rows(), 2);
}

}  // namespace
}  // namespace velmoric::host
