/*
 * Wraps one off-screen bitmap with the rectangle in use, the rectangle to draw in and a redraw
 * mark. The bitmap is made by the first Resize, and the renderer access, copying and drawing
 * assert that it exists. It may be larger than the rectangle in use, so copies and draws go by the
 * rectangle, not by the bitmap's size.
 */
#include "map/display/MAP_CanvasLayer.h"

#include <algorithm>

#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"

namespace map {

namespace {
// Below this a drawing rectangle has no extent.
constexpr float kCanvasLayerEpsilon = 1.1920929e-7f;
// Room a growing bitmap keeps beyond the asked size.
constexpr float kCanvasLayerSpare = 5.0f;
}  // namespace

CanvasLayer_t::CanvasLayer_t(Canvas_t* canvas, int index) : m_canvas(canvas), m_index(index) {}

CanvasLayer_t::~CanvasLayer_t() = default;

gdi::RenderIntf_t& CanvasLayer_t::GetRenderer() {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return m_layer->GetRenderer();
}

const gdi::RenderIntf_t& CanvasLayer_t::GetRenderer() const {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return m_layer->GetRenderer();
}

void CanvasLayer_t::Invalidate() {
  // Marked before CheckAbort, which may throw; the layer then still counts as needing a redraw.
  m_needsRedraw = true;
  if (m_canvas) m_canvas->CheckAbort();
}

void CanvasLayer_t::SetDrawingRect(const gdi::Rect_t& rect) {
  if (rect.width <= kCanvasLayerEpsilon || rect.height <= kCanvasLayerEpsilon)
    m_drawingRect = m_layerRect;
  else
    m_drawingRect = rect;
}

gdi::Size_t CanvasLayer_t::GetBitmapSize() const { return m_layer ? m_layer->GetSize() : gdi::Size_t(); }

void CanvasLayer_t::CopyFrom(const CanvasLayer_t& other) {
  glo::Assert(m_layer != nullptr && other.m_layer != nullptr, __FILE__, __LINE__);
  // Equal layer rectangles hold the same number of pixel bytes.
  glo::Assert(m_layerRect.width == other.m_layerRect.width && m_layerRect.height == other.m_layerRect.height,
              __FILE__, __LINE__);
  // Both renderers are flushed before pixels are touched: drawing pending in the source would be
  // missing from the copy, and drawing pending here could land on top of it later.
  other.m_layer->GetRenderer().Flush();
  m_layer->GetRenderer().Flush();
  const gdi::DibSection_t& from = gdi::GetLayerImage(*other.m_layer, __FILE__, __LINE__);
  // The canvas's layers come from the display's anti-aliased renderer, which
  // draws straight into the layer's image; every renderer blends, so the
  // bytes are copied here rather than drawn.
  auto& to = const_cast<gdi::DibSection_t&>(gdi::GetLayerImage(*m_layer, __FILE__, __LINE__));
  // Fractions are cut off, so a width of 100.7 copies 100 columns.
  const int width = int(m_layerRect.width);
  const int height = int(m_layerRect.height);
  // Bitmaps of different sizes are fine as long as both cover the area, since each layer may have
  // grown on its own.
  glo::Assert(width <= from.GetWidth() && height <= from.GetHeight() && width <= to.GetWidth() &&
                  height <= to.GetHeight(),
              __FILE__, __LINE__);
  if (width > 0 && height > 0) to.CopyRect(0, 0, width, height, from, 0, 0);
}

void CanvasLayer_t::DrawOnto(gdi::RenderIntf_t& renderer, const gdi::Point_t& at) const {
  DrawRectOnto(renderer, at, m_layerRect);
}

void CanvasLayer_t::DrawPartOnto(gdi::RenderIntf_t& renderer, const gdi::Rect_t& part) const {
  // The part lands at its own coordinates, so it covers the same spot as in a full draw at the
  // origin.
  DrawRectOnto(renderer, {part.x, part.y}, part);
}

void CanvasLayer_t::DrawRectOnto(gdi::RenderIntf_t& renderer, const gdi::Point_t& at, const gdi::Rect_t& part) const {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  m_layer->GetRenderer().Flush();
  // The target belongs to the caller, so its blending state is put back on the normal path and on
  // a throw alike.
  const bool blending = renderer.GetBlending();
  renderer.SetBlending(true);
  try {
    renderer.DrawLayerPart(at, part, *m_layer);
  } catch (...) {
    renderer.SetBlending(blending);
    throw;
  }
  renderer.SetBlending(blending);
}

void CanvasLayer_t::Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size) {
  m_layerRect = gdi::Rect_t(0.0f, 0.0f, size.width, size.height);
  if (m_layer) {
    const gdi::Size_t old = m_layer->GetSize();
    if (old.width < size.width || old.height < size.height) {
      // An 800 x 600 bitmap asked for 810 x 500 is replaced by one of 815 x 600: the short side
      // gets 5 spare, the other keeps its size. Small further growth then needs no new bitmap, and
      // shrinking never makes one.
      const gdi::Size_t grown(std::max(old.width, size.width + kCanvasLayerSpare),
                              std::max(old.height, size.height + kCanvasLayerSpare));
      std::unique_ptr<gdi::LayerIntf_t> layer = factory.CreateLayer(grown);
      glo::Assert(layer != nullptr, __FILE__, __LINE__);
      m_layer = std::move(layer);
    }
  } else {
    std::unique_ptr<gdi::LayerIntf_t> layer = factory.CreateLayer(size);
    glo::Assert(layer != nullptr, __FILE__, __LINE__);
    m_layer = std::move(layer);
  }
  // A drawing rectangle set earlier is dropped here, so a caller that wants one must set it after
  // the resize.
  m_drawingRect = m_layerRect;
  m_needsRedraw = true;
}

}  // namespace map
