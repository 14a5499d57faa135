// The address and intersection searches over the maps of a family: for each
// street match (or pair of matches in one map) the map is opened, the city,
// region, country and postal-code filters are turned into that map's own
// indexes, the map's lookup is asked, and its answers are merged into one
// list, addresses by score and crossings by rank.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

namespace {

// Score of an unused result slot. MergeAddresses stops at the first slot whose score is not
// smaller than the new one, so an address with a lower score goes in ahead of the empty slots.
constexpr std::uint32_t kEmptyScore = 0x3FFFFFFF;
constexpr std::uint32_t kPostalText = 151;

// --- per-map lists --------------------------------------------------------------

// A block of the engine's heap, freed on every way out.
template <class T>
struct HeapList {
  // The list owns this block. Whoever passes the block on must set items to null first, or the
  // destructor frees it under the new owner.
  T* items = nullptr;
  std::uint32_t count = 0;
  HeapList() = default;
  HeapList(const HeapList&) = delete;
  HeapList& operator=(const HeapList&) = delete;
  ~HeapList() { Free(); }
  // MDB_free gets a local copy of the pointer, and both fields are reset afterwards, so a second
  // call does nothing.
  void Free() {
    void* block = items;
    if (block) MDB_free(&block);
    items = nullptr;
    count = 0;
  }
  // Room for n items (n of at least 1); false without memory.
  bool Allocate(std::uint32_t n) {
    // The old block goes first, which also sets count to 0. Allocate does not raise count again:
    // the caller does so as it fills the items.
    Free();
    void* block = nullptr;
    if (!MDB_malloc(sizeof(T) * std::max<std::uint32_t>(n, 1), &block, 1)) return false;
    items = static_cast<T*>(block);
    return true;
  }
};

// MDB_mdr_find_map_run searches by halving and needs this order. The sort is stable, so records of
// one map stay in the order in which they were read.
void SortByMap(MDB_mdr_map_country_type* list, std::uint32_t count) {
  std::stable_sort(list, list + count, [](const MDB_mdr_map_country_type& a, const MDB_mdr_map_country_type& b) {
    return a.map < b.map;
  });
}

// Records first .. first + count - 1 of section 24, appended at `at`.
int AppendCountryRecords(const MDB_mdr_ctx* ctx, std::uint32_t first, std::uint32_t count,
                         MDB_mdr_map_country_type* list, std::uint32_t* at) {
  // The index moves on before the read is known to have worked, so after an error *at is no count
  // of good records. Both callers drop the list in that case.
  for (std::uint32_t i = 0; i < count; ++i)
    if (int st = MDB_mdr_read_sorted_country(ctx, &list[(*at)++], first + i)) return st;
  return MDB_OK;
}

// The section 24 run of country record n: its first record and count.
int CountryMapRun(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* first, std::uint32_t* count) {
  // The run is allocated whole before it is read: a section the file does
  // not hold must not size it.
  if (mdb::mdr::SectionEnd(ctx, 24) == 0) return MDB_FAIL;
  MDB_mdr_country_type c{};
  if (int st = MDB_mdr_read_country(ctx, &c, n)) return st;
  const std::uint32_t records = ctx->sections[24].count;
  // A run ends where the next country's run begins, and the last country's run reaches to the end
  // of section 24. With first_map_record 5 here and 9 in the next country the run is records 5 to
  // 8, a count of 4.
  std::uint32_t end = records + 1;
  if (n < ctx->sections[29].count) {
    MDB_mdr_country_type next{};
    if (int st = MDB_mdr_read_country(ctx, &next, n + 1)) return st;
    end = next.first_map_record;
  }
  // Equal bounds pass and give a count of 0, which the callers have to deal with. A first record
  // of 0, a falling order or an end past the section fails, so later reads of the run stay inside
  // section 24.
  if (c.first_map_record == 0 || end < c.first_map_record || end > records + 1) return MDB_FAIL;
  *first = c.first_map_record;
  *count = end - c.first_map_record;
  return MDB_OK;
}

// On success the block belongs to the caller, who frees it with MDB_free. On an error *list and
// *total are not written, and a block already allocated is released here.
int TakeCountryRun(const MDB_mdr_ctx* ctx, std::uint32_t first, std::uint32_t count, MDB_mdr_map_country_type** list,
                   std::uint32_t* total) {
  void* block = nullptr;
  if (!MDB_malloc(sizeof(MDB_mdr_map_country_type) * std::max<std::uint32_t>(count, 1), &block, 1)) return MDB_NO_ROOM;
  auto* items = static_cast<MDB_mdr_map_country_type*>(block);
  std::uint32_t at = 0;
  if (int st = AppendCountryRecords(ctx, first, count, items, &at)) {
    MDB_free(&block);
    return st;
  }
  // The records arrive in file order; sorting them here lets the caller look up a map by halving.
  SortByMap(items, at);
  *list = items;
  *total = at;
  return MDB_OK;
}

}  // namespace

