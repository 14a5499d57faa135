// Routes that change products: two routable products side by side, and the
// same two apart with only the bridge map between them. Where the route
// changes maps of different products or the bridge map, the assembly writes
// a crossing record, and the crossing split turns it into a crossing point.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <cstring>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitTwoProducts.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"
#include "support/RouteMapItems.h"

namespace {

// The two products' maps and the bridge map in memory files, offered to the
// engine with their own family and product codes.
struct ProductsWorld {
  mapkit::TwoProducts fixture;
  mpl::MemoryFiles_t files{4096};
  vdtest::RouteMapItems_t offered;

  explicit ProductsWorld(const mapkit::TwoProductsOptions& o) : fixture(mapkit::GenerateTwoProducts(o)) {
    Offer(fixture.bridge, true);
    for (const mapkit::TwoProductMap& m : fixture.maps) Offer(m, false);
  }
  void Offer(const mapkit::TwoProductMap& m, bool bridge) {
    const mapkit::DenseMap& d = fixture.Map(m);
    for (auto& [file, bytes] : mapkit::SeparateFiles(d.map)) files.Put(file, bytes);
    const mapkit::DenseBox& box = bridge ? fixture.dense.box : d.box;
    MDB_route_map_item item{};
    item.basemap = bridge ? 1 : 0;
    item.data_source = files.GetPlatform();
    std::strncpy(item.name, d.map.name.c_str(), sizeof item.name - 1);
    item.map_id = d.id;
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = MDB_rect_type{box.north, box.east, box.south, box.west};
    item.family = mapkit::ProductFamily(m.productKey);
    item.product_code = mapkit::ProductCode(m.productKey);
    offered.items.push_back(item);
  }
  std::uint32_t KeyOf(std::uint32_t map_id) const {
    if (BridgeId() == map_id) return fixture.bridge.productKey;
    for (const mapkit::TwoProductMap& m : fixture.maps)
      if (fixture.Map(m).id == map_id) return m.productKey;
    return 0xFFFFFFFF;
  }
  std::uint32_t BridgeId() const { return fixture.Map(fixture.bridge).id; }
};

// One calculation between two positions, with the map search layer's
// snapping values.
struct ProductsRoute {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(4u << 20);
  MDB_route_params params{};
  MDB_route_request request{};
  int status = -1;
  ProductsRoute(ProductsWorld& w, std::int32_t start_lat, std::int32_t start_lon, std::int32_t goal_lat,
                std::int32_t goal_lon, int bridge_level = -1) {
    MDB_route_params_init(&params);
    if (bridge_level >= 0) params.bridge_fallback_level = static_cast<std::uint8_t>(bridge_level);
    request.start_lat = start_lat;
    request.start_lon = start_lon;
    request.goal_lat = goal_lat;
    request.goal_lon = goal_lon;
    request.snap_radius = 100;
    request.snap_option = 1;
    request.snap_parameter = 45;
    request.params = &params;
    request.work_memory = memory.data();
    request.work_size = static_cast<std::uint32_t>(memory.size());
    request.enum_maps = vdtest::RouteMapItems_t::Enum;
    request.enum_ctx = &w.offered;
    request.adapt_speed = 1;
    status = MDB_calc_route(&request);
  }
  const MDB_route_result* Result() const { return static_cast<const MDB_route_result*>(request.result); }
};


// What the crossings of one result showed.
struct CrossingsSeen {
  std::map<int, int> types;  // crossing type: count
  int between_products = 0;  // records where the maps' products differ
  int bridge_of_other_product = 0;  // type 1 from a map whose product is not the bridge map's
};

// Checks the framing and every crossing of a result: each record belongs to
// one kind-21 step in record order (so the set-up reserved a record for
// every map change the assembly recorded), the crossing point sits where
// its type puts it, and the stored angle is 0 or at least 32.
void CheckCrossings(const ProductsWorld& w, const ProductsRoute& route, CrossingsSeen* seen) {
  const MDB_route_result* h = route.Result();
  // The header, the crossings and the steps in one block (44, 20 and 40
  // bytes where pointers take 4).
  ASSERT_EQ(route.request.result_size, sizeof(MDB_route_result) + sizeof(MDB_route_crossing) * h->crossing_count +
                                           sizeof(MDB_route_step) * h->step_count);
  if (h->crossing_count == 0) {
    EXPECT_EQ(h->crossings, nullptr);
  } else {
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h->crossings), reinterpret_cast<const std::uint8_t*>(h + 1));
  }
  EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(h->steps),
            reinterpret_cast<const std::uint8_t*>(h + 1) + sizeof(MDB_route_crossing) * h->crossing_count);
  std::uint32_t m = 0;
  for (std::uint32_t i = 1; i < h->step_count; ++i) {
    const MDB_route_step& s = h->steps[i];
    const int type = s.manoeuvre >> 5;
    if (MDB_route_step_kind(s) != 21 || type == 0) continue;
    SCOPED_TRACE("step " + std::to_string(i) + " type " + std::to_string(type));
    ASSERT_LT(m, h->crossing_count) << "a crossing without its record";
    const MDB_route_crossing& x = h->crossings[m++];
    ++seen->types[type];
    // The maps either side: the step before is the left map's.
    const std::uint32_t from = h->steps[i - 1].map_id, to = s.map_id;
    ASSERT_NE(from, to);
    const std::uint32_t bridge = w.BridgeId();
    if (to == bridge) {
      EXPECT_EQ(type, 1);
      if (w.KeyOf(from) != w.fixture.bridge.productKey) ++seen->bridge_of_other_product;
    } else if (from == bridge) {
      EXPECT_EQ(type, 2);
    } else {
      EXPECT_NE(w.KeyOf(from), w.KeyOf(to));
      EXPECT_TRUE(type == 3 || type == 4);
      ++seen->between_products;
      // Where the products meet.
      EXPECT_EQ(x.lon, w.fixture.westEnd);
    }
    const MDB_route_step& point = (type == 1 || type == 3) ? s : h->steps[i - 1];
    EXPECT_EQ(MDB_route_step_node(point), 0xFFFFFFu);
    if (type == 2 || type == 4) {
      // A point without road and node in front of the kind-21 step, which
      // goes on from its node.
      EXPECT_EQ(MDB_route_step_road(point), 0xFFFFFFu);
      EXPECT_EQ(point.length + point.time + point.cost, 0u);
      EXPECT_NE(MDB_route_step_node(s), 0xFFFFFFu);
      EXPECT_EQ(h->steps[i - 2].flags, x.flags);
    } else {
      // The kind-21 step is the point, on the road found across; the
      // continuation from the path's node is behind it.
      ASSERT_LT(i + 1, h->step_count);
      EXPECT_NE(MDB_route_step_road(point), 0xFFFFFFu);
      EXPECT_EQ(point.flags, x.flags);
      EXPECT_EQ(MDB_route_step_road(h->steps[i - 1]), 0xFFFFFFu);
      EXPECT_EQ(h->steps[i + 1].map_id, to);
      EXPECT_NE(MDB_route_step_node(h->steps[i + 1]), 0xFFFFFFu);
    }
    const std::uint32_t angle = 4 * (x.flags & 0x3F);
    EXPECT_TRUE(angle == 0 || (angle >= 32 && angle < 225)) << angle;
  }
  EXPECT_EQ(m, h->crossing_count) << "records reserved beyond the crossings";
}

