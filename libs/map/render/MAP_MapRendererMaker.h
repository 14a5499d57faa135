#pragma once
// Where the display layers that draw a whole view at once (printing, the
// maps the user picked) get their map renderer: the renderer of the
// selected product's kind over a screen canvas, a drawing canvas, a labeler
// and a map cache. Tests put a maker of their own in front of the
// renderer factory.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "map/render/MAP_MapRenderer.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace thr {
class CancelRequested_t;
}
namespace tdb {
class ProductSelection_t;
}

namespace map {

class CanvasIntf_t;
class DisplaySettings_t;
class Labeler_t;
class MapCache_t;
class Scale_t;

// What a renderer of one view is made over; nothing is owned and all of it
// outlives the renderer.
struct MapRendererSetup_t {
  CanvasIntf_t& screenCanvas;
  CanvasIntf_t& drawingCanvas;
  Labeler_t& labeler;
  MapCache_t& mapCache;
  tdb::ProductSelection_t& productSelection;
  Scale_t& scale;
  const std::vector<mpl::FeatureTypeFilter_t>& areaGroups;
  const std::vector<mpl::FeatureTypeFilter_t>& lineGroups;
  const mpl::FeatureTypeFilter_t& pointFilter;
  DisplaySettings_t& settings;
  std::int32_t displayMode;
  thr::CancelRequested_t& cancel;
};

using MapRendererMaker_t = std::function<std::unique_ptr<MapRendererIntf_t>(const MapRendererSetup_t&)>;

// Replaces the maker for the renderers made from now on; an empty one (or
// a maker that gives none) leaves it to CreateMapRenderer.
void SetMapRendererMaker(MapRendererMaker_t maker);
// Never null.
std::unique_ptr<MapRendererIntf_t> MakeMapRenderer(const MapRendererSetup_t& setup);

}  // namespace map
