// Elevation tiles: the decoder state in the caller's buffer, tile records,
// the near-lossless predictive decoder (after ITU-T T.87, with one regular
// context, planar prediction and no bias correction), rows and values.
//
// Map files are outside input: codes that need bits past the end of the
// file end the tile with 3 instead of decoding zeros; a unary prefix longer
// than its escape limit, a run longer than its row and an interruption
// sample with Ra = Rb are corrupt data (2), and so is a prediction error
// larger than the range the coder reduced it in (RANGE), which no encoder
// writes. A, B and N are 32 bits wide, so a MAXVAL of 65535 cannot overflow
// them once each error is inside that range. Tile-table positions are
// computed in 64 bits.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_dem.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// T.87's run lengths, with one more entry after the 32nd increase.
constexpr std::uint8_t kDemJ[33] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2,  2,  2,  3,  3,  3,  3, 4,
                                    4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0};
// When a context's sample count reaches this, its sums and count are halved, so recent errors
// weigh more than old ones.
constexpr std::uint8_t kDemReset = 64;
constexpr std::uint32_t kDemTableCopyLimit = 65536;

MDB_dem_decoder_type* DemDecoder(const MDB_work_area_tag_type* ctx) {
  return static_cast<MDB_dem_decoder_type*>(ctx->dem.decoder);
}

// The active level is the main or the alternative set's, and gives the record layout and value
// limits; the tile geometry is taken from the main set through DemMainLevel.
const MDB_dem_level_type* DemActiveLevel(const MDB_work_area_tag_type* ctx) {
  if (!IsOpen(ctx->dem.file) || ctx->dem.current_level >= MDB_LEVELS || !ctx->dem.active) return nullptr;
  return &ctx->dem.active[ctx->dem.current_level];
}

const MDB_dem_level_type* DemMainLevel(const MDB_work_area_tag_type* ctx) {
  if (!IsOpen(ctx->dem.file) || ctx->dem.current_level >= MDB_LEVELS) return nullptr;
  return &ctx->dem.main[ctx->dem.current_level];
}

// --- bits ----------------------------------------------------------------------

int DemRefillBlock(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d) {
  // MDB_dem_read_data moves pos on by the bytes it really read, so the last block of a file may be
  // short and in_len still comes out right.
  std::uint32_t pos = d->data_offset + d->consumed;
  const std::uint32_t before = pos;
  // The sum is checked in 64 bits because the 32-bit pos could wrap and carry on reading near the
  // start of the file.
  if (std::uint64_t{d->data_offset} + d->consumed > 0xFFFFFFFFu) return MDB_ABSENT;
  if (int st = MDB_dem_read_data(d->input, MDB_DEM_BLOCK_BYTES, &pos, ctx)) return st;
  d->in_len = static_cast<std::uint16_t>(pos - before);
  d->in_pos = 0;
  d->consumed += d->in_len;
  return MDB_OK;
}

// At least n (<= 25) bits in the buffer, or 3 when the file has fewer.
int DemEnsure(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::uint32_t n) {
  // The buffer is left-aligned: the next bit of the code is the top bit of `bits`, and everything
  // below bit_count is zero. A new byte lands just under the bits held, so with 5 bits held it is
  // shifted by 19. A limit of 25 for n means at most 24 bits are held when a byte is added, which
  // keeps the shift from going negative.
  while (d->bit_count < n) {
    if (d->in_pos >= d->in_len)
      if (int st = DemRefillBlock(ctx, d)) return st;
    d->bits |= std::uint32_t{d->input[d->in_pos++]} << (24 - d->bit_count);
    d->bit_count = static_cast<std::uint8_t>(d->bit_count + 8);
  }
  return MDB_OK;
}

int DemBits(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::uint32_t n, std::uint32_t* value) {
  *value = 0;
  // Reads wider than 16 bits are taken in two or more parts, high part first, to stay within what
  // DemEnsure can hold. With n = 0 nothing is read and the value is 0, which Golomb codes with k =
  // 0 rely on.
  while (n) {
    const std::uint32_t take = std::min<std::uint32_t>(n, 16);
    if (int st = DemEnsure(ctx, d, take)) return st;
    *value = (*value << take) | (d->bits >> (32 - take));
    d->bits <<= take;
    d->bit_count = static_cast<std::uint8_t>(d->bit_count - take);
    n -= take;
  }
  return MDB_OK;
}

