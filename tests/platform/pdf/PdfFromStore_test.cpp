/*
 * Checks that a worksheet sealed block by block while it is written prints the same PDF as one
 * built without sealing, also when a sealed cell is changed afterwards. Report builds the sheet.
 * Print gives a page setup whose block rows match what Report writes. Pdf prints the active
 * workbook and strips the creation date so two outputs compare byte for byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "pdf/PdfFile.h"
#include "runtime/Regional.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric::pdf {
namespace {

using runtime::Variant;
using workbook::Application;
using workbook::PrintSetup;
using workbook::Worksheet;

// A report-like sheet of blocks, one of them taller than a page (its continuation pages repeat its heading
// rows), with a seal after every block when asked for.
std::shared_ptr<Application> Report(bool sealing, const std::function<void(Worksheet&)>& late = {}) {
  auto app = std::make_shared<Application>();
  app->Workbooks().Add();
  app->Worksheets().Add()->Name("Rapport");
  std::shared_ptr<Worksheet> sheet = app->ActiveWorksheet();
  auto range = [&](int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
    return sheet->Range(*sheet->Cells(r1, c1), *sheet->Cells(r2, c2));
  };
  range(1, 1, 1, 6)->ColumnWidth(12);
  sheet->Cells(1, 1)->Value(Variant("Akkumulerte timer"));
  sheet->Cells(1, 1)->Font().Size(14);
  int32_t top = 3;
  for (int block = 0; block < 4; ++block) {
    // Block 1 has 70 data rows, enough to run past one page; the other blocks have 5.
    const int32_t rows = block == 1 ? 70 : 5;
    // For block 0, top is 3, so the sum row is 3 + 3 + 5 = 11, matching {3, 11, 4, 5} in Print;
    // block 1 then starts at 13 and sums at 13 + 3 + 70 = 86.
    const int32_t sum = top + 3 + rows;
    range(top, 1, top, 6)->Merge();
    sheet->Cells(top, 1)->Value(Variant("Ansatt: " + std::to_string(block)));
    range(top + 1, 1, sum, 6)->Font().Size(8);
    range(top + 2, 1, top + 2, 6)->Interior().Color(host::RGB(200, 200, 200));
    sheet->Cells(top + 2, 1)->Value(Variant("Timeart"));
    range(top, 1, sum, 6)->Borders().Weight(host::xlThin);
    range(top + 3, 4, sum, 4)->NumberFormat("#,##0.00_);[Red](#,##0.00)");
    for (int32_t row = top + 3; row < sum; ++row) {
      sheet->Cells(row, 1)->Value(Variant(int32_t{row}));
      // Every row divisible by 7 holds a negative amount, so the red parenthesised section of the
      // number format is printed too.
      sheet->Cells(row, 4)->Value(Variant(row % 7 == 0 ? -1.5 : 2.25));
    }
    sheet->Cells(sum, 4)->Value(
        Variant("=SUM(D" + std::to_string(top + 3) + ":D" + std::to_string(sum - 1) + ")"));
    // Sealing happens after each block is complete and before the next is written, so every seal
    // covers finished rows.
    if (sealing) sheet->SealRowsAboveWriting();
    top = sum + 2;
  }
  if (late) late(*sheet);
  return app;
}

PrintSetup Print() {
  PrintSetup print;
  print.headerLeft = "Firma AS";
  print.footerLeft = "mars 2024";
  print.printedLabel = "Utskrevet ";
  print.printedDate = "13.12.2026";
  // Each entry lists a block's first row, its sum row and the two rows after the first, as Report
  // lays them out; later blocks follow from top = sum + 2.
  print.blocks = {{3, 11, 4, 5}, {13, 86, 14, 15}, {88, 96, 89, 90}, {98, 106, 99, 100}};
  return print;
}

// The PDF without the moment it was made.
std::string Pdf(const Application& app) {
  std::ostringstream out;
  WritePdfTo(*app.ActiveWorkbook(), Print(), runtime::Regional(), out);
  // CreationDate records the moment of writing and would differ between two runs, so it is cut
  // before comparing.
  return std::regex_replace(out.str(), std::regex("/CreationDate \\([^)]*\\)"), "");
}

TEST(PdfFromStoreTest, ASealedSheetPrintsTheSamePagesFromItsStore) {
  const std::string expected = Pdf(*Report(false));
  const auto sealed = Report(true);
  EXPECT_EQ(Pdf(*sealed), expected);
  EXPECT_EQ(sealed->ActiveWorksheet()->SealedBefore(), workbook::kMaxRows + 1);  // drawn from the store
  // Writing a cell above the last seal after sealing must still print exactly as the unsealed
  // sheet with the same change.
  const auto late = [](Worksheet& sheet) { sheet.Cells(1, 1)->Value(Variant("p_GetData - Feil")); };
  EXPECT_EQ(Pdf(*Report(true, late)), Pdf(*Report(false, late)));
}

}  // namespace
}  // namespace velmoric::pdf
