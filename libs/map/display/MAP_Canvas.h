#pragma once
// The map canvas of a display: its three canvas layers, one per group of
// display layers (0 the map, 1 and 2 what is drawn over it), and the check
// that lets a long drawing give way.
//
// A drawing pass goes through stages: BeginDraw (0, the map into layer 0),
// BeginUserLayer (1, layer 1 starts as a copy of layer 0), BeginOverlayLayer
// (2, layer 2 starts as a copy of layer 1), and Blit puts the layer of the
// stage reached on the target (3, idle). So a drawing cut short still shows
// the layer it was drawing, and a later layer is redrawn without the ones
// below it.
//
// The screen canvas of a display shown in a window overrides CheckAbort and
// RequestRepaint; a plain canvas never aborts and has no window to repaint.

#include <array>
#include <memory>

#include "gdi/GDI_Types.h"
#include "map/display/MAP_CanvasLayer.h"
#include "map/geometry/MAP_ScaleIntf.h"

namespace gdi {
class LayerFactoryIntf_t;
}

namespace map {

class Scale_t;

class Canvas_t : public ScaleListener_t {
 public:
  // Layers without a scale: they keep the size given to Resize.
  Canvas_t();
  // Over a display's scale, until destroyed: a change of its screen box
  // gives the layers its size (made by factory) at the next BeginDraw, and
  // any change of the view redraws all layers.
  Canvas_t(Scale_t& scale, gdi::LayerFactoryIntf_t& factory);
  ~Canvas_t() override;
  Canvas_t(const Canvas_t&) = delete;
  Canvas_t& operator=(const Canvas_t&) = delete;

  // Index 0, 1 or 2; any other is glo::Assert_t.
  CanvasLayer_t& GetLayer(int index);
  const CanvasLayer_t& GetLayer(int index) const;
  // Resizes all three layers.
  void Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size);
  // Throws map::RenderAborted_t when the drawing should give way; nothing here.
  virtual void CheckAbort() {}
  // Asks the window for a paint; nothing here.
  virtual void RequestRepaint() {}

  virtual void BeginDraw(gdi::RenderIntf_t& target);
  // Layer 0 is drawn.
  virtual void EndBaseLayer();
  virtual void BeginUserLayer(gdi::RenderIntf_t& target);
  virtual void EndUserLayer();
  // Layer 1 needs drawing again, then RequestRepaint.
  virtual void InvalidateUserLayer();
  virtual bool IsUserLayerDirty() const;
  void BeginOverlayLayer(gdi::RenderIntf_t& target);
  // Puts the layer of the stage reached on the target and remembers it.
  void Blit(gdi::RenderIntf_t& target);
  // The given part of the layer last put on a target, again; nothing before
  // the first Blit.
  void BlitRect(gdi::RenderIntf_t& target, const gdi::Rect_t& rect);
  // Layer 0 needs drawing again (and with it the two copied from it), then
  // RequestRepaint.
  void InvalidateAll();
  // Every layer prints, drawing within rect (all 0: the whole layer), and
  // all are drawn again.
  void BeginPrinting(const gdi::Rect_t& rect);
  // Back to the screen over the whole layers, without a repaint.
  void EndPrinting();
  // 0, 1 or 2 while drawing that layer, 3 after Blit.
  int GetStage() const { return m_stage; }

  void OnScreenBoxChanged() override;
  void OnScaleChanged(const ProjectorView_t& view) override;

 private:
  std::array<std::unique_ptr<CanvasLayer_t>, 3> m_layers;
  Scale_t* m_scale = nullptr;
  gdi::LayerFactoryIntf_t* m_factory = nullptr;
  bool m_sizeStale = true;
  int m_stage = 3;
  const CanvasLayer_t* m_lastBlitted = nullptr;
};

}  // namespace map
