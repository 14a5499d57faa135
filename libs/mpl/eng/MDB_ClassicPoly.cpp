// Classic lines and areas: the classic coordinate stream, the extra precision
// of the lowest level, and the record reader shared by lines and areas.
//
// A classic record stores no point count. Its stream is decoded while a whole
// point's bits remain inside the stream's bytes, and the stream itself must
// lie inside the record's section: a stream length that reaches past the
// section is bad data, never a read into the next object.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

constexpr std::uint8_t kWidths[16] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 21, 23};

// Bits of a stream inside a file, least significant first, counted against
// the stream's length. A file that hands its bytes is read in place where it
// holds the whole stream; others go through a bit stream over the file.
struct Bits {
  MDB_bitstream_type stream;
  std::uint64_t left;                   // bits not yet read
  const std::uint8_t* bytes = nullptr;  // the stream's next bytes in place, or null
  std::uint64_t held = 0;               // bits taken from `bytes` and not yet read
  std::uint32_t count = 0;              // of them

  // The `length` bytes at file position `pos`.
  bool Open(MDB_file_hndl_type file, std::uint32_t pos, std::uint32_t length) {
    left = std::uint64_t{length} * 8;
    std::uint64_t size = 0;
    const std::uint8_t* data = MDB_file_bytes(file, &size);
    if (data && std::uint64_t{pos} + length <= size) {
      bytes = data + pos;
      return true;
    }
    return MDB_bitstream_open_file(file, pos, 0, &stream) == MDB_OK;
  }

  bool Take(std::uint32_t n, std::uint32_t* v) {
    if (n > left) return false;
    left -= n;
    if (!bytes) return MDB_bitstream_read_bits(&stream, n, v) == MDB_OK;
    if (n < 1 || n > 32) return false;
    // The bits left are in the stream's bytes: `n` of them are at hand once
    // the bytes that hold them are taken.
    for (; count < n; count += 8) held |= std::uint64_t{*bytes++} << count;
    *v = static_cast<std::uint32_t>(held & ((std::uint64_t{1} << n) - 1));
    held >>= n;
    count -= n;
    return true;
  }
};

struct Axis {
  std::uint32_t width;  // bits of one delta
  int sign;             // 0 each delta signed, +1 / -1 fixed

  // A delta read in units of the stream's resolution.
  bool Read(Bits& b, std::int32_t* delta) const {
    std::uint32_t v = 0;
    if (!b.Take(width, &v)) return false;
    if (sign == 0) {
      const std::uint32_t m = 1u << (width - 1);
      *delta = static_cast<std::int32_t>((v ^ m) - m);
    } else {
      *delta = sign < 0 ? -static_cast<std::int32_t>(v) : static_cast<std::int32_t>(v);
    }
    return true;
  }
};

std::int32_t Step(std::int32_t from, std::int32_t delta, std::uint32_t shift) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(from) +
                                   (static_cast<std::uint32_t>(delta) << shift));
}

}  // namespace

