/*
 * Draws one view of a basemap with detail maps over it, handing the areas, lines and points it
 * finds to a drawer. Render sets the drawer, the draw resolution and the detail flag for the call,
 * and the private passes read them. The basemap comes first, with its relief shading if wanted,
 * then the detail maps and theirs. Searches work through state held by the map itself: a pass sets
 * resolution and search area through a state saver, and CriteriaOf copies them into the query. A
 * cancel request leaves the passes by exception.
 */
#include "map/render/impl/MAP_MapRenderPasses.h"
#include "mpl/MDB_pub_light.h"

#include <algorithm>
#include <optional>

#include "glo/GLO_Exception.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "gdi/GDI_RenderIntf.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_ElevationSlopes.h"
#include "map/render/MAP_LabelOffers.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/style/MAP_DrawResolution.h"
#include "map/style/MAP_FeatureTypeSets.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_MapStateSaver.h"
#include "mpl/MPL_Navaid.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "thr/THR_CancelRequested.h"

namespace map::impl {

namespace {

// The basemap's points reach this many pixels beyond the view.
constexpr int kBasemapPointReach = 17;

// Puts the renderer's drawing state back however a pass ends.
class DrawingStateGuard_t {
 public:
  explicit DrawingStateGuard_t(gdi::RenderIntf_t& renderer) : m_renderer(renderer) { m_renderer.SaveState(); }
  ~DrawingStateGuard_t() { m_renderer.RestoreState(); }
  // Copying is deleted because a second guard for the same save would restore the state twice.
  DrawingStateGuard_t(const DrawingStateGuard_t&) = delete;
  DrawingStateGuard_t& operator=(const DrawingStateGuard_t&) = delete;

