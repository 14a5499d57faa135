// Packed routing-node groups of NOD section 5, their index in section 6 and
// the three most-recently-used caches kept in the NOD record.
//
// A group is outside input. Its header is accepted only when every part it
// declares (road entries of E x D bits, the 24-bit items, G type runs, the
// 16-bit items, the optional block, the option and extension bytes and the
// extension table) lies inside section 5, so that no later read of a road
// entry or a type run can leave the group's extent. A road entry whose fields
// need more than its D bits is bad data too: it would read its neighbour.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// The sum is taken in 64 bits, so an offset and a length that together pass 2^32 do not wrap round
// to a small end.
std::uint64_t Section5End(const MDB_nod_info_type* nod) {
  return std::uint64_t{nod->section5_offset} + nod->section5_length;
}

// Moves entry i of a cache to the front.
template <typename T>
void ToFront(T* entries, std::uint8_t* valid, int i) {
  // The entry is copied out first because the shift overwrites slot i. With i = 2 the order 0, 1,
  // 2, 3 becomes 2, 0, 1, 3; with i = 0 nothing moves.
  const T e = entries[i];
  for (int k = i; k > 0; --k) {
    entries[k] = entries[k - 1];
    valid[k] = valid[k - 1];
  }
  entries[0] = e;
  valid[0] = 1;
}

// Inserts at the front, dropping the last entry.
template <typename T>
void Insert(T* entries, std::uint8_t* valid, std::uint8_t* busy, const T& e) {
  *busy = 1;
  // The shift runs from the last slot down, so no entry is overwritten before it has been copied.
  // The valid marks travel with their entries, which keeps an empty slot marked as empty.
  for (int k = 3; k > 0; --k) {
    entries[k] = entries[k - 1];
    valid[k] = valid[k - 1];
  }
  entries[0] = e;
  valid[0] = 1;
  *busy = 0;
}

// A cache left half-written by a failed call is emptied.
void CheckBusy(std::uint8_t* valid, std::uint8_t* busy) {
  // The flag lives in the NOD record and outlasts the call that set it, so each cached lookup has
  // to come through here before it looks at a slot.
  if (*busy) {
    for (int k = 0; k < 4; ++k) valid[k] = 0;
    *busy = 0;
  }
}

// Width of the field that holds a 1-based item number, where 0 means no item. Counts 0 and 1 still
// take one bit. The road reader and the speed reader must use the same width, or the fields behind
// it would be read from the wrong bits.
std::uint32_t N2Bits(std::uint32_t n2) { return n2 < 2 ? 1 : MDB_bit_length(n2); }

// Reads n (0-32) bits of an LSB-first stream; 0 bits read 0.
int NodRead(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* v) {
  *v = 0;
  return n ? MDB_bitstream_read_bits(s, n, v) : MDB_OK;
}

// Counts the bits taken from one road entry and refuses a read before it is made when it would
// pass the limit. With D = 37 and 32 bits used, a 5-bit read succeeds and a 6-bit read fails.
struct RoadReader {
  MDB_bitstream_type stream;
  std::uint32_t used = 0;
  std::uint32_t limit;  // D: bits of one entry

  int Bits(std::uint32_t n, std::uint32_t* v) {
    if (used + n > limit) return MDB_FAIL;
    used += n;
    return NodRead(&stream, n, v);
  }
};

}  // namespace

