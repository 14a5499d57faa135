#pragma once
// The mini map of the map view, as far as the frame needs it.
//
// Stand-in until the map view's own mini map lands (subsystem 11), which
// keeps this name: a small framed pane in the map view's corner, shown while
// "ShowMiniMap" holds; it draws no map.

#include <wx/panel.h>

namespace vd {

class MiniMapWindow_t : public wxPanel {
 public:
  explicit MiniMapWindow_t(wxWindow* mapView);
  // Brings the pane in line with the map window: its size (a quarter of
  // the map view with "LargeMiniMap", else a fifth) and its place.
  void Update();
};

}  // namespace vd