// The region's run in section 23, bounded in the same way as a country's run in section 24. Both
// outputs are 0 whenever the status is not MDB_OK.
int MDB_mdr_region_map_run(const MDB_mdr_ctx* ctx, std::uint32_t region, std::uint32_t* first, std::uint32_t* count) {
  *first = *count = 0;
  MDB_mdr_region_type r{};
  if (int st = MDB_mdr_read_region(ctx, &r, region)) return st;
  const std::uint32_t records = ctx->sections[23].count;
  // For the last region the end is one past the table: with 20 records and a first record of 18
  // the end is 21 and the count 3.
  std::uint32_t end = records + 1;
  if (region < ctx->sections[28].count) {
    MDB_mdr_region_type next{};
    if (int st = MDB_mdr_read_region(ctx, &next, region + 1)) return st;
    end = next.first_map_record;
  }
  // An empty run fails here, unlike in CountryMapRun, so MDB_OK means at least one record.
  if (r.first_map_record == 0 || end <= r.first_map_record || end > records + 1) return MDB_FAIL;
  *first = r.first_map_record;
  *count = end - r.first_map_record;
  return MDB_OK;
}

// Collects the map records of the countries paired with this one in section 46. A first pass over
// the pairs adds up the sizes and a second one reads the records, then the whole list is sorted by
// map. MDB_ABSENT means that the country has no pairs or that its members have no records.
int MDB_mdr_country_group_maps(const MDB_mdr_ctx* ctx, std::uint32_t country, MDB_mdr_map_country_type** list,
                               std::uint32_t* count) {
  *list = nullptr;
  *count = 0;
  // The run of section 46 pairs whose first value is the country.
  const std::uint32_t pairs = ctx->sections[46].count;
  // Pairs count from 1, so 0 in `at` means not found. Halving needs the pairs in ascending order
  // of their first value.
  std::uint32_t lo = 1, hi = pairs, at = 0;
  while (lo <= hi && hi >= 1) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    std::uint32_t a = 0, b = 0;
    if (int st = MDB_mdr_read_country_pair(ctx, mid, &a, &b)) return st;
    if (a == country) {
      at = mid;
      break;
    }
    if (a < country)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  if (at == 0) return MDB_ABSENT;
  // The search can land anywhere in the run, so it is widened both ways. With first values 2, 5,
  // 5, 5, 9 and country 5 the search hits pair 3, and the run becomes pairs 2 to 4.
  std::uint32_t runFirst = at, runLast = at, a = 0, b = 0;
  while (runFirst > 1 && MDB_mdr_read_country_pair(ctx, runFirst - 1, &a, &b) == MDB_OK && a == country) --runFirst;
  while (runLast < pairs && MDB_mdr_read_country_pair(ctx, runLast + 1, &a, &b) == MDB_OK && a == country) ++runLast;
  // Every member's records; the members' runs are counted first so that
  // the list is allocated once.
  std::uint64_t total = 0;
  for (std::uint32_t p = runFirst; p <= runLast; ++p) {
    if (int st = MDB_mdr_read_country_pair(ctx, p, &a, &b)) return st;
    std::uint32_t f = 0, n = 0;
    if (int st = CountryMapRun(ctx, b, &f, &n)) return st;
    total += n;
  }
  if (total == 0) return MDB_ABSENT;
  if (total > ctx->sections[24].count * std::uint64_t{runLast - runFirst + 1}) return MDB_FAIL;
  HeapList<MDB_mdr_map_country_type> out;
  if (!out.Allocate(static_cast<std::uint32_t>(total))) return MDB_NO_ROOM;
  std::uint32_t filled = 0;
  for (std::uint32_t p = runFirst; p <= runLast; ++p) {
    if (int st = MDB_mdr_read_country_pair(ctx, p, &a, &b)) return st;
    std::uint32_t f = 0, n = 0;
    if (int st = CountryMapRun(ctx, b, &f, &n)) return st;
    // The runs are read a second time, so each is checked against the allocated total before its
    // records are written.
    if (filled + std::uint64_t{n} > total) return MDB_FAIL;
    if (int st = AppendCountryRecords(ctx, f, n, out.items, &filled)) return st;
  }
  SortByMap(out.items, filled);
  *list = out.items;
  *count = filled;
  // The caller owns the block from here on. Without this line the destructor of `out` would free
  // the list just returned.
  out.items = nullptr;
  return MDB_OK;
}

