/*
 * Carries print jobs from a window to paper or to a file, by one of two routes. With g_dialog set,
 * its choice leads to the PDF writer or to the toolkit's printer without a prompt; otherwise the
 * toolkit prompts and calls back once printing begins. On the toolkit's printer SheetsPrintout_t
 * first lays the jobs out, then draws one sheet per callback, asking before each whether the run
 * was cancelled. BoxHolder_t keeps the progress box for the run, and its Cancel turns a toolkit
 * success into a cancelled result.
 */
#include "prtw/PRT_PrintRun.h"

#include <wx/app.h>
#include <wx/dc.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "glo/GLO_Exception.h"
#include "prt/PRT_PrintDc.h"
#include "prt/PRT_PrintUnit.h"
#include "prtw/PRT_PrintingDialog.h"
#include "win/WIN_Library.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace prt {

namespace {

// Not owned: the dialog must stay alive until SetPrintDialog replaces it.
PrintDialogIntf_t* g_dialog = nullptr;

}  // namespace

// The unit is kept by reference and the jobs as pointers, so both must outlive the printout; the
// run is copied.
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
  // Font heights come from this resolution: 10 points at 600 make 83 units. A printer reporting 0
  // would leave no height, hence the fallback.
  return std::make_unique<PrintDc_t>(context, width, height, dpiY > 0 ? dpiY : 600);
}

}  // namespace

void SheetsPrintout_t::OnPreparePrinting() {
  // Cleared first, so a failed surface leaves no sheets: HasPage then refuses every page and
  // HasBegun stays false.
  m_sheetPages.clear();
  const std::unique_ptr<PrintDc_t> dc = PageSurface(*this);
  if (dc == nullptr) return;
  m_unit.Setup(m_jobs, *dc, m_run.font, m_run.points);
  // Maps sheets to the unit's pages, which need not be consecutive: for pages 1, 2 and 5, sheet 3
  // prints page 5.
  m_sheetPages.assign(m_unit.GetPageSet().begin(), m_unit.GetPageSet().end());
}

// Clamps copies of the run's range, leaving m_run as requested. If no sheet falls in the range,
// from 1 to 0 describes an empty one, while the maximum still reads at least 1.
void SheetsPrintout_t::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  const auto sheets = static_cast<unsigned>(m_sheetPages.size());
  unsigned first = m_run.firstSheet, last = m_run.lastSheet;
  const bool any = ClampSheets(sheets, first, last);
  *minPage = 1;
  *maxPage = static_cast<int>(std::max(1u, sheets));
  *pageFrom = any ? static_cast<int>(first) : 1;
  *pageTo = any ? static_cast<int>(last) : 0;
}

void SheetsPrintout_t::OnBeginPrinting() {
  if (m_onBegin) m_onBegin();
}

bool SheetsPrintout_t::HasPage(int page) { return page >= 1 && page <= static_cast<int>(m_sheetPages.size()); }

bool SheetsPrintout_t::OnPrintPage(int page) {
  if (!HasPage(page)) return false;
  const auto sheet = static_cast<unsigned>(page);
  // Asked before anything is drawn, so a cancelled sheet leaves no marks.
  if (m_run.cancelled && m_run.cancelled(sheet)) return false;
  const std::unique_ptr<PrintDc_t> dc = PageSurface(*this);
  if (dc == nullptr) return false;
  m_unit.PrintPage(*dc, m_sheetPages[sheet - 1], m_run.header,
                   m_run.footer ? m_run.footer(sheet, static_cast<unsigned>(m_sheetPages.size())) : HeaderFooter_t());
  unsigned first = m_run.firstSheet, last = m_run.lastSheet;
  ClampSheets(static_cast<unsigned>(m_sheetPages.size()), first, last);
  // Set only once the last sheet of the run's own range is drawn. A range picked in GTK's dialog
  // is not in m_run, so there this flag can stay false after a complete print.
  if (sheet == last) m_finished = true;
  return true;
}

PrintDialogIntf_t* GetStandInDialog() { return g_dialog; }

void SetPrintDialog(PrintDialogIntf_t* dialog) { g_dialog = dialog; }

PaperSize_t PaperOf(const wxPrintData& data) { return data.GetPaperId() == wxPAPER_A4 ? kA4 : kLetter; }

