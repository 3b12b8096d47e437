#include "xlsx/XlsxFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "process/CLocaleScope.h"
#include "process/TemporaryFile.h"
#include "runtime/Error.h"
#include "xlsx/SheetWriter.h"
#include "xlsx/XlsxStream.h"
#include "xlsx/ZipLevel.h"

namespace velmoric::workbook {

using runtime::Variant;

namespace {

// A sheet that streamed its rows is saved from what it wrote where that makes the same file; otherwise every
// sheet takes its sealed rows back and is written whole.
void WriteWorkbook(const Workbook& book, const std::string& file, const PrintSetup* print) {
  if (book.Sheets().empty()) FailSave("The workbook has no sheet");
  const ZipLevelScope level(kPackageLevel);
  const process::CLocaleScope numbers;  // the library writes its numbers with printf
  for (const auto& sheet : book.Sheets()) {
    auto* stream = dynamic_cast<XlsxStream*>(sheet->Sink());
    if (stream != nullptr && stream->Save(book, *sheet, print, file)) return;
  }
  for (const auto& sheet : book.Sheets()) sheet->Unseal();
  LibraryWorkbook library(file, RowByRow(book));
  FormatCache formats(library.Get());
  for (const auto& sheet : book.Sheets()) {
    const bool active = sheet == book.ActiveSheet();
    SheetWriter(library.Get(), formats, sheet->Name()).Write(*sheet, active ? print : nullptr, active);
  }
  library.Close();
}

// Copies the file to out; false unless out took all of it. Every piece is checked: a stream that takes part
// of a piece and then fails (a pipe whose reader has gone) need not mark itself failed.
bool CopyWhole(const std::filesystem::path& file, std::ostream& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::vector<char> piece(1 << 16);
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    if (!out.write(piece.data(), in.gcount())) return false;
  }
  return in.eof() && out.flush();
}

// Writes the file under a temporary name beside path and gives it path's name with commit.
template <typename Commit>
auto SaveWith(const Workbook& book, const std::string& path, const PrintSetup* print, Commit commit) {
  try {
    process::TemporaryFile file(path);
    WriteWorkbook(book, file.Path().string(), print);
    return commit(file);
  } catch (const runtime::Error& error) {
    runtime::Raise(kApplicationError, "Cannot save the workbook as \"" + path + "\": " + error.Description());
  } catch (const std::exception& error) {
    runtime::Raise(kApplicationError, "Cannot save the workbook as \"" + path + "\": " + error.what());
  }
}

}  // namespace

void SaveXlsx(const Workbook& book, const std::string& path, const PrintSetup* print) {
  SaveWith(book, path, print, [](process::TemporaryFile& file) { file.Commit(); });
}

bool SaveXlsxUnlessPresent(const Workbook& book, const std::string& path, const PrintSetup* print) {
  return SaveWith(book, path, print, [](process::TemporaryFile& file) { return file.CommitUnlessPresent(); });
}

void WriteXlsx(const Workbook& book, std::ostream& out, const PrintSetup* print) {
  try {
    process::TemporaryFile file(process::TemporaryFolder() / "velmoric-output.xlsx");
    WriteWorkbook(book, file.Path().string(), print);
    errno = 0;
    if (!CopyWhole(file.Path(), out)) {
      // The reason, where the system gave one: a reader that has gone, a full disk.
      const int reason = errno;
      FailSave("The workbook could not be written to the output stream" +
               (reason != 0 ? ": " + std::string(std::strerror(reason)) : std::string()));
    }
  } catch (const runtime::Error& error) {
    runtime::Raise(kApplicationError, "Cannot write the workbook: " + error.Description());
  } catch (const std::exception& error) {
    runtime::Raise(kApplicationError, std::string("Cannot write the workbook: ") + error.what());
  }
}

}  // namespace velmoric::workbook
