// The directory's address, European address and intersection searches over
// an installed family of four town maps: street matching, the slots of one
// search and their walk, positions moved off the street, and what ends a
// search quietly; end to end against a walk of the streets the maps were
// written from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_Utilities.h"
#include "mpl/tests/MplInstalledProducts.h"
#include "mpl/tests/TownFamilyFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

// Inside the fixture's namespace, so that its names need no using-directive
// (which would reach the other files of a unity batch).
namespace mpltest::town {
namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t kFamily = 61;
constexpr std::uint32_t kProduct = 0x003D0001;
constexpr std::uint32_t kMapIds[] = {101, 102, 103, 104};

std::string MapName(std::uint32_t id) {
  std::string n = std::to_string(id);
  return std::string(8 - n.size(), '0') + n;
}

template <class Action_t>
void OnAThreadOfItsOwn(Action_t action) {
  std::thread(action).join();
}

class DirectoryAddressesTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = vdtest::MakeTempDir("diraddr"); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The family of four town maps; `numbered` gives the road of two names
  // house numbers. `maps` replaces the directory's map table.
  void InstallTown(bool numbered = false, std::vector<std::uint32_t> maps = {}) {
    m_streets = mpltest::TownStreets();
    // The low numbers the fixture's address blocks start from, by road.
    m_lows = {100, 200, 1000, -1, -1, -1};
    if (numbered) {
      m_streets[4].road.address = mpltest::StreetAddress(300, 1, 1);
      m_lows[4] = 300;
    }
    mapkit::MapIndexFile index;
    for (std::uint32_t id : kMapIds) {
      index.entries.push_back({id, kProduct, 1});
      mapkit::Map map = WithPostalPoint(mpltest::TownMap(&m_placed, m_streets), kBesideLat, kBesideLon);
      map.name = MapName(id);
      map.tre.mapId = id;
      vdtest::WriteFileBytes(m_dir / (map.name + ".img"), mapkit::MapImage(map.name, mapkit::WriteSubfiles(map)));
    }
    vdtest::WriteFileBytes(m_dir / "family.idx", mapkit::MapIndexBytes(index));
    mapkit::Mdr family = TownFamily(m_placed);
    if (!maps.empty()) family.maps = maps;
    family.sortId = 1;
    family.sortVersion = 1;
    mapkit::WriteMdrIndexFolder(m_dir / "family", "FAMILY01", family, true);
    prodkit::ProductFile file;
    file.product.key = kProduct;
    file.product.folder = m_dir.string();
    file.family = prodkit::SearchIndexFamily(kFamily, m_dir / "family", 1, m_dir / "family.idx");
    mpltest::InstallProducts(m_dir, {file});
  }

  std::int32_t Road(int n) const { return static_cast<std::int32_t>(m_placed.roads[n].reference); }

  fs::path m_dir;
  std::vector<mapkit::Street> m_streets;
  std::vector<std::int32_t> m_lows;
  mapkit::PlacedStreets m_placed;
};

std::vector<mpl::FoundAddress_t> FoundAddresses(mpl::MapDirectory_t& directory, const mpl::AddressCriteria_t& criteria) {
  std::vector<mpl::FoundAddress_t> found;
  for (const mpl::FoundAddress_t& a : directory.FindAddresses(criteria)) found.push_back(a);
  return found;
}

std::vector<mpl::FoundIntersection_t> Crossings(mpl::MapDirectory_t& directory,
                                                const mpl::IntersectionCriteria_t& criteria) {
  std::vector<mpl::FoundIntersection_t> found;
  for (const mpl::FoundIntersection_t& c : directory.FindIntersections(criteria)) found.push_back(c);
  return found;
}

// --- the walk of the description -----------------------------------------------------

struct HousePosition {
  std::int32_t lat, lon;
};

double Bearing(const mapkit::LatLon& a, const mapkit::LatLon& b) {
  const double latitude = (a.first + b.first) / 2.0 / 2147483648.0 * 3.14159265358979323846;
  return std::atan2((b.second - a.second) * std::cos(latitude), static_cast<double>(b.first - a.first));
}

