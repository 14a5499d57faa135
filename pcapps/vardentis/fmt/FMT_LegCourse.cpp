#include "fmt/FMT_LegCourse.h"

#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace fmt {

namespace {

// A link whose ends lie closer than this has no course of its own: a step
// of a fraction of a foot, as lies between a start or goal a little off its
// road and the calculated point beside it, points anywhere.
constexpr double kLeastCourseLength = 2.0;

// The straight step between a via point and the first or last calculated
// point of its leg is where the leg meets the road, not a way the route
// drives: a fraction of a foot to a waypoint beside its road, or a few
// metres back to a goal the calculation moved onto the node beyond it (the
// route drives past the goal to the node, and the step points back).
bool JoinsLegToItsEnd(const vdb::Route_t& route, std::size_t index) {
  const vdb::RoutePoint_t& point = route.points[index];
  return point.path.type == vdb::Path_t::kDirect && index + 1 < route.points.size() &&
         point.key.IsAutoRoutePoint() != route.points[index + 1].key.IsAutoRoutePoint();
}

}  // namespace

bool IsDirectionsRow(const vdb::RoutePoint_t& point, const vdb::Waypoint_t& waypoint) {
  return !point.key.IsAutoRoutePoint() || !waypoint.routeText.empty();
}

void LegCourse_t::Pass(const vdb::Route_t& route, std::size_t index, bool row) {
  if (row) {
    m_driven.Reset();
    m_joining.Reset();
  }
  const glo::Optional_t<geo::Vector_t> direct = route.points[index].path.GetDirectVector();
  if (!direct.IsSet() || direct.Get().GetDistance() < kLeastCourseLength) return;
  (JoinsLegToItsEnd(route, index) ? m_joining : m_driven) = direct;
}

}  // namespace fmt
