#include "xlsx/XlsxFile.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "fakes/TempFolder.h"
#include "runtime/Error.h"
#include "xlsx/ZipLevel.h"

namespace velmoric::workbook {
namespace {

namespace fs = std::filesystem;
using runtime::Currency;
using runtime::Variant;

using Facts = std::map<std::string, std::string>;

// A fresh folder per test, removed afterwards.
class XlsxFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // What openpyxl reads from the file (see read_xlsx.py).
  static Facts ReadBack(const fs::path& file) {
    const std::string command =
        "/usr/bin/python3 '" VELMORIC_TEST_DATA "/read_xlsx.py' '" + file.string() + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {};
    std::string output;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << output;
    Facts facts;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
      const auto at = line.find('=');
      if (at != std::string::npos) facts[line.substr(0, at)] = line.substr(at + 1);
    }
    return facts;
  }

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fakes::TempFolder temp;
  fs::path folder = temp.Path();
};

// A sheet laid out like the report's heading and one employee block, with the cases a viewer must see right.
void WriteReportLikeSheet(Application& app) {
  app.Workbooks().Add();
  auto sheet = app.Worksheets().Add();
  sheet->Name("Rapport");
  sheet->Activate();
  app.ActiveWindow().DisplayGridlines(false);
  auto cell = [&](int32_t row, int32_t column) { return sheet->Cells(row, column); };
  auto range = [&](int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return sheet->Range(*cell(r1, c1), *cell(r2, c2));
  };
  auto set = [&](int32_t row, int32_t column, const Variant& value) { cell(row, column)->Value(value); };

  range(1, 1, 1, 1)->ColumnWidth(12.5);
  range(1, 5, 1, 35)->ColumnWidth(4);
  set(1, 1, "Akkumulerte timer pr. ansatt/timeart/kunde/dag");
  cell(1, 1)->Font().Bold(true);
  cell(1, 1)->Font().Size(14);

  range(6, 1, 14, 35)->HorizontalAlignment(host::xlLeft);
  range(6, 1, 14, 35)->Font().Size(8);
  range(7, 1, 7, 35)->Interior().Color(host::RGB(200, 200, 200));
  range(5, 1, 5, 35)->Merge();
  set(5, 1, "Ansatt: Kåre Ødegård");
  set(6, 4, "Dato");
  set(6, 5, int16_t{1});
  range(7, 1, 7, 35)->Font().Italic(true);
  range(7, 10, 7, 11)->Interior().Color(host::RGB(150, 150, 150));
  range(5, 1, 14, 35)->Borders().Weight(host::xlThin);
  range(8, 4, 14, 4)->NumberFormat("#,##0.00_);[Red](#,##0.00)");
  range(8, 4, 14, 35)->HorizontalAlignment(host::xlRight);

  set(8, 4, Currency::FromRaw(75000));
  set(9, 4, Currency::FromRaw(12500));
  set(10, 4, Currency::FromRaw(0));
  set(9, 5, "");
  set(11, 4, "=SUM(D8:D10)");
  set(12, 4, "=D11+D15");
  set(13, 4, "=D11*2");
  set(14, 4, "=A1+1");

  cell(20, 2)->Interior().Color(host::RGB(0, 0, 0));
  cell(20, 3)->Interior().Color(host::RGB(255, 0, 0));
  cell(20, 4)->Interior().Color(host::RGB(1, 2, 3));
  set(21, 1, true);
  set(21, 2, 2.5);
  set(21, 3, int32_t{70000});
  set(21, 4, runtime::Date{45292});          // 1 January 2024
  set(22, 1, std::string("Kunde \xff AS"));  // not UTF-8: must not make the file unreadable
  set(23, 1, "'=1+1");                       // the apostrophe prefix: literal text, not a formula
  range(25, 1, 25, 2)->Merge();
  range(25, 2, 26, 3)->Merge();
  range(28, 1, 28, 3)->Interior().Color(host::RGB(255, 0, 0));
  range(28, 1, 28, 3)->Merge();
  cell(28, 3)->Font().Bold(true);  // a cell of a merged area keeps its own format
}

