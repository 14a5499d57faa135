#pragma once
// The mini map of the map view, as far as the frame needs it.
//
// Stand-in until the map view's own mini map lands (subsystem 11), which
// keeps this name: a small framed pane in the map view's corner, shown while
// "ShowMiniMap" holds; it draws no map.

#include <wx/panel.h>

#include "VD_MiniMapPlacement.h"

namespace vd {

class MiniMapWindow_t : public wxPanel {
 public:
  explicit MiniMapWindow_t(wxWindow* mapView);
  // Brings the pane in line with the map window: its size and its place in
  // the top right corner.
  void Update();
  // Recomputes the size after "LargeMiniMap" changed (the same as Update,
  // counted for the tests of who asks for it).
  void UpdateSize();
  int GetUpdateCount() const { return m_sizeUpdates; }

 private:
  void Place();

  int m_sizeUpdates = 0;
  MiniMapPlace_t m_place;
};

}  // namespace vd
