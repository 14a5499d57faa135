#include "fmt/FMT_LegCourse.h"

#include <cmath>
#include <cstdint>

#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace fmt {

namespace {

// A link shorter than this has no course of its own: a step of a fraction
// of a foot, as lies between a start or goal a little off its road and the
// calculated point beside it, points anywhere.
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

// The course a stretch of road arrives at its end with: from its position
// two metres back along it, so that a bend (round a roundabout, along a
// curving road) gives the way it comes in, not the chord from its start.
glo::Optional_t<geo::Vector_t> ArrivalOf(const vdb::Path_t& path) {
  const geo::Polyline_t::Points_t& points = path.polyline.GetPoints();
  if (points.size() < 2) return {};
  const std::size_t last = points.size() - 1;
  double along = 0;
  for (std::size_t i = last; i > 0; --i) {
    const double step = geo::GreatCircleDistance(points[i - 1], points[i]);
    if (along + step < kLeastCourseLength) {
      along += step;
      continue;
    }
    // The last step alone is long enough: its own course, exactly.
    if (i == last) return geo::Vector_t(geo::Segment_t(points[i - 1], points[last]));
    const double f = (kLeastCourseLength - along) / step;
    const geo::Position_t& a = points[i];
    const geo::Position_t& b = points[i - 1];
    const geo::Position_t back(
        a.GetLatitude() + static_cast<std::int32_t>(std::lround((double(b.GetLatitude()) - a.GetLatitude()) * f)),
        a.GetLongitude() + static_cast<std::int32_t>(std::lround((double(b.GetLongitude()) - a.GetLongitude()) * f)));
    return geo::Vector_t(geo::Segment_t(back, points[last]));
  }
  return {};
}

// The course a route point's link gives the leg it ends. A link of a
// calculated leg is a stretch of road, whose way in is that of its last
// metres; a leg between two via points, straight along the great circle or
// drawn, has the course to steer from its start, as a leg's course is.
glo::Optional_t<geo::Vector_t> CourseOf(const vdb::Route_t& route, std::size_t index) {
  const vdb::RoutePoint_t& point = route.points[index];
  const bool calculated = index + 1 < route.points.size() &&
                          (point.key.IsAutoRoutePoint() || route.points[index + 1].key.IsAutoRoutePoint());
  if (calculated) return ArrivalOf(point.path);
  const glo::Optional_t<geo::Vector_t> direct = point.path.GetDirectVector();
  if (direct.IsSet() && direct.Get().GetDistance() >= kLeastCourseLength) return direct;
  return {};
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
  const glo::Optional_t<geo::Vector_t> course = CourseOf(route, index);
  if (course.IsSet()) (JoinsLegToItsEnd(route, index) ? m_joining : m_driven) = course;
}

}  // namespace fmt
