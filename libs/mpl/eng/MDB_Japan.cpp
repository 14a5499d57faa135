// Japanese address tables: prefectures, cities and housing areas.
//
// A record whose label has bit 23 takes its first child from the record its
// child field names; that record's own field is used as it stands, so a
// chain of shared starts is followed once and can never loop. A child range
// or a companion part runs to the next record without bit 23; finding it is
// bounded by the table. Companion offsets wider than 4 bytes, child ranges
// outside the child table and companion parts outside their section are bad
// data (1). A sorted list's entries are as wide as the bit length of the
// parent's child count.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_jpn.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Each level below prefecture is listed by the level above it, so code that works on cities or
// housing areas takes level - 1 to reach the parent's table and companion section.
enum JpnLevel { kJpnPrefecture = 0, kJpnCity = 1, kJpnHousing = 2 };

// For one level: the records themselves, the table their child ranges point into, and the section
// holding the companion parts that carry the sorted child lists.
struct JpnTables {
  const MDB_lbl_section_type* table;
  const MDB_lbl_section_type* child;
  const MDB_lbl_section_type* companion;
};

// Any level other than prefecture gets the city tables. Housing areas have no children, so this is
// not meant for reading their records; they are parsed by MDB_jpn_read_housing_area.
JpnTables JpnTablesOf(const MDB_work_area_tag_type* ctx, int level) {
  const MDB_lbl_info_type& l = ctx->lbl;
  if (level == kJpnPrefecture) return {&l.prefecture, &l.prefecture_city, &l.prefecture_index};
  return {&l.prefecture_city, &l.housing_area, &l.city_index};
}

// Bytes needed to store a record number up to count: 255 gives 1, 256 gives 2, 65536 gives 3.
std::uint32_t JpnWidth(std::uint32_t count) {
  return count < 0x100 ? 1 : count < 0x10000 ? 2 : count < 0x1000000 ? 3 : 4;
}

// The stored fields of record n of a prefecture or city table.
struct JpnRaw {
  std::uint32_t label;  // the whole 24-bit field
  std::int32_t second;
  std::uint32_t child;
  std::uint32_t companion;
};

// Parses one record without following shared starts. Record numbers are 1-based; 0, a number past
// the table, or a table with flag bit 0 or 2 set gives MDB_ABSENT. Flag bit 1 means the second
// label is not stored, and bits 3 to 5 hold the width of the companion offset.
int JpnReadRaw(const MDB_work_area_tag_type* ctx, const JpnTables& t, std::uint32_t n, JpnRaw* raw) {
  const MDB_lbl_section_type& s = *t.table;
  if (n == 0 || n > s.count) return MDB_ABSENT;
  if (s.flags & 5) return MDB_ABSENT;
  const std::uint32_t m = (s.flags >> 3) & 7;
  if (m > 4) return MDB_FAIL;
  // The child field may hold a child number or, for a label with bit 23, a number in this same
  // table, so its width must fit the larger of the two counts. With 47 prefectures and 1900 cities
  // it is 2 bytes.
  const std::uint32_t w = JpnWidth(std::max(s.count, t.child->count));
  // The largest case is 3 + 3 + 4 + 4 = 14 bytes, which is the size of r; the limit on m above
  // keeps it so.
  const std::uint32_t need = 3 + ((s.flags & 2) ? 0 : 3) + w + m;
  if (need > s.record_size) return MDB_FAIL;
  std::uint8_t r[14] = {};
  if (int st = MDB_file_read(ctx->lbl.file, std::int64_t{s.offset} + std::int64_t{n - 1} * s.record_size, r, need))
    return st;
  raw->label = U24(r);
  std::uint32_t at = 3;
  // -1 marks a missing second label, a value the 22-bit mask below cannot produce.
  raw->second = -1;
  if (!(s.flags & 2)) {
    raw->second = static_cast<std::int32_t>(U24(r + at) & 0x3FFFFF);
    at += 3;
  }
  raw->child = MDB_le_unsigned(r + at, w);
  raw->companion = m ? MDB_le_unsigned(r + at + w, m) : 0;
  return MDB_OK;
}

// A parent record with its shared start and ranges resolved. first and last are inclusive 1-based
// child numbers, last == first - 1 is an empty range, and companion is -1 when the table stores no
// companion offsets.
struct JpnParent {
  std::int32_t label, second;
  std::uint32_t first, last;
  std::int64_t companion;
  std::uint32_t companion_size;
};

