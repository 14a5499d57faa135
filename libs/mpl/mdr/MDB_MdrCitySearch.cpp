// The city search: the sorted city table browsed around a typed name, each
// run of records of one city (one a map) reported once; and the walks over
// the country and region tables that build the lists of countries and
// regions, in the user's language and, on request, only those with streets.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// Stands for no city in a search record, where MDB_mdr_city_next answers it with MDB_ABSENT, and
// for no country in a walk's filter.
constexpr std::uint32_t kNoCity = 0xFFFFFFFFu;
constexpr std::uint16_t kTextSize = 151;
constexpr std::uint32_t kLanguage = 0x1000000;
// Admits only cities whose index_flag is set, and kIndexClear only those without it; both together
// admit none.
constexpr std::uint32_t kIndexSet = 0x2000000;
constexpr std::uint32_t kIndexClear = 0x4000000;
constexpr std::uint32_t kStreets = 0x10000000;

// The language rule of cities, countries and regions.
bool LanguageOk(std::uint32_t options, std::uint8_t principal, std::uint8_t second, std::uint32_t value) {
  // Without kLanguage a principal or second record passes in whatever language. Every other record
  // must carry the user's language, and a value of 0 never passes.
  if (!(options & kLanguage) && (principal || second)) return true;
  return value != 0 && value == MDB_get_language();
}

// A name reference of a place read as a directory string.
int PlaceText(MDB_mdr_ctx* ctx, std::uint32_t reference, char* text, std::uint16_t size) {
  // A null or empty buffer means that the caller does not want the name. Reference 0 is a place
  // without a name and gives an empty text.
  if (!text || size == 0) return MDB_OK;
  text[0] = 0;
  if (reference == 0) return MDB_OK;
  return MDB_mdr_read_string(ctx, reference, text, size, MDB_TXT_NARROW);
}

bool SameText(const MDB_mdr_ctx* ctx, const char* a, const char* b) {
  return a && b && MDB_srt_strncmp(&ctx->srt, a, b, kTextSize, 0) == 0;
}

// The low two bits say where MDB_mdr_city_first starts: 0 at the first match, 1 behind the
// matches, 2 before them. Mode 3 also starts at the first match, but accepts only names that match
// the key.
std::uint32_t CityMode(const MDB_mdr_city_sws_type* r) { return r->options & 3; }

// Loads city `position` (0-based) into the record with its name.
int LoadCity(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r, std::uint32_t position) {
  // Positions count from 0 and records from 1, so position 0 is record 1. The city, the principal
  // and the name held in the record are replaced.
  r->record = position + 1;
  if (int st = MDB_mdr_read_city(ctx, &r->city, position + 1)) return st;
  r->principal = r->city.principal;
  return MDB_mdr_read_record(ctx, &r->city, 1, r->name, r->size, MDB_TXT_NARROW);
}

struct CitySearch {
  MDB_mdr_ctx* ctx;
  MDB_mdr_city_sws_type* r;
  const char* key;
  std::uint32_t length;
  int status;
};

// Each probe loads its city into the caller's record. After a search the record holds whatever was
// probed last, so the chosen city has to be loaded again.
int CompareCityName(void* data, std::int32_t position) {
  auto* s = static_cast<CitySearch*>(data);
  if (int st = LoadCity(s->ctx, s->r, static_cast<std::uint32_t>(position))) {
    s->status = st;
    return 3;
  }
  const int c = MDB_srt_strncmp(&s->ctx->srt, s->key, s->r->name, s->length, 0);
  // Tells the search which way to go: 1 when the key sorts before the city, 2 when it sorts after
  // it, 0 for a match.
  return c < 0 ? 1 : c > 0 ? 2 : 0;
}

