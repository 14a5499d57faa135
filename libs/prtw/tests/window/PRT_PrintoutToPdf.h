#pragma once
// Printing a printout in a test without the desktop's print services.

#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <filesystem>

namespace prttest {

// Runs a printout as the toolkit's printer does, onto a PDF file whose pages
// are the pages the printout prints. (The toolkit's own print-to-file path
// waits for the desktop's print services, which a test's X server lacks.)
inline void RunPrintoutToPdf(wxPrintout& printout, const std::filesystem::path& file, double width, double height) {
  cairo_surface_t* surface = cairo_pdf_surface_create(file.string().c_str(), width, height);
  cairo_t* context = cairo_create(surface);
  {
    wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(context));
    printout.SetDC(&dc);
    printout.SetPageSizePixels(int(width), int(height));
    printout.SetPageSizeMM(int(width * 25.4 / 72), int(height * 25.4 / 72));
    printout.SetPPIPrinter(72, 72);
    printout.SetPPIScreen(72, 72);
    printout.SetPaperRectPixels(wxRect(0, 0, int(width), int(height)));
    printout.OnPreparePrinting();
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    printout.OnBeginPrinting();
    EXPECT_TRUE(printout.OnBeginDocument(from, to));
    for (int page = from; page <= to && printout.HasPage(page); ++page) {
      EXPECT_TRUE(printout.OnPrintPage(page)) << page;
      cairo_show_page(context);
    }
    printout.OnEndDocument();
    printout.OnEndPrinting();
    printout.SetDC(nullptr);
  }
  cairo_destroy(context);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

}  // namespace prttest