std::uint32_t MDB_decode_classic_poly(MDB_classic_decoder_type* state, MDB_poly_type* poly,
                                      std::uint32_t wanted, std::uint8_t precision_mode) {
  state->classic = 1;
  poly->classic = 1;
  poly->extra_bits = (state->extra & 1) ? 1 : 0;
  MDB_work_area_tag_type* ctx = state->ctx;
  if (!ctx || poly->count == 0 || state->bits < 1 || state->bits > 31 || state->length == 0)
    return 0;
  const std::uint32_t shift = 32u - state->bits;
  std::uint8_t widths = 0;
  if (MDB_file_read(ctx->rgn.file, state->pos, &widths, 1)) return 0;
  Bits b{};
  if (state->length > 1 && !b.Open(ctx->rgn.file, state->pos + 1, state->length - 1)) return 0;
  Axis lon{kWidths[widths & 0xF], 0}, lat{kWidths[widths >> 4], 0};
  for (Axis* axis : {&lon, &lat}) {
    std::uint32_t fixed = 0, negative = 0;
    if (!b.Take(1, &fixed)) return 0;
    if (fixed) {
      if (!b.Take(1, &negative)) return 0;
      axis->sign = negative ? -1 : 1;
    } else {
      axis->width += 1;
    }
  }
  const bool extra = (state->extra & 1) != 0;
  const bool keep = (state->extra & 3) == 3 && shift >= 1;
  auto mark = [&](scposn_type& p, std::uint32_t bit) {
    if (keep && bit) p.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lat) | 1u);
  };
  std::uint32_t bit = 0;
  if (extra && !b.Take(1, &bit)) return 0;
  scposn_type last = poly->points[0];
  // Without its extra bit the first point is where the deltas start.
  if (precision_mode == 0) {
    poly->count = 1;
    poly->bounds = {last.lat, last.lon, last.lat, last.lon};
  } else {
    poly->count = 1;
    MDB_box_extend(&poly->bounds, &last);
  }
  mark(poly->points[0], bit);
  const std::uint64_t pointBits = std::uint64_t{lon.width} + lat.width + (extra ? 1 : 0);
  while (poly->count < wanted && b.left >= pointBits) {
    // The zero bits that fill the last byte can hold a whole point of zero
    // deltas: such a point starting in the last byte is padding and ends the
    // stream (a repeated last point adds nothing to a shape).
    const bool inLastByte = b.left <= 8;
    std::int32_t dlon = 0, dlat = 0;
    if (!lon.Read(b, &dlon) || !lat.Read(b, &dlat)) return 0;
    bit = 0;
    if (extra && !b.Take(1, &bit)) return 0;
    if (inLastByte && dlon == 0 && dlat == 0 && bit == 0) break;
    const scposn_type next{Step(last.lat, dlat, shift), Step(last.lon, dlon, shift)};
    if (AppendPoint(poly, next)) return 0;
    MDB_box_extend(&poly->bounds, &next);
    mark(poly->points[poly->count - 1], bit);
    last = next;
  }
  state->bounds = poly->bounds;
  return poly->count;
}

std::uint32_t MDB_refine_poly_precision(MDB_work_area_tag_type* ctx, std::uint8_t level_bits,
                                        std::uint8_t precision_bits, std::uint32_t entry_pos,
                                        std::uint32_t entry_length, MDB_poly_type* poly) {
  const std::uint32_t p = precision_bits;
  if (p == 0 || p > 7 || level_bits < 1 || std::uint32_t{level_bits} + p >= 32 || poly->count == 0)
    return 0;
  const std::uint32_t width = p + 1;
  const std::uint64_t available = std::uint64_t{entry_length} * 8 / (2 * width);
  const std::uint32_t handled =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(available, poly->count));
  if (handled + 1 < poly->count || handled == 0) return 0;
  Bits b{};
  if (!b.Open(ctx->rgn.file, entry_pos, entry_length)) return 0;
  const Axis axis{width, 0};
  const std::uint32_t shift = 32u - level_bits - p;
  for (std::uint32_t i = 0; i < handled; ++i) {
    std::int32_t dlon = 0, dlat = 0;
    if (!axis.Read(b, &dlon) || !axis.Read(b, &dlat)) return 0;
    scposn_type& q = poly->points[i];
    q = {Step(q.lat, dlat, shift), Step(q.lon, dlon, shift)};
  }
  poly->count = handled;
  poly->bounds = {poly->points[0].lat, poly->points[0].lon, poly->points[0].lat,
                  poly->points[0].lon};
  for (std::uint32_t i = 1; i < handled; ++i) MDB_box_extend(&poly->bounds, &poly->points[i]);
  return handled;
}

