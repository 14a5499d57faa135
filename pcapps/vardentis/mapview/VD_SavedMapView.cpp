/*
 * Copies centre and zoom level from the map scale on construction and writes them back on Restore,
 * fetching the window anew each time, so no reference is kept.
 */
#include "mapview/VD_SavedMapView.h"

#include "frame/VD_Application.h"
#include "frame/VD_MainFrame.h"
#include "mapview/VD_MapWindow.h"

namespace vd {

SavedMapView_t::SavedMapView_t() {
  const MapWindow_t& window = GetMainFrame().GetMapWindow();
  centre = window.GetScale().GetCenter();
  scaleIndex = static_cast<int>(window.GetScale().GetZoomLevel());
}

void SavedMapView_t::Restore() const {
  map::ScaleIntf_t& scale = GetMainFrame().GetMapWindow().GetScale();
  scale.SetCenter(centre);
  scale.SetZoomLevel(static_cast<unsigned>(scaleIndex));
}

}  // namespace vd
