#pragma once
// The file printer: a print run's sheets into a PDF file at 600 device units
// per inch (other callers draw their own pages at a resolution of theirs). Every page of the run's set is printed once, in ascending order,
// one sheet each; sheets are counted from 1 for the footer. The file is
// written through a temporary file renamed over the target, so a cancelled
// or failed run leaves no half-written file.

#include <functional>
#include <string>
#include <vector>

#include "gdi/pc/GDI_LogFont.h"

typedef struct _cairo cairo_t;
#include "prt/PRT_PrintJob.h"

namespace prt {

class PrintDc_t;
class PrintUnit_t;

struct PaperSize_t {
  double widthPoints;
  double heightPoints;
};
inline constexpr PaperSize_t kLetter{612, 792};
inline constexpr PaperSize_t kA4{595, 842};
inline constexpr int kFilePrinterDpi = 600;

struct PdfRun_t {
  std::wstring path;
  PaperSize_t paper = kLetter;
  LOGFONTW font{};
  int points = 10;
  HeaderFooter_t header;
  // The footer of a sheet (from 1) of the run's sheets.
  std::function<HeaderFooter_t(unsigned sheet, unsigned sheets)> footer;
  // Asked before each sheet (from 1): true ends the run.
  std::function<bool(unsigned sheet)> cancelled;
  // The sheets printed, from 1; clamped into the run's sheets (0: the last).
  unsigned firstSheet = 1;
  unsigned lastSheet = 0;
  // The document's name, the file's title (a printer's job name).
  std::wstring title;
};

// The sheets of a range clamped into 1 to sheets (last 0: to the end);
// false when nothing is left.
bool ClampSheets(unsigned sheets, unsigned& first, unsigned& last);
// Prints the chosen sheets of a set-up unit onto a surface: before each
// sheet cancelled (when given) is asked, then the sheet's page is printed
// with the header and the sheet's footer and ended by endSheet. False when
// cancelled.
bool PrintSheets(PrintUnit_t& unit, PrintDc_t& dc, const PdfRun_t& run, const std::function<void()>& endSheet);

// A PDF file of pages drawn on a cairo context whose user space is the
// page's device units (dpi per inch); draw answers false to stop, and then
// nothing is written. The file goes through a temporary file renamed over
// the target; one that cannot be written raises glo::FileError_t naming it.
// A title becomes the document's title.
bool WritePdf(const std::wstring& path, const PaperSize_t& paper, int dpi,
              const std::function<bool(cairo_t* context, int width, int height)>& draw,
              const std::wstring& title = {});

// False when the run was cancelled (nothing written); a file that cannot be
// written raises glo::FileError_t naming it.
bool PrintToPdf(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run);

}  // namespace prt
