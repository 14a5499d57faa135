// The street name search: streets whose names start with a typed text, in
// the whole street table or within one city, region or country, stepped
// through in name order; equal names of several maps form one result with
// its run length. Also the runs of equal city names and the street ranges
// of places, which the other searches share.

#include <algorithm>
#include <cstring>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

namespace mdb::mdr {

namespace {

// The prefix of record i (0-based) of a prefix index, NUL-terminated.
int PrefixIndexText(const MDB_mdr_ctx* ctx, int section, std::uint32_t i, char* text) {
  const MDB_mdr_section_type& index = ctx->sections[section];
  const std::uint32_t p = (index.flags >> 8) & 0xFF;
  if (p == 0 || p > 64 || p >= index.record_size) return MDB_FAIL;
  Cursor c;
  if (int st = c.Open(ctx, section, i + 1)) return st;
  for (std::uint32_t k = 0; k < p; ++k) {
    std::uint32_t b = 0;
    if (int st = c.Read(1, &b)) return st;
    text[k] = static_cast<char>(b);
  }
  text[p] = 0;
  return MDB_OK;
}

struct PrefixIndexSearch {
  const MDB_mdr_ctx* ctx;
  int section;
  const char* key;
  std::uint32_t length;
  int status;
};

int ComparePrefixIndex(void* data, std::int32_t index) {
  auto* s = static_cast<PrefixIndexSearch*>(data);
  char text[65];
  if (int st = PrefixIndexText(s->ctx, s->section, static_cast<std::uint32_t>(index), text)) {
    s->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&s->ctx->srt, s->key, text, s->length, 0);
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

int ReadPrefixIndexEntry(const MDB_mdr_ctx* ctx, int section, std::uint32_t i, std::uint32_t* first,
                         std::uint32_t* next) {
  return section == 8 ? MDB_mdr_read_street_prefix(ctx, i, first, next)
                      : MDB_mdr_read_feature_prefix(ctx, i, first, next);
}

}  // namespace

int PrefixIndexRange(const MDB_mdr_ctx* ctx, int section, const char* key, std::uint32_t length, std::uint32_t* first,
                     std::uint32_t* last) {
  const std::uint32_t records = Count(ctx, section);
  if (records == 0 || records > 0x7FFFFFFF) return MDB_OK;
  PrefixIndexSearch p{ctx, section, key, std::min<std::uint32_t>(length, (Flags(ctx, section) >> 8) & 0xFF), MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found = MDB_binary_search(ComparePrefixIndex, &p, 0, static_cast<std::int32_t>(records) - 1, &at);
  if (p.status != MDB_OK) return p.status;
  const auto a = static_cast<std::uint32_t>(std::max(at, 0));
  std::uint32_t entry = 0, next = 0;
  if (found > 0) {
    const std::uint32_t end = a + static_cast<std::uint32_t>(found) - 1;
    if (int st = ReadPrefixIndexEntry(ctx, section, a, &entry, &next)) return st;
    if (entry == 0) return MDB_FAIL;
    *first = entry - 1;
    if (int st = ReadPrefixIndexEntry(ctx, section, end, &entry, &next)) return st;
    if (end + 1 < records) {
      if (next < 2) return MDB_FAIL;
      *last = next - 2;
    }
  } else if (a > 0) {
    // Nothing has the prefix: the key stands after the run before.
    if (int st = ReadPrefixIndexEntry(ctx, section, a - 1, &entry, &next)) return st;
    if (entry == 0) return MDB_FAIL;
    *first = entry - 1;
  }
  return MDB_OK;
}

}  // namespace mdb::mdr

using namespace mdb::mdr;

namespace {

constexpr std::uint32_t kNoEntry = 0xFFFFFFFFu;
constexpr std::uint16_t kStreetNameSize = 151;
constexpr std::uint32_t kCompareForm = MDB_TXT_NARROW | MDB_TXT_SHIELD | MDB_TXT_SHORT;
constexpr std::uint32_t kEqualRunMark = 0x800000;

std::uint32_t StreetMode(const MDB_mdr_street_query* q) { return q->flags & 3; }
bool Wraps(const MDB_mdr_street_query* q) { return (q->flags & 8) != 0; }
bool HasPlace(const MDB_mdr_street_query* q) { return q->place != 0 && q->place != kNoEntry; }

int OrderSection(int kind) {
  static constexpr int kSections[] = {7, 20, 21, 22};
  return kind >= 0 && kind <= 3 ? kSections[kind] : 7;
}

// One search: the query and what the first call found out about it.
struct Search {
  MDB_mdr_ctx* ctx;
  MDB_mdr_street_query* q;
  int kind;
  bool packed;
  int status = MDB_OK;
};

int ReadStreetEntry(const Search& s, std::uint32_t index, MDB_mdr_street_type* street) {
  return MDB_mdr_read_name_entry(s.ctx, street, index + 1, s.kind, s.packed, &s.q->list);
}

// The name of entry `index` (0-based) as the entries are sorted by.
int EntryName(const Search& s, std::uint32_t index, char* name, MDB_mdr_street_type* street) {
  MDB_mdr_street_type own{};
  MDB_mdr_street_type* e = street ? street : &own;
  if (int st = ReadStreetEntry(s, index, e)) return st;
  return MDB_mdr_read_record(s.ctx, e, 8, name, kStreetNameSize, kCompareForm);
}

struct StreetNameSearch {
  const Search* s;
  const char* key;
  std::uint32_t length;  // sort characters compared
  int status;
};

int CompareStreetName(void* data, std::int32_t index) {
  auto* n = static_cast<StreetNameSearch*>(data);
  char name[kStreetNameSize];
  if (int st = EntryName(*n->s, static_cast<std::uint32_t>(index), name, nullptr)) {
    n->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&n->s->ctx->srt, n->key, name, n->length, 0);
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

// Equal range of the key over `length` characters among entries lo..hi:
// the count, and the first match or the insertion point.
int EqualRange(const Search& s, const char* key, std::uint32_t length, std::uint32_t lo, std::uint32_t hi,
               std::uint32_t* first, std::uint32_t* count) {
  *first = lo;
  *count = 0;
  if (hi < lo || hi > 0x7FFFFFFE) return MDB_OK;
  StreetNameSearch n{&s, key, length, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found =
      MDB_binary_search(CompareStreetName, &n, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi), &at);
  if (n.status != MDB_OK) return n.status;
  *first = static_cast<std::uint32_t>(std::max(at, 0));
  *count = found > 0 ? static_cast<std::uint32_t>(found) : 0;
  return MDB_OK;
}

// Narrows [lo, hi] (0-based entries) to the entries that a prefix index
// names for the key: a sub-table of section 17, or section 8 for the street
// table. Every entry that agrees with the key stays inside, and so does the
// place where the key would stand.
int IndexRange(const Search& s, const char* key, std::uint32_t length, std::uint32_t* lo, std::uint32_t* hi) {
  MDB_mdr_ctx* ctx = s.ctx;
  const std::uint8_t k = s.packed ? 0 : MDB_mdr_entry_subindex(ctx, s.kind);
  std::uint32_t first = *lo, last = *hi;
  if (k) {
    MDB_mdr_prefix_tbl_type t{};
    if (int st = MDB_mdr_read_prefix_table(ctx, k, Count(ctx, OrderSection(s.kind)), &t)) return st;
    if (t.count == 0 && !(t.flags & 0x8000)) return MDB_OK;  // the table names nothing
    std::int32_t target = -1;
    std::uint32_t count = 0;
    const std::uint8_t scope = s.q->place_kind;
    const bool scoped = HasPlace(s.q) && (scope == 9 || scope == 10) && s.kind != 0;
    const int st = scoped ? MDB_mdr_scoped_prefix_lookup(ctx, &t, &target, &count, nullptr, key, length, s.q->place,
                                                         scope, 0)
                          : MDB_mdr_prefix_lookup(ctx, &t, &target, &count, nullptr, key, length, 0);
    if (st) return st;
    if (target < 1) return MDB_OK;
    first = static_cast<std::uint32_t>(target) - 1;
    if (count) last = first + count - 1;
  } else if (s.kind == 0 && Count(ctx, 8)) {
    if (int st = PrefixIndexRange(ctx, 8, key, length, &first, &last)) return st;
  } else {
    return MDB_OK;
  }
  if (first > *hi || last < *lo || last < first) return MDB_OK;
  *lo = std::max(*lo, first);
  *hi = std::min(*hi, last);
  return MDB_OK;
}

}  // namespace

int MDB_mdr_map_allowed(std::uint32_t count, const std::uint32_t* maps, std::uint32_t value) {
  if (count == 0 || !maps) return 1;
  for (std::uint32_t i = 0; i < count; ++i)
    if (maps[i] == value) return 1;
  return 0;
}

namespace {

// What a city record is told apart by: its own name, the name of its
// place city and its region (a string offset; 0 when the directory has
// none).
struct CityKey {
  char name[kStreetNameSize];
  char city[kStreetNameSize];
  std::uint32_t region = 0;
};

int ReadCityKey(MDB_mdr_ctx* ctx, std::uint32_t n, CityKey* key) {
  MDB_mdr_city_type record{};
  if (int st = MDB_mdr_read_city(ctx, &record, n)) return st;
  if (int st = MDB_mdr_read_record(ctx, &record, 1, key->name, kStreetNameSize, MDB_TXT_NARROW)) return st;
  key->city[0] = 0;
  key->region = 0;
  // Records of several maps are told apart, so only the directory's own
  // names of their places count.
  std::uint32_t own = 0, city = 0, region = 0;
  if (MDB_mdr_get_directory_name_ref(ctx, 0, n, &own, &city, &region, 1) != MDB_OK) return MDB_OK;
  key->region = region;
  if (city && MDB_mdr_read_string(ctx, city, key->city, kStreetNameSize, MDB_TXT_NARROW) != MDB_OK) key->city[0] = 0;
  return MDB_OK;
}

bool SameName(const MDB_mdr_ctx* ctx, const char* a, const char* b) {
  const std::uint32_t n = MDB_srt_strlen(&ctx->srt, a) + 1;
  return MDB_srt_strncmp(&ctx->srt, a, b, n, 0) == 0;
}

bool SameCity(const MDB_mdr_ctx* ctx, const CityKey& a, const CityKey& b) {
  return a.region == b.region && SameName(ctx, a.city, b.city) && SameName(ctx, a.name, b.name);
}

}  // namespace

int MDB_mdr_city_run(MDB_mdr_ctx* ctx, std::uint32_t a, std::uint32_t* first, std::uint32_t* count) {
  *first = a;
  *count = 0;
  const std::uint32_t cities = Count(ctx, 5);
  if (a == 0 || a > cities) return MDB_FAIL;
  if (Flags(ctx, 5) & 0x10) {
    MDB_mdr_city_type c{};
    std::uint32_t start = a;
    for (;;) {
      if (int st = MDB_mdr_read_city(ctx, &c, start)) return st;
      if ((c.label & kEqualRunMark) || start == 1) break;
      --start;
    }
    std::uint32_t end = a;
    while (end < cities) {
      if (int st = MDB_mdr_read_city(ctx, &c, end + 1)) return st;
      if (c.label & kEqualRunMark) break;
      ++end;
    }
    *first = start;
    *count = end - start + 1;
    return MDB_OK;
  }
  // Without run marks: the records of the same name and region around a,
  // at most one a map.
  MDB_mdr_city_type c{};
  if (int st = MDB_mdr_read_city(ctx, &c, a)) return st;
  const std::uint32_t maps = std::max<std::uint32_t>(Count(ctx, 1), 1);
  const std::uint32_t lo = a > c.map ? a - c.map + 1 : 1;
  const std::uint32_t hi = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{lo} + maps, cities));
  CityKey key, other;
  if (int st = ReadCityKey(ctx, a, &key)) return st;
  std::uint32_t start = a, end = a;
  while (start > lo) {
    if (int st = ReadCityKey(ctx, start - 1, &other)) return st;
    if (!SameCity(ctx, key, other)) break;
    --start;
  }
  while (end < hi) {
    if (int st = ReadCityKey(ctx, end + 1, &other)) return st;
    if (!SameCity(ctx, key, other)) break;
    ++end;
  }
  *first = start;
  *count = end - start + 1;
  return MDB_OK;
}

namespace {

// A principal record of a place table, following the principal link once.
template <typename Record, typename Read>
int ReadPrincipal(const MDB_mdr_ctx* ctx, Read read, std::uint32_t n, Record* r, std::uint32_t* number) {
  if (int st = read(ctx, r, n)) return st;
  *number = n;
  if (r->principal_flag) return MDB_OK;
  const std::uint32_t p = r->principal;
  if (p == 0 || p == n) return MDB_FAIL;
  if (int st = read(ctx, r, p)) return st;
  *number = p;
  return r->principal_flag ? MDB_OK : MDB_FAIL;
}

// The end of a region's or country's street run: the entry before the next
// principal record with a link of the same kind.
template <typename Record, typename Read, typename Link>
int RunEnd(const MDB_mdr_ctx* ctx, int section, Read read, Link link, std::uint32_t after, std::uint32_t end,
           std::uint32_t* last) {
  *last = end;
  for (std::uint32_t n = after + 1; n <= Count(ctx, section); ++n) {
    Record r{};
    if (int st = read(ctx, &r, n)) return st;
    const std::uint32_t l = link(r);
    if (r.principal_flag && l) {
      if (l < 2) return MDB_FAIL;
      *last = l - 2;
      return MDB_OK;
    }
  }
  return MDB_OK;
}

}  // namespace

int MDB_mdr_place_range(MDB_mdr_ctx* ctx, std::uint32_t place, int kind, std::uint32_t* first, std::uint32_t* last) {
  *first = *last = 0;
  int section = 7;
  switch (kind) {
    case 1: {
      section = 20;
      if (Count(ctx, 20) == 0) return MDB_ABSENT;
      MDB_mdr_city_type c{};
      std::uint32_t n = 0;
      if (int st = ReadPrincipal(ctx, MDB_mdr_read_city, place, &c, &n)) return st;
      if (c.count_link == 0) return MDB_ABSENT;
      *first = c.count_link - 1;
      std::uint32_t runFirst = 0, runCount = 0;
      if (int st = MDB_mdr_city_run(ctx, n, &runFirst, &runCount)) return st;
      *last = Count(ctx, 20) - 1;
      for (std::uint32_t m = runFirst + runCount; m <= Count(ctx, 5); ++m) {
        MDB_mdr_city_type next{};
        if (int st = MDB_mdr_read_city(ctx, &next, m)) return st;
        if (next.principal_flag && next.count_link) {
          if (next.count_link < 2) return MDB_FAIL;
          *last = next.count_link - 2;
          break;
        }
      }
      break;
    }
    case 2: {
      section = 21;
      if (Count(ctx, 21) == 0) return MDB_ABSENT;
      MDB_mdr_region_type r{};
      std::uint32_t n = 0;
      if (int st = ReadPrincipal(ctx, MDB_mdr_read_region, place, &r, &n)) return st;
      if (r.street_link == 0) return MDB_ABSENT;
      *first = r.street_link - 1;
      auto link = [](const MDB_mdr_region_type& x) { return x.street_link; };
      if (int st = RunEnd<MDB_mdr_region_type>(ctx, 28, MDB_mdr_read_region, link, n, Count(ctx, 21) - 1, last))
        return st;
      break;
    }
    case 3: {
      section = 22;
      MDB_mdr_country_type c{};
      std::uint32_t n = 0;
      if (int st = ReadPrincipal(ctx, MDB_mdr_read_country, place, &c, &n)) return st;
      if (c.street_link == 0 && c.second_street_link) {
        *first = c.second_street_link - 1;
        const std::uint32_t end = ctx->value640 ? ctx->value640 - 1 : 0;
        auto link = [](const MDB_mdr_country_type& x) { return x.street_link ? 0 : x.second_street_link; };
        if (int st = RunEnd<MDB_mdr_country_type>(ctx, 29, MDB_mdr_read_country, link, n, end, last)) return st;
      } else {
        if (Count(ctx, 22) == 0 || c.street_link == 0) return MDB_ABSENT;
        *first = c.street_link - 1;
        auto link = [](const MDB_mdr_country_type& x) { return x.street_link; };
        if (int st = RunEnd<MDB_mdr_country_type>(ctx, 29, MDB_mdr_read_country, link, n, Count(ctx, 22) - 1, last))
          return st;
      }
      break;
    }
    default:
      if (Count(ctx, 7) == 0) return MDB_ABSENT;
      *last = Count(ctx, 7) - 1;
      return MDB_OK;
  }
  // The links are outside input: a run outside its section is no run.
  if (*first > *last || *first >= Count(ctx, section) || *last >= Count(ctx, section)) return MDB_ABSENT;
  return MDB_OK;
}

namespace {

// The run of equal names around entry `at` (0-based) within [lo, hi].
int NameRun(const Search& s, std::uint32_t at, std::uint32_t lo, std::uint32_t hi, std::uint32_t* first,
            std::uint32_t* count) {
  const int section = OrderSection(s.kind);
  if (!s.packed && (Flags(s.ctx, section) & 2)) {
    if (int st = MDB_mdr_name_run(s.ctx, at + 1, s.kind, first, count)) return st;
    // A run never reaches beyond the searched range.
    const std::uint32_t end = std::min(*first + *count - 1, hi);
    *first = std::max(*first, lo);
    *count = end >= *first ? end - *first + 1 : 1;
    return MDB_OK;
  }
  char name[kStreetNameSize];
  if (int st = EntryName(s, at, name, nullptr)) return st;
  const std::uint32_t length = MDB_srt_strlen(&s.ctx->srt, name) + 1;
  if (int st = EqualRange(s, name, length, lo, hi, first, count)) return st;
  if (*count == 0) {
    *first = at;
    *count = 1;
  }
  return MDB_OK;
}

// The result name of the current entry into the query's buffer.
int ResultName(const Search& s) {
  MDB_mdr_street_type e{};
  if (int st = ReadStreetEntry(s, s.q->current - 1, &e)) return st;
  const std::uint32_t flags = MDB_TXT_NARROW | MDB_TXT_SHIELD | ((s.q->reserved & 2) ? MDB_TXT_SHORT : 0);
  return MDB_mdr_read_record(s.ctx, &e, 8, s.q->name, s.q->size, flags);
}

// Makes entry `at` the current result: its run, the position by the
// query's rules, its name.
int TakeRun(const Search& s, std::uint32_t at, std::uint32_t lo, std::uint32_t hi) {
  std::uint32_t first = 0, count = 0;
  if (int st = NameRun(s, at, lo, hi, &first, &count)) return st;
  MDB_mdr_street_query* q = s.q;
  q->current = first + 1;
  q->run_length = count;
  q->position = (StreetMode(q) != 2 && (q->flags & 4)) ? first + count - 1 : first;
  if (int st = ResultName(s)) return st;
  // The map is that of the entry the search settled on.
  MDB_mdr_street_type e{};
  if (int st = ReadStreetEntry(s, at, &e)) return st;
  q->map = e.map;
  return MDB_OK;
}

Search MakeSearch(MDB_mdr_ctx* ctx, MDB_mdr_street_query* q) {
  return Search{ctx, q, q->entry_kind, q->packed != 0};
}

int Scan(const Search& s, int direction, bool wrap, std::uint32_t lo, std::uint32_t hi) {
  MDB_mdr_street_query* q = s.q;
  if (hi < lo) return MDB_ABSENT;
  char typed[kStreetNameSize] = {};
  if (StreetMode(q) == 3 && q->current != kNoEntry && q->current >= 1)
    if (int st = EntryName(s, q->current - 1, typed, nullptr)) return st;
  const bool forward = direction == 1;
  const std::uint32_t width = hi - lo + 1;
  // The first candidate: after the current run, or before it.
  std::int64_t at = 0;
  if (q->current == kNoEntry || q->current == 0)
    at = forward ? std::int64_t{lo} : std::int64_t{hi};
  else
    at = forward ? std::int64_t{q->current} - 1 + std::max<std::uint32_t>(q->run_length, 1)
                 : std::int64_t{q->current} - 2;
  bool started = false;
  std::int64_t start = 0;
  for (std::uint64_t steps = 0; steps <= width; ++steps) {
    if (at < lo || at > hi) {
      if (!wrap) return MDB_ABSENT;
      at = forward ? lo : hi;
    }
    if (!started) {
      start = at;
      started = true;
    } else if (at == start) {
      return MDB_ABSENT;
    }
    if ((steps & 15) == 15 && SearchCancelled(s.ctx)) return MDB_STOPPED;
    MDB_mdr_street_type e{};
    const auto index = static_cast<std::uint32_t>(at);
    if (int st = ReadStreetEntry(s, index, &e)) return st;
    if (q->entry_kind != 0 || MDB_mdr_map_allowed(q->map_count, q->maps, e.map)) {
      if (StreetMode(q) == 3) {
        char name[kStreetNameSize];
        if (int st = MDB_mdr_read_record(s.ctx, &e, 8, name, kStreetNameSize, kCompareForm)) return st;
        if (MDB_srt_strncmp(&s.ctx->srt, typed, name, q->name_length, 0) != 0) return MDB_ABSENT;
      }
      return TakeRun(s, index, lo, hi);
    }
    at += forward ? 1 : -1;
  }
  return MDB_ABSENT;
}

}  // namespace

int MDB_mdr_street_scan(MDB_mdr_ctx* ctx, MDB_mdr_street_query* query, int direction, int wrap, std::uint32_t first,
                        std::uint32_t last) {
  return Scan(MakeSearch(ctx, query), direction, wrap != 0, first, last);
}

int MDB_mdr_street_next(MDB_mdr_ctx* ctx, MDB_mdr_street_query* query) {
  const Search s = MakeSearch(ctx, query);
  if (query->entry_kind != 0) return Scan(s, 1, false, query->range_first_copy, query->range_last_copy);
  if (Count(ctx, 7) == 0) return MDB_ABSENT;
  return Scan(s, 1, false, 0, Count(ctx, 7) - 1);
}

namespace {

// The entries among lo..hi that agree with the key over `chars` characters:
// the first (or where the key would stand) and their count.
int PrefixRange(const Search& s, const char* key, std::uint32_t chars, std::uint32_t lo, std::uint32_t hi,
                std::uint32_t* first, std::uint32_t* count) {
  std::uint32_t a = lo, b = hi;
  if (chars)
    if (int st = IndexRange(s, key, chars, &a, &b)) return st;
  return EqualRange(s, key, chars, a, b, first, count);
}

// The typed text with the characters of the alternatives set that follow
// its first character as wildcards for any character of the set.
struct Alternatives {
  const Search& s;
  const char* set;
  char copy[kStreetNameSize + 1];
  std::vector<std::size_t> wildcards;  // byte offsets
  std::uint32_t chars;                 // characters the name range compares
};

bool InSet(const MDB_srt_info_type* srt, const char* at, const char* set) {
  for (const char* c = set; *c; ++c) {
    const char one[2] = {*c, 0};
    if (MDB_srt_strncmp(srt, at, one, 1, 0) == 0) return true;
  }
  return false;
}

// Characters of the copy before byte `end`.
std::uint32_t CharsBefore(const MDB_srt_info_type* srt, const char* text, std::size_t end) {
  std::uint32_t n = 0;
  for (const char* p = text; *p && static_cast<std::size_t>(p - text) < end; ++n) {
    const char* next = MDB_srt_next_element(srt, p, nullptr);
    p = next > p ? next : p + 1;
  }
  return n;
}

// Tries the set's characters at wildcard i within lo..hi, in set order,
// and goes on to the next wildcard with each that matches; the first full
// match ends the search.
int TryAlternatives(Alternatives& a, std::size_t i, std::uint32_t lo, std::uint32_t hi, std::uint32_t* first,
                    std::uint32_t* count) {
  const bool last = i + 1 == a.wildcards.size();
  const std::size_t stop = last ? std::strlen(a.copy) : a.wildcards[i + 1];
  const std::uint32_t chars = last ? a.chars : CharsBefore(&a.s.ctx->srt, a.copy, stop);
  for (const char* c = a.set; *c; ++c) {
    a.copy[a.wildcards[i]] = *c;
    std::uint32_t f = 0, n = 0;
    if (int st = PrefixRange(a.s, a.copy, chars, lo, hi, &f, &n)) return st;
    if (n == 0) continue;
    if (last) {
      *first = f;
      *count = n;
      return MDB_OK;
    }
    if (int st = TryAlternatives(a, i + 1, f, f + n - 1, first, count)) return st;
    if (*count) return MDB_OK;
  }
  *count = 0;
  return MDB_OK;
}

// The name range with wildcards; the typed text becomes the form that
// matched, so that the full-name step looks for it.
int AlternativesRange(const Search& s, char* typed, std::uint32_t chars, std::uint32_t lo, std::uint32_t hi,
                      std::uint32_t* first, std::uint32_t* count) {
  *count = 0;
  Alternatives a{s, s.q->alternatives, {}, {}, chars};
  std::memcpy(a.copy, typed, strnlen(typed, kStreetNameSize));
  const MDB_srt_info_type* srt = &s.ctx->srt;
  std::uint32_t n = 0;
  for (const char* p = a.copy; *p && n < chars; ++n) {
    if (n > 0 && InSet(srt, p, a.set)) a.wildcards.push_back(static_cast<std::size_t>(p - a.copy));
    const char* next = MDB_srt_next_element(srt, p, nullptr);
    p = next > p ? next : p + 1;
  }
  if (!a.wildcards.empty())
    if (int st = TryAlternatives(a, 0, lo, hi, first, count)) return st;
  if (*count) {
    std::memcpy(typed, a.copy, std::strlen(a.copy) + 1);
    return MDB_OK;
  }
  return PrefixRange(s, typed, chars, lo, hi, first, count);
}

// The entry kind and range of the query's place.
int PlaceOfQuery(MDB_mdr_ctx* ctx, MDB_mdr_street_query* q) {
  q->entry_kind = 0;
  q->packed = 0;
  q->list = MDB_mdr_street_list_type{};
  q->list_count = 0;
  if (HasPlace(q)) {
    switch (q->place_kind) {
      case 1:
        q->entry_kind = 1;
        if ((Flags(ctx, 20) & 0x20000) && (Flags(ctx, 20) & 0x40000)) {
          if (int st = MDB_mdr_city_street_list(ctx, q->place, &q->list)) return st;
          q->packed = 1;
          q->list_count = q->list.count;
        }
        break;
      case 9:
        if ((Flags(ctx, 28) & 2) && Count(ctx, 21)) q->entry_kind = 2;
        break;
      case 10:
        if ((Flags(ctx, 29) & 2) && Count(ctx, 22)) q->entry_kind = 3;
        break;
      default:
        return MDB_FAIL;
    }
  }
  if (q->entry_kind == 0) {
    if (Count(ctx, 7) == 0) return MDB_ABSENT;
    q->range_first = 0;
    q->range_last = Count(ctx, 7) - 1;
    return MDB_OK;
  }
  if (q->packed) {
    if (q->list_count == 0) return MDB_ABSENT;
    q->range_first = 0;
    q->range_last = q->list_count - 1;
    return MDB_OK;
  }
  return MDB_mdr_place_range(ctx, q->place, q->entry_kind, &q->range_first, &q->range_last);
}

}  // namespace

int MDB_mdr_street_first(MDB_mdr_ctx* ctx, const char* text, MDB_mdr_street_query* q, std::uint32_t options) {
  if (!ctx || !q || !text || !q->name) return MDB_FAIL;
  q->current = kNoEntry;
  q->run_length = 0;
  q->reserved = options;
  if (int st = PlaceOfQuery(ctx, q)) return st;
  const Search s = MakeSearch(ctx, q);
  std::uint32_t lo = q->range_first, hi = q->range_last;
  char typed[kStreetNameSize + 1] = {};
  std::strncpy(typed, text, kStreetNameSize);
  std::uint32_t length = q->name_length;
  const std::uint32_t mode = StreetMode(q);
  const bool wrap = Wraps(q);
  // The name range: the entries that agree with all but the last typed
  // character (with all of them in mode 3).
  if (!(length == 0 || mode == 0 || (length == 1 && mode != 3))) {
    const std::uint32_t prefix = mode == 3 ? length : length - 1;
    std::uint32_t first = 0, count = 0;
    const bool alternatives = (options & 4) && q->alternatives && q->alternatives[0];
    if (int st = alternatives ? AlternativesRange(s, typed, prefix, lo, hi, &first, &count)
                              : PrefixRange(s, typed, prefix, lo, hi, &first, &count))
      return st;
    if (count == 0) return MDB_ABSENT;
    lo = first;
    hi = first + count - 1;
  }
  std::size_t bytes = std::strlen(typed);
  if (bytes && typed[bytes - 1] == '\x01') {
    typed[--bytes] = 0;
    length = std::min<std::uint32_t>(length, MDB_srt_strlen(&ctx->srt, typed));
  }
  std::uint32_t position = lo, exact = 0;
  std::uint32_t a = lo, b = hi;
  if (length)
    if (int st = IndexRange(s, typed, length, &a, &b)) return st;
  if (int st = EqualRange(s, typed, length, a, b, &position, &exact)) return st;
  if (mode == 3 && exact == 0) return MDB_ABSENT;
  position = ClampIndex(position, lo, hi, wrap);
  if (SearchCancelled(ctx)) return MDB_STOPPED;
  std::int64_t at = position;
  if (mode == 1) at += exact;
  if (mode == 2) at -= 1;
  position = ClampIndex(at, lo, hi, wrap);
  q->range_first_copy = q->range_first;
  q->range_last_copy = q->range_last;
  MDB_mdr_street_type e{};
  if (int st = ReadStreetEntry(s, position, &e)) return st;
  if (q->entry_kind == 0 && !MDB_mdr_map_allowed(q->map_count, q->maps, e.map)) {
    // Step from this entry on to one of an allowed map.
    q->current = position + 1;
    q->run_length = 1;
    const int direction = mode == 2 ? -1 : 1;
    int st = Scan(s, direction, wrap, lo, hi);
    if (st == MDB_ABSENT && !wrap) {
      q->current = position + 1;
      q->run_length = 1;
      st = Scan(s, -direction, false, lo, hi);
    }
    return st;
  }
  return TakeRun(s, position, lo, hi);
}