int MDB_read_poly(MDB_work_area_tag_type* ctx, MDB_section_cursor_type* cursor,
                  MDB_poly_type* poly, std::uint32_t mode, MDB_section_cursor_type* precision,
                  std::uint8_t is_area) {
  MDB_subdiv_type& sd = ctx->subdiv;
  const std::uint32_t n = poly->id & MDB_ID_NUMBER_MASK;
  poly->count = 0;
  poly->classic = 0;
  poly->extra_bits = 0;
  if (cursor->length == 0 || n == 0) return MDB_ABSENT;
  if (n != cursor->next) {
    cursor->pos = cursor->start;
    cursor->next = 1;
    precision->pos = precision->start;
    precision->next = 1;
  }
  const std::uint32_t end = cursor->start + cursor->length;
  const std::uint32_t precEnd = precision->start + precision->length;
  std::uint8_t r[10] = {};
  std::uint32_t header = 9, streamLength = 0, precPos = 0, precLength = 0;
  bool havePrecision = false;
  // Every turn moves the cursor forward by at least ten bytes.
  while (cursor->next <= n) {
    // The object's precision entry: a length and that many bytes.
    if (sd.precision_bits && precision->length) {
      std::uint32_t at = ctx->rgn.post_words[0] + precision->pos, length = 0;
      const std::uint32_t from = at;
      if (precision->pos >= precEnd) return MDB_FAIL;
      if (int st = MDB_read_varnum(ctx->rgn.file, &at, &length)) return st;
      const std::uint64_t after = std::uint64_t{precision->pos} + (at - from) + length;
      if (after > precEnd) return MDB_FAIL;
      precPos = at;
      precLength = length;
      havePrecision = true;
      precision->pos = static_cast<std::uint32_t>(after);
      ++precision->next;
    }
    if (cursor->pos + 9u > end) return MDB_ABSENT;
    if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, cursor->pos), r, 9)) return st;
    header = (r[0] & 0x80) ? 10 : 9;
    if (header == 10) {
      if (cursor->pos + 10u > end) return MDB_FAIL;
      if (int st = MDB_file_read(ctx->rgn.file, DataPos(ctx, cursor->pos + 9), r + 9, 1))
        return st;
    }
    streamLength = (header == 10 ? U16(r + 8) : r[8]) + 1u;
    // The stream has to end inside the section.
    if (std::uint64_t{cursor->pos} + header + streamLength > end) return MDB_FAIL;
    if (cursor->next == n) break;
    cursor->pos += header + streamLength;
    ++cursor->next;
  }
  const std::uint32_t recordPos = cursor->pos;
  cursor->pos += header + streamLength;
  ++cursor->next;

  const std::uint32_t field = U24(r + 1);
  poly->type = r[0] & 0x7F;
  poly->subtype = 0;
  poly->label = field;
  MDB_ext_fields_reset(&poly->fields, is_area ? 0 : 2);
  const std::uint32_t want = mode & 0x7FFF;
  const scposn_type first{AddLevelDelta(sd.lat, S16(r + 6), sd.level_bits),
                          AddLevelDelta(sd.lon, S16(r + 4), sd.level_bits)};
  if (want >= 1)
    if (int st = SetFirstPoint(poly, first)) return st;
  if (!MDB_filter_accepts(ctx->search.active_filter, poly->type & (is_area ? 0x7F : 0x3F), 0))
    return MDB_ABSENT;
  MDB_object_hook_fn hook = is_area ? ctx->search.area_hook : ctx->search.line_hook;
  void* hookData = is_area ? ctx->search.area_hook_data : ctx->search.line_hook_data;
  if (hook && hook(hookData, poly) != 2) return MDB_OK;
  if (want >= 2) {
    MDB_classic_decoder_type dec{};
    dec.bits = sd.level_bits;
    dec.flag = is_area ? 6 : 4;
    if (!is_area && (field & 0xC00000) == 0xC00000) dec.extra = (mode & 0x8000) ? 3 : 1;
    dec.length = streamLength;
    dec.ctx = ctx;
    dec.pos = static_cast<std::uint32_t>(DataPos(ctx, recordPos + header));
    if (!MDB_decode_classic_poly(&dec, poly, want, 0)) return MDB_NO_ROOM;
  }
  // The lowest level's extra precision: a finer decode of the same form
  // (precision coding 0) or corrections added to the points (coding 1).
  if (want >= 1 && havePrecision && precLength) {
    const std::uint32_t coding = ctx->rgn.post_words[2] & 3;
    if (coding == 0) {
      MDB_classic_decoder_type dec{};
      dec.bits = static_cast<std::uint8_t>(sd.level_bits + sd.precision_bits);
      dec.flag = 0;
      dec.length = precLength;
      dec.ctx = ctx;
      dec.pos = precPos;
      if (!MDB_decode_classic_poly(&dec, poly, std::max<std::uint32_t>(want, 1), 1))
        return MDB_NO_ROOM;
    } else if (coding == 1) {
      if (!MDB_refine_poly_precision(ctx, sd.level_bits, sd.precision_bits, precPos, precLength,
                                     poly))
        return MDB_NO_ROOM;
    }
  }
  if (hook) hook(hookData, poly);
  return MDB_OK;
}
