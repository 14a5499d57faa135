// Coded coordinate streams of extended lines and areas, and the growth of a
// bounding rectangle.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

std::uint32_t BitLength(std::uint32_t v) { return MDB_bit_length(v); }

}  // namespace

// Restarts the polyline at one point. A block from earlier use is kept, so only a capacity of 0
// allocates, and the bounds shrink to that point. When there is no room, the polyline is left as
// it was.
int mdb::impl::SetFirstPoint(MDB_poly_type* poly, scposn_type first) {
  if (poly->capacity == 0) {
    void* block = nullptr;
    if (!MDB_malloc(16 * sizeof(scposn_type), &block, 0)) return MDB_NO_ROOM;
    poly->points = static_cast<scposn_type*>(block);
    poly->capacity = 16;
  }
  poly->points[0] = first;
  poly->count = 1;
  poly->bounds = {first.lat, first.lon, first.lat, first.lon};
  return MDB_OK;
}

// Grows by doubling (16, 32, 64 points). The old block is freed after the copy, so a failed
// allocation leaves the points intact. Growth moves the points, so pointers into them don't
// survive a call. The bounds are left to the caller.
int mdb::impl::AppendPoint(MDB_poly_type* poly, scposn_type p) {
  if (poly->count == poly->capacity) {
    const std::uint32_t capacity = poly->capacity ? poly->capacity * 2 : 16;
    void* grown = nullptr;
    if (!MDB_malloc(std::size_t{capacity} * sizeof(scposn_type), &grown, 0)) return MDB_NO_ROOM;
    if (poly->count) std::memcpy(grown, poly->points, std::size_t{poly->count} * sizeof(scposn_type));
    void* old = poly->points;
    MDB_free(&old);
    poly->points = static_cast<scposn_type*>(grown);
    poly->capacity = capacity;
  }
  poly->points[poly->count++] = p;
  return MDB_OK;
}

namespace {

struct Decoder {
  MDB_coded_stream_type stream;
  std::uint32_t shift;  // 32 - level bits - precision bits
  bool attributes = false, presenceBit = false, codedAttr = false;
  std::uint32_t attrWidth = 1;
  bool keepAttr = false;
  std::uint32_t freeBits;  // low bits of a latitude that are zero at this resolution

  // 0 read, 3 the stream ended, other values a failure.
  int Bit(std::uint32_t* v) { return MDB_coded_read_bits(&stream, 1, v); }
  // At the end of the stream MDB_coded_read returns MDB_OK with symbol 0, which looks like a real
  // zero delta. The end flag tells the two apart.
  int Symbol(std::uint32_t* v) {
    if (int st = MDB_coded_read(&stream, v)) return st;
    return stream.end ? MDB_ABSENT : MDB_OK;
  }
  std::uint32_t Shifted(std::uint32_t v) const {
    return static_cast<std::uint32_t>(std::uint64_t{v} << shift);
  }

  // The attribute of the point just appended. 3 when the stream ended.
  int Attribute(MDB_poly_type* poly) {
    if (!attributes) return MDB_OK;
    std::uint32_t v = 0;
    if (presenceBit) {
      if (int st = Bit(&v)) return st;
      if (!v) return MDB_OK;
    }
    // The value is read even when it isn't kept, because the next delta starts behind it.
    if (int st = codedAttr ? Symbol(&v) : MDB_coded_read_bits(&stream, attrWidth, &v)) return st;
    if (keepAttr) {
      scposn_type& p = poly->points[poly->count - 1];
      p.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.lat) | v);
      // With 8 free bits, 0xFF fits, while a 9-bit value would run into the latitude itself.
      if (BitLength(v) > freeBits) return MDB_FAIL;
    }
    return MDB_OK;
  }
};

// A status of the stream readers: 3 (the stream ended) is a clean end.
int End(int st) { return st == MDB_ABSENT ? MDB_OK : st; }

}  // namespace

// Counts the bits needed to write v, with 1 as the minimum: 0 and 1 give 1, 5 gives 3. Stopping at
// 32 avoids a shift by the full width.
std::uint32_t MDB_bit_length(std::uint32_t v) {
  std::uint32_t n = 1;
  while (n < 32 && (v >> n)) ++n;
  return n;
}

void MDB_poly_clear(MDB_poly_type* poly) {
  void* p = poly->points;
  MDB_free(&p);
  poly->points = nullptr;
  poly->count = poly->capacity = 0;
}

// Longitudes are compared by their wrapped difference, so a box may cross the point where they
// overflow. With east at 0x7FFFFFF0 and a point at 0x80000010 the difference is 0x20, so east
// moves there although it is now negative as a signed number.
void MDB_box_extend(MDB_rect_type* rect, const scposn_type* pos) {
  if (!rect || !pos) return;
  const auto lon = static_cast<std::uint32_t>(pos->lon);
  if (lon - static_cast<std::uint32_t>(rect->east) < 0x80000000u) rect->east = pos->lon;
  if (static_cast<std::uint32_t>(rect->west) - lon < 0x80000000u) rect->west = pos->lon;
  rect->north = std::max(rect->north, pos->lat);
  rect->south = std::min(rect->south, pos->lat);
}

