// Cache of decoded elevation tiles: entries keyed by (map id, level, tile)
// in an ordered index, replaced by a clock (second chance). Elevation
// entries hold the tile's values (signed 16 bits), alternative entries their
// low bytes, which are handed back as stored (not adjusted a second time).
// One entry holds at most MDB_DEM_CACHE_MAX_ENTRY bytes; a larger tile is 2.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_dem.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

MDB_index_node_type* CacheNodeOf(void* item) { return static_cast<MDB_index_node_type*>(item); }

const MDB_dem_cache_entry_type* CacheEntryOf(const MDB_index_node_type* n) {
  return reinterpret_cast<const MDB_dem_cache_entry_type*>(n);
}

void CacheDropData(MDB_dem_cache_entry_type* e) {
  MDB_free(&e->data);
  e->map_id = 0;
  e->flags = 0;
}

bool CacheSameKey(const MDB_dem_cache_entry_type* e, const MDB_dem_cache_entry_type& key) {
  return e && e->map_id == key.map_id && e->level == key.level && e->tile == key.tile;
}

// Frees an entry from the clock hand on: referenced entries lose their bit
// and are passed over. The walk ends within two rounds.
int CacheEvict(MDB_dem_cache_type* c, MDB_dem_cache_entry_type** out) {
  for (std::uint32_t step = 0; step <= 2 * c->n; ++step) {
    MDB_dem_cache_entry_type* e = &c->first[c->hand];
    if (e->flags & 1) {
      e->flags &= static_cast<std::uint8_t>(~1u);
      c->hand = (c->hand + 1) % c->n;
      continue;
    }
    // A slot in use holds samples; its map id may be 0 (a damaged map's).
    if (e->data) {
      if (MDB_index_remove(&c->index, &e->links) != MDB_INDEX_OK) return MDB_FAIL;
      CacheDropData(e);
    }
    if (c->last_hit == e) c->last_hit = nullptr;
    *out = e;
    return MDB_OK;
  }
  return MDB_FAIL;
}

int CacheFill(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, std::uint32_t tile, bool alt,
              MDB_dem_cache_entry_type** out) {
  std::uint16_t w = 0, h = 0;
  std::uint8_t lastColumn = 0, lastRow = 0;
  if (int st = MDB_dem_tile_size(ctx, tile, &w, &h, &lastColumn, &lastRow)) return st;
  const std::uint64_t bytes = std::uint64_t{w} * h * (alt ? 1 : 2);
  if (bytes > MDB_DEM_CACHE_MAX_ENTRY) return MDB_NO_ROOM;
  MDB_dem_cache_entry_type* e = nullptr;
  if (int st = CacheEvict(c, &e)) return st;
  void* data = nullptr;
  for (std::uint32_t tries = 0; !MDB_malloc(std::max<std::uint64_t>(bytes, 1), &data, 0); ++tries) {
    if (c->index.count == 0 || tries > c->n) return MDB_NO_ROOM;
    MDB_dem_cache_entry_type* other = nullptr;
    if (int st = CacheEvict(c, &other)) return st;
  }
  if (alt)
    if (int st = MDB_dem_select_set(ctx, 1)) {
      MDB_free(&data);
      return st;
    }
  int st = MDB_OK;
  for (std::uint32_t row = 0; row < h && st == MDB_OK; ++row) {
    st = MDB_dem_load_row(ctx, tile, row);
    if (st) break;
    const std::uint16_t* samples = ctx->dem.cur_row + 1;
    for (std::uint32_t x = 0; x < w; ++x) {
      std::int32_t v = samples[x];
      if (alt) {
        MDB_dem_cache_value(ctx, &v);
        static_cast<std::uint8_t*>(data)[std::size_t{row} * w + x] = static_cast<std::uint8_t>(v);
      } else {
        MDB_dem_sample_value(ctx, &v);
        static_cast<std::int16_t*>(data)[std::size_t{row} * w + x] = static_cast<std::int16_t>(v);
      }
    }
  }
  if (alt) MDB_dem_select_set(ctx, 0);
  if (st) {
    MDB_free(&data);
    return st;
  }
  e->data = data;
  e->map_id = ctx->map_id;
  e->level = ctx->dem.current_level;
  e->tile = tile;
  e->width = w;
  e->height = h;
  e->flags = static_cast<std::uint8_t>(1 | (lastRow ? 2 : 0) | (lastColumn ? 4 : 0));
  if (MDB_index_insert(&c->index, &e->links) != MDB_INDEX_OK) {
    CacheDropData(e);
    return MDB_FAIL;
  }
  *out = e;
  return MDB_OK;
}

