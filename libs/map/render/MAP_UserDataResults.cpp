// The user-data results of the nearest search sit with the renderers, whose
// pictures they show.

#include "gdi/GDI_DibSection.h"
#include "map/features/MAP_NearestFeatures.h"
#include "map/features/MAP_VdbPropertiesDisplay.h"
#include "map/render/MAP_VdbImages.h"
#include "vdb/records/VDB_Waypoint.h"
#include "vdb/records/VDB_WaypointImages.h"

namespace map {

// Without a found record the answer is an unset optional, so callers must test it before they read
// a height.
glo::Optional_t<double> UserDataNearestResult_t::GetElevation() const {
  if (!m_found.IsSet()) return {};
  return m_found.Get().GetAltitude();
}

bool UserDataNearestResult_t::HasProperties() const { return VdbPropertiesDisplay_t::Instance().HasProvider(); }

// The size comes from GetImage, which the concrete results supply, so they need no bounds of their
// own. The height is negated: a picture of 16 by 20 gives {0, 0, 16, -20}.
std::array<float, 4> UserDataNearestResult_t::GetImageBounds() const {
  const gdi::DibSection_t& image = GetImage();
  return {0.0f, 0.0f, static_cast<float>(image.GetWidth()), -static_cast<float>(image.GetHeight())};
}

// The position goes to the base class; the symbol is kept so that GetImage can find the picture
// without the waypoint record.
WaypointNearestResult_t::WaypointNearestResult_t(const vdb::WaypointId_t& key, const vdb::Waypoint_t& waypoint)
    : UserDataNearestResult_t(waypoint.position), m_key(key), m_symbol(waypoint.symbol) {}

void WaypointNearestResult_t::ShowProperties() const {
  VdbPropertiesDisplay_t::Instance().ShowWaypointProperties(m_key);
}

// Both conditions must hold: the key names a user waypoint, and a properties provider is present.
bool WaypointNearestResult_t::HasProperties() const {
  return m_key.IsUserWaypoint() && UserDataNearestResult_t::HasProperties();
}

// The picture belongs to the calling thread's image list, so the reference should be used on that
// thread.
const gdi::DibSection_t& WaypointNearestResult_t::GetImage() const {
  const vdb::WaypointImages_t& images = vdb::WaypointImages_t::ForCurrentThread();
  return images.GetImage(static_cast<std::size_t>(images.GetImageIndex(m_symbol)));
}

void RouteNearestResult_t::ShowProperties() const { VdbPropertiesDisplay_t::Instance().ShowRouteProperties(m_key); }
const gdi::DibSection_t& RouteNearestResult_t::GetImage() const { return VdbImages_t::Instance().GetRouteIcon(); }

void TrackNearestResult_t::ShowProperties() const { VdbPropertiesDisplay_t::Instance().ShowTrackProperties(m_key); }
const gdi::DibSection_t& TrackNearestResult_t::GetImage() const { return VdbImages_t::Instance().GetTrackIcon(); }

// Overlays ask a question of their own here instead of the general provider test in the base
// class.
bool OverlayNearestResult_t::HasProperties() const { return VdbPropertiesDisplay_t::Instance().HasOverlayProperties(); }

void OverlayNearestResult_t::ShowProperties() const {
  VdbPropertiesDisplay_t::Instance().ShowOverlayProperties(m_key);
}
const gdi::DibSection_t& OverlayNearestResult_t::GetImage() const { return VdbImages_t::Instance().GetOverlayIcon(); }
// Differs from the other overlay result in its icon.
const gdi::DibSection_t& JnxOverlayNearestResult_t::GetImage() const {
  return VdbImages_t::Instance().GetRasterOverlayIcon();
}

}  // namespace map
