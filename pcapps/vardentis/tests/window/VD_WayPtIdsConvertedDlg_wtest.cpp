// The dialog of converted waypoint names under the X server: what it lists,
// what Copy All puts on the clipboard, and how it resizes.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <string>
#include <vector>

#include "VD_ClipboardText.h"
#include "dialogs/VD_WayPtIdsConvertedDlg.h"

namespace {

using vdapptest::ClipboardText;
using vdapptest::PutClipboardText;

// Builds the dialog directly from pairs of old and new names, without a parent window, and reads
// its controls by id, so no modal loop has to run. A pair whose two names are equal gives no row,
// and Copy All works from the rows that are left. The clipboard outlives the dialog, so a known
// text is put there before copying; what is read afterwards then shows whether the dialog wrote
// anything. Sizes and positions are only compared once the dialog is shown and its pending events
// have run.
TEST(WayPtIdsConvertedDlg, ListsOnlyChangedNamesAndCopiesThemWithTheirHeaders) {
  vd::WayPtIdsConvertedDlg_t dialog({{L"CAMP", L"CAMP1"}, {L"SAME", L"SAME"}, {L"LAKE", L"LAKE2"}}, nullptr);
  afx::ListCtrl_t<int>& list = dialog.GetList();
  ASSERT_EQ(list.GetItemCount(), 2);
  EXPECT_EQ(list.GetItemText(0, 0), L"CAMP");
  EXPECT_EQ(list.GetItemText(0, 1), L"CAMP1");
  EXPECT_EQ(list.GetItemText(1, 0), L"LAKE");
  EXPECT_EQ(list.GetItemText(1, 1), L"LAKE2");
  EXPECT_EQ(list.GetColumn(0)->GetTitle(), "Old Waypoint Name");
  EXPECT_EQ(list.GetColumn(1)->GetTitle(), "New Waypoint Name");
  EXPECT_EQ(static_cast<wxStaticText*>(dialog.FindWindow(vd::WayPtIdsConvertedDlg_t::kText))->GetLabel(),
            "Duplicate waypoint names were found in this file.\nThe following conversions were made to resolve conflicts.");
  PutClipboardText(L"before");
  dialog.OnCopyAll();
  EXPECT_EQ(ClipboardText(), L"Old Waypoint Name\tNew Waypoint Name\nCAMP\tCAMP1\nLAKE\tLAKE2\n");
}

// The only pair is unchanged, so the list is empty and not even the header line may replace
// "kept". The click is sent as a button event instead of calling OnCopyAll.
TEST(WayPtIdsConvertedDlg, WithoutAChangedNameCopyAllLeavesTheClipboard) {
  vd::WayPtIdsConvertedDlg_t dialog({{L"SAME", L"SAME"}}, nullptr);
  EXPECT_EQ(dialog.GetList().GetItemCount(), 0);
  PutClipboardText(L"kept");
  wxCommandEvent click(wxEVT_BUTTON, vd::WayPtIdsConvertedDlg_t::kCopyAll);
  dialog.ProcessWindowEvent(click);
  EXPECT_EQ(ClipboardText(), L"kept");
}

TEST(WayPtIdsConvertedDlg, GrowsWithTheListAndButtonsButNotBelowItsFirstSize) {
  vd::WayPtIdsConvertedDlg_t dialog({{L"A", L"B"}}, nullptr);
  dialog.Show();
  wxTheApp->Yield(true);
  const wxSize first = dialog.GetSize();
  EXPECT_EQ(dialog.GetMinSize(), first);
  wxWindow* text = dialog.FindWindow(vd::WayPtIdsConvertedDlg_t::kText);
  wxWindow* list = &dialog.GetList();
  wxWindow* copy = dialog.FindWindow(vd::WayPtIdsConvertedDlg_t::kCopyAll);
  wxWindow* close = dialog.FindWindow(wxID_OK);
  const wxRect textBefore = text->GetRect(), listBefore = list->GetRect();
  const wxPoint copyBefore = copy->GetPosition(), closeBefore = close->GetPosition();
  dialog.SetSize(first.GetWidth() + 80, first.GetHeight() + 40);
  wxTheApp->Yield(true);
  // The growth is measured and not taken as 80 and 40, because the window may settle at another
  // size. It must be above zero, or controls that never moved would meet the comparisons below.
  const int dx = dialog.GetSize().GetWidth() - first.GetWidth();
  const int dy = dialog.GetSize().GetHeight() - first.GetHeight();
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  EXPECT_EQ(text->GetRect().GetWidth(), textBefore.GetWidth() + dx);
  EXPECT_EQ(text->GetRect().GetTop(), textBefore.GetTop());
  EXPECT_EQ(list->GetRect().GetWidth(), listBefore.GetWidth() + dx);
  EXPECT_EQ(list->GetRect().GetHeight(), listBefore.GetHeight() + dy);
  EXPECT_EQ(copy->GetPosition(), copyBefore + wxPoint(dx, dy));
  EXPECT_EQ(close->GetPosition(), closeBefore + wxPoint(dx, dy));
  // Smaller than at first is not taken.
  dialog.SetSize(first.GetWidth() - 50, first.GetHeight() - 50);
  wxTheApp->Yield(true);
  EXPECT_GE(dialog.GetSize().GetWidth(), first.GetWidth());
  EXPECT_GE(dialog.GetSize().GetHeight(), first.GetHeight());
  dialog.Hide();
}

}  // namespace
