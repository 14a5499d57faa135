// Exit and sign tables of roads, written by mapkit into one file and found
// through the road lookup the test gives: exit ranges, field widths, sign
// items with their kinds and languages, exit number texts.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRoadTables.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/LabelsFixture.h"
#include "mpl/tests/RoadTablesFixture.h"

namespace {

using mpltest::TableFile;

// Entries list the point, the other road's point, the upper bits of the sign, the other road and
// the low two bits of the sign. `a` and `b` choose the widths of the two point fields, `c` adds a
// two-bit field for the upper sign bits, and `counted` writes the table with its length.
mapkit::RoadTables Exits(std::vector<mapkit::RoadExitEntry> entries, std::uint8_t a = 2, std::uint8_t b = 2,
                         bool c = false, bool counted = false) {
  mapkit::RoadTables t;
  t.exits = mapkit::RoadExitTable{a, b, c, counted, std::move(entries)};
  return t;
}

// Walks a range with the first/next pair and collects the points. `last` receives the code that
// ended the walk: 3 once a walk has run out of entries, or straight from the first call when the
// road has no exits.
std::vector<std::uint32_t> ExitPoints(TableFile& f, std::uint32_t road, std::uint16_t from, std::uint16_t to,
                                  int* last = nullptr) {
  MDB_road_exit_iter it{};
  it.road = road;
  it.from = from;
  it.to = to;
  std::vector<std::uint32_t> points;
  int rc = MDB_road_exit_first(&f.src, &it);
  // The guard ends the loop after 100 entries, so an iterator that never finishes fails the
  // comparison instead of hanging the test.
  for (int guard = 0; rc == 0 && guard < 100; ++guard) {
    points.push_back(it.entry.point);
    rc = MDB_road_exit_next(&f.src, &it);
  }
  if (last) *last = rc;
  return points;
}

TEST(RoadExits, RangesSelectTheEntries) {
  TableFile f;
  f.Add(1, Exits({{3, 1, 0, 50}, {5, 2, 0, 51}, {9, 3, 0, 52}}));
  // The same entries in the counted form must give the same ranges as road 1.
  f.Add(2, Exits({{3, 1, 0, 50}, {5, 2, 0, 51}, {9, 3, 0, 52}}, 2, 2, false, true));
  mapkit::RoadTables signs_only;
  signs_only.signs = mapkit::RoadSignTable{};
  f.Add(3, signs_only);
  f.Open();
  for (std::uint32_t road : {1u, 2u}) {
    int last = 0;
    // The upper bound is exclusive: 4 to 9 yields 5 but not 9, while 10 to 4 below does reach 9.
    EXPECT_EQ(ExitPoints(f, road, 4, 9, &last), (std::vector<std::uint32_t>{5})) << road;
    EXPECT_EQ(last, 3);
    EXPECT_EQ(ExitPoints(f, road, 10, 4), (std::vector<std::uint32_t>{5, 9})) << road;  // searched as 4 to 10
    EXPECT_EQ(ExitPoints(f, road, 0, 100), (std::vector<std::uint32_t>{3, 5, 9})) << road;
  }
  int last = 0;
  EXPECT_TRUE(ExitPoints(f, 3, 0, 100, &last).empty());
  EXPECT_EQ(last, 3);
  MDB_road_exit_iter it{};
  // A road that was never added is an error, 1, unlike road 3, which has tables but no exits and
  // gives 3.
  it.road = 0xFFFFFFFF;
  EXPECT_EQ(MDB_road_exit_first(&f.src, &it), 1);
  EXPECT_EQ(MDB_road_exit_first(&f.src, nullptr), 1);
}

TEST(RoadExits, FieldWidthsOfTheEntries) {
  TableFile f;
  // 16 + 16 + 2 bits: four bytes of A and B, C in the fifth.
  f.Add(1, Exits({{0xFFF0, 0xBEEF, 3, 0x3FFFFF, 2}}, 3, 3, true));
  f.Add(2, Exits({{7, 2, 1, 77, 1}}, 1, 0, true));  // 4 + 2 + 2 bits: one byte
  f.Open();
  const struct {
    std::uint32_t road;
    // The point and sign bits are rounded up to whole bytes, then three bytes follow for the
    // 22-bit road and the two low sign bits: 34 bits take 5 + 3 = 8, and 8 bits take 1 + 3 = 4.
    int entry_bytes;
    std::uint32_t point, other_point, other_road, sign;
  } cases[] = {{1, 8, 0xFFF0, 0xBEEF, 0x3FFFFF, 3 * 4 + 2}, {2, 4, 7, 2, 77, 5}};
  for (const auto& c : cases) {
    MDB_road_exit_iter it{};
    it.road = c.road;
    // The bound is exclusive, so the largest one still lets point 0xFFF0 through.
    it.to = 0xFFFF;
    ASSERT_EQ(MDB_road_exit_first(&f.src, &it), 0);
    EXPECT_EQ(it.entry_bytes, c.entry_bytes);
    EXPECT_EQ(it.entry.point, c.point);
    EXPECT_EQ(it.entry.other_point, c.other_point);
    EXPECT_EQ(it.entry.other_road, c.other_road);
    EXPECT_EQ(it.entry.sign, c.sign);
  }
}

TEST(RoadExits, ATableBeyondItsBlockIsRefused) {
  TableFile f;
  mapkit::RoadTables t = Exits({{3, 1, 0, 50}}, 2, 2, false, true);
  f.Add(1, t);
  f.Open();
  // The counted length claims more entries than the block holds.
  mapkit::Bytes bad = f.bytes;
  // The count sits above the lowest bit of this byte, hence the shift; 40 << 1 is 80, which still
  // fits a signed char.
  bad[f.offsets[1] + 4] = static_cast<char>(40 << 1);
  f.files.Put("B.NET", bad);
  // The file is closed and opened again under the same name so that the lookup reads the changed
  // bytes.
  MDB_file_close(&f.src.file);
  ASSERT_EQ(MDB_file_open(f.files.GetPlatform(), &f.src.file, "B.NET"), 0);
  MDB_road_exit_iter it{};
  it.road = 1;
  it.to = 100;
  EXPECT_EQ(MDB_road_exit_first(&f.src, &it), 1);
}

// Builds a sign from plain numbers: the low 22 bits are the item's reference and bit 22 is its
// flag, so 0x400005 is reference 5 with the flag set. Languages run through all groups in one
// sequence, one for each item, and an empty list leaves the language list out. The group index is
// not checked, so pass no more groups than a sign has.
mapkit::RoadSign Sign(std::vector<std::vector<std::uint32_t>> groups, std::vector<std::uint8_t> languages = {}) {
  mapkit::RoadSign s;
  for (std::size_t g = 0; g < groups.size(); ++g)
    for (std::uint32_t ref : groups[g]) s.groups[g].push_back({ref & 0x3FFFFF, (ref & 0x400000) != 0});
  s.languages = std::move(languages);
  s.languageList = !s.languages.empty();
  return s;
}

// Road 1 branches off to road 2 at point 4, naming sign `sign` of road 2's
// point 8.
void AddSignRoads(TableFile& f, std::vector<mapkit::RoadSign> signs, std::uint32_t sign = 1) {
  // The sign number is split across two fields: sign 3 becomes 0 above and 3 below. This table has
  // no field for the upper part, so keep `sign` below 4.
  f.Add(1, Exits({{4, 8, sign >> 2, 2, sign & 3}}));
  mapkit::RoadTables other = Exits({{1, 1, 0, 1}});
  other.extraBlock = true;
  other.signs = mapkit::RoadSignTable{};
  // Signs at points 3 and 12 surround those of point 8, so reading the wrong entry would show up
  // as item 9 or 10.
  other.signs->entries = {{3, {Sign({{9}})}}, {8, signs}, {12, {Sign({{10}})}}};
  f.Add(2, other);
}

// Follows road 1's first exit to its sign and returns the items read. `max` must not exceed the 32
// items of the local array.
std::vector<std::uint32_t> ReadSign(TableFile& f, std::uint32_t max = 20, int* status = nullptr) {
  MDB_road_exit_iter it{};
  it.road = 1;
  it.to = 100;
  // This has to be an EXPECT, since a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_EQ(MDB_road_exit_first(&f.src, &it), 0);
  std::uint32_t items[32] = {}, count = 0;
  const int rc = MDB_road_sign_read(&f.src, &it.entry, items, max, &count);
  if (status) *status = rc;
  return std::vector<std::uint32_t>(items, items + count);
}

TEST(RoadSigns, ItemsTakeTheKindsOfTheirGroups) {
  TableFile f;
  // Sign numbers count from 0, so the default sign 1 is the second one here and the first must be
  // skipped.
  AddSignRoads(f, {Sign({{1}}), Sign({{0x12A, 0x400005}, {6, 0x400007}, {8}, {0x400011, 12}})});
  f.Open();
  const std::vector<std::uint32_t> items = ReadSign(f);
  ASSERT_EQ(items.size(), 7u);
  // In the first two groups the flag gives the odd kind, 1 or 3. In the fourth it is the other way
  // round: flagged 0x11 is kind 6 and plain 12 is kind 7.
  const std::uint32_t kinds[] = {0, 1, 2, 3, 4, 6, 7};
  const std::uint32_t refs[] = {0x12A, 5, 6, 7, 8, 0x11, 12};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(MDB_sign_item_kind(items[i]), kinds[i]) << i;
    EXPECT_EQ(items[i] & 0x3FFFFF, refs[i]) << i;
  }
  // The read stops at the maximum, inside a group.
  EXPECT_EQ(ReadSign(f, 3).size(), 3u);
  EXPECT_EQ(ReadSign(f, 1).size(), 1u);
}

