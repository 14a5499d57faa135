#include "prtw/PRT_PrintRun.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintDc.h"
#include "prt/PRT_PrintUnit.h"
#include "prtw/PRT_PrintingDialog.h"

namespace prt {

namespace {

class ToolkitPrintDialog_t : public PrintDialogIntf_t {
 public:
  bool Choose(wxWindow* parent, const wxPrintData& start, PrintChoice_t& choice) override {
    wxPrintDialogData data(start);
    // The sheets are counted once the printer's page is known.
    data.SetMinPage(1);
    data.SetMaxPage(9999);
    data.SetFromPage(1);
    data.SetToPage(9999);
    data.SetAllPages(true);
    wxPrintDialog dialog(parent, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    wxPrintDialogData& chosen = dialog.GetPrintDialogData();
    choice.printData = chosen.GetPrintData();
    choice.printerName = choice.printData.GetPrinterName().ToStdWstring();
    choice.toFile = choice.printData.GetPrintMode() == wxPRINT_MODE_FILE;
    choice.path = choice.printData.GetFilename().ToStdWstring();
    choice.portName = choice.toFile ? choice.path : choice.printerName;
    choice.firstSheet = chosen.GetAllPages() ? 1 : static_cast<unsigned>(std::max(1, chosen.GetFromPage()));
    choice.lastSheet = chosen.GetAllPages() ? 0 : static_cast<unsigned>(std::max(0, chosen.GetToPage()));
    choice.paper = PaperOf(choice.printData);
    return true;
  }
};

PrintDialogIntf_t* g_dialog = nullptr;

}  // namespace

SheetsPrintout_t::SheetsPrintout_t(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run,
                                   const std::wstring& title)
    : wxPrintout(wxString(title)), m_unit(unit), m_jobs(jobs), m_run(run) {}

namespace {

// The printer's page as a print surface; null without one.
std::unique_ptr<PrintDc_t> PageSurface(wxPrintout& printout) {
  wxDC* dc = printout.GetDC();
  if (dc == nullptr) return nullptr;
  auto* context = static_cast<cairo_t*>(dc->GetHandle());
  if (context == nullptr) return nullptr;
  int width = 0, height = 0, dpiX = 0, dpiY = 0;
  printout.GetPageSizePixels(&width, &height);
  printout.GetPPIPrinter(&dpiX, &dpiY);
  return std::make_unique<PrintDc_t>(context, width, height, dpiY > 0 ? dpiY : 600);
}

}  // namespace

void SheetsPrintout_t::OnPreparePrinting() {
  m_sheetPages.clear();
  const std::unique_ptr<PrintDc_t> dc = PageSurface(*this);
  if (dc == nullptr) return;
  m_unit.Setup(m_jobs, *dc, m_run.font, m_run.points);
  m_sheetPages.assign(m_unit.GetPageSet().begin(), m_unit.GetPageSet().end());
}

void SheetsPrintout_t::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  const auto sheets = static_cast<unsigned>(m_sheetPages.size());
  unsigned first = m_run.firstSheet, last = m_run.lastSheet;
  const bool any = ClampSheets(sheets, first, last);
  *minPage = 1;
  *maxPage = static_cast<int>(std::max(1u, sheets));
  *pageFrom = any ? static_cast<int>(first) : 1;
  *pageTo = any ? static_cast<int>(last) : 0;
}

bool SheetsPrintout_t::HasPage(int page) { return page >= 1 && page <= static_cast<int>(m_sheetPages.size()); }

bool SheetsPrintout_t::OnPrintPage(int page) {
  if (!HasPage(page)) return false;
  const auto sheet = static_cast<unsigned>(page);
  if (m_run.cancelled && m_run.cancelled(sheet)) return false;
  const std::unique_ptr<PrintDc_t> dc = PageSurface(*this);
  if (dc == nullptr) return false;
  m_unit.PrintPage(*dc, m_sheetPages[sheet - 1], m_run.header,
                   m_run.footer ? m_run.footer(sheet, static_cast<unsigned>(m_sheetPages.size())) : HeaderFooter_t());
  unsigned first = m_run.firstSheet, last = m_run.lastSheet;
  ClampSheets(static_cast<unsigned>(m_sheetPages.size()), first, last);
  if (sheet == last) m_finished = true;
  return true;
}

PrintDialogIntf_t& GetPrintDialog() {
  static ToolkitPrintDialog_t toolkit;
  return g_dialog != nullptr ? *g_dialog : toolkit;
}

void SetPrintDialog(PrintDialogIntf_t* dialog) { g_dialog = dialog; }

PaperSize_t PaperOf(const wxPrintData& data) { return data.GetPaperId() == wxPAPER_A4 ? kA4 : kLetter; }

PrintResult_t PrintJobs(wxWindow* parent, PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs,
                        const PrintRequest_t& request, const wxPrintData& start) {
  PrintChoice_t choice;
  if (!GetPrintDialog().Choose(parent, start, choice)) return PrintResult_t::kCancelled;
  // The box is modeless: it goes with this scope.
  auto* box = new PrintingDialog_t(parent, request.documentName.substr(0, 31), choice.printerName, choice.portName,
                                   choice.toFile ? PrintingDialog_t::kTextToFile : PrintingDialog_t::kTextOnPort);
  struct Closer_t {
    PrintingDialog_t* box;
    ~Closer_t() { box->Destroy(); }
  } closer{box};
  PdfRun_t run;
  run.path = choice.path;
  run.paper = choice.paper;
  run.font = request.font;
  run.points = request.points;
  run.header = request.header;
  run.footer = request.footer;
  run.firstSheet = choice.firstSheet;
  run.lastSheet = choice.lastSheet;
  run.title = request.documentName.substr(0, 31);
  run.cancelled = [box](unsigned sheet) {
    box->SetPage(sheet);
    // The box's Cancel is seen between pages.
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
    return box->IsCancelled();
  };
  if (choice.toFile) {
    try {
      return PrintToPdf(unit, jobs, run) ? PrintResult_t::kPrinted : PrintResult_t::kCancelled;
    } catch (const glo::FileError_t&) {
      return PrintResult_t::kFailed;
    }
  }
  wxPrintDialogData data(choice.printData);
  wxPrinter printer(&data);
  SheetsPrintout_t printout(unit, jobs, run, request.documentName);
  if (!printer.Print(parent, &printout, false)) {
    return box->IsCancelled() ? PrintResult_t::kCancelled : PrintResult_t::kFailed;
  }
  return printout.IsFinished() ? PrintResult_t::kPrinted : PrintResult_t::kCancelled;
}

}  // namespace prt
