// The street and city searches over a generated index of thousands of names
// against a brute-force scan of the description: the same entries, runs and
// order for every mode. The sort file makes the accented E weigh as E, and
// the prefix sub-tables of section 17 narrow both searches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/tests/MdrFixture.h"
#include "mpl/tests/UserLanguageFixture.h"

namespace {

using Generated = mapkit::MdrNames;
using mapkit::MdrPrimary;

// Names are compared over n characters, a shorter name sorting first.
int CompareOver(const std::string& a, const std::string& b, std::size_t n) {
  // Both names are cut before they are turned into weights, so n counts characters of the name and
  // not weights. With n = 0 both sides are empty and every pair is equal.
  const std::string x = MdrPrimary(a.substr(0, std::min(n, a.size())));
  const std::string y = MdrPrimary(b.substr(0, std::min(n, b.size())));
  return x < y ? -1 : x > y ? 1 : 0;
}

// Takes a 0-based index. A run is the group of neighbouring entries that a search reports as one
// hit with a run length.
bool StartsRun(const Generated& g, std::size_t i) { return mapkit::MdrStartsRun(g, i); }

// How a search treats what it finds: the city search repositions on the
// first of equal names in mode 2 and takes whole runs of the table; the
// street search keeps the runs of its first call inside the name range.
// Both skip entries of maps outside `maps` (empty: all maps).
struct Rules {
  // The default is a street search over all maps, which is what the searches within a region or
  // country use.
  bool city = false;
  std::vector<std::uint32_t> maps;
};

// The brute-force answer: the (1-based first entry, run length) of the
// first call and of every next call until the search ends.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ScannedAnswer(const Generated& g, const std::string& typed,
                                                              std::uint32_t mode, const Rules& rules = {}) {
  // The table must hold at least one name, because `count - 1` below would wrap for an empty one.
  const std::size_t count = g.names.size(), n = typed.size();
  auto allowed = [&](std::size_t i) {
    return rules.maps.empty() || std::find(rules.maps.begin(), rules.maps.end(), g.maps[i]) != rules.maps.end();
  };
  std::size_t lo = 0, hi = count - 1;
  // An empty key and mode 0 search the whole table. So does one character outside mode 3, where
  // the comparison over n - 1 = 0 characters would accept every name anyway.
  if (!(n == 0 || mode == 0 || (n == 1 && mode != 3))) {
    // Mode 3 narrows to names that agree with the whole key, the other modes leave out its last
    // character: "BERZ" in mode 1 still gets the range of "BER".
    const std::size_t p = mode == 3 ? n : n - 1;
    std::vector<std::size_t> in;
    for (std::size_t i = 0; i < count; ++i)
      if (CompareOver(typed, g.names[i], p) == 0) in.push_back(i);
    if (in.empty()) return {};
    // Taking the first and last match as a range relies on the names being sorted by the same
    // weights, so that matches are neighbours.
    lo = in.front();
    hi = in.back();
  }
  // `position` is the first name in the range that is not below the key, and `exact` the number of
  // names from there that equal it over n characters. If the key is above the whole range,
  // `position` ends at hi + 1, which the clamp brings back.
  std::size_t position = lo, exact = 0;
  while (position <= hi && CompareOver(typed, g.names[position], n) > 0) ++position;
  for (std::size_t i = position; i <= hi && CompareOver(typed, g.names[i], n) == 0; ++i) ++exact;
  if (mode == 3 && exact == 0) return {};
  auto clamp = [&](std::int64_t at) { return static_cast<std::size_t>(std::clamp<std::int64_t>(at, lo, hi)); };
  // Signed, because mode 2 steps to -1 when the position is 0. With a range of 10 to 19, position
  // 12 and three equal names, mode 1 goes to 15, behind the equal names, and mode 2 to 11;
  // position 10 in mode 2 gives 9, clamped to 10.
  std::int64_t at = static_cast<std::int64_t>(clamp(static_cast<std::int64_t>(position)));
  if (mode == 1) at += static_cast<std::int64_t>(exact);
  if (mode == 2) at -= 1;
  std::size_t e = clamp(at);
  if (!allowed(e)) {
    // The nearest allowed entry in the search's direction, else the other.
    const int direction = mode == 2 && !rules.city ? -1 : 1;
    auto look = [&](int d) -> std::int64_t {
      // The signed index lets the backward search pass below 0 and stop. It does not leave the
      // range, so a filter that admits nothing inside lo to hi gives an empty answer even if
      // allowed entries exist elsewhere.
      for (std::int64_t i = static_cast<std::int64_t>(e) + d; i >= static_cast<std::int64_t>(lo) &&
                                                              i <= static_cast<std::int64_t>(hi);
           i += d)
        if (allowed(static_cast<std::size_t>(i))) return i;
      return -1;
    };
    std::int64_t f = look(direction);
    if (f < 0) f = look(-direction);
    if (f < 0) return {};
    e = static_cast<std::size_t>(f);
  } else if (rules.city && mode == 2) {
    // The loop stops at e at the latest, since a name equals itself, so it needs no check against
    // hi.
    std::size_t f = lo;
    while (CompareOver(g.names[e], g.names[f], n) != 0) ++f;
    e = f;
  }
  // Widens entry i to its run, but not beyond a and b. A run over entries 8 to 12 with a = 10
  // comes out as 10 to 12, length 3.
  auto run = [&](std::size_t i, std::size_t a, std::size_t b) {
    std::size_t first = i, last = i;
    while (first > a && !StartsRun(g, first)) --first;
    while (last < b && !StartsRun(g, last + 1)) ++last;
    return std::make_pair(first, last);
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  // A street search cuts its first run at the name range, a city search takes it from the whole
  // table.
  auto [first, last] = rules.city ? run(e, 0, count - 1) : run(e, lo, hi);
  out.emplace_back(static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(last - first + 1));
  const std::string settled = g.names[e];
  // The next calls go on to the end of the table and not just to hi; only mode 3 stops earlier, at
  // the first allowed name that differs from the settled one over the key length.
  for (std::size_t i = last + 1; i < count;) {
    if (!allowed(i)) {
      ++i;
      continue;
    }
    if (mode == 3 && CompareOver(settled, g.names[i], n) != 0) break;
    // The run is widened backwards too, so entries of the same run that the map filter has just
    // skipped count in its start and length.
    auto [c, d] = run(i, 0, count - 1);
    out.emplace_back(static_cast<std::uint32_t>(c + 1), static_cast<std::uint32_t>(d - c + 1));
    i = d + 1;
  }
  return out;
}

std::vector<std::string> SearchKeys(const Generated& g) {
  // "B\xC9" and "BE" have the same weights under the sort file and must find the same names. The
  // last literal is split because "\xC9A" would be read as one longer hex escape.
  std::vector<std::string> keys{"", "A", "ZZ", "B\xC9", "BE", "S", "NN", "EAS", "\xC9" "A"};
  // Every 97th name gives three keys: one that occurs, a two-character prefix with many matches,
  // and a prefix of three with a "Z" added, which mostly tests the landing place of a missing
  // name.
  for (std::size_t i = 0; i < g.names.size(); i += 97) {
    keys.push_back(g.names[i]);
    keys.push_back(g.names[i].substr(0, 2));
    keys.push_back(g.names[i].substr(0, 3) + "Z");
  }
  return keys;
}

class MdrOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    m_streets = mapkit::MdrGenerateNames(4000, 7);
    m_cities = mapkit::MdrGenerateNames(1500, 11);
    mapkit::Mdr family = mapkit::MdrNameFamily(m_streets, m_cities);
    // Both calls add to the family, so they must come before the open that writes it out. The
    // returned lists keep what each place owns, for the scans to compare with.
    m_regions = mapkit::MdrAddRegions(family, m_streets, 5);
    m_countries = mapkit::MdrAddCountries(family, m_streets, 3);
    ASSERT_EQ(m_dir.Open(family, mapkit::MdrFoldingSortFile(1, 1, {{0xC9, 'E'}})), MDB_OK);
  }
  Generated m_streets, m_cities;
  mapkit::MdrRegions m_regions, m_countries;
  mpltest::OpenDirectory m_dir;
};

