// Elevation at a position: the position on the raster of the current DEM
// level, one sample or the 2 x 2 samples around it, and the interpolation.
//
// A position between the last sample column of a level that does not go
// round the earth and its east edge has no right-hand neighbour: it is taken
// on that column (its column fraction counts as 0). A level that goes round
// the earth continues in the first tile of the tile row.

#include <algorithm>

#include "mpl/MDB_pub_dem.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Returns null unless the file is open, current_level is below MDB_LEVELS and the active table
// exists; every caller tests for null before touching the level.
const MDB_dem_level_type* DemQueryLevel(const MDB_work_area_tag_type* ctx) {
  if (!IsOpen(ctx->dem.file) || ctx->dem.current_level >= MDB_LEVELS || !ctx->dem.active) return nullptr;
  return &ctx->dem.main[ctx->dem.current_level];
}

// The sample (tile, in-tile column and row) as an elevation, through the
// rows kept by the decoder.
int DemQuerySample(MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint32_t column, std::uint32_t row,
                   std::int32_t* elevation) {
  MDB_dem_info_type& dem = ctx->dem;
  const std::uint16_t* samples = nullptr;
  // current_row is the row held in cur_row, so when it is one past the wanted row of the same
  // tile, prev_row already holds that row and nothing is decoded. With current_row at 12, a
  // request for row 11 is served this way. The value 0xFFFF never counts as a row here, and flat
  // tiles always go through the loader.
  if (tile == dem.current_tile && dem.current_row != 0xFFFF && row + 1 == dem.current_row && !dem.flat) {
    samples = dem.prev_row;
  } else {
    if (int st = MDB_dem_load_row(ctx, tile, row)) return st;
    samples = dem.cur_row;
  }
  const auto* d = static_cast<const MDB_dem_decoder_type*>(dem.decoder);
  if (column >= d->width) return MDB_ABSENT;
  // The row buffers hold sample 0 at index 1, hence the shift by one after the width check.
  std::int32_t value = samples[column + 1];
  MDB_dem_sample_value(ctx, &value);
  *elevation = MDB_dem_value_to_elevation(ctx, value);
  return MDB_OK;
}

std::int64_t DemRoundedDiv256(std::int64_t v) { return v >= 0 ? ((v >> 7) + 1) >> 1 : ((v >> 7) - 1) >> 1; }

bool DemSpecial(std::int32_t v) { return v == MDB_ELEV_UNKNOWN || v == MDB_ELEV_VOID; }

// The nearest corner's rules: the result when it decides alone, else the
// corners with the special ones replaced.
bool DemCorners(std::uint32_t fx, std::uint32_t fy, const std::int32_t in[4], std::int32_t out[4],
                std::int32_t* result) {
  // Corners are ordered upper left, upper right, lower left, lower right. With fx = 0xC000 and fy
  // = 0x4000 the index is 1 + 0, the upper right one.
  const std::int32_t nearest = in[(fx >= 0x8000 ? 1 : 0) + 2 * (fy >= 0x8000 ? 1 : 0)];
  if (DemSpecial(nearest)) {
    *result = nearest;
    return true;
  }
  // Marker values must not enter the arithmetic, so they take the nearest corner's elevation,
  // which is known to be ordinary at this point.
  for (int i = 0; i < 4; ++i) out[i] = DemSpecial(in[i]) ? nearest : in[i];
  return false;
}

}  // namespace

// Blends down the left and right edges by fy, then across by fx, keeping 8 extra fraction bits
// until the final rounding. With corners 10, 11, 10, 11, fx = 0x8000 and fy = 0, left is 2560,
// right is 2816 and v is 2688, which rounds to 11.
std::int32_t MDB_dem_interpolate(std::uint32_t fx, std::uint32_t fy, const std::int32_t corners[4]) {
  std::int32_t c[4];
  std::int32_t result = 0;
  if (DemCorners(fx, fy, corners, c, &result)) return result;
  const std::int64_t left = std::int64_t{c[0]} * 256 + ((std::int64_t{c[2]} - c[0]) * fy >> 8);
  const std::int64_t right = std::int64_t{c[1]} * 256 + ((std::int64_t{c[3]} - c[1]) * fy >> 8);
  const std::int64_t v = left + ((right - left) * fx >> 16);
  const std::int64_t r = DemRoundedDiv256(v);
  // The range is tested on the 64-bit value, before the cast could cut it.
  if (r > INT32_MAX || r < INT32_MIN || r == MDB_ELEV_UNKNOWN) return MDB_ELEV_UNKNOWN;
  return static_cast<std::int32_t>(r);
}