// The count of 0 bits before the next 1 bit (consumed); more than `limit`
// zeros is corrupt data.
int DemUnary(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::uint32_t limit, std::uint32_t* count) {
  *count = 0;
  for (;;) {
    if (int st = DemEnsure(ctx, d, 1)) return st;
    // At least one bit is held here, so the shift is at most 31 and stays defined.
    const std::uint32_t visible = d->bits >> (32 - d->bit_count);
    const std::uint32_t zeros = visible ? static_cast<std::uint32_t>(__builtin_clz(d->bits)) : d->bit_count;
    if (zeros < d->bit_count) {
      *count += zeros;
      // Shifting a 32-bit value by 32 is undefined, so that case is set to 0 outright.
      d->bits = zeros + 1 >= 32 ? 0 : d->bits << (zeros + 1);
      d->bit_count = static_cast<std::uint8_t>(d->bit_count - zeros - 1);
      // A count equal to the limit is still valid: DemGolomb takes it as the escape.
      return *count > limit ? MDB_NO_ROOM : MDB_OK;
    }
    *count += zeros;
    d->bits = 0;
    d->bit_count = 0;
    // Testing after each emptied buffer stops a long stretch of zeros early instead of reading on
    // to the end of the file.
    if (*count > limit) return MDB_NO_ROOM;
  }
}

// MErrval with Golomb parameter k and escape limit `limit`.
int DemGolomb(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::uint32_t k, std::uint32_t limit,
              std::uint32_t* merr) {
  std::uint32_t count = 0;
  if (int st = DemUnary(ctx, d, limit, &count)) return st;
  std::uint32_t low = 0;
  // An ordinary code is a unary high part and k low bits: with k = 2, the bits 0001 11 give count
  // 3 and low 3, so 3 x 4 + 3 = 15.
  if (count < limit) {
    if (int st = DemBits(ctx, d, k, &low)) return st;
    *merr = (count << k) + low;
    return MDB_OK;
  }
  // Exactly `limit` zeros announce a plain number of qbpp bits, which holds the mapped error less
  // one.
  if (int st = DemBits(ctx, d, d->qbpp, &low)) return st;
  *merr = low + 1;
  return MDB_OK;
}

// The smallest k, up to 24, for which n x 2^k reaches a, so the code length follows the mean
// error. For n = 3 and a = 10 the products are 3, 6 and 12, giving k = 2.
std::uint32_t DemGolombK(std::int32_t n, std::int32_t a) {
  std::uint32_t k = 0;
  while (k < 24 && (std::int64_t{n} << k) < a) ++k;
  return k;
}

// Undoes the coder's reduction of errors modulo the range, then clamps what the near-lossless step
// overshoots. With maxval 255, near_bound 0 and range 256, x = -3 becomes 253 and x = 260 becomes
// 4.
std::int32_t DemFix(const MDB_dem_decoder_type* d, std::int32_t x) {
  const std::int32_t nearRange = 2 * d->near_bound + 1;
  if (x < -static_cast<std::int32_t>(d->near_bound))
    x += static_cast<std::int32_t>(d->range) * nearRange;
  else if (x > d->maxval + d->near_bound)
    x -= static_cast<std::int32_t>(d->range) * nearRange;
  return std::clamp<std::int32_t>(x, 0, d->maxval);
}

// An error read from the code, in 64 bits: inside the coder's range, or
// corrupt data. Past the range the products and sums below would overflow
// 32 bits (a large NEAR, an A grown over damaged samples).
bool DemErrorInRange(const MDB_dem_decoder_type* d, std::int64_t err) {
  const std::int64_t range = d->range;
  return err <= range && -err <= range;
}

// The smallest n of at least 1 with 2^n >= value: 256 gives 8, 257 gives 9 and 1 gives 1.
std::uint32_t DemMinBits(std::uint32_t value) {
  std::uint32_t n = 1;
  while (n < 32 && (std::uint64_t{1} << n) < value) ++n;
  return n;
}


// The 3 extra samples match the row size that MDB_dem_begin lays out; the two must change
// together.
void DemClearRows(MDB_work_area_tag_type* ctx, std::uint32_t width) {
  std::memset(ctx->dem.prev_row, 0, (std::size_t{width} + 3) * 2);
  std::memset(ctx->dem.cur_row, 0, (std::size_t{width} + 3) * 2);
}

