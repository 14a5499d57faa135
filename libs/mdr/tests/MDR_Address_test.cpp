// The address passes of the index trimmer: streets, cities, postal codes,
// street prefix blocks and address extras, against a filter of the source
// description computed here, and their edge cases.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mdr/tests/MdrTrimFixture.h"

using mdrtest::Index;
using mdrtest::MakeTrimmer;

namespace {

// Three maps (ids 100, 200, 300) with streets, cities, their streets in
// MDR20, postal codes and one MDR41 block; every record lists in the map it
// names.
struct AddressStreet {
  std::string name;
  std::uint32_t map;
};
const AddressStreet kAddressStreets[] = {{"ALPHA", 1}, {"ALPHA", 2}, {"BETA", 3}, {"BRAVO", 1},
                                         {"CEDAR", 2}, {"DELTA", 3}, {"DELTA", 1}, {"ECHO", 2}};
struct AddressCity {
  std::string name;
  std::uint32_t map;
  std::vector<std::uint32_t> streets;  // 1-based in kAddressStreets
};
const std::vector<AddressCity> kAddressCities = {
    {"AMSTEL", 1, {1, 4}}, {"AMSTEL", 2, {2, 5}}, {"BERG", 3, {3, 6}}, {"DELFT", 1, {7}}, {"EMMEN", 2, {8}}};

struct Mdr41Item {
  std::uint32_t map, reference, count, flags, a;
};
const Mdr41Item kMdr41Items[] = {{1, 3, 0, 0, 1}, {2, 0, 0, 0, 0}, {3, 1, 0, 0x10, 1},
                                 {1, 2, 0, 0x10, 1}, {2, 6, 0, 0, 1}, {3, 0, 0, 0, 0}};

mapkit::Mdr AddressFamily() {
  mapkit::Mdr m;
  m.mapRecordSize = 12;
  m.maps = {100, 200, 300};
  m.mapLists.resize(3);
  m.strings.Add("");
  m.streetFlags = 1 | 2;
  std::map<std::string, std::uint32_t> strings;
  std::uint32_t n = 0;
  for (const AddressStreet& s : kAddressStreets) {
    if (!strings.count(s.name)) strings[s.name] = m.strings.Add(s.name);
    m.streets.push_back({s.map, 0x10 + n, strings[s.name]});
    m.mapLists[s.map - 1].lists[mdr::kListMdr7].push_back(++n);
  }
  m.cityFlags = 4 | 8 | 0x10 | 0x100;
  m.byCity.flags = 1;
  std::uint32_t c = 0, k20 = 0;
  for (const AddressCity& city : kAddressCities) {
    mapkit::MdrCity r;
    r.map = city.map;
    r.index = ++c;
    r.label = 0x40 + c;
    r.string = m.strings.Add(city.name);
    r.link = k20 + 1;
    m.cities.push_back(r);
    m.mapLists[city.map - 1].lists[mdr::kListMdr5].push_back(c);
    for (std::uint32_t s : city.streets) {
      const AddressStreet& street = kAddressStreets[s - 1];
      m.byCity.full.push_back({street.map, 0x10 + s - 1, strings[street.name]});
      m.mapLists[street.map - 1].lists[mdr::kListMdr20].push_back(++k20);
    }
  }
  for (std::uint32_t p = 1; p <= 6; ++p) {
    const std::uint32_t map = 1 + p % 3;
    m.postalCodes.push_back({map, 0x20 + p, 0});
    m.mapLists[map - 1].lists[mdr::kListMdr6].push_back(p);
  }
  mapkit::MdrSubIndex x;
  x.wMap = 2;
  x.wName = 0;
  x.hasFirstName = false;
  x.wItem = 4;
  x.wD = 3;
  x.wE = 5;
  x.wF = 2;
  for (const Mdr41Item& i : kMdr41Items) {
    mapkit::MdrSubIndexEntry e;
    e.map = i.map;
    e.item = i.reference;
    e.value = i.count;
    e.flags = i.flags;
    e.filter1 = i.a;
    x.entries.push_back(e);
  }
  m.subIndexes = {x};
  return m;
}

std::string TrimAddress(const mapkit::Mdr& m, const std::vector<std::uint32_t>& maps) {
  Index index(m);
  auto t = MakeTrimmer(index);
  const auto out = mdrtest::OutFolder() / "address.mdr";
  t->trim(out.wstring(), maps, nullptr, nullptr);
  return vdtest::ReadFileBytes(out);
}

// What the written index must hold for the kept maps: the source records of
// kept maps in source order, maps renumbered.
struct Expected {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> streets, byCity;  // (map, label)
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> cities;  // (map, index, reference)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> postal;  // (map, index)
  std::vector<std::pair<std::uint32_t, std::uint32_t>> mdr41;   // (map, flags)
};

Expected Filter(const mapkit::Mdr& m, const std::vector<std::uint32_t>& kept) {
  std::map<std::uint32_t, std::uint32_t> renumber;
  for (std::uint32_t i = 0; i < m.maps.size(); ++i)
    for (std::uint32_t id : kept)
      if (m.maps[i] == id) renumber[i + 1] = static_cast<std::uint32_t>(renumber.size() + 1);
  Expected e;
  for (const mapkit::MdrStreet& s : m.streets)
    if (renumber.count(s.map)) e.streets.push_back({renumber[s.map], s.label});
  std::vector<std::uint32_t> firstOfCity;
  for (std::size_t c = 0; c < kAddressCities.size(); ++c) {
    firstOfCity.push_back(static_cast<std::uint32_t>(e.byCity.size() + 1));
    for (std::uint32_t s : kAddressCities[c].streets) {
      const auto& street = kAddressStreets[s - 1];
      if (renumber.count(street.map)) e.byCity.push_back({renumber[street.map], 0x10 + s - 1});
    }
  }
  for (std::size_t c = 0; c < m.cities.size(); ++c) {
    const mapkit::MdrCity& city = m.cities[c];
    if (!renumber.count(city.map)) continue;
    // A city without kept streets before the next has 0.
    const std::uint32_t next = c + 1 < firstOfCity.size() ? firstOfCity[c + 1] : 0xFFFFFFFFu;
    const std::uint32_t ref = firstOfCity[c] == next || firstOfCity[c] > e.byCity.size() ? 0 : firstOfCity[c];
    e.cities.push_back({renumber[city.map], city.index, ref});
  }
  for (const mapkit::MdrPostalCode& p : m.postalCodes)
    if (renumber.count(p.map)) e.postal.push_back({renumber[p.map], p.index});
  bool headKept = false;
  for (const mapkit::MdrSubIndexEntry& x : m.subIndexes[0].entries) {
    if (!renumber.count(x.map)) {
      if (!(x.flags & 0x10)) headKept = false;
      continue;
    }
    const std::uint32_t flags = headKept ? x.flags : x.flags & ~0x10u;
    if (!(flags & 0x10)) headKept = true;
    e.mdr41.push_back({renumber[x.map], flags});
  }
  return e;
}

TEST(MdrAddress, TrimmedSectionsHoldExactlyTheRecordsOfKeptMapsRenumbered) {
  const mapkit::Mdr m = AddressFamily();
  for (const std::vector<std::uint32_t>& kept :
       std::vector<std::vector<std::uint32_t>>{{100, 200, 300}, {100, 300}, {200}, {300}}) {
    SCOPED_TRACE(testing::Message() << "kept " << kept.size() << " first " << kept[0]);
    const Expected e = Filter(m, kept);
    const std::string out = TrimAddress(m, kept);
    Index back(out);
    ASSERT_EQ(back.status(), MDB_OK);
    MDB_mdr_ctx& ctx = back.ctx();
    ASSERT_EQ(ctx.sections[7].count, e.streets.size());
    for (std::uint32_t i = 0; i < e.streets.size(); ++i) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_street(&ctx, &s, i + 1), MDB_OK);
      EXPECT_EQ(s.map, e.streets[i].first) << i;
      EXPECT_EQ(s.label & 0x3FFFFF, e.streets[i].second) << i;
    }
    ASSERT_EQ(ctx.sections[20].count, e.byCity.size());
    for (std::uint32_t i = 0; i < e.byCity.size(); ++i) {
      MDB_mdr_street_type s{};
      ASSERT_EQ(MDB_mdr_read_city_street(&ctx, &s, i + 1), MDB_OK);
      EXPECT_EQ(s.map, e.byCity[i].first) << i;
      EXPECT_EQ(s.label & 0x3FFFFF, e.byCity[i].second) << i;
    }
    ASSERT_EQ(ctx.sections[5].count, e.cities.size());
    for (std::uint32_t i = 0; i < e.cities.size(); ++i) {
      MDB_mdr_city_type c{};
      ASSERT_EQ(MDB_mdr_read_city(&ctx, &c, i + 1), MDB_OK);
      EXPECT_EQ(std::make_tuple(c.map, c.index, c.count_link), e.cities[i]) << i;
    }
    ASSERT_EQ(ctx.sections[6].count, e.postal.size());
    for (std::uint32_t i = 0; i < e.postal.size(); ++i) {
      MDB_mdr_postal_code_type p{};
      ASSERT_EQ(MDB_mdr_read_postal_code(&ctx, &p, i + 1), MDB_OK);
      EXPECT_EQ(std::make_pair(p.map, p.index), e.postal[i]) << i;
    }
    MDB_mdr_subindex_table table{};
    ASSERT_EQ(MDB_mdr_load_subindexes(&ctx, &table), MDB_OK);
    ASSERT_EQ(table.subindexes[0].count, e.mdr41.size());
    for (std::uint32_t i = 0; i < e.mdr41.size(); ++i) {
      MDB_mdr_subindex_entry x{};
      ASSERT_EQ(MDB_mdr_read_subindex_entry(&table, i + 1, 1, &x), MDB_OK);
      EXPECT_EQ(std::make_pair(x.map, x.flags), e.mdr41[i]) << i;
    }
  }
}

}  // namespace
