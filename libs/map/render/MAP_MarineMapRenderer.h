#pragma once
// The renderer of marine charts. It makes the passes of the land renderer
// with fixed margins, draws through the marine feature renderer, puts a
// light's sectors under its symbol (also those of buoys linked to a navaid
// record), draws overlay charts over all other maps, and outlines the
// coverage of a chart card.

#include <cstdint>
#include <memory>
#include <vector>

#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_MarineMdbRenderer.h"

namespace map {

namespace impl {
class MapRenderPasses_t;
}

class MarineMapRenderer_t : public MapRendererIntf_t {
 public:
  // As the unified renderer; the secondary display mode goes with every
  // line to the marine feature renderer.
  MarineMapRenderer_t(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas, Labeler_t* labeler, MapCache_t* mapCache,
                      tdb::ProductSelection_t* selection, Scale_t* scale,
                      const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                      const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                      const mpl::FeatureTypeFilter_t* pointFilter, DisplaySettings_t* settings,
                      std::uint8_t screenMode, thr::CancelRequested_t* cancel, bool secondaryMode,
                      const MapRendererSources_t& sources = {});
  ~MarineMapRenderer_t() override;

  std::uint8_t Render(bool drawDetailMaps, bool shadeRelief) override;
  std::int32_t GetMinLabelPriority(double) const override { return kMarineMinLabelPriority; }

 private:
  class Drawer_t;
  std::unique_ptr<LabelOffersIntf_t> m_offers;
  std::unique_ptr<impl::MapRenderPasses_t> m_passes;
  std::unique_ptr<MarineMdbRenderer_t> m_features;
  std::unique_ptr<Drawer_t> m_drawer;
};

}  // namespace map
