// What the Routes and Tracks pages show without their windows: columns,
// cell texts and the orders of the columns.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VD_RouteRows.h"
#include "VD_TestKeys.h"
#include "VD_TrackRows.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_RegSettings.h"

namespace {

using vdapptest::Rte;
using vdapptest::Trk;
using vdapptest::Wpt;

// One column as expected. The column's number is its index in the list, while position is its
// place on the page: column 0 of the routes has position 5 and is thus shown last.
struct ColumnCase_t {
  unsigned heading;
  int position;
  int format;
  int width;
  int minimumWidth;
};

// Takes the lookup as a function pointer, so the same check serves routes and tracks. It also asks
// for one column past the end and expects an assertion, which fails if a column is added without
// extending the list here.
void ExpectColumns(const std::vector<ColumnCase_t>& expected, const vd::ListColumnSpec_t& (*spec)(int)) {
  for (std::size_t c = 0; c < expected.size(); ++c) {
    const vd::ListColumnSpec_t& got = spec(static_cast<int>(c));
    EXPECT_EQ(got.heading, expected[c].heading) << c;
    EXPECT_EQ(got.position, expected[c].position) << c;
    EXPECT_EQ(got.format, expected[c].format) << c;
    EXPECT_EQ(got.width, expected[c].width) << c;
    EXPECT_EQ(got.minimumWidth, expected[c].minimumWidth) << c;
  }
  EXPECT_THROW(spec(static_cast<int>(expected.size())), glo::Assert_t);
}

TEST(RouteTrackRows, TheColumnsHaveNameFirstWithItsMinimumAndColorLast) {
  ExpectColumns({{9412, 5, 2, 60, 0},
                 {9060, 0, 0, 140, 75},
                 {8974, 1, 1, 75, 0},
                 {8975, 2, 1, 55, 0},
                 {8976, 3, 1, 75, 0},
                 {9248, 4, 1, 89, 0}},
                vd::GetRouteColumnSpec);
  ExpectColumns({{9412, 7, 2, 60, 0},
                 {9060, 0, 0, 105, 75},
                 {8977, 1, 2, 68, 0},
                 {8978, 2, 2, 116, 0},
                 {8979, 3, 2, 103, 0},
                 {8974, 4, 1, 72, 0},
                 {9146, 5, 1, 72, 0},
                 {8980, 6, 1, 92, 0}},
                vd::GetTrackColumnSpec);
}

// A, B and C form a right angle: B lies due north of A, and C has B's latitude but lies further
// east. The first coordinate is therefore the latitude.
class RouteRows : public testing::Test {
 protected:
  void SetUp() override {
    m_database.InsertWaypoint(Wpt(L"A"), vdb::Waypoint_t(geo::Position_t(0, 0)));
    m_database.InsertWaypoint(Wpt(L"B"), vdb::Waypoint_t(geo::Position_t(100000, 0)));
    m_database.InsertWaypoint(Wpt(L"C"), vdb::Waypoint_t(geo::Position_t(100000, 100000)));
  }
  vdb::Route_t Route(std::initializer_list<const wchar_t*> names) const {
    vdb::Route_t route;
    for (const wchar_t* name : names) route.points.emplace_back(Wpt(name));
    return route;
  }
  vdb::Database_t m_database{vdb::Name_t(L""), 32};
};

TEST_F(RouteRows, ViaPointsCountNoCalculatedPointAndTheCourseRunsFromTheFirstToTheLast) {
  vdb::Route_t route = Route({L"A", L"B"});
  vdb::WaypointId_t turn(vdb::Name_t(L""), 3, L"", 1, 2, {0x1F, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
  // Puts the calculated point between A and B. The route now has three points, of which two count
  // as via points.
  route.points.insert(route.points.begin() + 1, vdb::RoutePoint_t(turn));
  m_database.InsertWaypoint(turn, vdb::Waypoint_t(geo::Position_t(50000, 0)));
  const vd::RouteValues_t values = vd::GetRouteValues(route, m_database);
  EXPECT_EQ(values.viaPoints, 2u);
  // Has to stop the test when the course is absent, because the next line takes its value.
  ASSERT_TRUE(values.course.IsSet());
  EXPECT_NEAR(values.course.Get().GetBearing(), 0.0, 1e-6);  // due north
  const std::vector<std::wstring> cells = vd::MakeRouteCells(Rte(L"Coast"), values);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[vd::kRouteColor], L"");
  EXPECT_EQ(cells[vd::kRouteName], L"Coast");
  EXPECT_EQ(cells[vd::kRouteViaPoints], L"2");
  EXPECT_FALSE(cells[vd::kRouteCourse].empty());
  EXPECT_FALSE(cells[vd::kRouteLength].empty());

  // No points: no course, no time, zero via points.
  const vd::RouteValues_t empty = vd::GetRouteValues(vdb::Route_t(), m_database);
  EXPECT_FALSE(empty.course.IsSet());
  EXPECT_FALSE(empty.time.IsSet());
  // Absent values turn into empty cells, whereas a count of zero is shown as "0".
  const std::vector<std::wstring> emptyCells = vd::MakeRouteCells(Rte(L"E"), empty);
  EXPECT_EQ(emptyCells[vd::kRouteCourse], L"");
  EXPECT_EQ(emptyCells[vd::kRouteTime], L"");
  EXPECT_EQ(emptyCells[vd::kRouteViaPoints], L"0");
}

TEST_F(RouteRows, ACourseTheHeadingFormatRejectsIsEmpty) {
  geo::Settings_t& settings = geo::GetSettings();
  // Grid and heading are settings of the whole program, kept here and put back before the first
  // check that can leave the test.
  const geo::Grids_t grid = geo::GetDefaultGrid().GetId();
  const geo::Headings_t heading = settings.GetHeadingType();
  // Grid north of the polar grid has no meaning near the equator.
  settings.SetGrid(geo::kGridUps);
  settings.SetHeadingType(geo::kHeadingGrid);
  std::vector<std::wstring> cells;
  // An exception is recorded as a failure but does not end the test, so the settings below are
  // still restored. The cells would then be empty, and the size check stops the test before they
  // are indexed.
  EXPECT_NO_THROW(cells = vd::MakeRouteCells(Rte(L"R"), vd::GetRouteValues(Route({L"A", L"C"}), m_database)));
  settings.SetHeadingType(heading);
  settings.SetGrid(grid);
  ASSERT_EQ(cells.size(), 6u);
  EXPECT_EQ(cells[vd::kRouteCourse], L"");
}

TEST_F(RouteRows, ColumnsOrderByValueWithAbsentTimesFirst) {
  // Both start without a time. The comparison gives -1, 0 or 1, and only the column asked for
  // decides: equal lengths give 0 whatever the other fields hold.
  vd::RouteValues_t a, b;
  a.length = 10;
  b.length = 10;
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteLength), 0);
  b.length = 20;
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteLength), -1);
  b.time = glo::TimeSpan_t(60);
  // An unset time comes before one of 60 seconds; once a has 120 seconds the order turns round.
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteTime), -1);
  EXPECT_EQ(vd::CompareRouteValues(b, a, vd::kRouteTime), 1);
  a.time = glo::TimeSpan_t(120);
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteTime), 1);
  a.viaPoints = 3;
  b.viaPoints = 12;
  // Compared as numbers: as texts, "12" would come before "3".
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteViaPoints), -1);
  a.color = 2;
  b.color = 1;
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteColor), 1);
  // The values hold no name, so this column finds them equal, and an order by name has to come
  // from the keys.
  EXPECT_EQ(vd::CompareRouteValues(a, b, vd::kRouteName), 0);
  // The columns run from 0 to 5, so 6 is the first number that is refused.
  EXPECT_THROW(vd::CompareRouteValues(a, b, 6), glo::Exception_t);
}

