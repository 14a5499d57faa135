// The street and city searches over a generated index of thousands of names
// against a brute-force scan of the description: the same entries, runs and
// order for every mode. The sort file makes the accented E weigh as E, and
// the prefix sub-tables of section 17 narrow both searches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "mpl/tests/MdrFixture.h"

namespace {

using Generated = mapkit::MdrNames;
using mapkit::MdrPrimary;

// Names are compared over n characters, a shorter name sorting first.
int CompareOver(const std::string& a, const std::string& b, std::size_t n) {
  const std::string x = MdrPrimary(a.substr(0, std::min(n, a.size())));
  const std::string y = MdrPrimary(b.substr(0, std::min(n, b.size())));
  return x < y ? -1 : x > y ? 1 : 0;
}

bool StartsRun(const Generated& g, std::size_t i) { return mapkit::MdrStartsRun(g, i); }

// How a search treats what it finds: the city search repositions on the
// first of equal names in mode 2 and takes whole runs of the table; the
// street search keeps the runs of its first call inside the name range.
// Both skip entries of maps outside `maps` (empty: all maps).
struct Rules {
  bool city = false;
  std::vector<std::uint32_t> maps;
};

// The brute-force answer: the (1-based first entry, run length) of the
// first call and of every next call until the search ends.
std::vector<std::pair<std::uint32_t, std::uint32_t>> ScannedAnswer(const Generated& g, const std::string& typed,
                                                              std::uint32_t mode, const Rules& rules = {}) {
  const std::size_t count = g.names.size(), n = typed.size();
  auto allowed = [&](std::size_t i) {
    return rules.maps.empty() || std::find(rules.maps.begin(), rules.maps.end(), g.maps[i]) != rules.maps.end();
  };
  std::size_t lo = 0, hi = count - 1;
  if (!(n == 0 || mode == 0 || (n == 1 && mode != 3))) {
    const std::size_t p = mode == 3 ? n : n - 1;
    std::vector<std::size_t> in;
    for (std::size_t i = 0; i < count; ++i)
      if (CompareOver(typed, g.names[i], p) == 0) in.push_back(i);
    if (in.empty()) return {};
    lo = in.front();
    hi = in.back();
  }
  std::size_t position = lo, exact = 0;
  while (position <= hi && CompareOver(typed, g.names[position], n) > 0) ++position;
  for (std::size_t i = position; i <= hi && CompareOver(typed, g.names[i], n) == 0; ++i) ++exact;
  if (mode == 3 && exact == 0) return {};
  auto clamp = [&](std::int64_t at) { return static_cast<std::size_t>(std::clamp<std::int64_t>(at, lo, hi)); };
  std::int64_t at = static_cast<std::int64_t>(clamp(static_cast<std::int64_t>(position)));
  if (mode == 1) at += static_cast<std::int64_t>(exact);
  if (mode == 2) at -= 1;
  std::size_t e = clamp(at);
  if (!allowed(e)) {
    // The nearest allowed entry in the search's direction, else the other.
    const int direction = mode == 2 && !rules.city ? -1 : 1;
    auto look = [&](int d) -> std::int64_t {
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
    std::size_t f = lo;
    while (CompareOver(g.names[e], g.names[f], n) != 0) ++f;
    e = f;
  }
  auto run = [&](std::size_t i, std::size_t a, std::size_t b) {
    std::size_t first = i, last = i;
    while (first > a && !StartsRun(g, first)) --first;
    while (last < b && !StartsRun(g, last + 1)) ++last;
    return std::make_pair(first, last);
  };
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  auto [first, last] = rules.city ? run(e, 0, count - 1) : run(e, lo, hi);
  out.emplace_back(static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(last - first + 1));
  const std::string settled = g.names[e];
  for (std::size_t i = last + 1; i < count;) {
    if (!allowed(i)) {
      ++i;
      continue;
    }
    if (mode == 3 && CompareOver(settled, g.names[i], n) != 0) break;
    auto [c, d] = run(i, 0, count - 1);
    out.emplace_back(static_cast<std::uint32_t>(c + 1), static_cast<std::uint32_t>(d - c + 1));
    i = d + 1;
  }
  return out;
}

std::vector<std::string> SearchKeys(const Generated& g) {
  std::vector<std::string> keys{"", "A", "ZZ", "B\xC9", "BE", "S", "NN", "EAS", "\xC9" "A"};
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
    m_regions = mapkit::MdrAddRegions(family, m_streets, 5);
    m_countries = mapkit::MdrAddCountries(family, m_streets, 3);
    ASSERT_EQ(m_dir.Open(family, mapkit::MdrFoldingSortFile(1, 1, {{0xC9, 'E'}})), MDB_OK);
  }
  Generated m_streets, m_cities;
  mapkit::MdrRegions m_regions, m_countries;
  mpltest::OpenDirectory m_dir;
};

TEST_F(MdrOracle, StreetSearchesAgreeWithAScan) {
  const std::vector<std::vector<std::uint32_t>> filters{{}, {2}, {1, 3}};
  for (const auto& maps : filters) {
    for (std::uint32_t mode = 0; mode < 4; ++mode) {
      for (const std::string& key : SearchKeys(m_streets)) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " key " + key + " maps " + std::to_string(maps.size()));
        char name[151] = {};
        std::strcpy(name, key.c_str());
        MDB_mdr_street_query q{};
        q.name = name;
        q.name_length = static_cast<std::uint8_t>(key.size());
        q.size = sizeof name;
        q.flags = mode;
        q.maps = maps.data();
        q.map_count = static_cast<std::uint32_t>(maps.size());
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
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
  EXPECT_EQ(t.flags & 0x8000, 0x8000);
  for (std::uint32_t place = 1; place <= places.streets.size(); ++place) {
    const Generated& own = places.streets[place - 1];
    for (const std::string& key : {std::string("AB"), std::string("EE"), std::string("\xC9N"), std::string("SS")}) {
      SCOPED_TRACE("place " + std::to_string(place) + " key " + key);
      std::uint32_t first = 0, count = 0;
      for (std::size_t i = 0; i < own.names.size(); ++i)
        if (CompareOver(key, own.names[i], 2) == 0 && count++ == 0)
          first = places.links[place - 1] + static_cast<std::uint32_t>(i);
      std::int32_t gotFirst = -1;
      std::uint32_t gotCount = 0;
      ASSERT_EQ(MDB_mdr_scoped_prefix_lookup(ctx, &t, &gotFirst, &gotCount, nullptr, key.c_str(), 2, place, kind, 0),
                MDB_OK);
      EXPECT_EQ(gotCount, count);
      if (count) EXPECT_EQ(gotFirst, static_cast<std::int32_t>(first));
    }
  }
}

TEST_F(MdrOracle, SlicedSubTablesGiveEachPlacesPrefixRuns) {
  ExpectSlices(m_dir.get(), 3, 21, m_regions, 9);
  ExpectSlices(m_dir.get(), 4, 22, m_countries, 10);
}

}  // namespace
