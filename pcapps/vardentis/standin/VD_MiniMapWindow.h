#pragma once
// The mini map in the map view's corner, as far as its size goes.
//
// Stand-in until the map view's mini map lands (subsystem 11): a blank
// square child of the map view that keeps the size the settings give it;
// it is not shown, since it has no map to draw.

#include <wx/window.h>

namespace vd {

// The mini map's side: the smaller side of the map area divided by 4
// ("LargeMiniMap") or 5; 0 (leave it) when the area is empty or the side
// would be under 71 pixels.
int ComputeMiniMapSide(int areaWidth, int areaHeight, bool large);

class MiniMapWindow_t : public wxWindow {
 public:
  explicit MiniMapWindow_t(wxWindow* mapView);
  // Recomputes the side from the map view's client area and "LargeMiniMap"
  // and moves the square into the view's top right corner.
  void UpdateSize();
  int GetUpdateCount() const { return m_updates; }

 private:
  int m_updates = 0;
};

}  // namespace vd
