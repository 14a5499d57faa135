/*
 * Turns a route into the values and texts of a list row and orders two rows by a column.
 * GetRouteValues reads the route and the database into a RouteValues_t; MakeRouteCells and
 * CompareRouteValues then work from that without the database. Time and course may be unset, which
 * the later steps have to allow for.
 */
#include "VD_RouteRows.h"

#include <iterator>

#include "geo/GEO_Heading.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"

namespace vd {

namespace {

// The entries stand in the order of the column numbers, because GetRouteColumnSpec uses the column
// as the index.
constexpr ListColumnSpec_t kRouteColumns[kRouteColumnCount] = {
    {9412, 5, 2, 60, 0}, {9060, 0, 0, 140, 75}, {8974, 1, 1, 75, 0},
    {8975, 2, 1, 55, 0}, {8976, 3, 1, 75, 0},   {9248, 4, 1, 89, 0}};

// Goes through the same heading setting as the course cell, so sorting follows the course as
// shown.
glo::Optional_t<double> CourseDegrees(const RouteValues_t& values) {
  if (!values.course.IsSet()) return {};
  return geo::GetSettings().GetCurrentHeading().GetHeading(values.course.Get());
}

}  // namespace

const ListColumnSpec_t& GetRouteColumnSpec(int column) {
  glo::Assert(column >= 0 && column < kRouteColumnCount, __FILE__, __LINE__);
  return kRouteColumns[column];
}

RouteValues_t GetRouteValues(const vdb::Route_t& route, const vdb::Database_t& database, int column) {
  RouteValues_t values;
  // A negative column asks for all values. Otherwise only what that column needs is worked out, so
  // sorting by length looks up no waypoints; the colour is filled in either way.
  const bool all = column < 0;
  if (all || column == kRouteLength) values.length = route.GetLength();
  if (all || column == kRouteViaPoints) {
    values.viaPoints = static_cast<std::size_t>(std::distance(route.BeginVias(), route.EndVias()));
  }
  values.color = route.color;
  if (route.points.empty() || !(all || column == kRouteTime || column == kRouteCourse)) return values;
  const vdb::Waypoint_t* first = database.FindWaypoint(route.points.front().key);
  const vdb::Waypoint_t* last = database.FindWaypoint(route.points.back().key);
  if (first == nullptr || last == nullptr) return values;  // gone before the rebuild that follows
  values.course = geo::Vector_t(geo::Segment_t(first->position, last->position));
  // A time that cannot be worked out costs only the time: the course is already set and the row
  // still gets its other values.
  try {
    values.time = route.GetTime(database);
  } catch (const glo::Exception_t&) {
    values.time = glo::Optional_t<glo::TimeSpan_t>();
  }
  return values;
}

std::vector<std::wstring> MakeRouteCells(const vdb::RouteId_t& key, const RouteValues_t& values) {
  // The cell of kRouteColor stays empty, as no text is written for it below.
  std::vector<std::wstring> cells(kRouteColumnCount);
  cells[kRouteName] = key.GetName().GetText();
  cells[kRouteLength] = MeasureText(mat::GetUnitSettings().GetDistanceConverter(), values.length);
  cells[kRouteTime] = SpanText(values.time);
  if (values.course.IsSet()) {
    try {
      geo::GetSettings().GetCurrentHeading().Format(cells[kRouteCourse], values.course.Get(), 0);
    } catch (const glo::OutOfRange_t&) {
      // Drops anything Format may have written before it threw.
      cells[kRouteCourse].clear();
    }
  }
  cells[kRouteViaPoints] = std::to_wstring(values.viaPoints);
  return cells;
}

int CompareRouteValues(const RouteValues_t& a, const RouteValues_t& b, int column) {
  switch (column) {
    case kRouteColor: return OrderValues(static_cast<std::int32_t>(a.color), static_cast<std::int32_t>(b.color));
    case kRouteLength: return OrderValues(a.length, b.length);
    case kRouteTime: return OrderOptionalValues(SpanSeconds(a.time), SpanSeconds(b.time));
    case kRouteCourse: return OrderOptionalValues(CourseDegrees(a), CourseDegrees(b));
    case kRouteViaPoints: return OrderValues(a.viaPoints, b.viaPoints);
    // The name belongs to the route's key, which is not passed in, so this column leaves the two
    // rows level.
    case kRouteName: return 0;
    default: throw glo::Exception_t("RoutesPage", 552);
  }
}

}  // namespace vd
