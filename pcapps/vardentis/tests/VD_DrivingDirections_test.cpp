// The driving directions of a route without a window: rows, merged
// calculated points, cells, the summary line, the row a map shows and what
// a print holds.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VD_DrivingDirections.h"
#include "VD_LegCourse.h"
#include "VD_RowValues.h"
#include "VD_TestKeys.h"
#include "geo/GEO_GridNames.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"
#include "vdb/database/VDB_Database.h"

namespace {

using vdapptest::Wpt;
using Cells_t = std::vector<std::wstring>;

vdb::WaypointId_t Calculated(std::uint32_t number) {
  return vdb::WaypointId_t(vdb::Name_t(L"Node " + std::to_wstring(number)), 3, L"", number, 2,
                           {0x1F, 0, 0, 0, 0, 0, 0, 0}, 0, 0);
}

std::wstring Length(double metres) { return vd::MeasureText(mat::GetUnitSettings().GetDistanceConverter(), metres); }
std::wstring Time(double seconds) { return vd::SpanText(glo::TimeSpan_t(seconds)); }

class DrivingDirections : public testing::Test {
 protected:
  // A waypoint at lat/lon (semicircles) with its leg time and instruction.
  void Add(const vdb::WaypointId_t& key, std::int32_t lat, std::int32_t lon, double ete = 0,
           const std::wstring& text = {}) {
    vdb::Waypoint_t waypoint{geo::Position_t(lat, lon)};
    waypoint.ete = ete;
    waypoint.routeText = text;
    m_database.InsertWaypoint(key, waypoint);
  }
  const vdb::Waypoint_t& At(const vdb::WaypointId_t& key) const { return *m_database.FindWaypoint(key); }
  // Each point's link runs to the next as a road of two or three positions.
  vdb::Route_t Road(const std::vector<vdb::WaypointId_t>& keys) const {
    vdb::Route_t route;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      vdb::RoutePoint_t point(keys[i]);
      if (i + 1 < keys.size()) {
        const geo::Position_t from = At(keys[i]).position, to = At(keys[i + 1]).position;
        point.path.type = vdb::Path_t::kRoad;
        geo::Polyline_t shape;
        shape.Append(from);
        // A bend half way, so the link is longer than its direct vector.
        shape.Append(geo::Position_t((from.GetLatitude() + to.GetLatitude()) / 2 + 3000,
                                     (from.GetLongitude() + to.GetLongitude()) / 2));
        shape.Append(to);
        point.path.SetPolyline(shape);
      }
      route.points.push_back(point);
    }
    return route;
  }
  vdb::Route_t Straight(const std::vector<vdb::WaypointId_t>& keys) const {
    vdb::Route_t route;
    route.points.emplace_back(keys.front());
    for (std::size_t i = 1; i < keys.size(); ++i) {
      route.AppendVia(vdb::RoutePoint_t(keys[i]), vdb::Path_t(keys[i - 1], keys[i], m_database));
    }
    return route;
  }
  // Each point's link runs straight to the next, of the type given for it
  // (a road where none is given).
  vdb::Route_t Linked(const std::vector<vdb::WaypointId_t>& keys,
                      const std::vector<vdb::Path_t::Type_t>& types = {}) const {
    vdb::Route_t route;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      vdb::RoutePoint_t point(keys[i]);
      if (i + 1 < keys.size()) {
        point.path.type = i < types.size() ? types[i] : vdb::Path_t::kRoad;
        geo::Polyline_t shape;
        shape.Append(At(keys[i]).position);
        shape.Append(At(keys[i + 1]).position);
        point.path.SetPolyline(shape);
      }
      route.points.push_back(point);
    }
    return route;
  }
  static std::wstring Course(const vdb::Path_t& path) { return vd::FormatLegCourse(path.GetDirectVector().Get()); }
  // The way a stretch of road comes in: its last straight, here the half
  // after the bend.
  static std::wstring Arrives(const vdb::Path_t& path) {
    const geo::Polyline_t::Points_t& shape = path.polyline.GetPoints();
    return vd::FormatLegCourse(geo::Vector_t(geo::Segment_t(shape[shape.size() - 2], shape.back())));
  }
  // The course of no direction, as of two coincident positions.
  std::wstring NoCourse(const vdb::WaypointId_t& at) const {
    return vd::FormatLegCourse(geo::Vector_t(At(at).position, 0, 0));
  }

  vdb::Database_t m_database{vdb::Name_t(L""), 32};
};

