// Subdivisions: their TRE records and extension records, the sections of
// their object data, and the walk over the subdivisions of one level that
// overlap the search area.
//
// The TRE records and the RGN pointer tables are outside input. A chain that
// never sets its last-in-chain bit, a first child outside the next level or
// one that points back to subdivisions already walked, and a pointer table
// whose sections run backwards or past the data all end in status 1; the walk
// never runs past the subdivisions of its level.

#include <algorithm>

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

std::uint32_t Span(const MDB_rect_type* r) {
  return static_cast<std::uint32_t>(r->east) - static_cast<std::uint32_t>(r->west);
}

// Slot of subdivision n: the most detailed slot whose first number is set
// and not above n. -1 when n is not a subdivision of the map.
int SubdivSlotOf(const MDB_work_area_tag_type* ctx, std::uint16_t n) {
  if (n == 0 || n > ctx->tre.subdiv_total) return -1;
  for (int slot = 0; slot < MDB_LEVELS; ++slot) {
    const std::uint16_t first = ctx->tre.first_subdiv[slot];
    if (first != 0 && first <= n) return slot;
  }
  return -1;
}

// Last subdivision number of a slot: just before the first one of the next
// more detailed occupied slot, or the total for the most detailed.
std::uint16_t SlotLast(const MDB_work_area_tag_type* ctx, int slot) {
  for (int s = slot - 1; s >= 0; --s)
    if (ctx->tre.first_subdiv[s]) return static_cast<std::uint16_t>(ctx->tre.first_subdiv[s] - 1);
  return ctx->tre.subdiv_total;
}

bool InSlot(const MDB_work_area_tag_type* ctx, int slot, std::uint32_t n) {
  return slot >= 0 && slot < MDB_LEVELS && ctx->tre.first_subdiv[slot] != 0 &&
         n >= ctx->tre.first_subdiv[slot] && n <= SlotLast(ctx, slot);
}

void ClearExtension(MDB_subdiv_type& s) {
  for (int i = 0; i < 3; ++i) s.ext_offset[i] = s.ext_length[i] = 0;
  for (int i = 0; i < 6; ++i) s.prec_offset[i] = s.prec_length[i] = 0;
  s.category_mask = 0;
}

// Fields of an extension record, in file order: (flag bit, value slot).
// Slots 0-2 the extended sections, 3 the category mask, 4-9 the precision
// streams in the order of MDB_PREC_*.
struct ExtField {
  int bit;
  int slot;
  bool precision;
};
constexpr ExtField kExtFields[] = {{0, 0, false},  {1, 1, false},  {2, 2, false},
                                   {10, 3, false}, {0, 4, true},   {1, 5, true},
                                   {2, 6, true},   {14, 7, true},  {15, 8, true},
                                   {16, 9, true}};

// Reads the fields of one record at the reader's position into values[10].
int ReadExtRecord(MDB_byte_reader_type* r, std::uint32_t flags, std::uint32_t* values) {
  const bool precision = (flags >> 11) & 7;
  for (const ExtField& f : kExtFields) {
    if (!((flags >> f.bit) & 1) || (f.precision && !precision)) continue;
    std::uint8_t b[4] = {};
    const std::uint16_t width = f.slot == 3 ? static_cast<std::uint16_t>(((flags >> 4) & 3) + 1) : 4;
    if (int st = MDB_byte_reader_read(r, b, width)) return st;
    values[f.slot] = U32(b);
  }
  return MDB_OK;
}

// A cursor over [start, start + length).
MDB_section_cursor_type Cursor(std::uint32_t start, std::uint32_t length) {
  MDB_section_cursor_type c{};
  c.start = c.pos = start;
  // Cursor lengths are 16-bit; a longer stream is cut to what they count.
  c.length = static_cast<std::uint16_t>(std::min<std::uint32_t>(length, 0xFFFF));
  c.next = 1;
  return c;
}

}  // namespace

