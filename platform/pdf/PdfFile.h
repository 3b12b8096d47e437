#pragma once

#include <string>

#include "pages/PageLayout.h"
#include "runtime/Regional.h"
#include "sheet/MemoryWorkbook.h"

// The PDF of a workbook's active sheet saved as a file, the way the .xlsx is saved: written under a
// temporary name beside path and renamed into place when complete.
namespace velmoric::pdf {

// Replaces a file at path. Raises runtime error 1004 when the PDF cannot be made or saved; path is then left
// as it was.
void SavePdf(const workbook::Workbook& book, const workbook::PrintSetup& print,
             const runtime::RegionalSettings& regional, const std::string& path);

// SavePdf that never replaces a file: false, with nothing saved, when a file stands at path by the moment
// the complete file would take its name.
bool SavePdfUnlessPresent(const workbook::Workbook& book, const workbook::PrintSetup& print,
                          const runtime::RegionalSettings& regional, const std::string& path);

// The same PDF to a stream (standard output).
void WritePdfTo(const workbook::Workbook& book, const workbook::PrintSetup& print,
                const runtime::RegionalSettings& regional, std::ostream& out);

}  // namespace velmoric::pdf
