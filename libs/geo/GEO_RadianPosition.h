#pragma once
// The working form of a position inside the grids and the datum shifts:
// latitude and longitude as radians and an optional height in metres.

#include "geo/GEO_Position.h"

namespace geo {

struct RadianPosition_t {
  double latitude = 0.0;
  double longitude = 0.0;
  OptionalDouble_t height;

  RadianPosition_t() = default;
  RadianPosition_t(double latitudeRadians, double longitudeRadians, const OptionalDouble_t& h = {})
      : latitude(latitudeRadians), longitude(longitudeRadians), height(h) {}

  // Each semicircle coordinate divided by 2^31 / pi (the stored factor); the
  // altitude becomes the height.
  static RadianPosition_t FromPosition(const Position_t& position);
  // Through the position's radian setters: the longitude is wrapped into
  // [-180, 180), a latitude beyond the poles or an angle that is not finite
  // throws glo::OutOfRange_t. The height becomes the altitude.
  Position_t ToPosition() const;
};

}  // namespace geo
