/*
 * Draws route avoidances after a chain of early returns: display setting, drawing resolution,
 * presence of a product, routing support. Only then do the cached roads and area boxes go to the
 * renderer. The short constructor delegates to the full one with the process-wide cache and a
 * renderer on the same projector and canvas. The layer owns just the renderer; everything else is
 * held by reference and must outlive it.
 */
#include "VD_AvoidancesDisplayLayer.h"

#include <utility>

#include "VD_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"

namespace vd {

AvoidancesDisplayLayer_t::AvoidancesDisplayLayer_t(const tdb::ProductSelection_t& selection,
                                                   const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas)
    : AvoidancesDisplayLayer_t(selection, projector, canvas, art::AvoidancesRenderCache_t::Instance(),
                               std::make_unique<art::Renderer_t>(projector, canvas)) {}

AvoidancesDisplayLayer_t::AvoidancesDisplayLayer_t(const tdb::ProductSelection_t& selection,
                                                   const map::ProjectorIntf_t& projector, map::CanvasIntf_t& canvas,
                                                   art::AvoidancesRenderCache_t& cache,
                                                   std::unique_ptr<art::Renderer_t> renderer)
    : m_selection(selection), m_projector(projector), m_canvas(canvas), m_cache(cache), m_renderer(std::move(renderer)) {}

AvoidancesDisplayLayer_t::~AvoidancesDisplayLayer_t() = default;

void AvoidancesDisplayLayer_t::Draw() {
  const map::DisplaySettings_t::Display_t mode = GetRouteAvoidancesDisplay();
  if (mode == map::DisplaySettings_t::kDisplayOff) return;
  // In automatic mode a resolution of 19 draws nothing and 20 draws; the resolution is not asked
  // for in the other modes.
  if (mode == map::DisplaySettings_t::kDisplayAuto && map::GetDrawResolution(m_projector) < kAutoResolution) return;
  // "No Map" has nothing to avoid on: asking for its product would throw
  // inside every paint.
  if (!m_selection.HasProduct()) return;
  const tdb::Product_t& product = m_selection.GetProduct();
  if (!product.SupportsRouting()) return;
  // Roads are looked up by product id, whereas the areas carry no product and are all drawn on any
  // routing product.
  for (const art::AvoidancesRenderCache_t::RoadEntry_t& road : m_cache.GetRoads(product.GetId()))
    m_renderer->DrawRoad(road.polyline, road.box);
  for (const geo::Box_t& box : m_cache.GetAreaBoxes()) m_renderer->DrawArea(box, false);
}

}  // namespace vd
