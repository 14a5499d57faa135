/*
 * Runs the layers through a drawing pass and tracks which of them are out of date. Changes of the
 * scale only set marks and ask for a repaint; the resize itself waits for BeginDraw. Each later
 * stage starts from a copy of the layer below, so that layer must be up to date first. The scale
 * and the factory are borrowed, not owned.
 */
#include "map/display/MAP_Canvas.h"

#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/geometry/MAP_Scale.h"

namespace map {

Canvas_t::Canvas_t() {
  for (int i = 0; i < 3; ++i) m_layers[std::size_t(i)] = std::make_unique<CanvasLayer_t>(this, i);
}

// Delegating first means the layers exist before the scale can call back. It also makes the
// destructor run should AddListener throw.
Canvas_t::Canvas_t(Scale_t& scale, gdi::LayerFactoryIntf_t& factory) : Canvas_t() {
  m_scale = &scale;
  m_factory = &factory;
  scale.AddListener(this);
}

Canvas_t::~Canvas_t() {
  if (m_scale == nullptr) return;
  try {
    m_scale->RemoveListener(this);
  } catch (...) {
    // The scale goes on without this canvas either way.
  }
}

void Canvas_t::OnScreenBoxChanged() {
  m_sizeStale = true;
  InvalidateAll();
}

void Canvas_t::OnScaleChanged(const ProjectorView_t& /*view*/) { InvalidateAll(); }

CanvasLayer_t& Canvas_t::GetLayer(int index) {
  glo::Assert(index >= 0 && index < 3 && m_layers[std::size_t(index)], __FILE__, __LINE__);
  return *m_layers[std::size_t(index)];
}

const CanvasLayer_t& Canvas_t::GetLayer(int index) const { return const_cast<Canvas_t*>(this)->GetLayer(index); }

void Canvas_t::Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size) {
  for (auto& layer : m_layers) layer->Resize(factory, size);
}

void Canvas_t::BeginDraw(gdi::RenderIntf_t& /*target*/) {
  m_stage = 0;
  if (m_scale == nullptr || !m_sizeStale) return;
  const gdi::Rect_t& screen = m_scale->Projector().GetScreenRect();
  // Resize also marks every layer for redrawing, so new bitmaps are not taken for finished ones.
  Resize(*m_factory, {screen.width, screen.height});
  m_sizeStale = false;
}

void Canvas_t::EndBaseLayer() { GetLayer(0).SetNeedsRedraw(false); }

void Canvas_t::BeginUserLayer(gdi::RenderIntf_t& /*target*/) {
  m_stage = 1;
  // Unfinished until EndUserLayer: a drawing cut short here must draw the
  // layer again at the next pass, also when only the map below was new.
  GetLayer(1).SetNeedsRedraw();
  GetLayer(1).CopyFrom(GetLayer(0));
}

void Canvas_t::EndUserLayer() { GetLayer(1).SetNeedsRedraw(false); }

void Canvas_t::InvalidateUserLayer() {
  GetLayer(1).SetNeedsRedraw();
  RequestRepaint();
}

bool Canvas_t::IsUserLayerDirty() const { return GetLayer(1).NeedsRedraw(); }

void Canvas_t::BeginOverlayLayer(gdi::RenderIntf_t& /*target*/) {
  m_stage = 2;
  GetLayer(2).CopyFrom(GetLayer(1));
}

void Canvas_t::Blit(gdi::RenderIntf_t& target) {
  glo::Assert(m_stage >= 0 && m_stage <= 3, __FILE__, __LINE__);
  CanvasLayer_t& layer = GetLayer(m_stage == 3 ? 2 : m_stage);
  // Cleared before drawing: if DrawOnto throws, no layer is remembered, BlitRect does nothing and
  // the stage stays as it was.
  m_lastBlitted = nullptr;
  layer.DrawOnto(target);
  m_lastBlitted = &layer;
  m_stage = 3;
}

void Canvas_t::BlitRect(gdi::RenderIntf_t& target, const gdi::Rect_t& rect) {
  if (m_lastBlitted == nullptr) return;
  m_lastBlitted->DrawPartOnto(target, rect);
}

void Canvas_t::InvalidateAll() {
  // Layer 0 alone is marked; BeginUserLayer marks layer 1 when the pass gets there, and layer 2 is
  // copied afresh in BeginOverlayLayer.
  GetLayer(0).SetNeedsRedraw();
  RequestRepaint();
}

void Canvas_t::BeginPrinting(const gdi::Rect_t& rect) {
  for (int i = 0; i < 3; ++i) {
    GetLayer(i).SetPrinting(true);
    GetLayer(i).SetDrawingRect(rect);
  }
  InvalidateAll();
}

void Canvas_t::EndPrinting() {
  for (int i = 0; i < 3; ++i) {
    GetLayer(i).SetPrinting(false);
    // An empty rectangle makes SetDrawingRect fall back to the whole layer.
    GetLayer(i).SetDrawingRect(gdi::Rect_t());
  }
}

}  // namespace map
