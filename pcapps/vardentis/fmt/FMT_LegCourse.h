#pragma once
// The course a route reaches each of its points with, as the driving
// directions list it and the text and DXF exports write it: the course of
// the leg since the last point the directions list (a via point, or a
// calculated point with an instruction), taken from the last link of that
// leg that is driven and long enough to have a course of its own (a road's
// over its last metres, a leg between two via points the course to steer
// from its start); in a leg that drives none, from the step that joins it
// to its via point.

#include <cstddef>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Optional.h"

namespace vdb {
class Route_t;
class RoutePoint_t;
class Waypoint_t;
}  // namespace vdb

namespace fmt {

// Whether the driving directions give the point a row of its own: a via
// point, or a calculated point whose waypoint carries an instruction.
bool IsDirectionsRow(const vdb::RoutePoint_t& point, const vdb::Waypoint_t& waypoint);

// Walks a route's points in order from the first. Before a point is passed,
// Get() is the course the route reaches it with; none at the first point
// and where the leg has no link with a course of its own.
class LegCourse_t {
 public:
  const glo::Optional_t<geo::Vector_t>& Get() const { return m_driven.IsSet() ? m_driven : m_joining; }
  // Leaves point `index` of the route by its link; `row` says whether the
  // directions list the point (a new leg begins there).
  void Pass(const vdb::Route_t& route, std::size_t index, bool row);

 private:
  glo::Optional_t<geo::Vector_t> m_driven, m_joining;
};

}  // namespace fmt
