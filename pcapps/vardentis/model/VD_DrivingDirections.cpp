/*
 * Turns a route into the table of driving directions and derives the summary line, the map
 * position of a row and the print data from the same route. The builder walks the points once,
 * carrying running totals and the pending length, time and course of points that get no row. Each
 * finished row keeps the index of its route point, which the later lookup checks against a key.
 * Waypoints are looked up in the database by the key of the route point.
 */
#include "VD_DrivingDirections.h"

#include "VD_LegCourse.h"
#include "VD_RowValues.h"
#include "fmt/FMT_LegCourse.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_TimeSpan.h"
#include "mat/MAT_Units.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

constexpr const char* kDirectionsSource = "DrivingDirectionsPage";

std::wstring TimeText(double seconds) { return SpanText(glo::TimeSpan_t(seconds)); }

}  // namespace

std::vector<DirectionRow_t> BuildDrivingDirections(const vdb::Route_t& route, const vdb::Database_t& database) {
  const mat::Units_t& units = mat::GetUnitSettings();
  const mat::UnitConverterIntf_t& distance = units.GetDistanceConverter();
  const mat::UnitConverterIntf_t& elevation = units.GetElevationConverter();
  std::vector<DirectionRow_t> rows;
  double runningDistance = 0, pendingLength = 0, previousLength = 0;
  double pendingTime = 0, previousTime = 0, runningTime = 0;
  int counter = 0;
  fmt::LegCourse_t legCourse;
  // A point's path and time belong to the leg that starts there, so they count only from the next
  // point on. With A, b, C, where b gets no row and the legs are 100 and 50: A shows distance 0, b
  // adds 100 to the pending length, and C shows leg length 150 and distance 150.
  for (std::size_t i = 0; i < route.points.size(); ++i) {
    const vdb::RoutePoint_t& point = route.points[i];
    const vdb::Waypoint_t* waypoint = database.FindWaypoint(point.key);
    glo::Assert(waypoint != nullptr, kDirectionsSource, 80);
    const bool calculated = point.key.IsAutoRoutePoint();
    const std::wstring text = calculated ? waypoint->routeText : point.key.GetName().GetText();
    DirectionRow_t row;
    row.cells.resize(kDirectionsColumnCount);
    std::vector<std::wstring>& cells = row.cells;
    cells[kDirectionsDistance] = MeasureText(distance, runningDistance);
    cells[kDirectionsTotalTime] = TimeText(runningTime);
    // Position comes first, so one that cannot be formatted leaves the elevation cell empty too,
    // while a failing elevation keeps the position already stored.
    try {
      std::wstring position;
      geo::FormatPosition(position, waypoint->position);
      cells[kDirectionsPosition] = position;
      if (waypoint->position.GetAltitude().IsSet()) {
        cells[kDirectionsElevation] = MeasureText(elevation, waypoint->position.GetAltitude().Get());
      }
    } catch (const glo::OutOfRange_t&) {
      // what was not filled stays empty
    }
    // The first point has no leg before it, so its leg length, leg time and course cells stay
    // empty.
    if (i > 0) {
      pendingLength += previousLength;
      cells[kDirectionsLegLength] = MeasureText(distance, pendingLength);
      pendingTime += previousTime;
      // A via point reached with no pending time gets an empty cell instead of a zero; a
      // calculated point shows its time even when it is zero.
      if (calculated || pendingTime > 0) cells[kDirectionsLegTime] = TimeText(pendingTime);
      // A leg without a course of its own has no direction: a vector of no
      // length, heading 0, at this point, as for two coincident positions.
      const glo::Optional_t<geo::Vector_t>& course = legCourse.Get();
      cells[kDirectionsCourse] =
          FormatLegCourse(course.IsSet() ? course.Get() : geo::Vector_t(waypoint->position, 0.0, 0.0));
    }
    // The pending sums are cleared only when a row is emitted; otherwise they pass on to the next
    // row. The number counts emitted rows, not route points.
    const bool emitted = fmt::IsDirectionsRow(point, *waypoint);
    if (emitted) {
      ++counter;
      cells[kDirectionsNumber] = std::to_wstring(counter) + L".";
      cells[kDirectionsText] = text;
      row.point = i;
      // The row is moved from here, and the cells reference points into it, so neither may be read
      // after this.
      rows.push_back(std::move(row));
      pendingLength = 0;
      pendingTime = 0;
    }
    // Runs after the course cell is filled, so that cell describes the way up to this point and
    // not the leg leaving it.
    legCourse.Pass(route, i, emitted);
    previousLength = point.path.GetLength();
    runningDistance += previousLength;
    previousTime = waypoint->ete;
    runningTime += previousTime;
  }
  return rows;
}

std::wstring MakeDirectionsSummary(const vdb::Route_t& route, const vdb::Database_t& database) {
  const mat::UnitConverterIntf_t& distance = mat::GetUnitSettings().GetDistanceConverter();
  std::wstring summary = win::ResourceString_t(9101, kDirectionsSource, __LINE__)
                             .Format(MeasureText(distance, route.GetLength()), kDirectionsSource, __LINE__);
  const glo::Optional_t<glo::TimeSpan_t> time = route.GetTime(database);
  if (time.IsSet()) {
    summary += win::ResourceString_t(9102, kDirectionsSource, __LINE__).Format(SpanText(time), kDirectionsSource,
                                                                                __LINE__);
  }
  return summary;
}

// The result points into the route's own vector and holds only until its points change. The key is
// compared because an index still in range may belong to another point once the route has been
// edited.
const vdb::RoutePoint_t* FindRowPoint(const vdb::Route_t& route, const DirectionRow_t& row,
                                      const vdb::WaypointId_t& key) {
  if (row.point >= route.points.size()) return nullptr;
  const vdb::RoutePoint_t& point = route.points[row.point];
  return point.key.IsSameKey(key) ? &point : nullptr;
}

geo::Position_t GetRowMapPosition(const vdb::RoutePoint_t& point, const vdb::Database_t& database) {
  // The database is consulted only when the link has no points, so the waypoint need not exist
  // otherwise.
  if (!point.path.polyline.IsEmpty()) return point.path.polyline.GetPoints().front();
  const vdb::Waypoint_t* waypoint = database.FindWaypoint(point.key);
  glo::Assert(waypoint != nullptr, kDirectionsSource, 843);
  return waypoint->position;
}

prt::Directions_t MakeDirectionsPrint(const std::wstring& routeName, const vdb::Route_t& route,
                                      const std::vector<DirectionRow_t>& rows,
                                      const std::vector<prt::DirectionsColumn_t>& columns) {
  // The builder makes at most one row for each point, so more rows than points means the rows
  // belong to another route.
  glo::Assert(rows.size() <= route.points.size(), kDirectionsSource, 325);
  prt::Directions_t print;
  print.routeName = routeName;
  print.freeText = route.comment;
  print.columns = columns;
  print.rows.reserve(rows.size());
  for (const DirectionRow_t& row : rows) {
    // Every column needs a cell at its index. Fewer columns than cells is accepted, and the whole
    // row is copied even then.
    glo::Assert(row.cells.size() >= columns.size(), kDirectionsSource, 382);
    print.rows.push_back(row.cells);
  }
  return print;
}

}  // namespace vd