// Gives a country's map records, sorted by map, in a block that the caller must free. *list stays
// null on every failure.
int MDB_mdr_country_maps(const MDB_mdr_ctx* ctx, std::uint32_t country, MDB_mdr_map_country_type** list,
                         std::uint32_t* count) {
  *list = nullptr;
  *count = 0;
  MDB_mdr_country_type c{};
  if (int st = MDB_mdr_read_country(ctx, &c, country)) return st;
  // With flag 0x200 in section 29, a country that has only a second_street_link takes its maps
  // from its partners in section 46 and not from its own run.
  if (c.street_link == 0 && c.second_street_link != 0 && (ctx->sections[29].flags & 0x200))
    return MDB_mdr_country_group_maps(ctx, country, list, count);
  std::uint32_t first = 0, n = 0;
  if (int st = CountryMapRun(ctx, country, &first, &n)) return st;
  // CountryMapRun lets an empty run pass. Refusing it here means that a list returned with MDB_OK
  // is never empty.
  if (n == 0) return MDB_FAIL;
  return TakeCountryRun(ctx, first, n, list, count);
}

// The list must be sorted by map. Positions count from 0 and *last is inclusive: with maps 3, 7,
// 7, 9 a search for 7 gives 1 and 2. When the map is missing, neither output is written.
int MDB_mdr_find_map_run(const MDB_mdr_map_country_type* list, std::uint32_t count, std::uint32_t map_number,
                         std::uint32_t* first, std::uint32_t* last) {
  const MDB_mdr_map_country_type* end = list + count;
  const auto* lo = std::lower_bound(list, end, map_number,
                                    [](const MDB_mdr_map_country_type& r, std::uint32_t m) { return r.map < m; });
  if (lo == end || lo->map != map_number) return MDB_ABSENT;
  const auto* hi = std::upper_bound(lo, end, map_number,
                                    [](std::uint32_t m, const MDB_mdr_map_country_type& r) { return m < r.map; });
  *first = static_cast<std::uint32_t>(lo - list);
  *last = static_cast<std::uint32_t>(hi - list) - 1;
  return MDB_OK;
}

namespace {

// The map number and own index of record n of a table kind of the
// find-in-map lookup; the flag for cities.
int MapRecordOf(const MDB_mdr_ctx* ctx, int kind, std::uint32_t n, std::uint32_t* map, std::int32_t* index,
                std::uint8_t* flag) {
  *flag = 0;
  // Kind 1 reads the city table, 3 the postal codes, 9 the regions by map and 10 the countries by
  // map. Each table names its index differently, and this switch brings them to one form for
  // MDB_mdr_find_in_map.
  switch (kind) {
    case 1: {
      MDB_mdr_city_type c{};
      if (int st = MDB_mdr_read_city(ctx, &c, n)) return st;
      *map = c.map;
      *index = static_cast<std::int32_t>(c.index);
      *flag = c.index_flag;
      return MDB_OK;
    }
    case 9: {
      MDB_mdr_map_region_type r{};
      if (int st = MDB_mdr_read_sorted_region(ctx, &r, n)) return st;
      *map = r.map;
      *index = r.region;
      return MDB_OK;
    }
    case 10: {
      MDB_mdr_map_country_type c{};
      if (int st = MDB_mdr_read_sorted_country(ctx, &c, n)) return st;
      *map = c.map;
      *index = c.country;
      return MDB_OK;
    }
    case 3: {
      MDB_mdr_postal_code_type p{};
      if (int st = MDB_mdr_read_postal_code(ctx, &p, n)) return st;
      *map = p.map;
      *index = static_cast<std::int32_t>(p.index);
      return MDB_OK;
    }
    default:
      return MDB_FAIL;
  }
}

}  // namespace

