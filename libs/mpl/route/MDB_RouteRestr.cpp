// Restriction condition items and vehicle-limit values of the NOD
// restriction records, read through the restriction file handle.

#include "mpl/route/MDB_RouteInternal.h"

namespace {

using mdb::route::NodeEnd;
using mdb::route::SignExtend;

using RestrCursor = mdb::route::Cursor;

// Bytes of the values of a condition kind; -1 for an unknown kind.
int ValueBytes(std::uint32_t kind) {
  // The same width serves the from value and the to value of an item. The -1 has to be tested
  // before the width is cast to unsigned, where it would turn into a huge read length.
  switch (kind) {
    case 0: return 0;
    case 1: return 3;
    case 2: case 5: case 9: return 2;
    case 3: case 4: case 6: case 7: case 8: case 10: return 1;
    default: return -1;
  }
}

// Packs a time into one or two bytes. With bit 7 set, the low five bits are hours and a second
// byte holds the minutes: 0x88 0x1E gives 8 * 60 + 30 = 510. With bit 7 clear, bits 5 and 6 go to
// *named, so 0x20 yields named 1 and a time of 0.
int ReadTime(RestrCursor& c, std::uint32_t* t, std::uint32_t* named) {
  std::uint32_t b = 0;
  if (int st = c.Read(1, &b)) return st;
  *named = 0;
  std::uint32_t minutes = 0;
  if (b & 0x80) {
    if (int st = c.Read(1, &minutes)) return st;
    minutes &= 0x3F;
  } else {
    *named = (b >> 5) & 3;
  }
  *t = (b & 0x1F) * 60 + minutes;
  return MDB_OK;
}

// The restriction area: inside the node section (and the file).
bool AreaOk(const MDB_route_map_desc* d, std::uint64_t pos, std::uint64_t end) {
  return pos >= d->node_start && pos <= end && end <= NodeEnd(d);
}

// MSB-first bit reader over bytes read one at a time.
struct BitCursor {
  // `left` counts the bits of `cur` not handed out yet. They carry over to the next Bits call, so
  // fields may straddle byte borders, and a new byte is read only when a bit is really needed.
  RestrCursor bytes;
  std::uint32_t cur = 0;
  int left = 0;
  int Bits(int n, std::uint32_t* v) {
    std::uint32_t out = 0;
    for (int i = 0; i < n; ++i) {
      if (left == 0) {
        if (int st = bytes.Read(1, &cur)) return st;
        left = 8;
      }
      --left;
      out = (out << 1) | ((cur >> left) & 1);
    }
    *v = out;
    return MDB_OK;
  }
};

}  // namespace