namespace {

constexpr unsigned kTextCouldNotStart = 61702;

// GTK's print settings and operation, reached by name so that the library
// needs no GTK headers; null where the toolkit does not print through GTK.
struct GtkPrintCalls_t : win::SignalCalls_t {
  using Settings_t = void* (*)(void*);
  using Get_t = const char* (*)(void*, const char*);
  using Cancel_t = void (*)(void*);
  using SetPages_t = void (*)(void*, int);
  // Any of these may be null when its name is not found, so callers test the ones they use.
  Settings_t settings = nullptr;
  SetPages_t setPages = nullptr;
  Get_t get = nullptr;
  Cancel_t cancel = nullptr;
};

const GtkPrintCalls_t& GtkPrintCalls() {
  // Looked up once, on the first call; the result, nulls included, is kept for the life of the
  // process.
  static const GtkPrintCalls_t calls = [] {
    GtkPrintCalls_t c{win::FindLoadedSignalCalls()};
    c.settings = win::FindLoadedFunction<GtkPrintCalls_t::Settings_t>("gtk_print_operation_get_print_settings");
    c.get = win::FindLoadedFunction<GtkPrintCalls_t::Get_t>("gtk_print_settings_get");
    c.cancel = win::FindLoadedFunction<GtkPrintCalls_t::Cancel_t>("gtk_print_operation_cancel");
    c.setPages = win::FindLoadedFunction<GtkPrintCalls_t::SetPages_t>("gtk_print_operation_set_n_pages");
    return c;
  }();
  return calls;
}

void* RunningOperation(wxPrintData& data) {
  // The cast gives null for native data that is not GTK's, and callers then skip their GTK step.
  auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
  return native != nullptr ? static_cast<void*>(native->GetPrintJob()) : nullptr;
}

// The printer and the port the user chose in GTK's dialog, once printing
// has begun: GTK's file printer names its file as a URI.
void ReadChosenPrinter(wxPrintData& data, PrintChoice_t& choice) {
  // Must come first: it brings the native settings into data, from which the printer name is read.
  data.ConvertFromNative();
  choice.printerName = data.GetPrinterName().ToStdWstring();
  // The port falls back to the printer's name and is replaced below only when an output file is
  // found.
  choice.portName = choice.printerName;
  const GtkPrintCalls_t& gtk = GtkPrintCalls();
  void* operation = RunningOperation(data);
  if (operation == nullptr || gtk.settings == nullptr || gtk.get == nullptr) return;
  void* settings = gtk.settings(operation);
  const char* uri = settings != nullptr ? gtk.get(settings, "output-uri") : nullptr;
  if (uri == nullptr) return;
  wxString path = wxFileName::URLToFileName(wxString::FromUTF8(uri)).GetFullPath();
  if (path.empty()) return;
  choice.toFile = true;
  choice.path = choice.portName = path.ToStdWstring();
}

// The toolkit tells GTK how many pages the chosen range holds, but GTK
// applies the range itself, to the whole document: it is told the whole
// count once the toolkit has told its own, before the pages are drawn.
int CountAllSheets(void* operation, void*, void* printout) {
  const GtkPrintCalls_t& gtk = GtkPrintCalls();
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  static_cast<wxPrintout*>(printout)->GetPageInfo(&minPage, &maxPage, &from, &to);
  // With 10 sheets and a chosen range of 4 to 6, a count of 3 would put the whole range outside
  // the document; 10 keeps it inside.
  if (gtk.setPages != nullptr) gtk.setPages(operation, maxPage);
  // Nonzero tells GTK that pagination is complete; on zero it would emit the signal again.
  return 1;
}

// Has to run after the operation exists and before it paginates, which is why PrintJobs calls it
// from the begin hook.
void CountAllSheetsOnGtk(wxPrintData& data, wxPrintout& printout) {
  const GtkPrintCalls_t& gtk = GtkPrintCalls();
  void* operation = RunningOperation(data);
  if (operation == nullptr || gtk.connect == nullptr) return;
  // The address travels as a void pointer and is cast back to wxPrintout, so it must be passed as
  // exactly that type. The printout must also outlive the operation.
  gtk.connect(operation, "paginate", reinterpret_cast<void (*)()>(&CountAllSheets), &printout, nullptr, 0);
}

// Leaves cancelled unset for the caller to install. A default choice asks for sheets 1 to 0, where
// 0 means to the end.
PdfRun_t RunOf(const PrintRequest_t& request, const PrintChoice_t& choice) {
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
  return run;
}

// The Printing box for the run, gone with the scope; Cancel is seen
// between pages.
struct BoxHolder_t {
  PrintingDialog_t* box = nullptr;
  ~BoxHolder_t() {
    // Destroy rather than delete, as wx may still have events pending for the window.
    if (box != nullptr) box->Destroy();
  }
  void Open(wxWindow* parent, const std::wstring& document, const PrintChoice_t& choice) {
    box = new PrintingDialog_t(parent, document, choice.printerName, choice.portName,
                               choice.toFile ? PrintingDialog_t::kTextToFile : PrintingDialog_t::kTextOnPort);
  }
  // Reports no cancel until Open has run. The yield lets a click on Cancel, and the new page
  // number, be handled while the print loop holds the thread; its true argument makes a nested
  // yield return quietly.
  bool Cancelled(unsigned sheet) {
    if (box == nullptr) return false;
    box->SetPage(sheet);
    if (wxTheApp != nullptr) wxTheApp->Yield(true);
    return box->IsCancelled();
  }
  // Reads the state without yielding, for use after the run.
  bool IsCancelled() const { return box != nullptr && box->IsCancelled(); }
};

// Through a test's stand-in for GTK's dialog: its file goes to the PDF file
// printer, its printer to the toolkit's printer without a second dialog.
PrintResult_t PrintThroughStandIn(wxWindow* parent, PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs,
                                  const PrintRequest_t& request, const wxPrintData& start) {
  PrintChoice_t choice;
  if (!g_dialog->Choose(parent, start, choice)) return PrintResult_t::kCancelled;
  BoxHolder_t holder;
  holder.Open(parent, request.documentName.substr(0, 31), choice);
  PdfRun_t run = RunOf(request, choice);
  // Holds the holder by reference, so the holder is declared before the run and the printout that
  // call it.
  run.cancelled = [&holder](unsigned sheet) { return holder.Cancelled(sheet); };
  if (choice.toFile) {
    try {
      return PrintToPdf(unit, jobs, run) ? PrintResult_t::kPrinted : PrintResult_t::kCancelled;
    } catch (const glo::FileError_t&) {
      return PrintResult_t::kFailed;
    }
  }
  wxPrintDialogData data(choice.printData);
  SheetsPrintout_t printout(unit, jobs, run, request.documentName);
  const PrintResult_t result = PrintOnToolkit(parent, printout, data, false);
  if (result == PrintResult_t::kFailed) return result;
  // Toolkit success is not enough: Cancel must be unpressed and the last chosen sheet drawn. A run
  // with no sheets therefore counts as cancelled.
  return result == PrintResult_t::kPrinted && !holder.IsCancelled() && printout.IsFinished() ? PrintResult_t::kPrinted
                                                                                              : PrintResult_t::kCancelled;
}

}  // namespace