// The key's place among cities lo..hi (0-based): the first match or the
// insertion point, and the number of matches. The city table's prefix
// sub-table narrows the search first.
int Locate(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r, const char* key, std::uint32_t length, std::uint32_t lo,
           std::uint32_t hi, std::uint32_t* position, std::uint32_t* count) {
  *position = lo;
  *count = 0;
  if (hi < lo) return MDB_OK;
  // Bits 5 to 7 of the section's flags; 0 means that there is no prefix table, and 0x60 gives 3.
  const std::uint32_t k = (Flags(ctx, 5) >> 5) & 7;
  if (k && length) {
    MDB_mdr_prefix_tbl_type t{};
    if (int st = MDB_mdr_read_prefix_table(ctx, k, Count(ctx, 5), &t)) return st;
    std::int32_t first = -1;
    std::uint32_t run = 0;
    if (t.count) {
      if (int st = MDB_mdr_prefix_lookup(ctx, &t, &first, &run, nullptr, key, length, 0)) return st;
      if (first >= 1) {
        // The lookup counts records from 1, the range counts from 0.
        const auto a = static_cast<std::uint32_t>(first) - 1;
        // Characters covered by the table's prefixes: flags of 0x300 give 4. A key no longer than
        // that is settled by the table alone.
        const std::uint32_t prefix = ((t.flags >> 8) & 0xF) + 1u;
        if (run && prefix >= length) {
          // The run is the answer, as far as it lies in the range.
          const std::uint32_t b = a + run - 1;
          // The run is clipped to the range: a run of 10 to 14 in a range of 12 to 20 gives
          // position 12 and count 3. A run wholly outside gives no match, with the insertion point
          // at the near end of the range.
          if (b < lo || a > hi) {
            *position = a > hi ? hi + 1 : lo;
            return MDB_OK;
          }
          *position = std::max(a, lo);
          *count = std::min(b, hi) - *position + 1;
          return MDB_OK;
        }
        // The key is longer than the prefix, so the run only narrows the binary search below. A
        // bound moves only inwards, and only if the range does not become empty.
        if (run) {
          if (a > lo && a <= hi) lo = a;
          if (a + run - 1 < hi && a + run - 1 >= lo) hi = a + run - 1;
        } else if (a > lo && a <= hi) {
          // An empty run still tells where the key would stand, so just the lower bound moves.
          lo = a;
        }
      }
    }
  }
  // The binary search works with signed 32-bit positions.
  if (hi > 0x7FFFFFFE) return MDB_FAIL;
  CitySearch s{ctx, r, key, length, MDB_OK};
  std::int32_t at = 0;
  const std::int32_t found =
      MDB_binary_search(CompareCityName, &s, static_cast<std::int32_t>(lo), static_cast<std::int32_t>(hi), &at);
  if (s.status != MDB_OK) return s.status;
  *position = static_cast<std::uint32_t>(std::max(at, 0));
  *count = found > 0 ? static_cast<std::uint32_t>(found) : 0;
  return MDB_OK;
}

// If neither flag of section 5 is set, the directory cannot tell, and the city passes.
int HasStreets(MDB_mdr_ctx* ctx, const MDB_mdr_city_sws_type* r, bool* yes) {
  *yes = true;
  const std::uint32_t f5 = Flags(ctx, 5);
  if (!(f5 & (0x100 | 0x800))) return MDB_OK;
  // The street data is taken from the principal record, which is read only when this is not it.
  MDB_mdr_city_type principal = r->city;
  if (!principal.principal_flag)
    if (int st = MDB_mdr_read_city(ctx, &principal, r->city.principal)) return st;
  // With flag 0x100 the count link alone decides; the street list is not opened.
  if (f5 & 0x100) {
    *yes = principal.count_link != 0;
    return MDB_OK;
  }
  *yes = false;
  if ((f5 & 0x800) && (Flags(ctx, 20) & 0x40000)) {
    MDB_mdr_street_list_type list{};
    // A list that cannot be read counts as no streets and does not end the search.
    const int st = MDB_mdr_city_street_list(ctx, r->city.principal, &list);
    if (st == MDB_OK) *yes = list.count > 0;
  }
  return MDB_OK;
}