bool MDB_rect_overlap(const MDB_rect_type* a, const MDB_rect_type* b) {
  if (a->south > b->north || b->south > a->north) return false;
  const std::uint32_t ab = static_cast<std::uint32_t>(b->west) - static_cast<std::uint32_t>(a->west);
  const std::uint32_t ba = static_cast<std::uint32_t>(a->west) - static_cast<std::uint32_t>(b->west);
  return ab <= Span(a) || ba <= Span(b);
}

// A rectangle no wider than the other overlaps it exactly when its west or
// its east edge lies inside the other, which the west-edge test above covers.
void MDB_rect_overlap(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag) {
  *flag = MDB_rect_overlap(a, b) ? 1 : 0;
}

void MDB_rect_inside(const MDB_rect_type* a, const MDB_rect_type* b, std::uint8_t* flag) {
  const std::uint64_t from = static_cast<std::uint32_t>(b->west) - static_cast<std::uint32_t>(a->west);
  *flag = (b->north <= a->north && b->south >= a->south && from + Span(b) <= Span(a)) ? 1 : 0;
}

int MDB_load_subdivision(MDB_work_area_tag_type* ctx, std::uint16_t n, std::uint8_t with_extension) {
  MDB_subdiv_type& s = ctx->subdiv;
  s.number = 0;
  s.ext_loaded = 0;
  const int slot = SubdivSlotOf(ctx, n);
  if (slot < 0) return MDB_FAIL;
  s.slot = static_cast<std::uint8_t>(slot);
  s.level_bits = ctx->tre.level_bits[slot];
  if (s.level_bits < 1 || s.level_bits > 24) return MDB_FAIL;
  const std::uint8_t precision = (ctx->tre.ext_flags >> 11) & 7;
  bool wantExt = with_extension != 0;
  s.precision_bits = 0;
  if (slot == ctx->tre.lowest_level && precision) {
    s.precision_bits = precision;
    wantExt = true;
  }
  const bool lowest = slot == ctx->tre.lowest_level;
  const std::uint32_t first = ctx->tre.first_subdiv[slot];
  const std::int64_t at =
      lowest ? std::int64_t{ctx->tre.subdiv_offset} + (first - 1) * 16 + std::int64_t{n - first} * 14
             : std::int64_t{ctx->tre.subdiv_offset} + std::int64_t{n - 1} * 16;
  std::uint8_t r[20] = {};
  if (int st = MDB_file_read(ctx->tre.file, at, r, lowest ? 18 : 20)) return st;
  const std::uint32_t word = U32(r);
  s.rgn_offset = word & 0x0FFFFFFF;
  s.kinds = static_cast<std::uint8_t>(word >> 28);
  s.lon = MapUnits24(r + 4);
  s.lat = MapUnits24(r + 7);
  const std::uint16_t wRaw = U16(r + 10), hRaw = U16(r + 12);
  s.last_in_chain = (wRaw >> 15) & 1;
  if (hRaw & 0x8000) s.kinds |= MDB_SUBDIV_NETWORK;
  const std::uint32_t shift = 32u - s.level_bits;
  // 0 stands for 0x8000 level units. Below 16 bits of resolution that is more
  // than half the circle, so the half-size is held at half the circle.
  auto half = [shift](std::uint16_t raw) {
    const std::uint64_t v = std::uint64_t{(raw & 0x7FFF) ? (raw & 0x7FFFu) : 0x8000u} << shift;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, 0x80000000u));
  };
  const std::uint32_t w = half(wRaw), h = half(hRaw);
  const auto lat = static_cast<std::uint32_t>(s.lat), lon = static_cast<std::uint32_t>(s.lon);
  s.bounds.north = static_cast<std::int32_t>(lat + h);
  s.bounds.south = static_cast<std::int32_t>(lat - h);
  s.bounds.west = static_cast<std::int32_t>(lon - w);
  s.bounds.east = static_cast<std::int32_t>(lon + w - (w == 0x80000000u ? 1 : 0));
  s.first_child = lowest ? 0 : U16(r + 14);
  const std::uint32_t nextWord = U32(r + (lowest ? 14 : 16));
  s.data_length = static_cast<std::uint16_t>((nextWord & 0xFFFF) - (word & 0xFFFF));
  if (wantExt) {
    if (int st = MDB_load_subdivision_ext(ctx, n)) return st;
  } else {
    ClearExtension(s);
  }
  s.number = n;
  return MDB_OK;
}

