#pragma once
// The passes both map renderers make over the basemap and the detail maps:
// which maps take part, in which order their areas, lines and points are
// searched, in which box and with which filter. The land and the marine
// renderer differ only in how a feature is drawn, in their margins and in
// whether overlay maps wait until the other maps are drawn; the drawer
// they hand to the passes says how.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "geo/GEO_Box.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "map/render/MAP_DemShader.h"
#include "map/render/MAP_MapRenderer.h"
#include "mat/MAT_Polygon.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_FeatureTypeFilter.h"

namespace gdi {
class DibSection_t;
}
namespace mpl {
class Map_t;
class MapReference_t;
struct Area_t;
struct Line_t;
struct Point_t;
}  // namespace mpl
namespace tdb {
class Product_t;
class ProductSelection_t;
}  // namespace tdb
namespace thr {
class CancelRequested_t;
}

namespace map {

class CanvasIntf_t;
class DisplaySettings_t;
class FeatureRecordsIntf_t;
class LabelOffersIntf_t;
class Labeler_t;
class MapCache_t;
class ProjectorIntf_t;
class RenderObserverIntf_t;
class Scale_t;

namespace impl {

// How one renderer draws what the passes find.
class PassDrawerIntf_t {
 public:
  virtual ~PassDrawerIntf_t() = default;
  virtual void FillProductBackground(const geo::Box_t& box) = 0;
  virtual void FillMapBackground(const mat::Polygon_t& polygon, mpl::MapReference_t& reference) = 0;
  virtual void DrawShading(const gdi::DibSection_t& image) = 0;
  // Around the areas of one map: areas in between may be held back and
  // drawn together (abutting areas of one brush then leave no seam).
  virtual void BeginAreas() {}
  virtual void EndAreas() {}
  virtual void DrawArea(const mpl::Area_t& area, const mpl::Map_t& map, bool basemap, const mat::Polygon_t* clip) = 0;
  virtual bool DrawLine(const mpl::Line_t& line, const mpl::Map_t& map, const mat::Polygon_t* clip, int pass,
                        bool hasMinor, bool hasIntermediate, bool hasMajor) = 0;
  // Called once before the points of a map.
  virtual void BeginPoints() {}
  // The point with the sectors of its light, in the renderer's order.
  virtual void DrawPoint(const mpl::Point_t& point, mpl::Map_t& map) = 0;
  // After every map is drawn.
  virtual void EndMaps() {}
};

// The margins and the order that tell the two renderers apart.
struct PassRules_t {
  // Null: the scale's line margin.
  int fixedLineMargin = 0;
  // Pixels beyond the basemap's line box its points are searched in; when 0,
  // 17 minus the line margin.
  int basemapPointExtra = 0;
  // Pixels beyond the view the detail maps' points are searched in; when 0,
  // the margin of the IconSize setting.
  int fixedPointMargin = 0;
  // Overlay maps are drawn after all others and do not count in the result.
  bool deferOverlays = false;
};

// What the renderers are made from; all borrowed.
struct MapRenderContext_t {
  CanvasIntf_t* areaCanvas = nullptr;
  CanvasIntf_t* lineCanvas = nullptr;
  MapCache_t* mapCache = nullptr;
  tdb::ProductSelection_t* selection = nullptr;
  Scale_t* scale = nullptr;
  const std::vector<mpl::FeatureTypeFilter_t>* areaGroups = nullptr;
  const std::vector<mpl::FeatureTypeFilter_t>* lineGroups = nullptr;
  const mpl::FeatureTypeFilter_t* pointFilter = nullptr;
  DisplaySettings_t* settings = nullptr;
  thr::CancelRequested_t* cancel = nullptr;
  std::uint8_t screenMode = 1;
  // Relief is read through it; none: the shading stays clear.
  SlopeGridReaderIntf_t* slopes = nullptr;
  RenderObserverIntf_t* observer = nullptr;
};

// The labeler as the feature renderers offer labels to it; a null labeler
// is glo::Assert_t.
std::unique_ptr<LabelOffersIntf_t> MakeLabelOffers(Labeler_t* labeler);
// The records the sources give, else the access layer's.
const FeatureRecordsIntf_t& RecordsOf(const MapRendererSources_t& sources);

// The sectors of the first light of a point's light record (its linked
// navaid record, else its detail record); none without one, and none when
// the record does not read: the point then draws without sectors.
std::vector<MDB_light_sctr_type> ReadLightSectors(const mpl::Map_t& map, const mpl::Point_t& point);

class MapRenderPasses_t {
 public:
  MapRenderPasses_t(const MapRenderContext_t& context, const PassRules_t& rules);
  ~MapRenderPasses_t();
  MapRenderPasses_t(const MapRenderPasses_t&) = delete;
  MapRenderPasses_t& operator=(const MapRenderPasses_t&) = delete;

  std::uint8_t Render(bool drawDetailMaps, bool shadeRelief, PassDrawerIntf_t& drawer);

  ProjectorIntf_t& Projector() const;
  const tdb::Product_t& Product() const;
  mpl::Map_t& Basemap() const { return *m_basemap; }
  void CheckCancel() const;
  const MapRenderContext_t& Context() const { return m_context; }
  // The box grown by pixels on all four sides.
  geo::Box_t Grow(const geo::Box_t& box, int pixels) const;

 private:
  struct Entry_t {
    ScreenMapCache_t::ScreenMap_t* screen;
    const mat::Polygon_t* clip;
  };
  bool DetailWanted(std::uint8_t drawResolution) const;
  std::uint8_t DrawMaps(const geo::Box_t& box, bool detail, bool shadeRelief);
  std::uint8_t DrawBasemap(const geo::Box_t& box, bool detail);
  std::uint8_t DrawDetailMaps(const geo::Box_t& box);
  std::uint8_t DrawAreasAndLines(const Entry_t& entry, const geo::Box_t& box, int lineMargin);
  bool TakesPart(const Entry_t& entry, const geo::Box_t& box);
  void DrawAreas(mpl::Map_t& map, const mat::Polygon_t* clip);
  void DrawLines(mpl::Map_t& map, const mat::Polygon_t* clip);
  void DrawPoints(mpl::Map_t& map, const mat::Polygon_t* clip);
  bool IsBasemap(const mpl::Map_t& map) const;
  int LineMargin() const;
  geo::Box_t UnprojectBounds(const mat::Polygon_t& polygon) const;

  MapRenderContext_t m_context;
  PassRules_t m_rules;
  mpl::Map_t* m_basemap;
  std::unique_ptr<SlopeGridReaderIntf_t> m_ownSlopes;
  ScreenMapCache_t m_screenMaps;
  ScreenShadedMaps_t m_shadedMaps;
  DemShader_t m_shader;
  PassDrawerIntf_t* m_drawer = nullptr;
  std::uint8_t m_drawResolution = 0;
  bool m_detail = false;
};

}  // namespace impl
}  // namespace map