// Rows of the western product's northern map, with a start near its west
// edge and a goal three rows further south near the eastern product's east
// edge (and the way back).
struct AcrossPair {
  std::int32_t start_lat, start_lon, goal_lat, goal_lon;
};
std::vector<AcrossPair> AcrossPairs(const ProductsWorld& w) {
  const mapkit::DenseBox& nw = w.fixture.dense.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / w.fixture.options.streetsPerCell;
  const std::int32_t width = nw.east - nw.west;
  std::vector<AcrossPair> pairs;
  for (int k = 0; k < 3; ++k) {
    const std::int32_t lat = nw.north - (5 + 7 * k) * step - step / 2;
    const AcrossPair there{lat, nw.west + 2 * step + step / 4, lat - 3 * step, w.fixture.eastBegin + width - 2 * step + step / 4};
    pairs.push_back(there);
    pairs.push_back({there.goal_lat, there.goal_lon, there.start_lat, there.start_lon});
  }
  return pairs;
}

TEST(RouteProducts, TheFixturesTwoProductsDifferAndMeetOrLieApart) {
  for (bool apart : {false, true}) {
    SCOPED_TRACE(apart);
    mapkit::TwoProductsOptions o;
    o.apart = apart;
    const mapkit::TwoProducts a = mapkit::GenerateTwoProducts(o), b = mapkit::GenerateTwoProducts(o);
    const std::size_t column = apart ? 3 : 2;
    ASSERT_EQ(a.maps.size(), 2 * column);
    for (std::size_t k = 0; k < a.maps.size(); ++k) {
      EXPECT_EQ(a.maps[k].productKey, k < column ? mapkit::kWestProductKey : mapkit::kEastProductKey);
      EXPECT_EQ(a.Map(a.maps[k]).image, b.Map(b.maps[k]).image);
      EXPECT_FALSE(a.Map(a.maps[k]).placed.empty());
    }
    EXPECT_NE(mapkit::ProductFamily(mapkit::kWestProductKey), mapkit::ProductFamily(mapkit::kEastProductKey));
    EXPECT_NE(mapkit::ProductCode(mapkit::kWestProductKey), mapkit::ProductCode(mapkit::kEastProductKey));
    EXPECT_FALSE(a.Map(a.bridge).placed.empty());  // the basemap's motorways
    EXPECT_EQ(a.westProductFile, b.westProductFile);
    EXPECT_NE(a.westProductFile, a.eastProductFile);
    if (apart) EXPECT_LT(a.westEnd, a.eastBegin);
    else EXPECT_EQ(a.westEnd, a.eastBegin);
  }
}