TEST_F(XlsxFileTest, AViewerSeesWhatTheModelHolds) {
  Application app;
  WriteReportLikeSheet(app);
  const fs::path file = folder / "rapport.xlsx";
  SaveXlsx(*app.ActiveWorkbook(), file.string());
  Facts facts = ReadBack(file);

  const std::string thin = "thin,thin,thin,thin";
  const std::string twoDecimals = "#,##0.00_);[Red](#,##0.00)";
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"sheets", "Rapport|Ark1"},
      {"active", "Rapport"},
      {"Rapport.merges", "A25:C26 A28:C28 A5:AI5"},
      {"Rapport.gridlines", "False"},
      {"Ark1.gridlines", "True"},
      {"Rapport.orientation", "landscape"},
      {"Rapport.fitToPage", "True"},
      {"Rapport.fitToWidth", "1"},
      {"Rapport.fitToHeight", "0"},
      {"Rapport!A1.value", "s:Akkumulerte timer pr. ansatt/timeart/kunde/dag"},
      {"Rapport!A1.bold", "True"},
      {"Rapport!A1.size", "14.0"},
      {"Rapport!A5.value", "s:Ansatt: Kåre Ødegård"},
      {"Rapport!A5.border", thin},
      {"Rapport!AI6.border", thin},
      {"Rapport!E6.value", "n:1"},
      {"Rapport!E6.align", "left"},
      {"Rapport!E6.size", "8.0"},
      {"Rapport!A7.italic", "True"},
      {"Rapport!I7.fill", "solid:FFC8C8C8"},
      {"Rapport!J7.fill", "solid:FF969696"},
      {"Rapport!K7.fill", "solid:FF969696"},
      {"Rapport!D8.value", "n:7.5"},
      {"Rapport!D8.format", twoDecimals},
      {"Rapport!D8.align", "right"},
      {"Rapport!C8.align", "left"},
      {"Rapport!E9.value", "none:"},
      {"Rapport!E9.border", thin},
      {"Rapport!D11.value", "f:=SUM(D8:D10)"},
      {"Rapport!D11.cached", "n:8.75"},
      {"Rapport!D11.format", twoDecimals},
      {"Rapport!D11.size", "8.0"},
      {"Rapport!D11.border", thin},
      {"Rapport!D11.bold", "False"},
      {"Rapport!D12.value", "f:=D11+D15"},
      {"Rapport!D12.cached", "n:8.75"},
      {"Rapport!D13.value", "f:=D11*2"},
      {"Rapport!D13.cached", "none:"},  // an empty result: viewers recalculate
      {"Rapport!D14.cached", "s:#VALUE!"},
      {"Rapport!A23.value", "s:=1+1"},
      {"Rapport!B20.fill", "solid:FF000000"},
      {"Rapport!C20.fill", "solid:FFFF0000"},
      {"Rapport!D20.fill", "solid:FF010203"},
      {"Rapport!A21.value", "b:True"},
      {"Rapport!B21.value", "n:2.5"},
      {"Rapport!C21.value", "n:70000"},
      {"Rapport!D21.value", "d:2024-01-01 00:00:00"},
      {"Rapport!A22.value", "s:Kunde \uFFFD AS"},
      {"Rapport!A28.fill", "solid:FFFF0000"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(facts[key], value) << key;
  EXPECT_EQ(facts.count("Rapport!A30.value"), 0u);  // no stray cells
  EXPECT_EQ(facts["Rapport!B28.xf"], facts["Rapport!A28.xf"]);
  EXPECT_NE(facts["Rapport!C28.xf"], facts["Rapport!A28.xf"]);
  EXPECT_EQ(facts.count("Rapport!B26.xf"), 0u);  // merging without any format writes no cells

  // Widths as the file stores them: the width asked for plus the cell padding of less than one character.
  for (const auto& [column, width] :
       std::vector<std::pair<std::string, double>>{{"A", 12.5}, {"E", 4}, {"AI", 4}}) {
    const double stored = std::stod(facts["Rapport.width." + column]);
    EXPECT_GE(stored, width) << column;
    EXPECT_LT(stored, width + 1) << column;
  }
  EXPECT_EQ(facts.count("Rapport.width.B"), 0u);
}