// A section 6 record holds a group's record number, which shifted left by NOD byte 33 is also the
// last position the group covers. The start comes from the record before, so entry 0 starts at 0.
// With a shift of 4, neighbouring records 3 and 5 give the second group start 48 and end 80.
int MDB_nod_group_index_entry(MDB_nod_info_type* nod, MDB_nod_index_entry_type* out,
                              std::uint32_t index) {
  if (nod->section5_length == 0 || nod->section6_record_size == 0) return MDB_FAIL;
  const std::uint32_t width = (nod->word123 & 3) + 1;
  const std::uint64_t at = std::uint64_t{nod->section6_offset} + std::uint64_t{index} * nod->section6_record_size;
  const std::uint64_t end = std::uint64_t{nod->section6_offset} + nod->section6_length;
  // The first test keeps the number inside section 6, the second keeps it from running into the
  // next record.
  if (at + width > end || nod->section6_record_size < width) return MDB_FAIL;
  const std::uint32_t shift = nod->byte33;
  if (shift > 31) return MDB_FAIL;
  // Bytes 0-3 take the previous record's number and bytes 4-7 this one's. For index 0 there is no
  // previous record and its own number lands in bytes 0-3.
  std::uint8_t b[8] = {};
  const bool previous = index > 0;
  const std::uint64_t from = previous ? at - nod->section6_record_size : at;
  if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(from), b, width)) return st;
  if (previous)
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(at), b + 4, width)) return st;
  const std::uint32_t v = MDB_le_unsigned(previous ? b + 4 : b, width);
  const std::uint32_t before = previous ? MDB_le_unsigned(b, width) : 0;
  out->index = index;
  out->record = v;
  // A shifted value beyond 32 bits is held at the maximum instead of wrapping, so the ends keep
  // their ascending order for the search.
  out->end = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{v} << shift, 0xFFFFFFFFu));
  out->start = previous ? static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{before} << shift, 0xFFFFFFFFu)) : 0;
  return MDB_OK;
}

int MDB_nod_group_find(MDB_nod_info_type* nod, std::uint32_t position, MDB_nod_index_entry_type* out) {
  CheckBusy(nod->index_valid, &nod->index_busy);
  for (int i = 0; i < 4; ++i) {
    const MDB_nod_index_entry_type& e = nod->index_cache[i];
    // Both bounds are inclusive. An entry whose start is not below its end is never served from
    // the cache and is searched for again.
    if (nod->index_valid[i] && e.start <= position && position <= e.end && e.start < e.end) {
      ToFront(nod->index_cache, nod->index_valid, i);
      *out = nod->index_cache[0];
      return MDB_OK;
    }
  }
  if (nod->section6_record_size == 0) return MDB_FAIL;
  const std::uint32_t count = nod->section6_length / nod->section6_record_size;
  if (count == 0) return MDB_FAIL;
  std::int64_t lo = 0, hi = std::int64_t{count} - 1;
  // Halving search: at most 33 turns.
  while (lo <= hi) {
    const std::int64_t mid = (lo + hi) / 2;
    MDB_nod_index_entry_type e{};
    if (int st = MDB_nod_group_index_entry(nod, &e, static_cast<std::uint32_t>(mid))) return st;
    // The search relies on the ends ascending with the index. An entry that ends before the
    // position rules out all earlier ones, and an entry that starts after it rules out all later
    // ones.
    if (e.end < position) {
      lo = mid + 1;
    } else if (e.start > position) {
      hi = mid - 1;
    } else {
      Insert(nod->index_cache, nod->index_valid, &nod->index_busy, e);
      *out = e;
      return MDB_OK;
    }
  }
  // No group covers the position. This is kept apart from MDB_FAIL, which stands for an index that
  // is missing or cannot be read.
  return MDB_ABSENT;
}

// The 64-bit result keeps -1 distinct from every 32-bit record number. Absent positions and read
// failures both give -1.
std::int64_t MDB_nod_group_of_pos(MDB_nod_info_type* nod, std::uint32_t position) {
  MDB_nod_index_entry_type e{};
  if (MDB_nod_group_find(nod, position, &e)) return -1;
  return e.record;
}

