// Prefix sub-tables of section 17: short sorted lists of name prefixes, each
// naming the first entry of an order (cities, streets, streets by place,
// features) whose name starts with it, and their lookups; the place tables
// of a map's label subfile; small routines the searches share.
//
// A target read from a sub-table is checked against its order, so a
// damaged sub-table never sends a search outside it.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// Bit 0 of the flags word marks a body of uniform records that follow the word directly. Bit 15
// marks a body cut into slices, whose record layouts come from the region or country records
// instead. The table reader tests bit 0 first, so it wins when both are set.
constexpr std::uint16_t kPlain = 1;
constexpr std::uint16_t kSliced = 0x8000;

// The next three functions unpack the layout from the flags word: bits 3-7 give a record size of 2
// to 33 bytes, bits 1-2 a target width of 1 to 4, bits 8-11 a prefix length of 1 to 16. For
// example 0x032D gives size 7, width 3 and prefix 4, which fill the record exactly.
std::uint32_t RecordSize(std::uint16_t flags) { return ((flags >> 3) & 0x1F) + 2u; }
std::uint32_t TargetWidth(std::uint16_t flags) { return ((flags >> 1) & 3) + 1u; }
std::uint32_t PrefixLength(std::uint16_t flags) { return ((flags >> 8) & 0xF) + 1u; }

// Reads a little-endian word that must lie wholly before `end`. The position is 64-bit, so adding
// 2 cannot wrap round the check.
int ReadPrefixWord(const MDB_mdr_ctx* ctx, std::uint64_t at, std::uint64_t end, std::uint16_t* value) {
  if (at + 2 > end) return MDB_FAIL;
  std::uint8_t b[2];
  if (int st = MDB_file_read(ctx->file, static_cast<std::int64_t>(at), b, 2)) return st;
  *value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return MDB_OK;
}

struct PrefixSearch {
  const MDB_mdr_ctx* ctx;
  const MDB_mdr_prefix_tbl_type* table;
  const char* key;
  std::uint32_t length;
  std::uint32_t base;  // records before the searched range
  // A compare callback can only answer with an order, so a failed read leaves its cause here for
  // PrefixRangeLookup to return after the search.
  int status;
};

