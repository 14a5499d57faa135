// The Printing box while a run prints to a file: its texts, the page it
// shows, and Cancel between pages.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/stattext.h>

#include <filesystem>
#include <fstream>

#include "AFX_WindowHarness.h"
#include "prt/PRT_PdfPrinter.h"
#include "prt/PRT_PrintJobText.h"
#include "prt/PRT_PrintUnit.h"
#include "prtw/PRT_PrintingDialog.h"
#include "support/TestEnv.h"

namespace {

using Box_t = prt::PrintingDialog_t;

wxString Label(Box_t& box, int id) { return vdwx::FindControl<wxStaticText>(box, id).GetLabel(); }

TEST(PrintingDialog, ShowsTheDocumentThePrinterAndTheFile) {
  auto* box = new Box_t(nullptr, L"Harbour Loop", L"Print to File", L"/tmp/route.pdf", Box_t::kTextToFile);
  EXPECT_TRUE(box->IsShown());
  EXPECT_EQ(box->GetTitle(), "Vardentis");
  EXPECT_EQ(Label(*box, Box_t::kIdDocument), "Harbour Loop");
  EXPECT_EQ(Label(*box, Box_t::kIdPrinter), "Print to File");
  EXPECT_EQ(Label(*box, Box_t::kIdPort), "to /tmp/route.pdf");
  box->SetPage(3);
  EXPECT_EQ(Label(*box, Box_t::kIdPage), "Page 3");
  EXPECT_FALSE(box->IsCancelled());
  box->Destroy();

  auto* onPort = new Box_t(nullptr, L"Map", L"Office", L"lp0", Box_t::kTextOnPort);
  EXPECT_EQ(Label(*onPort, Box_t::kIdPort), "on lp0");
  onPort->Destroy();
}

TEST(PrintingDialog, CancelBetweenPagesEndsTheRunWithoutATarget) {
  const auto folder = vdtest::MakeTempDir("printing");
  const auto target = folder / "notes.pdf";
  std::wstring text;
  for (int i = 0; i < 300; ++i) text += L"line " + std::to_wstring(i) + L"\n";
  prt::PrintJobText_t notes;
  notes.AppendText(text);
  prt::PrintUnit_t unit;
  auto* box = new Box_t(nullptr, L"Notes", L"Print to File", target.wstring(), Box_t::kTextToFile);
  prt::PdfRun_t run;
  run.path = target.wstring();
  run.font.lfWeight = 400;
  gdi::SetFaceName(run.font, L"DejaVu Sans");
  std::vector<unsigned> shown;
  run.cancelled = [&](unsigned sheet) {
    box->SetPage(sheet);
    shown.push_back(sheet);
    // The user presses Cancel while the second sheet is on its way.
    if (sheet == 2) vdwx::ClickButton(*box, Box_t::kIdCancel);
    wxTheApp->Yield(true);
    return box->IsCancelled();
  };
  EXPECT_FALSE(prt::PrintToPdf(unit, {&notes}, run));
  EXPECT_EQ(shown, (std::vector<unsigned>{1, 2}));
  EXPECT_TRUE(box->IsCancelled());
  EXPECT_FALSE(box->IsShown());
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  box->Destroy();
}

}  // namespace
