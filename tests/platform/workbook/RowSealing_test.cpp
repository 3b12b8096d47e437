#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "fakes/TempFolder.h"
#include "runtime/Error.h"
#include "sheet/MemoryWorkbook.h"
#include "xlsx/XlsxFile.h"
#include "xlsx/XlsxStream.h"
#include "xlsx/ZipLevel.h"

namespace velmoric::workbook {
namespace {

using runtime::Currency;
using runtime::Variant;

// A sheet written the way the report writes it: a title and a selection line, then blocks of a heading
// merged over the width, a day row, data rows and sum rows with formulas over the block, each block followed
// by a call to progress (where the host seals).
class ReportLikeWriter {
 public:
  explicit ReportLikeWriter(std::shared_ptr<host::IWorksheet> sheet) : sheet_(std::move(sheet)) {}

  void Write(const std::function<void()>& progress) {
    Range(1, 1, 1, 3)->ColumnWidth(7.5);
    Range(1, 4, 1, 12)->ColumnWidth(5);
    Set(1, 1, "Akkumulerte timer pr. ansatt/timeart/kunde/dag");
    Set(2, 1, "Utvalg: Måned = 3");
    Cell(1, 1)->Font().Bold(true);
    Cell(1, 1)->Font().Size(14);
    progress();
    int32_t top = 4;
    for (int block = 0; block < 5; ++block) {
      top = Block(top, block) + 2;
      progress();
    }
  }

  std::shared_ptr<host::IRange> Cell(int32_t row, int32_t column) { return sheet_->Cells(row, column); }
  std::shared_ptr<host::IRange> Range(int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return sheet_->Range(*Cell(r1, c1), *Cell(r2, c2));
  }
  void Set(int32_t row, int32_t column, const Variant& value) { Cell(row, column)->Value(value); }

 private:
  // Gives the block's last row.
  int32_t Block(int32_t top, int block) {
    const int32_t rows = 2 + block % 3;
    const int32_t sum = top + 2 + rows;
    Cell(top, 1)->Font().Size(10);
    Set(top, 1, "Henter data for " + std::to_string(block) + "...");
    Range(top + 1, 1, sum, 12)->Font().Size(8);
    Range(top + 1, 1, sum, 12)->HorizontalAlignment(host::xlLeft);
    Range(top, 1, top, 12)->Merge();
    Set(top, 1, "Ansatt: " + std::to_string(100 + block));
    Set(top + 1, 4, "Dato");
    Range(top + 1, 6, top + 1, 8)->Interior().Color(host::RGB(150, 150, 150));
    Range(top, 1, sum + 1, 12)->Borders().Weight(host::xlThin);
    Range(top + 2, 4, sum + 1, 12)->NumberFormat("#,##0.0_);[Red](#,##0.0)");
    for (int32_t row = top + 2; row < sum; ++row) {
      Set(row, 1, int32_t{10 + row});
      Set(row, 2, "'=" + std::to_string(row));
      Set(row, 3, row % 2 == 0 ? Variant(runtime::Date{45352.0 + row}) : Variant(row % 3 == 0));
      Set(row, 4, Currency::FromRaw(12500 * row));
      Set(row, 5, row % 2 == 0 ? Variant(2.5) : Variant(""));
    }
    Range(sum, 1, sum, 12)->Font().Bold(true);
    Range(sum, 1, sum, 3)->Merge();
    Set(sum, 1, "Sum");
    for (int32_t column = 4; column <= 5; ++column) {
      const std::string letter(1, static_cast<char>('A' + column - 1));
      Set(sum, column,
          "=SUM(" + letter + std::to_string(top + 2) + ":" + letter + std::to_string(sum - 1) + ")");
      Set(sum + 1, column, "=" + letter + std::to_string(sum) + "+1");
    }
    Range(sum + 1, 1, sum + 1, 12)->Interior().Color(host::RGB(200, 200, 200));
    return sum + 1;
  }

  std::shared_ptr<host::IWorksheet> sheet_;
};

struct Report {
  std::shared_ptr<Application> app = std::make_shared<Application>();
  std::shared_ptr<Worksheet> sheet;
  std::shared_ptr<XlsxStream> stream;

