#include "map/MAP_MapRenderer.h"

#include <cmath>

namespace map {

MapRendererKind_t SelectMapRendererKind(std::uint32_t mapKind) {
  return mapKind == 0 || mapKind == 1 ? MapRendererKind_t::kMarine : MapRendererKind_t::kUnified;
}

std::int32_t GetUnifiedMinLabelPriority(double scale) {
  if (scale > 50000) return 30;
  if (scale > 30000) return 22;
  if (scale > 15000) return 15;
  if (scale > 5000) return 10;
  return 1;
}

int GetLineMargin(double scale) {
  const double ratio = std::log(826.0) / std::log(scale);
  double factor = ratio * ratio;
  // A scale of 1 divides by 0 (the largest factor); no scale makes a NaN
  // but the guard keeps one from reaching the integer conversion.
  if (!(factor >= 0.25)) factor = 0.25;
  if (factor > 3.0) factor = 3.0;
  const float margin = std::ceil(3.5f * static_cast<float>(factor));
  return static_cast<int>(margin);
}

int GetPointMargin(std::int32_t iconSize) {
  if (iconSize == 0) return 11;
  if (iconSize == 2) return 17;
  return 14;
}

}  // namespace map
