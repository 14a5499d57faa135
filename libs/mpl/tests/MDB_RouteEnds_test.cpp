// The map choice of a route calculation over maps written by mapkit: which
// map's road an end snaps to, the request's statuses, the bridge map and the
// direct flag.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "mapkit/MapKitRoads.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "mpl/MPL_Utilities.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"
#include "support/RouteMapItems.h"
#include "support/TestEnv.h"

namespace {

// Builds small maps of one east-west road each, offers them as route map items through MapWorld,
// and lets a Choice run MDB_route_choose_maps over them to check which map each end, the bridge
// and the direct flag come from. A MapWorld has to be filled before Choice::Run and outlive the
// Choice, whose request points at the world's item list. The last two tests need neither helper:
// one checks the search box arithmetic, the other the descriptor of a map opened from disk.
constexpr std::int32_t kEndsRoadLat = 0x100000, kEndsWest = 0x1F8000;

// Whether a map says its data is bounded by its background areas, and
// where its one area lies.
enum class Coverage { kBounds, kAreaElsewhere, kAreaAtStart };

// A map of one east-west road at `lat` from kEndsWest 0xA000 units east,
// its coverage as `coverage` says: the area, where there is one,
// a square of 64 x 60 units (of 256 map units) either round (dlat, dlon)
// = (209, -64) from the lowest subdivision's centre, the start of a 500 m
// row below, or east of it.
mapkit::Map CoveredRoadMap(const std::string& name, std::uint32_t id, std::int32_t lat, Coverage coverage) {
  mapkit::Map m = mpltest::ThreeLevelMap();
  m.name = name;
  m.tre.mapId = id;
  mapkit::ClassicNetwork n = mpltest::OneRoutedRoad(
      {{3, {{lat, kEndsWest}, {lat, kEndsWest + 0x5000}, {lat, kEndsWest + 0xA000}}, {true, false, false}}});
  // With kBounds neither the flag bit nor an area is written, so only the item's bounds tell what
  // the map covers. The other two values set the bit and add one area, which then decides whether
  // a position counts as held.
  if (coverage != Coverage::kBounds) {
    m.tre.flags |= 1u;
    m.tre.areas.records = {{0x4B, 0}};
    mapkit::ClassicPoly area;
    area.type = 0x4B;
    // In map units from the subdivision's centre the area runs from latitude 180 to 240. Starting
    // at -96 it spans longitudes -96 to -32 and so holds (209, -64); starting at 32 it spans 32 to
    // 96 and misses it.
    area.dlon = coverage == Coverage::kAreaAtStart ? -96 : 32;
    area.dlat = 180;
    area.deltas = {{64, 0}, {0, 60}, {-64, 0}};
    n.subdivisionAreas = {{}, {}, mapkit::ClassicPolyRecord(area), {}};
  }
  mapkit::AddClassicNetwork(m, n);
  return m;
}

mapkit::Map RoadMap(const std::string& name, std::uint32_t id, std::int32_t lat) {
  return CoveredRoadMap(name, id, lat, Coverage::kBounds);
}

// Maps in memory files and the enumeration over their items.
class MapWorld {
 public:
  // Stores the map's files in memory and appends an item that reads from them, so the files live
  // as long as this object. The returned reference points into a vector: the next Add may move the
  // items, so callers copy the item or write through the reference at once.
  MDB_route_map_item& Add(const mapkit::Map& m, std::uint8_t basemap, MDB_rect_type bounds) {
    for (auto& [file, bytes] : mapkit::SeparateFiles(m)) m_files.Put(file, bytes);
    mpltest::OpenMap probe;
    // A non-fatal check, because gtest's ASSERT macros return without a value and can't be used in
    // a function that returns one.
    EXPECT_EQ(probe.Open(m), MDB_OK);
    MDB_route_map_item item{};
    item.basemap = basemap;
    item.data_source = m_files.GetPlatform();
    std::strncpy(item.name, m.name.c_str(), sizeof item.name);
    // The id is read back from the opened map, so the tests compare against what the library
    // itself reports.
    item.map_id = probe->map_id;
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = bounds;
    item.family = 17;
    item.product_code = 1;
    offered.items.push_back(item);
    return offered.items.back();
  }
  vdtest::RouteMapItems_t offered;