// Expects the record number in g, and the index if the caller knows it; all other fields are
// filled from the file. A running 64-bit offset Q steps over each part in file order, so a part's
// place depends on the sizes of all parts before it. After a failure g may be partly filled and
// must not be used.
int MDB_nod_group_read(MDB_nod_info_type* nod, MDB_nod_group_type* g) {
  const std::uint32_t shift = nod->byte33;
  if (nod->section5_length == 0 || shift > 31) return MDB_FAIL;
  const std::uint64_t end = Section5End(nod);
  const std::uint64_t P = std::uint64_t{nod->section5_offset} + (std::uint64_t{g->record} << shift);
  if (P + 19 > end) return MDB_FAIL;
  std::uint8_t h[20] = {};
  if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(P), h, 19)) return st;
  // Both inputs are saved because the structure is cleared next, which gives absent optional parts
  // the value 0.
  const std::uint32_t record = g->record, index = g->index;
  *g = MDB_nod_group_type{};
  g->record = record;
  g->index = index;
  g->w = U16(h);
  g->a = U32(h + 2);
  g->b = U32(h + 6);
  g->c = U32(h + 10);
  g->d = U16(h + 14);
  g->e = h[16];
  g->f = h[17];
  g->g = h[18];
  // Bit 11 of the W word adds a 20th header byte, the number of 16-bit items. Without it n2 stays
  // 0 and the road entries start one byte earlier.
  const std::uint32_t has19 = (g->w >> 11) & 1;
  if (has19) {
    if (P + 20 > end) return MDB_FAIL;
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(P + 19), h + 19, 1)) return st;
    g->n2 = h[19];
  }
  const std::uint64_t runSize = nod->section5_record_size;
  if (g->g && runSize < 2) return MDB_FAIL;  // a run's first 16 bits must exist
  std::uint64_t Q = P + 19 + has19;
  g->entries_pos = static_cast<std::uint32_t>(Q);
  // The entries are packed without gaps and only their total is rounded up to bytes. With P =
  // 1000, no 20th byte, E = 5 and D = 37, they start at 1019 and take 185 bits, or 24 bytes, so
  // the 24-bit items start at 1043.
  Q += (std::uint64_t{g->e} * g->d + 7) / 8;
  g->items_pos = static_cast<std::uint32_t>(std::min<std::uint64_t>(Q, 0xFFFFFFFFu));
  Q += 3ull * g->f;
  g->runs_pos = static_cast<std::uint32_t>(std::min<std::uint64_t>(Q, 0xFFFFFFFFu));
  Q += g->g * runSize;
  g->items16_pos = static_cast<std::uint32_t>(std::min<std::uint64_t>(Q, 0xFFFFFFFFu));
  Q += 2ull * g->n2;
  if (Q > end) return MDB_FAIL;
  const std::uint32_t s = g->w & 3;
  // The low two bits of W give the size of the block's length field, 1 to 3 bytes, with 0 for no
  // block. The block itself is stepped over, not read.
  if (s) {
    std::uint8_t l[4] = {};
    if (Q + s > end) return MDB_FAIL;
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(Q), l, s)) return st;
    g->block_length = MDB_le_unsigned(l, s) & 0xFFFFFF;
    Q += s + g->block_length;
  }
  if ((g->w >> 12) & 1) {
    if (Q + 1 > end) return MDB_FAIL;
    std::uint8_t o = 0;
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(Q), &o, 1)) return st;
    g->option = o & 0x3F;
    Q += 1;
  }
  if ((g->w >> 15) & 1) {
    if (Q + 1 > end) return MDB_FAIL;
    std::uint8_t x[7] = {};
    if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(Q), x, 1)) return st;
    g->x = x[0];
    Q += 1;
    if (g->x & 1) {
      if (Q + 6 > end) return MDB_FAIL;
      if (int st = MDB_file_read(nod->file, static_cast<std::int64_t>(Q), x + 1, 6)) return st;
      // Count and width are stored less one, so a stored 0 means one entry or one bit.
      g->ext_count = static_cast<std::uint16_t>(x[1] + 1);
      g->ext_width = static_cast<std::uint8_t>(x[2] + 1);
      g->mask = U32(x + 3);
      Q += 6;
      if (g->ext_width > 32) return MDB_FAIL;
      g->ext_pos = static_cast<std::uint32_t>(Q);
      Q += (std::uint64_t{g->ext_count} * g->ext_width + 7) / 8;
    }
  }
  if (Q > end) return MDB_FAIL;
  g->end = static_cast<std::uint32_t>(Q);
  return MDB_OK;
}

