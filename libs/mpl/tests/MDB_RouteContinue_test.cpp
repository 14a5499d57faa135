// The boundary continuation of the route search over maps of a map table:
// the boundary tables of maps of one product, the host's map lookup while
// the table has room, maps of another product by their roads (at most three
// times per direction at level 0), and the optional map list.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRoads.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RoadsFixture.h"

namespace {

// The position where the test maps meet. It lies inside kAround, whose latitudes run from 0xC0000
// to 0x140000 and longitudes from 0x1C0000 to 0x240000, so a descriptor with the default box
// passes the bounds check.
constexpr std::int32_t kEdgeLat = 0x100000, kEdgeLon = 0x1FC000;
const MDB_rect_type kAround{0x140000, 0x240000, 0xC0000, 0x1C0000};

// Two nodes: one at the map's edge (with the boundary flag), one 0x1000
// north of it, joined by a road of `level`.
mapkit::RouteNet EdgeNetwork(std::int32_t lat, std::int32_t lon, std::uint8_t level = 0) {
  mapkit::RouteNet net;
  net.boundaryTables = mapkit::RouteBoundaryTables{};
  mapkit::RouteGroup g;
  g.baseLat = lat;
  g.baseLon = lon;
  g.links = {mapkit::RouteLink{}};
  mapkit::RouteNode edge, inner;
  edge.lat = lat;
  edge.lon = lon;
  edge.boundary = true;
  inner.lat = lat + 0x1000;
  inner.lon = lon;
  mapkit::RouteArc up, down;
  // The two arcs are one road seen from either end: targets are indexes into the group's nodes,
  // and the way back carries `against`.
  up.target = 1, up.length = 16, up.level = level;
  down.target = 0, down.length = 16, down.against = true, down.level = level;
  edge.arcs = {up};
  inner.arcs = {down};
  // The edge node comes first, so the tests find its file offset at nodeOffset[0][0] of the
  // layout.
  g.nodes = {edge, inner};
  net.groups = {g};
  return net;
}

// A search's map table over maps in memory files.
struct EdgeTable {
  mpl::MemoryFiles_t files{4096};
  MDB_route_params params{};
  std::unique_ptr<std::uint8_t[]> memory;
  MDB_route_ctx ctx{};
  MDB_uline_type shape{};
  // The addresses of these descriptors are handed to MDB_route_add_map. Appending to a deque does
  // not move its elements, so they stay valid as more maps are added; a vector could reallocate
  // and leave them dangling.
  std::deque<MDB_route_map_desc> owned;
  std::vector<MDB_route_map_desc> spare;
  MDB_work_area_tag_type lookup;