TEST(RoadSigns, TheUsersLanguageOrElseTheGroupsFirst) {
  for (std::uint8_t user : {5, 9}) {
    TableFile f;
    // The languages pair up as 21:2, 22:5, 23:5, 31:7, 32:5, the empty group using none. User 5
    // gets 22, 23 and 32; user 9 matches nothing, so each group falls back to its first item's
    // language, 2 and then 7.
    AddSignRoads(f, {Sign({{1}}), Sign({{}, {21, 22, 23}, {31, 32}}, {2, 5, 5, 7, 5})}, 1);
    f.Open(user);
    std::vector<std::uint32_t> refs;
    for (std::uint32_t item : ReadSign(f)) refs.push_back(item & 0x3FFFFF);
    if (user == 5)
      EXPECT_EQ(refs, (std::vector<std::uint32_t>{22, 23, 32}));
    else
      EXPECT_EQ(refs, (std::vector<std::uint32_t>{21, 31}));
  }
  // A list that ends early: the later items take their group's first item's
  // language.
  TableFile f;
  // Item 32 has no language left and takes 7 from item 31. User 5 finds no match in that group, so
  // the fallback to 7 keeps both.
  AddSignRoads(f, {Sign({{1}}), Sign({{}, {21, 22}, {31, 32}}, {2, 5, 7})}, 1);
  f.Open(5);
  std::vector<std::uint32_t> refs;
  for (std::uint32_t item : ReadSign(f)) refs.push_back(item & 0x3FFFFF);
  EXPECT_EQ(refs, (std::vector<std::uint32_t>{22, 31, 32}));
}

