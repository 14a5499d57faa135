// Elevation grid over a rectangle, through the tile caches.
//
// Every output point is sampled straight from the tile caches of the map
// that covers it (the 2 x 2 block around it, or its nearest sample), so each
// raster tile is decoded once while it stays cached; the caller's window
// buffer is checked but the caches stand in for it. Output points lie at
// north - row x step and west + column x step. A map callback that never
// answers 3 is cut off after MDB_DEM_GRID_MAX_MAPS maps per point.

#include <algorithm>

#include "mpl/MDB_pub_dem.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

struct GridState {
  const MDB_dem_grid_request_type* r;
  MDB_work_area_tag_type* map = nullptr;  // the map of the last point
  bool nearest = false;
  std::int64_t dlat = 0, dlon = 0;        // output steps in map units
};

// The map whose current DEM level holds the position, and its place.
int GridFindMap(GridState& g, const scposn_type& p, bool fractions, MDB_dem_place_type* place) {
  if (g.map && MDB_dem_locate(g.map, &p, fractions, place) == MDB_OK) return MDB_OK;
  const MDB_rect_type rect{p.lat, p.lon, p.lat, p.lon};
  std::uint32_t after = 0;
  for (std::uint32_t asked = 0; asked < MDB_DEM_GRID_MAX_MAPS; ++asked) {
    MDB_work_area_tag_type* ctx = nullptr;
    const int st = g.r->map_fn(after, &rect, &ctx, g.r->user_data);
    if (st == MDB_ABSENT) return MDB_ABSENT;
    if (st) return st;
    if (!ctx) return MDB_ABSENT;
    if (MDB_dem_locate(ctx, &p, fractions, place) == MDB_OK) {
      g.map = ctx;
      return MDB_OK;
    }
    after = ctx->map_id;
  }
  return MDB_ABSENT;
}

std::int32_t GridDifference(std::int32_t a, std::int32_t b) {
  if (a == MDB_ELEV_UNKNOWN || b == MDB_ELEV_UNKNOWN) return MDB_ELEV_UNKNOWN;
  if (a == MDB_ELEV_VOID) a = 0;
  if (b == MDB_ELEV_VOID) b = 0;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{a} - b, INT32_MIN + 2, INT32_MAX));
}

// The triple of one output point.
int GridPoint(GridState& g, const scposn_type& p, std::int32_t out[3]) {
  out[0] = out[1] = out[2] = MDB_ELEV_UNKNOWN;
  MDB_dem_place_type place{};
  const int found = GridFindMap(g, p, !g.nearest, &place);
  if (found == MDB_ABSENT) return MDB_OK;
  if (found) return found;
  std::int32_t c[4];
  if (int st = MDB_dem_cache_block(g.r->cache, g.map, &place, c)) return st == MDB_ABSENT ? MDB_OK : st;
  out[0] = GridDifference(c[1], c[0]);
  out[1] = GridDifference(c[2], c[0]);
  out[2] = g.nearest ? c[0] : MDB_dem_interpolate_fast(place.column & 0xFFFF, place.row & 0xFFFF, c);
  if (g.r->alternative && g.r->alt_cache && g.map->dem.has_alternative) {
    MDB_dem_place_type near{};
    if (MDB_dem_locate(g.map, &p, 0, &near) == MDB_OK) {
      std::int32_t v = 0;
      if (MDB_dem_cache_alt_value(g.r->alt_cache, g.map, &near, &v, 0) == MDB_OK) out[0] = v;
    }
  }
  return MDB_OK;
}

}  // namespace

int MDB_dem_fill_grid(const MDB_dem_grid_request_type* r) {
  if (!r || !r->chunk_fn || !r->map_fn || !r->cache || !r->window || r->window_capacity < 16 || !r->chunk ||
      r->columns == 0 || r->rows == 0)
    return MDB_ABSENT;
  if (r->mode > 2) return MDB_FAIL;
  const std::int64_t height = std::int64_t{r->north_west.lat} - r->south_east.lat;
  const std::int64_t width = static_cast<std::uint32_t>(r->south_east.lon) - static_cast<std::uint32_t>(r->north_west.lon);
  GridState g{r};
  g.dlat = height / r->rows;
  g.dlon = width / r->columns;
  if (height <= 0 || width <= 0 || g.dlat == 0 || g.dlon == 0) return MDB_ABSENT;
  const std::uint64_t rowBytes = std::uint64_t{r->columns} * 12;
  if (r->chunk_capacity < rowBytes) return MDB_NO_ROOM;
  const std::uint32_t rowsPerChunk = static_cast<std::uint32_t>(r->chunk_capacity / rowBytes);
  // The first map decides the sampling.
  MDB_dem_place_type first{};
  if (GridFindMap(g, r->north_west, true, &first) == MDB_OK) {
    const MDB_dem_level_type& l = g.map->dem.main[g.map->dem.current_level];
    if (l.lat_step <= 0 || l.lon_step <= 0) return MDB_ABSENT;
    g.nearest = r->mode == 2 || (r->mode == 1 && g.dlat > l.lat_step && g.dlon > l.lon_step);
  } else {
    g.nearest = r->mode == 2;
  }
  std::uint32_t filled = 0;
  for (std::uint32_t row = 0; row < r->rows; ++row) {
    std::int32_t* out = r->chunk + std::size_t{filled} * r->columns * 3;
    for (std::uint32_t col = 0; col < r->columns; ++col) {
      const scposn_type p{static_cast<std::int32_t>(r->north_west.lat - g.dlat * row),
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(r->north_west.lon) +
                                                    static_cast<std::uint32_t>(g.dlon * col))};
      if (int st = GridPoint(g, p, out + 3 * col)) return st;
      if (r->output == 1) out[3 * col] = out[3 * col + 1] = 0;
      if (r->output == 2) out[3 * col + 2] = 0;
    }
    if (++filled == rowsPerChunk) {
      if (int st = r->chunk_fn(r->chunk, filled * r->columns * 3, r->user_data)) return st;
      filled = 0;
    }
  }
  if (filled)
    if (int st = r->chunk_fn(r->chunk, filled * r->columns * 3, r->user_data)) return st;
  return MDB_OK;
}
