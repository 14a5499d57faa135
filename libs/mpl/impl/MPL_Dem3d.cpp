/*
 * Drives the engine's 3D terrain computation: settings, scales and a map area go into a work area,
 * the engine computes in it, and its tiles and their vertices are read back as vectors and height
 * grids. The constructor fills the config first and then sets up the work area, whose size is
 * worked out from it. Compute, the tile readers and Release all run on that one block, and engine
 * failures come out as exceptions.
 */
#include "mpl/MPL_Dem3d.h"

#include <cstdlib>

#include "mpl/MPL_Exception.h"

namespace mpl {

// Keeps the third float, the height, of each vertex. With lastRow 2 and 30 floats there are 10
// vertices, 3 rows and 4 columns; the last 2 of the 12 values stay 0.
ElevationGrid_t ElevationGridOfVertices(const float* vertices, std::uint32_t lastRow, std::uint32_t floats) {
  ElevationGrid_t grid;
  // Whole vertices only; the grid is sized by them, never by the row count
  // alone, so it holds less than twice the vertices.
  const std::uint64_t count = floats / 3;
  // Widened before the addition, so the largest lastRow does not wrap to 0 rows and divide by zero
  // below.
  const std::uint64_t rows = std::uint64_t{lastRow} + 1;
  if (count == 0 || rows > count) return grid;
  grid.rows = static_cast<std::uint32_t>(rows);
  grid.columns = static_cast<std::uint32_t>((count + rows - 1) / rows);
  grid.values.assign(std::size_t{grid.columns} * grid.rows, 0.0f);
  for (std::size_t i = 0; i < count; ++i) grid.values[i] = vertices[3 * i + 2];
  return grid;
}

Dem3d_t::Dem3d_t(const geo::Box_t& box, const geo::Position_t& position, double s1, double s2,
                 const Dem3dSettings_t& settings, Dem3dNextMap_t nextMap, void* context)
    : m_cache(256), m_altCache(256) {
  FillDem3dConfig(m_config, position.GetLatitude(), position.GetLongitude(), s1, s2, settings);
  SetUp(box, position, nextMap, context);
}

Dem3d_t::~Dem3d_t() {
  // An exception must not leave a destructor, and the block is freed even when the engine's
  // release fails.
  try {
    Release();
  } catch (...) {
  }
  FreeWorkArea();
}

void Dem3d_t::FreeWorkArea() {
  std::free(m_work);
  m_work = nullptr;
}

void Dem3d_t::SetUp(const geo::Box_t& box, const geo::Position_t& position, Dem3dNextMap_t nextMap,
                    void* context) {
  const std::int32_t words[6] = {box.GetNorth(),         box.GetEast(),          box.GetSouth(),
                                 box.GetWest(),          position.GetLatitude(), position.GetLongitude()};
  MDB_init_map_ctx(&m_ctx);
  // Empty exclude filters: the working context accepts every feature.
  m_ctx.search.point_filter = FeatureTypeFilter_t(FeatureTypeFilter_t::kExclude);
  m_ctx.search.line_filter = FeatureTypeFilter_t(FeatureTypeFilter_t::kExclude);
  m_ctx.search.area_filter = FeatureTypeFilter_t(FeatureTypeFilter_t::kExclude);
  FreeWorkArea();
  const std::uint32_t size = MDB_3d_work_size(&m_config);
  if (size == 0) throw Exception_t(__FILE__, __LINE__, L"Failed to obtain memory for 3D Work Area Initialization");
  // A block the allocator refuses is refused by the engine as missing.
  void* block = std::malloc(std::size_t{size} + MDB_3D_HEAD_BYTES);
  if (const int status = MDB_3d_init(block, size, &m_config, nextMap, context, &m_ctx, m_cache.GetRecord(),
                                     m_altCache.GetRecord())) {
    std::free(block);
    throw MdbException_t(__FILE__, __LINE__, status);
  }
  // The object owns the block only from here; on the failure path above it is freed locally and
  // m_work stays null.
  m_work = block;
  auto* head = static_cast<MDB_3d_head_type*>(m_work);
  head->north = words[0];
  head->east = words[1];
  head->south = words[2];
  head->west = words[3];
  head->lat = words[4];
  head->lon = words[5];
}

void Dem3d_t::Compute() {
  if (const int status = MDB_3d_compute(m_work)) throw MdbException_t(__FILE__, __LINE__, status);
}

void Dem3d_t::GetTiles(std::vector<Dem3dTile_t>& tiles, std::uint32_t& count) {
  tiles.clear();
  const MDB_3d_tile_type* records = nullptr;
  count = 0;
  const int status = MDB_3d_get_tiles(m_work, &records, &count);
  // The records are copied before the status is checked, so a caller that catches the exception
  // still has the tiles that were handed back.
  if (records) tiles.assign(records, records + count);
  if (status) throw MdbException_t(__FILE__, __LINE__, status);
}

void Dem3d_t::GetElevationGrid(const Dem3dTile_t& tile, ElevationGrid_t& grid) {
  const float* vertices = nullptr;
  std::uint32_t lastRow = 0, floats = 0;
  if (const int status = MDB_3d_get_tile_vertices(m_work, &tile, &vertices, &lastRow, &floats))
    throw MdbException_t(__FILE__, __LINE__, status);
  grid = ElevationGridOfVertices(vertices, lastRow, floats);
}

void Dem3d_t::Release() {
  if (!m_work) return;
  if (const int status = MDB_3d_release(m_work)) throw MdbException_t(__FILE__, __LINE__, status);
}

}  // namespace mpl
