#pragma once

#include <string>
#include <vector>

// The spreadsheet calls the Windows test host received from the automation server, one per transcript line
// (transcript/Transcript.h). A sheet is named by a number the host gave it:
//   Workbooks.Add
//   Worksheets.Add  SHEET                    a sheet added to the active workbook
//   Sheet  SHEET  WORKBOOK  TAB              a sheet first handed out otherwise (ActiveSheet): its workbook
//                                            (from 1) and tab position (from 1) at that moment
//   Name  SHEET  TEXT;  Activate  SHEET;  DisplayGridlines  VALUE
//   SETTING  SHEET  FIRSTROW  FIRSTCOLUMN  LASTROW  LASTCOLUMN  [VALUE]
// where SETTING is one of kRangeSettings, Merge alone without a value.
namespace velmoric::comtest {

inline const std::vector<std::string> kRangeSettings = {
    "Value",        "Bold",   "Size",       "Italic", "Color", "Merge", "HorizontalAlignment",
    "NumberFormat", "Weight", "ColumnWidth"};

}  // namespace velmoric::comtest
