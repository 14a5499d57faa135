#include "map/geometry/MAP_LineWidth.h"

#include <algorithm>

namespace map {

double LineWidthFromZoom(double zoom) {
  // Metres along the equator per map unit (a full turn is 2^32 units).
  constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
  double width = 0.0;
  if (zoom != 0.0) width = 100.0 / (zoom * kMetresPerUnit);
  if (width == 0.0) width = 1.0;
  return std::min(width, 5.0);
}

}  // namespace map