TEST_F(MdrOracle, StreetSearchesAgreeWithAScan) {
  // No filter, a single map, and two maps that are not neighbours.
  const std::vector<std::vector<std::uint32_t>> filters{{}, {2}, {1, 3}};
  for (const auto& maps : filters) {
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
      for (const std::string& key : SearchKeys(m_streets)) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " key " + key + " maps " + std::to_string(maps.size()));
        char name[151] = {};
        std::strcpy(name, key.c_str());
        // The next call gets only the context and q, and q points into `name` and `maps`, so both
        // must live until the loop ends.
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(key.size());
        q.size = sizeof name;
        q.flags = mode;
        q.maps = maps.data();
        q.map_count = static_cast<std::uint32_t>(maps.size());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        // A status other than MDB_OK ends the loop. A first call that finds nothing leaves `got`
        // empty, matching the empty list of the scan.
        for (int st = MDB_mdr_street_first(m_dir.get(), key.c_str(), &q, 0); st == MDB_OK;
             st = MDB_mdr_street_next(m_dir.get(), &q))
          got.emplace_back(q.current, q.run_length);
        ASSERT_EQ(got, ScannedAnswer(m_streets, key, mode, {false, maps}));
      }
    }
  }
}

TEST_F(MdrOracle, CitySearchesAgreeWithAScan) {
  const std::vector<std::vector<std::uint32_t>> filters{{}, {2}, {1, 3}};
  for (const auto& maps : filters) {
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
      for (const std::string& key : SearchKeys(m_cities)) {
        // Mode 2 repositions on equal names and steps on from there; the scan
        // follows it without a map filter only.
        if (mode == 2 && !maps.empty()) continue;
        SCOPED_TRACE("mode " + std::to_string(mode) + " key " + key + " maps " + std::to_string(maps.size()));
        char name[151] = {};
        MDB_mdr_city_sws_type r{};
        r.name = name;
        r.size = sizeof name;
        // Here the key reaches the search only through the argument of the first call and this
        // length; `name` starts out blank, unlike in the street test.
        r.key_length = static_cast<std::uint8_t>(key.size());
        r.options = mode;
        r.maps = maps.data();
        r.map_count = static_cast<std::uint32_t>(maps.size());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (int st = MDB_mdr_city_first(m_dir.get(), key.c_str(), &r, 0); st == MDB_OK;
             st = MDB_mdr_city_next(m_dir.get(), &r))
          got.emplace_back(r.record, r.run_length);
        ASSERT_EQ(got, ScannedAnswer(m_cities, key, mode, {true, maps}));
      }
    }
  }
}

}  // namespace

