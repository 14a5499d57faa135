/*
 * Vector arithmetic for the scene, and the point where a line meets a plane.
 */
#include "ogl/OGL_Point3.h"

#include <cmath>

namespace ogl {

double Dot(const Point3_t& a, const Point3_t& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

double Length(const Point3_t& v) { return std::sqrt(Dot(v, v)); }

double Distance3D(const Point3_t& a, const Point3_t& b) { return Length(a - b); }

glo::Optional_t<Point3_t> Plane_t::Intersect(const Line_t& line) const {
  const double denominator = Dot(normal, line.direction);
  if (denominator == 0.0) return {};
  // A negative t is accepted, so a crossing behind the line's origin counts; UpdateSize relies on
  // this.
  const double t = (Dot(normal, point) - Dot(normal, line.origin)) / denominator;
  return line.origin + line.direction * t;
}

}  // namespace ogl
