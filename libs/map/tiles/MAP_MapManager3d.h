#pragma once
// The elevation grid of one map tile: the loaded maps of a tile worker's
// map cache that carry elevation data are handed one after another, lowest
// map id first and the basemap last, to the access layer's elevation-model
// builder, and its grid of heights becomes the tile's. Made anew for every
// grid on the worker's thread.

#include <cstdint>
#include <map>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "map/features/MAP_ElevationAt.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_Dem3d.h"

namespace mpl {
class MapReference_t;
}

namespace map {

class MapCache_t;

class MapManager3d_t {
 public:
  // What the map callback answers.
  enum NextMapStatus_t : int { kMapGiven = 0, kNoMapFromId = 1, kNoFurtherMap = 3 };

  // Collects the cache's loaded maps with elevation data.
  explicit MapManager3d_t(MapCache_t& mapCache);
  MapManager3d_t(const MapManager3d_t&) = delete;
  MapManager3d_t& operator=(const MapManager3d_t&) = delete;

  // Fills the grid (emptied first) from the elevation model over the box
  // around the centre. The shared basemap must be open (a failed check
  // otherwise), and the model must have one tile; engine failures leave the
  // grid as far as it was filled.
  void BuildGrid(const geo::Box_t& box, const geo::Position_t& centre, double scale, double tolerance,
                 const mpl::Dem3dSettings_t& settings, mpl::ElevationGrid_t& grid);

  // The engine asks for the map after the previous one (0: the first) that
  // overlaps the rectangle; `manager` is the manager.
  static int NextMap(std::uint32_t previousMapId, const MDB_rect_type* rect, MDB_work_area_tag_type** context,
                     void* manager);

  // By header map id.
  const std::map<std::uint32_t, mpl::MapReference_t*>& GetElevationMaps() const { return m_elevationMaps; }

 private:
  int GiveNextMap(std::uint32_t previousMapId, const MDB_rect_type& rect, MDB_work_area_tag_type*& context);

  MapCache_t* m_mapCache;
  std::map<std::uint32_t, mpl::MapReference_t*> m_elevationMaps;
  // Decoders lent to the maps handed to the model.
  ElevationReaders_t m_readers;
};

}  // namespace map
