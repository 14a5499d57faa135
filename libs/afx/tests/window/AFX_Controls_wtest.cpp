/*
 * Tests the helpers that tie code to dialog controls: looking up an item by id, exchanging values
 * between variables and controls, handling Enter and measuring a combo's list. The tests share a
 * fixture that builds a small dialog afresh each time and counts the clicks on its two buttons.
 */
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include "afx/AFX_Controls.h"

namespace {

struct Fixture_t {
  // Declared first because the controls below take it as their parent while they are initialized.
  // It owns them, so the raw pointers need no cleanup.
  wxDialog dialog{nullptr, wxID_ANY, "Controls"};
  wxPanel* child = new wxPanel(&dialog, 56);
  wxTextCtrl* name = new wxTextCtrl(&dialog, 1001, "Harbour");
  wxCheckBox* visible = new wxCheckBox(&dialog, 1002, "Visible");
  wxButton* apply = new wxButton(&dialog, 1003, "Apply");
  wxButton* ok = new wxButton(&dialog, 1004, "OK");
  int applied = 0;
  int oked = 0;
  // The handlers hold the fixture's address, so it must stay where it was built.
  Fixture_t() {
    apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++applied; });
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ++oked; });
  }
};

wxKeyEvent Key(int code, bool ctrl = false) {
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = code;
  key.SetControlDown(ctrl);
  return key;
}

}  // namespace

TEST(Controls, AMissingItemNamesItsIdAndTheParentsId) {
  Fixture_t f;
  afx::Ctrl_t<wxTextCtrl> name;
  name.Initialize(&f.dialog, 1001);
  EXPECT_EQ(name.Get(), f.name);
  // Caught by hand because the message matters, not just the type; ADD_FAILURE is reached only if
  // nothing was thrown.
  try {
    afx::InitControlMember(&f.dialog, 1234);
    ADD_FAILURE();
  } catch (const afx::BadControlInitialization_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Resource Id: 1234");
  }
  try {
    afx::InitControlMember(f.child, 1234);
    ADD_FAILURE();
  } catch (const afx::BadControlInitialization_t& e) {
    // The panel's id 56 adds a second line. The dialog, made with wxID_ANY, has no id worth
    // naming, and its message above stops after the first.
    EXPECT_EQ(e.GetMessage(), L"Resource Id: 1234\nParent Id: 56");
  }
  // Ids of 0 and below are a caller's mistake and raise an assertion, unlike a positive id that is
  // merely not found.
  EXPECT_THROW(afx::InitControlMember(&f.dialog, 0), glo::Assert_t);
  EXPECT_THROW(afx::InitControlMember(&f.dialog, -1), glo::Assert_t);
}

// The flag gives the direction: false loads the variables into the controls, true saves the
// controls into the variables.
TEST(Controls, DataExchangeLoadsAndSavesTextsAndChecks) {
  Fixture_t f;
  std::wstring text = L"Lighthouse";
  bool visible = true;
  afx::DDX_Text(afx::DataExchange_t(&f.dialog, false), 1001, text);
  afx::DDX_Check(afx::DataExchange_t(&f.dialog, false), 1002, visible);
  EXPECT_EQ(f.name->GetValue(), "Lighthouse");
  EXPECT_TRUE(f.visible->GetValue());
  f.name->ChangeValue(L"Café");
  f.visible->SetValue(false);
  afx::DDX_Text(afx::DataExchange_t(&f.dialog, true), 1001, text);
  afx::DDX_Check(afx::DataExchange_t(&f.dialog, true), 1002, visible);
  EXPECT_EQ(text, L"Café");
  EXPECT_FALSE(visible);
  EXPECT_THROW(afx::DDX_Text(afx::DataExchange_t(&f.dialog, true), 77, text), glo::Exception_t);
}

// True means the key was used up. A focused button is clicked itself; from the text field the
// click goes to the fallback, and without a fallback the key is left to others.
TEST(Controls, EnterClicksTheFocusedButtonElseTheFallback) {
  Fixture_t f;
  EXPECT_TRUE(afx::ClickDefaultOnEnter(Key(WXK_RETURN), f.apply, f.ok));
  EXPECT_EQ(f.applied, 1);
  EXPECT_EQ(f.oked, 0);
  EXPECT_TRUE(afx::ClickDefaultOnEnter(Key(WXK_RETURN), f.name, f.ok));
  EXPECT_EQ(f.oked, 1);
  EXPECT_FALSE(afx::ClickDefaultOnEnter(Key(WXK_RETURN), f.name, nullptr));
  // Ctrl+Enter and Tab are not handled even though a button has the focus, so the counts stay at
  // 1.
  EXPECT_FALSE(afx::ClickDefaultOnEnter(Key(WXK_RETURN, true), f.apply, f.ok));
  EXPECT_FALSE(afx::ClickDefaultOnEnter(Key(WXK_TAB), f.apply, f.ok));
  // A focused check box counts as a button: Enter ticks it, which needs no fallback, and neither
  // push button is clicked.
  EXPECT_TRUE(afx::ClickDefaultOnEnter(Key(WXK_RETURN), f.visible, nullptr));
  EXPECT_TRUE(f.visible->GetValue());
  EXPECT_EQ(f.applied, 1);
  EXPECT_EQ(f.oked, 1);
}

TEST(Controls, TheDropDownIsWideEnoughForTheLongestItem) {
  Fixture_t f;
  auto* combo = new wxComboBox(&f.dialog, 1005);
  // The width of an empty list is the allowance around the text, to which the longest item's width
  // is added below.
  const int empty = afx::GetComboDropDownWidth(combo);
  EXPECT_GT(empty, 0);
  combo->Append("m");
  combo->Append("Nautical miles per hour");
  wxClientDC dc(combo);
  // Measured in the combo's own font, or the text width would not be comparable with the result.
  dc.SetFont(combo->GetFont());
  EXPECT_GE(afx::GetComboDropDownWidth(combo), empty + dc.GetTextExtent("Nautical miles per hour").GetWidth());
}
