// The Printing box while a run prints to a file: its texts, the page it
// shows, and Cancel between pages.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <tuple>
#include <fstream>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "prt/PRT_PdfPrinter.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"
#include "PRT_FileAnswer.h"
#include "PRT_PrintoutToPdf.h"
#include "glo/GLO_Exception.h"
#include "prtw/PRT_DirectionsPrinter.h"
#include "prtw/PRT_PrintRun.h"
#include "prtw/PRT_PrintingDialog.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "win/WIN_MessageBox.h"

namespace {

using Box_t = prt::PrintingDialog_t;

wxString Label(Box_t& box, int id) { return vdwx::FindControl<wxStaticText>(box, id).GetLabel(); }

TEST(PrintingDialog, ShowsTheDocumentThePrinterAndTheFile) {
  // Top-level windows are created with new and ended with Destroy, which lets wxWidgets delete
  // them once their pending events are done; a box on the stack would be deleted twice.
  auto* box = new Box_t(nullptr, L"Harbour Loop", L"Print to File", L"/tmp/route.pdf", Box_t::kTextToFile);
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(box->GetTitle(), "Vardentis");
  EXPECT_EQ(Label(*box, Box_t::kIdDocument), "Harbour Loop");
  EXPECT_EQ(Label(*box, Box_t::kIdPrinter), "Print to File");
  // The last constructor argument picks the wording: kTextToFile gives "to %1", and the port name
  // takes the place of %1.
  EXPECT_EQ(Label(*box, Box_t::kIdPort), "to /tmp/route.pdf");
  box->SetPage(3);
  EXPECT_EQ(Label(*box, Box_t::kIdPage), "Page 3");
  EXPECT_FALSE(box->IsCancelled());
  box->Destroy();

  auto* onPort = new Box_t(nullptr, L"Map", L"Office", L"lp0", Box_t::kTextOnPort);
  EXPECT_EQ(Label(*onPort, Box_t::kIdPort), "on lp0");
  onPort->Destroy();
}

// Notes of 300 lines, several sheets, printed to the file under the box;
// at each sheet's start the box shows its number, then the user's doing
// runs. Whether the run printed, and the sheets the box showed.
struct NotesRun_t {
  // What the print function returned; false when the run was cancelled.
  bool printed = false;
  // The sheet numbers in the order the run asked about them, including the one at which it was
  // cancelled.
  std::vector<unsigned> shown;
};
NotesRun_t PrintNotesUnder(Box_t& box, const std::filesystem::path& target, const std::function<void(unsigned)>& user) {
  std::wstring text;
  for (int i = 0; i < 300; ++i) text += L"line " + std::to_wstring(i) + L"\n";
  prt::PrintJobText_t notes;
  notes.AppendText(text);
  prt::PrintUnit_t unit;
  prt::PdfRun_t run;
  run.path = target.wstring();
  run.font.lfWeight = 400;
  gdi::SetFaceName(run.font, L"DejaVu Sans");
  NotesRun_t result;
  // Called for each sheet before the run goes on with it; returning true ends the run. A cancel
  // during the call for sheet 2 therefore leaves 1 and 2 in the list and no 3.
  run.cancelled = [&](unsigned sheet) {
    box.SetPage(sheet);
    result.shown.push_back(sheet);
    user(sheet);
    // The print loop does not return to the event loop by itself, so clicks and keys for the box
    // are handled here, before the flag is read. The argument true makes a nested call return
    // quietly instead of complaining.
    wxTheApp->Yield(true);
    return box.IsCancelled();
  };
  result.printed = prt::PrintToPdf(unit, {&notes}, run);
  return result;
}

TEST(PrintingDialog, CancelBetweenPagesEndsTheRunWithoutATarget) {
  const auto folder = vdtest::MakeTempDir("printing");
  const auto target = folder / "notes.pdf";
  auto* box = new Box_t(nullptr, L"Notes", L"Print to File", target.wstring(), Box_t::kTextToFile);
  const NotesRun_t run = PrintNotesUnder(*box, target, [&](unsigned sheet) {
    // The user presses Cancel while the second sheet is on its way.
    if (sheet == 2) vdwx::ClickButton(*box, Box_t::kIdCancel);
  });
  EXPECT_FALSE(run.printed);
  EXPECT_EQ(run.shown, (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(box->IsCancelled());
  EXPECT_FALSE(box->IsShown());
  EXPECT_FALSE(std::filesystem::exists(target));
  // Checking the folder as well as the target shows that the cancelled run left no partial file
  // under another name either.
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  box->Destroy();
}

// The box has the keyboard as it shows while the run prints, as a window
// manager gives it to a new window: Escape, struck through the X server
// while the second sheet is on its way, cancels the run as Cancel does, and
// so does Return, Cancel being its one button.
class PrintingBoxKeys : public ::testing::TestWithParam<int> {};

TEST_P(PrintingBoxKeys, StruckWhileTheRunPrintsCancelsIt) {
  vdtest::RealInput_t input;
  // Skipping before the box is created leaves no window behind to destroy.
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  const auto folder = vdtest::MakeTempDir("printing-keys");
  const auto target = folder / "notes.pdf";
  auto* box = new Box_t(nullptr, L"Notes", L"Print to File", target.wstring(), Box_t::kTextToFile);
  wxWindow* focus = nullptr;
  const NotesRun_t run = PrintNotesUnder(*box, target, [&](unsigned sheet) {
    if (sheet != 2) return;
    box->Raise();
    // A struck key goes to whichever window has the keyboard, so the box must be active first. The
    // result of the wait is not checked here; a box that never became active shows up in the
    // assertions after the run.
    vdtest::PumpUntil([&] { return box->IsActive(); }, 2000);
    vdtest::PumpFor(150);
    // Noted before the key is struck, because a cancelled box is hidden and no longer holds the
    // keyboard.
    focus = wxWindow::FindFocus();
    input.Stroke(GetParam());
    // The wait ends as soon as the flag is set. If the key has no effect it runs out, the run
    // prints on, and the list of sheets no longer matches.
    vdtest::PumpUntil([&] { return box->IsCancelled(); }, 1500);
  });
  EXPECT_FALSE(run.printed);
  EXPECT_NE(focus, nullptr) << "no control has the keyboard";
  EXPECT_EQ(run.shown, (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(box->IsCancelled());
  EXPECT_FALSE(std::filesystem::exists(target));
  box->Destroy();
}

// The generator turns the key code into a readable suffix, as in
// Keys/PrintingBoxKeys.StruckWhileTheRunPrintsCancelsIt/Escape.
INSTANTIATE_TEST_SUITE_P(Keys, PrintingBoxKeys,
                         ::testing::Values(static_cast<int>(WXK_ESCAPE), static_cast<int>(WXK_RETURN)),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == WXK_ESCAPE ? "Escape" : "Return");
                         });

}  // namespace

namespace {

std::string Output(const std::vector<std::string>& args) {
  const vdtest::ProgramResult_t r = vdtest::RunProgram(args);
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function that returns
  // void. The output is returned even after a failure.
  EXPECT_EQ(r.exitCode, 0) << r.errors;
  return r.output;
}

// Notes of 300 lines, several sheets, and a request for them in DejaVu Sans.
void AppendNotes(prt::PrintJobText_t& notes) {
  std::wstring text;
  for (int i = 0; i < 300; ++i) text += L"line " + std::to_wstring(i) + L"\n";
  notes.AppendText(text);
}
prt::PrintRequest_t RequestFor(const std::wstring& documentName) {
  prt::PrintRequest_t request;
  request.documentName = documentName;
  request.font.lfWeight = 400;
  gdi::SetFaceName(request.font, L"DejaVu Sans");
  return request;
}

TEST(PrintRun, TheChosenSheetsGoToTheFileWithTheBoxSayingWhere) {
  const auto folder = vdtest::MakeTempDir("printrun");
  const auto target = folder / "notes.pdf";
  // The answer installs itself as the print dialog when constructed and removes itself at the end
  // of the scope, so it must exist before PrintJobs is called. It chooses sheets 2 to 3.
  prttest::FileAnswer_t answer(target, 2, 3);
  prt::PrintJobText_t notes;
  AppendNotes(notes);
  prt::PrintUnit_t unit;
  prt::PrintRequest_t request = RequestFor(L"A route name longer than thirty-one characters");
  std::vector<std::wstring> portLines, documents;
  // The footer callback runs while a sheet is being drawn, the time at which the box is up, so its
  // labels are read here and compared after the run.
  request.footer = [&](unsigned sheet, unsigned) {
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* box = dynamic_cast<Box_t*>(w); box != nullptr && box->IsShown()) {
        portLines.push_back(Label(*box, Box_t::kIdPort).ToStdWstring());
        documents.push_back(Label(*box, Box_t::kIdDocument).ToStdWstring());
      }
    }
    prt::HeaderFooter_t footer;
    footer.rightText = L"Page " + std::to_wstring(sheet);
    return footer;
  };
  EXPECT_EQ(prt::PrintJobs(nullptr, unit, {&notes}, request, wxPrintData()), prt::PrintResult_t::kPrinted);
  // One print run asks the user once, however many sheets follow.
  EXPECT_EQ(answer.asked, 1);
  ASSERT_EQ(portLines.size(), 2u);
  EXPECT_EQ(portLines[0], L"to " + target.wstring());
  EXPECT_EQ(documents[0], L"A route name longer than thirty");  // 31 characters
  const std::string info = Output({"pdfinfo", target.string()});
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // A4 in points: 210 mm / 25.4 * 72 is about 595 and 297 mm / 25.4 * 72 about 842.
  EXPECT_NE(info.find("595 x 842"), std::string::npos) << info;
  const std::string pages = Output({"pdftotext", "-layout", target.string(), "-"});
  // With only sheets 2 and 3 in the file, the bare "Page 1" cannot be matched by a two-digit
  // number.
  EXPECT_EQ(pages.find("Page 1"), std::string::npos);
  EXPECT_NE(pages.find("Page 2"), std::string::npos);
  EXPECT_NE(pages.find("Page 3"), std::string::npos);
}

}  // namespace

