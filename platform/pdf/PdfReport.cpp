/*
 * Draws each page of the layout with cairo onto a PDF surface whose bytes go to a std::ostream
 * through WriteTo. Each page first gets its header and footer from DrawFrame at paper scale. Then
 * its rows are drawn by PageDrawing, translated to the printable origin and scaled by the layout's
 * scale. The scaling sits between cairo_save and cairo_restore, so it never reaches the next
 * page's frame. At the end the context is released, the surface finished, and the surface status
 * and the stream's flush are checked, each raising error 1004 on failure.
 */
#include "pdf/PdfReport.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "pdf/PageDrawing.h"
#include "pdf/PrintedCells.h"
#include "pdf/TextPainter.h"
#include "runtime/Error.h"

namespace velmoric::pdf {

namespace {

constexpr int32_t kApplicationError = 1004;
constexpr double kHeaderSize = 10;

[[noreturn]] void Fail(const std::string& description) {
  runtime::Raise(kApplicationError, "Cannot write the PDF: " + description);
}

// closure is the stream. A failed write reports CAIRO_STATUS_WRITE_ERROR, which cairo keeps as the
// surface's status, checked once the surface is finished.
cairo_status_t WriteTo(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::ostream*>(closure);
  return out->write(reinterpret_cast<const char*>(data), length) ? CAIRO_STATUS_SUCCESS
                                                                 : CAIRO_STATUS_WRITE_ERROR;
}

// This deleter and CairoFree let the unique_ptrs release the surface and the context on every
// exit, including a Fail.
struct SurfaceFree {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoFree {
  void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

// The header above the printable area and the footer below it, at the paper's scale.
void DrawFrame(cairo_t* cairo, TextPainter& text, const workbook::PageLayout& layout,
               const workbook::PrintSetup& print, std::size_t page) {
  const workbook::Paper& paper = layout.paper;
  const double width = paper.PrintableWidth();
  // The line height is 1.25 times the text size: 10 points of text give a box 12.5 points high.
  const double line = kHeaderSize * 1.25;
  const Box header{paper.left, paper.header, width, line};
  // The footer box ends at the footer margin above the paper's bottom, and the text stands on that
  // edge.
  const Box footer{paper.left, paper.height - paper.footer - line, width, line};
  cairo_set_source_rgb(cairo, 0, 0, 0);
  text.Draw(print.headerLeft, header, Align::Left, kHeaderSize, false, false, 0);
  text.Draw(print.headerRight, header, Align::Right, kHeaderSize, false, false, 0);
  text.Draw(print.footerLeft, footer, Align::Left, kHeaderSize, false, false, 0);
  text.Draw(print.printedLabel + print.printedDate, footer, Align::Center, kHeaderSize, false, false, 0);
  // Page numbers count from 1 against all the layout's pages, so page index 2 of 5 pages shows 3
  // and 5.
  const std::string number =
      "Side " + std::to_string(page + 1) + " av " + std::to_string(layout.pages.size());
  text.Draw(number, footer, Align::Right, kHeaderSize, false, false, 0);
}

// The page's rows: the repeated heading rows, then its own.
std::vector<int32_t> RowsOf(const workbook::PrintedPage& page) {
  // For example, heading rows 1 to 2 on a page of rows 40 to 80 give 1, 2, 40, …, 80. A page
  // without heading rows has headingFirst greater than headingLast and adds none.
  std::vector<int32_t> rows;
  for (int32_t row = page.headingFirst; row <= page.headingLast; ++row) rows.push_back(row);
  for (int32_t row = page.firstRow; row <= page.lastRow; ++row) rows.push_back(row);
  return rows;
}

}  // namespace

void WritePdf(PrintedCells& cells, const workbook::PageLayout& layout, const workbook::PrintSetup& print,
              std::ostream& out) {
  const workbook::Paper& paper = layout.paper;
  std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
      cairo_pdf_surface_create_for_stream(WriteTo, &out, paper.width, paper.height));
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, print.headerRight.c_str());
  cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_AUTHOR, print.headerLeft.c_str());
  std::unique_ptr<cairo_t, CairoFree> cairo(cairo_create(surface.get()));
  {
    // This scope destroys the painter and the drawing, which hold the context, before cairo.reset
    // releases it.
    TextPainter text(cairo.get());
    PageDrawing drawing(cairo.get(), layout, cells, text);
    for (std::size_t page = 0; page < layout.pages.size(); ++page) {
      DrawFrame(cairo.get(), text, layout, print, page);
      cairo_save(cairo.get());
      cairo_translate(cairo.get(), paper.left, paper.top);
      // The printable area's origin is fixed first, so the scale shrinks the cells toward that
      // corner and leaves the margins as they are.
      cairo_scale(cairo.get(), layout.Scale(), layout.Scale());
      drawing.Draw(RowsOf(layout.pages[page]));
      cairo_restore(cairo.get());
      cairo_show_page(cairo.get());
      // Status is checked after each page, so a failure stops the drawing before later pages are
      // drawn.
      if (cairo_status(cairo.get()) != CAIRO_STATUS_SUCCESS)
        Fail(cairo_status_to_string(cairo_status(cairo.get())));
    }
  }
  cairo.reset();
  // Finishing writes the rest of the PDF through WriteTo, so a write failure becomes visible only
  // after this.
  cairo_surface_finish(surface.get());
  const cairo_status_t status = cairo_surface_status(surface.get());
  if (status != CAIRO_STATUS_SUCCESS) Fail(cairo_status_to_string(status));
  // The stream may still be holding bytes that cairo considered written.
  if (!out.flush()) Fail("the output did not take it");
}

}  // namespace velmoric::pdf

#if defined(__SANITIZE_ADDRESS__)
// Fontconfig keeps a pattern of the fonts it has matched until the process ends, out of the leak checker's
// sight: not a leak of this program's.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
extern "C" const char* __lsan_default_options() {
  // Keeps the list of suppressed leaks out of the sanitizer's report.
  return "print_suppressions=0";
}
#endif
