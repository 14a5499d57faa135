#pragma once
// Draws, over the tiled map, the maps the user picked himself where several
// detail maps overlap: every paint renders the map cache's maps directly
// and places their labels, and tells the display what it drew, for the
// status text of the screen layer. User interface thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "map/display/MAP_DisplayIntf.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_MapRenderer.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "thr/THR_CancelRequested.h"

namespace tdb {
class ProductSelection_t;
}

namespace map {

class CanvasIntf_t;
class Display_t;
class DisplaySettings_t;
class Dymo_t;
class LabelRendererIntf_t;
class MapCache_t;
class Scale_t;

class UserModeDisplayLayer_t : public DisplayLayerIntf_t {
 public:
  // Nothing is owned; the map cache holds the chosen maps. The display
  // gives the display mode (its map layer option) and hears what was
  // drawn. Null settings are the process-wide ones.
  UserModeDisplayLayer_t(MapCache_t& mapCache, tdb::ProductSelection_t& productSelection, Scale_t& scale,
                         Display_t& display, CanvasIntf_t& canvas, DisplaySettings_t* settings = nullptr);
  // The label renderer, the placer, then the map renderer.
  ~UserModeDisplayLayer_t() override;
  UserModeDisplayLayer_t(const UserModeDisplayLayer_t&) = delete;
  UserModeDisplayLayer_t& operator=(const UserModeDisplayLayer_t&) = delete;

  void FindNearest(const NearestQuery_t& /*query*/, NearestResults_t& /*results*/) override {}
  std::int32_t GetLayerOrder() const override { return 1; }
  std::int32_t GetCanvasGroup() const override { return 0; }
  void Draw() override;

 private:
  thr::CancelRequestedFunctor_t m_cancel;
  MapCache_t& m_mapCache;
  tdb::ProductSelection_t& m_productSelection;
  Scale_t& m_scale;
  Display_t& m_display;
  CanvasIntf_t& m_canvas;
  DisplaySettings_t& m_settings;
  ScreenMapCache_t m_screenMapCache;
  std::vector<mpl::FeatureTypeFilter_t> m_areaGroups;
  std::vector<mpl::FeatureTypeFilter_t> m_lineGroups;
  mpl::FeatureTypeFilter_t m_pointFilter;
  std::unique_ptr<LabelRendererIntf_t> m_labelRenderer;
  std::unique_ptr<Dymo_t> m_placer;
  std::unique_ptr<MapRendererIntf_t> m_renderer;
};

}  // namespace map