int MDB_route_read_conditions(const MDB_route_map_desc* d, std::uint32_t position,
                              std::uint32_t end, MDB_route_condition* items,
                              std::uint32_t capacity, std::uint32_t* count, std::uint32_t* next) {
  *count = 0;
  // Besides keeping the reads in the node's area, this ensures position <= end, without which the
  // unsigned end - position below would wrap.
  if (!AreaOk(d, position, end)) return MDB_FAIL;
  RestrCursor c{d->restr_file, d->node_start, end, position};
  // Every item takes at least two bytes.
  for (std::uint32_t guard = 0; guard <= end - position; ++guard) {
    // Tested before an item is read, so a list that fills the array exactly and ends there still
    // succeeds.
    if (*count >= capacity) return MDB_NO_ROOM;
    std::uint32_t w = 0, v = 0;
    if (int st = c.Read(2, &w)) return st;
    // Header word: bits 0-4 length of the extra block, 5-8 kind, 9 to value present, 10 from time
    // present, 11 to time present, 12 and 13 flags, 15 last item. For example 0x8620 is a last
    // item of kind 1 with both values and a from time.
    const std::uint32_t kind = (w >> 5) & 0xF;
    const int width = ValueBytes(kind);
    if (width < 0) return MDB_FAIL;
    MDB_route_condition it{};
    it.kind = static_cast<std::uint8_t>(kind);
    it.flag1 = (w >> 12) & 1;
    it.flag2 = (w >> 13) & 1;
    if (int st = c.Read(static_cast<std::uint32_t>(width), &it.from_value)) return st;
    if (w & 0x200)
      if (int st = c.Read(static_cast<std::uint32_t>(width), &it.to_value)) return st;
    // Without stored times the window is the whole day, minutes 0 to 1439.
    std::uint32_t from = 0, to = 1439, named = 0, unused = 0;
    if (w & 0x400)
      if (int st = ReadTime(c, &from, &named)) return st;
    if (w & 0x800)
      if (int st = ReadTime(c, &to, &unused)) return st;
    // The code in the from time sets both ends and overrides a stored to time; a code in the to
    // time is read past but has no effect.
    if (named == 1) {
      from = MDB_ROUTE_TIME_A;
      to = MDB_ROUTE_TIME_B;
    } else if (named == 2) {
      from = MDB_ROUTE_TIME_B;
      to = MDB_ROUTE_TIME_A;
    }
    it.from_time = static_cast<std::uint16_t>(from);
    it.to_time = static_cast<std::uint16_t>(to);
    const std::uint32_t extra = w & 0x1F;
    if (extra) {
      const std::uint64_t extra_end = c.pos + extra;
      if (extra_end > end) return MDB_FAIL;
      // The extra block gets a cursor of its own that ends with the block. Its first byte holds
      // the sizes: 0x05 means value1 takes 2 bytes and value2 takes 1.
      RestrCursor e{d->restr_file, d->node_start, extra_end, c.pos};
      std::uint32_t eb = 0;
      if (int st = e.Read(1, &eb)) return st;
      if (eb & 3) {
        it.has_value = 1;
        if (int st = e.Read((eb & 3) + 1, &it.value1)) return st;
      }
      if (int st = e.Read((eb >> 2) & 3, &it.value2)) return st;
      // Moves on by the stated length, not by what was read, so surplus bytes in the block are
      // skipped.
      c.pos = extra_end;
    }
    (void)v;
    items[(*count)++] = it;
    if (w & 0x8000) {
      if (next) *next = static_cast<std::uint32_t>(c.pos);
      return MDB_OK;
    }
  }
  // The guard ran out before an item with the end bit turned up.
  return MDB_FAIL;
}

int MDB_route_read_limit(const MDB_route_map_desc* d, std::uint8_t kind, std::uint8_t subtype,
                         std::uint8_t flags, std::uint32_t position, std::uint32_t end,
                         MDB_route_limit* limit) {
  *limit = MDB_route_limit{};
  if (kind != 15 || (subtype & 0xF) != 1) return MDB_ABSENT;
  if (!AreaOk(d, position, end)) return MDB_FAIL;
  BitCursor b{{d->restr_file, d->node_start, end, position}};
  std::uint32_t cls = 0, lat = 0, lon = 0;
  if (int st = b.Bits(8, &cls)) return st;
  if (int st = b.Bits(24, &lat)) return st;
  if (int st = b.Bits(24, &lon)) return st;
  limit->limit_class = static_cast<std::uint8_t>(cls);
  // The 24-bit signed coordinate becomes the top 24 bits of a 32-bit one, so 0xFFFFFF gives -256.
  // The shift is done unsigned because the value can be negative.
  limit->lat = static_cast<std::int32_t>(static_cast<std::uint32_t>(SignExtend(lat, 24)) << 8);
  limit->lon = static_cast<std::int32_t>(static_cast<std::uint32_t>(SignExtend(lon, 24)) << 8);
  // Class and position are already filled in here; has_value stays 0 to tell the caller that no
  // number follows.
  if (!(flags & 1)) return MDB_OK;
  const std::uint32_t lk = subtype >> 4;
  int unit_bits = 1, bits = 0, plus = 0;
  if (lk == 0 || lk == 3 || lk == 4) {
    bits = 15;
  } else if (lk == 5) {
    if (cls == 16) {
      unit_bits = 0;
      bits = 4;
      // This value is stored less one, so the four bits 0 to 15 stand for 1 to 16.
      plus = 1;
    } else {
      bits = 14;
    }
  } else if (lk == 9) {
    bits = 7;
  } else if (lk == 10 && (cls == 17 || cls == 18)) {
    unit_bits = 0;
    bits = 8;
  } else if (lk <= 10) {
    bits = 14;
  } else {
    return MDB_OK;  // no value of this kind
  }
  std::uint32_t unit = 0, value = 0;
  if (unit_bits)
    if (int st = b.Bits(1, &unit)) return st;
  if (int st = b.Bits(bits, &value)) return st;
  limit->has_value = 1;
  limit->unit = static_cast<std::uint8_t>(unit);
  limit->value = value + static_cast<std::uint32_t>(plus);
  return MDB_OK;
}