// Resolves a record by looking at its neighbours: the start may come from a shared record, while
// both ends come from the next record that has its own start. If records 1 and 2 start at children
// 1 and 5, record 1 covers 1 to 4.
int JpnReadParent(const MDB_work_area_tag_type* ctx, int level, std::uint32_t n, JpnParent* out) {
  const JpnTables t = JpnTablesOf(ctx, level);
  JpnRaw raw{};
  if (int st = JpnReadRaw(ctx, t, n, &raw)) return st;
  out->label = static_cast<std::int32_t>(raw.label & 0x3FFFFF);
  out->second = raw.second;
  std::uint32_t first = raw.child;
  if (raw.label & 0x800000) {
    JpnRaw shared{};
    if (raw.child == 0 || raw.child > t.table->count) return MDB_FAIL;
    // The number was checked against the table just above, so an absent record here means bad data
    // rather than a missing entry.
    if (int st = JpnReadRaw(ctx, t, raw.child, &shared)) return st == MDB_ABSENT ? MDB_FAIL : st;
    first = shared.child;
  }
  // Defaults for the last parent in the table, whose children and companion part run to the end of
  // their sections.
  std::uint32_t last = t.child->count;
  const bool hasCompanion = ((t.table->flags >> 3) & 7) != 0;
  std::uint32_t companionEnd = t.companion->length;
  for (std::uint32_t k = n + 1; k <= t.table->count; ++k) {
    JpnRaw next{};
    if (int st = JpnReadRaw(ctx, t, k, &next)) return st;
    // A record with bit 23 holds a number of this table in its child field, not a child number, so
    // it cannot mark where the range ends.
    if (next.label & 0x800000) continue;
    // Child numbers start at 1; without this test a 0 would wrap to 0xFFFFFFFF in the subtraction
    // below.
    if (next.child == 0) return MDB_FAIL;
    last = next.child - 1;
    companionEnd = next.companion;
    break;
  }
  // first may be one past the child table so that a trailing parent can be empty. With 10
  // children, first 11 and last 10 is accepted, and first 12 is bad data.
  if (first == 0 || first > t.child->count + 1 || last > t.child->count || last + 1 < first) return MDB_FAIL;
  out->first = first;
  out->last = last;
  out->companion = -1;
  out->companion_size = 0;
  if (hasCompanion) {
    if (companionEnd < raw.companion || companionEnd > t.companion->length) return MDB_FAIL;
    out->companion = raw.companion;
    out->companion_size = companionEnd - raw.companion;
  }
  return MDB_OK;
}

// Without a progress callback a search cannot be stopped; with one, a return of zero stops it.
bool JpnStopped(MDB_work_area_tag_type* ctx) {
  return ctx->search.progress && !ctx->search.progress(0, 0, ctx->search.progress_data);
}

// Decodes into the caller's buffer. No buffer or no room is not an error, and a label that names
// no text leaves an empty string with MDB_OK, so records without a name do not end a search.
int JpnDecode(MDB_work_area_tag_type* ctx, std::int32_t label, char* text, std::uint32_t size) {
  if (!text || size == 0) return MDB_OK;
  text[0] = '\0';
  // MDB_lbl_get_text takes the reference by pointer, so it gets a copy and the caller's label
  // stays as read.
  std::int32_t ref = label;
  const int st = MDB_lbl_get_text(ctx, &ref, 5, text, size, MDB_TXT_NARROW);
  return st == MDB_ABSENT ? MDB_OK : st;
}

// Entry j of a parent's sorted list: the child's number.
int JpnSortedChild(MDB_work_area_tag_type* ctx, int level, const MDB_jpn_search_type* s, std::uint32_t j,
                   std::uint32_t* child) {
  // The sorted lists of a level's records lie in the parent level's companion section.
  const MDB_lbl_section_type& comp = *JpnTablesOf(ctx, level - 1).companion;
  // Entries are packed from the high bit down with no padding between them. Entry 3 of a 3-bit
  // list starts at bit 9: byte 1 is read, shifted right by 8 - 1 - 3 = 4 and masked with 7.
  const std::uint32_t b = s->bits;
  if (b == 0 || b > 32 || s->companion < 0) return MDB_FAIL;
  const std::uint64_t bit = std::uint64_t{j} * b;
  if (bit + b > std::uint64_t{s->companion_size} * 8) return MDB_FAIL;
  // A 32-bit entry that starts at bit 7 of a byte spans 39 bits, hence 5 bytes at most.
  std::uint8_t r[5] = {};
  const auto bytes = static_cast<std::uint32_t>((bit % 8 + b + 7) / 8);
  if (int st = MDB_file_read(ctx->lbl.file, std::int64_t{comp.offset} + s->companion + static_cast<std::int64_t>(bit / 8), r,
                             bytes))
    return st;
  std::uint64_t v = 0;
  for (std::uint32_t i = 0; i < bytes; ++i) v = (v << 8) | r[i];
  v >>= bytes * 8 - bit % 8 - b;
  v &= (std::uint64_t{1} << b) - 1;
  // Entries count from 1 within the parent: with first 5, the value 2 is child 6. A value of 0 or
  // one past last is bad data.
  const std::uint64_t n = v + s->first - 1;
  if (v == 0 || n < s->first || n > s->last) return MDB_FAIL;
  *child = static_cast<std::uint32_t>(n);
  return MDB_OK;
}