void ShowPrintFailure() {
  win::ShowMessageBox(win::ResourceString_t(kTextCouldNotStart, __FILE__, __LINE__).Get(), win::kMbOk);
}

PrintResult_t PrintOnToolkit(wxWindow* parent, wxPrintout& printout, wxPrintDialogData& data, bool prompt) {
  wxPrinter printer(&data);
  // The caller reports a failure in its own words, not in the toolkit's log.
  wxLogNull quiet;
  if (printer.Print(parent, &printout, prompt)) return PrintResult_t::kPrinted;
  // The error is a static of wxPrinter, shared between printers, so it is read directly after
  // Print.
  return wxPrinter::GetLastError() == wxPRINTER_CANCELLED ? PrintResult_t::kCancelled : PrintResult_t::kFailed;
}

// Does nothing when no GTK operation is running or the call was not found.
void CancelToolkitPrinting(wxPrintData& data) {
  const GtkPrintCalls_t& gtk = GtkPrintCalls();
  void* operation = RunningOperation(data);
  if (operation != nullptr && gtk.cancel != nullptr) gtk.cancel(operation);
}

PrintResult_t PrintJobs(wxWindow* parent, PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs,
                        const PrintRequest_t& request, const wxPrintData& start) {
  PrintResult_t result = PrintResult_t::kCancelled;
  if (g_dialog != nullptr) {
    result = PrintThroughStandIn(parent, unit, jobs, request, start);
  } else {
    // The toolkit's printer with its own dialog: GTK's printers and its
    // print-to-file take the pages, and GTK applies the chosen page
    // ranges to the sheets the printout offers.
    wxPrintDialogData data(start);
    PrintChoice_t choice;
    BoxHolder_t holder;
    // The choice still holds its defaults here, so the printout offers the whole document and
    // leaves the range to GTK.
    SheetsPrintout_t printout(unit, jobs, RunOf(request, choice), request.documentName);
    printout.SetOnBegin([&] {
      // The order matters: the box opened last shows the printer, port and file kind read here.
      ReadChosenPrinter(data.GetPrintData(), choice);
      CountAllSheetsOnGtk(data.GetPrintData(), printout);
      holder.Open(parent, request.documentName.substr(0, 31), choice);
    });
    printout.SetCancelled([&](unsigned sheet) {
      if (!holder.Cancelled(sheet)) return false;
      // Returning true makes OnPrintPage refuse the sheet; GTK's operation is separate and is told
      // to stop as well.
      CancelToolkitPrinting(data.GetPrintData());
      return true;
    });
    result = PrintOnToolkit(parent, printout, data, true);
    // IsFinished is not asked here, because a GTK range such as 2 to 3 of 5 never reaches the
    // document's last sheet. HasBegun catches a run that laid out no sheets.
    if (result == PrintResult_t::kPrinted && (holder.IsCancelled() || !printout.HasBegun())) {
      result = PrintResult_t::kCancelled;
    }
  }
  // Both routes report failure here, so the helpers above return kFailed without a message of
  // their own.
  if (result == PrintResult_t::kFailed) ShowPrintFailure();
  return result;
}

}  // namespace prt