// The widest tile of the current level (main set).
std::uint32_t DemWidest(const MDB_dem_level_type& l) { return std::max(l.tile_width, l.last_col_width); }

}  // namespace

// --- set-up ----------------------------------------------------------------------

bool MDB_dem_level_wraps(const MDB_dem_level_type* l) {
  // True when the level spans the full circle of 32-bit longitudes, so that its last column is
  // followed by its first.
  return l->east == 0x7FFFFFFF && static_cast<std::uint32_t>(l->west) == 0x80000000u;
}

int MDB_dem_select_set(MDB_work_area_tag_type* ctx, std::uint8_t set) {
  MDB_dem_info_type& dem = ctx->dem;
  if (set > 1) return MDB_FAIL;
  if (set == 1 && !dem.has_alternative) return MDB_ABSENT;
  dem.active = set ? dem.alternative : dem.main;
  dem.active_set = set;
  ForgetDemTile(dem);
  // The coder state belongs to a tile of the former set, so the next decode has to start at the
  // top of a tile.
  if (MDB_dem_decoder_type* d = DemDecoder(ctx)) d->rows = 0xFFFF;
  return MDB_OK;
}

std::uint32_t MDB_dem_buffer_size(const MDB_work_area_tag_type* ctx, std::uint8_t level) {
  if (!IsOpen(ctx->dem.file) || level >= MDB_LEVELS || level < ctx->tre.lowest_level ||
      level > ctx->tre.highest_level || !ctx->dem.active)
    return 0;
  if (ctx->dem.active[level].tile_record_size == 0) return 0;
  // Two rows of widest + 3 samples, 2 bytes each, take 4 x widest + 12 bytes; the other 576 come
  // before them and hold the decoder state. A widest tile of 64 samples needs 588 + 256 = 844
  // bytes. Widths come from the main set even when the alternative one is active.
  return 588 + 4 * DemWidest(ctx->dem.main[level]);
}

int MDB_dem_begin(MDB_work_area_tag_type* ctx, std::uint8_t level, void* buffer, std::uint32_t size,
                  std::uint32_t* used) {
  // A need of 0 is how MDB_dem_buffer_size reports a level without usable data. The buffer stays
  // the caller's, but the decoder and row pointers point into it from here on, so it must outlive
  // their use.
  const std::uint32_t need = MDB_dem_buffer_size(ctx, level);
  if (need == 0) return MDB_ABSENT;
  if (!buffer || size < need) return MDB_NO_ROOM;
  MDB_dem_info_type& dem = ctx->dem;
  std::memset(buffer, 0, need);
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  auto* d = reinterpret_cast<MDB_dem_decoder_type*>(bytes);
  const std::uint32_t rowSamples = DemWidest(dem.main[level]) + 3;
  dem.decoder = d;
  dem.prev_row = reinterpret_cast<std::uint16_t*>(bytes + MDB_DEM_STATE_BYTES);
  dem.cur_row = dem.prev_row + rowSamples;
  dem.current_level = level;
  ForgetDemTile(dem);
  d->near_bound = dem.active[level].near_bound;
  d->rows = 0xFFFF;
  std::uint32_t total = need;
  const MDB_dem_level_type& l = dem.active[level];
  const std::uint64_t table = std::uint64_t{l.tile_record_size} * l.columns * l.rows;
  // The copy of the tile table is optional and only saves file reads. When the table is too large,
  // does not fit behind the rows or cannot be read, set-up still succeeds and `used` leaves the
  // table out.
  if (table < kDemTableCopyLimit && need + table <= size &&
      MDB_file_read(dem.file, l.tile_table, bytes + need, static_cast<std::uint32_t>(table)) == MDB_OK) {
    dem.tile_table_copy = bytes + need;
    total += static_cast<std::uint32_t>(table);
  }
  if (used) *used = total;
  return MDB_OK;
}

