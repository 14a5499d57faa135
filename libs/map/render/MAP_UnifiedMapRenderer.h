#pragma once
// The renderer of land map products: the basemap where no detail map
// covers the view, then the detail maps (each map's areas and lines, then
// the points of all), and relief shading over both; each feature is drawn
// by the land feature renderer and offered to the labeler.

#include <cstdint>
#include <memory>
#include <vector>

#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_MdbRenderer.h"

namespace map {

namespace impl {
class MapRenderPasses_t;
class PassDrawerIntf_t;
}  // namespace impl

class UnifiedMapRenderer_t : public MapRendererIntf_t {
 public:
  // Everything passed outlives the renderer; the scale must have its
  // projector.
  UnifiedMapRenderer_t(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas, Labeler_t* labeler, MapCache_t* mapCache,
                       tdb::ProductSelection_t* selection, Scale_t* scale,
                       const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                       const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                       const mpl::FeatureTypeFilter_t* pointFilter, DisplaySettings_t* settings,
                       std::uint8_t screenMode, thr::CancelRequested_t* cancel,
                       const MapRendererSources_t& sources = {});
  ~UnifiedMapRenderer_t() override;

  std::uint8_t Render(bool drawDetailMaps, bool shadeRelief) override;
  std::int32_t GetMinLabelPriority(double scale) const override { return GetUnifiedMinLabelPriority(scale); }

 private:
  class Drawer_t;
  std::unique_ptr<LabelOffersIntf_t> m_offers;
  std::unique_ptr<impl::MapRenderPasses_t> m_passes;
  std::unique_ptr<MdbRenderer_t> m_features;
  std::unique_ptr<Drawer_t> m_drawer;
};

}  // namespace map
