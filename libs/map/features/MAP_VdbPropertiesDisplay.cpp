/*
 * Passes each request to open a record's properties on to the installed provider.
 */
#include "map/features/MAP_VdbPropertiesDisplay.h"

#include "glo/GLO_Exception.h"

namespace map {

VdbPropertiesDisplay_t& VdbPropertiesDisplay_t::Instance() {
  static VdbPropertiesDisplay_t display;
  return display;
}

// Checks before dereferencing. The line comes from the calling Show method, so a failed check
// points at the request that was made and not at this helper.
VdbPropertiesProviderIntf_t& VdbPropertiesDisplay_t::Provider(unsigned line) const {
  glo::Assert(m_provider != nullptr, __FILE__, line);
  return *m_provider;
}

void VdbPropertiesDisplay_t::ShowRouteProperties(const vdb::RouteId_t& key) const {
  Provider(__LINE__).ShowRouteProperties(key);
}

void VdbPropertiesDisplay_t::ShowTrackProperties(const vdb::TrackId_t& key) const {
  Provider(__LINE__).ShowTrackProperties(key);
}

void VdbPropertiesDisplay_t::ShowWaypointProperties(const vdb::WaypointId_t& key) const {
  Provider(__LINE__).ShowWaypointProperties(key);
}

void VdbPropertiesDisplay_t::ShowOverlayProperties(const vdb::KmlOverlayDataId_t& key) const {
  Provider(__LINE__).ShowOverlayProperties(key);
}

}  // namespace map