  EdgeTable() {
    MDB_route_params_init(&params);
    params.max_maps = 8;
    // Must match the size of `spare` below, which is the array the context is given.
    params.spare_descriptors = 2;
    memory.reset(new std::uint8_t[128 * 1024]);
    EXPECT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 128 * 1024), 0);
    ctx.shape = &shape;
    spare.resize(2);
    ctx.spare_descs = spare.data();
    MDB_init_map_ctx(&lookup);
  }
  // The table lets go of its maps before the descriptors are released. The memory files outlive
  // all of this, because members are destroyed only after the destructor body has run.
  ~EdgeTable() {
    MDB_route_release_maps(&ctx, nullptr, 0);
    for (MDB_route_map_desc& d : owned) MDB_route_desc_release(&d);
    for (MDB_route_map_desc& d : spare) MDB_route_desc_release(&d);
    MDB_close_map(&lookup);
    MDB_poly_clear(&shape.poly);
  }
  // Writes only the node file, which is enough for a continuation through the boundary tables. A
  // map that is to be found by its roads needs PutMap, which stores all its files.
  void PutNod(const std::string& name, const mapkit::RouteNet& net, mapkit::RouteLayout* layout = nullptr) {
    files.Put(name + ".NOD", mapkit::WriteNod(mapkit::RouteNod(net, layout)).bytes);
  }
  void PutMap(const mapkit::Map& m) {
    for (auto& [file, bytes] : mapkit::SeparateFiles(m)) files.Put(file, bytes);
  }
  // A descriptor of the named map (its id is the name's first letter).
  MDB_route_map_desc Desc(const std::string& name, std::uint16_t product) {
    MDB_route_map_desc d{};
    // 'B' is 0x42, so BMAP gets id 0x142; maps used together need names with different first
    // letters. The descriptor is returned open, and the caller has to place it where it will be
    // released, in `owned` or `spare`.
    EXPECT_EQ(MDB_route_desc_open(&d, files.GetPlatform(), name.c_str(), 0x100u + static_cast<std::uint8_t>(name[0]), 0),
              0);
    d.family = 17;
    d.product_code = product;
    d.bounds = kAround;
    return d;
  }
  std::uint16_t Add(const std::string& name, std::uint16_t product) {
    owned.push_back(Desc(name, product));
    std::uint16_t slot = 0xFFFF;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A slot
    // left at 0xFFFF shows that no map was added.
    EXPECT_EQ(MDB_route_add_map(&ctx, &owned.back(), &slot, false), 0);
    return slot;
  }
  // Asks at the common edge position with room for eight arcs. Status 0 means a continuation was
  // found and 3 that there was none. The arcs land in the shared `arcs` buffer, so they have to be
  // checked before the next call.
  int Continue(const MDB_route_map_desc* current, std::uint32_t level, std::uint32_t* added,
               std::uint16_t* slot, int dir = 0) {
    MDB_route_node at{};
    at.lat = kEdgeLat;
    at.lon = kEdgeLon;
    return MDB_route_continue_at_boundary(&ctx, dir, arcs, 8, &at, level, level, current, added, slot, 0, false);
  }
  MDB_route_arc arcs[8]{};
};

