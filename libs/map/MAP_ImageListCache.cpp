/*
 * Hands each drawing thread its own image containers, made on demand and kept in three registries
 * keyed by thread id. A registry's lock guards its map only; the container returned is used
 * without it.
 */
#include "map/MAP_ImageListCache.h"

#include "map/MAP_ImageList.h"
#include "map/MAP_RoadShieldImages.h"
#include "map/MAP_TopmarkCache.h"

namespace map {

ImageListCache_t& ImageListCache_t::Instance() {
  static ImageListCache_t instance;
  return instance;
}

ImageListCache_t::ImageListCache_t() = default;

ImageListCache_t::~ImageListCache_t() = default;

template <class T>
T& ImageListCache_t::ForThread(Registry_t<T>& registry) {
  std::lock_guard<std::mutex> hold(registry.lock);
  // Map nodes do not move, and each container sits behind a pointer, so references given to other
  // threads survive this insertion.
  std::unique_ptr<T>& slot = registry.byThread[std::this_thread::get_id()];
  if (!slot) slot = std::make_unique<T>();
  return *slot;
}

ImageList_t& ImageListCache_t::GetThreadImageList() { return ForThread(m_iconLists); }

RoadShieldImages_t& ImageListCache_t::GetThreadRoadShieldImages() { return ForThread(m_shieldLists); }

TopmarkCache_t& ImageListCache_t::GetThreadTopmarkCache() { return ForThread(m_topmarkCaches); }

void ImageListCache_t::Clear() {
  {
    std::lock_guard<std::mutex> hold(m_iconLists.lock);
    // References handed out earlier dangle from here on; a later request makes a new container.
    m_iconLists.byThread.clear();
  }
  {
    std::lock_guard<std::mutex> hold(m_shieldLists.lock);
    m_shieldLists.byThread.clear();
  }
  std::lock_guard<std::mutex> hold(m_topmarkCaches.lock);
  m_topmarkCaches.byThread.clear();
}

}  // namespace map