// Searches `count` records from `start` on by halving, so they must be in ascending order of map.
// MDB_OK does not mean that the map was found: the caller has to test *index, which is -1 if it
// was not. The flag, position and run pointers may be null.
int MDB_mdr_find_in_map(const MDB_mdr_ctx* ctx, std::uint32_t map_number, std::uint32_t start, std::uint32_t count,
                        std::int32_t* index, int kind, std::uint8_t* flag, std::uint32_t* position,
                        std::uint32_t* run) {
  *index = -1;
  if (flag) *flag = 0;
  if (position) *position = 0;
  if (run) *run = 0;
  if (kind != 1 && kind != 3 && kind != 9 && kind != 10) return MDB_FAIL;
  // An empty run is no error; the map is simply not in it.
  if (count == 0 || start == 0) return MDB_OK;
  // Worked out in 64 bits, because a start of 0xFFFFFFFF with a count of 2 would wrap to 0 in 32
  // bits. Such a range is refused.
  const std::uint64_t last64 = std::uint64_t{start} + count - 1;
  if (last64 > 0xFFFFFFFFu) return MDB_FAIL;
  std::uint32_t lo = start, hi = static_cast<std::uint32_t>(last64), found = 0;
  while (lo <= hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    std::uint32_t map = 0;
    std::int32_t ix = 0;
    std::uint8_t f = 0;
    if (int st = MapRecordOf(ctx, kind, mid, &map, &ix, &f)) return st;
    if (map == map_number) {
      found = mid;
      break;
    }
    if (map < map_number)
      lo = mid + 1;
    else if (mid == 0)
      break;
    else
      hi = mid - 1;
  }
  if (found == 0) return MDB_OK;
  std::uint32_t first = found, end = found;
  // Only cities can report several records for one map. For the other kinds the record that was
  // hit stands alone and *run is 1.
  if (kind == 1) {
    // The map's neighbouring records of the run.
    std::uint32_t map = 0;
    std::int32_t ix = 0;
    std::uint8_t f = 0;
    // The walk stops at the bounds it was given even if the map goes on, since records beyond them
    // are not part of the run asked for.
    while (first > start) {
      if (int st = MapRecordOf(ctx, kind, first - 1, &map, &ix, &f)) return st;
      if (map != map_number) break;
      --first;
    }
    while (end < last64) {
      if (int st = MapRecordOf(ctx, kind, end + 1, &map, &ix, &f)) return st;
      if (map != map_number) break;
      ++end;
    }
  }
  std::uint32_t map = 0;
  std::uint8_t f = 0;
  // Read anew because the search may have hit a later record: index and flag must belong to the
  // record that *position names.
  if (int st = MapRecordOf(ctx, kind, first, &map, index, &f)) return st;
  if (flag) *flag = f;
  if (position) *position = first;
  if (run) *run = end - first + 1;
  return MDB_OK;
}