namespace {

// Through the group cache, keyed by group index (byIndex) or record number.
int GetCached(MDB_nod_info_type* nod, MDB_nod_group_type* group, bool byIndex) {
  CheckBusy(nod->group_valid, &nod->group_busy);
  for (int i = 0; i < 4; ++i) {
    const MDB_nod_group_type& e = nod->group_cache[i];
    if (nod->group_valid[i] && (byIndex ? e.index == group->index : e.record == group->record)) {
      ToFront(nod->group_cache, nod->group_valid, i);
      *group = nod->group_cache[0];
      return MDB_OK;
    }
  }
  if (byIndex) {
    MDB_nod_index_entry_type e{};
    if (int st = MDB_nod_group_index_entry(nod, &e, group->index)) return st;
    group->record = e.record;
  } else {
    // The index is unknown on this path. The marker keeps the entry from matching a later lookup
    // by its real index, which then reads the group again.
    group->index = 0xFFFFFFFF;
  }
  if (int st = MDB_nod_group_read(nod, group)) return st;
  // Only a group that was read in full gets here, so a refused header is never cached.
  Insert(nod->group_cache, nod->group_valid, &nod->group_busy, *group);
  return MDB_OK;
}

}  // namespace

int MDB_nod_group_get(MDB_nod_info_type* nod, std::uint32_t index, MDB_nod_group_type* group) {
  *group = MDB_nod_group_type{};
  group->index = index;
  return GetCached(nod, group, true);
}

int MDB_nod_group_get_by_num(MDB_nod_info_type* nod, MDB_nod_group_type* group) {
  return GetCached(nod, group, false);
}

// Table entries are numbered from 1. Each packs only the flags selected by the group's mask: the
// n-th set mask bit takes the n-th value bit. Mask 0b10110 with value 0b101 gives 0b10010. A
// failed read gives 0, the same as no flags.
std::uint32_t MDB_nod_group_ext_flags(MDB_nod_info_type* nod, const MDB_nod_group_type* g,
                                      std::uint32_t e) {
  // A stored width of 255 becomes 0 when one is added in eight bits, so width 0 is caught here.
  if (e == 0 || !(g->x & 1) || e > g->ext_count || g->ext_width == 0) return 0;
  MDB_bitstream_type s{};
  const std::uint64_t bit = std::uint64_t{e - 1} * g->ext_width;
  if (MDB_bitstream_open_file(nod->file, static_cast<std::uint32_t>(g->ext_pos + bit / 8), bit % 8, &s))
    return 0;
  std::uint32_t value = 0;
  if (MDB_bitstream_read_bits(&s, g->ext_width, &value)) return 0;
  std::uint32_t out = 0, taken = 0;
  for (std::uint32_t b = 0; b < 32; ++b)
    if ((g->mask >> b) & 1) {
      if (taken < 32 && ((value >> taken) & 1)) out |= 1u << b;
      ++taken;
    }
  return out;
}