 private:
  mpl::MemoryFiles_t m_files;
};

// Latitudes 0 to 0x200000 and longitudes 0x100000 to 0x300000, well round the roads near latitude
// 0x100000 that run from longitude 0x1F8000 to 0x202000.
const MDB_rect_type kEverywhere{0x200000, 0x300000, 0, 0x100000};

// One calculation's request over the world with its own work memory.
struct Choice {
  MDB_route_params params{};
  MDB_route_request request{};
  std::vector<std::uint8_t> memory;
  MDB_route_map_item bridge_item{};
  MDB_work_area_tag_type* bridge = nullptr;
  std::uint8_t bridge_open = 0, direct = 0;
  // No status expected here is -1, so a Choice that was never run can't pass for a finished one.
  int status = -1;

  // The request keeps pointers to this object's own params and memory, so a Choice must stay where
  // it was built; a copy would still point into the original. Tests change single request fields
  // between construction and Run.
  Choice(MapWorld& world, scposn_type start, scposn_type goal, std::uint32_t memory_size = 1u << 20)
      : memory(memory_size) {
    MDB_route_params_init(&params);
    request.start_lat = start.lat;
    request.start_lon = start.lon;
    request.goal_lat = goal.lat;
    request.goal_lon = goal.lon;
    request.snap_radius = 200;
    request.snap_option = 1;
    request.snap_parameter = 45;
    request.work_memory = memory.data();
    request.work_size = memory_size;
    request.params = &params;
    request.enum_maps = vdtest::RouteMapItems_t::Enum;
    request.enum_ctx = &world.offered;
  }
  int Run() {
    status = MDB_route_choose_maps(&request, &bridge_item, &bridge, &bridge_open, &direct, nullptr, nullptr);
    return status;
  }
  // The bridge context lies inside the work memory. The destructor body runs before the members
  // are destroyed, so the bridge is closed while its bytes still exist. After a failed Run the
  // bridge may still be null, and the call is made all the same.
  ~Choice() {
    MDB_route_desc_release(&request.start_desc);
    MDB_route_desc_release(&request.goal_desc);
    MDB_route_bridge_close(bridge);
  }
};

// Metres to position units at about 107 units a metre, cut to whole map units of 256 so that roads
// and positions fall on the map's grid. For 500 m: 53500 + 128 = 53628, cut to 53504, which is 209
// map units; 100 m gives 10752, or 42.
std::int32_t EndsUnits(std::int32_t m) { return (m * 107 + 128) & ~0xFF; }

TEST(RouteMapChoice, DetailRoadAgainstACloserBasemapRoad) {
  struct Row {
    const char* what;
    std::int32_t detail_m, base_m;
    bool detail_holds_start;
    bool expect_detail;
    Coverage coverage = Coverage::kBounds;
  };
  const Row rows[] = {
      {"250 m against 100 m", 250, 100, true, true},
      {"500 m against 100 m, the detail map holds the start", 500, 100, true, true},
      {"500 m against 100 m, outside the detail map", 500, 100, false, false},
      {"the basemap no closer", 100, 150, true, true},
      // A map whose areas bound its data holds the start only inside one.
      {"500 m against 100 m, in the detail map's bounds outside its areas", 500, 100, true, false,
       Coverage::kAreaElsewhere},
      {"500 m against 100 m, inside the detail map's area", 500, 100, true, true, Coverage::kAreaAtStart},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The start lies detail_m north of the detail road, 64 map units east of the road's west end.
    // The goal sits one map unit north of the road's middle point, so it snaps to the detail map
    // in each row.
    const scposn_type start{kEndsRoadLat + EndsUnits(row.detail_m), kEndsWest + 0x4000};
    const scposn_type goal{kEndsRoadLat + 0x100, kEndsWest + 0x5000};
    MapWorld world;
    MDB_rect_type detail_bounds = kEverywhere;
    // Puts the northern edge one map unit south of the start: the start falls just outside the
    // detail map while its road and the goal stay inside.
    if (!row.detail_holds_start) detail_bounds.north = start.lat - 0x100;
    const MDB_route_map_item detail =
        world.Add(CoveredRoadMap("DETAIL", 0x111, kEndsRoadLat, row.coverage), 0, detail_bounds);
    // The base road is placed relative to the start, not to the detail road. In the first row it
    // lies 26624 - 10752 = 15872 units north of the detail road; in the 100 m against 150 m row it
    // lies 5376 units south of it.
    const MDB_route_map_item base =
        world.Add(RoadMap("BASE", 0x222, start.lat - EndsUnits(row.base_m)), 1, kEverywhere);
    Choice c(world, start, goal);
    // Replaces the default of 200 so that the roads 250 m and 500 m away are candidates at all.
    c.request.snap_radius = 1000;
    ASSERT_EQ(c.Run(), 0);
    const std::uint32_t want = row.expect_detail ? detail.map_id : base.map_id;
    EXPECT_EQ(c.request.start_end.map_id, want);
    EXPECT_EQ(c.request.start_desc.map_id, want);
    EXPECT_EQ(c.request.start_desc.product_code, 1);
    EXPECT_NE(c.request.start_desc.desc_flags & MDB_DESC_ROUTABLE, 0);
    EXPECT_EQ(c.request.goal_end.map_id, detail.map_id);  // on the detail road itself
  }
}

TEST(RouteMapChoice, StatusesOfTheRequestAndItsMemory) {
  const scposn_type start{kEndsRoadLat + 0x100, kEndsWest + 0x1000}, goal{kEndsRoadLat + 0x100, kEndsWest + 0x9000};
  MapWorld world;
  world.Add(RoadMap("DETAIL", 0x111, kEndsRoadLat), 0, kEverywhere);
  {
    Choice c(world, start, goal);
    // Each bad field is repaired before the next is broken, so every status 1 has a single cause:
    // the zero radius, the missing enumeration context, then the missing work memory.
    c.request.snap_radius = 0;
    EXPECT_EQ(c.Run(), 1);
    c.request.snap_radius = 200;
    c.request.enum_ctx = nullptr;
    EXPECT_EQ(c.Run(), 1);
    c.request.enum_ctx = &world.offered;
    c.request.work_memory = nullptr;
    EXPECT_EQ(c.Run(), 1);
  }
  // The bridge map context and the snapping record fill the memory: the
  // candidate map finds no slot.
  EXPECT_GE(MDB_route_bridge_bytes(), 3288u);
  EXPECT_GE(MDB_route_snap_bytes(), 820u);
  // The first size is one byte below the least the bridge context may take, the second the sum of
  // both lower bounds checked above, the third the real sizes with 15 bytes to spare.
  for (std::uint32_t size : {3287u, 3288u + 820u, MDB_route_bridge_bytes() + MDB_route_snap_bytes() + 15}) {
    Choice c(world, start, goal, size);
    EXPECT_EQ(c.Run(), 2) << size;
    EXPECT_EQ(c.bridge, nullptr);
  }
  {
    Choice c(world, start, goal);
    EXPECT_EQ(c.Run(), 0);
  }
  {
    // The largest radius: its boxes are held to a quarter circle and do not
    // wrap round.
    Choice c(world, start, goal);
    c.request.snap_radius = 0x7FFFFFFF;
    EXPECT_EQ(c.Run(), 0);
    EXPECT_EQ(c.request.start_end.map_id, world.offered.items[0].map_id);
  }
  // No routable map: no road for the start.
  for (MDB_route_map_item& m : world.offered.items) m.flags &= ~MDB_ROUTE_ITEM_ROUTABLE;
  Choice none(world, start, goal);
  EXPECT_EQ(none.Run(), 5);
  EXPECT_EQ(none.params.max_maps, 0);
}

TEST(RouteMapChoice, NoRoadNearTheGoal) {
  const scposn_type start{kEndsRoadLat + 0x100, kEndsWest + 0x1000};
  // 0x60000 units is roughly 3.7 km, far beyond the radius of 200, yet still inside the map's
  // bounds, so it is the distance to the road that fails and not the coverage.
  const scposn_type goal{kEndsRoadLat + 0x60000, kEndsWest + 0x1000};  // far from the road
  MapWorld world;
  world.Add(RoadMap("DETAIL", 0x111, kEndsRoadLat), 0, kEverywhere);
  Choice c(world, start, goal);
  EXPECT_EQ(c.Run(), 6);
  // The start is already snapped when the goal fails, and its result stays in the request. A
  // missing road gives 5 for the start and 6 for the goal.
  EXPECT_NE(c.request.start_end.map_id, 0u);
}

TEST(RouteMapChoice, TwoProductsAndTheBridgeMap) {
  const scposn_type start{kEndsRoadLat + 0x100, kEndsWest + 0x1000}, goal{kEndsRoadLat + 0x100, kEndsWest + 0x9000};
  struct Row {
    const char* what;
    std::int32_t a_east, b_west;  // longitude offsets from kEndsWest
    std::uint16_t b_product;
    std::uint8_t direct;
    std::uint8_t mixed;
  };
  // The start is at offset 0x1000 and the goal at 0x9000, so in each row only WEST among the
  // detail maps holds the start and only EAST the goal. In the first row the two share offsets
  // 0x4000 to 0x6000 and direct is 1; in the second, 0x3000 to 0x7000 belongs to neither and
  // direct is 0.
  const Row rows[] = {
      {"overlapping detail maps", 0x6000, 0x4000, 1, 1, 0},
      {"a gap between them", 0x3000, 0x7000, 1, 0, 0},
      {"two products", 0x6000, 0x4000, 2, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MapWorld world;
    MDB_rect_type a = kEverywhere, b = kEverywhere;
    a.east = kEndsWest + row.a_east;
    b.west = kEndsWest + row.b_west;
    const MDB_route_map_item ia = world.Add(RoadMap("WEST", 0x111, kEndsRoadLat), 0, a);
    // The product code is set through the returned reference before the next Add can move the
    // items.
    world.Add(RoadMap("EAST", 0x222, kEndsRoadLat), 0, b).product_code = row.b_product;
    const MDB_route_map_item base = world.Add(RoadMap("BASE", 0x333, kEndsRoadLat), 1, kEverywhere);
    Choice c(world, start, goal);
    ASSERT_EQ(c.Run(), 0);
    EXPECT_EQ(c.request.start_desc.map_id, ia.map_id);
    EXPECT_EQ(c.request.goal_desc.map_id, world.offered.items[1].map_id);
    EXPECT_EQ(c.request.goal_desc.product_code, row.b_product);
    EXPECT_EQ(c.params.mixed_products, row.mixed);
    EXPECT_EQ(c.params.max_maps, 3);
    // Fatal checks, since the lines below dereference the bridge.
    ASSERT_EQ(c.bridge_open, 1);
    ASSERT_NE(c.bridge, nullptr);
    EXPECT_EQ(c.bridge->map_id, base.map_id);
    EXPECT_EQ(c.bridge_item.map_id, base.map_id);
    // At the head of the work memory.
    const auto* at = reinterpret_cast<const std::uint8_t*>(c.bridge);
    EXPECT_GE(at, c.memory.data());
    EXPECT_LT(at, c.memory.data() + 16);
    EXPECT_EQ(c.direct, row.direct);
  }
}

TEST(RouteMapChoice, TheBridgeMapIsTheStartsMap) {
  const scposn_type start{kEndsRoadLat + 0x100, kEndsWest + 0x1000}, goal{kEndsRoadLat + 0x100, kEndsWest + 0x9000};
  MapWorld world;
  // The basemap is the only map offered, so it has to serve both ends and the bridge as well.
  // Direct stays 0 even though both ends lie on one map.
  const MDB_route_map_item base = world.Add(RoadMap("BASE", 0x333, kEndsRoadLat), 1, kEverywhere);
  Choice c(world, start, goal);
  ASSERT_EQ(c.Run(), 0);
  EXPECT_EQ(c.request.start_desc.map_id, base.map_id);
  ASSERT_EQ(c.bridge_open, 1);
  EXPECT_EQ(c.direct, 0);
}

TEST(RouteMapChoice, BoxAroundAPosition) {
  const scposn_type p{0, 1000};
  const MDB_rect_type b = MDB_route_box_around(&p, 500);
  EXPECT_EQ(b.north, 500);
  EXPECT_EQ(b.south, -500);
  // Longitude is scaled by the cosine of the latitude, so a unit of rounding is allowed; the
  // latitude edges are exact.
  EXPECT_NEAR(b.east, 1500, 1);
  EXPECT_NEAR(b.west, 500, 1);
  // Wider in longitude away from the equator (cosine 1/2 at 60 degrees).
  const scposn_type q{static_cast<std::int32_t>(60.0 / 360 * 4294967296.0), 0};
  const MDB_rect_type w = MDB_route_box_around(&q, 1000);
  EXPECT_NEAR(w.east, 2000, 4);
  EXPECT_NEAR(w.west, -2000, 4);
}

TEST(RouteMapInfo, TheDescriptorOfAnOpenMap) {
  const std::filesystem::path folder = vdtest::MakeTempDir("routeinfo");
  const mapkit::Map routed = RoadMap("ROUTED", 0x444, kEndsRoadLat);
  mapkit::Map plain = mapkit::SmallMap();
  plain.name = "PLAIN";
  // The cast gives both list elements the same pointer type, without which the loop's initializer
  // list could not be deduced.
  for (const mapkit::Map* m : {&routed, static_cast<const mapkit::Map*>(&plain)})
    for (const auto& [name, bytes] : mapkit::SeparateFiles(*m)) vdtest::WriteFileBytes(folder / name, bytes);
  const mpl::Map_t map(1, mpl::OpenBundleDatabase(folder.wstring()), L"ROUTED");
  MDB_route_map_desc desc{};
  mpl::GetRouteMapInfo(map, desc);
  EXPECT_EQ(desc.map_id, map.GetMdbContext()->map_id);
  EXPECT_STREQ(desc.map_name, "ROUTED");
  EXPECT_EQ(desc.desc_flags & MDB_DESC_ROUTABLE, MDB_DESC_ROUTABLE);
  // This descriptor has file handles of its own, so the release below closes them while the map
  // stays open.
  EXPECT_TRUE(MDB_file_is_open(desc.node_file));
  EXPECT_EQ(MDB_route_desc_release(&desc), MDB_OK);
  EXPECT_FALSE(MDB_file_is_open(desc.node_file));
  // Without its own handles the descriptor shares the map's.
  ASSERT_EQ(MDB_get_route_map_info(map.GetMdbContext(), &desc, false, true), MDB_OK);
  // The whole flag word is compared, so no other bit may be set beside MDB_DESC_KEEP_OPEN.
  EXPECT_EQ(desc.desc_flags, MDB_DESC_KEEP_OPEN);
  const mpl::Map_t without(1, mpl::OpenBundleDatabase(folder.wstring()), L"PLAIN");
  // PLAIN is written without the road network that RoadMap adds, and the wrapper reports the
  // failure as an exception, not a status.
  EXPECT_THROW(mpl::GetRouteMapInfo(without, desc), mpl::MdbException_t);
}

}  // namespace