 private:
  gdi::RenderIntf_t& m_renderer;
};

// Compares only the two ends of the range, so the matches themselves are not walked through.
template <class Item_t>
bool AnyFound(const mpl::SearchRange_t<Item_t>& range) {
  return !(range.begin() == range.end());
}

// Resolution and search area come from the map's present state, so a pass must set them on the map
// before calling this. The filter is the one passed in, not one set on the map.
mpl::Criteria_t CriteriaOf(const mpl::Map_t& map, const mpl::FeatureTypeFilter_t& filter) {
  mpl::Criteria_t criteria;
  criteria.resolution = map.GetResolution();
  criteria.searchArea = map.GetSearchArea();
  criteria.filter = filter;
  return criteria;
}

}  // namespace

std::unique_ptr<LabelOffersIntf_t> MakeLabelOffers(Labeler_t* labeler) {
  if (!labeler) throw glo::Assert_t(__FILE__, __LINE__);
  return std::make_unique<LabelerOffers_t>(*labeler);
}

const FeatureRecordsIntf_t& RecordsOf(const MapRendererSources_t& sources) {
  return sources.features.records ? *sources.features.records : MapFeatureRecords_t::Instance();
}

std::vector<MDB_light_sctr_type> ReadLightSectors(const mpl::Map_t& map, const mpl::Point_t& point) {
  // A point with neither a linked record nor a detail of kind 7 returns here, before any record is
  // constructed.
  if (!point.HasLinkedRecord() && point.detail.kind != 7) return {};
  try {
    // Only mpl::MdbException_t ends in an empty result; any other exception goes on to the caller.
    const mpl::Navaid_t light(map, point);
    if (light.GetLights().empty()) return {};
    return light.GetLights().front().sectors;
  } catch (const mpl::MdbException_t&) {
    return {};
  }
}

// The initialisers test mapCache and scale for null because they run before the check in the body.
// m_shader takes pointers to m_shadedMaps, which takes one to m_screenMaps, and to m_ownSlopes
// when the context gives no slope reader, so those members must stay declared before it.
MapRenderPasses_t::MapRenderPasses_t(const MapRenderContext_t& context, const PassRules_t& rules)
    : m_context(context),
      m_rules(rules),
      m_basemap(context.mapCache ? &context.mapCache->GetMapFactory().GetBaseMap() : nullptr),
      m_ownSlopes(context.slopes ? nullptr : new MapSlopeGridReader_t),
      m_screenMaps(context.mapCache, context.scale ? &context.scale->Projector() : nullptr, context.screenMode),
      m_shadedMaps(&m_screenMaps),
      m_shader(&m_shadedMaps, m_basemap, 0, context.slopes ? context.slopes : m_ownSlopes.get()) {
  // slopes and observer are not tested because they may be null; the other pointers of the context
  // are required.
  if (!m_context.areaCanvas || !m_context.lineCanvas || !m_context.mapCache || !m_context.selection ||
      !m_context.scale || !m_context.areaGroups || !m_context.lineGroups || !m_context.pointFilter ||
      !m_context.settings || !m_context.cancel) {
    throw glo::Assert_t(__FILE__, __LINE__);
  }
}

MapRenderPasses_t::~MapRenderPasses_t() = default;

ProjectorIntf_t& MapRenderPasses_t::Projector() const { return m_context.scale->Projector(); }

const tdb::Product_t& MapRenderPasses_t::Product() const { return m_context.selection->GetProduct(); }

void MapRenderPasses_t::CheckCancel() const {
  if (m_context.cancel->IsRequested()) throw RenderAborted_t(__FILE__, __LINE__);
}

geo::Box_t MapRenderPasses_t::Grow(const geo::Box_t& box, int pixels) const {
  // A zero or negative margin returns the box as it is, which DrawBasemap relies on when its extra
  // comes out below zero.
  if (box.IsEmpty() || pixels <= 0) return box;
  geo::Box_t grown = box;
  // Clamped at 0 before the cast, since a negative value would become a huge unsigned margin.
  const auto margin = static_cast<std::uint32_t>(std::max(0, Projector().PixelsToSemicircles(std::uint32_t(pixels))));
  grown.Inflate(margin, margin);
  return grown;
}

// The box surrounds the polygon's bounding rectangle, so for an irregular region a search in it
// also finds features outside the region. That is why the passes hand the polygon on as a clip as
// well.
geo::Box_t MapRenderPasses_t::UnprojectBounds(const mat::Polygon_t& polygon) const {
  mat::Polygon_t copy = polygon;
  const mat::RectF_t& b = copy.GetBounds();
  return Projector().ScreenRectToBox(gdi::Rect_t(b.x, b.y, b.width, b.height));
}

int MapRenderPasses_t::LineMargin() const {
  return m_rules.fixedLineMargin != 0 ? m_rules.fixedLineMargin : GetLineMargin(Projector().GetScale());
}

// A different Map_t object with the same map id also counts as the basemap, provided both are
// open. m_basemap must not be null here; Render checks that before a pass runs.
bool MapRenderPasses_t::IsBasemap(const mpl::Map_t& map) const {
  return &map == m_basemap || (m_basemap->IsOpen() && map.IsOpen() && map.GetMapId() == m_basemap->GetMapId());
}

// Either condition is enough. With a first level of 16 and a product minimum of 14, detail starts
// at 14; with a first level of 14 and a minimum of 18, it starts at 15.
bool MapRenderPasses_t::DetailWanted(std::uint8_t drawResolution) const {
  if (!m_basemap->IsOpen()) return false;
  return drawResolution > m_basemap->GetFirstLevel() || drawResolution >= Product().GetRecord().minimumDetailLevel;
}

std::uint8_t MapRenderPasses_t::Render(bool drawDetailMaps, bool shadeRelief, PassDrawerIntf_t& drawer) {
  ProjectorIntf_t& projector = Projector();
  if (shadeRelief) {
    const gdi::Rect_t& screen = projector.GetScreenRect();
    m_shader.Resize(gdi::Size_t(screen.width, screen.height), projector.GetScale());
  }
  // Without an open basemap nothing is drawn, detail maps included, and the drawer's EndMaps is
  // not called.
  if (!m_basemap || !m_basemap->IsOpen()) return 0;
  m_drawer = &drawer;
  mpl::MapStateSaver_t basemapState(*m_basemap);
  m_drawResolution = GetDrawResolution(projector);
  // Holds for the whole call: DrawBasemap's own saver sets only the search area and relies on this
  // resolution.
  basemapState.SetResolution(m_drawResolution);
  m_detail = DetailWanted(m_drawResolution) && drawDetailMaps;
  if (m_detail) m_context.mapCache->Update(Product(), m_drawResolution, *m_context.cancel);
  const std::uint8_t result = DrawMaps(projector.GetVisibleBox(), m_detail, shadeRelief);
  drawer.EndMaps();
  return result;
}

std::uint8_t MapRenderPasses_t::DrawMaps(const geo::Box_t& box, bool detail, bool shadeRelief) {
  const std::uint8_t basemap = DrawBasemap(box, detail);
  // The basemap's relief goes on before the detail maps so that they are drawn over it.
  // DrawBasemap reports 0 when detail maps leave no uncovered region, and then this step is
  // skipped.
  if (shadeRelief && basemap > 0) {
    m_shader.ShadeMap(Projector(), box.Intersection(m_basemap->GetBounds()));
    m_drawer->DrawShading(m_shader.GetBitmap());
  }
  if (!detail) return basemap;
  const std::uint8_t details = DrawDetailMaps(box);
  if (shadeRelief && details > 0) {
    m_shader.ShadeAllMaps(Projector());
    m_drawer->DrawShading(m_shader.GetBitmap());
  }
  return std::max(basemap, details);
}

std::uint8_t MapRenderPasses_t::DrawBasemap(const geo::Box_t& box, bool detail) {
  const mat::Polygon_t& uncovered = m_screenMaps.GetUncoveredRegion();
  if (detail && uncovered.IsEmpty()) return 0;
  std::optional<DrawingStateGuard_t> lineState;
  if (detail) {
    // Basemap lines and points never cover a detail map; its areas are
    // covered by the detail maps' own.
    gdi::RenderIntf_t& renderer = m_context.lineCanvas->GetRenderer();
    // The state is saved before the clip is set, and lineState lives until the function returns,
    // so the clip is gone again when the detail maps are drawn.
    lineState.emplace(renderer);
    renderer.SetClipRegion(uncovered);
  }
  mpl::MapStateSaver_t state(*m_basemap);
  geo::Box_t searchBox = box;
  std::optional<mat::Polygon_t> clip;
  // With keepBasemapVisible set, the whole view is searched and no clip polygon is passed, though
  // the canvas clip above still applies. Otherwise the search shrinks to the box round the
  // uncovered region.
  if (detail && !Product().GetRecord().keepBasemapVisible) {
    clip = uncovered;
    searchBox = UnprojectBounds(*clip);
  }
  const mat::Polygon_t* clipPolygon = clip ? &*clip : nullptr;
  const geo::Box_t basemapBounds = m_basemap->GetBounds();
  m_drawer->FillProductBackground(Product().GetBounds(&basemapBounds));
  state.SetSearchArea(searchBox);
  DrawAreas(*m_basemap, clipPolygon);
  const int lineMargin = LineMargin();
  searchBox = Grow(searchBox, lineMargin);
  state.SetSearchArea(searchBox);
  DrawLines(*m_basemap, clipPolygon);
  // The box already includes the line margin, so only the rest is added: a line margin of 5 gives
  // 12 more, 17 in all. A line margin of 20 gives -3, and Grow then leaves the line box unchanged.
  const int extra = m_rules.basemapPointExtra != 0 ? m_rules.basemapPointExtra : kBasemapPointReach - lineMargin;
  searchBox = Grow(searchBox, extra);
  state.SetSearchArea(searchBox);
  DrawPoints(*m_basemap, clipPolygon);
  return m_basemap->GetResolution();
}

bool MapRenderPasses_t::TakesPart(const Entry_t& entry, const geo::Box_t& box) {
  return entry.screen->visible && entry.screen->map->GetMap().GetBounds().Meets(box);
}

std::uint8_t MapRenderPasses_t::DrawDetailMaps(const geo::Box_t& box) {
  std::vector<Entry_t> entries;
  for (auto it = m_screenMaps.Begin(); it != m_screenMaps.End(); ++it) {
    ScreenMapCache_t::ScreenMap_t* screen = *it;
    // A null clip means the map is drawn unclipped. The pointer refers into the screen map's own
    // region, so the entries must not outlive it.
    entries.push_back({screen, screen->clipRegion.IsSet() ? &screen->clipRegion.Get() : nullptr});
  }
  // All backgrounds are filled before any map's features, so one map's background cannot cover
  // what a neighbour has drawn.
  for (const Entry_t& entry : entries) {
    CheckCancel();
    if (!TakesPart(entry, box)) continue;
    mpl::Map_t& map = entry.screen->map->GetMap();
    mpl::MapStateSaver_t state(map);
    state.SetAreaFilter(mpl::GetBackgroundAreaFilter());
    if (AnyFound(map.FindAreas(CriteriaOf(map, mpl::GetBackgroundAreaFilter()))))
      m_drawer->FillMapBackground(entry.screen->screenRegion, *entry.screen->map);
  }
  const int lineMargin = LineMargin();
  std::uint8_t result = 0;
  if (!m_rules.deferOverlays) {
    bool drawn = false;
    for (const Entry_t& entry : entries) {
      CheckCancel();
      if (!TakesPart(entry, box)) continue;
      result = std::max(result, DrawAreasAndLines(entry, box, lineMargin));
      drawn = true;
    }
    // When no map meets the box there are no points to draw either, so the point loop is skipped.
    if (!drawn) return 0;
  } else {
    // Overlay maps are drawn over all the others and do not count.
    std::vector<const Entry_t*> deferred;
    bool seen = false;
    for (const Entry_t& entry : entries) {
      CheckCancel();
      // For maps A, B and C with B an overlay, the order becomes A, C, B; several overlays keep
      // their order among themselves.
      if (entry.screen->map->HasMapInfoFlag0x40()) {
        deferred.push_back(&entry);
        continue;
      }
      result = std::max(result, DrawAreasAndLines(entry, box, lineMargin));
      seen = true;
    }
    if (!seen && deferred.empty()) return 0;
    for (const Entry_t* entry : deferred) {
      CheckCancel();
      DrawAreasAndLines(*entry, box, lineMargin);
    }
  }
  const int pointMargin = m_rules.fixedPointMargin != 0 ? m_rules.fixedPointMargin
                                                        : GetPointMargin(m_context.settings->GetIconSize());
  const geo::Box_t pointBox = Grow(box, pointMargin);
  // Points get a loop of their own after the areas and lines of all maps, so no later map's areas
  // are drawn over them.
  for (const Entry_t& entry : entries) {
    CheckCancel();
    if (!TakesPart(entry, box)) continue;
    mpl::Map_t& map = entry.screen->map->GetMap();
    mpl::MapStateSaver_t state(map);
    state.SetResolution(m_drawResolution);
    state.SetSearchArea(entry.clip ? Grow(UnprojectBounds(*entry.clip), pointMargin) : pointBox);
    DrawPoints(map, entry.clip);
  }
  return result;
}

std::uint8_t MapRenderPasses_t::DrawAreasAndLines(const Entry_t& entry, const geo::Box_t& box, int lineMargin) {
  if (!TakesPart(entry, box)) return 0;
  mpl::Map_t& map = entry.screen->map->GetMap();
  // Read before the saver sets m_drawResolution, so the value returned is the resolution the map
  // came with.
  const std::uint8_t resolution = map.GetResolution();
  mpl::MapStateSaver_t state(map);
  state.SetResolution(m_drawResolution);
  geo::Box_t searchBox = entry.clip ? UnprojectBounds(*entry.clip) : box;
  state.SetSearchArea(searchBox);
  DrawAreas(map, entry.clip);
  state.SetSearchArea(Grow(searchBox, lineMargin));
  DrawLines(map, entry.clip);
  return resolution;
}

void MapRenderPasses_t::DrawAreas(mpl::Map_t& map, const mat::Polygon_t* clip) {
  const bool basemap = IsBasemap(map);
  // The product's flag counts only while detail maps are drawn; a basemap on its own shows its
  // areas whatever the flag says. Lines and points follow the same rule.
  if (basemap && m_detail && !Product().GetRecord().basemapAreas) return;
  RenderObserverIntf_t* observer = m_context.observer;
  if (observer) observer->OnSearch(RenderObserverIntf_t::kAreas, map, map.GetSearchArea());
  // Ended before anything else changes the canvas: on a tile's one canvas
  // the map's lines come next, over its areas.
  m_drawer->BeginAreas();
  for (const mpl::FeatureTypeFilter_t& group : *m_context.areaGroups) {
    CheckCancel();
    for (const mpl::Area_t& area : map.FindAreas(CriteriaOf(map, group))) {
      m_drawer->DrawArea(area, map, basemap, clip);
      if (observer) observer->OnArea(area, map, basemap);
    }
  }
  m_drawer->EndAreas();
}

void MapRenderPasses_t::DrawLines(mpl::Map_t& map, const mat::Polygon_t* clip) {
  if (IsBasemap(map) && m_detail && !Product().GetRecord().basemapLines) return;
  RenderObserverIntf_t* observer = m_context.observer;
  if (observer) observer->OnSearch(RenderObserverIntf_t::kLines, map, map.GetSearchArea());
  mpl::MapStateSaver_t state(map);
  state.SetLineFilter(mpl::GetContourLineFilter());
  bool minor = false, intermediate = false, major = false;
  // One wide search comes first, and the three narrower ones are made only if it finds something.
  // The flags tell DrawLine which of the three sets occur in the search area.
  if (AnyFound(map.FindLines(CriteriaOf(map, mpl::GetContourLineFilter())))) {
    minor = AnyFound(map.FindLines(CriteriaOf(map, GetContourSet32())));
    intermediate = AnyFound(map.FindLines(CriteriaOf(map, GetContourSet33())));
    major = AnyFound(map.FindLines(CriteriaOf(map, GetContourSet34())));
  }
  std::vector<mpl::Line_t> again;
  std::size_t index = 0;
  for (const mpl::FeatureTypeFilter_t& group : *m_context.lineGroups) {
    CheckCancel();
    if (observer) observer->OnLineGroup(map, index++);
    for (const mpl::Line_t& line : map.FindLines(CriteriaOf(map, group))) {
      // Fewer than two points make no segment to draw.
      if (line.polygon.size() < 2) continue;
      const bool second = m_drawer->DrawLine(line, map, clip, 0, minor, intermediate, major);
      if (observer) observer->OnLine(line, map, 0, second);
      if (second) again.push_back(line);
    }
    // Second strokes wait until the whole group has had its first: if lines A and B both ask for
    // one, the order is A0, B0, A1, B1. They still come before the next group.
    for (const mpl::Line_t& line : again) {
      m_drawer->DrawLine(line, map, clip, 1, false, false, false);
      if (observer) observer->OnLine(line, map, 1, false);
    }
    again.clear();
  }
}

void MapRenderPasses_t::DrawPoints(mpl::Map_t& map, const mat::Polygon_t* clip) {
  if (IsBasemap(map) && m_detail && !Product().GetRecord().basemapPoints) return;
  RenderObserverIntf_t* observer = m_context.observer;
  if (observer) observer->OnSearch(RenderObserverIntf_t::kPoints, map, map.GetSearchArea());
  mpl::FeatureTypeFilter_t filter = mpl::GetExtendedPointFilter();
  filter.Merge(*m_context.pointFilter);
  // This set is merged only when the setting is 0 and the draw resolution is below 24: at 23 it
  // is, at 24 it is not.
  if (m_context.settings->GetDisplayServices() == 0 && m_drawResolution < 24) filter.Merge(GetFeatureTypeSet41());
  m_drawer->BeginPoints();
  const ProjectorIntf_t& projector = Projector();
  for (const mpl::Point_t& point : map.FindPoints(CriteriaOf(map, filter))) {
    CheckCancel();
    if (clip) {
      // DrawPoint gets no clip, so the point's position alone decides here: just outside the
      // region, the whole point is dropped, even if its icon would reach in.
      const gdi::Point_t at = projector.MapToScreen(point.position);
      if (!clip->Contains(mat::PointF_t{at.x, at.y})) continue;
    }
    m_drawer->DrawPoint(point, map);
    if (observer) observer->OnPoint(point, map);
  }
}

}  // namespace map::impl