// Kind 3 compares the references of region and city, kind 4 that of the region alone. Other kinds
// compare the region's text, and kind 5 the city's text as well. Unlike in
// MDB_mdr_city_read_places, a failed lookup of the references is an error here.
int PlaceOk(MDB_mdr_ctx* ctx, const MDB_mdr_city_sws_type* r, bool* yes) {
  const MDB_mdr_place_cond_type& p = r->place_cond;
  *yes = true;
  if (p.kind == 0) return MDB_OK;
  std::uint32_t own = 0, city = 0, region = 0;
  if (int st = MDB_mdr_get_name_ref(ctx, 0, r->record, &own, &city, &region, 1)) return st;
  if (p.kind == 3) {
    *yes = region == p.b && city == p.a;
    return MDB_OK;
  }
  if (p.kind == 4) {
    *yes = region == p.b;
    return MDB_OK;
  }
  char text[kTextSize];
  if (int st = PlaceText(ctx, region, text, sizeof text)) return st;
  *yes = SameText(ctx, text, p.c_text);
  if (*yes && p.kind == 5) {
    if (int st = PlaceText(ctx, city, text, sizeof text)) return st;
    *yes = SameText(ctx, text, p.b_text);
  }
  return MDB_OK;
}

// The tests on the loaded record come first, and those that read more of the directory last.
// MDB_OK says only that the tests could be made; *yes holds the verdict.
int Acceptable(MDB_mdr_ctx* ctx, const MDB_mdr_city_sws_type* r, bool* yes) {
  const MDB_mdr_city_type& c = r->city;
  *yes = false;
  if (!MDB_mdr_map_allowed(r->map_count, r->maps, c.map)) return MDB_OK;
  if (!LanguageOk(r->options, c.principal_flag, c.second_flag, c.value6)) return MDB_OK;
  if ((r->options & kIndexSet) && !c.index_flag) return MDB_OK;
  if ((r->options & kIndexClear) && c.index_flag) return MDB_OK;
  bool ok = true;
  if (r->options & kStreets)
    if (int st = HasStreets(ctx, r, &ok)) return st;
  if (!ok) return MDB_OK;
  return PlaceOk(ctx, r, yes);
}

// The current city's run, then its place names.
int Finish(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r) {
  // Any record of the city may have matched. Moving to the first of its run matters for stepping,
  // which adds run_length to reach the next city.
  std::uint32_t first = 0, count = 0;
  if (int st = MDB_mdr_city_run(ctx, r->record, &first, &count)) return st;
  r->record = first;
  r->run_length = count;
  return MDB_mdr_city_read_places(ctx, r);
}

}  // namespace

int MDB_mdr_city_read_places(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r) {
  // Both names are emptied before the lookup, so no name of an earlier city is left behind when it
  // fails.
  if (r->place_name && r->place_size) r->place_name[0] = 0;
  if (r->region_name && r->region_size) r->region_name[0] = 0;
  std::uint32_t own = 0, city = 0, region = 0;
  const int st = MDB_mdr_get_name_ref(ctx, 0, r->record, &own, &city, &region, 1);
  // Names that only the maps themselves could give are left empty.
  if (st == MDB_FAIL || st == MDB_ABSENT) return MDB_OK;
  if (st) return st;
  if (int s = PlaceText(ctx, city, r->place_name, r->place_size)) return s;
  return PlaceText(ctx, region, r->region_name, r->region_size);
}

