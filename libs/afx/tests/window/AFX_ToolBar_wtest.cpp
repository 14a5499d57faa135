#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_Placement.h"
#include "afx/AFX_ToolBar.h"

TEST(EmbeddedDialog, ASmallerPlaceholderGrowsTheHostByTheDifference) {
  wxDialog host(nullptr, wxID_ANY, "Transfer");
  host.SetSize(400, 300);
  new wxStaticText(&host, 7, "", wxPoint(10, 10), wxSize(100, 50));
  new wxStaticText(&host, 8, "other", wxPoint(10, 200), wxSize(100, 20));
  afx::EmbeddedDialog_t child(&host, 900);
  child.SetSize(160, 90);
  child.Embed(7);
  EXPECT_FALSE(host.FindWindow(7)->IsShown());
  EXPECT_EQ(child.GetRect(), wxRect(10, 10, 160, 90));
  EXPECT_EQ(host.GetSize(), wxSize(460, 340));
}

TEST(EmbeddedDialog, ALargerPlaceholderGivesTheChildItsSize) {
  wxDialog host(nullptr, wxID_ANY, "Transfer");
  host.SetSize(400, 300);
  new wxStaticText(&host, 7, "", wxPoint(10, 10), wxSize(300, 200));
  new wxStaticText(&host, 8, "other", wxPoint(10, 250), wxSize(100, 20));
  afx::EmbeddedDialog_t child(&host, 900);
  child.SetSize(160, 90);
  child.Embed(7);
  EXPECT_EQ(child.GetRect(), wxRect(10, 10, 300, 200));
  EXPECT_EQ(host.GetSize(), wxSize(400, 300));
}

TEST(DialogToolBar, TheBarTakesThePlaceholdersPlace) {
  wxDialog dialog(nullptr, wxID_ANY, "Find");
  new wxStaticText(&dialog, 1200, "", wxPoint(5, 6), wxSize(200, 28));
  new wxStaticText(&dialog, 1201, "other");
  auto* bar = new afx::DialogToolBar_t(&dialog, 1200);
  EXPECT_FALSE(dialog.FindWindow(1200)->IsShown());
  EXPECT_EQ(bar->GetRect(), wxRect(5, 6, 200, 28));
  EXPECT_THROW(afx::DialogToolBar_t(&dialog, 1299), glo::Exception_t);
}

TEST(ToolBarComboBox, EscapeIsAlwaysConsumed) {
  wxDialog dialog(nullptr, wxID_ANY, "Find");
  auto* combo = new afx::ToolBarComboBox_t(&dialog, 1300);
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  EXPECT_TRUE(combo->HandleKey(escape));
  wxKeyEvent shifted = escape;
  shifted.SetShiftDown(true);
  EXPECT_FALSE(combo->HandleKey(shifted));
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  EXPECT_FALSE(combo->HandleKey(enter));
}

TEST(PropertySheet, ArrangeButtonsWithOnlyCancelCentresItAndHidesTheRest) {
  afx::PropertySheet_t sheet(nullptr, "Preferences", 0);
  sheet.AddPage(new afx::PropertyPage_t(&sheet.GetBook(), 1), "Only");
  sheet.GetSizer()->Fit(&sheet);
  sheet.ArrangeButtons(afx::kSheetCancel);
  wxWindow* cancel = sheet.FindWindow(wxID_CANCEL);
  EXPECT_FALSE(sheet.FindWindow(wxID_OK)->IsShown());
  EXPECT_TRUE(cancel->IsShown());
  const wxPoint at = sheet.ScreenToClient(cancel->GetScreenPosition());
  EXPECT_EQ(at.x, (sheet.GetClientSize().GetWidth() - cancel->GetSize().GetWidth()) / 2);
  EXPECT_THROW(sheet.ArrangeButtons(0), glo::Assert_t);
  EXPECT_THROW(sheet.ArrangeButtons(afx::kSheetHelp), glo::Assert_t);  // the sheet has no Help button
}

TEST(ToolBarNoClose, ItsPaneFloatsWithoutACloseBox) {
  wxFrame frame(nullptr, wxID_ANY, "Vardentis");
  wxAuiManager manager(&frame);
  auto* bar = new afx::ToolBarNoClose_t(&frame, wxID_ANY);
  bar->AddTool(100, "Zoom in", wxBitmap(16, 16));
  bar->Realize();
  manager.AddPane(bar, afx::ToolBarNoClose_t::MakePaneInfo("Main"));
  manager.GetPane("Main").Float();
  manager.Update();
  EXPECT_FALSE(manager.GetPane("Main").HasCloseButton());
  EXPECT_TRUE(manager.GetPane("Main").IsFloating());
  manager.UnInit();
}
