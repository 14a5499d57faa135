#pragma once
// A print run from a window: the print dialog chooses the printer (or a
// file) and the sheets, the Printing box shows the run and its Cancel ends
// it between pages. The dialog is a seam: in the program the toolkit's
// printer shows GTK's own print dialog, whose printers and print-to-file
// take the pages; layout tests put a stand-in in its place.

#include <wx/cmndata.h>
#include <wx/print.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "prt/PRT_PdfPrinter.h"
#include "prt/PRT_PrintJob.h"

class wxWindow;

namespace prt {

class PrintUnit_t;

// What the print dialog chose.
struct PrintChoice_t {
  std::wstring printerName;
  std::wstring portName;  // the printer's port, or the file when toFile
  bool toFile = false;
  std::wstring path;
  unsigned firstSheet = 1;
  unsigned lastSheet = 0;  // 0: to the end
  PaperSize_t paper = kLetter;
  wxPrintData printData;  // the toolkit's choice, for a printer
};

class PrintDialogIntf_t {
 public:
  virtual ~PrintDialogIntf_t() = default;
  // Starts from the kept printer settings; false when the user cancels.
  virtual bool Choose(wxWindow* parent, const wxPrintData& start, PrintChoice_t& choice) = 0;
};

// A test's stand-in for the toolkit's print dialog, null in the program
// (the toolkit's printer then shows GTK's own dialog); null takes it away.
PrintDialogIntf_t* GetStandInDialog();
void SetPrintDialog(PrintDialogIntf_t* dialog);

// The paper of the toolkit's settings: A4 or Letter (the file printer's two).
PaperSize_t PaperOf(const wxPrintData& data);

struct PrintRequest_t {
  std::wstring documentName;
  LOGFONTW font{};
  int points = 10;
  HeaderFooter_t header;
  std::function<HeaderFooter_t(unsigned sheet, unsigned sheets)> footer;
};

enum class PrintResult_t { kPrinted, kCancelled, kFailed };

// The chosen sheets of the jobs onto the toolkit's printer: the printer's
// page is the drawing surface in device units at the printer's resolution,
// one toolkit page per sheet. It paginates once the printer's page is known.
class SheetsPrintout_t : public wxPrintout {
 public:
  SheetsPrintout_t(PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs, const PdfRun_t& run,
                   const std::wstring& title);

  void OnPreparePrinting() override;
  void OnBeginPrinting() override;
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override;
  // False when the run is cancelled before the sheet, which ends it.
  bool OnPrintPage(int page) override;
  bool IsFinished() const { return m_finished; }
  bool HasBegun() const { return !m_sheetPages.empty(); }
  // Runs once the printer's page is known, before the first sheet.
  void SetOnBegin(std::function<void()> onBegin) { m_onBegin = std::move(onBegin); }
  void SetCancelled(std::function<bool(unsigned sheet)> cancelled) { m_run.cancelled = std::move(cancelled); }

 private:
  PrintUnit_t& m_unit;
  std::vector<PrintJob_t*> m_jobs;
  PdfRun_t m_run;
  std::vector<unsigned> m_sheetPages;  // the set's pages by sheet
  bool m_finished = false;
  std::function<void()> m_onBegin;
};

// "Could not start print job." in a message box.
void ShowPrintFailure();

// The printout on the toolkit's printer, with the toolkit's print dialog
// when prompt (on GTK its printers and its print-to-file), else on the
// printer of the data. Reports nothing itself.
PrintResult_t PrintOnToolkit(wxWindow* parent, wxPrintout& printout, wxPrintDialogData& data, bool prompt);

// Asks the dialog, then prints the chosen sheets of the jobs with the
// Printing box shown ("to <file>" or "on <port>"): into a PDF file through a
// temporary file, or onto the chosen printer. A failure says so in a
// message box; a cancel says nothing.
PrintResult_t PrintJobs(wxWindow* parent, PrintUnit_t& unit, const std::vector<PrintJob_t*>& jobs,
                        const PrintRequest_t& request, const wxPrintData& start);

}  // namespace prt
