#pragma once
// The six small pictures that user data is drawn and listed with, built into
// the program and shared by every thread: the direction arrow (pointing up),
// the icons of route, track, overlay and raster-overlay search results, and
// the marker of a single chosen track or route point.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

#include "gdi/GDI_DibSection.h"

namespace map {

class VdbImages_t {
 public:
  enum Index_t : int { kArrow = 0, kRoute = 1, kTrack = 2, kOverlay = 3, kRasterOverlay = 4, kPointMarker = 5 };
  static constexpr int kCount = 6;

  // Loads the six pictures; a missing one raises gdi::ImageLoadFailed_t.
  VdbImages_t();
  VdbImages_t(const VdbImages_t&) = delete;
  VdbImages_t& operator=(const VdbImages_t&) = delete;

  // The process-wide set, made on first use and loaded again on the first
  // use after a release.
  static VdbImages_t& Instance();
  // The resource id of each picture, by index.
  static int GetResourceId(Index_t index);

  // Each accessor after Release is glo::Assert_t.
  const gdi::DibSection_t& GetArrow() const { return Get(kArrow); }
  const gdi::DibSection_t& GetRouteIcon() const { return Get(kRoute); }
  const gdi::DibSection_t& GetTrackIcon() const { return Get(kTrack); }
  const gdi::DibSection_t& GetOverlayIcon() const { return Get(kOverlay); }
  const gdi::DibSection_t& GetRasterOverlayIcon() const { return Get(kRasterOverlay); }
  const gdi::DibSection_t& GetPointMarker() const { return Get(kPointMarker); }
  const gdi::DibSection_t& Get(Index_t index) const;

  // The exit's release: drops all six pictures.
  void Release() noexcept;
  // After a release the six pictures are loaded again; otherwise nothing.
  void Reload();

 private:
  void Load();

  std::array<std::unique_ptr<gdi::DibSection_t>, kCount> m_images;
  // Readers on any thread look at the flag; a reload takes the lock.
  std::atomic<bool> m_loaded{false};
  std::mutex m_loadLock;
};

}  // namespace map