int MDB_load_subdivision_ext(MDB_work_area_tag_type* ctx, std::uint16_t n) {
  MDB_subdiv_type& s = ctx->subdiv;
  ClearExtension(s);
  s.ext_loaded = 1;
  const MDB_tre_info_type& tre = ctx->tre;
  if (tre.ext_first_subdiv == 0 || tre.ext_first_subdiv > n) return MDB_OK;
  if (std::uint32_t{n} >= std::uint32_t{tre.ext_first_subdiv} + tre.ext_count) return MDB_FAIL;
  std::uint8_t buffer[24];
  MDB_byte_reader_type reader{};
  const std::int64_t at =
      std::int64_t{tre.ext_offset} + std::int64_t{n - tre.ext_first_subdiv} * tre.ext_record_size;
  if (at > 0xFFFFFFFF) return MDB_FAIL;
  if (int st = MDB_byte_reader_open(&reader, tre.file, static_cast<std::uint32_t>(at), buffer,
                                    sizeof buffer))
    return st;
  std::uint32_t own[10] = {}, next[10] = {};
  if (int st = ReadExtRecord(&reader, tre.ext_flags, own)) return st;
  MDB_byte_reader_seek(&reader, at + tre.ext_record_size);
  if (int st = ReadExtRecord(&reader, tre.ext_flags, next)) return st;
  // A length is the next record's offset minus this one's; offsets that run
  // backwards are bad data and give an empty section.
  auto length = [&](int slot) { return next[slot] >= own[slot] ? next[slot] - own[slot] : 0u; };
  for (int i = 0; i < 3; ++i) {
    s.ext_offset[i] = own[i];
    s.ext_length[i] = length(i);
  }
  s.category_mask = own[3];
  for (int i = 0; i < 6; ++i) {
    s.prec_offset[i] = own[4 + i];
    s.prec_length[i] = length(4 + i);
  }
  return MDB_OK;
}

int MDB_prepare_sections(MDB_work_area_tag_type* ctx) {
  MDB_subdiv_type& s = ctx->subdiv;
  if (s.number == 0) return MDB_FAIL;
  if (s.prepared == s.number) return MDB_OK;
  s.prepared = 0;
  // Section starts: the first present kind right after the pointer table,
  // each further one at its pointer; an absent kind starts (empty) where the
  // next present kind does.
  int present[5];
  int m = 0;
  for (int k = 0; k < 5; ++k)
    if ((s.kinds >> k) & 1) present[m++] = k;
  std::uint32_t start[6] = {};
  if (m > 0) {
    const std::uint32_t table = 2u * static_cast<std::uint32_t>(m - 1);
    if (table > s.data_length) return MDB_FAIL;
    std::uint8_t ptr[8] = {};
    if (table > 0)
      if (int st = MDB_file_read(ctx->rgn.file,
                                 std::int64_t{ctx->rgn.data_offset} + s.rgn_offset, ptr, table))
        return st;
    start[0] = table;
    for (int i = 1; i < m; ++i) start[i] = U16(ptr + 2 * (i - 1));
    start[m] = s.data_length;
    for (int i = 0; i < m; ++i)
      if (start[i + 1] < start[i]) return MDB_FAIL;
  }
  std::uint32_t following = s.data_length;
  for (int k = 4, i = m - 1; k >= 0; --k) {
    if (i >= 0 && present[i] == k) {
      following = start[i];
      s.sections[k] = Cursor(start[i], start[i + 1] - start[i]);
      --i;
    } else {
      s.sections[k] = Cursor(following, 0);
    }
  }
  if (!s.ext_loaded) {
    if ((ctx->tre.ext_flags & 7) || s.precision_bits)
      if (int st = MDB_load_subdivision_ext(ctx, s.number)) return st;
  }
  for (int i = 0; i < 3; ++i) s.ext[i] = Cursor(0, s.ext_length[i]);
  for (int i = 0; i < 6; ++i) s.prec[i] = Cursor(s.prec_offset[i], s.prec_length[i]);
  s.ext_point_records = 0;
  s.compact_left = 0;
  s.compact_count = 0;
  s.prepared = s.number;
  return MDB_OK;
}

