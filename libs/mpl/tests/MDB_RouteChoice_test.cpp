// The rectangle overlap, the order of candidate maps and the enumeration of
// the maps a route can use.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "support/RouteMapItems.h"

namespace {

// Both boxes near the date line have an east value below their west one, so a plain west <= east
// comparison would find them empty. The flag starts at 7, a value the function is not expected to
// write, so a call that left it alone would fail the first check. The overlapping pair is asked
// both ways round, since the result must not depend on the argument order.
TEST(RouteChoiceOverlap, FlagFormAcrossTheDateLine) {
  const MDB_rect_type across{1000, -0x7FFF0000, 0, 0x7FFF0000};  // east below west
  const MDB_rect_type near{500, -0x7FFFFF00, -500, 0x7FFFFF00};
  const MDB_rect_type far{500, 20000, -500, 10000};
  std::uint8_t flag = 7;
  MDB_rect_overlap(&across, &near, &flag);
  EXPECT_EQ(flag, 1);
  MDB_rect_overlap(&near, &across, &flag);
  EXPECT_EQ(flag, 1);
  MDB_rect_overlap(&across, &far, &flag);
  EXPECT_EQ(flag, 0);
  // This box touches the western edge of `across` in longitude (0x7FFF0000), so only the latitude
  // gap, 1000 against 2000, can make the answer 0.
  const MDB_rect_type north{5000, 0x7FFF0000, 2000, 0x7FFE0000};
  MDB_rect_overlap(&across, &north, &flag);  // apart in latitude
  EXPECT_EQ(flag, 0);
}

// A routable map with a box of 1000 units around 0/0. It overlaps the start box used by Collected
// (100 units around 0/0) but not the goal box (4900 to 5100), so tests change just the fields they
// are about.
MDB_route_map_item MapItem(std::uint32_t id) {
  MDB_route_map_item m{};
  m.map_id = id;
  m.flags = MDB_ROUTE_ITEM_ROUTABLE;
  m.bounds = {1000, 1000, -1000, -1000};
  return m;
}

// An order of -1 puts a before b, 1 puts b first and 0 ranks them alike. Several rows give the
// losing side a better value under a later rule, so they check the precedence of the rules and not
// just each rule alone.
TEST(RouteChoiceOrder, RulesInTurn) {
  const scposn_type inside{0, 0};
  const std::uint16_t prefer = 30;
  struct Row {
    const char* rule;
    MDB_route_map_item a, b;
    int order;
  };
  std::vector<Row> rows;
  auto add = [&](const char* rule, auto set_a, auto set_b, int order) {
    Row r{rule, MapItem(1), MapItem(2), order};
    set_a(r.a);
    set_b(r.b);
    rows.push_back(r);
  };
  auto none = [](MDB_route_map_item&) {};
  // The filter decides although b has priority 9 against 0.
  add("filter first", [](MDB_route_map_item& m) { m.filter = 1; },
      [](MDB_route_map_item& m) { m.priority = 9; }, -1);
  add("detail before basemap", [](MDB_route_map_item& m) { m.basemap = 1; m.priority = 9; }, none, 1);
  add("higher priority", [](MDB_route_map_item& m) { m.priority = 3; },
      [](MDB_route_map_item& m) { m.priority = 4; }, 1);
  // Family 17 would win without a preference, so the -1 shows that the preferred family is
  // compared earlier. The item keeps a pointer to `prefer`, which has to live until the
  // comparisons at the end.
  add("preferred family", [&](MDB_route_map_item& m) { m.family = 30; m.prefer_family = &prefer; },
      [](MDB_route_map_item& m) { m.family = 17; }, -1);
  add("family 17 first", [](MDB_route_map_item& m) { m.family = 22; },
      [](MDB_route_map_item& m) { m.family = 17; }, 1);
  add("family 22 before others", [](MDB_route_map_item& m) { m.family = 22; },
      [](MDB_route_map_item& m) { m.family = 3; }, -1);
  add("ascending family", [](MDB_route_map_item& m) { m.family = 3; },
      [](MDB_route_map_item& m) { m.family = 5; }, -1);
  add("higher version", [](MDB_route_map_item& m) { m.product_code = 1; m.product_version = 2; },
      [](MDB_route_map_item& m) { m.product_code = 2; m.product_version = 5; }, 1);
  add("same product: version not compared",
      [](MDB_route_map_item& m) { m.product_version = 2; },
      [](MDB_route_map_item& m) { m.product_version = 5; }, 0);
  // The position 0/0 is set on a only, whose box from 5 to 9 misses it, while b's default box
  // holds it.
  add("holding the position", [&](MDB_route_map_item& m) { m.test_position = &inside; m.bounds = {9, 9, 5, 5}; },
      none, 1);
  // The ids 1 and 2 still differ here, so the map id is no tie-breaker.
  add("alike", none, none, 0);
  for (const Row& r : rows) EXPECT_EQ(MDB_route_item_order(&r.a, &r.b), r.order) << r.rule;
}

using Maps = vdtest::RouteMapItems_t;

// Runs one collection in the constructor and keeps its outputs for the checks. `node_bits` is set
// after the params are initialised, since the initialisation would otherwise overwrite it.
struct Collected {
  MDB_route_params params;
  std::vector<MDB_route_map_item> items;
  std::uint32_t kept = 0;
  int status;
  Collected(Maps& maps, std::uint32_t capacity, std::uint8_t node_bits = 16) : items(capacity) {
    MDB_route_params_init(&params);
    params.node_bits = node_bits;
    const MDB_rect_type start{100, 100, -100, -100}, goal{5100, 5100, 4900, 4900};
    status = MDB_route_collect_maps(&params, Maps::Enum, &maps, nullptr, nullptr, &start, &goal,
                                    items.data(), capacity, &kept);
  }
};

TEST(RouteChoiceCollect, RoutableOverlappingMapsOnce) {
  Maps maps;
  maps.items = {MapItem(1), MapItem(2), MapItem(1), MapItem(3), MapItem(4)};
  maps.items[1].flags = 0;  // not routable
  maps.items[3].bounds = {20000, 20000, 10000, 10000};  // touches neither box
  maps.items[4].bounds = {5000, 5000, 4950, 4950};      // the goal's
  // Map 1 is listed twice but kept and counted once, so the count of 3 comes from the ids 1, 3 and
  // 4.
  Collected c(maps, 8);
  ASSERT_EQ(c.status, 0);
  ASSERT_EQ(c.kept, 2u);
  EXPECT_EQ(c.items[0].map_id, 1u);
  EXPECT_EQ(c.items[1].map_id, 4u);
  EXPECT_EQ(c.params.max_maps, 3);  // every routable map counts, kept or not
  EXPECT_EQ(c.params.mixed_products, 0);
}

TEST(RouteChoiceCollect, NoRoutableMapKeepsNone) {
  Maps maps;
  maps.items = {MapItem(1), MapItem(2)};
  // The flags are nonzero but lack the routable bit, so it is that bit which counts. Finding
  // nothing is still status 0.
  for (MDB_route_map_item& m : maps.items) m.flags = 0x2000;
  Collected c(maps, 4);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.kept, 0u);
  EXPECT_EQ(c.params.max_maps, 0);
}

