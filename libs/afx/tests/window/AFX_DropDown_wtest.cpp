/*
 * Checks an edit box with a drop-down list inside a dialog that is really shown. Each test builds
 * its own fixture, sets text in the box and pumps events until the search has filled the list. It
 * then acts on the list with hand-made events or, where the X server has to route the click, with
 * real pointer input. Results are read from the box's current item, its text, the focus and the
 * fixture's counters. Tests with real input skip when no usable display is there.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/popupwin.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include <string>

#include "afx/AFX_DropDownEditCtrl.h"
#include "afx/AFX_DropDownList.h"
#include "support/RealInput.h"

namespace {

// Matches: every item whose text starts with what was typed.
class CityBox_t : public afx::DropDownEditCtrl_t {
 public:
  CityBox_t() : afx::DropDownEditCtrl_t(false) {}
  int searches = 0;

 protected:
  // Replaces the list's items with twelve made from the text, whatever it is. For "Ber" item 1 is
  // "Ber1", with the display text "City Ber1" and the value 1, so a test can tell from the value
  // which row was taken.
  void Search(const std::wstring& text) override {
    ++searches;
    auto& items = GetList()->GetModel().Items();
    items.clear();
    for (int i = 0; i < 12; ++i) {
      const std::wstring name = text + std::to_wstring(i);
      items.push_back({name, L"City " + name, i});
    }
  }
};

struct DropDownFixture_t : afx::DropDownEditCtrlListener_t {
  // Declared first because the controls below take it as their parent, which also deletes them.
  // The box comes after it and so is destroyed while those controls still exist.
  wxDialog dialog{nullptr, wxID_ANY, "Find", wxPoint(50, 50), wxSize(400, 300)};
  wxTextCtrl* text = new wxTextCtrl(&dialog, 3001, "", wxPoint(20, 20), wxSize(200, -1));
  wxButton* other = new wxButton(&dialog, 3002, "Other", wxPoint(20, 200));
  CityBox_t box;
  int changes = 0, dialogKeys = 0;
  DropDownFixture_t() {
    box.Initialize(&dialog, 3001, this);
    dialog.Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
      ++dialogKeys;
      // The key is counted and then passed on, so the dialog's own handling still runs.
      e.Skip();
    });
    dialog.Show();
    text->SetFocus();
    Pump(50);
  }
  int OnDropDownEditChanged(int) override { return ++changes; }
  // Runs the event loop for at least the given time, and at least once. Timers and posted events
  // get their turn here; a plain sleep would leave them waiting.
  static void Pump(long ms) {
    wxStopWatch watch;
    do {
      wxTheApp->Yield(true);
      wxMilliSleep(5);
    } while (watch.Time() < ms);
  }
  void TypeAndWait(const wxString& value) {
    // SetValue sends a text event, which ChangeValue would not; the wait then gives the search and
    // the opening of the list time to happen.
    text->SetValue(value);
    Pump(400);
  }
  afx::DropDownList_t& List() { return *box.GetList(); }
  void MouseDown(const wxPoint& at) {
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at);
    down.SetEventObject(&List());
    List().ProcessWindowEvent(down);
  }
  // A char hook event travels from the text control up through its parents until a handler keeps
  // it. The dialog's counter therefore rises just when the box let the key go.
  bool KeyReachesDialog(int code) {
    const int before = dialogKeys;
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = code;
    key.SetEventObject(text);
    text->ProcessWindowEvent(key);
    return dialogKeys > before;
  }
};

}  // namespace

TEST(DropDownWindow, TheListOpensBelowTheBoxAsWideAndTheBoxKeepsTheFocus) {
  DropDownFixture_t f;
  f.TypeAndWait("Ber");
  EXPECT_EQ(f.box.searches, 1);
  ASSERT_TRUE(f.List().IsListVisible());
  const wxRect box = f.text->GetScreenRect();
  const wxRect popup = f.List().GetPopup()->GetScreenRect();
  EXPECT_EQ(popup.GetLeft(), box.GetLeft());
  // GetBottom is the last row of pixels inside the box, so one more is the first row below it.
  EXPECT_EQ(popup.GetTop(), box.GetBottom() + 1);
  EXPECT_EQ(popup.GetWidth(), box.GetWidth());
  // Twelve items were found but a page holds eight rows, so the rest are reached by scrolling.
  EXPECT_EQ(f.List().GetModel().GetPageRows(), 8);
  EXPECT_EQ(wxWindow::FindFocus(), f.text);
}

TEST(DropDownWindow, AClickOnARowChoosesItAndTheListGoesAMomentLater) {
  DropDownFixture_t f;
  f.TypeAndWait("Ber");
  const int row = f.List().GetModel().rowHeight;
  // Forgets what the typing reported, so that the count below belongs to the click alone.
  f.changes = 0;
  // One and a half rows down is the middle of the second row, which holds item 1.
  f.MouseDown(wxPoint(5, row + row / 2));
  EXPECT_EQ(f.box.GetCurrent().value, 1);
  EXPECT_EQ(f.text->GetValue(), "Ber1");
  EXPECT_EQ(f.changes, 1);
  EXPECT_TRUE(f.List().IsListVisible());
  DropDownFixture_t::Pump(300);
  EXPECT_FALSE(f.List().IsListVisible());
}

// Where the pointer is left, off the windows the next tests open (their
// synthetic mouse events are not to meet a pointer over them).
const wxPoint kAway(1200, 1000);

// Through the X server as a hand clicks: the list holds no grab that would
// take the click for itself.
TEST(DropDownWindow, AClickOnAnotherControlClosesTheListWithTheChoiceAndTheControlHasItsClick) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  DropDownFixture_t f;
  f.TypeAndWait("Ber");
  ASSERT_TRUE(f.List().IsListVisible());
  int clicks = 0;
  f.other->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++clicks; });
  input.ClickMiddle(*f.other);
  vdtest::PumpUntil([&] { return clicks > 0; }, 2000);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(f.List().IsListVisible());
  EXPECT_EQ(f.box.GetCurrent().value, 0);  // no free text: the first match
  EXPECT_EQ(f.text->GetValue(), "City Ber0") << "the box without the focus shows the display text";
  input.MoveTo(kAway);
}

TEST(DropDownWindow, AClickOnARowOfTheShownListChoosesItAndTheBoxKeepsTheFocus) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no display with the XTEST extension";
  DropDownFixture_t f;
  f.TypeAndWait("Ber");
  ASSERT_TRUE(f.List().IsListVisible());
  const int row = f.List().GetModel().rowHeight;
  // Two and a half rows down is the middle of the third row, item 2. The box keeps the focus and
  // so shows "Ber2", not the display text "City Ber2".
  input.Click(f.List(), wxPoint(5, 2 * row + row / 2));
  vdtest::PumpUntil([&] { return f.box.GetCurrent().value == 2; }, 2000);
  EXPECT_EQ(f.box.GetCurrent().value, 2);
  EXPECT_EQ(f.text->GetValue(), "Ber2");
  EXPECT_EQ(wxWindow::FindFocus(), f.text);
  input.MoveTo(kAway);
}

TEST(DropDownWindow, EscapeAndEnterWithTheListOpenStayWithTheBox) {
  DropDownFixture_t f;
  f.TypeAndWait("Ber");
  EXPECT_FALSE(f.KeyReachesDialog(WXK_ESCAPE));
  EXPECT_FALSE(f.List().IsListVisible());
  f.TypeAndWait("Ham");
  // Enter takes the first match of the new search, Ham0, and closes the list, which is why the
  // Escape after it gets through to the dialog.
  EXPECT_FALSE(f.KeyReachesDialog(WXK_RETURN));
  EXPECT_EQ(f.box.GetCurrent().text, L"Ham0");
  EXPECT_TRUE(f.KeyReachesDialog(WXK_ESCAPE));  // closed list: the dialog's
}