void MDB_reset_walk(MDB_work_area_tag_type* ctx) {
  for (auto& c : ctx->search.level_cursor) c = 0;
  ctx->search.point_state = MDB_enum_state_type{};
  ctx->search.line_state = MDB_enum_state_type{};
  ctx->search.area_state = MDB_enum_state_type{};
}

int MDB_next_subdivision(MDB_work_area_tag_type* ctx, std::uint8_t slot) {
  int L = slot;
  const int highest = ctx->tre.highest_level;
  while (L <= highest && ctx->tre.first_subdiv[L] == 0) ++L;
  if (L > highest || L >= MDB_LEVELS) return MDB_ABSENT;
  MDB_search_state_type& search = ctx->search;
  MDB_subdiv_type& s = ctx->subdiv;
  // Every turn moves the level cursor forward inside the level, so the loop
  // ends after at most the level's subdivisions.
  for (;;) {
    const std::uint16_t c = search.level_cursor[L];
    std::uint32_t candidate = 0;
    bool upward = true;
    if (c != 0) {
      if (s.number != c)
        if (int st = MDB_load_subdivision(ctx, c, 0)) return st;
      if (!s.last_in_chain) {
        candidate = std::uint32_t{c} + 1;
        upward = false;
      }
    } else if (L == highest) {
      candidate = ctx->tre.first_subdiv[L];
      upward = false;
    }
    if (upward) {
      if (L == highest) return MDB_ABSENT;
      for (;;) {
        if (int st = MDB_next_subdivision(ctx, static_cast<std::uint8_t>(L + 1))) return st;
        if (s.first_child != 0) break;
      }
      candidate = s.first_child;
      // A child outside this level, or one at or before the subdivisions
      // already walked, would make the walk run in a circle.
      if (candidate <= c || !InSlot(ctx, L, candidate)) return MDB_FAIL;
    } else if (!InSlot(ctx, L, candidate)) {
      // The chain ran past the level without its last-in-chain bit.
      return MDB_FAIL;
    }
    search.level_cursor[L] = static_cast<std::uint16_t>(candidate);
    if (int st = MDB_load_subdivision(ctx, static_cast<std::uint16_t>(candidate), 0)) return st;
    if (!MDB_rect_overlap(&s.bounds, &search.rect)) continue;
    std::uint8_t inside = 0;
    MDB_rect_inside(&search.exclusion, &s.bounds, &inside);
    if (inside) continue;
    // Only a map whose extension records carry category masks can tell that a
    // subdivision has none of the wanted categories.
    if (search.category_mask && (ctx->tre.ext_flags & (1u << 10)) && ctx->tre.ext_first_subdiv &&
        s.number >= ctx->tre.ext_first_subdiv) {
      const int st = MDB_load_subdivision_ext(ctx, s.number);
      if (st == MDB_OK && !(s.category_mask & search.category_mask)) continue;
      return st;
    }
    return MDB_OK;
  }
}

int MDB_subdiv_box(MDB_work_area_tag_type* ctx, MDB_rect_type* out, std::uint16_t n) {
  if (ctx->subdiv.number != n)
    if (int st = MDB_load_subdivision(ctx, n, 0)) return st;
  *out = ctx->subdiv.bounds;
  return MDB_OK;
}