namespace {

// Takes the key into ComparePostalText and brings a read error back out, as the comparison's
// return value has no room for the status.
struct PostalTextProbe {
  MDB_mdr_ctx* ctx;
  const char* key;
  std::uint32_t length;
  std::uint32_t string;  // the key record's string offset
  // Set from flag 4 of section 6. Equal string offsets then settle a match without reading the
  // text.
  bool strings;
  int status;
};

// Returns 0 for a match, 1 when the key sorts before the record, 2 when it sorts after it, and 3
// when a read failed and the status is in the probe.
int ComparePostalText(void* data, std::int32_t position) {
  auto* p = static_cast<PostalTextProbe*>(data);
  MDB_mdr_postal_code_type code{};
  if (int st = MDB_mdr_read_postal_code(p->ctx, &code, static_cast<std::uint32_t>(position))) {
    p->status = st;
    return 3;
  }
  if (p->strings && code.string == p->string) return 0;
  char text[kPostalText];
  if (int st = MDB_mdr_read_record(p->ctx, &code, 3, text, kPostalText, MDB_TXT_NARROW)) {
    p->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&p->ctx->srt, p->key, text, p->length, 0);
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

}  // namespace

// A postal code has one record for each map it occurs in. This finds the neighbouring records with
// the same text as postal_record, in a table that must be sorted by that text.
int MDB_mdr_pcode_run(MDB_mdr_ctx* ctx, std::int32_t postal_record, std::uint32_t* first, std::uint32_t* count) {
  *first = *count = 0;
  const std::uint32_t records = ctx->sections[6].count;
  if (postal_record < 1 || static_cast<std::uint32_t>(postal_record) > records) return MDB_FAIL;
  MDB_mdr_postal_code_type code{};
  if (int st = MDB_mdr_read_postal_code(ctx, &code, static_cast<std::uint32_t>(postal_record))) return st;
  char key[kPostalText];
  if (int st = MDB_mdr_read_record(ctx, &code, 3, key, kPostalText, MDB_TXT_NARROW)) return st;
  // The length takes in the terminator, so that 123 is compared over four characters and does not
  // match 1234 as a mere prefix.
  PostalTextProbe probe{ctx, key, MDB_srt_strlen(&ctx->srt, key) + 1, code.string,
                        (ctx->sections[6].flags & 4) != 0, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found =
      MDB_binary_search(ComparePostalText, &probe, 1, static_cast<std::int32_t>(std::min<std::uint32_t>(records, 0x7FFFFFFE)), &at);
  // Tested before the result, because after a failed read the number found means nothing.
  if (probe.status != MDB_OK) return probe.status;
  // The key came from this very table, so at least one match is due; none is a failure and not an
  // absence.
  if (found <= 0) return MDB_FAIL;
  *first = static_cast<std::uint32_t>(at);
  *count = static_cast<std::uint32_t>(found);
  return MDB_OK;
}

// Sets the marks of a free slot: map 0, found -1 and the empty score. MergeAddresses relies on
// them, so the list has to pass through here before the first merge.
void MDB_mdr_clear_addresses(MDB_mdr_ainfo_type* results, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    std::memset(&results[i], 0, sizeof results[i]);
    results[i].address.found = -1;
    results[i].address.score = kEmptyScore;
  }
}

namespace {

// --- scopes ---------------------------------------------------------------------

// What a search's scope and postal code are in the directory: a city's run
// of records, a region's section 23 run, a country's per-map records, the
// run of the postal code's records.
struct SearchScope {
  std::uint8_t kind = 0;  // 0 none, 1 city, 2 region, 3 country
  // Used by kinds 1 and 2 only; a country's records are in the list below.
  std::uint32_t first = 0, count = 0;
  // Sorted by map, as MDB_mdr_country_maps leaves it, and freed together with the scope.
  HeapList<MDB_mdr_map_country_type> countries;
  bool postal = false;
  std::uint32_t postal_first = 0, postal_count = 0;
};

// Does the work that is the same for every map once, ahead of the loop. PlacesOfMap then looks up
// each map in what is stored here.
int PrepareScope(MDB_mdr_ctx* ctx, MDB_mdr_scope_type scope, std::int32_t postal_record, SearchScope* s) {
  // A number of 0 or 0xFFFFFFFF means no scope, and so does a kind above 3. The search then covers
  // every map that has a street match.
  const bool given = scope.number != 0 && scope.number != 0xFFFFFFFFu;
  s->kind = given && scope.kind <= 3 ? scope.kind : 0;
  switch (s->kind) {
    case 1:
      if (int st = MDB_mdr_city_run(ctx, scope.number, &s->first, &s->count)) return st;
      break;
    case 2:
      if (int st = MDB_mdr_region_map_run(ctx, scope.number, &s->first, &s->count)) return st;
      break;
    case 3: {
      MDB_mdr_map_country_type* list = nullptr;
      std::uint32_t n = 0;
      if (int st = MDB_mdr_country_maps(ctx, scope.number, &list, &n)) return st;
      // The scope takes over the block at once, so the early return below does not leak it.
      s->countries.items = list;
      s->countries.count = n;
      if (n == 0) return MDB_FAIL;
      break;
    }
    default:
      break;
  }
  // Only -1 means that no postal code was asked for. Any other number outside the table makes
  // MDB_mdr_pcode_run fail, and the search with it.
  if (postal_record != -1) {
    s->postal = true;
    if (int st = MDB_mdr_pcode_run(ctx, postal_record, &s->postal_first, &s->postal_count)) return st;
  }
  return MDB_OK;
}

// The places of one map that a lookup is restricted to, and its postal
// index; `skip` when the map has none of what the search asks for.
struct MapPlaces {
  HeapList<MDB_mdr_place_ref_type> places;
  // The map's own index of the postal code; -1 stands for none.
  std::int32_t postal = -1;
  bool skip = false;
  // Cities: where the map's records stand in the city run.
  std::uint32_t city_position = 0, city_run = 0;
  std::uint8_t city_flag = 0;
};

// Turns the scope into the indexes of one map. The caller uses the same MapPlaces for map after
// map, so each field is reset first.
int PlacesOfMap(MDB_mdr_ctx* ctx, const SearchScope& s, std::uint32_t map, MapPlaces* m) {
  m->places.Free();
  m->postal = -1;
  m->skip = false;
  m->city_position = m->city_run = 0;
  m->city_flag = 0;
  std::int32_t index = -1;
  switch (s.kind) {
    case 1:
      if (int st = MDB_mdr_find_in_map(ctx, map, s.first, s.count, &index, 1, &m->city_flag, &m->city_position,
                                       &m->city_run))
        return st;
      break;
    case 2:
      if (int st = MDB_mdr_find_in_map(ctx, map, s.first, s.count, &index, 9, nullptr, nullptr, nullptr)) return st;
      break;
    case 3: {
      std::uint32_t first = 0, last = 0;
      if (MDB_mdr_find_map_run(s.countries.items, s.countries.count, map, &first, &last) == MDB_OK) {
        if (!m->places.Allocate(last - first + 1)) return MDB_NO_ROOM;
        // A country can stand in the list several times for one map, as when members of a group
        // share it, and each record becomes a place of its own.
        for (std::uint32_t i = first; i <= last; ++i)
          m->places.items[m->places.count++] = {s.countries.items[i].country, 3};
      }
      break;
    }
    default:
      break;
  }
  // An index of -1 means that the city or region is not in this map. The list then stays empty,
  // which the skip rule below picks up.
  if ((s.kind == 1 || s.kind == 2) && index != -1) {
    if (!m->places.Allocate(1)) return MDB_NO_ROOM;
    m->places.items[0] = {index, s.kind};
    m->places.count = 1;
  }
  if (s.postal)
    if (int st = MDB_mdr_find_in_map(ctx, map, s.postal_first, s.postal_count, &m->postal, 3, nullptr, nullptr,
                                     nullptr))
      return st;
  // A map is skipped when a filter was given and the map has nothing for it. Without a scope and
  // without a postal code no map is skipped.
  m->skip = (s.postal && m->postal == -1) || (s.kind != 0 && m->places.count == 0);
  return MDB_OK;
}

}  // namespace

namespace mdb::mdr {

// Rounds to the nearest percent: 1 of 3 reports 33 and 2 of 3 reports 67. False means that the
// callback returned 0 and the search must stop; without a callback the answer is to go on.
bool ReportShare(const MDB_mdr_ctx* ctx, std::uint64_t done, std::uint64_t total) {
  if (!ctx->progress || total == 0) return true;
  const auto p = static_cast<int>(std::floor(static_cast<double>(done) / static_cast<double>(total) * 100 + 0.5));
  return ctx->progress(1, p, ctx->progress_data) != 0;
}

// Keeps the list in ascending order of score, provided both inputs are. With 10, 30 kept and 20,
// 30 found the list becomes 10, 20, 30, 30, the new 30 ahead of the old one.
void MergeAddresses(MDB_mdr_ainfo_type* results, std::uint32_t capacity, const MDB_mdr_ainfo_type* found,
                    std::uint32_t count) {
  if (capacity == 0) return;
  // Map 0 in the first slot means that nothing has been merged yet, so the answers are copied in
  // their own order.
  if (results[0].map == 0) {
    for (std::uint32_t i = 0; i < std::min(capacity, count); ++i) {
      if (found[i].address.found < 0 || found[i].map == 0) break;
      results[i] = found[i];
    }
    return;
  }
  // The slot never moves back: the found scores rise, so each address belongs behind the one
  // before it.
  std::uint32_t slot = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (found[i].address.found < 0 || found[i].map == 0) return;
    while (slot < capacity && results[slot].address.score < found[i].address.score) ++slot;
    if (slot >= capacity) return;
    // Makes room by moving the rest up one place; in a full list the last entry falls off the end.
    std::memmove(&results[slot + 1], &results[slot], sizeof *results * (capacity - slot - 1));
    results[slot++] = found[i];
  }
}

}  // namespace mdb::mdr