// Where the description puts house `number` of `street`: on each road of
// that name whose single interval holds the number on its side (even on
// side X from the low number, odd on side Y from low + 1, each 99 long),
// as far along the road's polyline as the number lies in its run, then
// 512 units a quarter turn off the road, towards the side.
std::vector<HousePosition> DescribedHouses(const std::vector<mapkit::Street>& streets,
                                           const std::vector<std::int32_t>& lows, const std::string& street,
                                           std::int32_t number) {
  std::vector<HousePosition> houses;
  for (std::size_t r = 0; r < streets.size(); ++r) {
    const mapkit::Street& s = streets[r];
    if (std::find(s.names.begin(), s.names.end(), street) == s.names.end() || lows[r] < 0) continue;
    // Every road of the town has its points on one straight line.
    const std::vector<mapkit::LatLon>& points = s.road.levels.front().front().points;
    for (int side = 0; side < 2; ++side) {
      const std::int32_t start = lows[r] + side, end = start + 98;
      if (number < start || number > end || (number - start) % 2) continue;
      const mapkit::LatLon a = points.front(), b = points.back();
      const double f = static_cast<double>(number - start) / (end - start);
      HousePosition h{static_cast<std::int32_t>(a.first + f * (b.first - a.first)),
                      static_cast<std::int32_t>(a.second + f * (b.second - a.second))};
      const double turn = Bearing(a, b) + (side ? 1 : -1) * 3.14159265358979323846 / 2;
      h.lat += static_cast<std::int32_t>(512 * std::cos(turn));
      h.lon += static_cast<std::int32_t>(512 * std::sin(turn));
      houses.push_back(h);
    }
  }
  return houses;
}

// Where two streets' roads share a point, ramps (line type 8) left out.
std::vector<mapkit::LatLon> DescribedCrossings(const std::vector<mapkit::Street>& streets, const std::string& first,
                                               const std::string& second) {
  std::vector<mapkit::LatLon> crossings;
  auto named = [](const mapkit::Street& s, const std::string& n) {
    return s.road.lineType != 8 && std::find(s.names.begin(), s.names.end(), n) != s.names.end();
  };
  for (const mapkit::Street& a : streets)
    for (const mapkit::Street& b : streets) {
      if (&a == &b || !named(a, first) || !named(b, second)) continue;
      for (const mapkit::LatLon& p : a.road.levels.front().front().points)
        for (const mapkit::LatLon& q : b.road.levels.front().front().points)
          if (p == q) crossings.push_back(p);
    }
  return crossings;
}

// --- tests -----------------------------------------------------------------------------

TEST_F(DirectoryAddressesTest, EndToEndAHouseNumberOfTheInstalledFamilyIsWhereTheDescriptionPutsIt) {
  InstallTown();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    ASSERT_TRUE(directory.IsOpen());
    // Both sides of the west part, and the east part.
    for (const std::int32_t number : {123, 150, 251}) {
      const auto found = FoundAddresses(directory, mpl::AddressCriteria_t(std::to_wstring(number), 1252, kMain1));
      const std::vector<HousePosition> expected = DescribedHouses(m_streets, m_lows, "MAIN ST", number);
      ASSERT_EQ(expected.size(), 1u) << number;
      // Every map of the street holds the house; each answers it best.
      std::set<std::uint32_t> maps;
      for (const mpl::FoundAddress_t& a : found) {
        if (a.address.found != number) continue;
        maps.insert(a.map);
        EXPECT_NEAR(a.address.lat, expected[0].lat, 0x100) << number;
        EXPECT_NEAR(a.address.lon, expected[0].lon, 0x100) << number;
      }
      EXPECT_EQ(maps, (std::set<std::uint32_t>{1, 2, 3, 4})) << number;
      ASSERT_FALSE(found.empty());
      EXPECT_EQ(found[0].address.found, number);
    }
  });
}

