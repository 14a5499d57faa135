/*
 * Exercises the list view and its column chooser through a fake list, so widths and selection can
 * be checked by number. The chooser tests share a fixture of four columns bound to a header; the
 * others build a bare list and check row ownership, rows made on demand, copying and reordering.
 * Expected widths work out as ten a character for cell text, with twenty more for a heading.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AFX_FakeList.h"
#include "afx/AFX_Header.h"
#include "glo/GLO_Exception.h"
#include "win/WIN_RegKey.h"

namespace {

// Each test gets a key under its own name, so column settings stored by one cannot change
// another's widths. The name is widened character by character, which suits the plain ASCII of
// test names.
win::RegKey_t ListViewOwnerKey() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return win::RegKey_t(win::GetCompanyKey(), L"AfxListTests\\" + std::wstring(test->name(), test->name() + std::strlen(test->name())));
}

// Name (minimum width 40), an unnamed marker column, Depth hidden, Notes.
struct ChooserFixture_t {
  // Declared before the list, so the list bound to it is destroyed first.
  afx::Header_t header{ListViewOwnerKey(), L"Header", 4};
  afxtest::FakeList_t list;
  ChooserFixture_t() {
    header.AddColumn(0, 0, L"Name", afx::kColumnLeft, 80, 40);
    header.AddColumn(1, 1, L"", afx::kColumnLeft, 16);
    // Width 0 is what makes a column hidden.
    header.AddColumn(2, 2, L"Depth", afx::kColumnRight, 0);
    header.AddColumn(3, 3, L"Notes", afx::kColumnLeft, 90);
    list.BindHeader(&header);
    list.SetColumnMenu(true);
    list.InsertItem(0, L"Harbour");
    list.SetItemText(0, 2, L"1234567 m");
    list.InsertItem(1, L"Dock");
  }
};

// Row data that counts its living objects through a pointer, which shows when the list destroys
// what it owns.
struct Counted_t : afx::ItemData_t {
  explicit Counted_t(int* live) : live(live) { ++*live; }
  ~Counted_t() override { --*live; }
  int* live;
};

}  // namespace

TEST(ColumnChooser, ListsTheNamedColumnsWithTheirStates) {
  ChooserFixture_t f;
  const auto entries = f.list.GetColumnMenuEntries();
  ASSERT_EQ(entries.size(), 3u);
  // An entry's id is the column index plus one. The unnamed column 1 gets no entry, so id 2 is
  // left out; Name is greyed because its minimum width keeps it from being hidden.
  const struct {
    int id;
    const wchar_t* text;
    bool checked, greyed;
  } expected[] = {{1, L"Name", true, true}, {3, L"Depth", false, false}, {4, L"Notes", true, false}};
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].id, expected[i].id);
    EXPECT_EQ(entries[i].text, expected[i].text);
    EXPECT_EQ(entries[i].checked, expected[i].checked) << i;
    EXPECT_EQ(entries[i].greyed, expected[i].greyed) << i;
  }
}

TEST(ColumnChooser, AHiddenColumnIsFittedAShownOneHidden) {
  ChooserFixture_t f;
  // The cell "1234567 m" takes 9 x 10 = 90, the heading "Depth" 5 x 10 + 20 = 70, and the wider
  // one wins.
  f.list.OnColumnMenuChoice(3);  // Depth: contents 90 wider than heading 70
  EXPECT_EQ(f.list.GetColumnWidth(2), 90);
  f.list.OnColumnMenuChoice(4);
  EXPECT_EQ(f.list.GetColumnWidth(3), 0);
  f.list.OnColumnMenuChoice(4);  // Notes: empty texts, the heading wins
  EXPECT_EQ(f.list.GetColumnWidth(3), 70);
  f.list.OnColumnMenuChoice(1);  // a column with a minimum width stays
  EXPECT_EQ(f.list.GetColumnWidth(0), 80);
  // Id 2 would be the unnamed column at index 1; the choice is ignored and its width stays.
  f.list.OnColumnMenuChoice(2);  // no entry
  EXPECT_EQ(f.list.GetColumnWidth(1), 16);
  // Takes a column index, not a menu id, and does not toggle: a column already shown keeps its
  // width.
  f.list.ShowColumn(3);
  EXPECT_EQ(f.list.GetColumnWidth(3), 70);
}

TEST(ColumnChooser, AnEmptyListFitsTheHeadingAlone) {
  ChooserFixture_t f;
  f.list.DeleteAllItems();
  f.list.AutosizeColumn(2);
  EXPECT_EQ(f.list.GetColumnWidth(2), 70);
}

TEST(ListView, WithoutAHeaderAutosizeFitsEveryColumnUnlessMarkedOnly) {
  afxtest::FakeList_t list;
  list.AppendListColumn(0, L"Id", afx::kColumnLeft, 5, 0);
  list.InsertItem(0, L"Waypoint 7");
  // True limits the fitting to marked columns, and this one is not marked. False fits it too: ten
  // characters give 100.
  list.AutosizeColumns(true);
  EXPECT_EQ(list.GetColumnWidth(0), 5);
  list.AutosizeColumns(false);
  EXPECT_EQ(list.GetColumnWidth(0), 100);
}

TEST(ListView, SelectedRowsAreCopiedAsTabSeparatedLines) {
  ChooserFixture_t f;
  EXPECT_EQ(f.list.GetSelectionText(), L"");
  f.list.DeleteAllItems();
  const wchar_t* rows[][4] = {{L"a1", L"b1", L"c1", L"d1"}, {L"x", L"y", L"z", L"w"}, {L"a2", L"b2", L"c2", L"d2"}};
  for (int r = 0; r < 3; ++r) {
    f.list.InsertItem(r, rows[r][0]);
    for (int c = 1; c < 4; ++c) f.list.SetItemText(r, c, rows[r][c]);
  }
  // Selected in reverse, yet the copy follows row order. The last line ends in a line break as
  // well.
  f.list.SetItemSelected(2, true);
  f.list.SetItemSelected(0, true);
  // Depth (index 2) is hidden and still copied.
  EXPECT_EQ(f.list.GetSelectionText(), L"a1\tb1\tc1\td1\r\na2\tb2\tc2\td2\r\n");
}

TEST(ListView, RowsOwnTheirDataAndRefuseIndexesOutOfRange) {
  // The count outlives the list: the rows still held when the list goes
  // count down on it.
  int live = 0;
  afxtest::FakeList_t list;
  list.InsertItem(0, L"b");
  list.InsertItem(0, L"a");
  // An index equal to the row count appends. With three rows, 4 is past that and throws below.
  list.InsertItem(2, L"c");
  for (int i = 0; i < 3; ++i) list.SetItemData(i, std::make_unique<Counted_t>(&live));
  EXPECT_EQ(live, 3);
  EXPECT_EQ(list.GetItemText(2, 0), L"c");
  // A column without text reads as empty, whereas a row out of range throws.
  EXPECT_EQ(list.GetItemText(2, 5), L"");
  EXPECT_THROW(list.InsertItem(4, L"d"), glo::OutOfRange_t);
  EXPECT_THROW(list.GetItemText(3, 0), glo::OutOfRange_t);
  EXPECT_THROW(list.DeleteItem(-1), glo::OutOfRange_t);
  // Destroys the data of "b" alone, and "c" moves up to row 1.
  list.DeleteItem(1);
  EXPECT_EQ(live, 2);
  EXPECT_EQ(list.GetItemText(1, 0), L"c");
  list.DeleteAllItems();
  EXPECT_EQ(live, 0);
  EXPECT_EQ(list.GetItemCount(), 0);
}

namespace {

// Rows made on demand: each row's texts come from its number, and the list
// counts how often it was asked.
class OnDemandList_t : public afxtest::FakeList_t {
 public:
  OnDemandList_t() { SetRowsMadeOnDemand(true); }
  // Mutable because MakeItem is const; it keeps the row numbers in the order they were made.
  mutable std::vector<int> made;

 protected:
  void MakeItem(int item, std::vector<std::wstring>& texts, int& image) const override {
    made.push_back(item);
    texts = {L"row " + std::to_wstring(item), L"second"};
    image = item;
  }
};

}  // namespace

TEST(ListView, RowsMadeOnDemandAreMadeWhenFirstReadAndKeptUntilTheyGo) {
  OnDemandList_t list;
  list.AppendListColumn(0, L"Name", afx::kColumnLeft, 80, 0);
  list.AppendListColumn(1, L"More", afx::kColumnLeft, 80, 0);
  // The text and image given here are never used: MakeItem supplies both when the row is first
  // read.
  for (int i = 0; i < 1000; ++i) list.InsertItem(i, L"ignored", 7);
  EXPECT_TRUE(list.made.empty());
  EXPECT_EQ(list.GetItemText(500, 1), L"second");
  EXPECT_EQ(list.GetItemText(500, 0), L"row 500");
  EXPECT_EQ(list.GetItemImage(500), 500);
  // Three reads of row 500 made it once.
  EXPECT_EQ(list.made, (std::vector<int>{500}));
  list.SetItemText(3, 1, L"changed");  // made first, then changed
  EXPECT_EQ(list.GetItemText(3, 0), L"row 3");
  EXPECT_EQ(list.GetItemText(3, 1), L"changed");
  list.selected = {3};
  EXPECT_EQ(list.GetSelectionText(), L"row 3\tchanged\r\n");
  EXPECT_EQ(list.made, (std::vector<int>{500, 3}));
  list.DeleteAllItems();
  list.InsertItem(0, L"");
  EXPECT_EQ(list.GetItemText(0, 0), L"row 0");
}

TEST(ListView, ReorderingMovesRowsWithTheirDataAndSelection) {
  int live = 0;  // before the list, which counts down on it as it goes
  afxtest::FakeList_t list;
  list.AppendListColumn(0, L"Name", afx::kColumnLeft, 80, 0);
  for (const wchar_t* name : {L"a", L"b", L"c", L"d"}) {
    const int row = list.InsertItem(list.GetItemCount(), name);
    list.SetItemData(row, std::make_unique<Counted_t>(&live));
  }
  const afx::ItemData_t* dataOfC = list.GetItemData(2);
  list.selected = {0, 2};
  // Place i takes the old row named by element i, so {2, 3, 0, 1} turns a b c d into c d a b.
  list.ReorderItems({2, 3, 0, 1});
  std::vector<std::wstring> rows;
  for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0));
  EXPECT_EQ(rows, (std::vector<std::wstring>{L"c", L"d", L"a", L"b"}));
  EXPECT_EQ(list.GetItemData(0), dataOfC);
  // Still four: the data moved with the rows and was neither copied nor dropped.
  EXPECT_EQ(live, 4);
  EXPECT_EQ(list.selected, (std::set<int>{0, 2}));  // c and a, at their new places
  // Not an order of every row once: refused, nothing moved.
  for (const std::vector<int>& bad : {std::vector<int>{0, 1, 2}, {0, 0, 1, 2}, {0, 1, 2, 4}}) {
    // In turn: one row short, row 0 named twice, and a row 4 that a list of four does not have.
    EXPECT_THROW(list.ReorderItems(bad), glo::Assert_t);
  }
  EXPECT_EQ(list.GetItemText(0, 0), L"c");
}