// Decodes the entry chosen by road->index. The fields have no markers, so each must be read in
// this order and at the width the group header gives, even when its value is not needed. Without
// full, the call stops after the reference and, if asked for, the position.
int MDB_nod_group_road(MDB_nod_info_type* nod, const MDB_nod_group_type* g, MDB_nod_road_type* road,
                       std::uint8_t full, std::uint8_t position) {
  const std::uint32_t b = road->index;
  const std::uint32_t d = ((g->w >> 2) & 0x1F) + 8, k = (g->w >> 7) & 0xF;
  // With k below d the relative part keeps at least one bit, and d of at most 32 fits a single
  // read.
  if (b >= g->e || k >= d || d > 32) return MDB_FAIL;
  road->reference = road->attributes = road->position = road->ext_flags = 0;
  road->item16 = -1;
  road->speeds[0] = road->speeds[1] = 0;
  RoadReader r{};
  r.limit = g->d;
  const std::uint64_t bit = std::uint64_t{b} * g->d;
  if (int st = MDB_bitstream_open_file(nod->file, static_cast<std::uint32_t>(g->entries_pos + bit / 8),
                                       bit % 8, &r.stream))
    return st;
  std::uint32_t gv = 0;
  if (int st = r.Bits(12, &gv)) return st;
  // The low eight bits stay in place and bits 8-11 move to attribute bits 16-19. A value of 0x3A5
  // gives 0x300A5, and its bit 8 also marks the reference as relative.
  road->attributes = (gv & 0xFF) | (((gv >> 8) & 0xF) << 16);
  if (gv & 0x100) {
    std::uint32_t rel = 0, u = 0;
    // A relative road splits the d bits into d - k bits added to the group's C word and k bits of
    // distance back from the group's start.
    if (int st = r.Bits(d - k, &rel)) return st;
    road->reference = g->c + rel;
    if (!full && !position) return MDB_OK;
    if (int st = r.Bits(k, &u)) return st;
    if (position) {
      const std::uint64_t start = std::uint64_t{g->record} << std::min<std::uint32_t>(nod->byte33, 31);
      // The distance may not reach below position 0, as the unsigned subtraction would wrap.
      // Record 5 with byte 33 = 4 starts at 80; u = 16 and byte 34 = 2 then give position 16.
      if (u > start || nod->byte34 > 31) return MDB_FAIL;
      road->position = static_cast<std::uint32_t>((start - u) >> nod->byte34);
    }
  } else {
    if (int st = r.Bits(d, &road->reference)) return st;
    // An absolute road keeps its shape where its reference points.
    road->position = road->reference;
  }
  if (!full) return MDB_OK;
  std::uint32_t j = 0, v = 0;
  if (g->w & 0x800) {
    const std::uint32_t width = N2Bits(g->n2);
    if (width > 8) return MDB_FAIL;
    if (int st = r.Bits(width, &j)) return st;
  }
  if (nod->flags & (1u << 14)) {
    if (int st = r.Bits(3, &v)) return st;
    road->speeds[0] = static_cast<std::uint8_t>(v);
    if (int st = r.Bits(3, &v)) return st;
    road->speeds[1] = static_cast<std::uint8_t>(v);
  }
  // Seven is the kind of a road in a group that stores none. Mode 1 stores kinds 0-7, mode 2
  // stores 8-15 in three bits and mode 3 stores all sixteen in four.
  std::uint32_t kind = 7;
  switch ((g->w >> 13) & 3) {
    case 1:
      if (int st = r.Bits(3, &kind)) return st;
      break;
    case 2:
      if (int st = r.Bits(3, &kind)) return st;
      kind += 8;
      break;
    case 3:
      if (int st = r.Bits(4, &kind)) return st;
      break;
    default: break;
  }
  road->attributes |= (kind & 0xF) << 8;
  static const std::uint32_t kOptionBits[6] = {12, 13, 14, 20, 21, 22};
  // An entry carries one bit for each option set in the group, in ascending option order. A
  // cleared option takes no bit from the entry.
  for (int i = 0; i < 6; ++i)
    if ((g->option >> i) & 1) {
      if (int st = r.Bits(1, &v)) return st;
      if (v) road->attributes |= 1u << kOptionBits[i];
    }
  // With option bit 5 but not bit 4, attribute bit 21 has no stored bit and is set for every road
  // of the group.
  if ((g->option & 0x20) && !(g->option & 0x10)) road->attributes |= 1u << 21;
  std::uint32_t e = 0;
  if ((g->w & 0x8000) && (g->x & 1)) {
    if (int st = r.Bits(((g->x >> 1) & 7) + 1, &e)) return st;
  }
  if (e > 0) road->ext_flags = MDB_nod_group_ext_flags(nod, g, e);
  if (j > 0) {
    // The field can hold numbers above the item count. Numbers start at 1, so item 2 lies two
    // bytes after items16_pos.
    if (j > g->n2) return MDB_FAIL;
    std::uint8_t item[2];
    if (int st = MDB_file_read(nod->file, g->items16_pos + 2 * (j - 1), item, 2)) return st;
    road->item16 = U16(item);
  }
  return MDB_OK;
}

