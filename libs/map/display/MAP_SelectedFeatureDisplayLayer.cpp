/*
 * Paints the highlights in a fixed order, asking the client for the current features at each draw
 * and keeping no copy of them.
 */
#include "map/display/MAP_SelectedFeatureDisplayLayer.h"

namespace map {

SelectedFeatureDisplayLayer_t::SelectedFeatureDisplayLayer_t(const SelectedFeatureIntf_t& client,
                                                             const ProjectorIntf_t& projector, CanvasIntf_t& canvas)
    : m_client(client), m_renderer(std::make_unique<SelectedFeatureRenderer_t>(projector, canvas)) {}

SelectedFeatureDisplayLayer_t::~SelectedFeatureDisplayLayer_t() {
  try {
    m_renderer.reset();
  } catch (...) {
  }
}

// All four conditions must hold: an area of type 147 with subtype 10 passes, one with subtype 11
// does not.
bool SelectedFeatureDisplayLayer_t::IsHighlightedOnHover(const NrstFeature_t& feature) {
  return feature.kind == NrstFeature_t::kArea && feature.type == 147 && feature.subtype >= 7 && feature.subtype <= 10;
}

void SelectedFeatureDisplayLayer_t::Draw() {
  const NrstFeature_t& hover = m_client.GetHoverFeature();
  // Drawn before the selected area, so that the selection lies on top where both overlap.
  if (IsHighlightedOnHover(hover)) m_renderer->DrawSelectedArea(hover);
  // The renderer passes over what is not an area.
  m_renderer->DrawSelectedArea(m_client.GetSelectedFeature());
  m_renderer->DrawItem(m_client.GetResultItem());
  if (m_client.ShowCrosshair()) m_renderer->DrawCrosshair();
}

}  // namespace map
