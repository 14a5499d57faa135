#include "map/style/MAP_WaypointFont.h"

#include "glo/GLO_Exception.h"
#include "map/style/MAP_SharedResources.h"

namespace map {

WaypointFont_t::WaypointFont_t(MapFont_t& mapFont) : m_mapFont(&mapFont) {
  m_mapFont->AddListener(this);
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
  if (m_mapFont == nullptr) return;
  Snapshot_t font = std::make_shared<const LOGFONTW>(m_mapFont->Get());
  std::lock_guard<std::mutex> lock(m_fontLock);
  m_font.swap(font);
}

void WaypointFont_t::Release() noexcept {
  try {
    // Unregistered first: a change told after the store below would bring
    // a description back.
    if (m_mapFont != nullptr) m_mapFont->RemoveListener(this);
    m_mapFont = nullptr;
    Snapshot_t old;
    std::lock_guard<std::mutex> lock(m_fontLock);
    m_font.swap(old);
  } catch (...) {
  }
}

}  // namespace map
