/*
 * Finds the tiles of a product under a point or in a rectangle, enters them in or removes them
 * from the database's maps, and outlines the highlighted ones. Hit tests and outlines work in one
 * of two ways: while the screen map cache is empty they use the map factory's polygons, and
 * otherwise the screen regions held by the cache. Both need a display with a screen map cache,
 * which ScreenMaps asserts. Selecting goes from a set of region ids through MakeMapEntry to one
 * ended transaction, whose change flags lead to a redraw of the user layer.
 */
#include "mapw/MAP_SelectorWindow.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <vector>

#include "gdi/GDI_Layer.h"
#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_ScreenDisplayLayer.h"
#include "map/display/MAP_SelectedMapDisplayLayer.h"
#include "map/display/MAP_VdbDisplayLayer.h"
#include "map/maps/MAP_ScreenMapCache.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductImageFiles.h"
#include "tdb/TDB_ProductSelection.h"
#include "vdb/database/VDB_Database.h"

namespace map {

namespace {

// Metres per map unit: the equator's length over 2^32 units.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;

// The highlighted tiles' outlines: opaque yellow, five pixels wide.
constexpr std::uint32_t kOutlineColour = 0xFFFFFF00u;
// OutlineArea derives its margin from this width too, so a wider pen also widens the area that is
// painted again.
constexpr float kOutlinePen = 5.0f;

// Even-odd test of a position against a closed ring of positions, in map
// units; tiles are small enough that the seam does not cut them.
bool RingContains(const std::vector<geo::Position_t>& ring, const geo::Position_t& p) {
  // An empty ring is harmless: j wraps around, but the loop body does not run and the answer is
  // false.
  bool inside = false;
  const double x = p.GetLongitude();
  const double y = p.GetLatitude();
  for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const double xi = ring[i].GetLongitude(), yi = ring[i].GetLatitude();
    const double xj = ring[j].GetLongitude(), yj = ring[j].GetLatitude();
    // The first test holds only when the edge's ends lie on different sides of y, so the division
    // is never by zero. For the square (0,0), (10,0), (10,10), (0,10) and the point (5,5), the
    // edge at x = 10 toggles once and the edge at x = 0 does not, giving true.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// Keeps the number and order of the corners and does not repeat the first one at the end, so users
// of the result must close the ring themselves.
std::vector<gdi::Point_t> ProjectRing(const ProjectorIntf_t& projector, const std::vector<geo::Position_t>& ring) {
  std::vector<gdi::Point_t> points;
  points.reserve(ring.size());
  for (const geo::Position_t& p : ring) points.push_back(projector.MapToScreen(p));
  return points;
}

mat::Polygon_t RingPolygon(const std::vector<gdi::Point_t>& points) {
  std::vector<mat::PointF_t> ps;
  ps.reserve(points.size());
  for (const gdi::Point_t& p : points) ps.push_back(mat::PointF_t{p.x, p.y});
  return mat::Polygon_t(ps, false);
}

// The flag tells whether the rectangle holds anything yet; without it the union would always take
// in the origin. Single points come in as rectangles of no size: (10,20) and then (4,30) give x 4,
// y 20, width 6, height 10.
void UniteRect(gdi::Rect_t& into, bool& any, float left, float top, float right, float bottom) {
  if (!any) {
    into = gdi::Rect_t(left, top, right - left, bottom - top);
    any = true;
    return;
  }
  const float l = std::min(into.x, left), t = std::min(into.y, top);
  const float r = std::max(into.Right(), right), b = std::max(into.Bottom(), bottom);
  into = gdi::Rect_t(l, t, r - l, b - t);
}

}  // namespace

SelectorWindow_t::SelectorWindow_t(wxWindow* parent, const mpl::MapFactory_t& factory, const char* cursorName,
                                   bool scrollBars, wxWindowID id, LayerMaker_t layers, DisplayMaker_t display)
    : Window_t(parent, factory, scrollBars, id, std::move(layers), std::move(display)) {
  // The unique pointer frees the tool should AddTool throw. After that the window keeps a plain
  // pointer, which its destructor deletes.
  auto tool = std::make_unique<MapTool_t>(*this, cursorName);
  AddTool(tool.get());
  m_mapTool = tool.release();
}

SelectorWindow_t::~SelectorWindow_t() {
  try {
    // The tool must stop being the current one before it is deleted, or the window would go on
    // pointing at freed memory. An exception must not leave a destructor, since that would end the
    // program.
    if (GetTool() == m_mapTool) SetTool(nullptr);
    delete m_mapTool;
  } catch (...) {
    // Closing goes on.
  }
  m_mapTool = nullptr;
}

void SelectorWindow_t::CreateRenderers() {
  Window_t::CreateRenderers();
  AfxDisplay_t& display = GetDisplay();
  MapCache_t* cache = GetDisplayCollection().GetDisplayMapCache();
  glo::Assert(cache != nullptr, __FILE__, __LINE__);
  ScreenMapCache_t* screenMaps = display.GetScreenMapCache();
  glo::Assert(screenMaps != nullptr, __FILE__, __LINE__);
  tdb::ProductSelection_t& selection = *display.GetProductSelection();
  Canvas_t& canvas = display.GetCanvas();
  const ProjectorIntf_t& projector = display.GetScale().Projector();
  DisplayList_t& layers = display.GetDisplayList();
  // The boundaries go to canvas layer 0, the same layer that InvalidateMapLayer and
  // IsMapLayerStale address. Moving them to another layer means changing those two as well.
  layers.AddLayer(std::make_unique<MapBoundaryDisplayLayer_t>(selection, projector, *cache, *screenMaps, *this,
                                                              canvas.GetLayer(0)));
  layers.AddLayer(std::make_unique<SelectedMapDisplayLayer_t>(GetDatabase(), selection, projector, *cache, *screenMaps,
                                                              canvas.GetLayer(1), 1));
  layers.AddLayer(std::make_unique<VdbDisplayLayer_t>(GetRenderDataset(), projector, canvas.GetLayer(1)));
  layers.AddLayer(std::make_unique<ScreenDisplayLayer_t>(&selection, &display.GetScale(), &display, &display,
                                                         &canvas.GetLayer(2), true, true, false, 1));
}

bool SelectorWindow_t::ShowBoundaries() const {
  // The boundaries depend on the current tool, so a change of tool needs InvalidateMapLayer before
  // the picture follows.
  return m_mapTool != nullptr && GetTool() == m_mapTool && !TileSelectionOff();
}

void SelectorWindow_t::OnTransactionComplete(unsigned changeFlags) {
  constexpr unsigned kUserData =
      vdb::kWaypointsChanged | vdb::kRoutesChanged | vdb::kTracksChanged | vdb::kMapsChanged;
  // One of the four flags is enough to go on; a transaction that changed none of them costs no
  // redraw.
  if ((changeFlags & kUserData) == 0) return;
  // The cast picks the const overload, which returns a pointer that can be tested, where the other
  // one returns a reference.
  Display_t* display = static_cast<const Window_t&>(*this).GetDisplay();
  glo::Assert(display != nullptr, __FILE__, __LINE__);
  display->GetCanvas().InvalidateUserLayer();
  InvalidateClientArea();
}

void SelectorWindow_t::SetProduct(const tdb::Product_t& product, const std::wstring& location,
                                  const std::wstring& text) {
  // No product yet counts as another product.
  if (!HasProductSelected() || product.GetId() != GetProduct().GetId()) m_mapTool->ClearHighlight();
  // The comparison above has to come before this call, which replaces the product it compares
  // with. Setting the same product again keeps the highlight, even with another location or text.
  Window_t::SetProduct(product, location, text);
}

bool SelectorWindow_t::BasemapOpen() const {
  // The display collection is reached through a non-const method, hence the cast; the query itself
  // changes nothing here. A missing cache counts as a closed base map.
  const MapCache_t* cache = const_cast<SelectorWindow_t*>(this)->GetDisplayCollection().GetDisplayMapCache();
  return cache != nullptr && cache->GetMapFactory().GetBaseMap().IsOpen();
}

bool SelectorWindow_t::HasProductSelected() const {
  return const_cast<SelectorWindow_t*>(this)->GetDisplayCollection().GetProductSelection().HasProduct();
}

// Without a product there are no tiles to pick either.
bool SelectorWindow_t::TileSelectionOff() const {
  return !HasProductSelected() || GetProduct().GetRecord().selectorFlag;
}

// The caller passes its own line number, so that a failed assertion points to the caller and not
// to this helper.
ScreenMapCache_t& SelectorWindow_t::ScreenMaps(unsigned line) const {
  glo::Assert(GetDisplay() != nullptr, __FILE__, line);
  ScreenMapCache_t* screenMaps = GetDisplay()->GetScreenMapCache();
  glo::Assert(screenMaps != nullptr, __FILE__, line);
  return *screenMaps;
}

// The pointer leads into the maps-in-view index and not to a copy, so use it at once and do not
// keep it across a change of view.
const mpl::Area_t* SelectorWindow_t::AreaInView(std::uint32_t regionId) const {
  MapCache_t* cache = const_cast<SelectorWindow_t*>(this)->GetDisplayCollection().GetDisplayMapCache();
  glo::Assert(cache != nullptr, __FILE__, __LINE__);
  const mpl::MapsInView_t& inView = cache->GetMapFactory().GetMapsInView();
  const auto it = inView.find(regionId);
  return it == inView.end() ? nullptr : &it->second;
}

void SelectorWindow_t::InvalidateMapLayer() {
  // Without a display there is no layer to mark, but the client area is still invalidated.
  if (Display_t* display = static_cast<const Window_t&>(*this).GetDisplay()) display->GetCanvas().GetLayer(0).Invalidate();
  InvalidateClientArea();
}

bool SelectorWindow_t::IsMapLayerStale() const {
  glo::Assert(GetDisplay() != nullptr, __FILE__, __LINE__);
  return GetDisplay()->GetCanvas().GetLayer(0).NeedsRedraw();
}

SelectorWindow_t::RegionSet_t SelectorWindow_t::RegionsAtPoint(float x, float y) {
  RegionSet_t out;
  ScreenMapCache_t& screenMaps = ScreenMaps(__LINE__);
  const ProjectorIntf_t& projector = GetProjector();
  // Points outside the projected screen give an empty set, as does a closed base map.
  if (!gdi::Rect_t::Contains(projector.GetScreenRect(), gdi::Point_t{x, y}) || !BasemapOpen()) return out;
  if (TileSelectionOff()) return out;
  // Without screen regions the test is made in map units: the point becomes a position, and a box
  // of no size around it fetches the candidates.
  if (screenMaps.IsMapCacheEmpty()) {
    const geo::Position_t at = projector.ScreenToMap(gdi::Point_t{x, y});
    mpl::MapsInView_t candidates;
    GetMapCache()->GetMapFactory().FindMapsInBox(
        geo::Box_t(at.GetLatitude(), at.GetLatitude(), at.GetLongitude(), at.GetLongitude()), candidates);
    for (const auto& [id, area] : candidates) {
      // The box search alone does not decide: the position must also lie inside the tile's ring.
      // Fewer than three corners enclose nothing.
      if (area.polygon.size() >= 3 && RingContains(area.polygon, at)) out.insert(id);
    }
  } else {
    for (auto it = screenMaps.Begin(); it != screenMaps.End(); ++it) {
      if ((*it)->screenRegion.Contains(mat::PointF_t{x, y})) out.insert((*it)->map->GetMapId());
    }
  }
  return out;
}

glo::Optional_t<std::uint32_t> SelectorWindow_t::RegionAt(float x, float y) {
  if (!BasemapOpen()) return {};
  const RegionSet_t candidates = RegionsAtPoint(x, y);
  if (candidates.empty()) return {};
  // A single candidate is returned without a look at its border, so it is found even when the
  // maps-in-view index lacks it.
  if (candidates.size() == 1) return glo::Optional_t<std::uint32_t>(*candidates.begin());
  const geo::Position_t at = GetProjector().ScreenToMap(gdi::Point_t{x, y});
  std::vector<BorderCandidate_t> outlined;
  for (std::uint32_t id : candidates) {
    // The view moved since the index was asked: the tile cannot be judged.
    if (const mpl::Area_t* area = AreaInView(id)) outlined.push_back(BorderCandidate_t{id, &area->polygon});
  }
  // Where tiles overlap, the one whose border runs closest to the point wins. The result is unset
  // if no candidate has an outline in view.
  return NearestBorder(outlined, at);
}

glo::Optional_t<std::uint32_t> SelectorWindow_t::NearestBorder(const std::vector<BorderCandidate_t>& candidates,
                                                               const geo::Position_t& at) {
  glo::Optional_t<std::uint32_t> best;
  double bestDistance = 0.0;
  for (const BorderCandidate_t& candidate : candidates) {
    if (candidate.ring == nullptr) continue;
    const std::vector<geo::Position_t>& ring = *candidate.ring;
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const geo::Position_t& a = ring[i];
      // The modulo closes the ring: with four corners, the edge at i = 3 runs from corner 3 back
      // to corner 0.
      const geo::Position_t& b = ring[(i + 1) % ring.size()];
      if (best.IsSet()) {
        // An edge whose box, widened by the best distance so far, misses
        // the position cannot come closer.
        const double widened = std::round(bestDistance / kMetresPerUnit);
        // The best distance is in metres and the coordinates are in map units. At 100 m the box
        // grows by round(100 / 0.0093307) = 10717 units on each side.
        const double north = std::max(a.GetLatitude(), b.GetLatitude()) + widened;
        const double south = std::min(a.GetLatitude(), b.GetLatitude()) - widened;
        const double east = std::max(a.GetLongitude(), b.GetLongitude()) + widened;
        const double west = std::min(a.GetLongitude(), b.GetLongitude()) - widened;
        if (at.GetLatitude() > north || at.GetLatitude() < south || at.GetLongitude() > east ||
            at.GetLongitude() < west) {
          continue;
        }
      }
      double across = 0.0;
      geo::Position_t foot;
      geo::LegPlace_t where = geo::LegPlace_t::kOnLeg;
      geo::NearestPointOnLeg(geo::Segment_t(a, b), at, across, foot, where);
      // A nearest point beyond either end of the edge does not count, so a position that faces
      // only corners yields no result.
      if (where != geo::LegPlace_t::kOnLeg) continue;
      // The distance carries a sign for the side of the edge, so its absolute value is compared.
      if (!best.IsSet() || std::fabs(across) < bestDistance) {
        best = glo::Optional_t<std::uint32_t>(candidate.id);
        bestDistance = std::fabs(across);
      }
    }
  }
  return best;
}

SelectorWindow_t::RegionSet_t SelectorWindow_t::RegionsInRect(float x, float y, float width, float height) {
  RegionSet_t out;
  ScreenMapCache_t& screenMaps = ScreenMaps(__LINE__);
  if (!BasemapOpen() || TileSelectionOff()) return out;
  const ProjectorIntf_t& projector = GetProjector();
  if (screenMaps.IsMapCacheEmpty()) {
    const gdi::Rect_t rect(x, y, width, height);
    mpl::MapsInView_t candidates;
    GetMapCache()->GetMapFactory().FindMapsInBox(projector.ScreenRectToBox(rect), candidates);
    for (const auto& [id, area] : candidates) {
      // The tile's corners are projected to the screen first, because the box search works on
      // positions and may return tiles that the screen rectangle does not touch.
      mat::Polygon_t projected = RingPolygon(ProjectRing(projector, area.polygon));
      const mat::RectF_t& bounds = projected.GetBounds();
      // A tile so small that all its corners fall on one point has no area to intersect. It is
      // taken on the word of the box search.
      if ((bounds.width <= 0 && bounds.height <= 0) || projected.Intersects(mat::RectF_t{x, y, width, height})) {
        out.insert(id);
      }
    }
  } else {
    // A side of zero becomes one pixel, so that a rectangle without extent can still overlap a
    // region: 0 by 40 is tested as 1 by 40.
    const mat::Polygon_t rect(mat::RectF_t{x, y, width == 0 ? 1.0f : width, height == 0 ? 1.0f : height});
    for (auto it = screenMaps.Begin(); it != screenMaps.End(); ++it) {
      mat::Polygon_t common = (*it)->screenRegion & rect;
      const mat::RectF_t& b = common.GetBounds();
      // An overlap with extent in either direction is enough; an empty one has neither.
      if (b.width > 0 || b.height > 0) out.insert((*it)->map->GetMapId());
    }
  }
  return out;
}

bool SelectorWindow_t::IsSelectableRegion(std::uint32_t regionId) {
  // A tile the region directory does not know cannot become a map-set entry.
  if (!BasemapOpen() || GetProduct().GetRegionDir().FindRegion(regionId) == nullptr) return false;
  // Being listed in the region directory is not enough: the product must also have a map image for
  // the tile.
  return tdb::ProductImageFiles_t::Instance().HasMapImage(GetProduct(), regionId);
}

bool SelectorWindow_t::IsRegionSelected(std::uint32_t regionId) {
  const vdb::Database_t& database = GetRenderDataset().GetDatabase();
  // Looks up the complete entry, not just the id. An id missing from the region directory fails
  // the assertion in MakeMapEntry, so check it with IsSelectableRegion first.
  return database.GetMaps().count(MakeMapEntry(regionId)) != 0;
}

void SelectorWindow_t::SelectRegions(const RegionSet_t& regionIds) {
  vdb::Database_t& database = GetDatabase();
  try {
    for (std::uint32_t id : regionIds) {
      // The order matters: IsSelectableRegion filters out unknown ids before IsRegionSelected
      // builds an entry from them. Tiles already selected are left alone.
      if (!IsSelectableRegion(id) || IsRegionSelected(id)) continue;
      database.InsertMap(MakeMapEntry(id));
    }
  } catch (...) {
    // The transaction is ended on failure too, before the exception goes on to the caller.
    database.EndTransaction();
    throw;
  }
  database.EndTransaction();
}

void SelectorWindow_t::DeselectRegions(const RegionSet_t& regionIds) {
  vdb::Database_t& database = GetDatabase();
  try {
    for (std::uint32_t id : regionIds) {
      // Unknown ids are skipped, as MakeMapEntry would assert on them. Unlike selecting, this does
      // not ask for a map image, so a tile without one can still be removed.
      if (GetProduct().GetRegionDir().FindRegion(id) == nullptr) continue;
      database.EraseMap(MakeMapEntry(id));
    }
  } catch (...) {
    database.EndTransaction();
    throw;
  }
  database.EndTransaction();
}

// Inserting, looking up and erasing all use the entry built here, so a change to its fields
// affects all three. A closed base map gives an empty entry.
vdb::Map_t SelectorWindow_t::MakeMapEntry(std::uint32_t regionId) {
  if (!BasemapOpen()) return vdb::Map_t();
  const tdb::Product_t& product = GetProduct();
  const tdb::RegionDir_t& regions = product.GetRegionDir();
  const tdb::Region_t* region = regions.FindRegion(regionId);
  glo::Assert(region != nullptr, __FILE__, __LINE__);
  std::wstring parentName;
  if (region->GetParentId().IsSet()) {
    // The parent name stays empty both for a region without a parent and for one whose parent the
    // directory does not know.
    if (const tdb::Region_t* parent = regions.FindRegion(region->GetParentId().Get())) parentName = parent->GetName();
  }
  return vdb::Map_t(regionId, region->GetName(), product.GetId(), product.GetName(), parentName);
}

std::vector<std::vector<gdi::Point_t>> SelectorWindow_t::OutlineRings(const RegionSet_t& regionIds) {
  ScreenMapCache_t& screenMaps = ScreenMaps(__LINE__);
  std::vector<std::vector<gdi::Point_t>> rings;
  if (screenMaps.IsMapCacheEmpty()) {
    const ProjectorIntf_t& projector = GetProjector();
    for (std::uint32_t id : regionIds) {
      const mpl::Area_t* area = AreaInView(id);
      // Tiles that are not in view are left out, so there may be fewer rings than ids.
      if (area != nullptr) rings.push_back(ProjectRing(projector, area->polygon));
    }
    return rings;
  }
  for (auto it = screenMaps.Begin(); it != screenMaps.End(); ++it) {
    if (regionIds.count((*it)->map->GetMapId()) == 0) continue;
    // A screen region can consist of several contours, and each becomes a ring of its own, so one
    // tile may give more than one ring.
    for (const auto& contour : (*it)->screenRegion.ToPointBufferList()) {
      std::vector<gdi::Point_t> ring;
      for (const auto& p : contour) ring.push_back(gdi::Point_t{float(p.x), float(p.y)});
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

bool SelectorWindow_t::OutlineArea(const RegionSet_t& regionIds, gdi::Rect_t& area) {
  ScreenMapCache_t& screenMaps = ScreenMaps(__LINE__);
  gdi::Rect_t cover;
  bool any = false;
  if (screenMaps.IsMapCacheEmpty()) {
    const ProjectorIntf_t& projector = GetProjector();
    for (std::uint32_t id : regionIds) {
      const mpl::Area_t* inView = AreaInView(id);
      if (inView == nullptr) continue;
      // Each corner is added as a rectangle of no size, which makes the cover the bounding box of
      // all corners.
      for (const gdi::Point_t& p : ProjectRing(projector, inView->polygon)) UniteRect(cover, any, p.x, p.y, p.x, p.y);
    }
  } else {
    for (auto it = screenMaps.Begin(); it != screenMaps.End(); ++it) {
      if (regionIds.count((*it)->map->GetMapId()) == 0) continue;
      const mat::RectF_t& b = (*it)->screenRegion.GetBounds();
      UniteRect(cover, any, b.x, b.y, b.x + b.width, b.y + b.height);
    }
  }
  if (!any) return false;
  // Half the pen lies outside the outline, and one more pixel allows for rounding. With a pen of 5
  // the margin is ceil(2.5) + 1 = 4, so a cover of 100 by 50 grows to 108 by 58.
  const float margin = std::ceil(kOutlinePen / 2) + 1;
  const gdi::Rect_t grown(cover.x - margin, cover.y - margin, cover.width + 2 * margin, cover.height + 2 * margin);
  const wxSize size = GetClientSize();
  // Clipping to the client area leaves no extent for tiles wholly outside the window, and the
  // answer is then false.
  gdi::Rect_t::Intersect(grown, gdi::Rect_t(0, 0, float(size.x), float(size.y)), area);
  return area.width > 0 && area.height > 0;
}

void SelectorWindow_t::DrawRegionOutlines(const RegionSet_t& regionIds) {
  if (regionIds.empty()) return;
  gdi::Layer_t* picture = GetPaintPicture();
  if (picture == nullptr) {
    // The paint draws the outlines of what the tool highlights then.
    RepaintRegionOutlines(regionIds);
    // This counts the request, even when no outline was in view and nothing was repainted.
    ++m_outlineDraws;
    return;
  }
  gdi::RenderIntf_t& renderer = picture->GetRenderer();
  // Puts the renderer's state back at the end of the scope, so that the yellow pen does not carry
  // over into later drawing.
  gdi::RenderStateSaver_t state(renderer);
  renderer.SetSolidPen(gdi::Color_t(kOutlineColour), kOutlinePen);
  for (const auto& ring : OutlineRings(regionIds)) {
    if (ring.size() < 2) continue;
    gdi::PointBuffer_t points;
    points.reserve(ring.size());
    // Corners are rounded to whole pixels, which moves a line by at most half a pixel, within the
    // margin of OutlineArea.
    for (const gdi::Point_t& p : ring) points.emplace_back(std::round(p.x), std::round(p.y));
    renderer.DrawPolygon(points);
  }
  ++m_outlineDraws;
}

void SelectorWindow_t::EraseRegionOutlines(const RegionSet_t& regionIds) {
  // The coming full redraw takes the outlines away, as does the picture a
  // paint is making: asking for a paint from inside one would have the
  // window paint for as long as the pointer rests on a tile.
  if (GetPaintPicture() != nullptr || IsMapLayerStale() || regionIds.empty()) return;
  // Unlike the draw count, this one rises only when an area was really painted again.
  if (RepaintRegionOutlines(regionIds)) ++m_outlineErases;
}

bool SelectorWindow_t::RepaintRegionOutlines(const RegionSet_t& regionIds) {
  gdi::Rect_t area;
  if (regionIds.empty() || !OutlineArea(regionIds, area)) return false;
  // Does not look whether a paint is running; a caller that must not ask for one from inside a
  // paint has to check beforehand, as EraseRegionOutlines does.
  RedrawRect(area);
  return true;
}

}  // namespace map