TEST_F(DirectoryAddressesTest, EndToEndTwoCrossingStreetsGiveTheirCrossingsByRank) {
  InstallTown();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    const auto found = Crossings(directory, mpl::IntersectionCriteria_t(kMain1, kElm1));
    const std::vector<mapkit::LatLon> expected = DescribedCrossings(m_streets, "MAIN ST", "ELM ST");
    ASSERT_EQ(found.size(), expected.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].crossing.lat, expected[i].first) << i;
      EXPECT_EQ(found[i].crossing.lon, expected[i].second) << i;
      if (i) { EXPECT_LE(found[i - 1].crossing.score, found[i].crossing.score) << i; }
    }
    // The same crossings in the later maps are kept once, from the first.
    for (const mpl::FoundIntersection_t& c : found) EXPECT_EQ(c.map, 1u);
    EXPECT_EQ(found[0].crossing.road_refs[0], Road(0));
    EXPECT_EQ(found[1].crossing.road_refs[0], Road(1));
  });
}

TEST_F(DirectoryAddressesTest, ASecondStreetInNoneOfTheFirstStreetsMapsGivesNothing) {
  InstallTown();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    // MAIN ST's match in map 4 is its other spelling; OAK AVE is in maps 1
    // and 2: limited to map 4, the first street has a map the second lacks.
    EXPECT_TRUE(directory.FindIntersections(mpl::IntersectionCriteria_t(kMain4, kOak1, mpl::kNoPlace, mpl::kNoPlace, {4}))
                    .IsEmpty());
    EXPECT_FALSE(directory.FindIntersections(mpl::IntersectionCriteria_t(kMain1, kOak1)).IsEmpty());
  });
}

TEST_F(DirectoryAddressesTest, MatchesThatFillTheArrayStillGiveResults) {
  // The directory's map table holds three maps while its streets name four:
  // MAIN ST's matches fill the array of three.
  InstallTown(false, {101, 102, 103});
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    ASSERT_EQ(directory.GetMapCount(), 3u);
    const auto found = FoundAddresses(directory, mpl::AddressCriteria_t(L"123", 1252, kMain1));
    std::set<std::uint32_t> maps;
    for (const mpl::FoundAddress_t& a : found) maps.insert(a.map);
    EXPECT_EQ(maps, (std::set<std::uint32_t>{1, 2, 3}));
  });
}

TEST_F(DirectoryAddressesTest, EuropeanAddressesFromThePostalCodeAloneMovedOffTheStreet) {
  InstallTown(true);
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    std::vector<mpl::FoundAddress_t> found;
    for (const auto& a : directory.FindEuroAddresses(mpl::EuroAddressCriteria_t(L"310", 1252, 1))) found.push_back(a);
    ASSERT_FALSE(found.empty());
    // 310 on the road of two names, side X (even): a quarter turn left of
    // east, so 512 units north of the road.
    EXPECT_EQ(found[0].address.found, 310);
    EXPECT_EQ(found[0].address.road_ref, Road(4));
    EXPECT_EQ(found[0].address.lat, 0x080000 + 512);
  });
}

TEST_F(DirectoryAddressesTest, ARoadOfDirectionZeroMovesEastOnTheFlaggedSideAndWestOnTheOther) {
  InstallTown();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    mpl::AddressSearch_t search;
    // ELM ST runs north along lon 0x200000; map 1, then map 2.
    for (int i = 0; i < 3; ++i) {
      MDB_mdr_ainfo_type& slot = search.slots[i];
      slot.map = i < 2 ? 1 : 2;
      slot.address.found = 1000 + i;
      slot.address.road_ref = Road(2);
      slot.address.lat = 0x0FC000;
      slot.address.lon = 0x200000;
      slot.address.side = i == 1 ? 0 : 1;
    }
    search.slots[3].address.found = -1;
    ASSERT_TRUE(directory.OffsetAddressPositions(search));
    EXPECT_EQ(search.slots[0].address.lon, 0x200000 + 512);
    EXPECT_EQ(search.slots[0].address.lat, 0x0FC000);
    EXPECT_EQ(search.slots[1].address.lon, 0x200000 - 512);
    EXPECT_EQ(search.slots[1].address.lat, 0x0FC000);
    EXPECT_EQ(search.slots[2].address.lon, 0x200000 + 512);
    // Empty slots stay as they are.
    EXPECT_EQ(search.slots[3].address.lat, 0);
    // A road the map cannot read: false.
    search.slots[0].address.road_ref = 0x3FFFFF;
    EXPECT_FALSE(directory.OffsetAddressPositions(search));
  });
}

