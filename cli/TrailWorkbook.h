#pragma once

#include <string>

#include "sheet/MemoryWorkbook.h"

// The workbook that tells what went wrong: a failed report ends by writing its error trail into cell A1 of
// the active sheet, and the host saves that workbook in place of the report.
namespace velmoric::cli {

// When the report failed before it added a workbook there is nothing to hold the trail: one is made for it,
// with the trail in cell A1 of a sheet "Rapport", so the saved file always tells what happened. A workbook
// that is there is left as the report left it.
void EnsureTrailWorkbook(workbook::Application& excel, const std::string& trail);

}  // namespace velmoric::cli
