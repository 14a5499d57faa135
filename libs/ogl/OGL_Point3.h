#pragma once
// Points, planes and lines of the scene. Scene x is the longitude and y the
// latitude (semicircles times the camera's scale of that axis), z the
// terrain's elevation in scene units.

#include "glo/GLO_Optional.h"

namespace ogl {

struct Point3_t {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Point3_t operator+(const Point3_t& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Point3_t operator-(const Point3_t& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Point3_t operator*(double s) const { return {x * s, y * s, z * s}; }
  bool operator==(const Point3_t&) const = default;
};

double Dot(const Point3_t& a, const Point3_t& b);
double Length(const Point3_t& v);
// Euclidean distance.
double Distance3D(const Point3_t& a, const Point3_t& b);

struct Line_t {
  Point3_t origin;
  Point3_t direction;
};

struct Plane_t {
  Point3_t normal;
  Point3_t point;
  // Absent when the line runs parallel to the plane.
  glo::Optional_t<Point3_t> Intersect(const Line_t& line) const;
};

}  // namespace ogl