// Moves to the nearest acceptable city within positions lo to hi, both inclusive. The record is
// overwritten with each city tried, so after MDB_ABSENT it no longer holds the starting city.
int MDB_mdr_city_step(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r, int forward, int wrap, std::uint32_t lo,
                      std::uint32_t hi) {
  if (hi < lo || hi >= Count(ctx, 5)) return MDB_FAIL;
  // In mode 3 the starting name is kept, because the record's own name is overwritten by the first
  // city tried.
  char stay[kTextSize] = {};
  if (CityMode(r) == 3) {
    MDB_mdr_city_type c{};
    if (int st = MDB_mdr_read_city(ctx, &c, r->record)) return st;
    if (int st = MDB_mdr_read_record(ctx, &c, 1, stay, kTextSize, MDB_TXT_NARROW)) return st;
  }
  const std::int64_t start = std::int64_t{r->record} - 1;
  // Forward passes over the whole run of the current city: record 5 with a run of 3 has start 4
  // and goes on at position 7, which is record 8. The values are signed 64-bit, as a step back
  // from position 0 gives -1.
  std::int64_t at = forward ? start + std::max<std::uint32_t>(r->run_length, 1) : start - 1;
  // Bounds the walk to one round, so that it ends even when wrapping with no acceptable city.
  for (std::uint64_t steps = 0; steps <= std::uint64_t{hi} - lo + 1; ++steps) {
    if (at < lo || at > hi) {
      if (!wrap) return MDB_ABSENT;
      at = forward ? lo : hi;
    }
    // A wrapped walk that is back at its start has tried every other city.
    if (at == start && steps) return MDB_ABSENT;
    // Asks for a cancel at every sixteenth city tried.
    if ((steps & 15) == 15 && SearchCancelled(ctx)) return MDB_STOPPED;
    if (int st = LoadCity(ctx, r, static_cast<std::uint32_t>(at))) return st;
    bool ok = false;
    if (int st = Acceptable(ctx, r, &ok)) return st;
    if (ok) {
      // Mode 3 must stay among names that agree in the first key_length characters, so the first
      // acceptable city outside them ends the browsing.
      if (CityMode(r) == 3 && MDB_srt_strncmp(&ctx->srt, stay, r->name, r->key_length, 0) != 0) return MDB_ABSENT;
      if (int st = Finish(ctx, r)) return st;
      // Set after Finish, which may have moved the record back to the start of its run.
      r->position = r->record - 1;
      return MDB_OK;
    }
    at += forward ? 1 : -1;
  }
  return MDB_ABSENT;
}