  // The report's workbook: the sheet "Rapport" before "Ark1", written with a seal at every progress call when
  // sealing is asked for, streamed to the .xlsx when options are given.
  explicit Report(bool sealing, const StreamOptions* options = nullptr) {
    app->Workbooks().Add();
    app->Worksheets().Add()->Name("Rapport");
    sheet = app->ActiveWorksheet();
    if (options != nullptr) {
      stream = std::make_shared<XlsxStream>(app->ActiveWorkbook(), *options);
      sheet->StreamTo(stream);
    }
    ReportLikeWriter(sheet).Write([&] {
      if (sealing) sheet->SealRowsAboveWriting();
    });
  }
  ReportLikeWriter Writer() { return ReportLikeWriter(sheet); }
};

PrintSetup Print() {
  PrintSetup print;
  print.headerLeft = "Firma AS";
  print.headerRight = "Akkumulerte timer";
  print.footerLeft = "mars 2024";
  print.printedLabel = "Utskrevet ";
  print.blocks = {{4, 9, 5, 6}, {11, 17, 12, 13}};
  return print;
}

class RowSealingTest : public ::testing::Test {
 protected:
  std::string Save(Report& report, const std::string& name) {
    const std::string path = temp.File(name);
    const PrintSetup print = Print();
    SaveXlsx(*report.app->ActiveWorkbook(), path, &print);
    return path;
  }

  // The parts of the two files that differ, one per line ("" when none does).
  static std::string Differences(const std::string& a, const std::string& b) {
    const std::string command =
        "/usr/bin/python3 '" VELMORIC_TEST_DATA "/xlsx_parts.py' '" + a + "' '" + b + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot compare";
    std::string output;
    char buffer[512];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
  }