// Positions from the search are 0-based while record numbers start at 1. The result is 0 for
// equal, 1 when the key sorts before the record, 2 when it sorts after, and 3 when the record
// could not be read.
int ComparePrefix(void* data, std::int32_t position) {
  auto* s = static_cast<PrefixSearch*>(data);
  MDB_mdr_prefix_rec_type r{};
  if (int st = MDB_mdr_read_prefix_rec(s->ctx, s->table, static_cast<std::uint32_t>(position) + 1, &r)) {
    s->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&s->ctx->srt, s->key, r.prefix, s->length, 0);
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

// The lookup over records lo..hi (1-based) of the table; targets get `base`
// added and must lie in 1..the table's target count.
int PrefixRangeLookup(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::uint32_t lo, std::uint32_t hi,
           std::uint32_t base, std::int32_t* first, std::uint32_t* count, std::uint32_t* position, const char* key,
           std::uint32_t key_length, int want_records) {
  *first = -1;
  *count = 0;
  // Search positions are signed 32-bit numbers, hence the upper limit on `hi`. An empty range is
  // an error here, not a lookup without a match.
  if (!key || lo == 0 || hi < lo || hi > table->count || hi > 0x7FFFFFFF) return MDB_FAIL;
  // Records hold only the start of a name, so a longer key is compared over the stored length
  // alone: a key of 9 against prefixes of 4 uses 4. A shorter key can match a run of several
  // records.
  PrefixSearch s{ctx, table, key, std::min(key_length, PrefixLength(table->flags)), base, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found =
      MDB_binary_search(ComparePrefix, &s, static_cast<std::int32_t>(lo - 1), static_cast<std::int32_t>(hi - 1), &at);
  if (s.status != MDB_OK) return s.status;
  // Without a match the position may be an insertion point just past the range. For records 1..5 a
  // position of 5 becomes 4, the last record, so the caller still gets a nearby target in `first`,
  // with a count of 0.
  const std::uint32_t clamped = std::clamp<std::uint32_t>(at < 0 ? 0 : static_cast<std::uint32_t>(at), lo - 1, hi - 1);
  // Reads record n and turns its target into an entry number of the whole order. The sum is made
  // in 64 bits so that a large target plus `base` cannot wrap back into the valid range.
  auto target = [&](std::uint32_t n, std::uint32_t* value) {
    MDB_mdr_prefix_rec_type r{};
    if (int st = MDB_mdr_read_prefix_rec(ctx, table, n, &r)) return st;
    const std::uint64_t t = std::uint64_t{r.target} + base;
    if (t == 0 || t > table->target_count) return static_cast<int>(MDB_FAIL);
    *value = static_cast<std::uint32_t>(t);
    return static_cast<int>(MDB_OK);
  };
  std::uint32_t firstTarget = 0;
  if (int st = target(clamped + 1, &firstTarget)) return st;
  *first = static_cast<std::int32_t>(firstTarget);
  // This position is 0-based and counts from the start of the table passed in, which for a sliced
  // lookup is the slice.
  if (position) *position = clamped;
  if (found <= 0) return MDB_OK;
  // The caller chooses the unit of the count: matching prefix records here, or the entries of the
  // order they cover below.
  if (want_records) {
    *count = static_cast<std::uint32_t>(found);
    return MDB_OK;
  }
  // With clamped 3 and two records found, the run is records 4 and 5, and the record after it is
  // number 6.
  const std::uint32_t after = clamped + static_cast<std::uint32_t>(found) + 1;  // 1-based record after the run
  // No later record bounds the run, so it extends to the last entry allowed. A first target of 91
  // with a target count of 100 gives 10 entries.
  if (after > hi) {
    *count = table->target_count - firstTarget + 1;
    return MDB_OK;
  }
  std::uint32_t next = 0;
  if (int st = target(after, &next)) return st;
  // Targets must not descend; otherwise the unsigned subtraction below would give a huge count.
  // Targets 40 and 55 give 15 entries.
  if (next < firstTarget) return MDB_FAIL;
  *count = next - firstTarget;
  return MDB_OK;
}

// The slice offset, flags word and the street field of a region or
// country record.
struct SliceFields {
  // Regions and countries are read into this one shape so that MDB_mdr_scope_prefix_range can
  // handle both with the same loop. `second` stays 0 for regions.
  bool principal = false;
  std::uint32_t offset = 0, street = 0, second = 0;
  std::uint16_t flags = 0;
};

int RegionFields(const MDB_mdr_ctx* ctx, std::uint32_t n, SliceFields* f) {
  MDB_mdr_region_type r{};
  if (int st = MDB_mdr_read_region(ctx, &r, n)) return st;
  *f = {r.principal_flag != 0, r.extra, r.street_link, 0, r.extra16};
  return MDB_OK;
}

int CountryFields(const MDB_mdr_ctx* ctx, std::uint32_t n, SliceFields* f) {
  MDB_mdr_country_type c{};
  if (int st = MDB_mdr_read_country(ctx, &c, n)) return st;
  *f = {c.principal_flag != 0, c.extra, c.street_link, c.second_street_link, c.extra16};
  return MDB_OK;
}

// Checks that the slice is a whole number of records inside the table, then derives the count: 21
// bytes of 7-byte records make 3. The offset is tested before it is subtracted from the table
// length, so that subtraction cannot wrap.
int FinishSlice(std::uint32_t table_length, MDB_mdr_prefix_slice_type* slice) {
  const std::uint32_t size = RecordSize(slice->flags);
  if (slice->length == 0 || slice->length % size || slice->offset > table_length ||
      slice->length > table_length - slice->offset)
    return MDB_FAIL;
  slice->count = slice->length / size;
  return MDB_OK;
}

}  // namespace

// Sub-tables lie one after another, each a variable-length number giving its body length and then
// the body, so reaching number k (from 1) means stepping over the k - 1 before it. `target_count`
// is the size of the order the targets point into, and later lookups use it as their limit.
int MDB_mdr_read_prefix_table(const MDB_mdr_ctx* ctx, std::uint32_t k, std::uint32_t target_count,
                              MDB_mdr_prefix_tbl_type* table) {
  *table = MDB_mdr_prefix_tbl_type{};
  const MDB_mdr_section_type& s = ctx->sections[17];
  if (s.length == 0 || k == 0) return MDB_FAIL;
  const std::uint64_t end = SectionEnd(ctx, 17);
  if (end == 0) return MDB_FAIL;
  std::uint32_t pos = s.offset, length = 0;
  for (std::uint32_t i = 1; i <= k; ++i) {
    if (pos >= end) return MDB_FAIL;
    if (int st = MDB_read_varnum(ctx->file, &pos, &length)) return st;
    if (pos > end) return MDB_FAIL;
    if (i < k) {
      // The sum is taken in 64 bits, so an oversized length is caught here before it can move
      // `pos` out of the section.
      if (std::uint64_t{pos} + length > end) return MDB_FAIL;
      pos += length;
    }
  }
  // The loop checks only the bodies it skips; this checks the one that was asked for.
  if (std::uint64_t{pos} + length > end) return MDB_FAIL;
  table->target_count = target_count;
  std::uint16_t flags = 0;
  if (length < 2) return MDB_FAIL;
  if (int st = ReadPrefixWord(ctx, pos, end, &flags)) return st;
  if (flags & kPlain) {
    const std::uint32_t size = RecordSize(flags);
    if (PrefixLength(flags) + TargetWidth(flags) > size) return MDB_FAIL;
    table->start = pos + 2;
    table->flags = flags;
    table->body_length = length - 2;
    // The division drops trailing bytes that do not fill a record: a length of 23 less the flags
    // word leaves 21 bytes, or 3 records of 7.
    table->count = (length - 2) / size;
    return table->count ? MDB_OK : MDB_FAIL;
  }
  // The count stays 0 for a sliced table, because its records can only be counted once a region or
  // country has supplied a slice and its flags. An unscoped lookup on it therefore finds nothing.
  if (flags & kSliced) {
    if (length < 4) return MDB_FAIL;
    if (int st = ReadPrefixWord(ctx, pos + 2, end, &table->second)) return st;
    table->start = pos + 4;
    table->flags = flags;
    table->body_length = length - 4;
  }
  // A word with neither flag also ends here, with success and an empty table.
  return MDB_OK;
}

// Record numbers start at 1. A record holds the prefix, then the target, then possibly bytes that
// are not used.
int MDB_mdr_read_prefix_rec(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::uint32_t n,
                            MDB_mdr_prefix_rec_type* record) {
  *record = MDB_mdr_prefix_rec_type{};
  if (n == 0 || n > table->count) return MDB_FAIL;
  const std::uint32_t size = RecordSize(table->flags), prefix = PrefixLength(table->flags);
  const std::uint32_t width = TargetWidth(table->flags);
  if (prefix + width > size) return MDB_FAIL;
  const std::uint64_t at = table->start + std::uint64_t{size} * (n - 1);
  const std::uint64_t end = SectionEnd(ctx, 17);
  if (end == 0 || at + size > end) return MDB_FAIL;
  // The size field allows at most 33 bytes, so the buffer holds the largest record.
  std::uint8_t b[40] = {};
  if (int st = MDB_file_read(ctx->file, static_cast<std::int64_t>(at), b, size)) return st;
  std::memcpy(record->prefix, b, prefix);
  // The target is little-endian: bytes 34 12 in hex give 0x1234.
  for (std::uint32_t i = 0; i < width; ++i) record->target |= std::uint32_t{b[prefix + i]} << (8 * i);
  return MDB_OK;
}

int MDB_mdr_prefix_lookup(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::int32_t* first,
                          std::uint32_t* count, std::uint32_t* position, const char* key,
                          std::uint32_t key_length, int want_records) {
  *first = -1;
  *count = 0;
  if (!table || table->count == 0) return MDB_OK;  // a table that holds nothing finds nothing
  return PrefixRangeLookup(ctx, table, 1, table->count, 0, first, count, position, key, key_length, want_records);
}

// Works in one of two ways. If the table is sliced and the section flags say the place records
// describe slices, it searches the place's own slice as a small table; otherwise it narrows the
// shared table to the place's range of records.
int MDB_mdr_scoped_prefix_lookup(const MDB_mdr_ctx* ctx, const MDB_mdr_prefix_tbl_type* table, std::int32_t* first,
                                 std::uint32_t* count, std::uint32_t* position, const char* key,
                                 std::uint32_t key_length, std::uint32_t scope_number, std::uint8_t scope_kind,
                                 int want_records) {
  *first = -1;
  *count = 0;
  if (!ctx || !table || !key) return MDB_FAIL;
  const bool regionSlices = scope_kind == 9 && (Flags(ctx, 28) & 0x20);
  const bool countrySlices = scope_kind == 10 && (Flags(ctx, 29) & 0x40);
  if ((table->flags & kSliced) && (regionSlices || countrySlices)) {
    MDB_mdr_prefix_slice_type slice{};
    const int st = regionSlices ? MDB_mdr_region_prefix_slice(ctx, scope_number, table->body_length, &slice)
                                : MDB_mdr_country_prefix_slice(ctx, scope_number, table->body_length, &slice);
    if (st) return st;
    // The copy leaves the caller's table untouched. The slice has its own record layout, and its
    // offset counts from the start of the table body.
    MDB_mdr_prefix_tbl_type part = *table;
    part.start = table->start + slice.offset;
    part.flags = slice.flags;
    part.count = slice.count;
    part.body_length = slice.length;
    // A run that reaches the end of the slice is counted up to this limit, so it stops at the
    // place's last street instead of the end of the order.
    part.target_count = std::min(slice.last_street, table->target_count);
    // These flags come from the place record and have not passed the check made when a plain table
    // is read.
    if (PrefixLength(part.flags) + TargetWidth(part.flags) > RecordSize(part.flags)) return MDB_FAIL;
    // Slice targets count from the place's first street, which is passed as the base: with a first
    // street of 501, a stored target of 0 means entry 501.
    return PrefixRangeLookup(ctx, &part, 1, part.count, slice.first_street, first, count, position, key, key_length,
                  want_records);
  }
  std::uint32_t lo = 0, hi = 0;
  if (int st = MDB_mdr_scope_prefix_range(ctx, table->count, scope_number, scope_kind, &lo, &hi)) return st;
  return PrefixRangeLookup(ctx, table, lo, hi, 0, first, count, position, key, key_length, want_records);
}

// Gives the 1-based, inclusive range of prefix records that belong to region (kind 9) or country
// (kind 10) `number`. The place's own record holds the start, and the end comes from the next
// place that has one.
int MDB_mdr_scope_prefix_range(const MDB_mdr_ctx* ctx, std::uint32_t record_count, std::uint32_t number,
                               std::uint8_t kind, std::uint32_t* first, std::uint32_t* last) {
  *first = *last = 0;
  if (number == 0 || number == 0xFFFFFFFFu) return MDB_FAIL;
  if (kind != 9 && kind != 10) return MDB_FAIL;
  const int section = kind == 9 ? 28 : 29;
  const std::uint32_t places = Count(ctx, section);
  if (kind == 9 && places == 0) return MDB_FAIL;
  const bool ranged = kind == 9 ? (Flags(ctx, 28) & 0x18) : (Flags(ctx, 29) & 0x30);
  if (ranged) {
    if (number > places) return MDB_FAIL;
    auto read = kind == 9 ? RegionFields : CountryFields;
    SliceFields f{};
    if (int st = read(ctx, number, &f)) return st;
    *first = f.offset;
    *last = record_count;
    for (std::uint32_t n = number + 1; n <= places; ++n) {
      SliceFields g{};
      if (int st = read(ctx, n, &g)) return st;
      // Places with offset 0 have no records and are passed over. If place 3 starts at 40, place 4
      // has 0 and place 5 starts at 62, place 3 owns 40..61.
      if (g.offset) {
        if (g.offset == 0 || g.offset - 1 < *first) return MDB_FAIL;
        *last = g.offset - 1;
        break;
      }
    }
    // A start of 0 means the place has no records. A start beyond the table leaves first above
    // last, which PrefixRangeLookup refuses.
    if (*first == 0 || *last > record_count) return MDB_FAIL;
    return MDB_OK;
  }
  // Without stored starts nothing divides the records among places, so the whole table can only be
  // used when there is a single place.
  if (places != 1) return MDB_FAIL;
  *first = record_count ? 1 : 0;
  *last = record_count;
  return MDB_OK;
}

// The slice starts out running to the end of the table and the last entry of section 21. The next
// principal region with a street link then cuts both ends: if this slice starts at 280 and that
// region has offset 350 and street 801, the length is 70 and the last street 800.
int MDB_mdr_region_prefix_slice(const MDB_mdr_ctx* ctx, std::uint32_t region, std::uint32_t table_length,
                                MDB_mdr_prefix_slice_type* slice) {
  *slice = MDB_mdr_prefix_slice_type{};
  const std::uint32_t regions = Count(ctx, 28);
  if (region == 0 || region > regions) return MDB_FAIL;
  SliceFields f{};
  if (int st = RegionFields(ctx, region, &f)) return st;
  *slice = {f.flags, f.street, f.offset, 0, 0, Count(ctx, 21)};
  std::uint32_t endOffset = table_length;
  for (std::uint32_t n = region + 1; n <= regions; ++n) {
    SliceFields g{};
    if (int st = RegionFields(ctx, n, &g)) return st;
    if (g.principal && g.street) {
      endOffset = g.offset;
      slice->last_street = g.street - 1;
      break;
    }
  }
  // Must come before the unsigned subtraction, which would wrap if the later region started
  // earlier in the table.
  if (endOffset < f.offset) return MDB_FAIL;
  slice->length = endOffset - f.offset;
  return FinishSlice(table_length, slice);
}

// Unlike for regions, the two ends are found separately: the bytes end at the next greater offset
// of a later country, the streets at the next principal country with a street link. They may come
// from different records, so the loop runs until it has both.
int MDB_mdr_country_prefix_slice(const MDB_mdr_ctx* ctx, std::uint32_t country, std::uint32_t table_length,
                                 MDB_mdr_prefix_slice_type* slice) {
  *slice = MDB_mdr_prefix_slice_type{};
  const std::uint32_t countries = Count(ctx, 29);
  if (country == 0 || country > countries) return MDB_FAIL;
  SliceFields f{};
  if (int st = CountryFields(ctx, country, &f)) return st;
  // A country without a first street link is described by its second one. The limit and the later
  // countries' links must then come from that same numbering.
  const bool second = f.street == 0;
  *slice = {f.flags, second ? f.second : f.street, f.offset, 0, 0, second ? ctx->value640 : Count(ctx, 22)};
  std::uint32_t endOffset = table_length;
  bool lengthFound = false, lastFound = false;
  for (std::uint32_t n = country + 1; n <= countries && !(lengthFound && lastFound); ++n) {
    SliceFields g{};
    if (int st = CountryFields(ctx, n, &g)) return st;
    // Countries that repeat this offset or have none are skipped; stopping at an equal one would
    // give a slice of length 0.
    if (!lengthFound && g.offset > f.offset) {
      endOffset = g.offset;
      lengthFound = true;
    }
    const std::uint32_t street = second ? g.second : g.street;
    if (!lastFound && g.principal && street) {
      slice->last_street = street - 1;
      lastFound = true;
    }
  }
  // If the offset lies beyond the table this wraps, and FinishSlice rejects the slice by its
  // offset test.
  slice->length = endOffset - f.offset;
  return FinishSlice(table_length, slice);
}

std::uint32_t MDB_lowest_bit(std::uint32_t x) {
  // Zero has no set bit, and the loop below would not end on it. For 40, binary 101000, the result
  // is 3.
  if (x == 0) return 32;
  std::uint32_t n = 0;
  while (!(x & 1)) {
    x >>= 1;
    ++n;
  }
  return n;
}

// Slot numbers outside 0..2 are ignored. The pointer is cleared, so releasing the same slot twice
// does nothing the second time.
int MDB_mdr_free_block(void** blocks, int slot) {
  if (slot < 0 || slot > 2) return MDB_OK;
  if (blocks[slot]) MDB_free(&blocks[slot]);
  blocks[slot] = nullptr;
  return MDB_OK;
}

namespace {

// Adapts the directory's callback to the map search's signature. Without a callback the answer is
// true, the same as a nonzero result from one.
bool DirectoryProgress(std::uint32_t what, std::uint32_t percent, void* data) {
  const auto* directory = static_cast<const MDB_mdr_ctx*>(data);
  return !directory->progress ||
         directory->progress(static_cast<int>(what), static_cast<int>(percent), directory->progress_data) != 0;
}

}  // namespace

MDB_work_area_tag_type* MDB_map_set_progress(MDB_work_area_tag_type* map, const MDB_mdr_ctx* directory) {
  map->search.progress = directory && directory->progress ? DirectoryProgress : nullptr;
  // The map keeps the pointer itself, so the directory must outlive its use by the search, or be
  // replaced by calling again with null.
  map->search.progress_data = const_cast<MDB_mdr_ctx*>(directory);
  return map;
}

namespace {

// Record n of a place table of the label subfile, its first `want` bytes.
int ReadPlaceRecord(MDB_work_area_tag_type* map, const MDB_lbl_section_type& t, std::uint32_t n, std::uint8_t* out,
                    std::uint32_t want) {
  std::memset(out, 0, want);
  // Records count from 1, and n must not be 0 because n - 1 is unsigned; callers answer 0
  // themselves. Steps use the table's record size, which may exceed the bytes wanted.
  if (n > t.count) return MDB_ABSENT;
  if (t.record_size < want) return MDB_FAIL;
  return MDB_file_read(map->lbl.file, std::int64_t{t.offset} + std::int64_t{n - 1} * t.record_size, out, want);
}

}  // namespace

// The first level is the label subfile's region table (a number of the
// second level, then a label), the second its country table (a label).
int MDB_lbl_read_place_index(MDB_work_area_tag_type* map, std::uint32_t n, std::uint32_t* label,
                             std::uint32_t* next) {
  *label = *next = 0;
  if (n == 0) return MDB_OK;
  // Two bytes give the second-level number (low 14 bits) and three the label (low 22 bits). Bytes
  // 05 40 10 00 00 give number 5 and label 16.
  std::uint8_t b[5];
  const int st = ReadPlaceRecord(map, map->lbl.region, n, b, sizeof b);
  // All ones tells a missing record apart from a record whose label is 0.
  if (st == MDB_ABSENT) *label = 0xFFFFFFFFu;
  if (st) return st;
  *next = (b[0] | (b[1] << 8)) & 0x3FFF;
  *label = (b[2] | (b[3] << 8) | (std::uint32_t{b[4]} << 16)) & 0x3FFFFF;
  return MDB_OK;
}

int MDB_lbl_read_place_label(MDB_work_area_tag_type* map, std::uint32_t n, std::uint32_t* label) {
  *label = 0;
  if (n == 0) return MDB_OK;
  std::uint8_t b[3];
  const int st = ReadPlaceRecord(map, map->lbl.country, n, b, sizeof b);
  if (st == MDB_ABSENT) *label = 0xFFFFFFFFu;
  if (st) return st;
  *label = (b[0] | (b[1] << 8) | (std::uint32_t{b[2]} << 16)) & 0x3FFFFF;
  return MDB_OK;
}

int MDB_lbl_resolve_place(MDB_work_area_tag_type* map, std::uint32_t index, std::uint32_t* label,
                          std::uint32_t* second_label) {
  *label = *second_label = 0;
  // The low 14 bits are a record number, and bit 0x4000 says which level it belongs to. Index 7
  // reads first-level record 7 and follows its link; 0x4007 goes straight to second-level record 7
  // and leaves `label` at 0.
  std::uint32_t i = index & 0x3FFF;
  if (i && !(index & 0x4000)) {
    std::uint32_t next = 0;
    if (int st = MDB_lbl_read_place_index(map, i, label, &next)) return st;
    i = next;
  }
  if (i) return MDB_lbl_read_place_label(map, i, second_label);
  return MDB_OK;
}
