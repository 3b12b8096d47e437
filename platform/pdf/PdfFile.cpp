#include "pdf/PdfFile.h"

#include <fstream>

#include "pdf/PdfReport.h"
#include "process/TemporaryFile.h"
#include "runtime/Error.h"

namespace velmoric::pdf {

namespace {

constexpr int32_t kApplicationError = 1004;

// The printed sheet with every row it has sealed taken back.
const workbook::Worksheet& PrintedSheet(const workbook::Workbook& book) {
  const auto sheet = book.ActiveSheet();
  if (!sheet) runtime::Raise(kApplicationError, "The workbook has no sheet");
  sheet->Unseal();
  return *sheet;
}

template <typename Commit>
auto SaveWith(const workbook::Workbook& book, const workbook::PrintSetup& print,
              const runtime::RegionalSettings& regional, const std::string& path, Commit commit) {
  try {
    process::TemporaryFile file(path);
    {
      std::ofstream out(file.Path(), std::ios::binary | std::ios::trunc);
      if (!out) runtime::Raise(kApplicationError, "the temporary file cannot be written");
      WritePdfTo(book, print, regional, out);
      out.close();
      if (!out) runtime::Raise(kApplicationError, "the temporary file cannot be written");
    }
    return commit(file);
  } catch (const runtime::Error& error) {
    runtime::Raise(kApplicationError, "Cannot save the PDF as \"" + path + "\": " + error.Description());
  } catch (const std::exception& error) {
    runtime::Raise(kApplicationError, "Cannot save the PDF as \"" + path + "\": " + error.what());
  }
}

}  // namespace

void WritePdfTo(const workbook::Workbook& book, const workbook::PrintSetup& print,
                const runtime::RegionalSettings& regional, std::ostream& out) {
  const workbook::Worksheet& sheet = PrintedSheet(book);
  WritePdf(sheet, workbook::LayOutPages(sheet, print), print, regional, out);
}

void SavePdf(const workbook::Workbook& book, const workbook::PrintSetup& print,
             const runtime::RegionalSettings& regional, const std::string& path) {
  SaveWith(book, print, regional, path, [](process::TemporaryFile& file) { file.Commit(); });
}

bool SavePdfUnlessPresent(const workbook::Workbook& book, const workbook::PrintSetup& print,
                          const runtime::RegionalSettings& regional, const std::string& path) {
  return SaveWith(book, print, regional, path,
                  [](process::TemporaryFile& file) { return file.CommitUnlessPresent(); });
}

}  // namespace velmoric::pdf
