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

#include "mpl/tests/MdrFixture.h"

namespace {

constexpr char kAccentedE = '\xC9';

// The primary form of a name under the sort file: the accented E is an E.
std::string Primary(std::string s) {
  std::replace(s.begin(), s.end(), kAccentedE, 'E');
  return s;
}

// Names are compared over n characters, a shorter name sorting first.
int CompareOver(const std::string& a, const std::string& b, std::size_t n) {
  const std::string x = Primary(a.substr(0, std::min(n, a.size()))), y = Primary(b.substr(0, std::min(n, b.size())));
  return x < y ? -1 : x > y ? 1 : 0;
}

struct Generated {
  std::vector<std::string> names;  // sorted by primary form
  std::vector<std::uint32_t> maps;
};

Generated Names(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  const char letters[] = {'A', 'B', 'E', kAccentedE, 'N', 'S'};
  Generated g;
  for (std::size_t i = 0; i < count; ++i) {
    std::string name;
    const int length = 2 + static_cast<int>(random() % 4);
    for (int k = 0; k < length; ++k) name += letters[random() % sizeof letters];
    g.names.push_back(name);
  }
  std::stable_sort(g.names.begin(), g.names.end(),
                   [](const std::string& a, const std::string& b) { return Primary(a) < Primary(b); });
  for (std::size_t i = 0; i < count; ++i) g.maps.push_back(1 + static_cast<std::uint32_t>(random() % 3));
  return g;
}

bool StartsRun(const Generated& g, std::size_t i) { return i == 0 || Primary(g.names[i]) != Primary(g.names[i - 1]); }

// A sub-table of 2-byte prefixes over the order.
mapkit::MdrSubTable PrefixTable(const Generated& g) {
  mapkit::MdrSubTable t;
  t.flags = mapkit::MdrSubTableFlags(2, 2);
  std::string last;
  for (std::size_t i = 0; i < g.names.size(); ++i) {
    const std::string p = Primary(g.names[i].substr(0, 2));
    if (i == 0 || p != last) t.records.push_back({p, static_cast<std::uint32_t>(i + 1)});
    last = p;
  }
  return t;
}

mapkit::Mdr Family(const Generated& streets, const Generated& cities) {
  mapkit::Mdr m;
  m.maps = {100, 200, 300};
  m.strings.Add("");
  m.streetFlags = 1 | 2 | (1 << 2);  // strings, run marks, sub-table 1
  for (std::size_t i = 0; i < streets.names.size(); ++i)
    m.streets.push_back({streets.maps[i], (StartsRun(streets, i) ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1),
                         m.strings.Add(streets.names[i])});
  m.cityFlags = 8 | 0x10 | 0x1000 | (2 << 5);  // strings, run marks, flags byte, sub-table 2
  for (std::size_t i = 0; i < cities.names.size(); ++i) {
    mapkit::MdrCity c;
    c.map = cities.maps[i];
    c.index = static_cast<std::uint32_t>(i + 1);
    c.label = (StartsRun(cities, i) ? 0x800000u : 0u) | static_cast<std::uint32_t>(i + 1);
    c.string = m.strings.Add(cities.names[i]);
    m.cities.push_back(c);
  }
  m.subTables = mapkit::MdrSubTables({PrefixTable(streets), PrefixTable(cities)});
  return m;
}

// The brute-force answer: the (1-based first entry, run length) of the
// first call and of every next call until the search ends.
// With `reposition` (the city search) mode 2 then moves to the first name
// that agrees with the one found over the typed length.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Expected(const Generated& g, const std::string& typed,
                                                              std::uint32_t mode, bool reposition = false) {
  const std::size_t count = g.names.size(), n = typed.size();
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
  if (reposition && mode == 2) {
    std::size_t f = lo;
    while (CompareOver(g.names[e], g.names[f], n) != 0) ++f;
    e = f;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  auto run = [&](std::size_t i) {
    std::size_t a = i, b = i;
    while (a > 0 && !StartsRun(g, a)) --a;
    while (b + 1 < count && !StartsRun(g, b + 1)) ++b;
    // Runs found in the first call stay within its range.
    return std::make_pair(a, b);
  };
  auto [a, b] = run(e);
  if (out.empty()) {
    const std::size_t first = std::max(a, lo), last = std::min(b, hi);
    out.emplace_back(static_cast<std::uint32_t>(first + 1), static_cast<std::uint32_t>(last - first + 1));
    b = last;
  }
  const std::string settled = g.names[e];
  for (std::size_t i = b + 1; i < count;) {
    if (mode == 3 && CompareOver(settled, g.names[i], n) != 0) break;
    auto [c, d] = run(i);
    out.emplace_back(static_cast<std::uint32_t>(c + 1), static_cast<std::uint32_t>(d - c + 1));
    i = d + 1;
  }
  return out;
}

std::vector<std::string> Keys(const Generated& g) {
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
    m_streets = Names(4000, 7);
    m_cities = Names(1500, 11);
    ASSERT_EQ(m_dir.Open(Family(m_streets, m_cities), mapkit::MdrFoldingSortFile(1, 1, {{0xC9, 'E'}})), MDB_OK);
  }
  Generated m_streets, m_cities;
  mpltest::OpenDirectory m_dir;
};

TEST_F(MdrOracle, StreetSearchesAgreeWithAScan) {
  for (std::uint32_t mode = 0; mode < 4; ++mode)
    for (const std::string& key : Keys(m_streets)) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " key " + key);
      char name[151] = {};
      std::strcpy(name, key.c_str());
      MDB_mdr_street_query q{};
      q.name = name;
      q.name_length = static_cast<std::uint8_t>(key.size());
      q.size = sizeof name;
      q.flags = mode;
      std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
      for (int st = MDB_mdr_street_first(m_dir.get(), key.c_str(), &q, 0); st == MDB_OK;
           st = MDB_mdr_street_next(m_dir.get(), &q))
        got.emplace_back(q.current, q.run_length);
      ASSERT_EQ(got, Expected(m_streets, key, mode));
    }
}

TEST_F(MdrOracle, CitySearchesAgreeWithAScan) {
  for (std::uint32_t mode = 0; mode < 4; ++mode)
    for (const std::string& key : Keys(m_cities)) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " key " + key);
      char name[151] = {};
      MDB_mdr_city_sws_type r{};
      r.name = name;
      r.size = sizeof name;
      r.key_length = static_cast<std::uint8_t>(key.size());
      r.options = mode;
      std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
      for (int st = MDB_mdr_city_first(m_dir.get(), key.c_str(), &r, 0); st == MDB_OK;
           st = MDB_mdr_city_next(m_dir.get(), &r))
        got.emplace_back(r.record, r.run_length);
      ASSERT_EQ(got, Expected(m_cities, key, mode, true));
    }
}

}  // namespace
