/*
 * Runs the drop-down list model and the edit box core in memory, with no window or real timer.
 * Typed text reaches the core through OnTextChanged, which starts the timer; Fire then enters
 * OnSearchTimer, and the core calls back into Search to refill the list model. Keys and the list's
 * answers change the current item, and changes are counted in notified. Most edit box tests
 * therefore need Type before Fire, and Fire before a key that acts on the open list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/AFX_DropDownEditCore.h"
#include "glo/GLO_Exception.h"

namespace {

using Item_t = afx::DropDownItem_t;

// The value equals the index, so a test can compare a chosen value directly with a selected row.
std::vector<Item_t> Items(int n) {
  std::vector<Item_t> items;
  for (int i = 0; i < n; ++i) items.push_back({L"t" + std::to_wstring(i), L"Item " + std::to_wstring(i), i});
  return items;
}

// The list in memory.
class FakeList_t : public afx::DropDownListIntf_t {
 public:
  explicit FakeList_t(bool noDefaultSelection) : model(noDefaultSelection) {}
  afx::DropDownListModel_t& GetModel() override { return model; }
  bool IsListVisible() const override { return visible; }
  void ShowList() override {
    // A search without matches must not leave an empty list open, so showing an empty model turns
    // into hiding it.
    if (model.GetCount() == 0) return HideList(true);
    model.Open();
    visible = true;
  }
  void HideList(bool clear) override {
    visible = false;
    if (clear) model.Clear();
  }
  bool CommitHover() override { return model.TakeHover(); }
  glo::Optional_t<Item_t> MoveSelection(int key) override {
    bool animate = false;
    return model.MoveSelection(key, animate);
  }
  afx::DropDownListModel_t model;
  bool visible = false;
};

// A box whose matches are the items starting with the typed text, with a
// timer the test fires.
class Box_t : public afx::DropDownEditCore_t, public afx::DropDownEditCtrlListener_t {
 public:
  // Free text also means a list without a default selection, hence the one flag for both. The list
  // is attached in the body because members are constructed only after the base class.
  explicit Box_t(bool freeText) : afx::DropDownEditCore_t(freeText), list(freeText) { Attach(&list, 4321, this); }
  void Type(const std::wstring& now) {
    text = now;
    OnTextChanged();
  }
  void Fire() {
    // A failed ASSERT leaves only Fire, not the calling test, so the checks after it still run.
    ASSERT_TRUE(timerRunning);
    OnSearchTimer();
  }
  int OnDropDownEditChanged(int id) override {
    EXPECT_EQ(id, 4321);
    return ++notified;
  }
  FakeList_t list;
  std::wstring text;
  std::vector<std::wstring> searches;
  std::vector<unsigned> timerStarts;
  bool timerRunning = false;
  int notified = 0;

 protected:
  void Search(const std::wstring& typed) override {
    searches.push_back(typed);
    list.model.Items().clear();
    for (const Item_t& item : Items(3)) {
      // "x" matches every item although no text starts with it. That gives an open list whose
      // items all differ from what was typed.
      if (item.text.compare(0, typed.size(), typed) == 0 || typed == L"x") list.model.Items().push_back(item);
    }
  }
  std::wstring GetBoxText() const override { return text; }
  void SetBoxText(const std::wstring& t) override { text = t; }
  void StartSearchTimer(unsigned ms) override {
    timerStarts.push_back(ms);
    timerRunning = true;
  }
  // Fire leaves timerRunning alone, so a false flag after it proves that the core stopped the
  // timer itself.
  void KillSearchTimer() override { timerRunning = false; }
};

}  // namespace

TEST(DropDownList, PagesAndAnimatesOnlyShortLists) {
  // From the first item a page of eight rows leads to 8. With five items the move stops at the
  // last one, 4.
  const struct {
    int count;
    int selection;
    bool animate;
  } cases[] = {{20, 8, true}, {60, 8, false}, {5, 4, true}};
  for (const auto& c : cases) {
    afx::DropDownListModel_t list(false);
    list.Items() = Items(c.count);
    list.Open();
    bool animate = false;
    const auto choice = list.MoveSelection(afx::kVkNext, animate);
    EXPECT_EQ(list.GetSelection(), c.selection) << c.count;
    EXPECT_EQ(choice.Get().value, c.selection);
    EXPECT_EQ(animate, c.animate) << c.count;
  }
}

TEST(DropDownList, ShowsEightRowsAtMostAndABarWhenTheyDoNotFit) {
  const struct {
    int count, rows;
    bool bar;
  } cases[] = {{9, 8, true}, {8, 8, false}, {5, 5, false}};
  for (const auto& c : cases) {
    afx::DropDownListModel_t list(false);
    list.Items() = Items(c.count);
    list.Open();
    // The row count must be right twice: after Open, when it sizes the list, and after Layout has
    // worked it out again from the height.
    EXPECT_EQ(list.GetPageRows(), c.rows);
    list.Layout(list.rowHeight * list.GetPageRows());
    EXPECT_EQ(list.GetPageRows(), c.rows);
    EXPECT_EQ(list.IsScrollBarVisible(), c.bar) << c.count;
  }
}

TEST(DropDownList, KeysMoveTheSelectionAndTheTopRowFollows) {
  afx::DropDownListModel_t list(false);
  list.Items() = Items(20);
  list.Open();
  bool animate = false;
  list.MoveSelection(afx::kVkEnd, animate);
  EXPECT_EQ(list.GetSelection(), 19);
  // With eight rows shown, the last item sits at the bottom: 20 - 8 = 12.
  EXPECT_EQ(list.GetTopRow(), 12);
  list.MoveSelection(afx::kVkHome, animate);
  EXPECT_EQ(list.GetTopRow(), 0);
  list.MoveSelection(afx::kVkUp, animate);
  EXPECT_EQ(list.GetSelection(), 0);
  // Row 10 becomes visible as the last of eight rows when the top row is 3. The result lists each
  // top row on the way there, not just the final one.
  EXPECT_EQ(list.ScrollTo(10), (std::vector<int>{1, 2, 3}));
  EXPECT_THROW(list.MoveSelection(0x41, animate), glo::Assert_t);
  EXPECT_THROW(list.GetItem(20), glo::Assert_t);
  EXPECT_THROW(list.Scroll(9, 0), glo::Assert_t);
  // The mouse wins over the keyboard until a key moves.
  EXPECT_TRUE(list.SetHover(list.RowAt(list.rowHeight * 2 + 1)));
  // The top row is 3 after the scroll, and the point lies in the third visible row: 3 + 2 = 5.
  EXPECT_EQ(list.GetHighlighted(), 5);
  // The key starts from the hovered row 5, not from the selection, which is still 0.
  list.MoveSelection(afx::kVkDown, animate);
  EXPECT_EQ(list.GetSelection(), 6);
}

TEST(DropDownList, TheChoiceIsTheSelectionOrTheFirstItem) {
  afx::DropDownListModel_t plain(false);
  EXPECT_FALSE(plain.GetChoice().IsSet());
  plain.Items() = Items(3);
  // Without a selection the plain list falls back to its first item; the free-text list below has
  // no choice instead, which leaves room for the typed text.
  plain.SetSelection(-1);
  EXPECT_EQ(plain.GetChoice().Get().value, 0);
  afx::DropDownListModel_t free(true);
  free.Items() = Items(3);
  free.Open();
  EXPECT_FALSE(free.GetChoice().IsSet());
}

TEST(DropDownEdit, QuickKeysRunOneSearchAfterTheLast) {
  Box_t box(false);
  box.Type(L"t");
  box.Type(L"t1");
  box.Type(L"t1x");
  EXPECT_TRUE(box.searches.empty());
  // Each change starts the 250 ms timer again, so only a pause in typing lets a search run.
  EXPECT_EQ(box.timerStarts, (std::vector<unsigned>{250, 250, 250}));
  box.Fire();
  EXPECT_EQ(box.searches, (std::vector<std::wstring>{L"t1x"}));
  EXPECT_FALSE(box.timerRunning);
  EXPECT_EQ(box.notified, 1);
}

TEST(DropDownEdit, BackspaceToEmptyHidesTheListAndClearsTheItemOnce) {
  Box_t box(false);
  box.Type(L"t");
  box.Fire();
  EXPECT_TRUE(box.list.visible);
  // Opening selects item 0, so one Down gives item 1, which becomes the current item without
  // Enter.
  EXPECT_TRUE(box.HandleKey(afx::kVkDown));  // moves to item 1
  EXPECT_EQ(box.GetCurrent().value, 1);
  // Counting starts afresh so that the last check sees only what the deletion causes.
  box.notified = 0;
  // False hands the key on to the box, which still has to delete the character. The clearing
  // follows from the text change, not from the key.
  EXPECT_FALSE(box.HandleKey(afx::kVkBack));  // the text is not empty yet
  EXPECT_EQ(box.notified, 0);
  box.Type(L"");
  box.Fire();
  EXPECT_FALSE(box.list.visible);
  EXPECT_EQ(box.GetCurrent().value, -1);
  EXPECT_EQ(box.notified, 1);
}

TEST(DropDownEdit, EscapeRestoresTheItemSavedAtFocus) {
  Box_t box(false);
  // The item must be set before the focus arrives, because that is when the value for Escape is
  // saved.
  box.SetCurrent({L"t2", L"Item 2", 2});
  box.OnBoxFocusGained();
  EXPECT_EQ(box.text, L"t2");
  box.Type(L"t");
  box.Fire();
  box.HandleKey(afx::kVkDown);
  EXPECT_EQ(box.GetCurrent().value, 1);
  EXPECT_TRUE(box.HandleKey(afx::kVkEscape));
  EXPECT_EQ(box.GetCurrent().value, 2);
  EXPECT_EQ(box.text, L"t2");
  EXPECT_FALSE(box.list.visible);
  box.OnBoxFocusLost();
  // The box shows the item's short text while it has the focus and its description otherwise.
  EXPECT_EQ(box.text, L"Item 2");
}

TEST(DropDownEdit, EnterTakesTheTypedTextWithFreeTextElseTheFirstItem) {
  Box_t free(true);
  free.Type(L"x");
  free.Fire();
  ASSERT_TRUE(free.list.visible);
  EXPECT_TRUE(free.HandleKey(afx::kVkReturn));
  // Nothing is selected in a free-text list, so the typed text serves as both text and
  // description, with the value -1 as it is no list item.
  EXPECT_EQ(free.GetCurrent(), (Item_t{L"x", L"x", -1}));
  EXPECT_FALSE(free.list.visible);

  Box_t strict(false);
  strict.Type(L"x");
  strict.Fire();
  EXPECT_TRUE(strict.HandleKey(afx::kVkReturn));
  EXPECT_EQ(strict.GetCurrent().value, 0);
  EXPECT_EQ(strict.text, L"t0");
  EXPECT_FALSE(strict.HandleKey(afx::kVkReturn));  // the list is closed: the dialog's
}

TEST(DropDownEdit, TheListsAnswersSetTheCurrentItem) {
  Box_t box(false);
  box.Type(L"t");
  box.Fire();
  box.list.model.SetSelection(2);
  box.OnListDone(afx::kDropDownItemClicked);
  EXPECT_EQ(box.GetCurrent().value, 2);
  // A click outside only closes the list; the item chosen before stays.
  box.OnListDone(afx::kDropDownClosedOutside);
  EXPECT_EQ(box.GetCurrent().value, 2);
  EXPECT_THROW(box.OnListDone(1), glo::Assert_t);
}