// Extends a polyline that already holds its starting point. A stream that runs out is mostly a
// normal end: MDB_OK comes back with the points read so far.
int MDB_decode_coded_poly(MDB_work_area_tag_type* ctx, std::uint32_t pos, std::uint8_t level_bits,
                          std::uint8_t precision_bits, std::uint32_t length, MDB_poly_type* poly,
                          std::uint32_t request, std::uint8_t is_area) {
  // Table numbers are stored plus one; 0 means there is no table.
  const std::uint32_t tableNumber = (ctx->rgn.flags >> 1) & 0xF;
  if (tableNumber == 0 || poly->count == 0) return MDB_FAIL;
  if (!is_area && length == 0) return MDB_FAIL;
  // Keeps the shift within 1..31.
  if (level_bits < 1 || std::uint32_t{level_bits} + precision_bits >= 32) return MDB_FAIL;
  if (length > 0xFFFFFFFFu / 8) return MDB_FAIL;
  MDB_code_table_type& table = ctx->code_tables[0];
  if (int st = MDB_code_table_attach(ctx, tableNumber - 1, &table)) return st;
  Decoder d{};
  // For example, 22 level bits and 2 precision bits give a shift of 8, so symbol 3 stands for a
  // delta of 768.
  d.shift = 32u - level_bits - precision_bits;
  d.freeBits = d.shift;
  d.keepAttr = (request & 0x8000) != 0;
  const std::uint32_t want = request & 0x7FFF;
  int st = MDB_coded_open(&d.stream, ctx->rgn.file, pos, length * 8, &table);
  // The body is a lambda so that each early return still reaches the release of the table below.
  auto run = [&]() -> int {
    if (st) return st;
    // Sign header of lines: 0 each delta carries its sign, +1 or -1 fixed.
    int lonSign = 0, latSign = 0;
    std::uint32_t v = 0;
    // Bits 1, 0, 0 fix longitude as positive and leave latitude with a sign per delta. Areas have
    // no such header, so their nonzero deltas each carry a sign bit.
    if (!is_area)
      for (int* sign : {&lonSign, &latSign}) {
        if (int s = d.Bit(&v)) return End(s);
        if (v) {
          if (int s = d.Bit(&v)) return End(s);
          *sign = v ? -1 : 1;
        }
      }
    const std::uint32_t defaultWidth = ((ctx->rgn.flags >> 5) & 7) + 1;
    d.attrWidth = defaultWidth;
    d.codedAttr = defaultWidth == 8;
    if (int s = d.Bit(&v)) return End(s);
    d.attributes = v != 0;
    if (d.attributes) {
      std::uint32_t c = 0;
      if (int s = d.Bit(&v)) return End(s);
      d.presenceBit = v != 0;
      if (int s = d.Bit(&c)) return End(s);
      if (c) {
        if (int s = d.Bit(&v)) return End(s);
        if (v) {
          d.codedAttr = true;
        } else {
          if (int s = MDB_coded_read_bits(&d.stream, 3, &v)) return End(s);
          d.attrWidth = v + 1;
        }
      }
    }
    if (precision_bits > 0) {
      std::uint32_t plon = 0, plat = 0;
      // Running out here is a failure, unlike elsewhere, since the first point would stay
      // incomplete.
      if (d.Symbol(&plon) || d.Symbol(&plat)) return MDB_FAIL;
      scposn_type& first = poly->points[0];
      first.lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lon) | d.Shifted(plon));
      first.lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(first.lat) | d.Shifted(plat));
      poly->bounds = {first.lat, first.lon, first.lat, first.lon};
    }
    // A caller that wants just the first point stops here, before its attribute is read.
    if (want <= 1) return MDB_OK;
    // Deltas add up from the positions without their attribute bits, so an
    // attribute never leaks into the points after it.
    scposn_type last = poly->points[poly->count - 1];
    if (int s = d.Attribute(poly)) return End(s);
    // Every turn takes at least one bit of the stream, so the loop ends with it.
    for (;;) {
      // Each delta: its symbol, then (when not 0 and its sign is not fixed)
      // its sign bit, 1 = negative; longitude first.
      std::uint32_t x = 0, y = 0;
      for (auto [delta, sign] : {std::pair<std::uint32_t*, int>{&x, lonSign}, {&y, latSign}}) {
        std::uint32_t symbol = 0;
        // If the stream ends between longitude and latitude, the half-read point is dropped.
        if (int s = d.Symbol(&symbol)) return End(s);
        *delta = d.Shifted(symbol);
        if (*delta == 0) continue;
        bool negative = sign < 0;
        if (sign == 0) {
          if (int s = d.Bit(&v)) return End(s);
          negative = v != 0;
        }
        if (negative) *delta = 0u - *delta;
      }
      // A pair of zero deltas ends the shape, but only once a line has two points or an area
      // three. Before that it is stored as a repeated point.
      if (x == 0 && y == 0 && poly->count > (is_area ? 2u : 1u)) return MDB_OK;
      // Unsigned addition lets a longitude wrap around, where signed overflow would be undefined.
      const scposn_type next{static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lat) + y),
                             static_cast<std::int32_t>(static_cast<std::uint32_t>(last.lon) + x)};
      if (int s = AppendPoint(poly, next)) return s;
      MDB_box_extend(&poly->bounds, &next);
      last = next;
      if (int s = d.Attribute(poly)) return End(s);
    }
  };
  st = run();
  MDB_code_table_release(&table);
  return st;
}
