#pragma once
// Map engine: the 3-D elevation work area. In its present form it computes
// one tile: an n x n grid of vertices over the box in the work area's head,
// each vertex's height sampled from the elevation data of the maps that the
// next-map callback hands over.
//
// The work area is one block: a head of MDB_3D_HEAD_BYTES (the box and the
// position in its first six words, then what MDB_3d_init stores), the tile
// record, the vertex array, and the room the elevation grid needs to sample
// one row. Nothing of it is allocated elsewhere, so releasing it frees
// nothing; the caller frees the block and owns the map context and caches.
//
// Vertices are (x, y, z) floats: x and y the offset of the vertex from the
// configuration's position in map units (east and north), z its elevation in
// metres divided by the configuration's inverse scale (1 when that is 0);
// where no map has data, z is -1070000 divided the same way. The vertex
// callback of the configuration gets each row of vertices once it is
// complete.

#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Dem3dConfig.h"

inline constexpr std::uint32_t MDB_3D_HEAD_BYTES = 132;
// The least work size the engine answers.
inline constexpr std::uint32_t MDB_3D_MIN_WORK_BYTES = 2792;
inline constexpr float MDB_3D_NO_DATA = -1070000.0f;

// Words 0 to 5 are written by the caller after MDB_3d_init.
struct MDB_3d_head_type {
  std::int32_t north, east, south, west;
  std::int32_t lat, lon;
  std::uint32_t size;       // bytes of the block
  std::uint32_t grid_size;  // n
  std::uint8_t computed;    // the tile record and its vertices are filled
  std::uint32_t step_lat, step_lon;  // map units between rows and columns
  const mpl::Dem3dConfig_t* config;
  MDB_dem_map_fn next_map;
  void* next_map_data;
  MDB_work_area_tag_type* ctx;
  MDB_dem_cache_type* cache;
  MDB_dem_cache_type* alt_cache;
  std::uint32_t filled;  // vertices written by the running computation
};
static_assert(sizeof(MDB_3d_head_type) <= MDB_3D_HEAD_BYTES, "3-D work area head");

// One tile of the computed mesh, 44 bytes. Positions and sizes are checked
// against the work area before use, so a copy may be handed back.
struct MDB_3d_tile_type {
  std::int32_t north, east, south, west;  // the box the vertices span
  std::uint32_t columns;                  // vertices per row
  std::uint32_t last_row;                 // rows - 1
  std::uint32_t vertex_offset;            // bytes from the start of the block
  std::uint32_t float_count;              // 3 per vertex
  std::uint32_t reserved[3];
};
static_assert(sizeof(MDB_3d_tile_type) == 44, "3-D tile record");

// The work size of a configuration; 0 without one or when its vertex count
// holds no grid (n = the integer square root of the vertex count).
std::uint32_t MDB_3d_work_size(const mpl::Dem3dConfig_t* config);
// 1 when the block, the configuration, the context or the first cache is
// missing or the size is below the work size; else zeroes the head, stores
// the arguments and answers 0.
int MDB_3d_init(void* block, std::uint32_t size, const mpl::Dem3dConfig_t* config, MDB_dem_map_fn next_map,
                void* next_map_data, MDB_work_area_tag_type* ctx, MDB_dem_cache_type* cache,
                MDB_dem_cache_type* alt_cache);
// Samples the tile's vertices; 1 for a work area not initialised or a box
// without room between its edges, else 0 or the status of the elevation
// grid or of the next-map callback.
int MDB_3d_compute(void* block);
// 1 until a computation has succeeded; then the tile records (one) and their
// count (the square of the tile-grid size, 1).
int MDB_3d_get_tiles(void* block, const MDB_3d_tile_type** tiles, std::uint32_t* count);
// The vertices of a tile record, the index of its last row and its float
// count; 1 for a record that does not lie in this work area's results.
int MDB_3d_get_tile_vertices(void* block, const MDB_3d_tile_type* tile, const float** vertices,
                             std::uint32_t* last_row, std::uint32_t* float_count);
// Clears the head; 0.
int MDB_3d_release(void* block);