namespace {

// Makes a table with one column of width 0, which counts as hidden. Each row still carries a cell
// for it, because cells and columns go by position; row 3 reads "Turn left onto street 3", "x",
// "300 m".
prt::Directions_t RouteDirections(int rows, const std::wstring& freeText) {
  prt::Directions_t d;
  d.routeName = L"Harbour Loop";
  d.freeText = freeText;
  d.columns = {{L"Instruction", 200, prt::kListFormatLeft},
               {L"Hidden", 0, prt::kListFormatLeft},
               {L"Distance", 80, prt::kListFormatRight}};
  for (int i = 0; i < rows; ++i) {
    d.rows.push_back({L"Turn left onto street " + std::to_wstring(i), L"x", std::to_wstring(i * 100) + L" m"});
  }
  d.listFont.lfWeight = 400;
  gdi::SetFaceName(d.listFont, L"DejaVu Sans");
  return d;
}

// The box as a run shows it, while the run prints, put to the layout check
// of the program's dialogs: every text and the Cancel button whole, none
// over another, with the longest document name the run keeps and a long
// file name on its port line.
TEST(PrintRun, TheBoxShowsEveryTextAndItsButtonWhollyWhileTheRunPrints) {
  const auto folder = vdtest::MakeTempDir("printrun-layout");
  const auto target = folder / "harbour-loop-directions-for-the-weekend.pdf";
  prttest::FileAnswer_t answer(target, 1, 2);
  prt::PrintJobText_t notes;
  AppendNotes(notes);
  prt::PrintUnit_t unit;
  // Longer than the 31 characters the run keeps, so the box shows "Harbour Loop by the Western
  // Pie", the widest case for that label.
  prt::PrintRequest_t request = RequestFor(L"Harbour Loop by the Western Piers and Back");
  // Both counters are checked after the run. Without them a box that was never found would give no
  // faults and pass.
  int checked = 0, buttons = 0;
  std::vector<std::string> faults;
  // Each sheet's footer is drawn with the box shown; the second sheet's
  // box also shows its page.
  request.footer = [&](unsigned sheet, unsigned) {
    for (wxWindow* w : wxTopLevelWindows) {
      auto* box = dynamic_cast<Box_t*>(w);
      // Sheet 2 is the one examined, so the layout is checked once.
      if (box == nullptr || !box->IsShown() || sheet != 2) continue;
      std::set<const wxWindow*> before = vdwx::ShownTopLevels();
      // The box itself is taken out of the set, leaving the other windows shown at this moment for
      // the check to know as already there.
      before.erase(box);
      vdwx::LayoutCheck_t check("PrintingBox", before);
      buttons += check.CheckButtons(*box, {"Cancel"});
      check.CheckAtDefaultAndMinimumSize(*box);
      // Copied out because the check object ends with this pass of the loop, while the faults are
      // reported after the run.
      faults = check.GetFaults();
      ++checked;
    }
    return prt::HeaderFooter_t{};
  };
  EXPECT_EQ(prt::PrintJobs(nullptr, unit, {&notes}, request, wxPrintData()), prt::PrintResult_t::kPrinted);
  EXPECT_EQ(checked, 1);
  EXPECT_EQ(buttons, 1);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}

TEST(PrintRun, OnAPrinterEachChosenSheetIsAPageOfItsOwn) {
  // The printer's page as the toolkit hands it over: a cairo context in
  // device units at the printer's resolution (72 here).
  const auto target = vdtest::MakeTempDir("printer") / "printer.pdf";
  std::wstring text;
  for (int i = 0; i < 200; ++i) text += L"line " + std::to_wstring(i) + L"\n";
  prt::PrintJobText_t notes;
  notes.AppendText(text);
  prt::PrintUnit_t unit;
  prt::PdfRun_t run;
  run.font.lfWeight = 400;
  gdi::SetFaceName(run.font, L"DejaVu Sans");
  run.firstSheet = 2;
  run.lastSheet = 3;
  // The second argument is the number of sheets in the whole layout, not of those chosen: with
  // sheets 2 to 3 printed the footers still read "Page 2 of N", N being the full count.
  run.footer = [](unsigned sheet, unsigned sheets) {
    prt::HeaderFooter_t footer;
    footer.rightText = L"Page " + std::to_wstring(sheet) + L" of " + std::to_wstring(sheets);
    return footer;
  };
  prt::SheetsPrintout_t printout(unit, {&notes}, run, L"Notes");
  // 612 by 792 points is 8.5 by 11 inches at 72 to the inch, so a device unit equals a point here.
  prttest::RunPrintoutToPdf(printout, target, 612, 792);
  EXPECT_TRUE(printout.IsFinished());
  // Read after the printing, when the sheets have been laid out for this page size.
  const unsigned sheets = unit.GetSheetCount();
  ASSERT_GE(sheets, 3u);
  int minPage = 0, maxPage = 0, from = 0, to = 0;
  printout.GetPageInfo(&minPage, &maxPage, &from, &to);
  // The limits cover the whole layout, from 1 to the sheet count, while from and to carry the
  // chosen range.
  EXPECT_EQ(std::make_tuple(minPage, maxPage, from, to), std::make_tuple(1, int(sheets), 2, 3));
  EXPECT_FALSE(printout.HasPage(int(sheets) + 1));
  EXPECT_NE(Output({"pdfinfo", target.string()}).find("Pages:           2"), std::string::npos);
  const std::string pages = Output({"pdftotext", "-layout", target.string(), "-"});
  EXPECT_NE(pages.find("Page 2 of " + std::to_string(sheets)), std::string::npos);
  EXPECT_NE(pages.find("Page 3 of " + std::to_string(sheets)), std::string::npos);
  // The trailing " of" ends the number, so "Page 10 of" would not be taken for sheet 1.
  EXPECT_EQ(pages.find("Page 1 of"), std::string::npos);
}

std::vector<std::wstring> g_boxes;
// Stands in for the message box and answers OK at once, so a run that reports something does not
// wait for a user.
int RecordBox(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  g_boxes.push_back(text);
  return win::kIdOk;
}

TEST(DirectionsPrinter, TheDirectionsOverSeveralSheetsWithTheirBands) {
  const auto folder = vdtest::MakeTempDir("directions");
  const auto target = folder / "directions.pdf";
  // A last sheet of 0 leaves the range open: the page count further down must equal the sheet
  // count of the unit.
  prttest::FileAnswer_t answer(target, 1, 0);
  std::wstring notes;
  for (int i = 0; i < 120; ++i) notes += L"Note " + std::to_wstring(i) + L"\r\n";
  prt::DirectionsPrinter_t printer;
  EXPECT_EQ(printer.Print(nullptr, RouteDirections(90, notes), wxPrintData()), prt::PrintResult_t::kPrinted);
  // Hidden columns stay out; the list's alignments become the grid's.
  ASSERT_EQ(printer.GetGrid().GetColumns().size(), 2u);
  // Index 1 is "Distance", third in the source, because the hidden column before it was dropped.
  EXPECT_EQ(printer.GetGrid().GetColumns()[1].alignment, prt::kTaRight);
  const unsigned sheets = printer.GetUnit().GetSheetCount();
  ASSERT_GE(sheets, 3u);
  EXPECT_NE(Output({"pdfinfo", target.string()}).find("Pages:           " + std::to_string(sheets)), std::string::npos);
  for (unsigned sheet = 1; sheet <= sheets; ++sheet) {
    SCOPED_TRACE(sheet);
    const std::string text =
        Output({"pdftotext", "-layout", "-f", std::to_string(sheet), "-l", std::to_string(sheet), target.string(), "-"});
    // Looked for on each page separately, so a band printed on the first sheet alone would fail.
    EXPECT_NE(text.find("Route: Harbour Loop"), std::string::npos);
    EXPECT_NE(text.find("Page " + std::to_string(sheet)), std::string::npos);
  }
  // The notes run from 0 to 119, so finding the last one shows that the text was not cut off at a
  // sheet's end.
  EXPECT_NE(Output({"pdftotext", "-layout", target.string(), "-"}).find("Note 119"), std::string::npos);
}

TEST(DirectionsPrinter, NoRowsSaysSoAndAnOddAlignmentIsRefused) {
  g_boxes.clear();
  win::SetMessageBoxFunction(RecordBox);
  // Installed although it should not be needed: its counter shows that an empty table ends the run
  // before the print dialog is asked.
  prttest::FileAnswer_t answer(vdtest::MakeTempDir("directions") / "none.pdf", 1, 0);
  prt::DirectionsPrinter_t printer;
  EXPECT_EQ(printer.Print(nullptr, RouteDirections(0, L""), wxPrintData()), prt::PrintResult_t::kCancelled);
  EXPECT_EQ(g_boxes, std::vector<std::wstring>{L"There is no data to print."});
  EXPECT_EQ(answer.asked, 0);
  // The expectations above do not end the test when they fail, so this line is reached and the
  // recorder does not stay installed for later tests.
  win::SetMessageBoxFunction(nullptr);
  EXPECT_EQ(prt::ToTextAlignment(prt::kListFormatCentre), prt::kTaCenter);
  prt::Directions_t odd = RouteDirections(2, L"");
  // A format that ToTextAlignment has no alignment for; the error comes out of Print itself. The
  // two rows keep this apart from the empty table above, which returns kCancelled.
  odd.columns[0].format = 3;
  EXPECT_THROW(printer.Print(nullptr, odd, wxPrintData()), glo::OutOfRange_t);
}

}  // namespace
