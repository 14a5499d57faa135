// What the waypoints lists show without their window: the name order, the
// cell texts, the column orders, the category filter and where type-ahead
// lands.

#include "VD_WaypointRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VD_CompareItemNames.h"
#include "VD_TestKeys.h"
#include "VD_WaypointCategoryFilter.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"

namespace {

using vdapptest::Wpt;

// The names go through the constructor, which does not keep a leading blank; a test that needs one
// must use SetText.
int CompareNames(const std::wstring& a, const std::wstring& b) { return vd::CompareItemNames(vdb::Name_t(a), vdb::Name_t(b)); }

TEST(CompareItemNames, NumbersCompareAsNumbersEverythingElseAsTextWithoutCase) {
  struct Case_t {
    const wchar_t* a;
    const wchar_t* b;
    int expected;
  };
  // Two names compare by value only if both read as numbers. "007" does not, so it sorts before
  // "7" as text. 2147483648 exceeds an int and falls back to text, where "2" sorts before "3",
  // while 2147483647 is still a number and greater than 3.
  const Case_t cases[] = {
      {L"9", L"10", -1},          {L"10", L"9", 1},           {L"10", L"Alpha", -1},  {L"9", L"Alpha", -1},
      {L"007", L"7", -1},         {L"7", L"007", 1},          {L"+5", L"4", -1},      {L"4", L"+5", 1},
      {L"5a", L"40", 1},          {L"2147483648", L"3", -1},  {L"2147483647", L"3", 1}, {L"0", L"1", -1},
      {L"alpha", L"ALPHA", 0},    {L"beta", L"Alpha", 1},     {L"12", L"12", 0},      {L"-1", L"0", -1},
  };
  for (const Case_t& c : cases) {
    EXPECT_EQ(CompareNames(c.a, c.b), c.expected) << "\"" << testing::PrintToString(std::wstring(c.a)) << "\" vs \""
                                          << testing::PrintToString(std::wstring(c.b)) << "\"";
  }
  // A name keeps a leading blank only when set as it stands: " 5" is then
  // text, and its blank sorts before the digit of "40".
  vdb::Name_t blank;
  blank.SetText(L" 5");
  EXPECT_EQ(vd::CompareItemNames(blank, vdb::Name_t(L"40")), -1);
  int value = 0;
  // A number here is digits only: a sign, a blank, a trailing letter, leading zeros, an empty text
  // or a value beyond int are all refused. The lone "0" in the table above is not a leading zero.
  for (const wchar_t* text : {L"+5", L" 5", L"5a", L"2147483648", L"007", L"", L"-5"}) {
    EXPECT_FALSE(vd::ReadItemNumber(text, value)) << testing::PrintToString(std::wstring(text));
  }
  EXPECT_TRUE(vd::ReadItemNumber(L"2147483647", value));
  EXPECT_EQ(value, 2147483647);
}

TEST(WaypointRows, TheColumnsAreTheTenOfTheListWithNameFirst) {
  EXPECT_EQ(vd::GetWaypointColumnSpec(vd::kWaypointName).position, 0);
  EXPECT_EQ(vd::GetWaypointColumnSpec(vd::kWaypointName).width, 95);
  EXPECT_EQ(vd::GetWaypointColumnSpec(vd::kWaypointName).minimumWidth, 75);
  EXPECT_EQ(vd::GetWaypointColumnSpec(vd::kWaypointSymbol).position, 1);
  const unsigned headings[] = {8981, 9060, 9161, 8954, 8983, 8952, 8984, 9180, 8985, 9179};
  const int formats[] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2};
  for (int c = 0; c < vd::kWaypointColumnCount; ++c) {
    EXPECT_EQ(vd::GetWaypointColumnSpec(c).heading, headings[c]) << c;
    EXPECT_EQ(vd::GetWaypointColumnSpec(c).format, formats[c]) << c;
    // Name and symbol take positions 0 and 1, checked above. For the other columns the index is
    // also the position, so inserting a column shifts everything after it.
    if (c > 1) {
      EXPECT_EQ(vd::GetWaypointColumnSpec(c).position, c) << c;
    }
  }
  // 10 is one past the last column and must be caught before it indexes the table.
  EXPECT_THROW(vd::GetWaypointColumnSpec(10), glo::Assert_t);
}

