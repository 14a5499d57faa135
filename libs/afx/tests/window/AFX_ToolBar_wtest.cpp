/*
 * Runs dialog tool bars, embedded child dialogs, the tool bar combo box, the property sheet and a
 * floating tool bar pane against real windows. The tests of embedded dialogs and dialog tool bars
 * build a dialog with a placeholder text control, hand over its id and compare rectangles,
 * visibility and exceptions. One combo box test clicks with real mouse input and pumps events up
 * to a time limit; the other tests call the classes directly. Windows made with new belong to
 * their parent window, which deletes them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <string>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "afx/AFX_PropertySheet.h"
#include "afx/AFX_Placement.h"
#include "afx/AFX_ToolBar.h"
#include "support/RealInput.h"

// The child exceeds the placeholder by 160 - 100 = 60 and 90 - 50 = 40 pixels, so the host goes
// from 400 x 300 to 460 x 340. The child keeps its own size at the placeholder's position.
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

// Here the placeholder is larger in both directions, so the child is stretched to 300 x 200 and
// the host keeps its size.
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
  // No child has the id 1299, so there is no place to take and the constructor throws.
  EXPECT_THROW(afx::DialogToolBar_t(&dialog, 1299), glo::Exception_t);
}

TEST(DialogToolBar, CreatedFromAResourceWithItsButtonsAndTips) {
  wxDialog dialog(nullptr, wxID_ANY, "Route");
  new wxStaticText(&dialog, 8822, "", wxPoint(4, 8), wxSize(260, 30));
  const struct {
    unsigned resource;
    std::vector<int> tools;  // wxID_SEPARATOR for a separator
    wxSize buttons;
  } cases[] = {
      {8702, {57635, 57634, 57637, 9190, 57643, 57644}, wxSize(19, 19)},
      {9267, {9241, 9240, 9239, 9238, 9237, 9236, wxID_SEPARATOR, 9245, 9246, 9247}, wxSize(19, 19)},
      {8737, {9242, 9243}, wxSize(18, 19)},
  };
  // The three bars take turns on one placeholder, which is already hidden from the second pass on;
  // Create has to find it all the same.
  for (const auto& c : cases) {
    afx::DialogToolBar_t* bar = afx::DialogToolBar_t::Create(&dialog, c.resource, 8822);
    EXPECT_FALSE(dialog.FindWindow(8822)->IsShown());
    // The placeholder's rectangle, longer where the buttons need more.
    EXPECT_EQ(bar->GetRect(), wxRect(4, 8, std::max(260, bar->GetBestSize().GetWidth()), 30)) << c.resource;
    EXPECT_EQ(bar->GetToolBitmapSize(), c.buttons) << c.resource;
    // An ASSERT, since the loop below indexes the tools by position and must not run past the end
    // of a shorter bar.
    ASSERT_EQ(bar->GetToolsCount(), c.tools.size()) << c.resource;
    for (std::size_t i = 0; i < c.tools.size(); ++i) {
      const wxToolBarToolBase* tool = bar->GetToolByPos(static_cast<int>(i));
      if (c.tools[i] == wxID_SEPARATOR) {
        EXPECT_TRUE(tool->IsSeparator()) << c.resource << " " << i;
      } else {
        EXPECT_EQ(tool->GetId(), c.tools[i]) << c.resource << " " << i;
      }
    }
    // Takes the bar out of the dialog before the next pass puts another one in the same place.
    bar->Destroy();
  }
}

TEST(DialogToolBar, TipsAreTheTextAfterTheStatusLine) {
  wxDialog dialog(nullptr, wxID_ANY, "Route");
  new wxStaticText(&dialog, 8822, "", wxPoint(4, 8), wxSize(260, 30));
  afx::DialogToolBar_t* bar = afx::DialogToolBar_t::Create(&dialog, 8702, 8822);
  const std::pair<int, const char*> tips[] = {{57635, "Cut"},    {57634, "Copy"}, {57637, "Paste"},
                                              {9190, "Delete"},  {57643, "Undo"}, {57644, "Redo"}};
  for (const auto& [id, tip] : tips) EXPECT_EQ(bar->GetToolShortHelp(id), tip) << id;
}

TEST(DialogToolBar, AnUnknownResourceOrPlaceholderIsRefused) {
  wxDialog dialog(nullptr, wxID_ANY, "Route");
  new wxStaticText(&dialog, 8822, "", wxPoint(4, 8), wxSize(260, 30));
  EXPECT_THROW(afx::DialogToolBar_t::Create(&dialog, 8703, 8822), glo::Assert_t);
  EXPECT_THROW(afx::DialogToolBar_t::Create(&dialog, 8702, 8823), glo::Exception_t);
  EXPECT_TRUE(dialog.FindWindow(8822)->IsShown());
  // The one child left is the placeholder, so a refused Create has to leave the dialog as it found
  // it, with the placeholder still visible.
  EXPECT_EQ(dialog.GetChildren().size(), 1u);  // no bar was left behind
}

// The list opens as a command the user gave opens it (GTK pops a list up
// from the input that asked for it, and warns of one without), and closes
// when the program closes it, as an edit of the text does.
TEST(ToolBarComboBox, ShowDropDownOpensAndClosesTheList) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  wxDialog dialog(nullptr, wxID_ANY, "Find", wxDefaultPosition, wxSize(300, 200));
  auto* combo = new afx::ToolBarComboBox_t(&dialog, 1300);
  auto* open = new wxButton(&dialog, 1301, "Open", wxPoint(0, 100));
  for (const char* item : {"Cities", "Lakes", "Peaks"}) combo->Append(item);
  open->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { combo->ShowDropDown(true); });
  dialog.Show();
  // Gives the dialog time to appear, since the click below goes to a position on the screen.
  vdtest::PumpFor(100);
  std::vector<std::string> events;
  // Bound only now, so the record starts with the events that the click brings about.
  combo->Bind(wxEVT_COMBOBOX_DROPDOWN, [&](wxCommandEvent&) { events.push_back("open"); });
  combo->Bind(wxEVT_COMBOBOX_CLOSEUP, [&](wxCommandEvent&) { events.push_back("closed"); });
  const vdwx::GtkLogCapture_t gtk;
  input.ClickMiddle(*open);
  // Waits for the opening before asking for the close; otherwise the close could come before there
  // is a list to close. After 2000 ms the test goes on and the comparison below fails.
  vdtest::PumpUntil([&] { return !events.empty(); }, 2000);
  combo->ShowDropDown(false);
  vdtest::PumpUntil([&] { return events.size() >= 2; }, 2000);
  EXPECT_EQ(events, (std::vector<std::string>{"open", "closed"}));
  for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
}

TEST(ToolBarComboBox, EscapeIsAlwaysConsumed) {
  wxDialog dialog(nullptr, wxID_ANY, "Find");
  auto* combo = new afx::ToolBarComboBox_t(&dialog, 1300);
  // A key event made by hand and passed straight to HandleKey, so the dialog need not be shown or
  // have the focus.
  wxKeyEvent escape(wxEVT_KEY_DOWN);
  escape.m_keyCode = WXK_ESCAPE;
  EXPECT_TRUE(combo->HandleKey(escape));
  wxKeyEvent shifted = escape;
  shifted.SetShiftDown(true);
  // Only the plain key is taken: Shift+Escape and Return are left to others.
  EXPECT_FALSE(combo->HandleKey(shifted));
  wxKeyEvent enter(wxEVT_KEY_DOWN);
  enter.m_keyCode = WXK_RETURN;
  EXPECT_FALSE(combo->HandleKey(enter));
}

TEST(PropertySheet, ArrangeButtonsWithOnlyCancelCentresItAndHidesTheRest) {
  afx::PropertySheet_t sheet(nullptr, "Preferences", 0);
  sheet.AddPage(new afx::PropertyPage_t(&sheet.GetBook(), 1), "Only");
  // Lays the sheet out first, so that the buttons and the client area have their real sizes when
  // ArrangeButtons places them.
  sheet.GetSizer()->Fit(&sheet);
  sheet.ArrangeButtons(afx::kSheetCancel);
  wxWindow* cancel = sheet.FindWindow(wxID_CANCEL);
  EXPECT_FALSE(sheet.FindWindow(wxID_OK)->IsShown());
  EXPECT_TRUE(cancel->IsShown());
  // Goes through screen coordinates, which gives a position relative to the sheet whichever window
  // is the button's direct parent.
  const wxPoint at = sheet.ScreenToClient(cancel->GetScreenPosition());
  // With a client width of 400 and a button 80 wide, x is (400 - 80) / 2 = 160.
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
  // Float only changes the pane's description; Update carries it out.
  manager.GetPane("Main").Float();
  manager.Update();
  EXPECT_FALSE(manager.GetPane("Main").HasCloseButton());
  EXPECT_TRUE(manager.GetPane("Main").IsFloating());
  // The manager has to let go of the frame before either is destroyed.
  manager.UnInit();
}
