#pragma once

#include <ostream>

#include "testhost/Dispatch.h"

// After Dispatch.h, which takes back the macros of windows.h that the model's names would meet.
#include "sheet/MemoryWorkbook.h"

// A spreadsheet application for the automation server, over the in-memory workbook: the objects the report
// reaches by name (application, Workbooks, Worksheets, ActiveWindow, ActiveSheet, worksheet, range, Font,
// Interior, Borders), with properties and methods answered the way the spreadsheet application answers late
// binding. Every call that changes the workbook is written to calls (sheet/SheetCalls.h) once it succeeded,
// so that Linux can play it again into a workbook and save it with the command line's saver.
namespace velmoric::comtest {

// The application object; excel and calls must outlive it.
IDispatch* MakeExcel(workbook::Application& excel, std::ostream& calls);

}  // namespace velmoric::comtest