namespace {

// Streets of each place (kind 9 regions, 10 countries) against a scan of
// its own streets.
void ExpectPlaceSearches(MDB_mdr_ctx* ctx, const mapkit::MdrRegions& places, std::uint8_t kind) {
  for (std::uint32_t place = 1; place <= places.streets.size(); ++place) {
    const Generated& own = places.streets[place - 1];
    // The streets of a place are one stretch of a shared table that starts at its 1-based link.
    // Subtracting link - 1 turns shared numbers into numbers within the place: with link 501,
    // entry 503 becomes 3, as the scan of `own` counts it.
    const std::uint32_t base = places.links[place - 1] - 1;
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
      for (const std::string& key : SearchKeys(own)) {
        SCOPED_TRACE("place " + std::to_string(place) + " mode " + std::to_string(mode) + " key " + key);
        char name[151] = {};
        std::strcpy(name, key.c_str());
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(key.size());
        q.size = sizeof name;
        q.flags = mode;
        q.place = place;
        q.place_kind = kind;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (int st = MDB_mdr_street_first(ctx, key.c_str(), &q, 0); st == MDB_OK; st = MDB_mdr_street_next(ctx, &q))
          got.emplace_back(q.current - base, q.run_length);
        // The scan ends with the last street of the place, so a next call that ran on into the
        // following place would show up as extra entries.
        ASSERT_EQ(got, ScannedAnswer(own, key, mode));
      }
    }
  }
}