// Reads up to `length` bytes and moves *position only on success. A start at or past the end of
// the file and a failed read both give MDB_ABSENT; a block that crosses the end is shortened.
int MDB_dem_read_data(void* buffer, std::uint32_t length, std::uint32_t* position, MDB_work_area_tag_type* ctx) {
  const std::uint32_t size = ctx->dem.file_size;
  if (*position >= size) return MDB_ABSENT;
  const std::uint32_t n = std::min(length, size - *position);
  if (MDB_file_read(ctx->dem.file, *position, buffer, n)) return MDB_ABSENT;
  *position += n;
  return MDB_OK;
}

int MDB_dem_tile_size(const MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint16_t* width,
                      std::uint16_t* height, std::uint8_t* lastColumn, std::uint8_t* lastRow) {
  const MDB_dem_level_type* l = DemMainLevel(ctx);
  if (!l || l->columns == 0 || std::uint64_t{tile} >= std::uint64_t{l->columns} * l->rows) return MDB_ABSENT;
  // Tiles are numbered row by row from 0: with 10 columns, tile 23 is column 3 of row 2. Only the
  // last column and last row use their own sizes.
  const std::uint32_t column = tile % l->columns, row = tile / l->columns;
  *lastColumn = column + 1 == l->columns;
  *lastRow = row + 1 == l->rows;
  *width = *lastColumn ? l->last_col_width : l->tile_width;
  *height = *lastRow ? l->last_row_height : l->tile_height;
  return MDB_OK;
}

int MDB_dem_read_tile_header(MDB_work_area_tag_type* ctx, std::uint32_t tile, MDB_dem_decoder_type* d,
                             std::uint8_t* flat) {
  const MDB_dem_level_type* l = DemActiveLevel(ctx);
  if (!l || !d) return MDB_FAIL;
  std::uint8_t lastColumn = 0, lastRow = 0;
  if (int st = MDB_dem_tile_size(ctx, tile, &d->width, &d->height, &lastColumn, &lastRow)) return st;
  // The flags give the record's layout: bits 0 and 1 the offset's bytes less one, bit 2 a second
  // base byte, bit 3 a second range byte, bit 4 a trailing flags byte. Flags of 0x1D mean 2 + 2 +
  // 2 + 1 = 7 bytes.
  const std::uint32_t flags = l->tile_flags;
  const std::uint32_t offsetBytes = (flags & 3) + 1, baseBytes = ((flags >> 2) & 1) + 1,
                      rangeBytes = ((flags >> 3) & 1) + 1, flagBytes = (flags >> 4) & 1;
  const std::uint32_t need = offsetBytes + baseBytes + rangeBytes + flagBytes;
  if (need > l->tile_record_size) return MDB_FAIL;
  std::uint8_t r[8] = {};
  const std::uint64_t at = std::uint64_t{tile} * l->tile_record_size;
  if (ctx->dem.tile_table_copy) {
    std::memcpy(r, static_cast<const std::uint8_t*>(ctx->dem.tile_table_copy) + at, need);
  } else {
    const std::uint64_t pos = l->tile_table + at;
    if (pos > 0xFFFFFFFFu) return MDB_FAIL;
    if (int st = MDB_file_read(ctx->dem.file, static_cast<std::int64_t>(pos), r, need)) return st;
  }
  const std::uint32_t offset = MDB_le_unsigned(r, offsetBytes);
  const std::uint32_t base = MDB_le_unsigned(r + offsetBytes, baseBytes);
  const std::uint32_t range = MDB_le_unsigned(r + offsetBytes + baseBytes, rangeBytes);
  // Offsets count from the level's data base; the sum is taken in 64 bits so that a large offset
  // is refused instead of wrapping.
  const std::uint64_t data = std::uint64_t{l->data_base} + offset;
  if (data > 0xFFFFFFFFu) return MDB_FAIL;
  d->data_offset = static_cast<std::uint32_t>(data);
  d->maxval = static_cast<std::uint16_t>(range);
  d->near_bound = l->near_bound;
  // The base is signed and must be widened from its stored size: one byte 0xFE is -2, not 254.
  ctx->dem.base = static_cast<std::int16_t>(baseBytes == 1 ? static_cast<std::int8_t>(base) : static_cast<std::int16_t>(base));
  ctx->dem.tile_flags_byte = flagBytes ? r[offsetBytes + baseBytes + rangeBytes] : 0;
  // A range of 0 means the tile has no coded samples; MDB_dem_load_row then skips the decoder and
  // the value comes from the base and the flags byte.
  ctx->dem.flat = range == 0;
  *flat = ctx->dem.flat;
  d->rows = 0xFFFF;
  return MDB_OK;
}

