// The 3-D elevation work area: one tile of n x n vertices sampled through
// the elevation grid, everything inside the caller's block.

#include <cstring>

#include "mpl/MDB_pub_3d.h"
#include "mpl/MDB_pub_dem.h"

namespace {

constexpr std::uint32_t k3dTileOffset = MDB_3D_HEAD_BYTES;
constexpr std::uint32_t k3dVertexOffset = k3dTileOffset + sizeof(MDB_3d_tile_type);
// 32-bit values of the grid's window; it checks the room but samples
// through the caches.
constexpr std::uint32_t k3dWindowValues = 16;

MDB_3d_head_type* HeadOf(void* block) { return static_cast<MDB_3d_head_type*>(block); }

// n of the vertex count n x n.
std::uint32_t GridSizeOf(const mpl::Dem3dConfig_t& c) {
  std::uint32_t n = 0;
  while ((n + 1) * (n + 1) <= c.vertexCount) ++n;
  return n;
}

// Bytes of the block from the vertices on: the vertex array, one row of the
// grid's output and the window.
std::uint64_t BodyBytes(std::uint32_t n) {
  return std::uint64_t{n} * n * 12 + std::uint64_t{n} * 12 + k3dWindowValues * 4;
}

MDB_3d_tile_type* TileOf(void* block) {
  return reinterpret_cast<MDB_3d_tile_type*>(static_cast<std::uint8_t*>(block) + k3dTileOffset);
}
float* VerticesOf(void* block) {
  return reinterpret_cast<float*>(static_cast<std::uint8_t*>(block) + k3dVertexOffset);
}

// Hands the grid the caller's maps with the caller's context.
int Next3dMap(std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** ctx, void* user) {
  MDB_3d_head_type* h = HeadOf(user);
  if (!h->next_map) return MDB_ABSENT;
  return h->next_map(after, rect, ctx, h->next_map_data);
}

// Turns rows of grid output into vertices and hands each batch to the
// configuration's vertex callback.
int Take3dRows(const std::int32_t* chunk, std::uint32_t count, void* user) {
  MDB_3d_head_type* h = HeadOf(user);
  const std::uint32_t n = h->grid_size;
  const std::uint32_t triples = count / 3;
  // The grid gives no more points than it was asked for; more would not fit.
  if (triples > n * n - h->filled) return MDB_FAIL;
  const double divisor = h->config->inverseScale ? h->config->inverseScale : 1.0;
  float* const first = VerticesOf(user) + std::size_t{h->filled} * 3;
  float* v = first;
  for (std::uint32_t k = 0; k < triples; ++k, v += 3) {
    const std::uint32_t i = h->filled + k;
    const std::int64_t lat = std::int64_t{h->north} - std::int64_t{h->step_lat} * (i / n);
    const std::uint32_t lon = static_cast<std::uint32_t>(h->west) + h->step_lon * (i % n);
    v[0] = static_cast<float>(static_cast<std::int32_t>(lon - static_cast<std::uint32_t>(h->lon)));
    v[1] = static_cast<float>(lat - h->lat);
    const std::int32_t e = chunk[3 * k + 2];
    v[2] = e == MDB_ELEV_UNKNOWN || e == MDB_ELEV_VOID ? static_cast<float>(MDB_3D_NO_DATA / divisor)
                                                        : static_cast<float>(e / 256.0 / divisor);
  }
  h->filled += triples;
  if (h->config->postProcess && triples) h->config->postProcess(first, triples, h->config->postProcessContext);
  return MDB_OK;
}

}  // namespace

std::uint32_t MDB_3d_work_size(const mpl::Dem3dConfig_t* config) {
  if (!config) return 0;
  const std::uint32_t n = GridSizeOf(*config);
  if (n == 0) return 0;
  const std::uint64_t size = k3dVertexOffset + BodyBytes(n);
  return static_cast<std::uint32_t>(size < MDB_3D_MIN_WORK_BYTES ? MDB_3D_MIN_WORK_BYTES : size);
}

int MDB_3d_init(void* block, std::uint32_t size, const mpl::Dem3dConfig_t* config, MDB_dem_map_fn next_map,
                void* next_map_data, MDB_work_area_tag_type* ctx, MDB_dem_cache_type* cache,
                MDB_dem_cache_type* alt_cache) {
  if (!block || !config || !ctx || !cache) return MDB_FAIL;
  const std::uint32_t needed = MDB_3d_work_size(config);
  if (needed == 0 || size < needed) return MDB_FAIL;
  std::memset(block, 0, MDB_3D_HEAD_BYTES);
  MDB_3d_head_type* h = HeadOf(block);
  h->size = size;
  h->grid_size = GridSizeOf(*config);
  h->config = config;
  h->next_map = next_map;
  h->next_map_data = next_map_data;
  h->ctx = ctx;
  h->cache = cache;
  h->alt_cache = alt_cache;
  return MDB_OK;
}