TEST(TrackRows, ATrackWithoutPointsShowsZerosAndEmptyTimes) {
  const std::vector<std::wstring> cells = vd::MakeTrackCells(Trk(L"T"), vdb::Track_t());
  ASSERT_EQ(cells.size(), 8u);
  const mat::Units_t& units = mat::GetUnitSettings();
  EXPECT_EQ(cells[vd::kTrackName], L"T");
  EXPECT_EQ(cells[vd::kTrackPoints], L"0");
  // The expected text comes from the current unit settings, so the check does not depend on which
  // units are chosen.
  EXPECT_EQ(cells[vd::kTrackLength], units.GetDistanceConverter().FormatWithUnit(0.0, true, {}));
  EXPECT_EQ(cells[vd::kTrackArea], units.GetAreaConverter().FormatWithUnit(0.0, true, {}));
  for (int c : {vd::kTrackColor, vd::kTrackStartTime, vd::kTrackElapsedTime, vd::kTrackAvgSpeed}) {
    EXPECT_EQ(cells[static_cast<std::size_t>(c)], L"") << c;
  }
}

// Point i lies 1000 units further north for each step and is secondsApart times i later than the
// first: three points at 10 seconds span 20 seconds.
vdb::Track_t TimedTrack(int points, double secondsApart) {
  vdb::Track_t track;
  for (int i = 0; i < points; ++i) {
    vdb::Trackpoint_t point(geo::Position_t(1000 * i, 0));
    point.time = glo::Time_t(2020, 5, 6, 7, 8, 9) + glo::TimeSpan_t(secondsApart * i);
    track.AppendTrackpoint(point);
  }
  return track;
}

