/*
 * Prints a run's sheets into a PDF held in memory and writes it to disk only once it is complete.
 * PrintToPdf hands WritePdf a callback that sets up the unit and runs PrintSheets; a false from
 * there passes back through WritePdf, which then skips the file.
 */
#include "prt/PRT_PdfPrinter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "gdi/impl/GDI_Codecs.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "prt/PRT_PrintDc.h"
#include "prt/PRT_PrintUnit.h"

namespace prt {

namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

struct CairoDeleter_t {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

bool ClampSheets(unsigned sheets, unsigned& first, unsigned& last) {
  // With 5 sheets, 0 to 9 becomes 1 to 5, while 4 to 2 stays reversed and gives false.
  if (last == 0 || last > sheets) last = sheets;
  if (first < 1) first = 1;
  return sheets > 0 && first <= last;
}

bool PrintSheets(PrintUnit_t& unit, PrintDc_t& dc, const PdfRun_t& run, const std::function<void()>& endSheet) {
  const unsigned sheets = unit.GetSheetCount();
  unsigned first = run.firstSheet, last = run.lastSheet;
  // An empty choice counts as finished, not cancelled, so WritePdf still writes its file.
  if (!ClampSheets(sheets, first, last)) return true;
  unsigned sheet = 0;
  // The set's pages in ascending order, one sheet each: page numbers with
  // nothing on them are no sheets.
  for (const unsigned page : unit.GetPageSet()) {
    // Skipped sheets are counted as well, so footers keep their place in the whole run. For pages
    // 1, 2 and 4, page 4 is sheet 3.
    ++sheet;
    if (sheet < first) continue;
    if (sheet > last) break;
    if (run.cancelled && run.cancelled(sheet)) return false;
    unit.PrintPage(dc, page, run.header, run.footer ? run.footer(sheet, sheets) : HeaderFooter_t());
    endSheet();
  }
  return true;
}

bool WritePdf(const std::wstring& path, const PaperSize_t& paper, int dpi,
              const std::function<bool(cairo_t* context, int width, int height)>& draw, const std::wstring& title) {
  // Declared before the surface so that it outlives it: destroying an unfinished surface can still
  // make cairo call Append.
  std::vector<std::uint8_t> bytes;
  const double scale = 72.0 / dpi;
  std::unique_ptr<cairo_surface_t, CairoDeleter_t> surface(
      cairo_pdf_surface_create_for_stream(Append, &bytes, paper.widthPoints, paper.heightPoints));
  if (!title.empty()) cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, glo::ToUtf8(title).c_str());
  std::unique_ptr<cairo_t, CairoDeleter_t> context(cairo_create(surface.get()));
  cairo_scale(context.get(), scale, scale);
  // At 600 dpi the scale is 0.12, so Letter's 612 points become 5100 units; adding 0.5 rounds to
  // the nearest.
  if (!draw(context.get(), static_cast<int>(paper.widthPoints / scale + 0.5),
            static_cast<int>(paper.heightPoints / scale + 0.5))) {
    return false;
  }
  context.reset();
  // Finishing sends the rest of the PDF to Append, so it must come before the bytes are written.
  // Cairo keeps a surface's first error, so one status check afterwards is enough.
  cairo_surface_finish(surface.get());
  glo::Assert(cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS, __FILE__, __LINE__);
  surface.reset();
  unsigned code = 0;
  if (!gdi::impl::WriteFileAtomically(path, bytes, code)) throw glo::FileError_t(__FILE__, __LINE__, path);
  return true;
}

bool PrintToPdf(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run) {
  return WritePdf(run.path, run.paper, kFilePrinterDpi, [&](cairo_t* context, int width, int height) {
    PrintDc_t dc(context, width, height, kFilePrinterDpi);
    // Setup comes first because PrintSheets reads the sheet count and page set from the unit.
    unit.Setup(jobs, dc, run.font, run.points);
    return PrintSheets(unit, dc, run, [context] { cairo_show_page(context); });
  }, run.title);
}

}  // namespace prt