// Cheaper variant: fractions are cut to 8 bits and each shift drops the remainder, so the corners
// 10, 11, 10, 11 with fx = 0x8000 give 10 here, not 11.
std::int32_t MDB_dem_interpolate_fast(std::uint32_t fx, std::uint32_t fy, const std::int32_t corners[4]) {
  std::int32_t c[4];
  std::int32_t result = 0;
  if (DemCorners(fx, fy, corners, c, &result)) return result;
  const std::int64_t x = fx >> 8, y = fy >> 8;
  // Despite their names, top is the blend down the left edge (corners 0 and 2) and bottom the one
  // down the right edge (corners 1 and 3).
  const std::int64_t top = c[0] + ((std::int64_t{c[2]} - c[0]) * y >> 8);
  const std::int64_t bottom = c[1] + ((std::int64_t{c[3]} - c[1]) * y >> 8);
  return static_cast<std::int32_t>(top + ((bottom - top) * x >> 8));
}

// Converts to 16.16 sample units counted from the north-west corner. On an unusable level the
// result stays all zero, which looks the same as the first sample of the first tile, so callers
// have to check the level themselves.
void MDB_dem_position_to_sample(const MDB_work_area_tag_type* ctx, const scposn_type* p, std::uint8_t withFractions,
                                MDB_dem_raster_type* out) {
  *out = MDB_dem_raster_type{};
  const MDB_dem_level_type* l = DemQueryLevel(ctx);
  if (!l || l->lat_step <= 0 || l->lon_step <= 0 || !l->tile_width || !l->tile_height || !l->columns || !l->rows)
    return;
  // Unsigned subtraction wraps, so the distance east of the west edge stays right where longitude
  // jumps from the largest positive to the most negative value.
  const std::uint64_t dx = static_cast<std::uint32_t>(p->lon) - static_cast<std::uint32_t>(l->west);
  const std::int64_t x = static_cast<std::int64_t>(dx * 65536 / static_cast<std::uint64_t>(l->lon_step));
  const std::int64_t dy = std::int64_t{l->north} - p->lat;
  const std::int64_t y = dy * 65536 / l->lat_step;
  std::int64_t column = 0, row = 0, fx = 0, fy = 0;
  // With a longitude step of 100 and dx = 250, x is 163840, or 2.5 samples: with fractions that is
  // column 2 and fx = 0x8000, without them it is rounded to column 3.
  if (withFractions) {
    column = x >> 16;
    row = y >> 16;
    fx = x & 0xFFFF;
    fy = y & 0xFFFF;
  } else {
    column = (x + 0x8000) >> 16;
    row = y >= 0 ? (y + 0x8000) >> 16 : -((-y + 0x8000) >> 16);
  }
  if (row < 0) row = 0;
  std::uint64_t tileColumn = static_cast<std::uint64_t>(column) / l->tile_width;
  std::uint64_t tileRow = static_cast<std::uint64_t>(row) / l->tile_height;
  // A column past the last tile stays in that tile with an in-tile column beyond its width. With 4
  // tiles of 100 columns, column 400 becomes tile 3, column 100; MDB_dem_read_samples deals with
  // that overshoot.
  tileColumn = std::min<std::uint64_t>(tileColumn, l->columns - 1);
  tileRow = std::min<std::uint64_t>(tileRow, l->rows - 1);
  out->tile_column = static_cast<std::uint32_t>(tileColumn);
  out->tile_row = static_cast<std::uint32_t>(tileRow);
  out->column = static_cast<std::uint32_t>(((column - static_cast<std::int64_t>(tileColumn) * l->tile_width) << 16) + fx);
  out->row = static_cast<std::uint32_t>(((row - static_cast<std::int64_t>(tileRow) * l->tile_height) << 16) + fy);
}

// Fills place only when it returns MDB_OK. The rectangle test comes first because the conversion
// clamps to the level's tiles and would otherwise give a place for outside positions too.
int MDB_dem_locate(const MDB_work_area_tag_type* ctx, const scposn_type* p, std::uint8_t withFractions,
                   MDB_dem_place_type* place) {
  const MDB_dem_level_type* l = DemQueryLevel(ctx);
  if (!l || ctx->dem.active[ctx->dem.current_level].tile_record_size == 0) return MDB_ABSENT;
  if (l->lat_step == 0 || l->lon_step == 0) return MDB_FAIL;
  const MDB_rect_type edges{l->north, l->east, l->south, l->west};
  std::uint8_t inside = 0;
  MDB_point_in_rect(&edges, p, &inside);
  if (!inside) return MDB_ABSENT;
  MDB_dem_raster_type r;
  MDB_dem_position_to_sample(ctx, p, withFractions, &r);
  // Tiles are numbered along each row from the west, rows from the north; neighbour steps of 1 and
  // of columns elsewhere rely on this.
  place->tile = r.tile_column + r.tile_row * l->columns;
  place->column = r.column;
  place->row = r.row;
  return MDB_OK;
}