TEST(TrackRows, ATrackWithoutTimesSortsFirstByAverageSpeedAndTimedCellsAreFilled) {
  const vdb::Track_t untimed = vdapptest::TrackNorthFrom(0, 3);
  const vdb::Track_t timed = TimedTrack(3, 10);
  const std::vector<std::wstring> cells = vd::MakeTrackCells(Trk(L"T"), untimed);
  EXPECT_EQ(cells[vd::kTrackElapsedTime], L"");
  EXPECT_EQ(cells[vd::kTrackAvgSpeed], L"");
  EXPECT_EQ(cells[vd::kTrackPoints], L"3");
  EXPECT_EQ(vd::CompareTrackValues(untimed, timed, vd::kTrackAvgSpeed), -1);
  EXPECT_EQ(vd::CompareTrackValues(timed, untimed, vd::kTrackAvgSpeed), 1);
  EXPECT_EQ(vd::CompareTrackValues(untimed, timed, vd::kTrackStartTime), -1);
  EXPECT_EQ(vd::CompareTrackValues(untimed, timed, vd::kTrackElapsedTime), -1);
  // Both tracks have the same length, so the orders found above come from the times alone.
  EXPECT_EQ(vd::CompareTrackValues(untimed, timed, vd::kTrackLength), 0);
  EXPECT_EQ(vd::CompareTrackValues(vdb::Track_t(), timed, vd::kTrackPoints), -1);
  EXPECT_THROW(vd::CompareTrackValues(untimed, timed, 8), glo::Exception_t);
  const std::vector<std::wstring> full = vd::MakeTrackCells(Trk(L"T"), timed);
  // Two intervals of 10 seconds between three points.
  EXPECT_EQ(full[vd::kTrackElapsedTime], L"0:00:20");
  EXPECT_FALSE(full[vd::kTrackAvgSpeed].empty());
  EXPECT_FALSE(full[vd::kTrackStartTime].empty());
}

TEST(TrackRows, WithUtcTimeAndAnOffsetOfTwoHoursTheStartTimeEndsWithItsLabel) {
  win::TimeSettings_t& settings = win::GetTimeSettings();
  const bool local = settings.UseLocalTime().Get();
  const glo::TimeSpan_t offset = settings.UserUtcOffset().Get();
  settings.UseLocalTime().Set(false);
  settings.UserUtcOffset().Set(glo::TimeSpan_t(2 * 3600));
  // The texts are made while the changed settings apply. The old ones are restored right after,
  // before a failing assertion could leave the test and pass UTC on to later tests.
  const std::vector<std::wstring> cells = vd::MakeTrackCells(Trk(L"T"), TimedTrack(2, 5));
  settings.UseLocalTime().Set(local);
  settings.UserUtcOffset().Set(offset);
  const std::wstring& start = cells[vd::kTrackStartTime];
  const std::wstring label = L"(UTC+2)";
  // The sizes are unsigned: with a text shorter than the label the subtraction below would wrap
  // round and substr would throw.
  ASSERT_GE(start.size(), label.size());
  EXPECT_EQ(start.substr(start.size() - label.size()), label) << testing::PrintToString(start);
}

}  // namespace
