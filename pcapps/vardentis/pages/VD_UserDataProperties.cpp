/*
 * Opens the item dialogs for routes, tracks and waypoints when properties are asked for, through a
 * provider set in the map's shared display object.
 */
#include "pages/VD_UserDataProperties.h"

#include <memory>

#include "VD_UserDataDialogs.h"
#include "map/features/MAP_VdbPropertiesDisplay.h"

namespace vd {

namespace {

class UserDataProperties_t : public map::VdbPropertiesProviderIntf_t {
 public:
  void ShowRouteProperties(const vdb::RouteId_t& key) override { GetUserDataDialogs().OpenRoute(key, false); }
  void ShowTrackProperties(const vdb::TrackId_t& key) override { GetUserDataDialogs().OpenTrack(key, false); }
  void ShowWaypointProperties(const vdb::WaypointId_t& key) override { GetUserDataDialogs().OpenWaypoint(key, 0); }
  bool HasOverlayProperties() const override { return false; }
  void ShowOverlayProperties(const vdb::KmlOverlayDataId_t&) override {}
};

}  // namespace

void InstallUserDataProperties() {
  map::VdbPropertiesDisplay_t& display = map::VdbPropertiesDisplay_t::Instance();
  // A provider that is already there stays, whoever set it, so repeated calls do not replace an
  // object in use.
  if (!display.HasProvider()) display.SetProvider(std::make_unique<UserDataProperties_t>());
}

}  // namespace vd
