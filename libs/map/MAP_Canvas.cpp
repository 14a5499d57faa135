/*
 * Builds the three layers in the constructor, each with a pointer back to this canvas and its own
 * index, and passes lookups and resizes on to them.
 */
#include "map/MAP_Canvas.h"

#include "glo/GLO_Exception.h"

namespace map {

Canvas_t::Canvas_t() {
  for (int i = 0; i < 3; ++i) m_layers[std::size_t(i)] = std::make_unique<CanvasLayer_t>(this, i);
}

Canvas_t::~Canvas_t() = default;

CanvasLayer_t& Canvas_t::GetLayer(int index) {
  glo::Assert(index >= 0 && index < 3 && m_layers[std::size_t(index)], __FILE__, __LINE__);
  return *m_layers[std::size_t(index)];
}

void Canvas_t::Resize(gdi::LayerFactoryIntf_t& factory, const gdi::Size_t& size) {
  for (auto& layer : m_layers) layer->Resize(factory, size);
}

}  // namespace map
