/*
 * Checks how a header keeps its column layout in the registry. The tests read and plant raw bytes
 * beside Header_t, so the stored format itself is fixed by them. A header takes stored values
 * while its columns are added, a bound list shows them, ReadLayout brings the user's changes back
 * into the header, and destroying the header writes them. A changed layout therefore reaches the
 * registry only in that order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "AFX_FakeList.h"
#include "afx/AFX_Header.h"
#include "win/WIN_RegKey.h"

namespace {

using Bytes_t = std::vector<std::uint8_t>;

// A fresh owner key for each test.
win::RegKey_t HeaderOwnerKey() {
  // The path depends on the test's name alone, so a second call within one test names the same
  // key.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  return win::RegKey_t(win::GetCompanyKey(), L"AfxHeaderTests\\" + std::wstring(test->name(), test->name() + std::strlen(test->name())));
}

Bytes_t Raw(const win::RegKey_t& key, const std::wstring& column, const std::wstring& name, std::uint32_t size) {
  Bytes_t bytes(size);
  win::RegKey_t(key, L"Header\\" + column).GetValue(name, win::kRegBinary, bytes.data(), size);
  return bytes;
}

void SetRaw(const win::RegKey_t& key, const std::wstring& column, const std::wstring& name, const Bytes_t& bytes) {
  win::RegKey_t(key, L"Header\\" + column).SetValue(name, win::kRegBinary, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

Bytes_t Le(std::int32_t v) {
  // Shifting is done on the unsigned value so that negative numbers give their two's complement
  // bytes: -3 becomes FD FF FF FF.
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

// Name 80 wide at place 0, Position 60 wide (right-aligned) at place 1,
// Notes fitted at place 2.
std::unique_ptr<afx::Header_t> ThreeColumns(const win::RegKey_t& key, int positions[3] = nullptr) {
  // The array parameter is really a pointer, so null can stand for the default places.
  const int defaults[3] = {0, 1, 2};
  const int* p = positions != nullptr ? positions : defaults;
  auto header = std::make_unique<afx::Header_t>(key, L"Header", 3);
  header->AddColumn(0, p[0], L"Name", afx::kColumnLeft, 80);
  header->AddColumn(1, p[1], L"Position", afx::kColumnRight, 60);
  header->AddAutosizeColumn(2, p[2], L"Notes", afx::kColumnLeft);
  return header;
}

std::vector<std::wstring> Headings(const afxtest::FakeList_t& list) {
  std::vector<std::wstring> shown;
  for (const auto& c : list.columns) shown.push_back(c.heading);
  return shown;
}

}  // namespace

TEST(Header, AFirstRunWritesEachColumnsFourValues) {
  const win::RegKey_t key = HeaderOwnerKey();
  auto header = ThreeColumns(key);
  // Each column has a subkey of its own, named by its index.
  EXPECT_EQ(win::RegKey_t(key, L"Header").GetSubKeyCount(), 3u);
  EXPECT_EQ(Raw(key, L"0", L"Format", 4), Le(0));
  EXPECT_EQ(Raw(key, L"1", L"Format", 4), Le(1));
  EXPECT_EQ(Raw(key, L"1", L"Position", 4), Le(1));
  EXPECT_EQ(Raw(key, L"0", L"Width", 4), Le(80));
  EXPECT_EQ(Raw(key, L"0", L"Autosize", 1), Bytes_t{0});
  // The fitted column: width FE FF FF FF (fit the heading), autosize 01.
  EXPECT_EQ(Raw(key, L"2", L"Width", 4), (Bytes_t{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Raw(key, L"2", L"Autosize", 1), Bytes_t{1});
}

TEST(Header, AnotherColumnCountResetsEveryColumnToItsDefaults) {
  const win::RegKey_t key = HeaderOwnerKey();
  // The header has to be gone before bytes are planted, since it writes its own layout when it is
  // destroyed.
  ThreeColumns(key).reset();
  SetRaw(key, L"0", L"Width", Le(200));
  SetRaw(key, L"1", L"Position", Le(0));
  SetRaw(key, L"0", L"Position", Le(1));
  // The planted values are valid in themselves; only the count, four against three stored subkeys,
  // makes the header drop them.
  afx::Header_t header(key, L"Header", 4);
  header.AddColumn(0, 0, L"Name", afx::kColumnLeft, 80);
  header.AddColumn(1, 1, L"Position", afx::kColumnRight, 60);
  header.AddColumn(2, 2, L"Notes", afx::kColumnLeft, 90);
  header.AddColumn(3, 3, L"Depth", afx::kColumnRight, 50);
  EXPECT_EQ(header.GetColumn(0).width.Get(), 80);
  EXPECT_EQ(header.GetColumn(0).position.Get(), 0);
  EXPECT_EQ(header.GetColumn(1).position.Get(), 1);
  EXPECT_EQ(Raw(key, L"0", L"Width", 4), Le(80));
  // Notes is now added with a fixed width, so the autosize mark stored for it earlier must not
  // survive.
  EXPECT_FALSE(header.IsAutosizePending(2));
}

TEST(Header, StoredValuesThatNoLayoutLeavesAreResetAtOnce) {
  const win::RegKey_t key = HeaderOwnerKey();
  ThreeColumns(key).reset();
  // Autosize is stored as 0 or 1. Another byte falls back to the column's own default, which is 0
  // for Name but 1 for Notes.
  SetRaw(key, L"0", L"Autosize", {2});
  SetRaw(key, L"2", L"Autosize", {7});
  // A negative width is not wrong as such, since -2 is the stored code for fitting the heading,
  // but -3 has no meaning.
  SetRaw(key, L"1", L"Width", Le(-3));
  SetRaw(key, L"0", L"Width", Le(1 << 20));
  auto header = ThreeColumns(key);
  // Read while the header still lives, which shows that the reset values are written on loading
  // and not on destruction.
  EXPECT_EQ(Raw(key, L"0", L"Autosize", 1), Bytes_t{0});
  EXPECT_EQ(Raw(key, L"2", L"Autosize", 1), Bytes_t{1});
  EXPECT_FALSE(header->IsAutosizePending(0));
  EXPECT_TRUE(header->IsAutosizePending(2));
  EXPECT_EQ(Raw(key, L"1", L"Width", 4), Le(60));
  EXPECT_EQ(Raw(key, L"0", L"Width", 4), Le(80));
}

TEST(Header, ColumnsAreAddedInIndexOrder) {
  afx::Header_t header(HeaderOwnerKey(), L"Header", 3);
  // A refused call must not use up the index: column 0 can still be added after it.
  EXPECT_THROW(header.AddColumn(1, 0, L"Name", afx::kColumnLeft, 80), glo::Assert_t);
  header.AddColumn(0, 0, L"Name", afx::kColumnLeft, 80);
  EXPECT_THROW(header.AddColumn(0, 1, L"Again", afx::kColumnLeft, 80), glo::Assert_t);
}

TEST(Header, StoredPositionsAreTheDisplayOrder) {
  const win::RegKey_t key = HeaderOwnerKey();
  // The array gives the place of each column, and the display order is its inverse: column 1 is at
  // place 0, column 2 at place 1 and column 0 at place 2.
  int positions[3] = {2, 0, 1};
  auto header = ThreeColumns(key, positions);
  afxtest::FakeList_t list;
  list.BindHeader(header.get());
  EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(Headings(list), (std::vector<std::wstring>{L"Position", L"Notes", L"Name"}));
  // Texts stay with their column index wherever it shows.
  list.InsertItem(0, L"Harbour");
  list.SetItemText(0, 1, L"N 54");
  EXPECT_EQ(list.GetItemText(0, 0), L"Harbour");
}

TEST(Header, PlacesThatAreNotOneOfEachGiveTheDefaultOrderWrittenBack) {
  const struct {
    // The rows hold a place past the end, a place used twice, a negative place and one place for
    // all. One bad place is enough to drop the whole order.
    int stored[3];
  } cases[] = {{{3, 0, 1}}, {{0, 0, 1}}, {{-1, 1, 2}}, {{2, 2, 2}}};
  for (const auto& c : cases) {
    const win::RegKey_t key = HeaderOwnerKey();
    ThreeColumns(key).reset();
    for (int i = 0; i < 3; ++i) SetRaw(key, std::to_wstring(i), L"Position", Le(c.stored[i]));
    auto header = ThreeColumns(key);
    afxtest::FakeList_t list;
    list.BindHeader(header.get());
    EXPECT_EQ(list.GetColumnOrder(), (std::vector<int>{0, 1, 2})) << c.stored[0] << c.stored[1] << c.stored[2];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Raw(key, std::to_wstring(i), L"Position", 4), Le(i));
  }
}

TEST(Header, TheLayoutReadBackReachesTheRegistryWhenTheHeaderGoes) {
  const win::RegKey_t key = HeaderOwnerKey();
  auto header = ThreeColumns(key);
  afxtest::FakeList_t list;
  list.BindHeader(header.get());
  list.MoveColumn(0, 2);  // Name to the right end
  list.SetColumnWidth(1, 75);
  list.HideColumn(2);
  header->ReadLayout(list);
  EXPECT_EQ(header->GetColumn(0).position.Get(), 2);
  // ReadLayout changes only the header in memory; the registry keeps the old values until the
  // reset below.
  EXPECT_EQ(Raw(key, L"0", L"Position", 4), Le(0));
  EXPECT_EQ(Raw(key, L"1", L"Width", 4), Le(60));
  header.reset();
  EXPECT_EQ(Raw(key, L"0", L"Position", 4), Le(2));
  EXPECT_EQ(Raw(key, L"1", L"Position", 4), Le(0));
  EXPECT_EQ(Raw(key, L"2", L"Position", 4), Le(1));
  EXPECT_EQ(Raw(key, L"1", L"Width", 4), Le(75));
  EXPECT_EQ(Raw(key, L"2", L"Width", 4), Le(0));  // hidden

  auto again = ThreeColumns(key);
  afxtest::FakeList_t reopened;
  reopened.BindHeader(again.get());
  EXPECT_EQ(Headings(reopened), (std::vector<std::wstring>{L"Position", L"Notes", L"Name"}));
  // Width 0 is a valid stored width, so a hidden column stays hidden and is not reset to its
  // default.
  EXPECT_EQ(reopened.GetColumnWidth(2), 0);
}

TEST(Header, AFittedColumnIsFittedByTheFirstAutosizeOnly) {
  const win::RegKey_t key = HeaderOwnerKey();
  auto header = ThreeColumns(key);
  afxtest::FakeList_t list;
  list.BindHeader(header.get());
  EXPECT_EQ(list.GetColumnWidth(2), 70);  // the heading's width until fitted
  list.InsertItem(0, L"a");
  list.SetItemText(0, 2, L"A rather long note");
  // False fits only the columns still marked for it. The note has 18 characters, hence 180.
  list.AutosizeColumns(false);
  EXPECT_EQ(list.GetColumnWidth(2), 180);
  EXPECT_EQ(list.GetColumnWidth(0), 80);  // not marked: kept
  EXPECT_EQ(list.redrawOffCount, 1);
  list.SetColumnWidth(2, 120);  // the user's width
  // The first fitting removed the mark, so this call must leave the user's width alone.
  list.AutosizeColumns(false);
  EXPECT_EQ(list.GetColumnWidth(2), 120);
  // Without this step the header would not know the width of 120 or that the fitting is done.
  header->ReadLayout(list);
  header.reset();
  EXPECT_EQ(Raw(key, L"2", L"Autosize", 1), Bytes_t{0});
  auto again = ThreeColumns(key);
  EXPECT_FALSE(again->IsAutosizePending(2));
  EXPECT_EQ(again->GetColumn(2).width.Get(), 120);
}
