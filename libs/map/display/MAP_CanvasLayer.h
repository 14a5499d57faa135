#pragma once
// One off-screen layer of the map canvas: keeps its pixels between paints
// and is drawn again only when something marked it. Its bitmap grows in
// steps with room to spare and never shrinks, so resizing a window does not
// make a new bitmap for every pixel.

#include <memory>

#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace map {

class Canvas_t;

class CanvasLayer_t : public CanvasIntf_t {
 public:
  // No bitmap until the first Resize; needs a redraw.
  CanvasLayer_t(Canvas_t* canvas, int index);
  ~CanvasLayer_t() override;
  CanvasLayer_t(const CanvasLayer_t&) = delete;
  CanvasLayer_t& operator=(const CanvasLayer_t&) = delete;

  void SetPrinting(bool printing) override { m_printing = printing; }
  bool IsPrinting() const override { return m_printing; }
  bool NeedsRedraw() const override { return m_needsRedraw; }
  // Without a bitmap: glo::Assert_t.
  gdi::RenderIntf_t& GetRenderer() override;
  const gdi::RenderIntf_t& GetRenderer() const override;
  // Sets needs-redraw, then the owning canvas's abort check (which may throw
  // map::RenderAborted_t).
  void Invalidate() override;
  // The size last given to Resize, not the bitmap's.
  gdi::Size_t GetSize() const override { return {m_layerRect.width, m_layerRect.height}; }
  // A rectangle without extent (width or height up to 2^-23) means the whole
  // layer.
  void SetDrawingRect(const gdi::Rect_t& rect) override;
  gdi::Rect_t GetDrawingRect() const override { return m_drawingRect; }

  void SetNeedsRedraw() { m_needsRedraw = true; }
  void SetNeedsRedraw(bool needsRedraw) { m_needsRedraw = needsRedraw; }
  // Copies the other layer's pixel bytes over the layer rectangle; layers
  // of different sizes are glo::Assert_t.
  void CopyFrom(const CanvasLayer_t& other);
  // Draws the layer rectangle's part of the bitmap, blended over, at the
  // point (or at 0, 0); the renderer's blending is restored afterwards, also
  // when drawing fails. Without a bitmap: glo::Assert_t.
  void DrawOnto(gdi::RenderIntf_t& renderer, const gdi::Point_t& at) const;
  void DrawOnto(gdi::RenderIntf_t& renderer) const { DrawOnto(renderer, {0.0f, 0.0f}); }
  // The part (in layer pixels) at its own place on the renderer, the same way.
  void DrawPartOnto(gdi::RenderIntf_t& renderer, const gdi::Rect_t& part) const;
  void Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size);
  int GetIndex() const { return m_index; }

  // The bitmap layer (null before the first Resize) and its own size.
  const gdi::LayerIntf_t* GetLayer() const { return m_layer.get(); }
  gdi::Size_t GetBitmapSize() const;

 private:
  void DrawRectOnto(gdi::RenderIntf_t& renderer, const gdi::Point_t& at, const gdi::Rect_t& part) const;
  Canvas_t* m_canvas;
  int m_index;
  std::unique_ptr<gdi::LayerIntf_t> m_layer;
  gdi::Rect_t m_layerRect;
  bool m_needsRedraw = true;
  bool m_printing = false;
  gdi::Rect_t m_drawingRect;
};

}  // namespace map
