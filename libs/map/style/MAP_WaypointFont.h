#pragma once
// The font of waypoint labels: a copy of the map label font that follows the
// user's choice and that any thread may read while the user interface thread
// changes it. A reader gets a snapshot that stays valid for as long as it
// holds it, however often the font changes meanwhile.

#include <atomic>
#include <memory>
#include <mutex>

#include "gdi/pc/GDI_LogFont.h"
#include "map/style/MAP_MapFont.h"

namespace map {

class WaypointFont_t : public FontListener_t {
 public:
  using Snapshot_t = std::shared_ptr<const LOGFONTW>;

  // Follows the given map font from now on (registers with it and takes its
  // current description).
  explicit WaypointFont_t(MapFont_t& mapFont);
  ~WaypointFont_t() override;
  WaypointFont_t(const WaypointFont_t&) = delete;
  WaypointFont_t& operator=(const WaypointFont_t&) = delete;

  // The process-wide waypoint font over the program's map font, made on
  // first use and following it again on the first use after a release.
  static WaypointFont_t& Instance();

  // The current description; after Release it is glo::Assert_t.
  Snapshot_t GetFont() const;
  // Takes a new copy of the map font; readers that hold the old one keep it.
  void OnFontChanged() override;
  // The exit's release: drops the description and stops following the map
  // font. Errors are swallowed; a second call does nothing.
  void Release() noexcept;
  // After a release: follows the map font again and takes its description;
  // otherwise nothing.
  void Follow(MapFont_t& mapFont);

 private:
  // Changes come under the map font's lock while any thread may ask
  // whether the font is followed.
  std::atomic<MapFont_t*> m_mapFont;
  std::mutex m_followLock;
  // A lock rather than an atomic shared pointer: readers take it once a
  // drawing, and the race checker can follow it.
  mutable std::mutex m_fontLock;
  Snapshot_t m_font;
};

}  // namespace map