// Works in stages: narrow the table, find the key, pick the start by mode, step on if that city is
// not acceptable, then settle which of several equal names to show.
int MDB_mdr_city_first(MDB_mdr_ctx* ctx, const char* key, MDB_mdr_city_sws_type* r, std::uint32_t options2) {
  (void)options2;  // every caller passes 0
  if (!ctx || !r || !key || !r->name || r->size == 0) return MDB_FAIL;
  // Keeps MDB_mdr_city_next from walking on when the table is empty and the search leaves at once.
  r->record = kNoCity;
  r->scope_first = r->scope_last = r->scope_position = kNoCity;
  r->run_length = 0;
  const std::uint32_t count = Count(ctx, 5);
  if (count == 0) return MDB_ABSENT;
  r->count = count;
  const std::uint32_t mode = CityMode(r);
  const bool wrap = (r->options & 8) != 0;
  char typed[kTextSize + 1] = {};
  std::strncpy(typed, key, kTextSize);
  std::uint32_t length = r->key_length;
  std::uint32_t lo = 0, hi = count - 1;
  // Modes 1 and 2 narrow to names that match all but the key's last character, mode 3 to those
  // that match all of it. Typing Be in mode 1 stays among names with B, and without one the answer
  // is MDB_ABSENT. An empty key, mode 0 or a single character in modes 1 and 2 leaves the whole
  // table.
  if (!(length == 0 || mode == 0 || (length == 1 && mode != 3))) {
    std::uint32_t position = 0, found = 0;
    if (int st = Locate(ctx, r, typed, mode == 3 ? length : length - 1, 0, count - 1, &position, &found)) return st;
    if (found == 0) return MDB_ABSENT;
    lo = position;
    hi = position + found - 1;
  }
  std::size_t bytes = std::strlen(typed);
  // A trailing \x01 is dropped before the search below, and length is cut to the characters that
  // remain.
  if (bytes && typed[bytes - 1] == '\x01') {
    typed[--bytes] = 0;
    length = std::min<std::uint32_t>(length, MDB_srt_strlen(&ctx->srt, typed));
  }
  if (SearchCancelled(ctx)) return MDB_STOPPED;
  std::uint32_t position = lo, found = 0;
  if (int st = Locate(ctx, r, typed, length, lo, hi, &position, &found)) return st;
  if (mode == 3 && found == 0) return MDB_ABSENT;
  position = ClampIndex(position, lo, hi, wrap);
  // With matches at 40 to 42, mode 1 aims at 43, mode 2 at 39 and the other modes at 40. The sum
  // is signed 64-bit, as mode 2 can step below 0.
  std::int64_t at = position;
  if (mode == 1) at += found;
  if (mode == 2) at -= 1;
  position = ClampIndex(at, lo, hi, wrap);
  r->position = position;
  if (int st = LoadCity(ctx, r, position)) return st;
  r->run_length = 1;
  bool ok = false, stepped = false, reversed = false;
  if (int st = Acceptable(ctx, r, &ok)) return st;
  const bool forward = mode != 2;
  if (!ok) {
    // A failed step leaves the last city tried in the record, so the start is kept for the try in
    // the other direction.
    const MDB_mdr_city_sws_type saved = *r;
    int st = MDB_mdr_city_step(ctx, r, forward, wrap, lo, hi);
    if (st == MDB_ABSENT && !wrap) {
      *r = saved;
      reversed = true;
      st = MDB_mdr_city_step(ctx, r, !forward, false, lo, hi);
    }
    if (st) return st;
    stepped = true;
  }
  const bool last = (r->options & 4) != 0;
  // Going forward lands on the first of equal names and going backward on the last; option 4 asks
  // for the last. The jump is needed only when the search landed at the wrong end, and it is left
  // out after a reversed step.
  if (!reversed && ((mode == 2 && !last) || (mode != 2 && last))) {
    // Locate overwrites r->name with every probe, so the key must be a copy.
    char name[kTextSize];
    std::strncpy(name, r->name, kTextSize);
    name[kTextSize - 1] = 0;
    std::uint32_t first = 0, equal = 0;
    if (int st = Locate(ctx, r, name, length, lo, hi, &first, &equal)) return st;
    if (equal) {
      // With equal names at 10 to 12 this is 12 under option 4 and otherwise 10.
      const std::uint32_t to = last ? first + equal - 1 : first;
      if (int st = LoadCity(ctx, r, to)) return st;
      r->position = to;
      r->run_length = 1;
      if (int st = Acceptable(ctx, r, &ok)) return st;
      // The end of the group is not acceptable, so the walk turns round towards its other names.
      if (!ok) return MDB_mdr_city_step(ctx, r, !forward, false, lo, hi);
      stepped = false;
    }
  }
  // A step has already run Finish. Only a city loaded directly still needs its run and place
  // names.
  if (stepped) return MDB_OK;
  return Finish(ctx, r);
}

// Steps through the whole table without wrapping; only in mode 3 does the typed key still bound
// the walk.
int MDB_mdr_city_next(MDB_mdr_ctx* ctx, MDB_mdr_city_sws_type* r) {
  if (Count(ctx, 5) == 0 || r->record == kNoCity) return MDB_ABSENT;
  return MDB_mdr_city_step(ctx, r, 1, 0, 0, Count(ctx, 5) - 1);
}

// --- walks -------------------------------------------------------------------