// The labels of record n of a child level: display and (when the table has
// one) second label.
int JpnLabels(MDB_work_area_tag_type* ctx, int level, std::uint32_t n, std::int32_t* label, std::int32_t* second) {
  // City labels come from the raw record, which avoids the scan for the end of the range that a
  // full parent read makes on each comparison.
  if (level == kJpnHousing) {
    MDB_jpn_housing_area_type h{};
    if (int st = MDB_jpn_read_housing_area(ctx, static_cast<std::int32_t>(n), &h)) return st;
    *label = h.label;
    *second = h.second_label;
    return MDB_OK;
  }
  JpnRaw raw{};
  if (int st = JpnReadRaw(ctx, JpnTablesOf(ctx, level), n, &raw)) return st;
  *label = static_cast<std::int32_t>(raw.label & 0x3FFFFF);
  *second = raw.second;
  return MDB_OK;
}

// Context passed through the void pointer of the binary search. The callback can only return a
// small code, so the real error is left in status and must be checked before the hit count is
// used.
struct JpnCompareCall {
  MDB_work_area_tag_type* ctx;
  MDB_jpn_search_type* s;
  const char* name;
  std::uint32_t length;
  int level;
  int status;
};

// Returns 0 for a match, 1 when the name sorts before the record, 2 when it sorts after, and 3 on
// an error with status set. The caller's text buffer is the scratch space, so it changes with each
// comparison.
int JpnCompare(void* data, std::int32_t at) {
  auto* c = static_cast<JpnCompareCall*>(data);
  MDB_jpn_search_type* s = c->s;
  // In a sorted search this is a position counted from 0, which JpnSortedChild turns into a record
  // number; otherwise it is the record number itself.
  std::uint32_t n = static_cast<std::uint32_t>(at);
  if (s->sorted && (c->status = JpnSortedChild(c->ctx, c->level, s, n, &n))) return 3;
  std::int32_t label = -1, second = -1;
  if ((c->status = JpnLabels(c->ctx, c->level, n, &label, &second))) return 3;
  // The stored record order is searched by the second label where there is one, the sorted list by
  // the display label.
  const std::int32_t compared = (!s->sorted && second != -1) ? second : label;
  if ((c->status = JpnDecode(c->ctx, compared, s->text, s->size))) return 3;
  const int r = MDB_srt_strncmp(&c->ctx->srt, c->name, s->text, c->length, 0);
  return r == 0 ? 0 : r < 0 ? 1 : 2;
}

// A caller's nonzero compare_length wins; with 0 the length is the number of sort elements in the
// name.
std::uint32_t JpnCompareLength(MDB_work_area_tag_type* ctx, const MDB_jpn_search_type* s, const char* name) {
  return s->compare_length ? s->compare_length : MDB_srt_element_count(&ctx->srt, name, nullptr);
}

