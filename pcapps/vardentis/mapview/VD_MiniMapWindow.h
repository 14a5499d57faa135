#pragma once
// The overview in the map view's corner: a map window of its own over the
// main map window's maps, showing the main window's product at 14 times
// its scale, the main view outlined and the rest darkened. It is placed
// and sized by the mini map's rules (a fifth of the map's smaller side, a
// quarter with "LargeMiniMap", docked top right at first and following the
// edges it is docked to). Dragging it with its hand tool moves the main
// map on release; the wheel over it zooms the main map; the user moves it
// by its caption strip, inside the map and docking where its edges meet
// the map's; its close box hides it and stores "ShowMiniMap" false.

#include <wx/button.h>

#include <cstdint>
#include <memory>
#include <string>

#include "VD_MiniMapPlacement.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "mapw/MAP_Window.h"
#include "tdb/TDB_ProductSelection.h"

namespace map {
class Hand_t;
}

namespace vd {

class MapWindow_t;
class MiniMapDisplayLayer_t;

class MiniMapWindow_t : public map::Window_t, public map::ScaleListener_t, public tdb::ProductSelectionListener_t {
 public:
  static constexpr double kScaleRatio = 14.0;
  static constexpr unsigned kTitleText = 2501;

  // Hidden, following nothing until Show.
  MiniMapWindow_t(wxWindow* mapView, MapWindow_t& main);
  ~MiniMapWindow_t() override;

  // Shows it at the main view and follows the main window's view and
  // product; Hide stops following. Both are the map window's own display
  // registration as well.
  bool Show(bool show = true) override;
  bool IsFollowing() const { return m_following; }

  // Size and place over the map window's client area (the map view's
  // size and after "LargeMiniMap" changes); a window too small for 71
  // pixels leaves it as it was.
  void Update() override;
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
  // The caption strip along the top, which the user drags it by.
  wxWindow& GetCaption() { return *m_caption; }
  // The wheel zooms the main map one step (in for a positive delta); with
  // Shift or Ctrl it is not handled.
  bool OnWheel(std::uint32_t flags, int delta);
  // The hand tool's drag over the overview: its press, moves and release
  // (client points); the release moves the main map to the overview's
  // centre.
  void DragStart(const gdi::Point_t& point);
  void DragTo(const gdi::Point_t& point);
  void DragEnd(const gdi::Point_t& point);
  bool IsDragging() const { return m_dragging; }

  // The overview's own product (the main window's once followed); the
  // main view changed or another product was chosen there.
  void SetProduct(const tdb::Product_t& product, const std::wstring& location, const std::wstring& text) override;
  void OnScreenBoxChanged() override {}
  void OnScaleChanged(const map::ProjectorView_t& view) override;
  void OnProductSelectionChanged() override;

  // No hover popups: the overview names nothing under the pointer.
  int OnIdle() override { return 0; }

  // The frame layer, once the layers are made.
  const MiniMapDisplayLayer_t* GetFrameLayer() const { return m_frameLayer; }

 protected:
  void CreateRenderers() override;

 private:
  map::ProjectorView_t MainViewScaled() const;
  // Where it may lie, in the view's coordinates from its top left.
  wxSize GetMapArea() const;
  // Shown while following only when it spans more than the main view.
  void ShowOnlyAsOverview();
  void StopFollowing();

  MapWindow_t& m_main;
  std::unique_ptr<map::Hand_t> m_hand;
  bool m_dragging = false;
  bool m_overviewPending = false;  // a show or hide left for after the scale's listeners
  bool m_following = false;
  MiniMapPlace_t m_place;
  wxButton* m_close = nullptr;
  wxWindow* m_caption = nullptr;
  MiniMapDisplayLayer_t* m_frameLayer = nullptr;
  int m_sizeUpdates = 0;
};

}  // namespace vd
