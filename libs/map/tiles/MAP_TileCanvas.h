#pragma once
// The canvas one map tile (or one off-screen map picture) is rendered into:
// the same surface as a screen canvas layer over a layer it owns, but it
// keeps no drawing state, is never aborted through its canvas (the
// renderers poll their cancel functor) and never prints.

#include <memory>

#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_CanvasIntf.h"

namespace map {

class TileCanvas_t : public CanvasIntf_t {
 public:
  // Takes the layer, which may be null; the drawing rectangle is all zero.
  explicit TileCanvas_t(std::unique_ptr<gdi::LayerIntf_t> layer);
  ~TileCanvas_t() override;
  TileCanvas_t(const TileCanvas_t&) = delete;
  TileCanvas_t& operator=(const TileCanvas_t&) = delete;

  // Without a layer: glo::Assert_t.
  gdi::LayerIntf_t& GetLayer();

  void SetPrinting(bool /*printing*/) override {}
  bool IsPrinting() const override { return false; }
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override;
  const gdi::RenderIntf_t& GetRenderer() const override;
  void Invalidate() override {}
  gdi::Size_t GetSize() const override;
  // Stored as given: an empty rectangle stays empty.
  void SetDrawingRect(const gdi::Rect_t& rect) override { m_drawingRect = rect; }
  gdi::Rect_t GetDrawingRect() const override { return m_drawingRect; }

 private:
  std::unique_ptr<gdi::LayerIntf_t> m_layer;
  gdi::Rect_t m_drawingRect;
};

}  // namespace map
