/*
 * Owns the layer that a tile is drawn into and passes on its renderer and size; each accessor
 * asserts that there is a layer, because the constructor also accepts null.
 */
#include "map/tiles/MAP_TileCanvas.h"

#include "glo/GLO_Exception.h"

namespace map {

TileCanvas_t::TileCanvas_t(std::unique_ptr<gdi::LayerIntf_t> layer) : m_layer(std::move(layer)) {}

TileCanvas_t::~TileCanvas_t() = default;

gdi::LayerIntf_t& TileCanvas_t::GetLayer() {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return *m_layer;
}

gdi::RenderIntf_t& TileCanvas_t::GetRenderer() {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return m_layer->GetRenderer();
}

const gdi::RenderIntf_t& TileCanvas_t::GetRenderer() const {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return m_layer->GetRenderer();
}

gdi::Size_t TileCanvas_t::GetSize() const {
  glo::Assert(m_layer != nullptr, __FILE__, __LINE__);
  return m_layer->GetSize();
}

}  // namespace map