// --- the decoder -------------------------------------------------------------------

void MDB_dem_run_reset(MDB_dem_decoder_type* d) {
  // These three fields move together: j is kDemJ[run_index] and rg is 2^j. Code that changes
  // run_index has to refresh the other two.
  d->run_index = 0;
  d->j = 0;
  d->rg = 1;
}

void MDB_dem_input_reset(MDB_dem_decoder_type* d) {
  // With the block empty and consumed at 0, the next request for bits reads from data_offset, the
  // start of the tile's code.
  d->in_pos = d->in_len = 0;
  d->bits = 0;
  d->bit_count = 0;
  d->consumed = 0;
}

void MDB_dem_init_coder(MDB_dem_decoder_type* d) {
  const std::uint32_t maxval = d->maxval, nearBound = d->near_bound;
  d->bpp = static_cast<std::uint8_t>(DemMinBits(maxval + 1));
  // Errors are coded in steps of 2 x near_bound + 1, which shrinks the range: maxval 255 with
  // near_bound 2 gives 259 / 5 + 1 = 52, where lossless coding gives 256.
  d->range = nearBound ? (maxval + 2 * nearBound) / (2 * nearBound + 1) + 1 : maxval + 1;
  d->qbpp = static_cast<std::uint8_t>(DemMinBits(d->range));
  // The escape limit leaves room for the qbpp bits that follow it. For maxval 255 and near_bound
  // 2, bpp is 8 and qbpp 6, so the limit is 32 - 6 - 1 = 25.
  d->limit = static_cast<std::uint8_t>(d->bpp < 8 ? 2 * d->bpp - d->qbpp + 15 : 4 * d->bpp - d->qbpp - 1);
  const std::int32_t a = std::max<std::int32_t>(2, static_cast<std::int32_t>((d->range + 32) >> 6));
  // Context 0 serves regular samples, 1 and 2 the interruption samples of type 0 and 1. Counts
  // start at 1, since DemGolombK could not reach a from a count of 0.
  for (int c = 0; c < 3; ++c) {
    d->a[c] = a;
    d->b[c] = 0;
    d->n[c] = 1;
  }
  MDB_dem_run_reset(d);
}

int MDB_dem_start_tile(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d) {
  // The width, maxval, near_bound and data_offset must already be set by MDB_dem_read_tile_header.
  // Cleared rows make the first row predict from zeros, as no row lies above it.
  MDB_dem_init_coder(d);
  MDB_dem_input_reset(d);
  d->rows = 0xFFFF;
  DemClearRows(ctx, d->width);
  return MDB_OK;
}

int MDB_dem_decode_run(std::uint32_t remaining, MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d,
                       std::uint32_t* length, std::uint8_t* toEnd) {
  // Each 1 bit stands for a block of 2^J samples, or for the rest of the row if that is shorter; a
  // 0 bit ends the run early. From run_index 0 with 10 samples left, seven 1 bits take 1 + 1 + 1 +
  // 1 + 2 + 2 + 2 and finish the row. The caller passes a `remaining` of at least 1.
  std::uint32_t count = 0;
  *toEnd = 0;
  for (;;) {
    std::uint32_t bit = 0;
    if (int st = DemBits(ctx, d, 1, &bit)) return st;
    if (bit) {
      const std::uint32_t rg = 1u << kDemJ[d->run_index];
      const std::uint32_t take = std::min(rg, remaining - count);
      count += take;
      // Only a full block raises the index; one cut short by the row's end does not. The stop at
      // 32 keeps the index inside the table.
      if (take == rg && d->run_index < 32) ++d->run_index;
      d->j = kDemJ[d->run_index];
      d->rg = static_cast<std::uint16_t>(1u << d->j);
      if (count == remaining) {
        *length = count;
        *toEnd = 1;
        return MDB_OK;
      }
      continue;
    }
    std::uint32_t rest = 0;
    if (int st = DemBits(ctx, d, kDemJ[d->run_index], &rest)) return st;
    count += rest;
    // A run ended by a 0 bit is followed by an interruption sample, so at least one place must be
    // left in the row.
    if (count >= remaining) return MDB_NO_ROOM;
    // Kept for MDB_dem_decode_interruption, which shortens its escape limit by this much.
    d->ri_adjust = static_cast<std::uint8_t>(kDemJ[d->run_index] + 1);
    *length = count;
    return MDB_OK;
  }
}