int MDB_dem_sample_to_position(const MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint32_t column,
                               std::uint32_t row, scposn_type* p) {
  const MDB_dem_level_type* l = DemQueryLevel(ctx);
  if (!l || ctx->dem.active[ctx->dem.current_level].tile_record_size == 0 || l->columns == 0) return MDB_ABSENT;
  const std::uint64_t tileColumn = tile % l->columns, tileRow = tile / l->columns;
  const std::uint64_t x = tileColumn * l->tile_width + column, y = tileRow * l->tile_height + row;
  // Done in unsigned 32-bit arithmetic so that a longitude running past the largest positive value
  // wraps round.
  p->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(l->west) +
                                     static_cast<std::uint32_t>(x * static_cast<std::uint64_t>(l->lon_step)));
  p->lat = static_cast<std::int32_t>(std::int64_t{l->north} - static_cast<std::int64_t>(y) * l->lat_step);
  return MDB_OK;
}

// The place must have been located with the same withFractions value: without fractions the low 16
// bits are ignored, so an unrounded place would be cut down instead of taken to the nearest
// sample.
int MDB_dem_read_samples(MDB_work_area_tag_type* ctx, const MDB_dem_place_type* place, std::uint8_t withFractions,
                         std::int32_t* elevation) {
  const MDB_dem_level_type* l = DemQueryLevel(ctx);
  if (!l || !ctx->dem.decoder) return MDB_FAIL;
  std::uint32_t column = place->column >> 16, row = place->row >> 16;
  std::uint16_t width = 0, height = 0;
  std::uint8_t lastColumn = 0, lastRow = 0;
  if (int st = MDB_dem_tile_size(ctx, place->tile, &width, &height, &lastColumn, &lastRow)) return st;
  if (!withFractions) {
    // Rounding can step past the last sample of the level: round the earth
    // that is the first column, else the last one.
    std::uint32_t tile = place->tile;
    if (column >= width && lastColumn && MDB_dem_level_wraps(l)) {
      // Goes back to the first tile of the same tile row: with 4 columns, tile 7 becomes tile 4.
      tile -= l->columns - 1;
      column = 0;
    }
    return DemQuerySample(ctx, tile, std::min<std::uint32_t>(column, width - 1u),
                          std::min<std::uint32_t>(row, height - 1u), elevation);
  }
  std::uint32_t fx = place->column & 0xFFFF;
  const std::uint32_t fy = place->row & 0xFFFF;
  // The right-hand neighbour: the next tile east, the first tile of the row
  // on a level round the earth, or none (the position is on the column).
  std::uint32_t rightTile = place->tile, rightColumn = column + 1;
  if (rightColumn >= width) {
    rightColumn = 0;
    if (!lastColumn) {
      rightTile = place->tile + 1;
    } else if (MDB_dem_level_wraps(l)) {
      rightTile = place->tile - (l->columns - 1);
    } else {
      rightTile = place->tile;
      rightColumn = column;
      // With no weight to the right, the repeated column adds nothing and the nearest corner is
      // always a left one.
      fx = 0;
    }
  }
  std::uint32_t lowerRow = row + 1, lowerTile = place->tile, lowerRightTile = rightTile;
  if (lowerRow >= height) {
    // Unlike a missing right-hand column, a missing row below is not replaced: the last sample row
    // of the level gives MDB_ABSENT in this mode, while the mode without fractions clamps to it.
    if (lastRow) return MDB_ABSENT;
    lowerRow = 0;
    // Adding one row's worth of tiles leads to the tile directly south.
    lowerTile += l->columns;
    lowerRightTile += l->columns;
  }
  std::int32_t c[4];
  // The order fills c as the interpolation expects it, and reads the upper row before the lower,
  // so within one tile the upper row can afterwards be found in prev_row. The first failing read
  // ends the call with elevation untouched.
  if (int st = DemQuerySample(ctx, place->tile, column, row, &c[0])) return st;
  if (int st = DemQuerySample(ctx, rightTile, rightColumn, row, &c[1])) return st;
  if (int st = DemQuerySample(ctx, lowerTile, column, lowerRow, &c[2])) return st;
  if (int st = DemQuerySample(ctx, lowerRightTile, rightColumn, lowerRow, &c[3])) return st;
  *elevation = MDB_dem_interpolate(fx, fy, c);
  return MDB_OK;
}

// Sets the elevation to MDB_ELEV_UNKNOWN first, so a caller that ignores the status still finds a
// defined value when locating or reading fails.
int MDB_dem_elevation_at(MDB_work_area_tag_type* ctx, const scposn_type* p, std::uint8_t withFractions,
                         std::int32_t* elevation) {
  *elevation = MDB_ELEV_UNKNOWN;
  MDB_dem_place_type place{};
  if (int st = MDB_dem_locate(ctx, p, withFractions, &place)) return st;
  return MDB_dem_read_samples(ctx, &place, withFractions, elevation);
}
