/*
 * Checks numeric edit controls attached by id to plain text fields of a dialog. Text goes into the
 * field as typing would put it there, and the tests read back the corrected text, the selection
 * and the parsed value. Some corrections come while typing and others when the field loses the
 * focus, so the order of Type and LeaveField matters.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include "afx/AFX_EditCtrl.h"

namespace {

struct EditFixture_t {
  wxDialog dialog{nullptr, wxID_ANY, "Numbers"};
  wxTextCtrl* text = new wxTextCtrl(&dialog, 1001, "");
  wxTextCtrl* other = new wxTextCtrl(&dialog, 1002, "");
  // The user types: the text changes and the control hears of it.
  void Type(const wxString& value) { text->SetValue(value); }
  // Sends the focus loss by hand, so the dialog need not be shown or hold the real focus.
  void LeaveField() {
    wxFocusEvent lost(wxEVT_KILL_FOCUS, text->GetId());
    lost.SetEventObject(text);
    text->GetEventHandler()->ProcessEvent(lost);
  }
  // Also true for an empty field, where both ends and the last position are 0.
  bool AllSelected() const {
    long from = 0, to = 0;
    text->GetSelection(&from, &to);
    return from == 0 && to == text->GetLastPosition();
  }
};

}  // namespace

TEST(EditCtrlWindow, KeepsTheValueInsideItsLimits) {
  EditFixture_t f;
  afx::EditCtrl_t edit(false, 0, 0.0, 100.0, false);
  edit.Initialize(&f.dialog, 1001);
  edit.SetValue(150);
  EXPECT_EQ(f.text->GetValue(), "100");
  edit.SetValue(-3);
  EXPECT_EQ(f.text->GetValue(), "0");
  // Too large a number is cut to the limit at once, while -5 below stays until the field is left
  // and then becomes 0.
  f.Type("150");
  EXPECT_EQ(f.text->GetValue(), "100");
  EXPECT_TRUE(f.AllSelected());
  f.Type("-");
  EXPECT_EQ(f.text->GetValue(), "-");  // a negative number on its way
  f.Type("-5");
  EXPECT_EQ(f.text->GetValue(), "-5");
  f.LeaveField();
  EXPECT_EQ(f.text->GetValue(), "0");
  EXPECT_TRUE(f.AllSelected());
  f.Type("");
  EXPECT_EQ(f.text->GetValue(), "0");
  EXPECT_EQ(edit.GetValue(), 0);
}

TEST(EditCtrlWindow, AnEmptyFieldStaysEmptyOnlyWhereThatIsAllowed) {
  EditFixture_t f;
  afx::EditCtrl_t allowed(false, 0, 0.0, 100.0, true);
  allowed.Initialize(&f.dialog, 1001);
  f.Type("");
  f.LeaveField();
  EXPECT_EQ(f.text->GetValue(), "");
  EXPECT_THROW(allowed.GetValue(), afx::EmptyInput_t);

  afx::EditCtrl_t required(false, 0, 0.0, glo::Optional_t<double>(), false);
  required.Initialize(&f.dialog, 1002);
  // ChangeValue sends no text event, so the 0 expected below comes from leaving the field.
  f.other->ChangeValue("");
  wxFocusEvent lost(wxEVT_KILL_FOCUS, 1002);
  lost.SetEventObject(f.other);
  f.other->GetEventHandler()->ProcessEvent(lost);
  EXPECT_EQ(f.other->GetValue(), "0");
}

TEST(EditCtrlWindow, FixedPointReadsWhatTheFieldShows) {
  EditFixture_t f;
  afx::EditCtrl_t edit(true, 2);
  edit.Initialize(&f.dialog, 1001);
  f.Type("1.005");
  // With two decimals, 1.005 reads as 1.0 and not as 1.01.
  EXPECT_EQ(edit.GetValue(), 1.0);
  f.Type("abc");
  f.LeaveField();
  EXPECT_EQ(f.text->GetValue(), "abc");  // no limits: the text stays
  EXPECT_THROW(edit.GetValue(), glo::InvalidInput_t);
}

TEST(EditCtrlWindow, TheNoSelectFormLeavesTheCaretAtTheStart) {
  EditFixture_t f;
  f.dialog.Show();
  afx::EditCtrlNoSelect_t edit;
  edit.Initialize(&f.dialog, 1001);
  f.text->ChangeValue("Route notes");
  f.other->SetFocus();
  f.text->SetFocus();
  // Sent by hand as well, so the control hears of the focus even if the window system has not
  // granted it.
  wxFocusEvent gained(wxEVT_SET_FOCUS, 1001);
  gained.SetEventObject(f.text);
  f.text->GetEventHandler()->ProcessEvent(gained);
  // Lets work put off until after the focus event finish before the selection is read.
  for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  long from = -1, to = -1;
  f.text->GetSelection(&from, &to);
  EXPECT_EQ(from, to);
  EXPECT_EQ(f.text->GetInsertionPoint(), 0);
}
