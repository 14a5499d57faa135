#pragma once
// Every elevation reader run over one map with bounded loops: the
// bounds-and-termination tests run it over damaged DEM subfiles, and the
// engine's fuzzer over arbitrary ones. Only the absence of crashes, hangs
// and reads outside the files counts.

#include <vector>

#include "mpl/MDB_pub_dem.h"
#include "mpl/MDB_pub_lib_eplt.h"

namespace mpltest {

// A small grid over the level (and a little past it) through the caches,
// and a profile across it, with the map as the only map.
inline void ExerciseDemGridAndProfile(MDB_work_area_tag_type* ctx, MDB_dem_cache_type* cache,
                                      MDB_dem_cache_type* alt, const MDB_dem_level_type& l, std::uint32_t seed) {
  auto onlyMap = [](std::uint32_t after, const MDB_rect_type*, MDB_work_area_tag_type** out, void* user) {
    if (after) return int{MDB_ABSENT};
    *out = static_cast<MDB_work_area_tag_type*>(user);
    return int{MDB_OK};
  };
  auto chunk = [](const std::int32_t*, std::uint32_t, void*) { return int{MDB_OK}; };
  std::vector<std::int32_t> out(8 * 3 * 3), window(16);
  MDB_dem_grid_request_type g{};
  g.mode = static_cast<std::uint8_t>(seed % 3);
  g.chunk = out.data();
  g.chunk_capacity = static_cast<std::uint32_t>(out.size() * 4);
  g.window = window.data();
  g.window_capacity = 16;
  g.columns = g.rows = 8;
  g.north_west = {l.north, l.west};
  g.south_east = {static_cast<std::int32_t>(std::int64_t{l.south} - (seed % 7) * std::int64_t{l.lat_step}), l.east};
  g.chunk_fn = chunk;
  g.map_fn = onlyMap;
  g.user_data = ctx;
  g.cache = cache;
  g.alt_cache = alt;
  g.alternative = seed & 1;
  MDB_dem_fill_grid(&g);

  auto open = [](std::uint32_t, MDB_work_area_tag_type** o, void* user) {
    *o = static_cast<MDB_work_area_tag_type*>(user);
    return int{MDB_OK};
  };
  const MDB_rect_type saved = ctx->bounds;
  ctx->bounds = MDB_rect_type{l.north, l.east, l.south, l.west};
  std::vector<std::uint8_t> work(64 * 1024 + (seed & 0xFFFF));
  std::vector<std::int32_t> elevations(20);
  MDB_profile_request_type r{};
  r.mode = static_cast<std::uint8_t>(seed % 5);
  r.work = work.data();
  r.work_size = static_cast<std::uint32_t>(work.size());
  r.map_fn = onlyMap;
  r.map_data = ctx;
  r.open_fn = open;
  r.open_data = ctx;
  const scposn_type line[3] = {{l.north, l.west}, {l.south, l.east}, {l.north, l.east}};
  MDB_profile_result_type res{};
  res.wanted = static_cast<std::uint32_t>(elevations.size());
  res.elevations = elevations.data();
  MDB_calc_profile(&r, line, 3, &res);
  ctx->bounds = saved;
}

inline void ExerciseDem(MDB_work_area_tag_type* ctx, std::uint32_t seed) {
  for (std::uint8_t level = 0; level < MDB_LEVELS; ++level) {
    const std::uint32_t size = MDB_dem_buffer_size(ctx, level);
    if (size == 0) continue;
    std::vector<std::uint8_t> buffer(size + (seed & 0x3FF));
    std::uint32_t used = 0;
    if (MDB_dem_begin(ctx, level, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &used) != MDB_OK) continue;
    const MDB_dem_level_type& l = ctx->dem.main[level];
    const std::uint64_t tiles = std::uint64_t{l.columns} * l.rows;
    for (std::uint32_t tile = 0; tile < tiles && tile < 6; ++tile) {
      std::uint16_t w = 0, h = 0;
      std::uint8_t lastColumn = 0, lastRow = 0;
      if (MDB_dem_tile_size(ctx, tile, &w, &h, &lastColumn, &lastRow) != MDB_OK) continue;
      // Rows in order, then one backwards (a restart), within a sample budget.
      const std::uint32_t rows = std::min<std::uint32_t>(h, 1 + 20000 / (w + 1u));
      for (std::uint32_t row = 0; row < rows; ++row)
        if (MDB_dem_load_row(ctx, tile, row) == MDB_OK) {
          std::int32_t v = ctx->dem.cur_row[1 + row % w];
          MDB_dem_sample_value(ctx, &v);
          MDB_dem_value_to_elevation(ctx, v);
        }
      if (rows > 1) MDB_dem_load_row(ctx, tile, rows / 2);
    }
    // Positions over the level and just outside it.
    for (int i = -1; i <= 8; ++i)
      for (int j = -1; j <= 8; ++j) {
        const std::int64_t lat = std::int64_t{l.north} - (std::int64_t{l.north} - l.south) * i / 7 - (seed % 97);
        const std::int64_t lon = std::int64_t{l.west} + (std::int64_t{l.east} - l.west) * j / 7 + (seed % 89);
        const scposn_type p{static_cast<std::int32_t>(lat), static_cast<std::int32_t>(lon)};
        std::int32_t e = 0;
        MDB_dem_elevation_at(ctx, &p, (i + j) & 1, &e);
      }
    // Through the caches, when the tiles are small enough to hold.
    if (std::uint64_t{std::max(l.tile_width, l.last_col_width)} * std::max(l.tile_height, l.last_row_height) <= 65536) {
      MDB_dem_cache_type cache{};
      MDB_dem_cache_type alt{};
      if (MDB_dem_cache_init(&cache, 1 + seed % 3) == MDB_OK && MDB_dem_cache_init(&alt, 2) == MDB_OK)
        for (std::uint32_t tile = 0; tile < tiles && tile < 4; ++tile)
          for (std::uint32_t k = 0; k < 4; ++k) {
            const MDB_dem_place_type place{tile, (k * 0x18000) & 0x3FFFF, (k * 0x14000) & 0x3FFFF};
            std::int32_t e = 0;
            MDB_dem_cache_elevation(&cache, ctx, &place, &e, k & 1);
            MDB_dem_cache_alt_value(&alt, ctx, &place, &e, (k >> 1) & 1);
          }
      ExerciseDemGridAndProfile(ctx, &cache, &alt, l, seed);
      MDB_dem_cache_free(&cache);
      MDB_dem_cache_free(&alt);
    }
    MDB_dem_reset(ctx);
  }
}

}  // namespace mpltest
