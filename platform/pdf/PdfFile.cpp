/*
 * Saves or streams the PDF of a workbook's active sheet. SaveWith writes the whole PDF through
 * WritePdfTo into a TemporaryFile made for path. It closes the stream and checks it, then hands
 * the file to a commit step: SavePdf's commit replaces path, and SavePdfUnlessPresent's reports
 * whether the file could take its place. Any runtime::Error or std::exception raised on the way is
 * raised again as error 1004 with path in its message. WritePdfTo chooses where the cells come
 * from: the sheet's row store when the sheet is sealed to its end, otherwise the sheet in memory.
 */
#include "pdf/PdfFile.h"

#include <fstream>
#include <set>

#include "pdf/PdfReport.h"
#include "process/TemporaryFile.h"
#include "rows/RowStore.h"
#include "runtime/Error.h"

namespace velmoric::pdf {

namespace {

constexpr int32_t kApplicationError = 1004;

// The reference is non-const even though book is const, because WritePdfTo seals or unseals the
// sheet through it.
workbook::Worksheet& PrintedSheet(const workbook::Workbook& book) {
  const auto sheet = book.ActiveSheet();
  // A workbook without an active sheet has nothing to print, so this raises error 1004.
  if (!sheet) runtime::Raise(kApplicationError, "The workbook has no sheet");
  return *sheet;
}

// The heading rows that pages continuing a block repeat.
std::set<int32_t> RepeatedRows(const workbook::PageLayout& layout) {
  // The set is the union of each page's heading range, with duplicates collapsing. For example,
  // pages that all repeat rows 1 to 2 give {1, 2}. A page whose headingFirst exceeds headingLast
  // adds nothing.
  std::set<int32_t> rows;
  for (const workbook::PrintedPage& page : layout.pages) {
    for (int32_t row = page.headingFirst; row <= page.headingLast; ++row) rows.insert(row);
  }
  return rows;
}

// The return type follows commit: void for SavePdf and bool for SavePdfUnlessPresent.
template <typename Commit>
auto SaveWith(const workbook::Workbook& book, const workbook::PrintSetup& print,
              const runtime::RegionalSettings& regional, const std::string& path, Commit commit) {
  try {
    process::TemporaryFile file(path);
    {
      // The inner scope ends the stream's life before commit touches the file.
      std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
      if (!out) runtime::Raise(kApplicationError, "the temporary file cannot be written");
      WritePdfTo(book, print, regional, out);
      out.close();
      // Checking again after close catches a failure to write the last buffered bytes.
      if (!out) runtime::Raise(kApplicationError, "the temporary file cannot be written");
    }
    // This is reached only once the complete PDF is written and closed.
    return commit(file);
  } catch (const runtime::Error& error) {
    // A runtime::Error puts its own Description in the message; any other standard exception puts
    // its what().
    runtime::Raise(kApplicationError, "Cannot save the PDF as \"" + path + "\": " + error.Description());
  } catch (const std::exception& error) {
    runtime::Raise(kApplicationError, "Cannot save the PDF as \"" + path + "\": " + error.what());
  }
}

}  // namespace

// A sheet that sealed rows is sealed to its end and drawn from its store, row by row, unless it was touched
// late: then it takes its rows back and is drawn from memory, as a sheet that never sealed.
void WritePdfTo(const workbook::Workbook& book, const workbook::PrintSetup& print,
                const runtime::RegionalSettings& regional, std::ostream& out) {
  workbook::Worksheet& sheet = PrintedSheet(book);
  // SealedBefore of 1 means no row is sealed, so only a sheet that already sealed some rows is
  // sealed on to the end.
  if (sheet.SealedBefore() > 1) sheet.SealRowsBefore(workbook::kMaxRows + 1);
  // Only a seal that now reaches kMaxRows + 1 takes the store path. Every other sheet, including
  // one that never sealed, falls to the memory path.
  if (sheet.SealedBefore() == workbook::kMaxRows + 1) {
    const workbook::PageLayout layout = workbook::LayOutPages(sheet, print);
    // Rows come from the store in ascending order only, so the heading rows are handed over to be
    // kept once read.
    PrintedCells cells(sheet.Sink()->Finished(), sheet.MergedAreas(), layout.lastRow, RepeatedRows(layout),
                       regional);
    WritePdf(cells, layout, print, out);
    return;
  }
  // The sheet is unsealed before the layout is made, so the layout and the cells see every row in
  // memory.
  sheet.Unseal();
  const workbook::PageLayout layout = workbook::LayOutPages(sheet, print);
  PrintedCells cells(sheet, layout.lastRow, regional);
  WritePdf(cells, layout, print, out);
}

void SavePdf(const workbook::Workbook& book, const workbook::PrintSetup& print,
             const runtime::RegionalSettings& regional, const std::string& path) {
  // This commit replaces whatever file stands at path.
  SaveWith(book, print, regional, path, [](process::TemporaryFile& file) { file.Commit(); });
}

bool SavePdfUnlessPresent(const workbook::Workbook& book, const workbook::PrintSetup& print,
                          const runtime::RegionalSettings& regional, const std::string& path) {
  // The result is CommitUnlessPresent's: false leaves the existing file in place.
  return SaveWith(book, print, regional, path,
                  [](process::TemporaryFile& file) { return file.CommitUnlessPresent(); });
}

}  // namespace velmoric::pdf
