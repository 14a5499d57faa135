#pragma once
// The map icon lists, road-shield lists and topmark caches of the threads
// that draw maps. None of them is locked, so every thread gets its own of
// each on its first request; a thread's own go when the thread ends.

#include "map/maps/MAP_PerThreadCache.h"

namespace map {

class ImageList_t;
class RoadShieldImages_t;
class TopmarkCache_t;

class ImageListCache_t {
 public:
  static ImageListCache_t& Instance();

  ImageListCache_t();
  ~ImageListCache_t();
  ImageListCache_t(const ImageListCache_t&) = delete;
  ImageListCache_t& operator=(const ImageListCache_t&) = delete;

  // The calling thread's own, made on its first request.
  ImageList_t& GetThreadImageList();
  RoadShieldImages_t& GetThreadRoadShieldImages();
  TopmarkCache_t& GetThreadTopmarkCache();
  // Forgets every thread's containers, icon lists first; a thread that still
  // draws keeps its own until it ends, its next request makes new ones.
  // Failures are swallowed (this runs at exit).
  void Clear();

 private:
  PerThreadCache_t<ImageList_t> m_iconLists;
  PerThreadCache_t<RoadShieldImages_t> m_shieldLists;
  PerThreadCache_t<TopmarkCache_t> m_topmarkCaches;
};

}  // namespace map
