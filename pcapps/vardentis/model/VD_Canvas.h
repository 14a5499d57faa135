#pragma once
// The canvas of the program's map window: the library's screen canvas that
// also listens to what changes the drawing from outside the map. The route
// avoidances, their display mode and the program's selection draw the
// overlays again (the user-data layer); a view sent by a sibling program in
// slave mode draws everything again. A change of the active track alone
// draws nothing: the selection's own notice follows when it shows.
//
// It keeps its own mark that the overlays wait to be drawn, set by every
// request and cleared only when the display has drawn them.

#include "VD_Selection.h"
#include "map/display/MAP_ScreenCanvas.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/style/MAP_DisplaySettings.h"
#include "art/ART_AvoidancesRenderCache.h"

namespace vd {

class Canvas_t : public map::ScreenCanvas_t,
                 public map::SlaveModeManagerListener_t,
                 public art::AvoidancesRenderCacheListener_t,
                 public map::DisplaySettingsListener_t,
                 public SelectionListener_t {
 public:
  // Registers with the slave-mode manager, the avoidances render cache, the
  // application display settings and, when a document exists, its selection.
  Canvas_t(map::CanvasWindowIntf_t& window, gdi::LayerFactoryIntf_t& factory);
  // Leaves all four again; what goes wrong while leaving is ignored.
  ~Canvas_t() override;

  // The overlay-redraw request and its mark.
  void InvalidateUserLayer() override;
  bool IsUserLayerDirty() const override { return m_overlayRedrawPending; }
  void EndUserLayer() override;

  void OnSlaveModeChanged(const map::ProjectorView_t& view) override;
  void OnAvoidancesChanged() override { InvalidateUserLayer(); }
  void OnDetailChanged() override {}
  void OnDisplaySettingsChanged() override {}
  void OnDisplayOptionsChanged() override { InvalidateUserLayer(); }
  void OnActiveTrackReset() override {}
  void OnActiveTrackChanged() override {}
  void OnSelectionChanged() override { InvalidateUserLayer(); }

 private:
  bool m_overlayRedrawPending = false;
  // The document whose selection the canvas listens to; 0: none.
  unsigned m_selectionDocument = 0;
};

}  // namespace vd