// Jumps straight to the speeds: 12 leading bits, then d bits for either form of reference, then
// the item number if present. NOD flag bit 14 must be set, otherwise these bits belong to later
// fields. With d = 20, no item number and D = 40, road 3 has its speeds at bit 152, byte 19.
int MDB_nod_group_road_speeds(MDB_nod_info_type* nod, const MDB_nod_group_type* g,
                              std::uint32_t road, std::uint8_t* first, std::uint8_t* second) {
  const std::uint32_t d = ((g->w >> 2) & 0x1F) + 8;
  if (road >= g->e) return MDB_FAIL;
  std::uint32_t skip = 12 + d;
  if (g->w & 0x800) skip += N2Bits(g->n2);
  if (skip + 6 > g->d) return MDB_FAIL;
  const std::uint64_t bit = std::uint64_t{road} * g->d + skip;
  MDB_bitstream_type s{};
  if (int st = MDB_bitstream_open_file(nod->file, static_cast<std::uint32_t>(g->entries_pos + bit / 8),
                                       bit % 8, &s))
    return st;
  std::uint32_t a = 0, b = 0;
  if (int st = MDB_bitstream_read_bits(&s, 3, &a)) return st;
  if (int st = MDB_bitstream_read_bits(&s, 3, &b)) return st;
  *first = static_cast<std::uint8_t>(a);
  *second = static_cast<std::uint8_t>(b);
  return MDB_OK;
}

// Finds the run that holds road a by its first road, kept in bits 8-15 of the run; the low six
// bits are the type. A run ends where the next begins, the last one at E. The whole range is
// cached, so other roads of the same run need no further reads.
int MDB_nod_group_road_type(MDB_nod_info_type* nod, const MDB_nod_group_type* g, std::uint32_t a,
                            MDB_nod_run_type* out) {
  CheckBusy(nod->run_valid, &nod->run_busy);
  for (int i = 0; i < 4; ++i) {
    const MDB_nod_run_type& e = nod->run_cache[i];
    if (nod->run_valid[i] && e.record == g->record && e.first <= a && a < e.end) {
      ToFront(nod->run_cache, nod->run_valid, i);
      *out = nod->run_cache[0];
      return MDB_OK;
    }
  }
  if (g->g == 0 || a >= g->e) return MDB_FAIL;
  const std::uint32_t runSize = nod->section5_record_size;
  auto first16 = [&](std::uint32_t i, std::uint32_t* v) -> int {
    std::uint8_t b[2];
    if (int st = MDB_file_read(nod->file, std::int64_t{g->runs_pos} + std::int64_t{i} * runSize, b, 2))
      return st;
    *v = U16(b);
    return MDB_OK;
  };
  std::uint32_t lo = 0, hi = g->g - 1u, v = 0;
  // Stops with lo and hi adjacent or equal, and the last run is then tested on its own. For first
  // roads 0, 4, 9 and E = 12, road 5 ends with lo = 1 and gets the range 4-9, while road 10 falls
  // in the last run, 9-12.
  while (lo + 1 < hi) {
    const std::uint32_t mid = (lo + hi) / 2;
    if (int st = first16(mid, &v)) return st;
    if (a < (v >> 8))
      hi = mid;
    else
      lo = mid;
  }
  std::uint32_t lov = 0, hiv = 0;
  if (int st = first16(lo, &lov)) return st;
  if (int st = first16(hi, &hiv)) return st;
  MDB_nod_run_type r{};
  r.record = g->record;
  if (lo != hi && a >= (hiv >> 8)) {
    r.type = static_cast<std::int32_t>(hiv & 0x3F);
    r.first = hiv >> 8;
    r.end = g->e;
  } else {
    r.type = static_cast<std::int32_t>(lov & 0x3F);
    r.first = lov >> 8;
    r.end = lo == hi ? g->e : (hiv >> 8);
  }
  // Runs out of order, or a road before the first run, give no type.
  if (a < r.first || r.end <= a) return MDB_FAIL;
  Insert(nod->run_cache, nod->run_valid, &nod->run_busy, r);
  *out = r;
  return MDB_OK;
}

int MDB_nod_group_item24(MDB_nod_info_type* nod, const MDB_nod_group_type* g, std::uint32_t item,
                         std::uint32_t* value) {
  // Items are numbered from 0, and the group must come from the group reader, which has checked
  // that all F items lie inside section 5.
  if (nod->section5_length == 0 || item >= g->f) return MDB_FAIL;
  std::uint8_t b[3];
  if (int st = MDB_file_read(nod->file, std::int64_t{g->items_pos} + 3 * std::int64_t{item}, b, 3))
    return st;
  *value = U24(b);
  return MDB_OK;
}
