#pragma once
// The file printer: a print run's sheets into a PDF file at 600 device units
// per inch. Every page of the run's set is printed once, in ascending order,
// one sheet each; sheets are counted from 1 for the footer. The file is
// written through a temporary file renamed over the target, so a cancelled
// or failed run leaves no half-written file.

#include <functional>
#include <string>
#include <vector>

#include "gdi/pc/GDI_LogFont.h"
#include "prt/PRT_PrintJob.h"

namespace prt {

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
};

// False when the run was cancelled (nothing written); a file that cannot be
// written raises glo::FileError_t naming it.
bool PrintToPdf(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run);

}  // namespace prt