TEST(RouteChoiceCollect, MixedProductsAmongDetailMaps) {
  struct Row {
    std::uint16_t family_b, product_b;
    std::uint8_t basemap_b;
    std::uint8_t mixed;
  };
  // A different family or a different product code is enough to set the flag. The last row differs
  // in both, yet stays 0 because its second map is a basemap.
  const Row rows[] = {{17, 1, 0, 0}, {22, 1, 0, 1}, {17, 2, 0, 1}, {22, 2, 1, 0}};
  for (const Row& r : rows) {
    Maps maps;
    maps.items = {MapItem(1), MapItem(2)};
    maps.items[0].family = 17;
    maps.items[0].product_code = 1;
    maps.items[1].family = r.family_b;
    maps.items[1].product_code = r.product_b;
    maps.items[1].basemap = r.basemap_b;
    Collected c(maps, 4);
    EXPECT_EQ(c.params.mixed_products, r.mixed) << r.family_b << "/" << r.product_b;
  }
}

TEST(RouteChoiceCollect, SlotsAndTheMapCap) {
  Maps maps;
  for (std::uint32_t i = 1; i <= 5; ++i) maps.items.push_back(MapItem(i));
  EXPECT_EQ(Collected(maps, 5).status, 2);  // the end of the list needs a slot too
  EXPECT_EQ(Collected(maps, 6).status, 0);
  // 30 node bits leave 2 bits for maps: at most 3.
  Collected c(maps, 6, 30);
  // The cap limits `max_maps` but not the collected list: all five maps are still kept.
  EXPECT_EQ(c.params.max_maps, 3);
  EXPECT_EQ(c.kept, 5u);
}

}  // namespace