int CacheGet(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, std::uint32_t tile, bool alt,
             MDB_dem_cache_entry_type** out) {
  const MDB_dem_info_type& dem = ctx->dem;
  if (!c->first || c->n == 0 || !IsOpen(dem.file) || dem.current_level >= MDB_LEVELS || !dem.active) return MDB_ABSENT;
  const MDB_dem_level_type& l = dem.main[dem.current_level];
  if (dem.active[dem.current_level].tile_record_size == 0 || std::uint64_t{tile} >= std::uint64_t{l.columns} * l.rows)
    return MDB_ABSENT;
  if (c->index.count == c->n) {
    c->first[c->hand].flags &= static_cast<std::uint8_t>(~1u);
    c->hand = (c->hand + 1) % c->n;
  }
  MDB_dem_cache_entry_type key{};
  key.map_id = ctx->map_id;
  key.level = dem.current_level;
  key.tile = tile;
  MDB_dem_cache_entry_type* hit = nullptr;
  if (CacheSameKey(c->last_hit, key)) {
    hit = c->last_hit;
  } else {
    MDB_index_node_type* n = nullptr;
    if (c->last_hit && MDB_index_next(&c->index, &c->last_hit->links, &n) == MDB_INDEX_OK &&
        CacheSameKey(CacheEntryOf(n), key))
      hit = const_cast<MDB_dem_cache_entry_type*>(CacheEntryOf(n));
    else if (MDB_index_find(&c->index, &key.links, &n) == MDB_INDEX_OK)
      hit = const_cast<MDB_dem_cache_entry_type*>(CacheEntryOf(n));
  }
  if (!hit) {
    if (int st = CacheFill(c, ctx, tile, alt, &hit)) return st;
    c->hand = static_cast<std::uint32_t>((hit - c->first) + 1) % c->n;
  }
  hit->flags |= 1;
  c->last_hit = hit;
  *out = hit;
  return MDB_OK;
}

std::int32_t CacheToElevation(const MDB_work_area_tag_type* ctx, std::int32_t v) {
  if (v == MDB_DEM_NO_DATA) return MDB_ELEV_UNKNOWN;
  if (v == MDB_DEM_VOID) return MDB_ELEV_VOID;
  return MDB_dem_value_to_elevation(ctx, v);
}

// The four samples around a place through the cache; `read` takes a value
// of an entry.
template <typename Read>
int CacheBlock(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place, bool alt,
               std::int32_t out[4], Read read) {
  const MDB_dem_level_type& l = ctx->dem.main[ctx->dem.current_level];
  const std::uint32_t column = place->column >> 16, row = place->row >> 16;
  MDB_dem_cache_entry_type* e = nullptr;
  if (int st = CacheGet(c, ctx, place->tile, alt, &e)) return st;
  if (column >= e->width || row >= e->height) return MDB_ABSENT;
  const std::uint16_t width = e->width, height = e->height;
  const bool lastColumn = e->flags & 4, lastRow = e->flags & 2;
  out[0] = read(e, column, row);
  for (int k = 1; k < 4; ++k) {
    std::uint32_t tile = place->tile, x = column + (k & 1), y = row + (k >> 1);
    if (x >= width && !lastColumn) {
      ++tile;
      x = 0;
    } else if (x >= width && MDB_dem_level_wraps(&l)) {
      tile -= l.columns - 1;
      x = 0;
    }
    if (y >= height && !lastRow) {
      tile += l.columns;
      y = 0;
    }
    MDB_dem_cache_entry_type* n = nullptr;
    if (int st = CacheGet(c, ctx, tile, alt, &n)) return st;
    out[k] = x < n->width && y < n->height ? read(n, x, y) : out[0];
  }
  return MDB_OK;
}

}  // namespace

int MDB_dem_cache_compare(const MDB_index_node_type* a, const MDB_index_node_type* b) {
  const MDB_dem_cache_entry_type* x = CacheEntryOf(a);
  const MDB_dem_cache_entry_type* y = CacheEntryOf(b);
  if (x->map_id != y->map_id) return x->map_id < y->map_id ? -1 : 1;
  if (x->level != y->level) return x->level < y->level ? -1 : 1;
  if (x->tile != y->tile) return x->tile < y->tile ? -1 : 1;
  return 0;
}

int MDB_dem_cache_free(MDB_dem_cache_type* c) {
  // A record that counts slots it has no block for is damaged: nothing in it
  // can be freed safely. It is dropped and the failure answered.
  if (c->n != 0 && (!c->block || !c->first)) {
    *c = MDB_dem_cache_type{};
    return MDB_FAIL;
  }
  if (c->first)
    for (std::uint32_t i = 0; i < c->n; ++i) MDB_free(&c->first[i].data);
  void* block = c->block;
  MDB_free(&block);
  *c = MDB_dem_cache_type{};
  return MDB_OK;
}