// The work areas and map_results belong to the caller and are used again for each match, so a
// map's answers have to be merged before the next lookup. When the search ends early, results
// keeps what was merged up to then.
int MDB_mdr_find_addresses(MDB_mdr_ctx* ctx, const MDB_mdr_street_match_type* matches, std::uint32_t match_count,
                           const char* house_text, MDB_mdr_scope_type scope, std::int32_t postal_record,
                           MDB_mdr_ainfo_type* results, std::uint16_t result_capacity, MDB_uline_type* work,
                           std::uint16_t work_count, MDB_addr_match_type* map_results, std::uint16_t map_result_count,
                           std::uint8_t first_flag, std::uint32_t* extra, std::uint32_t extra_size) {
  if (!ctx || (match_count && !matches) || (result_capacity && !results)) return MDB_FAIL;
  MDB_mdr_clear_addresses(results, result_capacity);
  SearchScope s;
  if (int st = PrepareScope(ctx, scope, postal_record, &s)) return st;
  std::vector<MDB_mdr_ainfo_type> found;
  MapPlaces m;
  for (std::uint32_t i = 0; i < match_count; ++i) {
    const MDB_mdr_street_match_type& match = matches[i];
    if (int st = MDB_mdr_open_map(ctx, match.map, 1)) return st;
    if (int st = PlacesOfMap(ctx, s, match.map, &m)) return st;
    if (!m.skip && s.kind == 1) {
      // An unskipped city scope has exactly one place at this point, so items[0] exists. Its index
      // replaces one found from the postal code.
      if (m.city_flag) {
        // The map files the city under a postal index of its own.
        m.postal = m.places.items[0].id;
        m.places.Free();
      } else if (m.city_run > 1) {
        // Allocate frees the single place and sets count to 0, so the list is built again with all
        // of the city's records, and one lookup covers them together.
        if (!m.places.Allocate(m.city_run)) return MDB_NO_ROOM;
        for (std::uint32_t k = 0; k < m.city_run; ++k) {
          MDB_mdr_city_type c{};
          if (int st = MDB_mdr_read_city(ctx, &c, m.city_position + k)) return st;
          m.places.items[m.places.count++] = {static_cast<std::int32_t>(c.index), 1};
        }
      }
    }
    if (!m.skip) {
      // The request only points at the places, so they must not be freed until the lookup is over.
      MDB_mdr_addr_req_type request{house_text, match.label, m.places.count ? m.places.items : nullptr,
                                    m.places.count, m.postal, 0, match.exact};
      const std::uint8_t flag = match.offset ? 1 : first_flag;
      if (int st = MDB_map_find_address(ctx->current_map, &request, work, work_count, map_results, map_result_count,
                                        flag, extra, extra_size))
        return st;
    }
    m.places.Free();
    // Skipped maps are reported too, so the share reaches 100. A stop leaves before the merge, and
    // this map's answers are not kept.
    if (!mdb::mdr::ReportShare(ctx, i + 1, match_count)) return MDB_STOPPED;
    if (m.skip) continue;
    // Every slot gets the map number, even one without an address; the merge knows the end of the
    // answers by a found value below 0.
    found.assign(map_result_count, MDB_mdr_ainfo_type{});
    for (std::uint32_t k = 0; k < map_result_count; ++k) {
      found[k].map = match.map;
      found[k].address = map_results[k];
    }
    mdb::mdr::MergeAddresses(results, result_capacity, found.data(), map_result_count);
  }
  return MDB_OK;
}