TEST(RoadSigns, MissingAndBrokenSigns) {
  TableFile f;
  AddSignRoads(f, {Sign({{1}})}, 3);  // only one sign at the point
  f.Add(5, Exits({{4, 99, 0, 2}}));     // no sign entry for point 99
  f.Add(6, Exits({{4, 8, 0, 7}}));      // road 7 has no tables
  f.Open();
  int status = 0;
  ReadSign(f, 20, &status);
  EXPECT_EQ(status, 1);  // skipping to sign 3 would pass the table's block
  for (std::uint32_t road : {5u, 6u}) {
    MDB_road_exit_iter it{};
    it.road = road;
    it.to = 100;
    ASSERT_EQ(MDB_road_exit_first(&f.src, &it), 0);
    // The count starts at 9 to prove that the read sets it to 0 even when there is no sign.
    std::uint32_t items[4], count = 9;
    EXPECT_EQ(MDB_road_sign_read(&f.src, &it.entry, items, 4, &count), 3) << road;
    EXPECT_EQ(count, 0u);
  }
}

// An exit number is stored as hexadecimal digits: leading zeros are dropped, inner ones stay, and
// zero itself gives "0". No map is needed for this kind, so the tests pass null.
TEST(RoadSigns, ExitNumberTexts) {
  const struct {
    std::uint32_t digits;
    const char* text;
  } cases[] = {{0x00012A, "12A"}, {0, "0"}, {0x30000F, "30000F"}, {0x000009, "9"}, {0x0B0C0D, "B0C0D"}};
  for (const auto& c : cases) {
    char buffer[12];
    ASSERT_EQ(MDB_sign_item_text(nullptr, c.digits, buffer, sizeof buffer, false, 0), 0);
    EXPECT_STREQ(buffer, c.text);
    char16_t wide[12];
    // The size is given in bytes for wide text too, here 24 for 12 units.
    ASSERT_EQ(MDB_sign_item_text(nullptr, c.digits, wide, sizeof wide, true, 0), 0);
    EXPECT_EQ(std::u16string(wide), std::u16string(c.text, c.text + std::strlen(c.text)));
  }
  char small[3];
  // "12A" needs four bytes with its end, so three are refused with 2 rather than cut short; label
  // texts, by contrast, are cut to fit.
  EXPECT_EQ(MDB_sign_item_text(nullptr, 0x12A, small, sizeof small, false, 0), 2);
  EXPECT_EQ(MDB_sign_item_text(nullptr, 0, small, 2, false, 0), 0);
  EXPECT_STREQ(small, "0");
  // The marker shows that the call writes an empty text and does not just leave the buffer alone.
  small[0] = 'x';
  EXPECT_EQ(MDB_sign_item_text(nullptr, 0x12A, small, sizeof small, false, 1), 0);
  EXPECT_EQ(small[0], 0);  // the exit number is not wanted
}

