#pragma once
// The mini map's pane in the map view's corner: placed and sized by the
// mini map's rules (a fifth of the map's smaller side, a quarter with
// "LargeMiniMap", docked top right at first and following the edges it is
// docked to), with a close box that hides it and stores "ShowMiniMap"
// false, and the wheel over it zooming the map window.
//
// It draws no map yet: the overview map, its frame over the map window's
// view (MiniMapDisplayLayer_t) and the drag that moves the map window come
// with the mini map's own display, which keeps these names.

#include <wx/button.h>
#include <wx/panel.h>

#include <cstdint>

#include "VD_MiniMapPlacement.h"

namespace vd {

class MapWindow_t;

class MiniMapWindow_t : public wxPanel {
 public:
  static constexpr double kScaleRatio = 14.0;
  static constexpr unsigned kTitleText = 2501;

  // Hidden until Show.
  MiniMapWindow_t(wxWindow* mapView, MapWindow_t& main);

  // Size and place over the map window's client area (the map view's
  // size and after "LargeMiniMap" changes); a window too small for 71
  // pixels leaves it as it was.
  void Update();
  // The same after "LargeMiniMap" changed, counted for the tests of who
  // asks for it.
  void UpdateSize() {
    ++m_sizeUpdates;
    Update();
  }
  int GetUpdateCount() const { return m_sizeUpdates; }
  const MiniMapPlace_t& GetPlace() const { return m_place; }
  // The user moved it to the rectangle (map window coordinates): kept
  // inside, docked where its edges meet the window's.
  void MoveTo(const MiniMapRect_t& proposed);

  // The close box: hidden, "ShowMiniMap" false at once.
  void CloseMiniMap();
  wxButton& GetCloseBox() { return *m_close; }
  // The wheel zooms the main map one step (in for a positive delta); with
  // Shift or Ctrl it is not handled.
  bool OnWheel(std::uint32_t flags, int delta);

 private:
  MapWindow_t& m_main;
  MiniMapPlace_t m_place;
  wxButton* m_close = nullptr;
  int m_sizeUpdates = 0;
};

}  // namespace vd