namespace {

// The street test applies only if section 29 has flag 2; without it the language rule alone
// decides. The links are read from the principal record, and either of the two is enough.
int CountryOk(MDB_mdr_ctx* ctx, std::uint32_t options, const MDB_mdr_country_type& c, bool* yes) {
  *yes = LanguageOk(options, c.principal_flag, c.second_flag, c.value6);
  if (!*yes || !(options & kStreets) || !(Flags(ctx, 29) & 2)) return MDB_OK;
  MDB_mdr_country_type p = c;
  if (!c.principal_flag)
    if (int st = MDB_mdr_read_country(ctx, &p, c.principal)) return st;
  *yes = p.street_link != 0 || p.second_street_link != 0;
  return MDB_OK;
}

// The same rule as for countries, on section 28, but a region has a single street link.
int RegionOk(MDB_mdr_ctx* ctx, std::uint32_t options, const MDB_mdr_region_type& r, bool* yes) {
  *yes = LanguageOk(options, r.principal_flag, r.second_flag, r.value6);
  if (!*yes || !(options & kStreets) || !(Flags(ctx, 28) & 2)) return MDB_OK;
  MDB_mdr_region_type p = r;
  if (!r.principal_flag)
    if (int st = MDB_mdr_read_region(ctx, &p, r.principal)) return st;
  *yes = p.street_link != 0;
  return MDB_OK;
}

int CountryTake(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w, const MDB_mdr_country_type& c) {
  // A principal record stands for itself, which is why w->record must be set before this call.
  w->principal = c.principal_flag ? w->record : c.principal;
  return MDB_mdr_read_record(ctx, &c, 10, w->name, w->size, MDB_TXT_NARROW);
}

// Country walk from `from` on in a direction; `stop_status` is what running
// off the table gives.
int CountryWalk(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w, std::int64_t from, int direction, int stop_status) {
  const std::uint32_t count = Count(ctx, 29);
  // Signed 64-bit, so that a step back from record 1 gives 0 and ends the walk and does not wrap.
  // The walk's record changes only once a country is accepted.
  for (std::int64_t n = from;; n += direction) {
    if (n < 1 || n > count) return stop_status;
    MDB_mdr_country_type c{};
    if (int st = MDB_mdr_read_country(ctx, &c, static_cast<std::uint32_t>(n))) return st;
    bool ok = false;
    if (int st = CountryOk(ctx, w->options, c, &ok)) return st;
    if (ok) {
      w->record = static_cast<std::uint32_t>(n);
      return CountryTake(ctx, w, c);
    }
  }
}

bool HasCountryFilter(const MDB_mdr_walk_sws_type* w) { return w->country != 0 && w->country != kNoCity; }

// A walk over the run of a country's regions in section 26 (set up by the
// first call), rather than over all regions.
bool WalksCountryRun(const MDB_mdr_walk_sws_type* w) { return HasCountryFilter(w) && w->run_first != 0; }

// Entries of section 26 are region numbers of four bytes, low byte first: 1, 2, 0, 0 is region
// 513.
int RegionAt(MDB_mdr_ctx* ctx, std::uint32_t position, std::uint32_t* region) {
  std::uint8_t b[4] = {};
  if (int st = MDB_mdr_read_raw_record(ctx, 26, position, b, sizeof b)) return st;
  *region = b[0] | (b[1] << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
  return MDB_OK;
}

// Region walk from a run position (with a country filter) or a region
// number on.
int RegionWalk(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w, std::int64_t from, int direction) {
  // With a country's run, positions in section 26 are walked and each is turned into a region
  // number; otherwise the position is the number itself.
  const bool filtered = WalksCountryRun(w);
  const std::int64_t lo = filtered ? w->run_first : 1;
  const std::int64_t hi = filtered ? w->run_last : Count(ctx, 28);
  for (std::int64_t at = from;; at += direction) {
    if (at < lo || at > hi) return MDB_ABSENT;
    std::uint32_t number = static_cast<std::uint32_t>(at);
    if (filtered)
      if (int st = RegionAt(ctx, number, &number)) return st;
    MDB_mdr_region_type r{};
    if (int st = MDB_mdr_read_region(ctx, &r, number)) return st;
    bool ok = false;
    if (int st = RegionOk(ctx, w->options, r, &ok)) return st;
    if (!ok) continue;
    // Both are stored because the next step goes on from the run position or from the region
    // number, depending on the walk.
    w->run_position = static_cast<std::uint32_t>(at);
    w->record = number;
    w->principal = r.principal_flag ? number : r.principal;
    return MDB_mdr_region_read_names(ctx, w);
  }
}

}  // namespace

int MDB_mdr_country_walk_first(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w) {
  w->record = 1;
  if (Count(ctx, 29) == 0) return MDB_FAIL;
  // Running off the table on the first call means that no country is acceptable, and this is a
  // failure; in a step it is only MDB_ABSENT.
  return CountryWalk(ctx, w, 1, 1, MDB_FAIL);
}

int MDB_mdr_country_walk_step(MDB_mdr_walk_sws_type* w, MDB_mdr_ctx* ctx, int forward) {
  return CountryWalk(ctx, w, std::int64_t{w->record} + (forward ? 1 : -1), forward ? 1 : -1, MDB_ABSENT);
}

int MDB_mdr_country_walk_next(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w) {
  return MDB_mdr_country_walk_step(w, ctx, 1);
}

int MDB_mdr_region_walk_first(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w) {
  // WalksCountryRun judges by run_first, so a value left from an earlier walk would send later
  // steps through the wrong table.
  w->run_position = w->run_first = w->run_last = 0;
  if (HasCountryFilter(w) && Count(ctx, 26)) {
    MDB_mdr_country_type c{};
    if (int st = MDB_mdr_read_country(ctx, &c, w->country)) return st;
    if (c.first_region == 0) return MDB_ABSENT;
    w->run_first = c.first_region;
    w->run_last = Count(ctx, 26);
    // The run ends before the regions of the next principal country that has some; others are
    // passed over. With first_region 12 here and 20 there the run is 12 to 19, and without such a
    // country it reaches to the end of section 26.
    for (std::uint32_t n = w->country + 1; n <= Count(ctx, 29); ++n) {
      MDB_mdr_country_type next{};
      if (int st = MDB_mdr_read_country(ctx, &next, n)) return st;
      if (next.principal_flag && next.first_region) {
        // First regions must rise with the country number, or the run would be empty or turned
        // round.
        if (next.first_region <= w->run_first) return MDB_FAIL;
        w->run_last = next.first_region - 1;
        break;
      }
    }
    if (w->run_last > Count(ctx, 26)) return MDB_FAIL;
    return RegionWalk(ctx, w, w->run_first, 1);
  }
  // Without a list of regions by country every region is walked; an empty
  // region table is a failed read of its first record.
  if (Count(ctx, 28) == 0) return MDB_FAIL;
  return RegionWalk(ctx, w, 1, 1);
}

int MDB_mdr_region_walk_step(MDB_mdr_walk_sws_type* w, MDB_mdr_ctx* ctx, int forward) {
  const std::int64_t from = WalksCountryRun(w) ? w->run_position : w->record;
  return RegionWalk(ctx, w, from + (forward ? 1 : -1), forward ? 1 : -1);
}

int MDB_mdr_region_walk_next(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w) {
  return MDB_mdr_region_walk_step(w, ctx, 1);
}

int MDB_mdr_region_read_names(MDB_mdr_ctx* ctx, MDB_mdr_walk_sws_type* w) {
  MDB_mdr_region_type r{};
  if (int st = MDB_mdr_read_region(ctx, &r, w->record)) return st;
  if (int st = MDB_mdr_read_record(ctx, &r, 9, w->name, w->size, MDB_TXT_NARROW)) return st;
  // Without a buffer for the country the three reads below are saved.
  if (!w->country_name || w->country_size == 0) return MDB_OK;
  w->country_name[0] = 0;
  MDB_mdr_map_region_type m{};
  // The country is found through the region's first map record, which gives a map and the
  // country's number in it.
  if (int st = MDB_mdr_read_sorted_region(ctx, &m, r.first_map_record)) return st;
  std::uint32_t own = 0, city = 0, country = 0;
  if (int st = MDB_mdr_get_name_ref(ctx, m.map, m.country | 0x4000u, &own, &city, &country, 0)) return st;
  // With a section 15 the country reference is read as a directory string; otherwise the map and
  // the reference are handed on as a pair.
  if (ctx->sections[15].length) return PlaceText(ctx, country, w->country_name, w->country_size);
  const std::uint32_t pair[2] = {m.map, country};
  return MDB_mdr_read_record(ctx, pair, 7, w->country_name, w->country_size, MDB_TXT_NARROW);
}
