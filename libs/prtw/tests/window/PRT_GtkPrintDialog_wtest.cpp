// A print run through the toolkit's own print dialog (GTK's), answered with
// real input: the file printer, a typed file name, a typed page range, and
// Print or Cancel; the PDF that GTK's file printer writes is read back.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"
#include "prtw/PRT_PrintRun.h"
#include "prtw/PRT_PrintingDialog.h"
#include "support/GtkPrintAnswer.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "win/WIN_MessageBox.h"

namespace {

using Box_t = prt::PrintingDialog_t;

// RecordMessage gets no pointer to the fixture, so the texts land in a global; SetUp empties it to
// keep one test's messages out of the next.
std::vector<std::wstring> g_messages;
int RecordMessage(win::WindowHandle_t, const std::wstring& text, const std::wstring&, unsigned) {
  g_messages.push_back(text);
  return win::kIdOk;
}

class GtkPrintRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and the test body does not run, but TearDown still does, so it
    // must cope with a SetUp that installed nothing.
    if (!vdtest::RealInput_t().IsReady()) GTEST_SKIP() << "no XTEST";
    if (!vdtest::HasProgram("pdftotext") || !vdtest::HasProgram("pdfinfo")) GTEST_SKIP() << "poppler-utils missing";
    g_messages.clear();
    win::SetMessageBoxFunction(RecordMessage);
    std::wstring text;
    for (int i = 0; i < 300; ++i) text += L"line " + std::to_wstring(i) + L"\n";
    notes.AppendText(text);
    request.documentName = L"Notes";
    request.font.lfWeight = 400;
    gdi::SetFaceName(request.font, L"DejaVu Sans");
    // The run asks for a footer while it draws a sheet, which makes this callback a view into the
    // running job: it notes what the Printing box says at that moment. With one box shown, each
    // sheet drawn adds one entry to both lists.
    request.footer = [this](unsigned sheet, unsigned) {
      for (wxWindow* w : wxTopLevelWindows) {
        if (auto* box = dynamic_cast<Box_t*>(w); box != nullptr && box->IsShown()) {
          printers.push_back(vdwx::FindControl<wxStaticText>(*box, Box_t::kIdPrinter).GetLabel().ToStdWstring());
          ports.push_back(vdwx::FindControl<wxStaticText>(*box, Box_t::kIdPort).GetLabel().ToStdWstring());
        }
      }
      prt::HeaderFooter_t footer;
      footer.rightText = L"Page " + std::to_wstring(sheet);
      return footer;
    };
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }

  // The job is handed over by address and the footer captures the fixture, so both have to live
  // until PrintJobs returns; as fixture members they do.
  prt::PrintResult_t Run() { return prt::PrintJobs(nullptr, unit, {&notes}, request, wxPrintData()); }

  prt::PrintJobText_t notes;
  prt::PrintUnit_t unit;
  prt::PrintRequest_t request;
  std::vector<std::wstring> printers, ports;
};

// GTK's file printer finishes its file after the dialog's run returns.
bool WaitForPdf(const std::filesystem::path& pdf) {
  // pdfinfo exits with an error on a missing or half-written PDF, so exit code 0 marks the file as
  // readable. Events are pumped between the attempts.
  return vdtest::PumpUntil([&] { return vdtest::RunProgram({"pdfinfo", pdf.string()}).exitCode == 0; }, 10000);
}

// The page is counted within the PDF, not among the run's sheets: after printing the range 2-3,
// page 1 holds sheet 2. The final "-" sends the text to standard output.
std::string Text(const std::filesystem::path& pdf, int page) {
  return vdtest::RunProgram({"pdftotext", "-layout", "-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"})
      .output;
}

TEST_F(GtkPrintRun, PrintToFileWithAPageRangeWritesThoseSheetsThroughGtk) {
  const auto target = vdtest::MakeTempDir("gtkprint") / "notes.pdf";
  // The answer has to be in place before Run, which does not return until GTK's dialog has been
  // dealt with.
  vdtest::GtkPrintAnswer_t answer(target, "2-3");
  EXPECT_EQ(Run(), prt::PrintResult_t::kPrinted);
  ASSERT_TRUE(answer.IsDone()) << "stuck at " << answer.Waiting();
  ASSERT_TRUE(WaitForPdf(target));
  const std::string info = vdtest::RunProgram({"pdfinfo", target.string()}).output;
  // The line break ends the number, so a count such as 20 does not pass for 2.
  EXPECT_NE(info.find("Pages:           2\n"), std::string::npos) << info;
  EXPECT_NE(Text(target, 1).find("Page 2"), std::string::npos);
  EXPECT_NE(Text(target, 2).find("Page 3"), std::string::npos);
  EXPECT_EQ(vdtest::RunProgram({"pdftotext", target.string(), "-"}).output.find("Page 1\n"), std::string::npos);
  // The Printing box names GTK's printer and the file it chose.
  ASSERT_EQ(ports.size(), 2u);
  // Two entries came in, one for each sheet of the range; the assertion on the size guards these
  // indexes.
  EXPECT_EQ(printers[0], L"Print to File");
  EXPECT_EQ(ports[0], L"to " + target.wstring());
  EXPECT_TRUE(g_messages.empty());
}

