#pragma once
// The 3-D elevation work area: a grid of elevations around a position for
// the 3-D map view, computed by the engine from the maps a next-map callback
// hands over. Made for one computation: construct (set-up), Compute,
// GetTiles, GetElevationGrid, destroy.

#include <cstdint>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "mpl/MDB_pub_3d.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Dem3dConfig.h"
#include "mpl/MPL_DemTileCache.h"

namespace mpl {

// Elevations of a tile, row by row.
struct ElevationGrid_t {
  std::vector<float> values;
  std::uint32_t columns = 0, rows = 0;
};

// The grid of a vertex array of `floats` floats whose last row has the index
// `lastRow`: rows = lastRow + 1, columns = the whole vertices (floats / 3)
// per row, rounded up, each position the z of its vertex (every third float
// from the third on), 0 where the array has no vertex for it. More rows than
// vertices give no grid.
ElevationGrid_t ElevationGridOfVertices(const float* vertices, std::uint32_t lastRow, std::uint32_t floats);

// Gives the engine the next map over a rectangle: (map id of the map handed
// over last, 0 at first; rectangle; out engine context; callback context) ->
// 0 a map, 3 no further map, other values fail the computation.
using Dem3dNextMap_t = MDB_dem_map_fn;

using Dem3dTile_t = MDB_3d_tile_type;

class Dem3d_t {
 public:
  // Fills the configuration from (position, s1, s2, settings), makes the two
  // caches and sets up the work area over the box (SetUp). A work size of 0
  // raises Exception_t; engine failures raise MdbException_t.
  Dem3d_t(const geo::Box_t& box, const geo::Position_t& position, double s1, double s2,
          const Dem3dSettings_t& settings, Dem3dNextMap_t nextMap, void* context);
  // Releases the work area, frees the block and releases both caches,
  // swallowing failures.
  virtual ~Dem3d_t();
  Dem3d_t(const Dem3d_t&) = delete;
  Dem3d_t& operator=(const Dem3d_t&) = delete;

  // Initialises the engine map context, creates the work area and writes the
  // box and the position into its head.
  void SetUp(const geo::Box_t& box, const geo::Position_t& position, Dem3dNextMap_t nextMap, void* context);
  // Runs the engine's computation; a failure raises MdbException_t.
  void Compute();
  // The computed tile records (emptied first) and their count; the records
  // are copied before an engine failure raises MdbException_t.
  void GetTiles(std::vector<Dem3dTile_t>& tiles, std::uint32_t& count);
  // The elevations of a tile, row by row; a failure raises MdbException_t.
  void GetElevationGrid(const Dem3dTile_t& tile, ElevationGrid_t& grid);
  // The engine's release of the work area; a failure raises MdbException_t.
  void Release();

  const Dem3dConfig_t& GetConfig() const { return m_config; }

 private:
  void FreeWorkArea();

  MDB_work_area_tag_type m_ctx;
  Dem3dConfig_t m_config;
  DemTileCache_t m_cache;
  DemTileCache_t m_altCache;
  void* m_work = nullptr;
};

}  // namespace mpl
