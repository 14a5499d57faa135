#pragma once
// A map position kept in doubles while geometry is worked out on it: x is
// the longitude and y the latitude, both in semicircles, and neither is
// limited to the 32-bit range until the point becomes a position again.

#include "geo/GEO_Position.h"

namespace map {

class DoublePoint_t {
 public:
  constexpr DoublePoint_t() = default;
  constexpr DoublePoint_t(double px, double py) : x(px), y(py) {}
  explicit DoublePoint_t(const geo::Position_t& position)
      : x(position.GetLongitude()), y(position.GetLatitude()) {}

  void SetX(double value) { x = value; }
  void SetY(double value) { y = value; }

  DoublePoint_t& operator+=(const DoublePoint_t& offset) {
    x += offset.x;
    y += offset.y;
    return *this;
  }
  friend DoublePoint_t operator+(DoublePoint_t point, const DoublePoint_t& offset) { return point += offset; }
  friend constexpr bool operator==(const DoublePoint_t&, const DoublePoint_t&) = default;

  // Latitude y and longitude x, each rounded half away from zero; no
  // altitude. The longitude wraps into 32 bits (2^31 is -2^31, 180 degrees
  // either way). A latitude beyond +-2^30 after rounding, or a coordinate
  // that is not finite, throws glo::OutOfRange_t.
  geo::Position_t ToPosition() const;

  double x = 0.0;
  double y = 0.0;
};

}  // namespace map