int MDB_dem_cache_init(MDB_dem_cache_type* c, std::uint32_t n) {
  MDB_dem_cache_free(c);
  if (n == 0) return MDB_FAIL;
  if (MDB_index_init(&c->index, MDB_dem_cache_compare, CacheNodeOf, c) != MDB_INDEX_OK) return MDB_FAIL;
  if (!AllocBlock(c->block, n)) return MDB_NO_ROOM;
  std::memset(static_cast<void*>(c->block), 0, sizeof(MDB_dem_cache_entry_type) * n);
  c->first = c->block;
  c->n = n;
  return MDB_OK;
}

int MDB_dem_cache_get(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, std::uint32_t tile,
                      MDB_dem_cache_entry_type** entry) {
  return CacheGet(c, ctx, tile, false, entry);
}

int MDB_dem_cache_get_alt(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, std::uint32_t tile,
                          MDB_dem_cache_entry_type** entry) {
  if (!ctx->dem.has_alternative) return MDB_ABSENT;
  return CacheGet(c, ctx, tile, true, entry);
}

int MDB_dem_cache_elevation(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                            std::int32_t* elevation, std::uint8_t withFractions) {
  auto read = [ctx](const MDB_dem_cache_entry_type* e, std::uint32_t x, std::uint32_t y) {
    return CacheToElevation(ctx, static_cast<const std::int16_t*>(e->data)[std::size_t{y} * e->width + x]);
  };
  if (!withFractions) {
    MDB_dem_cache_entry_type* e = nullptr;
    if (int st = CacheGet(c, ctx, place->tile, false, &e)) return st;
    const std::uint32_t x = place->column >> 16, y = place->row >> 16;
    if (x >= e->width || y >= e->height) return MDB_ABSENT;
    *elevation = read(e, x, y);
    return MDB_OK;
  }
  std::int32_t corners[4];
  if (int st = CacheBlock(c, ctx, place, false, corners, read)) return st;
  *elevation = MDB_dem_interpolate(place->column & 0xFFFF, place->row & 0xFFFF, corners);
  return MDB_OK;
}

int MDB_dem_cache_alt_value(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                            std::int32_t* value, std::uint8_t withFractions) {
  if (!ctx->dem.has_alternative) return MDB_ABSENT;
  auto read = [](const MDB_dem_cache_entry_type* e, std::uint32_t x, std::uint32_t y) {
    return static_cast<std::int32_t>(static_cast<const std::uint8_t*>(e->data)[std::size_t{y} * e->width + x]);
  };
  std::int32_t corners[4];
  if (!withFractions) {
    MDB_dem_cache_entry_type* e = nullptr;
    if (int st = CacheGet(c, ctx, place->tile, true, &e)) return st;
    const std::uint32_t x = place->column >> 16, y = place->row >> 16;
    if (x >= e->width || y >= e->height) return MDB_ABSENT;
    *value = read(e, x, y);
    return MDB_OK;
  }
  if (int st = CacheBlock(c, ctx, place, true, corners, read)) return st;
  const std::int32_t fx = static_cast<std::int32_t>((place->column & 0xFFFF) >> 8);
  const std::int32_t fy = static_cast<std::int32_t>((place->row & 0xFFFF) >> 8);
  const std::int32_t top = corners[0] + ((corners[2] - corners[0]) * fy >> 8);
  const std::int32_t bottom = corners[1] + ((corners[3] - corners[1]) * fy >> 8);
  *value = top + ((bottom - top) * fx >> 8);
  return MDB_OK;
}

int MDB_dem_cache_elevation_at(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, const scposn_type* position,
                               std::int32_t* elevation, std::uint8_t withFractions) {
  *elevation = MDB_ELEV_UNKNOWN;
  if (!IsOpen(ctx->dem.file) || ctx->dem.current_level >= MDB_LEVELS) return MDB_ABSENT;
  MDB_dem_place_type place{};
  if (int st = MDB_dem_locate(ctx, position, withFractions, &place)) return st;
  return MDB_dem_cache_elevation(c, ctx, &place, elevation, withFractions);
}

int MDB_dem_cache_block(MDB_dem_cache_type* c, MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place,
                        std::int32_t corners[4]) {
  auto read = [ctx](const MDB_dem_cache_entry_type* e, std::uint32_t x, std::uint32_t y) {
    return CacheToElevation(ctx, static_cast<const std::int16_t*>(e->data)[std::size_t{y} * e->width + x]);
  };
  return CacheBlock(c, ctx, place, false, corners, read);
}