  fakes::TempFolder temp;
};

TEST_F(RowSealingTest, SealedRowsLeaveMemoryAndComeBackAsTheyWere) {
  Report plain(false);
  Report sealed(true);
  EXPECT_EQ(sealed.sheet->SealedBefore(), 35);  // the last block stays until the next progress call
  EXPECT_LT(sealed.sheet->Values().size(), plain.sheet->Values().size() / 3);
  EXPECT_LT(sealed.sheet->Settings().size(), plain.sheet->Settings().size() / 3);
  EXPECT_EQ(sealed.sheet->CellCount(), plain.sheet->Values().size());
  // A sealed cell still reads as it was written, a formula as its text.
  EXPECT_EQ(sealed.sheet->Value(1, 1), plain.sheet->Value(1, 1));
  EXPECT_EQ(sealed.sheet->Value(6, 4), plain.sheet->Value(6, 4));
  EXPECT_EQ(sealed.sheet->Value(8, 4), Variant("=SUM(D6:D7)"));

  sealed.sheet->Unseal();
  EXPECT_EQ(sealed.sheet->SealedBefore(), 1);
  EXPECT_EQ(sealed.sheet->Values(), plain.sheet->Values());
  EXPECT_EQ(sealed.sheet->Styles(), plain.sheet->Styles());
  EXPECT_EQ(sealed.sheet->MergedAreas().size(), plain.sheet->MergedAreas().size());
}

TEST_F(RowSealingTest, AFormulaThatReadsAcrossMovesTheSealUp) {
  Report report(false);
  ReportLikeWriter writer = report.Writer();
  writer.Set(3, 7, "=G40");   // above the seal, reads below it
  writer.Set(45, 7, "=G20");  // below the seal, reads above it
  report.sheet->SealRowsBefore(30);
  EXPECT_EQ(report.sheet->SealedBefore(), 3);
  EXPECT_FALSE(report.sheet->TouchedLate());
}

// Whatever reaches a sealed row later is kept, and the save gives the file of a sheet that never sealed.
TEST_F(RowSealingTest, ALateTouchGivesTheSameFileAsWithoutSealing) {
  const StreamOptions streamed{false, 4, {}};
  const struct {
    const char* name;
    std::function<void(ReportLikeWriter&)> touch;
  } cases[] = {
      {"nothing late", [](ReportLikeWriter&) {}},
      {"the trail in A1", [](ReportLikeWriter& w) { w.Set(1, 1, "p_GetData - Feil"); }},
      {"a value cleared", [](ReportLikeWriter& w) { w.Set(8, 4, ""); }},
      {"a setting reaching back", [](ReportLikeWriter& w) { w.Range(9, 2, 33, 4)->Interior().Color(255); }},
      {"a larger font", [](ReportLikeWriter& w) { w.Range(6, 1, 6, 2)->Font().Size(20); }},
      {"a merge", [](ReportLikeWriter& w) { w.Range(9, 6, 9, 8)->Merge(); }},
      {"a merge over a sealed one", [](ReportLikeWriter& w) { w.Range(4, 10, 4, 14)->Merge(); }},
      {"a formula reading back", [](ReportLikeWriter& w) { w.Set(40, 4, "=SUM(D6:D9)"); }},
      {"fonts on rows that print nothing",
       [](ReportLikeWriter& w) { w.Range(44, 1, 46, 3)->Font().Size(20); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Report plain(false);
    Report sealed(true);
    Report stream(true, &streamed);
    for (Report* report : {&plain, &sealed, &stream}) {
      ReportLikeWriter writer = report->Writer();
      c.touch(writer);
    }
    const bool late = stream.sheet->TouchedLate();
    const std::string expected = Save(plain, "plain.xlsx");
    EXPECT_EQ(Differences(expected, Save(sealed, "sealed.xlsx")), "");
    EXPECT_EQ(Differences(expected, Save(stream, "streamed.xlsx")), "");
    // Streamed to the end, or taken back into memory when touched late.
    EXPECT_EQ(stream.sheet->SealedBefore(), late ? 1 : kMaxRows + 1);
    // A second save has nothing left to stream and takes the rows back from the store.
    EXPECT_EQ(Differences(expected, Save(stream, "again.xlsx")), "");
  }
}

// The writer thread's pace does not show in the file.
TEST_F(RowSealingTest, TheFileDoesNotDependOnTheWritersPace) {
  Report plain(false);
  const std::string expected = Save(plain, "plain.xlsx");
  const StreamOptions paces[] = {{true, 1, std::chrono::milliseconds(20)},
                                 {true, 4, std::chrono::milliseconds(0)},
                                 {true, 2, std::chrono::milliseconds(5)}};
  for (const StreamOptions& pace : paces) {
    SCOPED_TRACE(pace.delayPerBatch.count());
    Report stream(true, &pace);
    EXPECT_EQ(Differences(expected, Save(stream, "streamed.xlsx")), "");
    // The rows went into the file as the writer thread deflated them, where the program's compression
    // reaches the spreadsheet library.
    EXPECT_EQ(stream.stream->SavedPacked(), ZipLevelTakesEffect());
  }
}

// What the writer thread cannot write fails the save with the text the save of the whole sheet gives.
TEST_F(RowSealingTest, TheWritersFailureIsTheSavesFailure) {
  const StreamOptions streamed{true, 4, {}};
  const auto failure = [this](Report& report) {
    try {
      Save(report, "failed.xlsx");
    } catch (const runtime::Error& error) {
      return error.Description();
    }
    return std::string("saved");
  };
  Report plain(false);
  Report stream(false, &streamed);
  for (Report* report : {&plain, &stream}) {
    report->Writer().Set(6, 5, std::numeric_limits<double>::infinity());
    report->sheet->SealRowsBefore(20);
  }
  EXPECT_FALSE(stream.sheet->TouchedLate());
  EXPECT_NE(failure(plain).find("Writing cell Rapport!E6 failed"), std::string::npos) << failure(plain);
  EXPECT_EQ(failure(stream), failure(plain));
}

TEST_F(RowSealingTest, SheetsAddedAfterTheFirstSealAreSavedWhole) {
  const StreamOptions streamed{true, 4, {}};
  Report plain(false);
  Report stream(true, &streamed);
  for (Report* report : {&plain, &stream}) {
    auto extra = report->app->Worksheets().Add();
    extra->Cells(2, 2)->Value(Variant(7.0));
    report->sheet->Activate();
  }
  EXPECT_EQ(Differences(Save(plain, "plain.xlsx"), Save(stream, "streamed.xlsx")), "");
}

}  // namespace
}  // namespace velmoric::workbook