TEST_F(DrivingDirections, ACalculatedRouteListsTheStartEachInstructionAndEachViaPointMergingSilentPoints) {
  Add(Wpt(L"Home"), 0, 0, 60);
  Add(Calculated(1), 20000, 0, 30, L"Turn left onto Mill Road");
  Add(Calculated(2), 40000, 40000, 45);  // no instruction: merged into the next row
  Add(Calculated(3), 60000, 20000, 20, L"Turn right onto Quay Street");
  Add(Wpt(L"Harbour"), 80000, 20000, 0);
  const vdb::Route_t route = Road({Wpt(L"Home"), Calculated(1), Calculated(2), Calculated(3), Wpt(L"Harbour")});
  const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(route, m_database);
  ASSERT_EQ(rows.size(), 4u);
  const auto& p = route.points;
  const double l0 = p[0].path.GetLength(), l1 = p[1].path.GetLength(), l2 = p[2].path.GetLength(),
               l3 = p[3].path.GetLength();
  std::wstring position;
  const auto Position = [&](const vdb::WaypointId_t& key) { return geo::FormatPosition(position, At(key).position); };
  // number, text, distance, leg length, leg time, total time, course, position, elevation
  const std::vector<Cells_t> expected = {
      {L"1.", L"Home", Length(0), L"", L"", L"0:00:00", L"", Position(Wpt(L"Home")), L""},
      // The course the leg's road comes in with, not the chord of the bend.
      {L"2.", L"Turn left onto Mill Road", Length(l0), Length(l0), Time(60), Time(60), Arrives(p[0].path),
       Position(Calculated(1)), L""},
      // lengths and times of the two links summed, the course of the last one
      {L"3.", L"Turn right onto Quay Street", Length(l0 + l1 + l2), Length(l1 + l2), Time(75), Time(135),
       Arrives(p[2].path), Position(Calculated(3)), L""},
      {L"4.", L"Harbour", Length(l0 + l1 + l2 + l3), Length(l3), Time(20), Time(155), Arrives(p[3].path),
       Position(Wpt(L"Harbour")), L""}};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].cells, expected[i]) << i;
  EXPECT_EQ(rows[2].point, 3u);
  EXPECT_EQ(rows[3].point, 4u);
  EXPECT_NE(Arrives(p[1].path), Arrives(p[2].path));
  EXPECT_NE(Arrives(p[2].path), Course(p[2].path));
  EXPECT_EQ(Time(155), L"0:02:35");
  EXPECT_EQ(vd::MakeDirectionsSummary(route, m_database),
            L"Total Distance: " + Length(route.GetLength()) + L", Total Time: 0:02:35");
}

