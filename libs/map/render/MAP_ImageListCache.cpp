#include "map/render/MAP_ImageListCache.h"

#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_RoadShieldImages.h"
#include "map/render/MAP_TopmarkCache.h"
#include "map/style/MAP_SharedResources.h"

namespace map {

ImageListCache_t& ImageListCache_t::Instance() {
  static ImageListCache_t instance;
  // The exit's release empties the process-wide cache in its turn.
  static const bool releasedAtExit = [] {
    SetSharedResourceRelease(kReleaseImageListCache, [] { Instance().Clear(); });
    return true;
  }();
  static_cast<void>(releasedAtExit);
  return instance;
}

ImageListCache_t::ImageListCache_t() = default;

ImageListCache_t::~ImageListCache_t() = default;

ImageList_t& ImageListCache_t::GetThreadImageList() { return m_iconLists.FindOrCreate(); }

RoadShieldImages_t& ImageListCache_t::GetThreadRoadShieldImages() { return m_shieldLists.FindOrCreate(); }

TopmarkCache_t& ImageListCache_t::GetThreadTopmarkCache() { return m_topmarkCaches.FindOrCreate(); }

void ImageListCache_t::Clear() {
  try {
    m_iconLists.Clear();
    m_shieldLists.Clear();
    m_topmarkCaches.Clear();
  } catch (...) {
    // At exit nothing is left to do about a failure here.
  }
}

}  // namespace map
