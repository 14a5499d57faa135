/*
 * Converts a position to radians and back through Position_t's own radian accessors, so scaling
 * and range checks live in that class.
 */
#include "geo/GEO_RadianPosition.h"

namespace geo {

RadianPosition_t RadianPosition_t::FromPosition(const Position_t& position) {
  return RadianPosition_t(position.GetLatitudeRadians(), position.GetLongitudeRadians(), position.GetAltitude());
}

Position_t RadianPosition_t::ToPosition() const {
  Position_t p;
  p.SetLatitudeRadians(latitude);
  p.SetLongitudeRadians(longitude);
  p.SetAltitude(height);
  return p;
}

}  // namespace geo