// A start and a goal a fraction of a foot beside the generated points on
// their road: the step between them points anywhere, and a row's course is
// the way its leg runs.
TEST_F(DrivingDirections, AStepOfAFractionOfAFootToTheGoalOrFromTheStartLeavesEachRowTheCourseOfItsLeg) {
  // Ten units east of the generated point: about 9 cm.
  Add(Wpt(L"Start"), 0, 10, 0);
  Add(Calculated(1), 0, 0, 20, L"Get on Road and drive south");
  Add(Calculated(2), -20000, 0, 40, L"Turn right onto Road");
  Add(Calculated(3), -20000, -30000, 0);  // beside the goal, no instruction
  Add(Wpt(L"Goal"), -20000, -29990, 0);
  const vdb::Route_t route = Linked({Wpt(L"Start"), Calculated(1), Calculated(2), Calculated(3), Wpt(L"Goal")});
  const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(route, m_database);
  ASSERT_EQ(rows.size(), 4u);
  const auto leg = [&](const vdb::WaypointId_t& from, const vdb::WaypointId_t& to) {
    return vd::FormatLegCourse(geo::Vector_t(geo::Segment_t(At(from).position, At(to).position)));
  };
  EXPECT_EQ(rows[0].cells[vd::kDirectionsCourse], L"");
  // 9 cm has no course of its own: none, as for two coincident positions.
  EXPECT_EQ(rows[1].cells[vd::kDirectionsCourse], NoCourse(Calculated(1)));
  EXPECT_EQ(rows[2].cells[vd::kDirectionsCourse], leg(Calculated(1), Calculated(2)));
  EXPECT_EQ(rows[2].cells[vd::kDirectionsCourse], L"180\u00b0 true");
  // West along the road, not east along the last 9 cm.
  EXPECT_EQ(rows[3].cells[vd::kDirectionsCourse], leg(Calculated(2), Wpt(L"Goal")));
  EXPECT_EQ(rows[3].cells[vd::kDirectionsCourse], L"270\u00b0 true");
  EXPECT_EQ(rows[3].cells[vd::kDirectionsLegLength], Length(route.points[2].path.GetLength() + route.points[3].path.GetLength()));
}