TEST(WaypointRows, CellsShowTheFirstCommentLineAndLeaveAbsentValuesEmpty) {
  vdb::Waypoint_t waypoint(geo::Position_t(0, 0));
  waypoint.comment = L"a\r\nb";
  // The cells are indexed by the column constants and not by the position on screen, so the name
  // is found under kWaypointName although it is shown first.
  const std::vector<std::wstring> cells = vd::MakeWaypointCells(Wpt(L"Home"), waypoint);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[vd::kWaypointSymbol], L"");
  EXPECT_EQ(cells[vd::kWaypointName], L"Home");
  // The cut falls before the carriage return, so no stray character is left at the end of the
  // cell.
  EXPECT_EQ(cells[vd::kWaypointComment], L"a");
  EXPECT_FALSE(cells[vd::kWaypointPosition].empty());
  for (int c : {vd::kWaypointElevation, vd::kWaypointDepth, vd::kWaypointProximity, vd::kWaypointTemperature,
                vd::kWaypointDateModified}) {
    EXPECT_EQ(cells[static_cast<std::size_t>(c)], L"") << c;
  }
  EXPECT_FALSE(cells[vd::kWaypointDisplay].empty());

  // The same waypoint now has an altitude, a depth and a time; only their presence is tested,
  // since the texts depend on units and formats.
  waypoint.position = geo::Position_t(0, 0, 120.0);
  waypoint.depth = 3.0;
  waypoint.modifiedTime = glo::Time_t(2020, 5, 6, 7, 8, 9);
  const std::vector<std::wstring> full = vd::MakeWaypointCells(Wpt(L"Home"), waypoint);
  EXPECT_FALSE(full[vd::kWaypointElevation].empty());
  EXPECT_FALSE(full[vd::kWaypointDepth].empty());
  EXPECT_FALSE(full[vd::kWaypointDateModified].empty());
}

TEST(WaypointRows, APositionTheGridCannotShowLeavesPositionAndElevationEmpty) {
  geo::Settings_t& settings = geo::GetSettings();
  // The grid is a setting shared by the whole process. It is remembered here so that later tests
  // do not format their positions in the polar grid.
  const geo::Grids_t before = geo::GetDefaultGrid().GetId();
  // The polar grid shows nothing near the equator.
  settings.SetGrid(geo::kGridUps);
  vdb::Waypoint_t waypoint(geo::Position_t(0, 0, 120.0));
  waypoint.depth = 3.0;
  std::vector<std::wstring> cells;
  // An exception is recorded without leaving the test, so the grid is put back either way.
  EXPECT_NO_THROW(cells = vd::MakeWaypointCells(Wpt(L"Equator"), waypoint));
  // This has to come before the ASSERT below, which returns from the test when it fails.
  settings.SetGrid(before);
  ASSERT_EQ(cells.size(), 10u);
  EXPECT_EQ(cells[vd::kWaypointPosition], L"");
  // The altitude of 120 is present, but its cell stays empty together with the position; depth and
  // name are not affected.
  EXPECT_EQ(cells[vd::kWaypointElevation], L"");
  EXPECT_FALSE(cells[vd::kWaypointDepth].empty());
  EXPECT_EQ(cells[vd::kWaypointName], L"Equator");
}

TEST(WaypointRows, ColumnsOrderTheirValuesAbsentFirstAndTiesByName) {
  vdb::Waypoint_t low(geo::Position_t(0, 0, 10.0));
  vdb::Waypoint_t none(geo::Position_t(0, 0));
  vdb::Waypoint_t high(geo::Position_t(0, 0, 500.0));
  // By name Z would come after A, so the result shows that the missing elevation decides before
  // the names do.
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"Z"), none, Wpt(L"A"), low, vd::kWaypointElevation), -1);
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"A"), low, Wpt(L"B"), high, vd::kWaypointElevation), -1);
  // Position: latitude, then longitude, then altitude.
  vdb::Waypoint_t north(geo::Position_t(5, -9));
  vdb::Waypoint_t east(geo::Position_t(4, 9));
  // Latitude 5 against 4 settles the order, although the longitudes point the other way.
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"A"), north, Wpt(L"B"), east, vd::kWaypointPosition), 1);
  // Both lie at one place, so the altitude decides, and the missing one comes first.
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"A"), none, Wpt(L"B"), low, vd::kWaypointPosition), -1);
  // Equal symbols: the names decide.
  vdb::Waypoint_t flag(geo::Position_t(0, 0));
  // The tie-break uses the number-aware name order: as plain text "10" would come before "9".
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"10"), flag, Wpt(L"9"), flag, vd::kWaypointSymbol), 1);
  // The whole comment, ordinal: upper case first.
  vdb::Waypoint_t upper = flag;
  upper.comment = L"B";
  vdb::Waypoint_t lower = flag;
  lower.comment = L"a";
  // "B" has a lower character code than "a", so it comes first, where an order without case would
  // reverse them.
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"X"), upper, Wpt(L"Y"), lower, vd::kWaypointComment), -1);
  vdb::Waypoint_t older = flag;
  older.modifiedTime = glo::Time_t(2001, 1, 1, 0, 0, 0);
  // A waypoint without a modified time sorts before even the oldest date.
  EXPECT_EQ(vd::CompareWaypoints(Wpt(L"A"), flag, Wpt(L"B"), older, vd::kWaypointDateModified), -1);
  EXPECT_THROW(vd::CompareWaypoints(Wpt(L"A"), flag, Wpt(L"B"), flag, 10), glo::Exception_t);
}

