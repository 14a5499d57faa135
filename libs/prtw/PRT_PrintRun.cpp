#include "prtw/PRT_PrintRun.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/print.h>
#include <wx/printdlg.h>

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

// The sheets onto the toolkit's printer: its page's cairo context in device
// units at the printer's resolution.
class SheetsPrintout_t : public wxPrintout {
 public:
  SheetsPrintout_t(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run)
      : wxPrintout(wxString(run.path)), m_unit(unit), m_jobs(jobs), m_run(run) {}

  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
    *minPage = *pageFrom = 1;
    *maxPage = *pageTo = 1;  // one pass: the sheets are printed in OnPrintPage
  }
  bool HasPage(int page) override { return page == 1; }
  bool OnPrintPage(int) override {
    wxDC* dc = GetDC();
    if (dc == nullptr) return false;
    auto* context = static_cast<cairo_t*>(dc->GetHandle());
    if (context == nullptr) return false;
    int width = 0, height = 0, dpiX = 0, dpiY = 0;
    GetPageSizePixels(&width, &height);
    GetPPIPrinter(&dpiX, &dpiY);
    PrintDc_t printDc(context, width, height, dpiY > 0 ? dpiY : 600);
    m_unit.Setup(m_jobs, printDc, m_run.font, m_run.points);
    bool first = true;
    m_finished = PrintSheets(m_unit, printDc, m_run, [&] {
      // Each later sheet is a page of its own.
      if (!first) dc->EndPage(), dc->StartPage();
      first = false;
    });
    return m_finished;
  }
  bool IsFinished() const { return m_finished; }

 private:
  PrintUnit_t& m_unit;
  const std::vector<PrintJob_t*>& m_jobs;
  PdfRun_t m_run;
  bool m_finished = false;
};

}  // namespace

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
  SheetsPrintout_t printout(unit, jobs, run);
  if (!printer.Print(parent, &printout, false)) {
    return box->IsCancelled() ? PrintResult_t::kCancelled : PrintResult_t::kFailed;
  }
  return printout.IsFinished() ? PrintResult_t::kPrinted : PrintResult_t::kCancelled;
}

}  // namespace prt
