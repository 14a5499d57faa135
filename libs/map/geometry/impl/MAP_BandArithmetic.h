#pragma once
// The steps both view converters take to keep longitudes in the drawn band
// of 2^32 semicircles and screen x inside the band's screen range.

#include "geo/GEO_Position.h"
#include "map/geometry/MAP_DoublePoint.h"

namespace map::impl {

inline constexpr double kWorldWidth = 4294967296.0;  // 2^32 semicircles

// Comparisons in this order (not std::clamp), so that a range turned round
// by a negative scale still gives one of its ends.
inline double ClampToRange(double value, double low, double high) {
  if (value > high) return high;
  if (value < low) return low;
  return value;
}

// A longitude moved by one world into the band [lowest, highest].
inline double IntoLongitudeBand(double longitude, double lowest, double highest) {
  if (longitude > highest) return longitude - kWorldWidth;
  if (longitude < lowest) return longitude + kWorldWidth;
  return longitude;
}

// A point mapped back from the screen: the longitude wrapped into the 32-bit
// range, the latitude clamped to the poles, both rounded.
inline geo::Position_t BandPointToPosition(double longitude, double latitude) {
  if (longitude > 2147483647.0) longitude -= kWorldWidth;
  if (longitude < -2147483648.0) longitude += kWorldWidth;
  return DoublePoint_t(longitude, ClampToRange(latitude, geo::kMinLatitude, geo::kMaxLatitude)).ToPosition();
}

}  // namespace map::impl