namespace {

// A map's crossings merged by rank: into an empty list in their order, else
// each one at the first slot of a larger rank after the previous one's,
// the same crossing met again ending the map's merge.
void MergeCrossings(MDB_mdr_iinfo_type* results, std::uint32_t capacity, std::uint32_t map,
                    const MDB_isect_type* found, std::uint32_t count) {
  if (capacity == 0) return;
  if (results[0].map == 0) {
    // The map number goes into every slot copied, so from the next map on the list takes the path
    // by rank below.
    for (std::uint32_t i = 0; i < std::min(capacity, count); ++i) {
      results[i].map = map;
      results[i].crossing = found[i];
    }
    return;
  }
  std::uint32_t slot = 0;
  // Unlike addresses, a new crossing goes behind kept ones of equal rank. With ranks 1, 3 kept and
  // two different crossings of ranks 1 and 2 found, the list becomes 1, 1, 2, 3, the new 1 second.
  for (std::uint32_t i = 0; i < count; ++i) {
    const MDB_isect_type& c = found[i];
    for (;; ++slot) {
      if (slot >= capacity) return;
      const MDB_isect_type& kept = results[slot].crossing;
      if (c.score < kept.score) break;
      if (c.score == kept.score && MDB_isect_same(&c, &kept)) return;
    }
    std::memmove(&results[slot + 1], &results[slot], sizeof *results * (capacity - slot - 1));
    results[slot].reserved = 0;
    results[slot].map = map;
    results[slot].crossing = c;
    ++slot;
  }
}

}  // namespace

