// Legs of the auto-router across the detail maps of a routable dense
// product of three by three maps: over tiles that the enumeration of a
// leg's end boxes does not hand the engine (it finds them by position
// through the builder), and legs whose two searches meet where one map
// gives way to its neighbour.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ART_RoutableProduct.h"
#include "ART_RouterTestSupport.h"
#include "art/ART_DirectLegs.h"
#include "artw/ART_AutoRouter.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

constexpr int kAcross = 3;

const std::filesystem::path& WideGridStore() {
  static const std::filesystem::path folder = [] {
    mapkit::DenseOptions options = arttest::RoutableDenseOptions();
    options.mapsAcross = kAcross;
    return arttest::InstallDenseFolder(options, "autoroute-wide");
  }();
  return folder;
}

// A street position of detail map (row, column), `down` and `across` in
// street steps from its north-west corner.
geo::Position_t OnStreet(int row, int column, double down, double across) {
  const std::int32_t step = arttest::kStreetStep;
  return geo::Position_t(mapkit::kDenseNorth - row * mapkit::kDenseCell - static_cast<std::int32_t>(down * step),
                         mapkit::kDenseWest + column * mapkit::kDenseCell + static_cast<std::int32_t>(across * step));
}

class AutoRouteAcrossMapsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mapkit::UseMachineStore(WideGridStore() / "machine.sqlite"), 0u);
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(OnStreet(0, 0, 3, 2.5), 24, L"");
  }
  vdb::Route_t Leg(const geo::Position_t& from, const geo::Position_t& to) {
    const std::wstring a = L"A" + std::to_wstring(m_legs), b = L"B" + std::to_wstring(m_legs);
    ++m_legs;
    m_db.InsertWaypoint(vdb::WaypointId_t{vdb::Name_t(a)}, vdb::Waypoint_t(from));
    m_db.InsertWaypoint(vdb::WaypointId_t{vdb::Name_t(b)}, vdb::Waypoint_t(to));
    vdb::Route_t route;
    route.points.emplace_back(vdb::WaypointId_t{vdb::Name_t(a)});
    route.points.emplace_back(vdb::WaypointId_t{vdb::Name_t(b)});
    art::MakeDirectLegs(route, 0, 2, m_db);
    art::AutoRouter_t(m_threading, arttest::Preferences(), &m_hooks, route, &m_factory, m_db).RouteAllLegs();
    return route;
  }
  int m_legs = 0;
  arttest::TestThreading_t m_threading;
  arttest::Hooks_t m_hooks;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
};

TEST_F(AutoRouteAcrossMapsTest, ALegThroughAMapBetweenItsEndsFollowsTheRoads) {
  struct Case_t {
    const char* what;
    geo::Position_t from, to;
  };
  const Case_t cases[] = {
      {"west to east across the middle map", OnStreet(0, 0, 3, 2.5), OnStreet(0, 2, 5, 4.5)},
      {"north-west to south-east", OnStreet(0, 0, 2, 2.5), OnStreet(2, 2, 6, 5.5)},
      {"south to north along the middle column", OnStreet(2, 1, 6, 3.5), OnStreet(0, 1, 1, 4.5)},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Route_t route;
    ASSERT_NO_THROW(route = Leg(c.from, c.to));
    EXPECT_GT(route.points.size(), 4u);
    for (std::size_t i = 1; i + 1 < route.points.size(); ++i) {
      EXPECT_TRUE(route.points[i].key.IsAutoRoutePoint()) << i;
      EXPECT_TRUE(m_db.HasWaypoint(route.points[i].key)) << i;
    }
  }
}

// Legs between street positions all over the grid: the search meets from
// both ends at any node, boundary nodes of neighbouring maps among them.
TEST_F(AutoRouteAcrossMapsTest, EveryLegOfASeededSetAcrossTheGridIsCalculatedAlongTheStreets) {
  const std::int32_t step = mapkit::kDenseCell / 8;
  const auto onGridLine = [&](const geo::Position_t& p) {
    return (mapkit::kDenseNorth - p.GetLatitude()) % step == 0 || (p.GetLongitude() - mapkit::kDenseWest) % step == 0;
  };
  std::mt19937 random(7);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int k = 0; k < 60; ++k) {
    const geo::Position_t from = OnStreet(pick(kAcross), pick(kAcross), 1 + pick(6), 0.5 + pick(7));
    const geo::Position_t to = OnStreet(pick(kAcross), pick(kAcross), 1 + pick(6), 0.5 + pick(7));
    SCOPED_TRACE(testing::Message() << "leg " << k << " from " << from.GetLatitude() << "," << from.GetLongitude()
                                    << " to " << to.GetLatitude() << "," << to.GetLongitude());
    vdb::Route_t route;
    ASSERT_NO_THROW(route = Leg(from, to));
    EXPECT_GT(route.points.size(), 2u);
    for (std::size_t i = 1; i + 1 < route.points.size(); ++i) {
      const vdb::Waypoint_t* point = m_db.FindWaypoint(route.points[i].key);
      ASSERT_NE(point, nullptr) << i;
      EXPECT_TRUE(onGridLine(point->position)) << i;
    }
  }
}

}  // namespace
