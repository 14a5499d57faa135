#include "geo/GEO_Polyline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"

namespace geo {

Polyline_t::Polyline_t(const Circle_t& circle, unsigned n, double startBearing, double endBearing) {
  glo::Assert(n > 1, "GEO_Polyline", __LINE__);
  if (circle.radius == 0) return;
  const double radius = circle.radius * kMetresPerSemicircle;
  Vector_t vector(circle.centre, radius, startBearing);
  const double start = vector.GetBearing();
  const double end = NormalizeDegrees(endBearing);
  const double sweep = end <= start ? end + 360.0 - start : end - start;
  const double step = sweep / (n - 1);
  m_points.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    m_points.push_back(vector.GetEndPoint());
    vector.SetBearing(vector.GetBearing() + step);
  }
}

void Polyline_t::Insert(Points_t::iterator where, Points_t::const_iterator first, Points_t::const_iterator last) {
  m_points.insert(where, first, last);
}

void Polyline_t::Append(const Position_t& point) { m_points.push_back(point); }

void Polyline_t::AppendAll(const Polyline_t& other) {
  // A copy, so that appending a polyline to itself is well defined.
  const Points_t points = other.m_points;
  for (const Position_t& p : points) Append(p);
}

void FilteredPolyline_t::Append(const Position_t& point) {
  Points_t& points = GetPoints();
  if (points.size() < 2) {
    points.push_back(point);
    return;
  }
  const Position_t& a = points[points.size() - 2];
  Position_t& b = points.back();
  // The arc between two points is never longer than R times the straight
  // distance of their latitudes and longitudes in radians (the east-west
  // metric shrinks with the cosine of the latitude), and the chord never
  // longer than the arc: most points of a dense line are merged by this
  // bound alone, without the trigonometry of the exact chord.
  const double dLat = double(b.GetLatitude()) - double(a.GetLatitude());
  const double dLon = double(std::int32_t(std::uint32_t(b.GetLongitude()) - std::uint32_t(a.GetLongitude())));
  constexpr double kRadiansPerSemicircle = 3.14159265358979323846 / 2147483648.0;
  if (std::hypot(dLat, dLon) * kRadiansPerSemicircle * kEarthRadius < m_minimumDistance * (1.0 - 1e-9)) {
    b = point;
    return;
  }
  if (m_lastKept != a) {
    m_lastKept = a;
    const UnitVector_t v = ToUnitVector(a);
    std::copy(v.begin(), v.end(), m_lastKeptVector);
  }
  const UnitVector_t bVector = ToUnitVector(b);
  const double chord =
      Distance3D(bVector, {m_lastKeptVector[0], m_lastKeptVector[1], m_lastKeptVector[2]}) * kEarthRadius;
  if (chord < m_minimumDistance) {
    b = point;  // too close to the last kept point: the newest replaces it
    return;
  }
  m_lastKept = b;
  std::copy(bVector.begin(), bVector.end(), m_lastKeptVector);
  points.push_back(point);
}

}  // namespace geo