TEST_F(MdrOracle, StreetSearchesOfARegionAgreeWithAScanOfItsStreets) {
  ExpectPlaceSearches(m_dir.get(), m_regions, 9);
}

TEST_F(MdrOracle, StreetSearchesOfACountryAgreeWithAScanOfItsStreets) {
  ExpectPlaceSearches(m_dir.get(), m_countries, 10);
}

}  // namespace

namespace {

// The slices of sub-table k (sliced by region, kind 9, or by country, 10)
// give each place the run of its streets that agree with a key.
void ExpectSlices(MDB_mdr_ctx* ctx, std::uint32_t k, int section, const mapkit::MdrRegions& places,
                  std::uint8_t kind) {
  MDB_mdr_prefix_tbl_type t{};
  ASSERT_EQ(MDB_mdr_read_prefix_table(ctx, k, ctx->sections[section].count, &t), MDB_OK);
  // Bit 0x8000 marks a sub-table as sliced by place; without it the lookup by place below would
  // not be tested.
  EXPECT_EQ(t.flags & 0x8000, 0x8000);
  for (std::uint32_t place = 1; place <= places.streets.size(); ++place) {
    const Generated& own = places.streets[place - 1];
    for (const std::string& key : {std::string("AB"), std::string("EE"), std::string("\xC9N"), std::string("SS")}) {
      SCOPED_TRACE("place " + std::to_string(place) + " key " + key);
      std::uint32_t first = 0, count = 0;
      // `count` rises only on a match, so `first` is set once, at the first one. The link is
      // 1-based and i 0-based: link 501 and i = 2 give entry 503.
      for (std::size_t i = 0; i < own.names.size(); ++i)
        if (CompareOver(key, own.names[i], 2) == 0 && count++ == 0)
          first = places.links[place - 1] + static_cast<std::uint32_t>(i);
      std::int32_t gotFirst = -1;
      std::uint32_t gotCount = 0;
      ASSERT_EQ(MDB_mdr_scoped_prefix_lookup(ctx, &t, &gotFirst, &gotCount, nullptr, key.c_str(), 2, place, kind, 0),
                MDB_OK);
      EXPECT_EQ(gotCount, count);
      // With no match there is no first entry to compare, so only the count of 0 is checked.
      if (count) { EXPECT_EQ(gotFirst, static_cast<std::int32_t>(first)); }
    }
  }
}

TEST_F(MdrOracle, SlicedSubTablesGiveEachPlacesPrefixRuns) {
  ExpectSlices(m_dir.get(), 3, 21, m_regions, 9);
  ExpectSlices(m_dir.get(), 4, 22, m_countries, 10);
}

}  // namespace

