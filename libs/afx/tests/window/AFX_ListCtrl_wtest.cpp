/*
 * Drives the list control and its header on real dialogs: stored column places and widths,
 * fitting, the column chooser, context menus, copying, row keys and sorting. Most tests build a
 * header under a registry key of their own, let Initialize put the fixture's list where panel 1234
 * stands, and fill in rows. A layout the user changed is stored in two steps: ReadLayout takes it
 * from the list into the header, and the header writes it when it is destroyed. User actions are
 * made by sending the list events, by calling its methods, or through GTK's own functions.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AFX_ListColumnMove.h"
#include "afx/AFX_Header.h"
#include "afx/AFX_ListCtrl.h"
#include "win/WIN_Error.h"
#include "win/WIN_Library.h"
#include "win/WIN_RegKey.h"

namespace {

// The key is named after the running test, so no test reads a layout another one stored. It can be
// called only while a test runs, since current_test_info is null otherwise.
win::RegKey_t ListOwnerKey() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return win::RegKey_t(win::GetCompanyKey(),
                       L"AfxListWindowTests\\" + std::wstring(test->name(), test->name() + std::strlen(test->name())));
}

// positions[i] is the place of column i counted from the left, so {2, 0, 1} shows Depth, Notes,
// Name. Depth starts with width 0, which means hidden; Name has a minimum width of 50; Notes is
// given no width and is fitted instead.
std::unique_ptr<afx::Header_t> ThreeColumns(const win::RegKey_t& key, const int positions[3]) {
  auto header = std::make_unique<afx::Header_t>(key, L"ListHeader", 3);
  header->AddColumn(0, positions[0], L"Name", afx::kColumnLeft, 90, 50);
  header->AddColumn(1, positions[1], L"Depth", afx::kColumnRight, 0);
  header->AddAutosizeColumn(2, positions[2], L"Notes", afx::kColumnLeft);
  return header;
}

// A list whose column chooser is answered by the test.
class ChooserList_t : public afx::ListCtrl_t<int> {
 public:
  using afx::ListCtrl_t<int>::ListCtrl_t;
  struct Entry_t {
    int id;
    wxString text;
    bool checked, enabled;
  };
  std::vector<Entry_t> shown;
  // By default no entry is chosen; a test sets the menu id it wants before it sends the click.
  int answer = wxID_NONE;

 protected:
  int TrackColumnMenu(wxMenu& menu, const wxPoint&) override {
    // Holds the last menu only. The entries are copied before the answer is returned, so they show
    // the columns as they were before the toggle.
    shown.clear();
    for (const wxMenuItem* item : menu.GetMenuItems()) {
      shown.push_back({item->GetId(), item->GetItemLabelText(), item->IsChecked(), item->IsEnabled()});
    }
    return answer;
  }
};

// A dialog with a placeholder for the list (id 1234) and a context-menu
// counter.
struct ListFixture_t {
  // The dialog is declared before the list, so the list is destroyed first and leaves its parent.
  // The other way round the dialog would delete a child that is a member of this struct.
  wxDialog dialog{nullptr, wxID_ANY, "Lists", wxDefaultPosition, wxSize(500, 300)};
  ChooserList_t list;
  int parentMenus = 0;
  ListFixture_t() {
    new wxPanel(&dialog, 1234, wxPoint(10, 10), wxSize(450, 250));
    // Context menu events travel up from a window to its parents, so the dialog counts the ones
    // the list lets through or sends on.
    dialog.Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& e) {
      if (e.GetEventObject() == &list) ++parentMenus;
    });
  }
  // Row r gets the key r * 10, so row 2 has key 20. A row needs at least its first text; columns
  // beyond the texts given are not set.
  void Fill(const std::vector<std::vector<std::wstring>>& rows) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
      list.InsertItem(static_cast<int>(r), rows[r][0], static_cast<int>(r) * 10);
      for (std::size_t c = 1; c < rows[r].size(); ++c) list.SetItemText(static_cast<int>(r), static_cast<int>(c), rows[r][c]);
    }
  }
  std::vector<wxString> DisplayedTitles() const {
    std::vector<wxString> titles;
    for (unsigned place = 0; place < list.GetColumnCount(); ++place) {
      // The index given to GetColumn need not be the place on screen, so each place is looked up
      // among all the columns.
      for (unsigned i = 0; i < list.GetColumnCount(); ++i) {
        wxDataViewColumn* c = list.GetColumn(i);
        if (list.GetColumnPosition(c) == static_cast<int>(place)) titles.push_back(c->GetTitle());
      }
    }
    return titles;
  }
  void Pump() {
    for (int i = 0; i < 5; ++i) wxTheApp->Yield(true);
  }
};

}  // namespace

TEST(ListCtrl, InitializeWithoutTheControlNamesItsId) {
  wxDialog dialog(nullptr, wxID_ANY, "Lists");
  afx::ListCtrl_t<int> list;
  // Caught by hand rather than with EXPECT_THROW, because the message is checked too; ADD_FAILURE
  // covers a return without an exception.
  try {
    list.Initialize(&dialog, 1234, nullptr, afx::kListExFullRowSelect);
    ADD_FAILURE();
  } catch (const win::Error_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Control ID: 1234");
  }
}

TEST(ListCtrl, StoredPlacesOrderTheColumnsAndTheUsersOrderIsWrittenWhenTheHeaderGoes) {
  const win::RegKey_t key = ListOwnerKey();
  // Column 1 has place 0, column 2 place 1 and column 0 place 2, which gives the order 1, 2, 0
  // expected below.
  const int positions[3] = {2, 0, 1};
  auto header = ThreeColumns(key, positions);
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect | afx::kListExHeaderDragDrop);
  EXPECT_EQ(f.list.GetParent(), &f.dialog);
  EXPECT_EQ(f.list.GetId(), 1234);
  EXPECT_EQ(f.list.GetColumnOrder(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(f.DisplayedTitles(), (std::vector<wxString>{"Depth", "Notes", "Name"}));
  EXPECT_EQ(f.list.GetColumnWidth(1), 0);  // hidden
  f.dialog.Show();
  f.Pump();

  vdwx::MoveColumnAfter(f.list, 2, 0);  // Name from the right end to between Depth and Notes
  EXPECT_EQ(f.list.GetColumnOrder(), (std::vector<int>{1, 0, 2}));
  // Changes the header in memory only: the registry still has Name at its first place, 2, until
  // the header is destroyed.
  header->ReadLayout(f.list);
  const win::RegKey_t nameKey(key, L"ListHeader\\0");
  // No valid place is -1, so a read that left the variable alone could not pass for a stored
  // value.
  std::int32_t stored = -1;
  nameKey.GetValue(L"Position", win::kRegBinary, &stored, 4);
  EXPECT_EQ(stored, 2);  // not yet written
  // Destroying the header writes the layout. Name is then at place 1 of the order 1, 0, 2, and
  // Depth, still hidden, is stored with width 0.
  header.reset();
  nameKey.GetValue(L"Position", win::kRegBinary, &stored, 4);
  EXPECT_EQ(stored, 1);
  win::RegKey_t(key, L"ListHeader\\1").GetValue(L"Width", win::kRegBinary, &stored, 4);
  EXPECT_EQ(stored, 0);
}

// The program widens a column the user has not changed to show its heading
// or its rows whole; that width is not kept as the user's (the next list
// fits the column again, for what it shows then), while a width the user
// gave a column is kept.
TEST(ListCtrl, AColumnTheListWidenedKeepsItsOwnWidthStoredAndOneTheUserGaveIsKept) {
  const win::RegKey_t key = ListOwnerKey();
  // Called twice with the same key: the first header is given the widths below, the second meets
  // what the first one stored.
  const auto columns = [&] {
    auto header = std::make_unique<afx::Header_t>(key, L"ListHeader", 4);
    header->AddColumn(0, 0, L"Name", afx::kColumnLeft, 90);
    header->AddColumn(1, 1, L"Temperature", afx::kColumnLeft, 20);
    header->AddColumn(2, 2, L"Notes", afx::kColumnLeft, 30);
    header->AddColumn(3, 3, L"Last", afx::kColumnLeft, 60);
    return header;
  };
  auto header = columns();
  {
    // The block ends the list and its dialog before the header is reset, so the layout has to be
    // read from the list inside it.
    ListFixture_t f;
    f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect);
    f.dialog.Show();
    f.Pump();
    f.Fill({{L"A", L"", L"a note much wider than thirty pixels", L""}});
    f.list.WidenColumnToContents(2);
    f.Pump();
    EXPECT_GT(f.list.GetColumnWidth(1), 20) << "widened to its heading";
    EXPECT_GT(f.list.GetColumnWidth(2), 30) << "widened to its row";
    // The user drags Name wider.
    f.list.GetColumn(0)->SetWidth(150);
    // GTK reports the new width only after it has laid the list out again. The wait ends as soon
    // as 150 is read, or after 20 rounds.
    for (int i = 0; i < 20 && f.list.GetColumnWidth(0) != 150; ++i) {
      f.Pump();
      wxMilliSleep(10);
    }
    ASSERT_EQ(f.list.GetColumnWidth(0), 150);
    header->ReadLayout(f.list);
  }
  header.reset();
  const auto stored = [&](int column) {
    std::int32_t width = -1;
    win::RegKey_t(key, L"ListHeader\\" + std::to_wstring(column)).GetValue(L"Width", win::kRegBinary, &width, 4);
    return width;
  };
  EXPECT_EQ(stored(0), 150);
  // The list showed this column wider than 20, yet the width it was added with is stored, as the
  // user did not choose the wider one.
  EXPECT_EQ(stored(1), 20);
  EXPECT_EQ(stored(2), 30);
  auto again = columns();
  // Name comes back with 150 against the 90 it is added with, so it counts as set by the user. The
  // other two come back with the widths they are added with and may be fitted again.
  EXPECT_FALSE(again->GetColumn(0).HasDefaultWidth());
  EXPECT_TRUE(again->GetColumn(1).HasDefaultWidth());
  EXPECT_TRUE(again->GetColumn(2).HasDefaultWidth());
}

TEST(ListCtrl, AFittedColumnIsFittedByTheFirstAutosizeOnly) {
  const int positions[3] = {0, 1, 2};
  auto header = ThreeColumns(ListOwnerKey(), positions);
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect);
  f.Fill({{L"Harbour", L"3 m", L"Moorings for visitors on the north quay"}, {L"Dock", L"", L"x"}});
  const int heading = f.list.MeasureHeadingWidth(2);
  // Filling rows does not fit the column: it stays as wide as its heading until the first
  // autosize.
  EXPECT_EQ(f.list.GetColumnWidth(2), heading);
  const int contents = f.list.MeasureContentsWidth(2);
  EXPECT_GT(contents, heading);
  f.list.AutosizeColumns(false);
  EXPECT_EQ(f.list.GetColumnWidth(2), contents);
  EXPECT_EQ(f.list.GetColumnWidth(0), 90);
  // A width that fits neither the heading nor the contents, so a second fitting would show at
  // once.
  f.list.SetColumnWidth(2, 77);
  f.list.AutosizeColumns(false);
  EXPECT_EQ(f.list.GetColumnWidth(2), 77);
}

TEST(ListCtrl, TheColumnChooserShowsTheColumnsAndTogglesTheChosenOne) {
  const int positions[3] = {0, 1, 2};
  auto header = ThreeColumns(ListOwnerKey(), positions);
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect);
  f.list.SetColumnMenu(true);
  f.Fill({{L"Harbour", L"1234567 m"}, {L"Dock", L"5 m"}});

  wxDataViewEvent click(wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK, &f.list, f.list.GetColumn(0), wxDataViewItem());
  // Menu ids are the column index plus one, as the id 1 of the first entry shows, so 2 is column
  // 1.
  f.list.answer = 2;  // Depth, hidden
  f.list.ProcessWindowEvent(click);
  ASSERT_EQ(f.list.shown.size(), 3u);
  EXPECT_EQ(f.list.shown[0].id, 1);
  EXPECT_EQ(f.list.shown[0].text, "Name");
  EXPECT_TRUE(f.list.shown[0].checked);
  EXPECT_FALSE(f.list.shown[0].enabled);  // minimum width: cannot be hidden
  EXPECT_FALSE(f.list.shown[1].checked);
  EXPECT_TRUE(f.list.shown[1].enabled);
  EXPECT_TRUE(f.list.shown[2].checked);
  // A hidden column has no width to go back to, so it is shown as wide as the larger of its texts
  // and its heading.
  const int expected = std::max(f.list.MeasureContentsWidth(1), f.list.MeasureHeadingWidth(1));
  EXPECT_EQ(f.list.GetColumnWidth(1), expected);

  f.list.answer = 3;  // Notes, shown: hidden
  f.list.ProcessWindowEvent(click);
  EXPECT_EQ(f.list.GetColumnWidth(2), 0);
  // The chooser used up both clicks, so the dialog saw no context menu.
  EXPECT_EQ(f.parentMenus, 0);
}

TEST(ListCtrl, ContextMenusOutsideTheChooserGoToTheParent) {
  const int positions[3] = {0, 1, 2};
  auto header = ThreeColumns(ListOwnerKey(), positions);
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect);
  f.Fill({{L"Harbour"}});
  wxDataViewEvent body(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &f.list, f.list.GetItemAt(0));
  f.list.ProcessWindowEvent(body);
  // Run before the count is read, so that an event put in the queue is counted as well.
  f.Pump();
  EXPECT_EQ(f.parentMenus, 1);
  // A heading without the chooser switched on.
  wxDataViewEvent heading(wxEVT_DATAVIEW_COLUMN_HEADER_RIGHT_CLICK, &f.list, f.list.GetColumn(0), wxDataViewItem());
  f.list.ProcessWindowEvent(heading);
  f.Pump();
  EXPECT_EQ(f.parentMenus, 2);
  EXPECT_TRUE(f.list.shown.empty());
}

TEST(ListCtrl, TheSelectedRowsAreCopiedWithEveryColumn) {
  // On screen the order is Notes, Name, Depth, but the copied text keeps the column indexes: a1,
  // b1, c1. Depth is hidden here and is copied all the same.
  const int positions[3] = {1, 2, 0};
  auto header = ThreeColumns(ListOwnerKey(), positions);
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExFullRowSelect);
  f.Fill({{L"a1", L"b1", L"c1"}, {L"x", L"y", L"z"}, {L"a2", L"b2", L"c2"}});
  EXPECT_EQ(f.list.GetSelectionText(), L"");
  f.list.SetItemSelected(0, true);
  f.list.SetItemSelected(2, true);
  EXPECT_EQ(f.list.GetSelectedItems(), (std::vector<int>{0, 2}));
  // Tabs stand between the cells, and each row ends with a line break, the last one included. The
  // unselected row between the two is left out.
  EXPECT_EQ(f.list.GetSelectionText(), L"a1\tb1\tc1\r\na2\tb2\tc2\r\n");
  f.list.SelectAllItems();
  EXPECT_EQ(f.list.GetSelectedItems().size(), 3u);
  f.list.DeselectAllItems();
  EXPECT_TRUE(f.list.GetSelectedItems().empty());
}

namespace {
// A key that counts its live copies.
struct Tracked_t {
  explicit Tracked_t(int* counter, int v) : live(counter), value(v) { ++*live; }
  Tracked_t(const Tracked_t& o) : live(o.live), value(o.value) { ++*live; }
  // With assignment deleted and no move constructor declared, a key can be kept only as a copy,
  // and each copy is counted.
  Tracked_t& operator=(const Tracked_t&) = delete;
  ~Tracked_t() { --*live; }
  int* live;
  int value;
};
}  // namespace

TEST(ListCtrl, EachRowKeepsItsKeyUntilTheRowOrTheWindowGoes) {
  ListFixture_t f;
  f.list.Initialize(&f.dialog, 1234, nullptr, 0);
  // Initialize got no header, so the list has no columns until one is appended here.
  f.list.AppendListColumn(0, L"Id", afx::kColumnLeft, 60, 0);
  f.Fill({{L"a"}, {L"b"}, {L"c"}});
  EXPECT_EQ(f.list.GetItemKey(2), 20);
  f.list.SetItemKey(2, 99);
  // The rows below move up with their keys, so key 99 goes from row 2 to row 1.
  f.list.DeleteItem(0);
  EXPECT_EQ(f.list.GetItemKey(1), 99);
  EXPECT_EQ(f.list.GetItemIndex(f.list.GetItemAt(1)), 1);
  // The base class inserts a row without a key, and asking for that key is a failed check, not a
  // default value. Two rows are left at this point, so index 2 appends.
  f.list.afx::ListViewBase_t::InsertItem(2, L"no key");
  EXPECT_THROW(f.list.GetItemKey(2), glo::Assert_t);
  EXPECT_THROW(f.list.InsertItem(9, L"far", 1), glo::OutOfRange_t);

  int live = 0;
  // Made with new because Destroy deletes the window.
  auto* tracked = new afx::ListCtrl_t<Tracked_t>(&f.dialog, 77);
  tracked->AppendListColumn(0, L"Id", afx::kColumnLeft, 60, 0);
  // The temporary key is gone at the end of each statement, so a count of 3 means exactly one kept
  // copy per row.
  for (int i = 0; i < 3; ++i) tracked->InsertItem(i, L"row", Tracked_t(&live, i));
  EXPECT_EQ(live, 3);
  EXPECT_EQ(tracked->GetItemKey(1).value, 1);
  // A child window is deleted at once, not at the next idle time as a top-level one is, so the
  // count can be read without pumping.
  tracked->Destroy();  // the window goes: its rows and keys with it
  EXPECT_EQ(live, 0);
}

TEST(ListCtrl, AClickedHeadingSortsByItsColumnTheSameOneTogglingAndDescendingSwapsTheKeys) {
  ListFixture_t f;
  const int positions[3] = {0, 1, 2};
  auto header = ThreeColumns(ListOwnerKey(), positions);
  f.list.Initialize(&f.dialog, 1234, header.get(), afx::kListExHeaderDragDrop);
  // Keys 0..3; column 0 orders them by key, column 1 puts everything equal.
  std::vector<std::pair<int, int>> asked;
  // Negative, zero or positive, as sorting functions usually answer; column 1 always gives 0,
  // which shows whether equal rows keep their order.
  f.list.SetCompareFunction([&](const int& a, const int& b, int column) {
    asked.emplace_back(a, b);
    return column == 0 ? (a < b ? -1 : a > b ? 1 : 0) : 0;
  });
  for (int key : {2, 0, 3, 1}) {
    const int row = f.list.InsertItem(f.list.GetItemCount(), L"k" + std::to_wstring(key), key);
    f.list.SetItemText(row, 1, std::to_wstring(key));
  }
  auto keys = [&] {
    std::vector<int> out;
    for (int i = 0; i < f.list.GetItemCount(); ++i) out.push_back(f.list.GetItemKey(i));
    return out;
  };
  // The keys were inserted as 2, 0, 3, 1, so row 1 holds key 0. The selection must follow it to
  // row 0 when ascending and to row 3 when descending.
  f.list.SetItemSelected(1, true);  // key 0
  f.list.SortItems();
  EXPECT_EQ(keys(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(f.list.GetSelectedItems(), (std::vector<int>{0}));  // the row keeps its selection

  // Column 0 is the sort column: its click toggles to descending, where the
  // compare function (ascending by key) is called with the keys swapped.
  for (const auto& [a, b] : asked) EXPECT_NE(a, b);
  asked.clear();
  f.list.OnColumnClick(0);
  EXPECT_FALSE(f.list.IsSortAscending());
  EXPECT_EQ(keys(), (std::vector<int>{3, 2, 1, 0}));
  // The indicator is 2 for descending, 1 for ascending and 0 for a column the list is not sorted
  // by.
  EXPECT_EQ(f.list.GetSortIndicator(0), 2);
  EXPECT_EQ(f.list.GetSelectedItems(), (std::vector<int>{3}));

  // Another column sorts ascending; equal keys keep their order.
  f.list.OnColumnClick(1);
  EXPECT_TRUE(f.list.IsSortAscending());
  EXPECT_EQ(f.list.GetSortColumn(), 1);
  EXPECT_EQ(keys(), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(f.list.GetSortIndicator(1), 1);
  EXPECT_EQ(f.list.GetSortIndicator(0), 0);

  // The user's click on a heading, as GTK tells it: GTK tells only of
  // clickable headings.
  using Clickable_t = int (*)(void*);
  using Clicked_t = void (*)(void*);
  // Looked up by name in the libraries already loaded, with plain pointers for GTK's types, so no
  // GTK header is needed here.
  auto clickable = win::FindLoadedFunction<Clickable_t>("gtk_tree_view_column_get_clickable");
  auto clicked = win::FindLoadedFunction<Clicked_t>("gtk_tree_view_column_clicked");
  ASSERT_TRUE(clickable != nullptr && clicked != nullptr);
  for (unsigned i = 0; i < f.list.GetColumnCount(); ++i) {
    EXPECT_TRUE(clickable(f.list.GetColumn(i)->GetGtkHandle())) << i;
  }
  for (unsigned i = 0; i < f.list.GetColumnCount(); ++i) {
    // The column is found by its model column, not by its index. Column 1 was the sort column, so
    // this click starts column 0 ascending and does not toggle it.
    if (f.list.GetColumn(i)->GetModelColumn() == 0) clicked(f.list.GetColumn(i)->GetGtkHandle());
  }
  EXPECT_EQ(f.list.GetSortColumn(), 0);
  EXPECT_EQ(keys(), (std::vector<int>{0, 1, 2, 3}));

  // Without a compare function a sort is a failed check.
  afx::ListCtrl_t<int> bare(&f.dialog, wxID_ANY);
  EXPECT_THROW(bare.SortItems(), glo::Assert_t);
}
