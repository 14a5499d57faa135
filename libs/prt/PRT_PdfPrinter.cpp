#include "prt/PRT_PdfPrinter.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

#include "gdi/impl/GDI_Codecs.h"
#include "glo/GLO_Exception.h"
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

bool PrintToPdf(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run) {
  std::vector<std::uint8_t> bytes;
  const double scale = 72.0 / kFilePrinterDpi;
  std::unique_ptr<cairo_surface_t, CairoDeleter_t> surface(
      cairo_pdf_surface_create_for_stream(Append, &bytes, run.paper.widthPoints, run.paper.heightPoints));
  std::unique_ptr<cairo_t, CairoDeleter_t> context(cairo_create(surface.get()));
  cairo_scale(context.get(), scale, scale);
  {
    PrintDc_t dc(context.get(), static_cast<int>(run.paper.widthPoints / scale + 0.5),
                 static_cast<int>(run.paper.heightPoints / scale + 0.5), kFilePrinterDpi);
    unit.Setup(jobs, dc, run.font, run.points);
    const unsigned sheets = unit.GetSheetCount();
    unsigned sheet = 0;
    for (const unsigned page : unit.GetPageSet()) {
      ++sheet;
      if (run.cancelled && run.cancelled(sheet)) return false;
      unit.PrintPage(dc, page, run.header, run.footer ? run.footer(sheet, sheets) : HeaderFooter_t());
      cairo_show_page(context.get());
    }
  }
  context.reset();
  cairo_surface_finish(surface.get());
  glo::Assert(cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS, __FILE__, __LINE__);
  surface.reset();
  unsigned code = 0;
  if (!gdi::impl::WriteFileAtomically(run.path, bytes, code)) throw glo::FileError_t(__FILE__, __LINE__, run.path);
  return true;
}

}  // namespace prt
