// A route from a map of one product into a map of another, whose networks
// share no boundary tables: the set-up lays out the product map context and
// the scratch list in which the search looks for the other map's road at
// the boundary node.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

constexpr std::int32_t kProductsLat = 0x100000, kProductsLon = 0x200000;

mapkit::NetworkRoad PlainRoad(std::vector<mapkit::LatLon> points, std::vector<bool> marks) {
  mapkit::NetworkRoad r;
  r.lineType = 5;
  r.routing = true;
  r.speed = 4;
  r.roadClass = 2;
  r.levels = {{{3, std::move(points), std::move(marks)}}};
  return r;
}

// Map 1 (product 1): a road from an inner node south to a boundary node
// 0x100 units north of map 2's road (product 2), which runs east between
// its two nodes.
struct TwoProducts {
  mpl::MemoryFiles_t files{4096};
  MDB_route_map_desc desc[2]{};
  std::uint32_t inner = 0, goal = 0;
  TwoProducts() {
    mapkit::Map a = mpltest::ThreeLevelMap();
    a.name = "11111111";
    a.tre.mapId = 0x11;
    mapkit::ClassicNetwork na;
    na.roads = {PlainRoad({{kProductsLat + 0x1000, kProductsLon + 0x1000}, {kProductsLat + 0x100, kProductsLon + 0x1000}}, {true, false})};
    na.nodes = {mapkit::NetworkNode{{kProductsLat + 0x100, kProductsLon + 0x1000}, true}};
    inner = mapkit::AddClassicNetwork(a, na)[0].nodes.front();
    mapkit::Map b = mpltest::ThreeLevelMap();
    b.name = "22222222";
    b.tre.mapId = 0x22;
    mapkit::ClassicNetwork nb;
    nb.roads = {PlainRoad({{kProductsLat, kProductsLon}, {kProductsLat, kProductsLon + 0x4000}}, {true, false})};
    goal = mapkit::AddClassicNetwork(b, nb)[0].nodes.back();
    for (const mapkit::Map* m : {&a, &b})
      for (auto& [file, bytes] : mapkit::SeparateFiles(*m)) files.Put(file, bytes);
    const char* names[2] = {"11111111", "22222222"};
    for (int k = 0; k < 2; ++k) {
      MDB_work_area_tag_type ctx;
      MDB_init_map_ctx(&ctx);
      EXPECT_EQ(MDB_open_map(&ctx, names[k], nullptr, files.GetPlatform()), MDB_OK);
      EXPECT_EQ(MDB_get_route_map_info(&ctx, &desc[k], true, false), MDB_OK);
      MDB_close_map(&ctx);
      desc[k].family = 17;
      desc[k].product_code = static_cast<std::uint16_t>(k + 1);
      desc[k].bounds = MDB_rect_type{kProductsLat + 0x8000, kProductsLon + 0x8000, kProductsLat - 0x8000, kProductsLon - 0x8000};
    }
  }
  ~TwoProducts() {
    for (MDB_route_map_desc& d : desc) MDB_route_desc_release(&d);
  }
  MDB_route_end_point OnNode(int k, std::uint32_t node, std::int32_t lat, std::int32_t lon) const {
    MDB_route_end_point e{};
    e.lat = lat;
    e.lon = lon;
    e.node_a = static_cast<std::int32_t>(node);
    e.node_b = -1;
    e.road = -1;
    e.map_id = desc[k].map_id;
    e.flags = MDB_END_SIDE_A | 4u << 12 | 7u << 15 | 4u << 19 | 7u << 22;
    return e;
  }
};

TEST(RouteProducts, TheSearchGoesOnAlongTheOtherProductsRoadAtTheBoundaryNode) {
  TwoProducts t;
  const MDB_route_end_point s = t.OnNode(0, t.inner, kProductsLat + 0x1000, kProductsLon + 0x1000);
  const MDB_route_end_point g = t.OnNode(1, t.goal, kProductsLat, kProductsLon + 0x4000);
  for (std::uint8_t mixed : {0, 1}) {
    SCOPED_TRACE(int{mixed});
    MDB_route_params p;
    MDB_route_params_init(&p);
    p.mixed_products = mixed;
    std::vector<std::uint8_t> memory(1u << 20);
    MDB_route_stats stats{};
    const int st = MDB_route_setup(&t.desc[0], &s, &t.desc[1], &g, nullptr, memory.data(),
                                   static_cast<std::uint32_t>(memory.size()), &p, &stats, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr);
    if (!mixed) {
      // Without the product map context no road of another map is sought.
      EXPECT_EQ(st, 3);
      continue;
    }
    ASSERT_EQ(st, 0);
    const auto* h = reinterpret_cast<const MDB_route_result*>((reinterpret_cast<std::uintptr_t>(memory.data()) + 7) &
                                                               ~std::uintptr_t{7});
    std::set<std::uint32_t> maps;
    for (std::uint32_t i = 0; i < h->step_count; ++i) maps.insert(h->steps[i].map_id);
    EXPECT_EQ(maps, (std::set<std::uint32_t>{t.desc[0].map_id, t.desc[1].map_id}));
    EXPECT_EQ(h->steps[h->step_count - 1].map_id, t.desc[1].map_id);
  }
}

}  // namespace
