/*
 * Writes a failed report's error trail into A1 of a new "Rapport" sheet when no workbook is
 * active.
 */
#include "cli/TrailWorkbook.h"

namespace velmoric::cli {

void EnsureTrailWorkbook(workbook::Application& excel, const std::string& trail) {
  if (excel.ActiveWorkbook()) return;
  excel.Workbooks().Add();
  auto sheet = excel.Worksheets().Add();
  sheet->Name("Rapport");
  sheet->Activate();
  sheet->Cells(1, 1)->Value(runtime::Variant(trail));
}

}  // namespace velmoric::cli