int MDB_dem_decode_regular(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::int32_t ra, std::int32_t rb,
                           std::int32_t rc, std::uint16_t* sample) {
  // Planar prediction from left, above and above-left: 100, 104 and 101 predict 100 + 104 - 101 =
  // 103.
  const std::int32_t p = std::clamp<std::int32_t>(ra + rb - rc, 0, d->maxval);
  // Rising and falling edges share one context by mirroring the error's sign. The row decoder
  // calls this only when ra and rb differ by more than near_bound, so they are not equal here.
  const std::int32_t sign = ra < rb ? 1 : -1;
  std::int32_t& a = d->a[0];
  std::int32_t& b = d->b[0];
  std::uint8_t& n = d->n[0];
  const std::uint32_t k = DemGolombK(n, a);
  std::uint32_t merr = 0;
  if (int st = DemGolomb(ctx, d, k, d->limit, &merr)) return st;
  // Odd codes are negative: 0, 1, 2, 3, 4 stand for 0, -1, 1, -2, 2.
  std::int64_t wide = (merr & 1) ? -((std::int64_t{merr} + 1) / 2) : std::int64_t{merr} / 2;
  // When lossless errors lean negative and k is 0, the mapping is swapped to give -1 the shortest
  // code: 0 then stands for -1 and 1 for 0. It must use b and n from before this sample's update,
  // as the encoder does.
  if (d->near_bound == 0 && k == 0 && 2 * b <= -n) wide = -wide - 1;
  if (!DemErrorInRange(d, wide)) return MDB_NO_ROOM;
  const auto err = static_cast<std::int32_t>(wide);
  const std::int32_t nearRange = 2 * d->near_bound + 1;
  b += err * nearRange;
  a += err < 0 ? -err : err;
  // Halving comes before the increment, so n goes from 64 to 33 and does not pass 64.
  if (n == kDemReset) {
    a >>= 1;
    b >>= 1;
    n = static_cast<std::uint8_t>(n >> 1);
  }
  ++n;
  // Keeps b above -n and at most 0, which the swap test above depends on. With n = 5, b = -12
  // becomes -7 and then -4, while b = 3 becomes -2.
  if (b <= -n) {
    b += n;
    if (b <= -n) b = -n + 1;
  } else if (b > 0) {
    b -= n;
    if (b > 0) b = 0;
  }
  *sample = static_cast<std::uint16_t>(DemFix(d, p + sign * err * nearRange));
  return MDB_OK;
}

int MDB_dem_decode_interruption(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d, std::int32_t ra,
                                std::int32_t rb, std::uint16_t* sample) {
  const std::int32_t nearBound = d->near_bound;
  // Type 1 means ra and rb agree within near_bound and the sample is predicted from ra; type 0
  // predicts it from rb. Each type has its own context.
  const int type = (ra - rb <= nearBound && rb - ra <= nearBound) ? 1 : 0;
  if (type == 0 && ra == rb) return MDB_NO_ROOM;
  std::int32_t& a = d->a[1 + type];
  // In the interruption contexts the b slot counts negative errors instead of summing errors.
  std::int32_t& nn = d->b[1 + type];
  std::uint8_t& n = d->n[1 + type];
  const std::int32_t temp = a + (type ? n >> 1 : 0);
  const std::uint32_t k = DemGolombK(n, temp);
  const std::uint32_t limit = d->limit > d->ri_adjust ? d->limit - d->ri_adjust : 0;
  std::uint32_t emerr = 0;
  if (int st = DemGolomb(ctx, d, k, limit, &emerr)) return st;
  // The code is 2 x |err| - type - map, so the parity of code + type gives back map. For type 1,
  // code 2 gives t = 3, map = 1 and |err| = 2. Type 1 has no zero error, because such a sample
  // would have continued the run.
  const std::uint64_t t = std::uint64_t{emerr} + static_cast<std::uint64_t>(type);
  const std::uint64_t map = t & 1;
  const auto absErr = static_cast<std::int64_t>((t + map) / 2);
  if (!DemErrorInRange(d, absErr)) return MDB_NO_ROOM;
  // Normally map = 1 marks a negative error; with k = 0 and fewer than half of the errors
  // negative, the meaning is reversed.
  const bool negative = (k != 0 || 2 * nn >= n) == (map != 0);
  const auto err = static_cast<std::int32_t>(negative ? -absErr : absErr);
  if (err < 0) ++nn;
  // Adds |err| for type 0 and |err| - 1 for type 1, whose errors start at 1.
  a += static_cast<std::int32_t>((emerr + 1 - static_cast<std::uint32_t>(type)) >> 1);
  if (n == kDemReset) {
    a >>= 1;
    n = static_cast<std::uint8_t>(n >> 1);
    nn >>= 1;
  }
  ++n;
  const std::int32_t scaled = err * (2 * nearBound + 1);
  std::int32_t x = 0;
  if (type)
    x = ra + scaled;
  else
    x = rb < ra ? rb - scaled : rb + scaled;
  *sample = static_cast<std::uint16_t>(DemFix(d, x));
  // An interrupted run lowers the index by one, so the next run starts with a smaller or equal
  // block.
  if (d->run_index > 0) --d->run_index;
  d->j = kDemJ[d->run_index];
  d->rg = static_cast<std::uint16_t>(1u << d->j);
  return MDB_OK;
}

