#pragma once

#include <ostream>
#include <string>

#include "pages/PageLayout.h"
#include "sheet/MemoryWorkbook.h"

namespace velmoric::workbook {

// Saves the workbook as an Office Open XML spreadsheet (.xlsx) at path, replacing a file that is there.
//
// Each sheet keeps its name and place, the active sheet stays active. Texts are stored as texts and numbers
// (16-bit and 32-bit integers, currency, doubles) as numbers; dates as date serials shown as the viewer's
// short date unless the cell has a number format; each formula is stored with its result computed from the
// workbook (FormulaEvaluator), or with an empty result that makes viewers recalculate it when the workbook
// cannot compute it. The range settings are merged per cell (later settings win); merged areas, column
// widths and hidden gridlines are kept; every sheet is set to print landscape, one page wide. With print, the
// active sheet gets the printed page of PageLayout instead: A4 landscape, margins, header and footer, the
// fit-to-width scale, a manual page break before every block that would not fit on its page, and the row
// heights the pages were laid out with.
//
// Raises runtime error 1004 with a description of what failed; the file at path is then left untouched.
// The file is written under a temporary name in the same folder and renamed over path when complete.
void SaveXlsx(const Workbook& book, const std::string& path, const PrintSetup* print = nullptr);

// SaveXlsx that never replaces a file: false, with nothing saved, when a file stands at path by the moment
// the complete file would take its name (another program may make one while this file is written).
bool SaveXlsxUnlessPresent(const Workbook& book, const std::string& path, const PrintSetup* print = nullptr);

// Writes the same file to a stream (standard output): it is made under a temporary name in the system's
// temporary folder, copied to out and removed. Raises runtime error 1004 when the file cannot be made or out
// does not take it.
void WriteXlsx(const Workbook& book, std::ostream& out, const PrintSetup* print = nullptr);

}  // namespace velmoric::workbook
