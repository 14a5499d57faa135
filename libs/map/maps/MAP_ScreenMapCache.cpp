/*
 * Turns the references of a map cache into screen regions, clip regions and the uncovered rest of
 * the screen. The map cache drives it through the listener calls: additions and removals change
 * only the set, while a resolution change computes the regions anew. The readers first run the
 * cache's pending update, which can call back into these listener methods before the set or region
 * is read. A map added since the last resolution change therefore has an empty screen region until
 * the next one.
 */
#include "map/maps/MAP_ScreenMapCache.h"

#include <memory>
#include <set>

#include "map/geometry/MAP_MapLine.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "tdb/TDB_Product.h"

namespace map {

namespace {

mat::RectF_t ToRectF(const gdi::Rect_t& rect) { return {rect.x, rect.y, rect.width, rect.height}; }

// Bit 0x40 of the map information's flags marks an overlay map, drawn over
// others without hiding them.
bool IsTransparentMap(const mpl::MapReference_t& reference) { return reference.HasMapInfoFlag0x40(); }

// Two results of the clipper that cover the same area may list their
// contours differently.
bool SameArea(const mat::Polygon_t& a, const mat::Polygon_t& b) { return (a - b).IsEmpty() && (b - a).IsEmpty(); }

}  // namespace

bool ScreenMapCache_t::ScreenMap_t::operator<(const ScreenMap_t& other) const {
  return glo::PointerLessThanPredicate_t<mpl::MapReference_t*>()(map, other.map);
}

ScreenMapCache_t::ScreenMapCache_t(MapCache_t* mapCache, ProjectorIntf_t* projector, std::uint8_t mode)
    : m_mapCache(mapCache), m_projector(projector), m_mode(mode) {
  // A cache that already holds maps reports them during this call, so it must come after the
  // members are constructed.
  m_mapCache->AddListener(this);
}

ScreenMapCache_t::~ScreenMapCache_t() {
  // The map cache must still exist here. An exception leaving a destructor would end the program,
  // so it is swallowed.
  try {
    m_mapCache->RemoveListener(this);
  } catch (...) {
  }
}

const mat::Polygon_t& ScreenMapCache_t::GetUncoveredRegion() {
  m_mapCache->ApplyPendingUpdate();
  return m_uncovered;
}

bool ScreenMapCache_t::IsMapCacheEmpty() const { return m_mapCache->IsEmpty(); }

ScreenMapCache_t::Iterator_t ScreenMapCache_t::Begin() {
  m_mapCache->ApplyPendingUpdate();
  return m_maps.begin();
}

// Running an update here can empty and refill the set, so an iterator from Begin must not be kept
// across a new pending update.
ScreenMapCache_t::Iterator_t ScreenMapCache_t::End() {
  m_mapCache->ApplyPendingUpdate();
  return m_maps.end();
}

std::vector<ScreenMapCache_t::ScreenMap_t*> ScreenMapCache_t::GetMapsInBox(const geo::Box_t& box) {
  m_mapCache->ApplyPendingUpdate();
  mpl::MapsInView_t inBox;
  m_mapCache->GetMapFactory().FindMapsInBox(box, inBox);
  std::vector<ScreenMap_t*> found;
  // Walking the own set, not the ids found, gives the result the set's order. The pointers stay
  // owned by the set.
  for (ScreenMap_t* screenMap : m_maps)
    if (inBox.count(screenMap->map->GetMapId()) != 0) found.push_back(screenMap);
  return found;
}

void ScreenMapCache_t::Reorder() {
  // The set is emptied completely before the first insertion: inserting among entries whose order
  // has gone stale could put a map in the wrong place. Meanwhile this vector owns them.
  std::vector<std::unique_ptr<ScreenMap_t>> all;
  while (!m_maps.IsEmpty()) all.push_back(m_maps.Release(m_maps.begin()));
  for (std::unique_ptr<ScreenMap_t>& screenMap : all) m_maps.Insert(screenMap.release());
}

void ScreenMapCache_t::OnCleared() {
  m_maps.Clear();
  m_uncovered = mat::Polygon_t();
}

void ScreenMapCache_t::OnMapRemoved(mpl::MapReference_t* reference) {
  // Compares map ids one by one, since a lookup by order could miss the entry when resolutions
  // have changed.
  for (auto it = m_maps.begin(); it != m_maps.end(); ++it) {
    if ((*it)->map->GetMapId() == reference->GetMapId()) {
      m_maps.Erase(it);
      return;
    }
  }
}

void ScreenMapCache_t::OnMapAdded(mpl::MapReference_t* reference) {
  Reorder();
  // An entry of the same order stays; the new one is dropped.
  m_maps.Insert(new ScreenMap_t(reference));
}

mat::Polygon_t ScreenMapCache_t::ProjectCoverage(mpl::MapReference_t& reference, const mat::Polygon_t& screen,
                                                 const mat::Polygon_t& extended) const {
  mat::Polygon_t covered;
  for (const auto& [key, area] : reference.QueryAreas(m_projector->GetVisibleBox())) {
    if (area == nullptr || area->polygon.empty()) continue;
    std::vector<MapLinePoint_t> points;
    points.reserve(area->polygon.size());
    for (const geo::Position_t& p : area->polygon) points.push_back({p.GetLatitude(), p.GetLongitude()});
    const MapLineView_t line{{area->bounds.north, area->bounds.east}, {area->bounds.south, area->bounds.west}, points};
    gdi::PointBufferList_t buffers;
    m_projector->ProjectPoints(line, buffers);
    for (const gdi::PointBuffer_t& buffer : buffers) {
      if (buffer.empty()) continue;
      std::vector<mat::PointF_t> corners;
      corners.reserve(buffer.size());
      for (const gdi::Point_t& p : buffer) corners.push_back({p.x, p.y});
      mat::Polygon_t region(corners, true);
      // The test uses the bare screen, the cut the grown one. On a screen from 0 to 800, a contour
      // spanning 802 to 900 is skipped, while one spanning 790 to 900 is kept as 790 to 810.
      if (!screen.Intersects(region.GetBounds())) continue;
      covered = covered | (region & extended);
    }
  }
  return covered;
}

void ScreenMapCache_t::OnResolutionChanged(const tdb::Product_t& product, std::uint8_t resolution) {
  Reorder();
  const gdi::Rect_t& rect = m_projector->GetScreenRect();
  const tdb::ProductRecord_t& record = product.GetRecord();
  if (!(rect.width > 0 && rect.height > 0)) {
    // A display whose window is not active has no screen: nothing of any
    // map shows. Projecting onto it makes the clipper fail, which would end
    // the shared map cache's update for the other displays too.
    m_uncovered = mat::Polygon_t();
    for (ScreenMap_t* screenMap : m_maps) {
      screenMap->screenRegion = mat::Polygon_t();
      screenMap->clipRegion.Reset();
      // Only layered products get their visibility set again below, so hiding the maps of another
      // product here would not be undone by a later call.
      if (record.layered) screenMap->visible = false;
    }
    return;
  }
  const mat::Polygon_t screen(ToRectF(rect));
  m_uncovered = screen;
  const mat::Polygon_t extended(mat::RectF_t{rect.x - kScreenMargin, rect.y - kScreenMargin,
                                             rect.width + 2 * kScreenMargin, rect.height + 2 * kScreenMargin});
  glo::Optional_t<mat::Polygon_t> zoomRange;
  if (m_mode == 0) {
    // Left, top, right, bottom. The clamped corners are turned back into a width and height: 200
    // to 700 becomes x 200, width 500.
    const float corners[4] = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    if (product.IsInZoomRange(corners)) {
      float clamped[4];
      product.ClampToZoomRange(corners, clamped);
      zoomRange.Set(
          mat::Polygon_t(mat::RectF_t{clamped[0], clamped[1], clamped[2] - clamped[0], clamped[3] - clamped[1]}));
    }
  }
  for (ScreenMap_t* screenMap : m_maps) {
    // Set before the checks below, because the second pass needs the region even of maps that
    // leave the basemap showing.
    screenMap->screenRegion = ProjectCoverage(*screenMap->map, screen, extended);
    if (record.keepBasemapVisible) continue;
    if (record.layered && screenMap->map->GetCoarsestResolution() > resolution) continue;
    if (IsTransparentMap(*screenMap->map)) continue;
    const mat::Polygon_t& covered = screenMap->screenRegion;
    m_uncovered = m_uncovered - (zoomRange.IsSet() ? (covered & zoomRange.Get()) : covered);
  }
  if (!record.layered) return;
  // The last map in order takes its whole region; each earlier one gets
  // what the later ones leave.
  mat::Polygon_t remaining = screen;
  // Walks backwards, so the iterator is decremented before it is read; end itself is never
  // dereferenced.
  for (auto it = m_maps.end(); it != m_maps.begin();) {
    ScreenMap_t& screenMap = **--it;
    screenMap.visible = false;
    screenMap.clipRegion.Reset();
    const std::uint8_t coarsest = screenMap.map->GetCoarsestResolution();
    // An overlay is drawn unclipped and takes nothing from the remaining area, so maps below it
    // keep their share.
    if (IsTransparentMap(*screenMap.map) && resolution >= coarsest) {
      screenMap.visible = true;
      continue;
    }
    // A fixed map set skips the resolution test, so a map the user chose shows even below its
    // coarsest level.
    if (!m_mapCache->IsMapSetFixed() && (coarsest > resolution || remaining.IsEmpty())) continue;
    const mat::Polygon_t owned = screenMap.screenRegion & remaining;
    if (owned.IsEmpty()) continue;
    screenMap.visible = true;
    // The region is cut to the screen first, as its margin alone would make it differ. Screen 0 to
    // 800: a last map covering 500 to 810 owns 500 to 800 and needs no clip; an earlier one
    // covering 0 to 810 then owns 0 to 500 and is clipped to that.
    if (!SameArea(screenMap.screenRegion & screen, owned)) screenMap.clipRegion.Set(owned);
    remaining = remaining - owned;
  }
}

}  // namespace map
