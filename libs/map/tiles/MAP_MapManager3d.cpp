/*
 * Fills one elevation grid by letting the engine's model builder pull its maps through a callback.
 * BuildGrid gives the model the static NextMap together with this object; NextMap checks the
 * pointers and passes on to GiveNextMap, which walks the maps collected at construction. Each map
 * given out also gets a decoder through m_readers, and that stays in place until BuildGrid ends.
 */
#include "map/tiles/MAP_MapManager3d.h"

#include <vector>

#include "glo/GLO_Exception.h"
#include "map/features/MAP_ElevationAt.h"
#include "map/maps/MAP_MapCache.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"

namespace map {

namespace {

constexpr char kManager3dSource[] = "MAP_MapManager3d";

bool OverlapsMap(const mpl::Map_t& map, const MDB_rect_type& rect) {
  const MDB_rect_type bounds = mpl::ToEngineRect(map.GetBounds());
  return MDB_rect_overlap(&bounds, &rect);
}

}  // namespace

MapManager3d_t::MapManager3d_t(MapCache_t& mapCache) : m_mapCache(&mapCache) {
  // Emplace keeps the first reference when two loaded maps share a header id, so an id is offered
  // to the model once.
  for (auto it = mapCache.Begin(); it != mapCache.End(); ++it)
    if ((*it)->HasElevationData()) m_elevationMaps.emplace((*it)->GetHeaderMapId(), *it);
}

void MapManager3d_t::BuildGrid(const geo::Box_t& box, const geo::Position_t& centre, double scale, double tolerance,
                               const mpl::Dem3dSettings_t& settings, mpl::ElevationGrid_t& grid) {
  grid.values.clear();
  mpl::Map_t& basemap = m_mapCache->GetMapFactory().GetBaseMap();
  if (!basemap.IsOpen()) throw glo::Assert_t(kManager3dSource, 152);
  basemap.SetResolution(basemap.GetResolution());
  // The maps handed to the model get their decoders back afterwards.
  struct RestoreReaders_t {
    ElevationReaders_t& readers;
    ~RestoreReaders_t() { readers.RestoreAll(); }
  } restore{m_readers};
  // Constructed after the guard and therefore destroyed before it: the decoders are restored only
  // when the model is gone, also when an exception leaves this method.
  mpl::Dem3d_t model(box, centre, scale, tolerance, settings, &MapManager3d_t::NextMap, this);
  try {
    model.Compute();
    std::vector<mpl::Dem3dTile_t> tiles;
    std::uint32_t count = 0;
    model.GetTiles(tiles, count);
    if (tiles.size() != 1) throw glo::Assert_t(kManager3dSource, 141);
    model.GetElevationGrid(tiles.front(), grid);
  } catch (const mpl::MdbException_t&) {
    // A map the engine cannot read leaves the tile without relief.
  }
}

int MapManager3d_t::NextMap(std::uint32_t previousMapId, const MDB_rect_type* rect, MDB_work_area_tag_type** context,
                            void* manager) {
  if (rect == nullptr) throw glo::Assert_t(kManager3dSource, 44);
  if (context == nullptr) throw glo::Assert_t(kManager3dSource, 45);
  if (manager == nullptr) throw glo::Assert_t(kManager3dSource, 46);
  *context = nullptr;
  return static_cast<MapManager3d_t*>(manager)->GiveNextMap(previousMapId, *rect, *context);
}

// With ids 10, 20 and 30, a previous id of 0 starts at 10, 20 goes on with 30, and 30 leads to the
// basemap. An id above 30 that is not the basemap's answers kNoMapFromId.
int MapManager3d_t::GiveNextMap(std::uint32_t previousMapId, const MDB_rect_type& rect,
                                MDB_work_area_tag_type*& context) {
  const mpl::Map_t& basemap = m_mapCache->GetMapFactory().GetBaseMap();
  auto next = m_elevationMaps.begin();
  if (previousMapId != 0) {
    // The basemap is given last, so its id ends the walk before the lookup by id.
    if (basemap.IsOpen() && previousMapId == basemap.GetMapId()) return kNoFurtherMap;
    next = m_elevationMaps.lower_bound(previousMapId);
    if (next == m_elevationMaps.end()) return kNoMapFromId;
    ++next;
  }
  for (; next != m_elevationMaps.end(); ++next) {
    mpl::MapReference_t& reference = *next->second;
    mpl::Map_t& map = reference.GetMap();
    if (!OverlapsMap(map, rect)) continue;
    map.SetResolution(reference.GetSelectedResolution());
    reference.ApplyElevationLevel();
    context = map.GetMdbContext();
    m_readers.Begin(context);
    return kMapGiven;
  }
  // Reached when no further detail map overlaps; context is still null if the basemap does not
  // overlap either.
  if (basemap.IsOpen() && OverlapsMap(basemap, rect)) {
    context = basemap.GetMdbContext();
    m_readers.Begin(context);
    return kMapGiven;
  }
  return kNoFurtherMap;
}

}  // namespace map