int MDB_dem_decode_row(MDB_work_area_tag_type* ctx, MDB_dem_decoder_type* d) {
  std::uint16_t* prev = ctx->dem.prev_row;
  std::uint16_t* cur = ctx->dem.cur_row;
  const std::uint32_t w = d->width;
  const std::int32_t nearBound = d->near_bound;
  // Samples sit at indexes 1 to w; index 0 is a border. The sample above stands in as left
  // neighbour of the first one, and this border becomes the above-left neighbour when the next row
  // is decoded.
  cur[0] = prev[1];
  std::uint32_t i = 1;
  while (i <= w) {
    const std::int32_t ra = cur[i - 1], rb = prev[i], rc = prev[i - 1];
    if (rb - ra > nearBound || ra - rb > nearBound) {
      if (int st = MDB_dem_decode_regular(ctx, d, ra, rb, rc, &cur[i])) return st;
      ++i;
      continue;
    }
    std::uint32_t length = 0;
    std::uint8_t toEnd = 0;
    if (int st = MDB_dem_decode_run(w - i + 1, ctx, d, &length, &toEnd)) return st;
    for (std::uint32_t k = 0; k < length; ++k) cur[i + k] = static_cast<std::uint16_t>(ra);
    i += length;
    if (toEnd) break;
    // The run has moved i on, so the sample above must be read again; the left one still holds the
    // run's value. The run check guarantees that i is within the row.
    if (int st = MDB_dem_decode_interruption(ctx, d, cur[i - 1], prev[i], &cur[i])) return st;
    ++i;
  }
  return MDB_OK;
}

int MDB_dem_decode_to_row(MDB_work_area_tag_type* ctx, std::uint32_t row) {
  MDB_dem_decoder_type* d = DemDecoder(ctx);
  if (!d) return MDB_FAIL;
  if (row >= d->height) return MDB_ABSENT;
  // The code can only be read forwards, so an earlier row means starting over. With row 5 in
  // cur_row, asking for 7 decodes two rows, while asking for 3 decodes rows 0 to 3 again.
  if (d->rows == 0xFFFF || row < d->rows) MDB_dem_start_tile(ctx, d);
  while (d->rows == 0xFFFF || d->rows < row) {
    // The swap must come before decoding: the last decoded row becomes the row above, and the
    // older buffer is overwritten.
    std::swap(ctx->dem.prev_row, ctx->dem.cur_row);
    if (d->rows == 0xFFFF) std::memset(ctx->dem.prev_row, 0, (std::size_t{d->width} + 3) * 2);
    if (int st = MDB_dem_decode_row(ctx, d)) {
      // A failure leaves the coder in the middle of a row, so both marks are dropped and the next
      // request starts the tile again.
      d->rows = 0xFFFF;
      ctx->dem.current_row = 0xFFFF;
      return st;
    }
    d->rows = static_cast<std::uint16_t>(d->rows == 0xFFFF ? 0 : d->rows + 1);
  }
  return MDB_OK;
}