// Tries each street of the first list with each of the second, but only pairs within one map can
// cross. The work areas and map_results are used again for every pair.
int MDB_mdr_find_intersections(MDB_mdr_ctx* ctx, const MDB_mdr_street_match_type* matches1, std::uint32_t count1,
                               const MDB_mdr_street_match_type* matches2, std::uint32_t count2,
                               MDB_mdr_scope_type scope, std::int32_t postal_record, MDB_uline_type* work1,
                               MDB_uline_type* work2, std::uint16_t work_count, MDB_mdr_iinfo_type* results,
                               std::uint16_t result_capacity, MDB_isect_type* map_results,
                               std::uint16_t map_result_count, void* buffer, std::uint32_t buffer_size) {
  if (!ctx || (count1 && !matches1) || (count2 && !matches2) || (result_capacity && !results)) return MDB_FAIL;
  for (std::uint32_t i = 0; i < result_capacity; ++i) {
    std::memset(&results[i], 0, sizeof results[i]);
    // 255 is the rank of an empty slot, so that any crossing of smaller rank goes in before it.
    results[i].crossing.score = 255;
  }
  SearchScope s;
  if (int st = PrepareScope(ctx, scope, postal_record, &s)) return st;
  MapPlaces m;
  // Multiplied in 64 bits, as two 32-bit counts can exceed 32 bits.
  const std::uint64_t pairs = std::uint64_t{count1} * count2;
  for (std::uint32_t i = 0; i < count1; ++i)
    for (std::uint32_t j = 0; j < count2; ++j) {
      const MDB_mdr_street_match_type& a = matches1[i];
      const MDB_mdr_street_match_type& b = matches2[j];
      if (a.map != b.map) continue;
      if (int st = MDB_mdr_open_map(ctx, a.map, 1)) return st;
      if (int st = PlacesOfMap(ctx, s, a.map, &m)) return st;
      if (!m.skip) {
        // The flagged city moves to the postal index, as in the address search, but its place
        // stays in the list with id -1, so count remains 1.
        if (s.kind == 1 && m.city_flag) {
          m.postal = m.places.items[0].id;
          m.places.items[0].id = -1;
        }
        // The last field joins the two exact marks: 1 for the first street, 2 for the second, 3
        // for both.
        MDB_mdr_isect_req_type request{{a.label, b.label},
                                       m.places.count ? m.places.items : nullptr,
                                       m.places.count,
                                       m.postal,
                                       static_cast<std::uint8_t>((a.exact ? 1 : 0) | (b.exact ? 2 : 0))};
        MDB_map_set_progress(ctx->current_map, ctx);
        if (int st = MDB_map_find_intersections(ctx->current_map, &request, work1, work2, work_count, map_results,
                                                map_result_count, buffer, buffer_size))
          return st;
        // The city's further records in this map, while none finds a crossing.
        if (s.kind == 1 && m.places.count == 1)
          for (std::uint32_t k = 1; k < m.city_run && map_result_count && map_results[0].road_refs[0] == -1; ++k) {
            MDB_mdr_city_type c{};
            if (int st = MDB_mdr_read_city(ctx, &c, m.city_position + k)) return st;
            // The request already points at this item, so replacing it is enough to aim the next
            // lookup at another record of the city.
            m.places.items[0] = {static_cast<std::int32_t>(c.index), 1};
            if (int st = MDB_map_find_intersections(ctx->current_map, &request, work1, work2, work_count,
                                                    map_results, map_result_count, buffer, buffer_size))
              return st;
          }
      }
      // Frees only the list; m.skip still tells, two lines on, whether map_results belongs to this
      // pair.
      m.places.Free();
      // Pairs passed over for differing maps count through their place in the loops: with a count2
      // of 4, i 1 and j 2 report 7.
      if (!mdb::mdr::ReportShare(ctx, std::uint64_t{i} * count2 + j + 1, pairs)) return MDB_STOPPED;
      if (!m.skip) MergeCrossings(results, result_capacity, a.map, map_results, map_result_count);
    }
  return MDB_OK;
}
