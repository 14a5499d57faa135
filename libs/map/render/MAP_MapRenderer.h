#pragma once
// The map renderers' shared rules: the renderer interface (the tile
// engine's), which renderer a product gets, the least label priority worth
// collecting at a scale, and the margins by which the renderers search
// beyond the view so that wide lines and symbols at its edge are drawn.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "geo/GEO_Box.h"
#include "map/render/MAP_MapRendererIntf.h"
#include "map/render/MAP_MdbRenderer.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace mpl {
class Map_t;
struct Area_t;
struct Line_t;
struct Point_t;
}  // namespace mpl
namespace tdb {
class ProductSelection_t;
}
namespace thr {
class CancelRequested_t;
}

namespace map {

class CanvasIntf_t;
class DisplaySettings_t;
class Labeler_t;
class MapCache_t;
class Scale_t;

enum class MapRendererKind_t { kMarine, kUnified };

// Map kinds 0 and 1 are marine charts.
MapRendererKind_t SelectMapRendererKind(std::uint32_t mapKind);

// Land maps thin their labels as the view zooms out (scale in semicircles
// of latitude per pixel): 30 above 50000, 22 above 30000, 15 above 15000,
// 10 above 5000, else 1. Marine labels are never thinned by scale.
std::int32_t GetUnifiedMinLabelPriority(double scale);
inline constexpr std::int32_t kMarineMinLabelPriority = 1;

// Pixels beyond the area search box in which lines are searched: 4 at 826
// semicircles per pixel, growing to 11 when zoomed in and shrinking to 1
// when zoomed out.
int GetLineMargin(double scale);
// Pixels beyond the view in which points are searched, by the IconSize
// setting: 11 for small icons (0), 17 for large ones (2), else 14.
int GetPointMargin(std::int32_t iconSize);

// The marine renderer's margins do not change with the scale.
inline constexpr int kMarineLineMargin = 10;
inline constexpr int kMarinePointMargin = 100;

// Sees what a renderer searches and what it hands to its feature renderer,
// as it happens. Every operation does nothing unless overridden.
class RenderObserverIntf_t {
 public:
  enum Search_t { kAreas, kLines, kPoints };
  virtual ~RenderObserverIntf_t() = default;
  virtual void OnSearch(Search_t /*kind*/, const mpl::Map_t& /*map*/, const geo::Box_t& /*box*/) {}
  virtual void OnLineGroup(const mpl::Map_t& /*map*/, std::size_t /*group*/) {}
  virtual void OnArea(const mpl::Area_t& /*area*/, const mpl::Map_t& /*map*/, bool /*basemap*/) {}
  // again: the feature renderer's answer in pass 0.
  virtual void OnLine(const mpl::Line_t& /*line*/, const mpl::Map_t& /*map*/, int /*pass*/, bool /*again*/) {}
  virtual void OnPoint(const mpl::Point_t& /*point*/, const mpl::Map_t& /*map*/) {}
  virtual void OnSector(const mpl::Point_t& /*point*/) {}
  virtual void OnCoverage(const mpl::Area_t& /*area*/) {}
};

class SlopeGridReaderIntf_t;

// What a renderer reads besides the maps; each empty one is the program's
// own (the relief from the maps' elevation data).
struct MapRendererSources_t {
  MdbSources_t features;
  SlopeGridReaderIntf_t* slopes = nullptr;
  RenderObserverIntf_t* observer = nullptr;
};

// Makes the renderer of the selected product: the marine one for map kinds
// 0 and 1 (told whether the display mode is not 1), else the unified one.
// The mode is handed to the screen map cache (1 from the tile workers, 0
// from a one-shot picture). Everything passed outlives the renderer.
std::unique_ptr<MapRendererIntf_t> CreateMapRenderer(CanvasIntf_t* areaCanvas, CanvasIntf_t* lineCanvas,
                                                     Labeler_t* labeler, MapCache_t* mapCache,
                                                     tdb::ProductSelection_t* selection, Scale_t* scale,
                                                     const std::vector<mpl::FeatureTypeFilter_t>* areaGroups,
                                                     const std::vector<mpl::FeatureTypeFilter_t>* lineGroups,
                                                     const mpl::FeatureTypeFilter_t* pointFilter,
                                                     DisplaySettings_t* settings, const std::int32_t* displayMode,
                                                     std::uint8_t screenMode, thr::CancelRequested_t* cancel,
                                                     const MapRendererSources_t& sources = {});

}  // namespace map