// Cities of a prefecture (level 1) or housing areas of a city (level 2).
int JpnFindChild(MDB_work_area_tag_type* ctx, int level, const char* name, MDB_jpn_search_type* s,
                 std::uint8_t sorted) {
  if (!name || !s->text || s->size == 0) return MDB_FAIL;
  if (JpnTablesOf(ctx, level - 1).child->length == 0) return MDB_ABSENT;
  JpnParent parent{};
  if (int st = JpnReadParent(ctx, level - 1, s->parent, &parent)) return st;
  // JpnCompare and later steps work from these fields, so the range, companion part and bits must
  // all be set before the search starts.
  s->sorted = sorted ? 1 : 0;
  s->first = parent.first;
  s->last = parent.last;
  s->companion = parent.companion;
  s->companion_size = parent.companion_size;
  if (parent.last < parent.first) return MDB_ABSENT;
  // Entries hold 1 to the child count: their width is the count's bit length
  // (the bits of last - first would leave no room for the last child when the
  // count is a power of two).
  s->bits = static_cast<std::uint8_t>(MDB_bit_length(parent.last - parent.first + 1));
  if (JpnStopped(ctx)) return MDB_STOPPED;
  JpnCompareCall call{ctx, s, name, JpnCompareLength(ctx, s, name), level, MDB_OK};
  // A sorted search runs over list positions 0 to count - 1, an unsorted one over record numbers.
  // For children 5 to 8 that is 0 to 3 or 5 to 8.
  const std::int32_t lo = s->sorted ? 0 : static_cast<std::int32_t>(parent.first);
  const std::int32_t hi = s->sorted ? static_cast<std::int32_t>(parent.last - parent.first)
                                    : static_cast<std::int32_t>(parent.last);
  std::int32_t at = lo;
  const std::int32_t hits = MDB_binary_search(JpnCompare, &call, lo, hi, &at);
  if (call.status) return call.status;
  if (hits <= 0) return MDB_ABSENT;
  at = std::clamp(at, lo, hi);
  std::uint32_t n = static_cast<std::uint32_t>(at);
  // index counts from 0 within the parent in both modes, while record is the number in the whole
  // table.
  s->index = s->sorted ? n : n - parent.first;
  if (s->sorted)
    if (int st = JpnSortedChild(ctx, level, s, n, &n)) return st;
  s->record = n;
  std::int32_t second = -1;
  if (int st = JpnLabels(ctx, level, n, &s->label, &second)) return st;
  // The buffer still holds whatever was compared last, possibly a second label, so the display
  // label of the hit is decoded again.
  return JpnDecode(ctx, s->label, s->text, s->size);
}

// Moves to the neighbouring record of the range [first, last] (prefectures:
// the whole table) and decodes its label.
int JpnStep(MDB_work_area_tag_type* ctx, int level, MDB_jpn_search_type* s, std::uint8_t forward) {
  if (JpnStopped(ctx)) return MDB_STOPPED;
  std::uint32_t first = s->first, last = s->last;
  if (level == kJpnPrefecture) {
    first = 1;
    last = ctx->lbl.prefecture.count;
  }
  if (last < first) return MDB_ABSENT;
  const bool sorted = level != kJpnPrefecture && s->sorted;
  const std::uint32_t top = sorted ? last - first : last, bottom = sorted ? 0 : first;
  std::uint32_t cur = sorted ? s->index : s->record;
  // Mode bit 3 makes the step wrap around. From the last of children 5 to 8, forward gives 5, or
  // position 0 in a sorted list; without the bit it gives MDB_ABSENT.
  const bool wrap = s->mode & 8;
  if (forward) {
    if (cur >= top) {
      if (!wrap) return MDB_ABSENT;
      cur = bottom;
    } else {
      ++cur;
    }
  } else {
    if (cur <= bottom) {
      if (!wrap) return MDB_ABSENT;
      cur = top;
    } else {
      --cur;
    }
  }
  std::uint32_t n = cur;
  if (sorted)
    if (int st = JpnSortedChild(ctx, level, s, cur, &n)) return st;
  std::int32_t label = -1, second = -1;
  if (int st = JpnLabels(ctx, level, n, &label, &second)) return st;
  // The place in s moves only after the neighbour has been read, so a stop, an end of range or a
  // failed record read leaves the old place usable.
  if (sorted)
    s->index = cur;
  else
    s->index = cur - first;
  s->record = n;
  s->label = label;
  return JpnDecode(ctx, label, s->text, s->size);
}

}  // namespace

// The number is tested while still signed, because a negative one would become a large record
// number in the cast.
int MDB_jpn_read_prefecture(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_prefecture_type* out) {
  if (n <= 0) return MDB_ABSENT;
  JpnParent p{};
  if (int st = JpnReadParent(ctx, kJpnPrefecture, static_cast<std::uint32_t>(n), &p)) return st;
  *out = MDB_jpn_prefecture_type{p.companion, p.companion_size, p.first, p.last, p.label, p.second};
  return MDB_OK;
}

