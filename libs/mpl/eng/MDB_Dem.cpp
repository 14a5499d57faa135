// The elevation subfile's header and level records, read while a map opens.
// Sample decoding builds on the level tables kept here.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

constexpr std::uint32_t kLevelRecord = 59;  // after the set byte
constexpr std::int64_t kPole = 0x40000000;
constexpr int kReadFailed = -1;

// Reads one level record; 0 accepted, 1 rejected, kReadFailed on a read error.
int ReadLevel(MDB_work_area_tag_type* ctx, MDB_dem_level_type* table, std::int64_t offset) {
  std::uint8_t r[kLevelRecord];
  if (MDB_file_read(ctx->dem.file, offset, r, sizeof r)) return kReadFailed;
  const std::uint8_t level = r[0];
  if (level < ctx->tre.lowest_level || level > ctx->tre.highest_level || level >= MDB_LEVELS)
    return MDB_FAIL;
  const std::uint64_t width = U32(r + 1), height = U32(r + 5);
  const std::uint64_t lastHeight = std::uint64_t{U32(r + 9)} + 1;
  const std::uint64_t lastWidth = std::uint64_t{U32(r + 13)} + 1;
  const std::uint64_t columns = std::uint64_t{U32(r + 19)} + 1;
  const std::uint64_t rows = std::uint64_t{U32(r + 23)} + 1;
  const std::int32_t west = S32(r + 39), north = S32(r + 43);
  const std::int32_t latStep = S32(r + 47), lonStep = S32(r + 51);
  // Sizes are kept in 16 and 32 bits; steps must be positive and the edges
  // within the poles.
  // A tile of no width or height would divide every position by 0.
  if (width == 0 || height == 0 || width > 0xFFFF || height > 0xFFFF || lastHeight > 0xFFFF || lastWidth > 0xFFFF ||
      columns > 0xFFFFFFFFu || rows > 0xFFFFFFFFu || latStep <= 0 || lonStep <= 0 ||
      north > kPole || north < -kPole)
    return MDB_FAIL;
  const __int128 south = __int128{north} - (__int128(height) * (rows - 1) + lastHeight) * latStep;
  if (south > kPole || south < -kPole) return MDB_FAIL;
  const __int128 east = __int128{west} + (__int128(width) * (columns - 1) + lastWidth) * lonStep;

  MDB_dem_level_type& l = table[level];
  l = MDB_dem_level_type{};
  l.tile_flags = U16(r + 27);
  l.tile_record_size = U16(r + 29);
  l.near_bound = U16(r + 17);
  l.highest = S16(r + 57);
  l.lowest = S16(r + 55);
  l.tile_width = static_cast<std::uint16_t>(width);
  l.tile_height = static_cast<std::uint16_t>(height);
  l.last_row_height = static_cast<std::uint16_t>(lastHeight);
  l.last_col_width = static_cast<std::uint16_t>(lastWidth);
  l.columns = static_cast<std::uint32_t>(columns);
  l.rows = static_cast<std::uint32_t>(rows);
  l.tile_table = U32(r + 31);
  l.data_base = U32(r + 35);
  l.lat_step = latStep;
  l.lon_step = lonStep;
  l.north = north;
  l.south = static_cast<std::int32_t>(south);
  l.west = west;
  l.east = east > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<std::int32_t>(east);
  return MDB_OK;
}

}  // namespace

void MDB_dem_reset(MDB_work_area_tag_type* ctx) {
  MDB_dem_info_type& dem = ctx->dem;
  dem.active = dem.main;
  dem.active_set = 0;
  dem.current_level = MDB_LEVELS;
  ForgetDemTile(dem);
  dem.decoder = nullptr;
}

int MDB_dem_read_level(MDB_work_area_tag_type* ctx, MDB_dem_level_type* table,
                       std::uint32_t offset) {
  return ReadLevel(ctx, table, offset) == MDB_OK ? MDB_OK : MDB_FAIL;
}

int MDB_dem_read_header(MDB_work_area_tag_type* ctx, std::uint8_t set) {
  MDB_dem_info_type& dem = ctx->dem;
  if (!IsOpen(dem.file)) return MDB_FAIL;
  const std::int64_t size = MDB_file_size(dem.file);
  dem.file_size = static_cast<std::uint32_t>(std::clamp<std::int64_t>(size, 0, 0xFFFFFFFF));
  std::uint8_t h[21];
  if (MDB_file_read(dem.file, dem.sub_offset, h, sizeof h)) return MDB_FAIL;
  if (!HasType(h, "KORVEX DEM")) return MDB_FAIL;
  if ((FormatWord(h) & 0x7FFF) != 1) return MDB_ABSENT;
  const std::uint16_t hlen = U16(h);
  std::uint8_t b[20] = {};
  const std::uint32_t n = hlen > 21 ? std::min<std::uint32_t>(hlen - 21u, sizeof b) : 0;
  if (n && MDB_file_read(dem.file, std::int64_t{dem.sub_offset} + 21, b, n)) return MDB_FAIL;
  const std::uint32_t unit = U32(b) & 3;
  if (unit >= 2) return MDB_ABSENT;
  dem.metres = unit == 0 ? 1 : 0;
  dem.has_alternative = U32(b + 16) & 1;
  const std::uint16_t records = U16(b + 4);
  const std::uint16_t recordSize = U16(b + 10);
  const std::uint32_t first = U32(b + 12);
  const std::uint32_t wanted = set == 1 ? std::min<std::uint32_t>(records, 1) : records;
  std::uint32_t accepted = 0;
  for (std::uint32_t i = 0; i < wanted; ++i) {
    const std::int64_t at = std::int64_t{first} + std::int64_t{i} * recordSize;
    std::uint8_t which = 0;
    if (MDB_file_read(dem.file, at, &which, 1)) return MDB_FAIL;
    if (which > 1) continue;
    const int st = ReadLevel(ctx, which == 0 ? dem.main : dem.alternative, at + 1);
    if (st == kReadFailed) return MDB_FAIL;
    if (st == MDB_OK) ++accepted;
  }
  if (accepted == 0) return MDB_ABSENT;
  MDB_dem_reset(ctx);
  return MDB_OK;
}