// Merged areas within one row, as the report's headings are, in a sheet written row by row: the cells of an
// area that have nothing of their own take the format of its first cell, as the spreadsheet fills them, and
// the others keep their own; an area whose first cell has nothing is merged without any fill.
TEST_F(XlsxFileTest, MergedAreasInOneRowFillLikeTheSpreadsheet) {
  Application app;
  app.Workbooks().Add();
  auto sheet = app.ActiveSheet();
  auto cell = [&](int32_t row, int32_t column) { return sheet->Cells(row, column); };
  auto range = [&](int32_t row, int32_t c1, int32_t c2) {
    return sheet->Range(*cell(row, c1), *cell(row, c2));
  };
  range(2, 1, 6)->Interior().Color(host::RGB(200, 200, 200));
  range(2, 1, 6)->Merge();
  cell(2, 1)->Value("Ansatt");
  cell(2, 3)->Font().Bold(true);  // a style of its own
  range(2, 8, 9)->Merge();        // a second area in the row, nothing in its first cell
  cell(2, 9)->Font().Italic(true);
  range(3, 2, 4)->Merge();  // the next row begins inside an area
  cell(3, 2)->Font().Size(8);
  cell(4, 1)->Value("neste");
  const fs::path file = folder / "merged.xlsx";
  SaveXlsx(*app.ActiveWorkbook(), file.string());
  Facts facts = ReadBack(file);

  EXPECT_EQ(facts["Ark1.merges"], "A2:F2 B3:D3 H2:I2");
  const std::string area = facts["Ark1!A2.xf"];
  EXPECT_EQ(facts["Ark1!A2.value"], "s:Ansatt");
  EXPECT_NE(area, "0");
  for (const char* same : {"B2", "D2", "E2", "F2"})
    EXPECT_EQ(facts[std::string("Ark1!") + same + ".xf"], area) << same;
  EXPECT_NE(facts["Ark1!C2.xf"], area);
  EXPECT_NE(facts["Ark1!C2.xf"], "0");
  for (const char* none : {"G2", "H2"})
    EXPECT_EQ(facts.count(std::string("Ark1!") + none + ".xf"), 0u) << none;
  EXPECT_NE(facts["Ark1!I2.xf"], "0");
  EXPECT_NE(facts["Ark1!B3.xf"], "0");
  for (const char* same : {"C3", "D3"})
    EXPECT_EQ(facts[std::string("Ark1!") + same + ".xf"], facts["Ark1!B3.xf"]);
  EXPECT_EQ(facts["Ark1!A4.value"], "s:neste");
}

TEST_F(XlsxFileTest, SavingReplacesAnExistingFileAndLeavesNoTemporaryFile) {
  const fs::path file = folder / "rapport.xlsx";
  std::ofstream(file) << "old";
  SaveXlsx(*Workbook::Create(), file.string());
  EXPECT_EQ(ReadBack(file)["sheets"], "Ark1");
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"rapport.xlsx"});
}

