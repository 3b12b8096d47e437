/*
 * Tests the ctext table helpers on small tables built from text in which C joins cells and R joins
 * rows. Label and cell lookups search by key under a named header column. Data-cell lookups go
 * through an info table to find a column in a headerless data table. The select tests check how
 * the column list and the optional clauses are put together.
 */
#include "util/ctext.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/Separators.h"
#include "util/MyLayouts.h"

namespace velmoric::ctext {
namespace {

using fakes::C;
using fakes::R;

// Assigning the whole text through TableText fills the table; calling it with no argument reads
// the text back, as the check after the writes does.
host::TextTable Table(const std::string& text) {
  host::TextTable table;
  table.TableText(text);
  return table;
}

host::TextTable Labels() {
  return Table(MyLayouts::GetBuiltInLayout("Orvandel", "latCtrls", 4, 0));
}

TEST(ctextTest, GetLabelLooksUpByName) {
  const host::TextTable labels = Labels();
  EXPECT_EQ(GetLabel("MsgGeneralError", labels), "Følgende feil oppstod: ");
  EXPECT_EQ(GetLabel("MsgHeadingQuestion", labels), "Spørsmål");
  EXPECT_EQ(GetLabel("name", labels), "label");  // the key search starts at the header row
  EXPECT_EQ(GetLabel("Missing", labels), "");
  EXPECT_EQ(GetLabel("MsgGeneralError", host::TextTable()), "");
  // An escaped backslash-n in the stored text comes back as a carriage return.
  EXPECT_EQ(GetLabel("x", Table("name" + C + "label" + R + "x" + C + "one\\ntwo")), "one\rtwo");
}

TEST(ctextTest, CellsByKeyAndHeader) {
  host::TextTable table = Table("id" + C + "value" + R + "a" + C + "1" + R + "b" + C + "2");
  EXPECT_EQ(GetCellByKey("id", "b", "value", table), "2");
  EXPECT_EQ(GetCellByKey("id", "c", "value", table), "");
  EXPECT_EQ(GetCellByKey("id", "b", "other", table), "");
  EXPECT_EQ(GetCellByKey("other", "b", "value", table), "");
  // Row numbers count the header as row 1, so "b" is row 3; FindKeyRow returns 0 when it finds no
  // match.
  EXPECT_EQ(GetCellByHeader("value", 3, table), "2");
  EXPECT_EQ(GetCellByHeader("other", 3, table), "");
  EXPECT_EQ(FindKeyRow("id", "b", table), 3);
  EXPECT_EQ(FindKeyRow("id", "id", table), 0);  // never the header row
  EXPECT_EQ(FindKeyRow("other", "b", table), 0);

  // Writes to a missing key or a missing column leave the table unchanged, so only "a" becomes 9.
  SetCellByKey("id", "a", "value", table, "9");
  SetCellByKey("id", "c", "value", table, "lost");
  SetCellByKey("id", "a", "other", table, "lost");
  EXPECT_EQ(table.TableText(), "id" + C + "value" + R + "a" + C + "9" + R + "b" + C + "2");
}

TEST(ctextTest, DataCellsAreFoundThroughTheFieldInfoTable) {
  const host::TextTable info =
      Table("db field" + C + "name" + R + "ActivityID" + C + "ActivityID" + R + "SumHours" + C + "SumHours");
  // The data table has no header row: a field on info row n+1 maps to data column n, so SumHours
  // (info row 3) reads column 2.
  host::TextTable data = Table("10" + C + "7,5" + R + "11" + C + "2");
  EXPECT_EQ(GetDataCell("name", "SumHours", 2, info, data), "2");
  EXPECT_EQ(GetDataCell("db field", "ActivityID", 1, info, data), "10");
  EXPECT_EQ(GetDataCell("name", "Missing", 1, info, data), "");
  EXPECT_EQ(GetDataCell("name", "name", 1, info, data), "");  // the header names no column
  SetDataCell("name", "SumHours", 1, "8", info, data);
  SetDataCell("name", "Missing", 1, "lost", info, data);
  EXPECT_EQ(data.TableText(), "10" + C + "8" + R + "11" + C + "2");
}

TEST(ctextTest, SelectListFromALayout) {
  const std::string rows = R + "f1" + C + "t1" + C + "" + R + "f2" + C + "" + C + "" + R + "f3" + C + "t3" +
                           C + "-1" + R + "" + C + "t4" + C + "";
  // A field with no table gives NULL, a skip of -1 gives null, and a row with an empty field is
  // left out.
  EXPECT_EQ(BuildSelectList(Table("db field" + C + "db table" + C + "skip" + rows)), "f1,NULL,null");
  EXPECT_EQ(BuildSelectList(Table("db field" + C + "db table" + C + "other" + rows)), "f1,NULL,f3");
  // Without a "db table" column, no fields are listed.
  EXPECT_EQ(BuildSelectList(Table("db field" + C + "other" + rows)), "");

  struct Case {
    std::string skip;
    bool skipped;
  } cases[] = {{"-1", true},    {" - 1 x", true}, {"-1.4", true}, {"-0.6", true}, {"-0.5", false},
               {"-1.5", false}, {"1", false},     {"", false},    {"True", false}};
  for (const auto& c : cases) {
    const auto layout = Table("db field" + C + "db table" + C + "skip" + R + "f" + C + "t" + C + c.skip);
    EXPECT_EQ(BuildSelectList(layout), c.skipped ? "null" : "f") << c.skip;
  }
}

TEST(ctextTest, BuildSelectAddsWhereAndOrderOnlyWhenGiven) {
  const host::TextTable layout = Table("db field" + C + "db table" + R + "a" + C + "t" + R + "b" + C + "t");
  // The where and order by clauses appear only when their strings are non-empty.
  EXPECT_EQ(BuildSelect(layout, "t", "", ""), "select a,b from t");
  EXPECT_EQ(BuildSelect(layout, "t", "a = 1", "b"), "select a,b from t where a = 1 order by b");
  EXPECT_EQ(BuildSelect(layout, "t", "", "b"), "select a,b from t order by b");
  // An empty layout leaves an empty column list between the two spaces.
  EXPECT_EQ(BuildSelect(host::TextTable(), "t", "", ""), "select  from t");
}

}  // namespace
}  // namespace velmoric::ctext
