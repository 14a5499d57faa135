#pragma once
// The figures of a path measured on the map: its points, the summed
// great-circle length of its legs and the area of the polygon the points
// close, also with the pointer as a further point that is not kept.
//
// The area is the planar shoelace sum over the points' semicircles, scaled
// to metres at the mean of the lowest and highest latitude. Longitudes are
// taken relative to the first point and wrapped into +-180 degrees, so a
// polygon across the 180 degree meridian measures as what it is.

#include <cstdint>
#include <vector>

#include "geo/GEO_Position.h"

namespace vd {

class Measurement_t {
 public:
  void Clear();
  void Add(const geo::Position_t& point);

  const std::vector<geo::Position_t>& GetPoints() const { return m_points; }
  bool IsEmpty() const { return m_points.empty(); }
  // Metres; square metres, never negative.
  double GetLength() const { return m_length; }
  double GetArea() const { return m_area; }
  // With the pointer at the position after the last point: the length up
  // to it, and with two points or more the area they close with it (else
  // the kept area). Nothing is kept.
  double GetLengthTo(const geo::Position_t& pointer) const;
  double GetAreaWith(const geo::Position_t& pointer) const;

 private:
  // The longitude relative to the first point, wrapped.
  std::int32_t RelativeLongitude(const geo::Position_t& point) const;
  // lon(a) x lat(b) - lon(b) x lat(a), longitudes relative.
  double Cross(const geo::Position_t& a, const geo::Position_t& b) const;
  static double Area(double closing, std::int64_t lowest, std::int64_t highest);

  std::vector<geo::Position_t> m_points;
  double m_length = 0.0;
  double m_area = 0.0;
  double m_ringSum = 0.0;
  std::int32_t m_lowest = 1073741824;
  std::int32_t m_highest = -1073741824;
};

}  // namespace vd