int MDB_3d_compute(void* block) {
  if (!block) return MDB_FAIL;
  MDB_3d_head_type* h = HeadOf(block);
  h->computed = 0;
  h->filled = 0;
  if (!h->config || !h->cache || h->grid_size == 0 || h->size < MDB_3d_work_size(h->config)) return MDB_FAIL;
  const std::uint32_t n = h->grid_size;
  // n vertices from edge to edge: n - 1 steps between them.
  const std::int64_t height = std::int64_t{h->north} - h->south;
  const std::uint32_t width = static_cast<std::uint32_t>(h->east) - static_cast<std::uint32_t>(h->west);
  const std::uint32_t spans = n > 1 ? n - 1 : 1;
  if (height < 0) return MDB_FAIL;
  const std::uint64_t stepLat = static_cast<std::uint64_t>(height) / spans, stepLon = std::uint64_t{width} / spans;
  // The grid wants its far corner one step beyond the last vertex; it has
  // to stay a position.
  if (stepLat == 0 || stepLon == 0 || h->north - static_cast<std::int64_t>(stepLat * n) < INT32_MIN ||
      stepLon * n > UINT32_MAX)
    return MDB_FAIL;
  h->step_lat = static_cast<std::uint32_t>(stepLat);
  h->step_lon = static_cast<std::uint32_t>(stepLon);

  std::uint8_t* const body = static_cast<std::uint8_t*>(block) + k3dVertexOffset;
  MDB_dem_grid_request_type r{};
  r.output = 1;
  r.mode = h->config->mode;
  r.chunk = reinterpret_cast<std::int32_t*>(body + std::size_t{n} * n * 12);
  r.chunk_capacity = n * 12;
  r.window = r.chunk + std::size_t{n} * 3;
  r.window_capacity = k3dWindowValues;
  r.columns = n;
  r.rows = n;
  r.north_west = scposn_type{h->north, h->west};
  r.south_east = scposn_type{static_cast<std::int32_t>(h->north - static_cast<std::int64_t>(stepLat * n)),
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(h->west) +
                                                       static_cast<std::uint32_t>(stepLon * n))};
  r.chunk_fn = Take3dRows;
  r.map_fn = Next3dMap;
  r.user_data = block;
  r.cache = h->cache;
  r.alt_cache = h->alt_cache;
  if (int st = MDB_dem_fill_grid(&r)) return st;
  if (h->filled != n * n) return MDB_FAIL;

  MDB_3d_tile_type* t = TileOf(block);
  *t = MDB_3d_tile_type{};
  t->north = h->north;
  t->west = h->west;
  t->south = static_cast<std::int32_t>(h->north - static_cast<std::int64_t>(stepLat * (n - 1)));
  t->east = static_cast<std::int32_t>(static_cast<std::uint32_t>(h->west) +
                                      static_cast<std::uint32_t>(stepLon * (n - 1)));
  t->columns = n;
  t->last_row = n - 1;
  t->vertex_offset = k3dVertexOffset;
  t->float_count = n * n * 3;
  h->computed = 1;
  return MDB_OK;
}

int MDB_3d_get_tiles(void* block, const MDB_3d_tile_type** tiles, std::uint32_t* count) {
  if (!block || !tiles || !count || !HeadOf(block)->computed) return MDB_FAIL;
  *tiles = TileOf(block);
  *count = 1;
  return MDB_OK;
}

int MDB_3d_get_tile_vertices(void* block, const MDB_3d_tile_type* tile, const float** vertices,
                             std::uint32_t* last_row, std::uint32_t* float_count) {
  if (!block || !tile || !vertices || !last_row || !float_count) return MDB_FAIL;
  const MDB_3d_head_type* h = HeadOf(block);
  const std::uint32_t n = h->grid_size;
  // Only this work area's own tile, whatever copy of its record comes back.
  if (!h->computed || tile->vertex_offset != k3dVertexOffset || tile->columns != n || tile->last_row != n - 1 ||
      tile->float_count != n * n * 3 || std::uint64_t{k3dVertexOffset} + std::uint64_t{n} * n * 12 > h->size)
    return MDB_FAIL;
  *vertices = VerticesOf(block);
  *last_row = tile->last_row;
  *float_count = tile->float_count;
  return MDB_OK;
}

int MDB_3d_release(void* block) {
  if (block) std::memset(block, 0, MDB_3D_HEAD_BYTES);
  return MDB_OK;
}
