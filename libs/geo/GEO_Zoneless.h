#pragma once
// Grids without zones: one projection and one false origin cover the whole
// area, and a position is written as "easting northing". Subclasses supply
// only the projection.

#include <cstdint>

#include "geo/GEO_Grid.h"

namespace geo {

class Zoneless_t : public Grid_t {
 public:
  // "easting northing" as plain unsigned integers.
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // Two numbers, easting then northing; anything after them is ignored.
  // Values of 2^32 or more are refused like negative ones (5250, 5252): no
  // position of any of these grids has them.
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;

  // The position (no height) of grid coordinates, on the datum's ellipsoid.
  virtual void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                         double northing) const = 0;
  // The grid coordinates of a position; a position outside the grid throws
  // glo::OutOfRange_t.
  virtual void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
                       std::uint32_t& northing) const = 0;

  // The largest coordinate a reading accepts.
  static constexpr double kMaxCoordinate = 4294967295.0;

  // A coordinate rounded half away from zero into 32 unsigned bits. Negative,
  // too large or not finite throws glo::OutOfRange_t (tested on the double,
  // before any integer conversion).
  static std::uint32_t RoundCoordinate(double metres, const char* sourceFile, unsigned line);
  // Both coordinates rounded into easting and northing, which change only
  // when both fit; a negative unrounded value (or NaN) throws
  // glo::OutOfRange_t with the caller's location.
  static void SetCoordinates(double e, double n, std::uint32_t& easting, std::uint32_t& northing,
                             const char* sourceFile, unsigned line);
};

}  // namespace geo
