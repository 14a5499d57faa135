#include "map/style/MAP_WaypointFont.h"

#include "glo/GLO_Exception.h"
#include "map/style/MAP_SharedResources.h"

namespace map {

WaypointFont_t::WaypointFont_t(MapFont_t& mapFont) : m_mapFont(nullptr) { Follow(mapFont); }

void WaypointFont_t::Follow(MapFont_t& mapFont) {
  if (m_mapFont.load() != nullptr) return;
  std::lock_guard<std::mutex> hold(m_followLock);
  if (m_mapFont.load() != nullptr) return;
  m_mapFont.store(&mapFont);
  mapFont.AddListener(this);
  OnFontChanged();
}

WaypointFont_t::~WaypointFont_t() { Release(); }

WaypointFont_t& WaypointFont_t::Instance() {
  static WaypointFont_t font(MapFont_t::Instance());
  static const bool releasedAtExit = [] {
    SetSharedResourceRelease(kReleaseWaypointFont, [] { Instance().Release(); });
    return true;
  }();
  static_cast<void>(releasedAtExit);
  // A program that draws waypoints again after its end's release (a second
  // main frame in the same process) finds the font back.
  font.Follow(MapFont_t::Instance());
  return font;
}

WaypointFont_t::Snapshot_t WaypointFont_t::GetFont() const {
  Snapshot_t font;
  {
    std::lock_guard<std::mutex> lock(m_fontLock);
    font = m_font;
  }
  glo::Assert(font != nullptr, __FILE__, __LINE__);
  return font;
}

void WaypointFont_t::OnFontChanged() {
  // Called under the map font's lock, so the description read here is whole.
  MapFont_t* mapFont = m_mapFont.load();
  if (mapFont == nullptr) return;
  Snapshot_t font = std::make_shared<const LOGFONTW>(mapFont->Get());
  std::lock_guard<std::mutex> lock(m_fontLock);
  m_font.swap(font);
}

void WaypointFont_t::Release() noexcept {
  try {
    std::lock_guard<std::mutex> hold(m_followLock);
    // Unregistered first: a change told after the store below would bring
    // a description back.
    if (MapFont_t* mapFont = m_mapFont.load()) mapFont->RemoveListener(this);
    m_mapFont.store(nullptr);
    Snapshot_t old;
    std::lock_guard<std::mutex> lock(m_fontLock);
    m_font.swap(old);
  } catch (...) {
  }
}

}  // namespace map