// Works as for prefectures, but first and last here number housing areas.
int MDB_jpn_read_city(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_city_type* out) {
  if (n <= 0) return MDB_ABSENT;
  JpnParent p{};
  if (int st = JpnReadParent(ctx, kJpnCity, static_cast<std::uint32_t>(n), &p)) return st;
  *out = MDB_jpn_city_type{p.companion, p.companion_size, p.label, p.second, p.first, p.last};
  return MDB_OK;
}

// Flag bits 0 to 3 each say that one 3-byte field is not stored: label, second label, latitude,
// longitude. With only bit 1 set a record needs 9 bytes, and the latitude follows the label at
// offset 3.
int MDB_jpn_read_housing_area(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_housing_area_type* out) {
  const MDB_lbl_section_type& t = ctx->lbl.housing_area;
  if (n <= 0 || static_cast<std::uint32_t>(n) > t.count) return MDB_ABSENT;
  if (t.record_size == 0) return MDB_FAIL;
  std::uint32_t need = 0;
  for (int bit = 0; bit < 4; ++bit)
    if (!(t.flags & (1u << bit))) need += 3;
  if (need > t.record_size) return MDB_FAIL;
  std::uint8_t r[12] = {};
  if (int st = MDB_file_read(ctx->lbl.file, std::int64_t{t.offset} + std::int64_t{n - 1} * t.record_size, r, need))
    return st;
  std::uint32_t at = 0;
  // Reads the next stored field and moves on, so the calls below must keep the stored order. A
  // missing coordinate gives 0x80000000 and a missing label -1, which JpnCompare tests for.
  auto field = [&](int bit, bool coordinate) -> std::int32_t {
    if (t.flags & (1u << bit)) return coordinate ? static_cast<std::int32_t>(0x80000000u) : -1;
    const std::uint32_t v = U24(r + at);
    at += 3;
    return coordinate ? MapUnits24(r + at - 3) : static_cast<std::int32_t>(v & 0x3FFFFF);
  };
  out->label = field(0, false);
  out->second_label = field(1, false);
  out->lat = field(2, true);
  out->lon = field(3, true);
  return MDB_OK;
}

// Goes through the whole table one record at a time instead of by binary search, so the order of
// the prefectures does not matter and the first match wins. sorted only selects which label is
// compared.
int MDB_jpn_find_prefecture(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* s,
                            std::uint8_t sorted) {
  if (!name || !s->text || s->size == 0) return MDB_FAIL;
  const MDB_lbl_section_type& t = ctx->lbl.prefecture;
  if (t.length == 0) return MDB_ABSENT;
  s->sorted = sorted ? 1 : 0;
  const bool useSecond = !(t.flags & 2) && !sorted;
  const std::uint32_t length = JpnCompareLength(ctx, s, name);
  for (std::uint32_t n = 1; n <= t.count; ++n) {
    if (JpnStopped(ctx)) return MDB_STOPPED;
    JpnRaw raw{};
    const int st = JpnReadRaw(ctx, JpnTablesOf(ctx, kJpnPrefecture), n, &raw);
    if (st == MDB_ABSENT) continue;
    if (st) return st;
    const auto label = static_cast<std::int32_t>(raw.label & 0x3FFFFF);
    if (int d = JpnDecode(ctx, useSecond ? raw.second : label, s->text, s->size)) return d;
    if (MDB_srt_strncmp(&ctx->srt, name, s->text, length, 0) != 0) continue;
    s->record = n;
    s->label = label;
    // After a match on the second label the buffer is refilled, so the caller gets the display
    // name in both modes.
    return useSecond ? JpnDecode(ctx, label, s->text, s->size) : MDB_OK;
  }
  return MDB_ABSENT;
}

int MDB_jpn_find_city(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* s, std::uint8_t sorted) {
  return JpnFindChild(ctx, kJpnCity, name, s, sorted);
}

int MDB_jpn_find_housing_area(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* s,
                              std::uint8_t sorted) {
  return JpnFindChild(ctx, kJpnHousing, name, s, sorted);
}

// Starts from s->record, which a successful MDB_jpn_find_prefecture sets.
int MDB_jpn_step_prefecture(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* s, std::uint8_t direction) {
  return JpnStep(ctx, kJpnPrefecture, s, direction);
}

// Follows the order, sorted or stored, that the last MDB_jpn_find_city recorded in s.
int MDB_jpn_step_city(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* s, std::uint8_t direction) {
  return JpnStep(ctx, kJpnCity, s, direction);
}

int MDB_jpn_step_housing_area(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* s, std::uint8_t direction) {
  return JpnStep(ctx, kJpnHousing, s, direction);
}
