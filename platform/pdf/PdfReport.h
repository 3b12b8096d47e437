#pragma once

#include <ostream>

#include "pages/PageLayout.h"
#include "pdf/PrintedCells.h"

// The printed sheet as a PDF, drawn without an office suite: the pages the layout made, each with the
// header and footer of the print setup, the cells as the sheet shows them (values under their number
// formats, fonts, fills, borders, merged areas, column widths) and, on a page that continues a block, the
// block's heading rows first. Page numbers read "Side N av M": the layout has counted the pages before the
// first is drawn.
namespace velmoric::pdf {

// Writes the PDF of the cells to out. Raises runtime error 1004 when drawing fails or out does not take the
// file.
void WritePdf(PrintedCells& cells, const workbook::PageLayout& layout, const workbook::PrintSetup& print,
              std::ostream& out);

}  // namespace velmoric::pdf