// Takes the count, the index to remove and the array; later elements move down one place, and the
// caller must lower its own count, as the second call does with 3.
TEST(RoadSigns, RemovingFromAnArray) {
  std::uint32_t a[] = {1, 2, 3, 4};
  MDB_array_remove(4, 1, a);
  EXPECT_EQ(a[0], 1u);
  EXPECT_EQ(a[1], 3u);
  EXPECT_EQ(a[2], 4u);
  MDB_array_remove(3, 2, a);  // the last: nothing moves
  EXPECT_EQ(a[2], 4u);
}

}  // namespace

namespace {

// Items of kinds 1-7 are labels of the map: kind 1 as stored, kinds 2-7 in
// mixed case; narrow or UTF-16 as asked.
TEST(RoadSigns, LabelItemsTakeTheirTextsFromTheMapByKind) {
  mapkit::LabelData d;
  const std::uint32_t main = d.Add(mapkit::EightBitLabel("MAIN ST"));
  mpltest::OpenMap open;
  ASSERT_EQ(open.Open(mpltest::LabelMap(9, d.bytes())), MDB_OK);
  struct Row {
    std::uint32_t kind;
    const char* narrow;
    const char16_t* wide;
  };
  const Row rows[] = {
      {1, "MAIN ST", u"MAIN ST"}, {2, "Main St", u"Main St"}, {4, "Main St", u"Main St"}, {7, "Main St", u"Main St"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    // The kind sits above bit 22 and the label's reference below it, the same layout the sign
    // reader returns.
    const std::uint32_t item = row.kind << 23 | main;
    char narrow[32];
    ASSERT_EQ(MDB_sign_item_text(open.get(), item, narrow, sizeof narrow, false, 0), 0);
    EXPECT_STREQ(narrow, row.narrow);
    char16_t wide[32];
    ASSERT_EQ(MDB_sign_item_text(open.get(), item, wide, sizeof wide, true, 0), 0);
    EXPECT_EQ(std::u16string(wide), row.wide);
  }
  // A buffer of 6 bytes holds five characters and the end.
  char small[6];
  ASSERT_EQ(MDB_sign_item_text(open.get(), 1u << 23 | main, small, sizeof small, false, 0), 0);
  EXPECT_STREQ(small, "MAIN ");
}

}  // namespace