TEST(AddressSlots, TheWalkNeverGoesBeyondTheHundredAndFiftySlots) {
  mpl::AddressSearch_t addresses;
  ASSERT_EQ(addresses.slots.size(), 150u);
  for (std::size_t i = 0; i < addresses.slots.size(); ++i) {
    addresses.slots[i].map = 1;
    addresses.slots[i].address.found = static_cast<std::int32_t>(i);
  }
  mpl::MapDirectory_t closed;
  mpl::FoundAddress_t found{};
  std::size_t n = 0;
  while (mpl::impl::DirectoryAddressNext_t()(closed, addresses, found)) ++n;
  EXPECT_EQ(n, 150u);
  EXPECT_EQ(found.address.found, 149);
  mpl::IntersectionSearch_t crossings;
  crossings.slots[0].map = 1;
  crossings.slots[0].crossing.road_refs[1] = 7;
  crossings.slots[1].map = 1;
  crossings.slots[1].crossing.road_refs[1] = -1;  // empty
  mpl::FoundIntersection_t crossing{};
  EXPECT_TRUE(mpl::impl::DirectoryIntersectionNext_t()(closed, crossings, crossing));
  EXPECT_FALSE(mpl::impl::DirectoryIntersectionNext_t()(closed, crossings, crossing));
}

TEST_F(DirectoryAddressesTest, AMissingMediumDuringTheFirstStepEndsTheSearchQuietly) {
  InstallTown();
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    // The progress report after the first map finds the card gone.
    const MDB_mdr_progress_fn cardGone = [](int what, int, void*) -> int {
      if (what == 1) throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"Drive: E:");
      return 1;
    };
    directory.SetProgressCallback(cardGone, nullptr);
    try {
      EXPECT_TRUE(directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, kMain1)).IsEmpty());
      EXPECT_TRUE(directory.FindIntersections(mpl::IntersectionCriteria_t(kMain1, kElm1)).IsEmpty());
      EXPECT_TRUE(directory.FindEuroAddresses(mpl::EuroAddressCriteria_t(L"123", 1252, 1)).IsEmpty());
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
    directory.SetProgressCallback(nullptr, nullptr);
    EXPECT_FALSE(directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, kMain1)).IsEmpty());
  });
}

TEST_F(DirectoryAddressesTest, MapsThatAreGoneEndTheSearchQuietly) {
  InstallTown();
  for (std::uint32_t id : kMapIds) fs::remove(m_dir / (MapName(id) + ".img"));
  OnAThreadOfItsOwn([&] {
    mpl::MapDirectory_t& directory = mpl::MapDirectory_t::ForFamily(kFamily);
    ASSERT_TRUE(directory.IsOpen());
    try {
      EXPECT_TRUE(directory.FindAddresses(mpl::AddressCriteria_t(L"123", 1252, kMain1)).IsEmpty());
      EXPECT_TRUE(directory.FindIntersections(mpl::IntersectionCriteria_t(kMain1, kElm1)).IsEmpty());
      EXPECT_TRUE(directory.FindEuroAddresses(mpl::EuroAddressCriteria_t(L"1", 1252, 1)).IsEmpty());
    } catch (const glo::Exception_t& e) {
      ADD_FAILURE() << glo::ToUtf8(e.GetMessage());
    }
  });
}

}  // namespace
}  // namespace mpltest::town
