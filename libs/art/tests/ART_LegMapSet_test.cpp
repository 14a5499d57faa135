// The map set of a leg: found by map id, at most 40 maps between
// calculations, and no map handed to the engine gone before its leg's
// calculation returned.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "art/ART_LegMapSet.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MapFactory.h"

namespace {

// Road data that counts how many readers are alive.
struct CountedRoads_t : mpl::RouteRoadData_t {
  explicit CountedRoads_t(int& alive) : alive(alive) { ++alive; }
  ~CountedRoads_t() override { --alive; }
  LineFacts_t ReadLine(std::uint32_t) override { return {}; }
  RoadFacts_t ReadRoad(std::uint32_t) override { return {}; }
  std::uint16_t GetPartIndex(std::uint32_t, std::uint32_t) override { return 0; }
  LineInfo_t GetLineInfo(std::uint32_t, std::uint32_t) override { return {}; }
  geo::Position_t GetNodePosition(std::uint32_t) override { return {}; }
  mpl::Link_t LoadLink(std::uint32_t road) override { return mpl::Link_t(road, 0, L"", {}); }
  std::uint16_t GetNodeIndex(std::uint32_t, std::uint32_t) override { return 0; }
  std::vector<MDB_road_exit> GetRoadExits(std::uint32_t, std::uint16_t, std::uint16_t) override { return {}; }
  std::vector<mpl::RoadSignItem_t> ReadRoadSign(const MDB_road_exit&) override { return {}; }
  int& alive;
};

struct LegMapSetTest : testing::Test {
  int alive = 0;
  art::LegMapSet_t maps{mpl::MapFactory_t::CreatePrivate(),
                        [this](mpl::MapReference_t&) { return std::make_unique<CountedRoads_t>(alive); }};
};

TEST_F(LegMapSetTest, MapsAreFoundByIdAndAnUnknownIdGivesTheEnd) {
  maps.Add(5, nullptr);
  maps.Add(9, nullptr);
  EXPECT_TRUE(maps.Find(5) != maps.End());
  EXPECT_TRUE(maps.Find(9) != maps.End());
  EXPECT_TRUE(maps.Find(6) == maps.End());
  maps.Clear();
  EXPECT_TRUE(maps.Find(5) == maps.End());
  EXPECT_EQ(maps.GetSize(), 0u);
}

TEST_F(LegMapSetTest, BetweenCalculationsTheOldestMapGoesOnceMoreThanFortyAreHeld) {
  for (std::uint32_t id = 1; id <= 41; ++id) maps.Add(id, nullptr);
  EXPECT_EQ(maps.GetSize(), art::LegMapSet_t::kCapacity);
  EXPECT_TRUE(maps.Find(1) == maps.End());
  EXPECT_TRUE(maps.Find(41) != maps.End());
}

TEST_F(LegMapSetTest, AMapHandedToTheEngineStaysUntilItsLegsCalculationReturns) {
  // The engine holds on to what the set gave it; forty more maps asked for
  // during the same calculation must not take the first away.
  maps.BeginCalculation();
  maps.Add(1, nullptr);
  const mpl::RouteMapSet_t::Element_t* first = &*maps.Find(1);
  for (std::uint32_t id = 2; id <= 45; ++id) maps.Add(id, nullptr);
  EXPECT_EQ(maps.GetSize(), 45u);
  ASSERT_TRUE(maps.Find(1) != maps.End());
  EXPECT_EQ(&*maps.Find(1), first);
  EXPECT_EQ(alive, 0);  // null references get no road data
  maps.EndCalculation();
  EXPECT_EQ(maps.GetSize(), art::LegMapSet_t::kCapacity);
  EXPECT_TRUE(maps.Find(1) == maps.End());
}

TEST_F(LegMapSetTest, AMapIdHeldAlreadyKeepsTheHeldEntry) {
  maps.Add(3, nullptr);
  const mpl::RouteMapSet_t::Element_t* held = &*maps.Find(3);
  maps.Add(3, nullptr);
  EXPECT_EQ(&*maps.Find(3), held);
  EXPECT_EQ(maps.GetSize(), 1u);
}

}  // namespace
