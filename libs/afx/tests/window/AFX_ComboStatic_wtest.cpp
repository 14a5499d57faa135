/*
 * Checks the wrappers for combo boxes and static texts on items of a real dialog. Each wrapper is
 * tied by Initialize to a control that already exists under the given id, and refuses a missing
 * item or one of another kind. The combo wrapper stores a typed value with each item; the static
 * wrapper adds text style and background to a label.
 */
#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include <string>

#include "afx/AFX_ComboBox.h"
#include "afx/AFX_Static.h"

// One template serves both a wxChoice and a wxComboBox, here with strings and with integers as
// values.
TEST(ComboBox, ItemsCarryTheirValuesInAChoiceAndInACombo) {
  wxDialog dialog(nullptr, wxID_ANY, "Units");
  new wxChoice(&dialog, 1301);
  new wxComboBox(&dialog, 1302, "", wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_READONLY);

  afx::ComboBox_t<std::wstring> names;
  names.Initialize(&dialog, 1301);
  afx::ComboBox_t<int> depths;
  depths.Initialize(&dialog, 1302);
  for (const auto& [text, value] : {std::pair{"Feet", 1}, {"Metres", 2}, {"Fathoms", 3}}) {
    names.Add(text, std::wstring(wxString(text).ToStdWstring()) + L" unit");
    depths.Add(text, value);
  }
  ASSERT_EQ(depths.GetCount(), 3);
  EXPECT_EQ(depths.GetItemValue(2), 3);
  EXPECT_EQ(names.GetItemValue(1), L"Metres unit");
  // Without a selection the result is a null pointer, so callers have to test it before reading
  // the value.
  EXPECT_EQ(depths.GetSelectedValue(), nullptr);

  EXPECT_TRUE(depths.SelectValue(2));
  EXPECT_EQ(depths.Get()->GetStringSelection(), "Metres");
  ASSERT_NE(depths.GetSelectedValue(), nullptr);
  EXPECT_EQ(*depths.GetSelectedValue(), 2);
  // A value that no item carries gives false and leaves the selection alone: 2 is still selected
  // afterwards.
  EXPECT_FALSE(depths.SelectValue(9));
  EXPECT_EQ(*depths.GetSelectedValue(), 2);

  // With three items the valid indexes are 0 to 2, so both 3 and -1 are out of range.
  EXPECT_THROW(depths.GetItemValue(3), glo::Assert_t);
  EXPECT_THROW(depths.GetItemValue(-1), glo::Assert_t);
  // An item the dialog added without a value is refused, not misread.
  depths.Get()->Append("Plain");
  // Index 3 exists by now, so this time the refusal is due to the missing value and not to the
  // range.
  EXPECT_THROW(depths.GetItemValue(3), glo::Assert_t);

  names.Clear();
  EXPECT_EQ(names.GetCount(), 0);
  EXPECT_EQ(names.GetSelectedValue(), nullptr);
  // The remaining values are freed with the dialog (checked by the leak
  // checker in sanitizer builds).
}

TEST(Static, TakesItsTextAndAppliesTheOwnersStyle) {
  wxDialog dialog(nullptr, wxID_ANY, "Static");
  new wxStaticText(&dialog, 1401, "Waypoints", wxPoint(10, 10));
  afx::Static_t label;
  label.Initialize(&dialog, 1401);
  EXPECT_EQ(label.GetText(), L"Waypoints");
  EXPECT_TRUE(label.IsTransparent());

  label.SetBold(true);
  label.SetUnderline(true);
  EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_TRUE(label->GetFont().GetUnderlined());
  // Bold and underline are independent: dropping one keeps the other.
  label.SetBold(false);
  EXPECT_EQ(label->GetFont().GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_TRUE(label->GetFont().GetUnderlined());

  label.SetTextColour(*wxRED);
  EXPECT_EQ(label->GetForegroundColour(), *wxRED);
  label.SetBackground(wxColour(0, 0, 128));
  EXPECT_FALSE(label.IsTransparent());
  EXPECT_EQ(label->GetBackgroundColour(), wxColour(0, 0, 128));
  // An empty optional takes the colour away again, and the label is transparent as at the start.
  label.SetBackground(std::nullopt);
  EXPECT_TRUE(label.IsTransparent());

  label.SetRefreshParent(true);
  label.SetText(L"Tracks");
  EXPECT_EQ(label.GetText(), L"Tracks");
  EXPECT_EQ(label->GetLabel(), "Tracks");
}

// Two causes share one exception: 1402 exists but is a wxChoice, while 1403 has no item at all.
TEST(Static, TheWrongKindOfItemIsRefused) {
  wxDialog dialog(nullptr, wxID_ANY, "Static");
  new wxChoice(&dialog, 1402);
  afx::Static_t label;
  EXPECT_THROW(label.Initialize(&dialog, 1402), afx::BadControlInitialization_t);
  afx::ComboBox_t<int> combo;
  EXPECT_THROW(combo.Initialize(&dialog, 1403), afx::BadControlInitialization_t);
}