namespace {

// Countries and regions of generated flags: principal records with street
// links or not, variants that lead to an earlier principal record, names
// in languages 0 to 5; each principal country owns a run of regions in
// section 26.
struct PlaceTables {
  mapkit::Mdr family;
  std::vector<std::uint8_t> countryByte, regionByte;  // bit 7 principal, bit 6 second, language
  std::vector<std::uint32_t> countryPrincipal, regionPrincipal;
  std::vector<bool> countryStreets, regionStreets;    // of principal records
  std::vector<std::vector<std::uint32_t>> runs;       // regions of each country, in run order
};

PlaceTables GeneratePlaces(unsigned seed) {
  // The fixed seed gives the same draws on each run. Adding or moving a draw changes all records
  // after it, but the expected answers are noted during generation and follow along.
  std::mt19937 random(seed);
  PlaceTables p;
  mapkit::Mdr& m = p.family;
  m.maps = {100};
  m.strings.Add("");
  const std::uint32_t name = m.strings.Add("PLACE");
  // The links drawn below are 1 to 400, so both tables need 400 entries. All of them lead to the
  // single street.
  for (std::uint32_t i = 1; i <= 400; ++i) {
    m.byCountry.shorts.push_back({1});
    m.byRegion.shorts.push_back({1});
  }
  m.byCountry.flags = m.byRegion.flags = 0x1000;
  m.byCountry.shortSize = m.byRegion.shortSize = 1;
  m.streets = {{1, 0x800001}};
  // Bit 7 is principal, bit 6 is set for about one record in three, and the low bits are a
  // language from 0 to 5: a principal record in language 2 is 0x82, or 0xC2 with bit 6.
  auto flagsByte = [&](bool principal) {
    const std::uint8_t second = random() % 3 == 0 ? 0x40 : 0;
    return static_cast<std::uint8_t>((principal ? 0x80 : 0) | second | random() % 6);
  };
  m.countryFlags = 1 | 2 | 8 | 0x80 | 0x200;
  m.regionFlags = 1 | 2 | 0x40;
  const std::uint32_t countries = 120, regions = 300;
  for (std::uint32_t n = 1; n <= countries; ++n) {
    // The first record is made principal because a variant needs an earlier record to name, and
    // the remainder by n - 1 would divide by zero for n = 1.
    const bool principal = n == 1 || random() % 3 != 0;
    mapkit::MdrCountry c;
    c.string = name;
    c.rByte = flagsByte(principal);
    const std::uint32_t principalNumber = principal ? n : 1 + random() % (n - 1);
    // The link has two meanings: for a principal record it leads to streets, with 0 for none; for
    // a variant it is the number of another record.
    c.link = principal ? (random() % 2 ? 1 + random() % 400 : 0) : principalNumber;
    c.secondLink = principal && random() % 3 == 0 ? 1 + random() % 400 : 0;
    p.countryByte.push_back(c.rByte);
    p.countryPrincipal.push_back(principalNumber);
    // False for a variant itself. The scan looks this up under the number in `countryPrincipal`,
    // so a variant is judged by the record it names.
    p.countryStreets.push_back(principal && (c.link || c.secondLink));
    m.countries.push_back(c);
  }
  // Regions: each principal country's run, the regions in a shuffled order.
  std::vector<std::uint32_t> order(regions);
  // Shuffled so that the order within a run differs from the order of region numbers; a walk that
  // sorted its results would fail the comparison.
  for (std::uint32_t i = 0; i < regions; ++i) order[i] = i + 1;
  std::shuffle(order.begin(), order.end(), random);
  p.runs.resize(countries);
  std::size_t next = 0;
  for (std::uint32_t n = 1; n <= countries && next < regions; ++n) {
    if (!(p.countryByte[n - 1] & 0x80)) continue;
    const std::size_t take = std::min<std::size_t>(1 + random() % 5, regions - next);
    // Must be set before the run is appended, as the 1-based place where it will start: with seven
    // regions already listed it is 8. Variants, and countries left when the regions run out, keep
    // an empty run.
    m.countries[n - 1].firstRegion = static_cast<std::uint32_t>(m.regionsByCountry.size() + 1);
    for (std::size_t k = 0; k < take; ++k) {
      m.regionsByCountry.push_back(order[next]);
      p.runs[n - 1].push_back(order[next++]);
    }
  }
  for (std::uint32_t n = 1; n <= regions; ++n) {
    const bool principal = n == 1 || random() % 3 != 0;
    mapkit::MdrRegion r;
    r.string = name;
    r.rByte = flagsByte(principal);
    const std::uint32_t principalNumber = principal ? n : 1 + random() % (n - 1);
    r.link = principal ? (random() % 2 ? 1 + random() % 400 : 0) : principalNumber;
    p.regionByte.push_back(r.rByte);
    p.regionPrincipal.push_back(principalNumber);
    p.regionStreets.push_back(principal && r.link);
    m.regions.push_back(r);
  }
  m.mapRegions = {{1, 1, 1, 0}};
  m.countryLookups = {{1, 1, name}};
  m.mapCountries = {{1, 1, 0}};
  return p;
}

bool PlaceAccepted(std::uint8_t byte, bool leadsToStreets, std::uint32_t options, std::uint8_t user) {
  // Without option 0x1000000 bit 7 or bit 6 is enough; otherwise the language must be nonzero and
  // equal the user's. With the option set, 0x42 passes for user 2, but 0x80 passes for nobody.
  const bool language = (!(options & 0x1000000) && (byte & 0xC0)) || ((byte & 0x3F) && (byte & 0x3F) == user);
  return language && (!(options & 0x10000000) || leadsToStreets);
}

TEST(MdrWalkOracle, CountryAndRegionWalksAgreeWithAScan) {
  const PlaceTables p = GeneratePlaces(5);
  mpltest::OpenDirectory dir;
  ASSERT_EQ(dir.Open(p.family), MDB_OK);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  for (std::uint8_t user : {0, 2, 5}) {
    // Named, so that it lives through the whole iteration; a temporary would be gone before the
    // walks start.
    const mpltest::UserLanguage language(user);
    for (std::uint32_t options : {0u, 0x1000000u, 0x10000000u, 0x11000000u}) {
      SCOPED_TRACE("user " + std::to_string(user) + " options " + std::to_string(options));
      char name[151], country[151];
      MDB_mdr_walk_sws_type w{};
      w.name = name;
      w.size = sizeof name;
      w.country_name = country;
      w.country_size = sizeof country;
      w.options = options;
      Pairs got, expected;
      for (int st = MDB_mdr_country_walk_first(dir.get(), &w); st == MDB_OK;
           st = MDB_mdr_country_walk_next(dir.get(), &w))
        got.emplace_back(w.record, w.principal);
      for (std::uint32_t n = 1; n <= p.countryByte.size(); ++n) {
        const std::uint32_t principal = p.countryPrincipal[n - 1];
        if (PlaceAccepted(p.countryByte[n - 1], p.countryStreets[principal - 1], options, user))
          expected.emplace_back(n, principal);
      }
      EXPECT_EQ(got, expected);
      // The region walks reuse w from the country walk, so each first call has to start afresh
      // from the new filter. Filter 0 means no country and covers all regions by number; 7, 14 and
      // so on up to 119 pick single countries.
      for (std::uint32_t filter = 0; filter <= p.countryByte.size(); filter += 7) {
        w.country = filter;
        got.clear();
        expected.clear();
        for (int st = MDB_mdr_region_walk_first(dir.get(), &w); st == MDB_OK;
             st = MDB_mdr_region_walk_next(dir.get(), &w))
          got.emplace_back(w.record, w.principal);
        std::vector<std::uint32_t> candidates;
        if (filter == 0) {
          for (std::uint32_t n = 1; n <= p.regionByte.size(); ++n) candidates.push_back(n);
        } else {
          // Taken in run order, since the walk has to report the regions as section 26 lists them.
          // A variant country has an empty run, so nothing is expected for it.
          candidates = p.runs[filter - 1];
        }
        for (std::uint32_t n : candidates) {
          const std::uint32_t principal = p.regionPrincipal[n - 1];
          if (PlaceAccepted(p.regionByte[n - 1], p.regionStreets[principal - 1], options, user))
            expected.emplace_back(n, principal);
        }
        EXPECT_EQ(got, expected) << "country " << filter;
      }
    }
  }
}

}  // namespace