// Where the products meet the search goes on by the road found across the
// boundary, and the assembly records the crossing. Before, the search had
// no shape buffer to snap with (no route ever crossed products), and the
// assembly took the nearest road at the node, a road along the maps' edge
// that misses the path's node (status 1).
TEST(RouteProducts, WhereTheProductsMeetTheRouteHasACrossingRecordOfType3Or4) {
  ProductsWorld w(mapkit::TwoProductsOptions{});
  CrossingsSeen seen;
  int routed = 0;
  for (const AcrossPair& p : AcrossPairs(w)) {
    ProductsRoute r(w, p.start_lat, p.start_lon, p.goal_lat, p.goal_lon);
    if (r.status != 0) continue;
    const MDB_route_result* h = r.Result();
    // Not the bridge map's retry: both ends on their products' roads.
    if (h->steps[0].map_id == w.BridgeId()) continue;
    ++routed;
    EXPECT_NE(w.KeyOf(h->steps[0].map_id), w.KeyOf(h->steps[h->step_count - 1].map_id));
    CheckCrossings(w, r, &seen);
  }
  EXPECT_GE(routed, 3);
  EXPECT_GE(seen.between_products, routed);
  EXPECT_GT(seen.types[3] + seen.types[4], 0);
}

// Apart, the route leaves one product into the bridge map and leaves that
// for the other: type 1 into the bridge map from either product (the bridge
// map lists with the western one), type 2 out of it, and the set-up
// reserved a record for both (also where the bridge map's product is the
// map's own).
TEST(RouteProducts, IntoTheBridgeMapACrossingHasType1WhateverTheProducts) {
  mapkit::TwoProductsOptions o;
  o.apart = true;
  ProductsWorld w(o);
  CrossingsSeen seen;
  int routed = 0;
  for (const AcrossPair& p : AcrossPairs(w)) {
    // The bridge map is searched from the first level on: the fixture is
    // too small for the search to climb to the default level.
    ProductsRoute r(w, p.start_lat, p.start_lon, p.goal_lat, p.goal_lon, 0);
    ASSERT_EQ(r.status, 0);
    const MDB_route_result* h = r.Result();
    if (h->steps[0].map_id == w.BridgeId()) continue;
    ++routed;
    EXPECT_EQ(h->crossing_count, 2u);
    CheckCrossings(w, r, &seen);
  }
  EXPECT_GE(routed, 4);
  EXPECT_EQ(seen.types[1], routed);
  EXPECT_EQ(seen.types[2], routed);
  EXPECT_GT(seen.bridge_of_other_product, 0);
  EXPECT_LT(seen.bridge_of_other_product, routed);  // and from the bridge map's own product
}

// On the bridge map every road is a motorway (speed class 7): a right or
// left turn there is a turn onto or off a fast road, kind 17, and an exit
// (bit 6) when the road it leaves is above speed class 5. No plain turn is
// left on the bridge map's roads, and the detail maps keep theirs. Between
// ends far apart north to south the bridge map's way turns from one of its
// motorways to another.
TEST(RouteProducts, OnTheBridgeMapATurnFromAMotorwayIsAnExitOfKind17) {
  mapkit::TwoProductsOptions o;
  o.apart = true;
  ProductsWorld w(o);
  int exits = 0, detail_turns = 0;
  std::vector<AcrossPair> pairs = AcrossPairs(w);
  const std::int32_t step = mapkit::kDenseCell / w.fixture.options.streetsPerCell;
  for (std::size_t k = 0; k < 6; k += 2) {
    const AcrossPair far{pairs[k].start_lat + 2 * step, pairs[k].start_lon, pairs[k].start_lat - 54 * step,
                         pairs[k].goal_lon};
    pairs.push_back(far);
    pairs.push_back({far.goal_lat, far.goal_lon, far.start_lat, far.start_lon});
  }
  for (const AcrossPair& p : pairs) {
    ProductsRoute r(w, p.start_lat, p.start_lon, p.goal_lat, p.goal_lon, 0);
    ASSERT_EQ(r.status, 0);
    const MDB_route_result* h = r.Result();
    for (std::uint32_t i = 0; i < h->step_count; ++i) {
      const MDB_route_step& s = h->steps[i];
      const int kind = MDB_route_step_kind(s);
      SCOPED_TRACE("step " + std::to_string(i) + " kind " + std::to_string(kind));
      const bool turn = kind == 2 || kind == 3 || kind == 5 || kind == 6;
      if (s.map_id != w.BridgeId()) {
        EXPECT_NE(kind, 17);
        detail_turns += turn;
        continue;
      }
      if (kind == 17) {
        ++exits;
        EXPECT_TRUE(s.manoeuvre & 0x40);
      }
      // A turn whose road before it is the bridge map's own.
      if (i > 0 && h->steps[i - 1].map_id == w.BridgeId() && MDB_route_step_road(h->steps[i - 1]) != 0xFFFFFFu &&
          MDB_route_step_kind(h->steps[i - 1]) != 21) {
        EXPECT_FALSE(turn);
      }
    }
  }
  EXPECT_GT(exits, 0);
  EXPECT_GT(detail_turns, 0);
}

}  // namespace
