/*
 * Registers the map pictures before naming their resources, 26520 to 26528, so that an image's
 * index in the list is its shield kind.
 */
#include "map/render/MAP_RoadShieldImages.h"

#include <vector>

#include "map/render/impl/MAP_MapPictures.h"

namespace map {

namespace {
std::vector<int> RoadShieldResourceIds() {
  impl::RegisterMapPictures();
  std::vector<int> ids;
  for (int kind = 0; kind < RoadShieldImages_t::kShieldCount; ++kind) ids.push_back(26520 + kind);
  return ids;
}
}  // namespace

RoadShieldImages_t::RoadShieldImages_t() : gdi::ImageList_t(32, 32, RoadShieldResourceIds()) {}

}  // namespace map