TEST(WaypointCategoryFilter, ValuesKeepTheirCategoriesAndMapPointsAlwaysPass) {
  vdb::Database_t database(vdb::Name_t(L"WPT"), 10);
  vdb::Waypoint_t none(geo::Position_t(0, 0));
  vdb::Waypoint_t four(geo::Position_t(0, 0));
  four.categories = 1u << 4;
  vdb::Waypoint_t three(geo::Position_t(0, 0));
  three.categories = 1u << 3;
  vdb::WaypointId_t mapPoint = Wpt(L"Map");
  mapPoint.type = 8;
  database.InsertWaypoint(Wpt(L"None"), none);
  database.InsertWaypoint(Wpt(L"Four"), four);
  database.InsertWaypoint(Wpt(L"Three"), three);
  // The map point carries category 4, yet it must also pass filters 3 and 17, which turn away the
  // user waypoint with the same category.
  database.InsertWaypoint(mapPoint, four);
  database.EndTransaction();
  struct Case_t {
    unsigned value;
    bool none, four, three;
  };
  // Values 0 to 15 select one category bit, 17 those without any category, and 16 lets everything
  // through, as 18 does. For 0 no user waypoint passes because none has that bit.
  const Case_t cases[] = {{16, true, true, true},   {17, true, false, false}, {3, false, false, true},
                          {4, false, true, false},  {18, true, true, true},   {0, false, false, false}};
  for (const Case_t& c : cases) {
    const vd::WaypointCategoryFilter_t filter(c.value);
    EXPECT_EQ(filter.Accepts(Wpt(L"None"), database), c.none) << c.value;
    EXPECT_EQ(filter.Accepts(Wpt(L"Four"), database), c.four) << c.value;
    EXPECT_EQ(filter.Accepts(Wpt(L"Three"), database), c.three) << c.value;
    EXPECT_TRUE(filter.Accepts(mapPoint, database)) << c.value;
  }
  // The list takes user waypoints only, in table order, filtered.
  const vd::WaypointCategoryFilter_t noCategory(17);
  // A null filter means no filtering. Three of the four waypoints are listed because the map point
  // is not a user waypoint.
  EXPECT_EQ(vd::CollectListedWaypoints(database, nullptr).size(), 3u);
  // The map point passes this filter too and is still left out, so the restriction to user
  // waypoints works apart from the filter.
  const std::vector<vdb::WaypointId_t> listed = vd::CollectListedWaypoints(database, &noCategory);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front().GetName().GetText(), L"None");
}

TEST(WaypointRows, TypeAheadStartsAfterTheFocusedRowAndWraps) {
  // start: (count, focused, focused selected, any selected) -> row
  EXPECT_EQ(vd::GetTypeAheadStart(5, 2, false, false), 2);
  EXPECT_EQ(vd::GetTypeAheadStart(5, -1, false, false), 0);
  EXPECT_EQ(vd::GetTypeAheadStart(5, 2, true, true), 3);
  EXPECT_EQ(vd::GetTypeAheadStart(5, 4, true, true), 0);
  EXPECT_EQ(vd::GetTypeAheadStart(5, 2, false, true), 0);

  const std::vector<std::wstring> names = {L"kilo", L"alpha", L"Kappa", L"bravo", L"karl"};
  // The stated return type makes the lambda hand out a reference; without it each call would copy
  // the string.
  auto name = [&](int row) -> const std::wstring& { return names[static_cast<std::size_t>(row)]; };
  // The start row is included in the search: row 1 is "alpha", so the next match is row 2.
  EXPECT_EQ(vd::FindByFirstChar(5, 1, L'k', name), 2);  // "Kappa": any case
  EXPECT_EQ(vd::FindByFirstChar(5, 3, L'k', name), 4);
  EXPECT_EQ(vd::FindByFirstChar(5, 5 % 5, L'K', name), 0);  // wraps to the top
  EXPECT_EQ(vd::FindByFirstChar(5, 0, L'z', name), -1);
  // A composed text: the longest shared beginning, exact characters.
  EXPECT_EQ(vd::FindByPrefix(5, 0, L"kar", name), 4);
  EXPECT_EQ(vd::FindByPrefix(5, 0, L"Ka", name), 2);
  // "karl" and "kilo" both share the one character. Starting at row 1, row 4 is reached before the
  // search wraps to row 0.
  EXPECT_EQ(vd::FindByPrefix(5, 1, L"k", name), 4);  // first found from the start on a tie
  // A shared beginning of no characters is not a match, so the result is -1 and not the start row.
  EXPECT_EQ(vd::FindByPrefix(5, 0, L"x", name), -1);
}

}  // namespace