// Without a range every sheet reaches the file: as many pages as the run
// drew, each line of the notes on one of them, the last line on the last.
TEST_F(GtkPrintRun, PrintToFileWithoutARangeWritesEverySheetThroughGtk) {
  const auto target = vdtest::MakeTempDir("gtkprint") / "whole.pdf";
  vdtest::GtkPrintAnswer_t answer(target);
  std::vector<unsigned> counts;
  // A copy of the fixture's callback, taken before it is replaced: calling request.footer from
  // inside the new one would call itself without end.
  const auto footer = request.footer;
  request.footer = [&](unsigned sheet, unsigned count) {
    counts.push_back(count);
    return footer(sheet, count);
  };
  EXPECT_EQ(Run(), prt::PrintResult_t::kPrinted);
  ASSERT_TRUE(answer.IsDone()) << "stuck at " << answer.Waiting();
  ASSERT_TRUE(WaitForPdf(target));
  ASSERT_FALSE(counts.empty());
  // Each footer call is given the total number of sheets, so the first call already tells how many
  // pages the file must have.
  const unsigned sheets = counts.front();
  ASSERT_GE(sheets, 3u) << "the notes are meant to fill several sheets";
  const std::string info = vdtest::RunProgram({"pdfinfo", target.string()}).output;
  EXPECT_NE(info.find("Pages:           " + std::to_string(sheets) + "\n"), std::string::npos) << info;
  const std::string last = Text(target, static_cast<int>(sheets));
  EXPECT_NE(last.find("Page " + std::to_string(sheets)), std::string::npos) << last;
  EXPECT_NE(last.find("line 299"), std::string::npos) << last;
  const std::string all = vdtest::RunProgram({"pdftotext", "-layout", target.string(), "-"}).output;
  std::string missing;
  for (int i = 0; i < 300; ++i)
    if (all.find("line " + std::to_string(i) + "\n") == std::string::npos) missing += " " + std::to_string(i);
  EXPECT_EQ(missing, "") << "lines not printed";
}

TEST_F(GtkPrintRun, CancelInGtksDialogPrintsNothingAndSaysNothing) {
  const auto target = vdtest::MakeTempDir("gtkprint") / "never.pdf";
  vdtest::GtkPrintAnswer_t answer(target, "", vdtest::GtkPrintAnswer_t::Button_t::kCancel);
  EXPECT_EQ(Run(), prt::PrintResult_t::kCancelled);
  ASSERT_TRUE(answer.IsDone()) << "stuck at " << answer.Waiting();
  // GTK's file printer may write after the run has returned, so a file appearing late gets time to
  // show up before its absence is checked.
  vdtest::PumpFor(500);
  EXPECT_FALSE(std::filesystem::exists(target));
  // An empty list means that no footer was drawn under a shown Printing box.
  EXPECT_TRUE(ports.empty());
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(GtkPrintRun, ThePrintingBoxsCancelBetweenSheetsEndsGtksJobQuietly) {
  const auto target = vdtest::MakeTempDir("gtkprint") / "cut.pdf";
  vdtest::GtkPrintAnswer_t answer(target);
  vdtest::RealInput_t input;
  const auto footer = request.footer;
  std::vector<unsigned> sheets;
  request.footer = [&](unsigned sheet, unsigned count) {
    sheets.push_back(sheet);
    // The user clicks the box's Cancel while the second sheet is drawn.
    for (wxWindow* w : wxTopLevelWindows) {
      if (auto* box = dynamic_cast<Box_t*>(w); box != nullptr && box->IsShown() && sheet == 2) {
        wxWindow* cancel = box->FindWindow(Box_t::kIdCancel);
        // The click is aimed in screen coordinates, 5 pixels inside the button's corner, and is
        // only posted here. The second sheet is therefore still drawn, and the cancel has to be
        // noticed before the third.
        if (cancel != nullptr) input.PostClick(cancel->GetScreenRect().GetPosition() + wxPoint(5, 5));
      }
    }
    return footer(sheet, count);
  };
  EXPECT_EQ(Run(), prt::PrintResult_t::kCancelled);
  ASSERT_TRUE(answer.IsDone()) << "stuck at " << answer.Waiting();
  // The list ends at 2 because the run stopped before it asked for a third footer.
  EXPECT_EQ(sheets, (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(GtkPrintRun, AFileWhereNoneCanBeWrittenSaysThePrintJobDidNotStart) {
  // Not even the superuser writes a file into the kernel's process folder.
  const std::filesystem::path target = "/proc/vardentis-print.pdf";
  vdtest::GtkPrintAnswer_t answer(target);
  EXPECT_EQ(Run(), prt::PrintResult_t::kFailed);
  ASSERT_TRUE(answer.IsDone()) << "stuck at " << answer.Waiting();
  // The whole list is compared, so a second message would fail the test as well.
  EXPECT_EQ(g_messages, std::vector<std::wstring>{L"Could not start print job."});
}

}  // namespace