// Legs whose last links are no way of their own: each row lists the course
// its leg arrives with along the road, not the step that joins the leg to
// its goal, and not an earlier leg's.
TEST_F(DrivingDirections, EachRowListsTheWayItsLegArrivesNotAStepBackToItsGoalNorAnEarlierLegsWay) {
  constexpr auto kDirect = vdb::Path_t::kDirect, kRoad = vdb::Path_t::kRoad;
  // The calculation moved a goal 3 m east of a node onto the node: the
  // route drives west past the goal to the node, whose last step is of no
  // length, and comes back 3 m over the straight step to the goal.
  Add(Wpt(L"Start"), 0, 40010);
  Add(Calculated(1), 0, 40000, 0, L"Get on Road and drive west");
  Add(Calculated(2), 0, 0);
  Add(Calculated(3), 0, 0);
  Add(Wpt(L"Goal"), 0, 320);
  const vdb::Route_t past = Linked({Wpt(L"Start"), Calculated(1), Calculated(2), Calculated(3), Wpt(L"Goal")},
                                   {kDirect, kRoad, kRoad, kDirect});
  // A turn and then a goal 1.4 m along the new road: that leg has no link
  // of two metres.
  Add(Wpt(L"Home"), 0, 5);
  Add(Calculated(4), 0, 0, 0, L"Get on Road and drive south");
  Add(Calculated(5), -20000, 0, 0, L"Turn right onto Road");
  Add(Calculated(6), -20000, -150);
  Add(Wpt(L"Shop"), -20010, -150);
  const vdb::Route_t shortLast = Linked({Wpt(L"Home"), Calculated(4), Calculated(5), Calculated(6), Wpt(L"Shop")},
                                        {kDirect, kRoad, kRoad, kDirect});
  // A start 19 m beyond the end of its road: its first leg is the step
  // onto the road alone, which is the way that leg runs.
  Add(Wpt(L"Field"), 0, -2048);
  Add(Calculated(7), 0, 0, 0, L"Get on Road and drive east");
  Add(Wpt(L"Gate"), 0, 20000);
  const vdb::Route_t offTheEnd = Linked({Wpt(L"Field"), Calculated(7), Wpt(L"Gate")}, {kDirect, kRoad});
  const struct Case_t {
    const char* what;
    const vdb::Route_t& route;
    std::vector<std::wstring> courses;
  } cases[] = {
      {"a goal moved onto the node beyond it", past, {L"", NoCourse(Calculated(1)), L"270\u00b0 true"}},
      {"a last leg of 1.4 m", shortLast, {L"", NoCourse(Calculated(4)), L"180\u00b0 true", NoCourse(Wpt(L"Shop"))}},
      {"a start off the end of its road", offTheEnd, {L"", L"90\u00b0 true", L"90\u00b0 true"}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(c.route, m_database);
    std::vector<std::wstring> courses;
    for (const vd::DirectionRow_t& row : rows) courses.push_back(row.cells[vd::kDirectionsCourse]);
    EXPECT_EQ(courses, c.courses);
  }
}

TEST_F(DrivingDirections, UserViaPointsGiveStraightLegsNoLegTimesAndASummaryWithoutTime) {
  Add(Wpt(L"A"), 0, 0);
  Add(Wpt(L"B"), 100000, 0);
  Add(Wpt(L"C"), 100000, 100000);
  vdb::Route_t route = Straight({Wpt(L"A"), Wpt(L"B"), Wpt(L"C")});
  std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(route, m_database);
  ASSERT_EQ(rows.size(), 3u);
  const double ab = route.points[0].path.GetLength(), bc = route.points[1].path.GetLength();
  EXPECT_EQ(rows[1].cells[vd::kDirectionsLegLength], Length(ab));
  EXPECT_EQ(rows[2].cells[vd::kDirectionsLegLength], Length(bc));
  EXPECT_EQ(rows[2].cells[vd::kDirectionsDistance], Length(ab + bc));
  for (const vd::DirectionRow_t& row : rows) {
    EXPECT_EQ(row.cells[vd::kDirectionsLegTime], L"");
    EXPECT_EQ(row.cells[vd::kDirectionsTotalTime], L"0:00:00");
  }
  EXPECT_EQ(rows[2].cells[vd::kDirectionsNumber], L"3.");
  EXPECT_EQ(vd::MakeDirectionsSummary(route, m_database), L"Total Distance: " + Length(ab + bc));

  // A link without two positions: the next row has the course of a vector
  // of no length at its own waypoint.
  route.points[0].path = vdb::Path_t();
  rows = vd::BuildDrivingDirections(route, m_database);
  EXPECT_EQ(rows[1].cells[vd::kDirectionsCourse], vd::FormatLegCourse(geo::Vector_t(At(Wpt(L"B")).position, 0, 0)));
  EXPECT_EQ(rows[1].cells[vd::kDirectionsLegLength], Length(0));
  EXPECT_FALSE(rows[1].cells[vd::kDirectionsCourse].empty());
}

TEST_F(DrivingDirections, APositionTheGridCannotShowEmptiesOnlyPositionAndElevation) {
  Add(Wpt(L"A"), 0, 0);
  Add(Wpt(L"B"), 100000, 0);
  vdb::Waypoint_t b = At(Wpt(L"B"));
  b.position.SetAltitudeMetres(120);
  m_database.UpdateWaypoint(Wpt(L"B"), b);
  const vdb::Route_t route = Straight({Wpt(L"A"), Wpt(L"B")});
  const std::vector<vd::DirectionRow_t> shown = vd::BuildDrivingDirections(route, m_database);
  EXPECT_EQ(shown[1].cells[vd::kDirectionsElevation],
            vd::MeasureText(mat::GetUnitSettings().GetElevationConverter(), 120.0));
  EXPECT_FALSE(shown[1].cells[vd::kDirectionsPosition].empty());

  geo::Settings_t& settings = geo::GetSettings();
  const geo::Grids_t grid = geo::GetDefaultGrid().GetId();
  // The polar grid cannot show a point near the equator.
  settings.SetGrid(geo::kGridUps);
  std::vector<vd::DirectionRow_t> rows;
  EXPECT_NO_THROW(rows = vd::BuildDrivingDirections(route, m_database));
  settings.SetGrid(grid);
  ASSERT_EQ(rows.size(), 2u);
  for (int column : {vd::kDirectionsPosition, vd::kDirectionsElevation}) EXPECT_EQ(rows[1].cells[column], L"");
  for (int column : {vd::kDirectionsNumber, vd::kDirectionsText, vd::kDirectionsDistance, vd::kDirectionsLegLength,
                     vd::kDirectionsTotalTime}) {
    EXPECT_EQ(rows[1].cells[column], shown[1].cells[column]) << column;
  }
}

TEST_F(DrivingDirections, TheRowOfASecondVisitShowsItsOwnPointAndARowTheRouteLostShowsNothing) {
  Add(Wpt(L"A"), 0, 0);
  Add(Wpt(L"B"), 100000, 0);
  vdb::Route_t route = Road({Wpt(L"A"), Wpt(L"B"), Wpt(L"A"), Wpt(L"B")});
  // The second visit leaves A on another road: its link starts elsewhere.
  route.points[2].path.polyline.GetPoints().front() = geo::Position_t(-5000, 2000);
  const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(route, m_database);
  ASSERT_EQ(rows.size(), 4u);
  const vdb::RoutePoint_t* second = vd::FindRowPoint(route, rows[2], Wpt(L"A"));
  ASSERT_EQ(second, &route.points[2]);
  EXPECT_EQ(vd::GetRowMapPosition(*second, m_database), geo::Position_t(-5000, 2000));
  EXPECT_EQ(vd::GetRowMapPosition(route.points[0], m_database), At(Wpt(L"A")).position);
  // The last point has no link: its waypoint.
  EXPECT_EQ(vd::GetRowMapPosition(route.points[3], m_database), At(Wpt(L"B")).position);
  // The route lost its last points, or the row names another waypoint.
  const vd::DirectionRow_t lastRow = rows[3];
  route.points.resize(2);
  EXPECT_EQ(vd::FindRowPoint(route, lastRow, Wpt(L"B")), nullptr);
  EXPECT_EQ(vd::FindRowPoint(route, rows[1], Wpt(L"A")), nullptr);
}

TEST_F(DrivingDirections, AWaypointTheDatabaseLacksIsAFailedCheck) {
  Add(Wpt(L"A"), 0, 0);
  vdb::Route_t route;
  route.points.emplace_back(Wpt(L"A"));
  route.points.emplace_back(Wpt(L"Gone"));
  EXPECT_THROW(vd::BuildDrivingDirections(route, m_database), glo::Assert_t);
  EXPECT_THROW(vd::GetRowMapPosition(route.points[1], m_database), glo::Assert_t);
}

TEST_F(DrivingDirections, APrintHoldsEveryColumnByIndexEveryRowsCellsAndTheNotes) {
  Add(Wpt(L"A"), 0, 0);
  Add(Wpt(L"B"), 100000, 0);
  vdb::Route_t route = Straight({Wpt(L"A"), Wpt(L"B")});
  route.comment = L"Bring a map.";
  const std::vector<vd::DirectionRow_t> rows = vd::BuildDrivingDirections(route, m_database);
  std::vector<prt::DirectionsColumn_t> columns(vd::kDirectionsColumnCount);
  columns[3] = {L"Leg Length", 0, prt::kListFormatRight};
  const prt::Directions_t print = vd::MakeDirectionsPrint(L"Coast", route, rows, columns);
  EXPECT_EQ(print.routeName, L"Coast");
  EXPECT_EQ(print.freeText, L"Bring a map.");
  ASSERT_EQ(print.columns.size(), 9u);
  EXPECT_EQ(print.columns[3].header, L"Leg Length");
  ASSERT_EQ(print.rows.size(), 2u);
  EXPECT_EQ(print.rows[1], rows[1].cells);
  // More rows than the route has points: the table is not the route's.
  route.points.pop_back();
  EXPECT_THROW(vd::MakeDirectionsPrint(L"Coast", route, rows, columns), glo::Assert_t);
  EXPECT_EQ(prt::DirectionsDocumentName(std::wstring(40, L'x')).size(), 31u);
}

}  // namespace
