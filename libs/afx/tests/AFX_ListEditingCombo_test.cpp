/*
 * Checks the model behind a combo box whose list is edited through its text field, and the
 * centring of the splash window. The combo tests call the model as the control's events would and
 * compare entries, saved list and post count after the steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/AFX_ListEditingComboBox.h"
#include "afx/AFX_SplashWindow.h"
#include "glo/GLO_Exception.h"

namespace {

using Model_t = afx::ListEditingComboModel_t;
using List_t = std::vector<std::wstring>;

struct Combo_t {
  Model_t model{L"<Add New Link>"};
  int posts = 0;
  // The callback holds this object's address, so a Combo_t must not be copied or moved.
  Combo_t() { model.SetPost([this] { ++posts; }); }
  std::vector<std::wstring> Texts() const {
    std::vector<std::wstring> texts;
    for (const auto& e : model.GetEntries()) texts.push_back(e.text);
    return texts;
  }
};

}  // namespace

TEST(ListEditingCombo, EditsItemsInPlaceAndAddsNewOnes) {
  Combo_t c;
  c.model.Load({L"a", L"b"});
  EXPECT_EQ(c.model.GetSelection(), 0);
  EXPECT_EQ(c.model.GetEditFieldText(), L"a");
  EXPECT_EQ(c.posts, 1);
  c.model.AddSpecialEntry();  // the focus came
  EXPECT_EQ(c.Texts(), (List_t{L"a", L"b", L"<Add New Link>"}));
  // Deleting "a" leaves no item being edited, which is why the next text becomes a new item
  // instead of changing "b".
  c.model.OnEditChange(L"");  // clearing the text deletes "a"
  EXPECT_EQ(c.Texts(), (List_t{L"b", L"<Add New Link>"}));
  c.model.OnEditChange(L"c");  // typing again appends
  EXPECT_EQ(c.model.Save(), (List_t{L"b", L"c"}));
  EXPECT_EQ(c.posts, 3);
  EXPECT_TRUE(c.model.IsModified());

  c.model.OnSelectionMade(2);  // the add entry
  c.model.OnEditChange(L"x");
  EXPECT_EQ(c.model.Save(), (List_t{L"b", L"c", L"x"}));
  // The entries are now b, c, x and the add entry, so index 3 is the add entry.
  c.model.OnSelectionMade(3);  // the add entry again, then nothing typed
  c.model.RemoveSpecialEntries();  // the focus left
  EXPECT_EQ(c.Texts(), (List_t{L"b", L"c", L"x"}));
  EXPECT_EQ(c.posts, 6);  // each change posted

  c.model.OnSelectionMade(0);
  c.model.SetEditText(L"/home/user/notes.txt");
  EXPECT_EQ(c.model.Save(), (List_t{L"/home/user/notes.txt", L"c", L"x"}));
}

TEST(ListEditingCombo, VariousListsSaveNothingUntilReplaced) {
  Combo_t c;
  c.model.SetVarious(L"<Replace Links>", L"<Various Links>");
  c.model.Load({L"a"});
  EXPECT_TRUE(c.model.IsReadOnly());
  EXPECT_EQ(c.model.GetEditFieldText(), L"<Various Links>");
  c.model.AddSpecialEntry();
  EXPECT_EQ(c.Texts(), (List_t{L"<Replace Links>"}));
  // Empty because nothing was replaced, not because the links were deleted; IsVarious tells the
  // two apart.
  EXPECT_EQ(c.model.Save(), List_t{});
  EXPECT_TRUE(c.model.IsVarious());
  EXPECT_FALSE(c.model.IsModified());
  // Choosing the replace entry, the only one, ends the various state and starts an empty list.
  c.model.OnSelectionMade(0);
  EXPECT_FALSE(c.model.IsVarious());
  EXPECT_FALSE(c.model.IsReadOnly());
  c.model.OnEditChange(L"n");
  EXPECT_EQ(c.model.Save(), (List_t{L"n"}));
  EXPECT_TRUE(c.model.IsModified());
  EXPECT_EQ(c.Texts(), (List_t{L"n", L"<Add New Link>"}));
}

TEST(SplashWindow, IsCentredOnTheWorkAreaWithTruncatedHalves) {
  // Each half is truncated before subtracting: 1024/2 - 301/2 = 512 - 150 = 362, where halving the
  // difference of 723 would give 361.
  EXPECT_EQ(afx::CenterOnWorkArea(wxRect(0, 0, 1024, 768), wxSize(301, 201)), wxPoint(362, 284));
  EXPECT_EQ(afx::CenterOnWorkArea(wxRect(1280, 24, 1920, 1056), wxSize(300, 200)), wxPoint(2090, 452));
}
