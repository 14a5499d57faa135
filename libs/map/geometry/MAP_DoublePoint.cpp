#include "map/geometry/MAP_DoublePoint.h"

#include <cmath>
#include <cstdint>

#include "glo/GLO_Exception.h"

namespace map {

geo::Position_t DoublePoint_t::ToPosition() const {
  // The latitude is range-checked before it is narrowed, so a value far
  // beyond the poles cannot wrap into a valid one.
  const double latitude = std::round(y);
  if (!(latitude >= geo::kMinLatitude && latitude <= geo::kMaxLatitude)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return geo::Position_t(static_cast<std::int32_t>(latitude), geo::RoundSemicircles(x));
}

}  // namespace map
