#pragma once
// The display layer of a map window's highlights: the area under the
// pointer when it is a piece of land cover the user can pick, the selected
// map feature, the found item and the crosshair. It draws first in the
// group of selections and screen furniture.

#include <memory>

#include "map/display/MAP_DisplayIntf.h"
#include "map/features/MAP_SelectedFeatureIntf.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_SelectedFeatureRenderer.h"

namespace map {

class SelectedFeatureDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // The client and the projector are borrowed; the canvas goes to the
  // renderer only.
  SelectedFeatureDisplayLayer_t(const SelectedFeatureIntf_t& client, const ProjectorIntf_t& projector,
                                CanvasIntf_t& canvas);
  ~SelectedFeatureDisplayLayer_t() override;

  void FindNearest(const NearestQuery_t&, NearestResults_t&) override {}
  std::int32_t GetLayerOrder() const override { return 0; }
  std::int32_t GetCanvasGroup() const override { return 2; }
  void Draw() override;

  // A hovered feature of this kind is highlighted: areas of type 147 with
  // subtypes 7 to 10.
  static bool IsHighlightedOnHover(const NrstFeature_t& feature);

 private:
  const SelectedFeatureIntf_t& m_client;
  std::unique_ptr<SelectedFeatureRenderer_t> m_renderer;
};

}  // namespace map