TEST_F(XlsxFileTest, AFailedSaveLeavesTheTargetAsItWas) {
  auto book = Workbook::Create();
  const fs::path file = folder / "rapport.xlsx";
  std::ofstream(file) << "old";
  fs::create_directory(folder / "taken.xlsx");

  const struct {
    fs::path target;
    const char* message;
  } cases[] = {
      {file, "Ark1!B3"},                                 // a value no spreadsheet can hold
      {folder / "missing" / "rapport.xlsx", "missing"},  // no such folder
      {folder / "taken.xlsx", "taken.xlsx"},             // a folder in the way
  };
  book->ActiveSheet()->Cells(3, 2)->Value(std::numeric_limits<double>::infinity());
  for (const auto& c : cases) {
    try {
      SaveXlsx(*book, c.target.string());
      ADD_FAILURE() << c.target << " saved";
    } catch (const runtime::Error& error) {
      EXPECT_EQ(error.Number(), 1004);
      EXPECT_NE(error.Description().find(c.message), std::string::npos) << error.Description();
    }
    book->ActiveSheet()->Cells(3, 2)->Value(Variant());  // the later cases fail on the file alone
  }
  EXPECT_EQ(Contents(file), "old");
  EXPECT_TRUE(fs::is_directory(folder / "taken.xlsx"));
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"rapport.xlsx", "taken.xlsx"}));
}

// The compression option of each part of a zip file, from its central directory: bits 1 and 2 of the general
// purpose flag, which minizip sets from the level (0 normal, 1 maximum, 2 fast, 3 super fast).
std::vector<int> CompressionOptions(const std::string& zip) {
  auto number = [&](std::size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(zip.at(at + i));
    return value;
  };
  std::vector<int> options;
  const std::size_t end = zip.size() - 22;  // the end record, no comment
  EXPECT_EQ(number(end, 4), 0x06054b50u);
  std::size_t entry = number(end + 16, 4);
  for (uint32_t n = number(end + 10, 2); n > 0; --n) {
    EXPECT_EQ(number(entry, 4), 0x02014b50u);
    options.push_back(static_cast<int>(number(entry + 8, 2) >> 1 & 3));
    entry += 46 + number(entry + 28, 2) + number(entry + 30, 2) + number(entry + 32, 2);
  }
  return options;
}

// Where the build's probe found that the level reaches the spreadsheet library, files are compressed at the
// level asked for; elsewhere every file keeps the library's default, and every save still succeeds.
TEST_F(XlsxFileTest, TheFileIsCompressedFastAndOtherFilesAsAsked) {
  const bool applied = ZipLevelTakesEffect();
  const auto expected = [applied](int option) { return applied ? option : 0; };
  const fs::path saved = folder / "rapport.xlsx";
  SaveXlsx(*Workbook::Create(), saved.string());
  const std::vector<int> options = CompressionOptions(Contents(saved));
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options, std::vector<int>(options.size(), expected(2))) << "level 2";

  // The level applies only within its scope; outside one the library's default stands.
  const struct {
    std::optional<int> level;
    int option;
  } cases[] = {{std::nullopt, 0}, {1, 3}, {9, 1}, {6, 0}};
  for (const auto& c : cases) {
    const fs::path file = folder / "plain.xlsx";
    {
      std::optional<ZipLevelScope> scope;
      if (c.level) scope.emplace(*c.level);
      lxw_workbook* book = workbook_new(file.string().c_str());
      ASSERT_NE(book, nullptr);
      workbook_add_worksheet(book, nullptr);
      ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    const std::vector<int> found = CompressionOptions(Contents(file));
    EXPECT_EQ(found, std::vector<int>(found.size(), expected(c.option))) << c.level.value_or(-1);
  }
}

// The level belongs to the thread that saves: a save on another thread opens its own scope there.
TEST_F(XlsxFileTest, ASaveOnAnotherThreadIsCompressedAtTheSameLevel) {
  const fs::path saved = folder / "other-thread.xlsx";
  std::thread([&] { SaveXlsx(*Workbook::Create(), saved.string()); }).join();
  const std::vector<int> options = CompressionOptions(Contents(saved));
  ASSERT_FALSE(options.empty());
  EXPECT_EQ(options, std::vector<int>(options.size(), ZipLevelTakesEffect() ? 2 : 0));
}

}  // namespace
}  // namespace velmoric::workbook