int MDB_dem_load_row(MDB_work_area_tag_type* ctx, std::uint32_t tile, std::uint32_t row) {
  MDB_dem_info_type& dem = ctx->dem;
  MDB_dem_decoder_type* d = DemDecoder(ctx);
  if (!DemActiveLevel(ctx) || !d) return MDB_FAIL;
  if (tile == dem.current_tile && row == dem.current_row) return MDB_OK;
  if (tile != dem.current_tile) {
    // The old tile is forgotten before its header fields are overwritten; after a failed read it
    // would otherwise still count as loaded.
    dem.current_tile = 0x80000000u;
    dem.current_row = 0xFFFF;
    std::uint8_t flat = 0;
    if (int st = MDB_dem_read_tile_header(ctx, tile, d, &flat)) return st;
    dem.current_tile = tile;
  }
  if (row >= d->height) return MDB_ABSENT;
  if (dem.flat) {
    DemClearRows(ctx, d->width);
    dem.current_row = static_cast<std::uint16_t>(row);
    return MDB_OK;
  }
  if (int st = MDB_dem_decode_to_row(ctx, row)) return st;
  dem.current_row = static_cast<std::uint16_t>(row);
  return MDB_OK;
}

// --- values ------------------------------------------------------------------------

void MDB_dem_sample_value(const MDB_work_area_tag_type* ctx, std::int32_t* value) {
  const MDB_dem_info_type& dem = ctx->dem;
  const std::uint32_t f = dem.tile_flags_byte;
  // For a flat tile the flags byte alone decides: 0 gives the base, 1 or 3 void, and 2 no data.
  if (dem.flat) {
    *value = (f & 1) ? MDB_DEM_VOID : f < 2 ? dem.base : MDB_DEM_NO_DATA;
    return;
  }
  const MDB_dem_decoder_type* d = DemDecoder(ctx);
  const std::int32_t maxval = d ? d->maxval : 0, nearBound = d ? d->near_bound : 0;
  // Set flag bits reserve codes at the top of the range, and t is the lowest reserved one. With
  // maxval 100 and near_bound 0, flags 1 makes 100 void, flags 2 makes 100 no data, and flags 3
  // makes 99 void and 100 no data. A larger near_bound widens each reserved band to cover coding
  // error.
  std::int32_t t = (f & 1) ? maxval - nearBound : maxval + 1;
  for (int bit = 1; bit < 8; ++bit)
    if (f & (1u << bit)) t -= (nearBound << (f & 1)) + 1;
  const std::int32_t v = *value;
  if ((f & 1) && v >= t && v <= t + 2 * nearBound) {
    *value = MDB_DEM_VOID;
  } else if (v >= t) {
    *value = MDB_DEM_NO_DATA;
  } else {
    const MDB_dem_level_type* l = DemMainLevel(ctx);
    const std::int32_t x = dem.base + v;
    *value = l ? std::clamp<std::int32_t>(x, l->lowest, std::max(l->lowest, l->highest)) : x;
  }
}

void MDB_dem_cache_value(const MDB_work_area_tag_type* ctx, std::int32_t* value) {
  // Adds the base and clamps like MDB_dem_sample_value, but does not look at the flags byte, so
  // reserved codes are not told apart here; the limits come from the active set.
  const MDB_dem_info_type& dem = ctx->dem;
  if (dem.flat) {
    *value = dem.base;
    return;
  }
  const MDB_dem_level_type* l = DemActiveLevel(ctx);
  const std::int32_t x = dem.base + *value;
  *value = l ? std::clamp<std::int32_t>(x, l->lowest, std::max(l->lowest, l->highest)) : x;
}

std::int32_t MDB_dem_value_to_elevation(const MDB_work_area_tag_type* ctx, std::int32_t value) {
  // The two markers are caught before scaling, which would turn them into ordinary heights.
  if (value == MDB_DEM_NO_DATA || value == MDB_DEM_VOID) return MDB_ELEV_UNKNOWN;
  if (ctx->dem.metres) return value * 256;
  // The product is taken in 64 bits, as 32 would overflow for values above about 107000. The
  // result is value x 19975 / 256: a value of 100 gives 7803.
  const std::int64_t t = std::int64_t{value} * 19975;
  return static_cast<std::int32_t>(t >= 0 ? ((t >> 7) + 1) >> 1 : ((t >> 7) - 1) >> 1);
}