TEST(RouteContinueAtBoundary, SameProductThroughTheBoundaryTables) {
  struct Row {
    const char* what;
    std::uint16_t next_product;
    MDB_rect_type next_bounds;
    bool found;
  };
  // The boxes are given as north, east, south, west, and a position on an edge counts as inside.
  // In the wrap rows west is 0x7FFF0000, above east, so the box runs over the wrap up to its east
  // edge: 0x200000 takes in the longitude 0x1FC000, while 0x1E0000 ends before it.
  const Row rows[] = {
      {"same product", 1, kAround, true},
      {"another product", 2, kAround, false},
      {"the position outside the map's box", 1, {0x300000, 0x300000, 0x200000, 0x200000}, false},
      {"the position on the box's north and east edges", 1, {kEdgeLat, kEdgeLon, 0, 0}, true},
      {"the position on the box's south and west edges", 1, {0x200000, 0x300000, kEdgeLat, kEdgeLon}, true},
      {"a box across the longitude wrap", 1, {0x200000, 0x200000, 0, 0x7FFF0000}, true},
      {"a box across the wrap ending a unit short", 1, {0x200000, 0x1E0000, 0, 0x7FFF0000}, false},
      {"a box a unit west of the position", 1, {0x200000, 0x1E0000, 0, 0x100000}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    EdgeTable t;
    mapkit::RouteLayout next_layout;
    t.PutNod("AMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
    t.PutNod("BMAP", EdgeNetwork(kEdgeLat, kEdgeLon), &next_layout);
    const std::uint16_t a = t.Add("AMAP", 1);
    // Added by hand instead of through Add, so that the box is replaced before the table sees the
    // descriptor.
    t.owned.push_back(t.Desc("BMAP", row.next_product));
    t.owned.back().bounds = row.next_bounds;
    std::uint16_t b = 0;
    ASSERT_EQ(MDB_route_add_map(&t.ctx, &t.owned.back(), &b, false), 0);
    std::uint32_t added = 0;
    std::uint16_t slot = 0xFFFF;
    const int st = t.Continue(t.ctx.maps.slots[a], 0, &added, &slot);
    if (!row.found) {
      EXPECT_EQ(st, 3);
      EXPECT_EQ(added, 0u);
      continue;
    }
    ASSERT_EQ(st, 0);
    EXPECT_EQ(slot, b);
    ASSERT_EQ(added, 1u);
    EXPECT_EQ(t.arcs[0].target, next_layout.nodeOffset[0][0]);
    EXPECT_EQ(t.arcs[0].index, 255);
    const scposn_type p{kEdgeLat, kEdgeLon};
    // Both maps have their node at the same position, so the expected length is what the distance
    // function itself gives for a point to itself.
    EXPECT_EQ(t.arcs[0].length, MDB_route_distance(&p, &p, t.ctx.costs.lon_scale));
  }
}

// The rows share one table, so each starts from the order the row before left behind.
TEST(RouteContinueAtBoundary, MapsOfTheProductAreAskedInRecentlyUsedOrder) {
  EdgeTable t;
  t.params.max_maps = 8;
  t.PutNod("AMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
  t.PutNod("BMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
  t.PutNod("CMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
  t.PutNod("DMAP", EdgeNetwork(kEdgeLat + 0x2000, kEdgeLon));  // its boundary node lies elsewhere
  const std::uint16_t a = t.Add("AMAP", 1);
  const std::uint16_t b = t.Add("BMAP", 1);
  const std::uint16_t c = t.Add("CMAP", 1);
  const std::uint16_t d = t.Add("DMAP", 1);
  // Walks the table's list from the most recently used map to the least.
  const auto order = [&] {
    std::vector<std::int16_t> slots;
    for (const MDB_route_slot_entry* e = t.ctx.maps.recent; e; e = e->next) slots.push_back(e->slot);
    return slots;
  };
  struct Row {
    const char* what;
    std::vector<std::uint16_t> used;  // fetched in this order before asking
    std::uint16_t found;
    std::vector<std::uint16_t> after;  // the table's order afterwards
  };
  // A map moves to the front when it is asked, even if it has no matching node. In the last row
  // the fetches leave a, d, b, c; asking d gives d, a, b, c, and finding the node in b gives b, d,
  // a, c. Without d's move the result would be b, a, d, c.
  const Row rows[] = {
      {"the most recent of two that hold it", {b, c}, c, {c, a, b, d}},
      {"the other once it is the more recent", {c, b}, b, {b, a, c, d}},
      {"past a more recent one without it", {b, d}, b, {b, d, a, c}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    for (const std::uint16_t s : row.used) ASSERT_NE(MDB_route_get_map(&t.ctx, s, true), nullptr);
    ASSERT_NE(MDB_route_get_map(&t.ctx, a, true), nullptr);  // the search is in A
    std::uint32_t added = 0;
    std::uint16_t slot = 0xFFFF;
    ASSERT_EQ(t.Continue(t.ctx.maps.slots[a], 0, &added, &slot), 0);
    EXPECT_EQ(slot, row.found);
    EXPECT_EQ(added, 1u);
    EXPECT_EQ(order(), std::vector<std::int16_t>(row.after.begin(), row.after.end()));
  }
}

// The host's side of the lookup: it counts its calls and opens one named map, under the product
// asked for, in the first spare descriptor. The return value is the number of descriptors filled,
// so without room it has to be 0.
struct Lookup {
  EdgeTable* table;
  std::string name;
  int calls = 0;
  static std::uint32_t Call(const scposn_type*, const MDB_route_map_table*, MDB_route_map_desc* spare,
                            std::uint32_t n, std::uint16_t product, void* data) {
    auto* l = static_cast<Lookup*>(data);
    ++l->calls;
    if (n == 0) return 0;
    spare[0] = l->table->Desc(l->name, product);
    return 1;
  }
};

TEST(RouteContinueAtBoundary, TheHostIsAskedOnlyWhileTheTableHasRoom) {
  for (std::uint16_t max_maps : {1, 2}) {
    SCOPED_TRACE(max_maps);
    EdgeTable t;
    // Set after the context was initialised with 8, and still effective, since the two rounds end
    // differently: the context reads the limit from these params at the time of the call.
    t.params.max_maps = max_maps;
    mapkit::RouteLayout next_layout;
    t.PutNod("AMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
    t.PutNod("BMAP", EdgeNetwork(kEdgeLat, kEdgeLon), &next_layout);
    const std::uint16_t a = t.Add("AMAP", 1);
    Lookup lookup{&t, "BMAP"};
    t.ctx.map_lookup_cb = Lookup::Call;
    t.ctx.map_lookup_ctx = &lookup;
    std::uint32_t added = 0;
    std::uint16_t slot = 0xFFFF;
    const int st = t.Continue(t.ctx.maps.slots[a], 0, &added, &slot);
    if (max_maps == 1) {
      EXPECT_EQ(lookup.calls, 0);  // the table is full
      EXPECT_EQ(st, 3);
      EXPECT_EQ(t.ctx.maps.used, 1);
      continue;
    }
    EXPECT_EQ(lookup.calls, 1);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(t.ctx.maps.used, 2);  // the new map joins the table
    // AMAP holds slot 0, so the map from the host takes the next one.
    EXPECT_EQ(slot, 1);
    ASSERT_EQ(added, 1u);
    EXPECT_EQ(t.arcs[0].target, next_layout.nodeOffset[0][0]);
    EXPECT_TRUE(MDB_file_is_open(t.ctx.maps.slots[slot]->node_file));
  }
}

TEST(RouteContinueAtBoundary, AnotherProductsRoadAtMostThreeTimesAtLevelZero) {
  EdgeTable t;
  t.PutNod("AMAP", EdgeNetwork(kEdgeLat, kEdgeLon));
  // A map of another product whose road passes 0x200 units north of the
  // edge, of level 1.
  mapkit::Map other = mpltest::ThreeLevelMap();
  other.name = "OTHER";
  // A single road running east and west past the edge position, with its two nodes 0x2000 to
  // either side. Neither node is at the edge itself, so the map can only be reached by its road.
  mapkit::ClassicNetwork net = mpltest::OneRoutedRoad(
      {{3, {{kEdgeLat + 0x200, kEdgeLon - 0x2000}, {kEdgeLat + 0x200, kEdgeLon + 0x2000}}, {true, false}}});
  net.roads[0].level = 1;
  const std::vector<mapkit::PlacedRoad> placed = mapkit::AddClassicNetwork(other, net);
  t.PutMap(other);
  const std::uint16_t a = t.Add("AMAP", 1);
  const std::uint16_t o = t.Add("OTHER", 2);
  const MDB_route_map_desc* current = t.ctx.maps.slots[a];
  std::uint32_t added = 0;
  std::uint16_t slot = 0xFFFF;
  // Without the lookup map context no other product is tried.
  EXPECT_EQ(t.Continue(current, 0, &added, &slot), 3);
  t.ctx.lookup_map = &t.lookup;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Zeroed each round so that the count checked below belongs to this call.
    added = 0;
    ASSERT_EQ(t.Continue(current, 0, &added, &slot), 0);
    EXPECT_EQ(slot, o);
    ASSERT_GE(added, 1u);
    EXPECT_EQ(t.arcs[0].road, placed[0].reference);
    EXPECT_EQ(t.ctx.other_product[0], i + 1);
  }
  // The fourth at level 0 is not tried; the other direction and level 1 go on.
  EXPECT_EQ(t.Continue(current, 0, &added, &slot), 3);
  // The refused attempt does not count, so the counter stays at the limit of three.
  EXPECT_EQ(t.ctx.other_product[0], 3);
  EXPECT_EQ(t.Continue(current, 0, &added, &slot, 1), 0);
  EXPECT_EQ(t.ctx.other_product[1], 1);
  EXPECT_EQ(t.Continue(current, 1, &added, &slot), 0);
  // A success at level 1 leaves the counter as it was: the limit is neither applied to that level
  // nor used up by it.
  EXPECT_EQ(t.ctx.other_product[0], 3);
  // At level 2 the road's nodes (level 1) are not offered.
  EXPECT_EQ(t.Continue(current, 2, &added, &slot), 3);
}

TEST(RouteMapList, EntriesFromTheRecordAndTheFile) {
  mpl::MemoryFiles_t files(4096);
  // An offset of 8 bytes and six records of 24 make 152 bytes. The first four entries come from
  // the list record itself, so their places in the file stay zero and a wrong source would show.
  // Entry 4 lies at 8 + 4 * 24 = 104, its id stored low byte first.
  std::string bytes(8 + 6 * 24, '\0');
  const std::uint32_t ids[2] = {0xA1B2C3D4, 0x55};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 4; ++k) bytes[8 + 24 * (4 + i) + k] = static_cast<char>(ids[i] >> (8 * k) & 0xFF);
  // The byte right after the four-byte id is the first of the entry's data.
  bytes[8 + 24 * 4 + 4] = 'x';
  files.Put("LIST.BIN", bytes);
  MDB_route_map_list list{};
  list.count = 6;
  for (std::uint32_t i = 0; i < 4; ++i) list.first[i].map_id = 10 + i;
  ASSERT_EQ(MDB_file_open(files.GetPlatform(), &list.file, "LIST.BIN"), 0);
  list.offset = 8;
  list.record_size = 24;
  MDB_route_map_list_item e{};
  ASSERT_EQ(MDB_route_map_list_entry(&list, &e, 2), 0);
  EXPECT_EQ(e.map_id, 12u);
  ASSERT_EQ(MDB_route_map_list_entry(&list, &e, 4), 0);
  EXPECT_EQ(e.map_id, 0xA1B2C3D4u);
  EXPECT_EQ(e.data[0], 'x');
  ASSERT_EQ(MDB_route_map_list_entry(&list, &e, 5), 0);
  EXPECT_EQ(e.map_id, 0x55u);
  // The index equal to the count is past the end and gives 3, unlike the read failure below.
  EXPECT_EQ(MDB_route_map_list_entry(&list, &e, 6), 3);
  // With the count raised, entry 8 passes the count check but would start at 8 + 8 * 24 = 200,
  // beyond the 152 bytes.
  list.count = 9;
  EXPECT_NE(MDB_route_map_list_entry(&list, &e, 8), 0);  // past the file's end
  // A record size of zero is refused with 1, even for entry 4, which could be read before.
  list.record_size = 0;
  EXPECT_EQ(MDB_route_map_list_entry(&list, &e, 4), 1);
  MDB_file_close(&list.file);
}

// Headings divide the circle into 256 steps, so 64 is east and 128 south. Ten metres are about
// 1070 map units, and at latitude 0 the same number holds for longitude, as the meridians have not
// drawn together there.
TEST(RouteOffsetPosition, TenMetresAlongAHeading) {
  const scposn_type p{0, 0};
  const scposn_type north = MDB_route_offset_position(&p, 0, 10);
  EXPECT_NEAR(north.lat, 1070, 1);
  EXPECT_NEAR(north.lon, 0, 1);
  const scposn_type east = MDB_route_offset_position(&p, 64, 10);
  EXPECT_NEAR(east.lat, 0, 1);
  EXPECT_NEAR(east.lon, 1070, 1);
  const scposn_type south = MDB_route_offset_position(&p, 128, 10);
  EXPECT_NEAR(south.lat, -1070, 1);
}

}  // namespace
