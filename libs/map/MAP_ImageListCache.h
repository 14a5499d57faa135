#pragma once
// The map icon lists, road-shield lists and topmark caches of the threads
// that draw maps. None of them is locked, so every thread gets its own of
// each on its first request; the cache keeps them until it is emptied.

#include <map>
#include <memory>
#include <mutex>
#include <thread>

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
  // Deletes every thread's containers (at the end of the program, when no
  // thread draws any more).
  void Clear();

 private:
  template <class T>
  struct Registry_t {
    std::mutex lock;
    std::map<std::thread::id, std::unique_ptr<T>> byThread;
  };
  template <class T>
  static T& ForThread(Registry_t<T>& registry);

  Registry_t<ImageList_t> m_iconLists;
  Registry_t<RoadShieldImages_t> m_shieldLists;
  Registry_t<TopmarkCache_t> m_topmarkCaches;
};

}  // namespace map
