#pragma once
// The map window's layer of route avoidances, in the overlay group: the
// roads the routes avoid on the shown product and the avoided areas. The
// "DisplayRouteAvoidances" setting decides: "Auto" draws from a drawing
// resolution of 20 bits on, "On" at every scale, "Off" never; a product
// that does not route shows none, and without a product nothing is drawn.
// The avoidances come from the render cache (the roads of the product on
// show, every area) and are drawn in the avoidance hatch.

#include <cstdint>
#include <memory>

#include "map/display/MAP_DisplayIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "art/ART_AvoidancesRenderCache.h"
#include "art/ART_Renderer.h"
#include "tdb/TDB_ProductSelection.h"

namespace vd {

class AvoidancesDisplayLayer_t : public map::DisplayLayerIntf_t {
 public:
  // "Auto" draws from this resolution on.
  static constexpr std::uint8_t kAutoResolution = 20;

  // All borrowed. The cache is the process-wide one unless a test gives
  // its own; the renderer one on the projector and the canvas unless a
  // test gives its own.
  AvoidancesDisplayLayer_t(const tdb::ProductSelection_t& selection, const map::ProjectorIntf_t& projector,
                           map::CanvasIntf_t& canvas);
  AvoidancesDisplayLayer_t(const tdb::ProductSelection_t& selection, const map::ProjectorIntf_t& projector,
                           map::CanvasIntf_t& canvas, art::AvoidancesRenderCache_t& cache,
                           std::unique_ptr<art::Renderer_t> renderer);
  ~AvoidancesDisplayLayer_t() override;

  void FindNearest(const map::NearestQuery_t&, map::NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 3; }
  std::int32_t GetCanvasGroup() const override { return 1; }
  void Draw() override;

 private:
  const tdb::ProductSelection_t& m_selection;
  const map::ProjectorIntf_t& m_projector;
  map::CanvasIntf_t& m_canvas;
  art::AvoidancesRenderCache_t& m_cache;
  std::unique_ptr<art::Renderer_t> m_renderer;
};

}  // namespace vd
