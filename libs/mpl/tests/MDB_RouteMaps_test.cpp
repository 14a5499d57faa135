// The routing graph's node ids and the map table of a search: slots,
// descriptors kept in the work memory, the limit of maps with open NOD
// files and the least recently used order.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

TEST(RouteGraph, NodeIdsNameSlotAndOffset) {
  EXPECT_EQ(MDB_route_node_id(3, 0x123456), 0x03123456u);
  EXPECT_EQ(MDB_route_node_id(1, 0x1FF, 8), 0x1FFu);  // the offset keeps its 8 bits
  EXPECT_TRUE(MDB_route_same_map(0x03000001, 0x03FFFFFF));
  EXPECT_FALSE(MDB_route_same_map(0x03000001, 0x04000001));
  // With 8 node bits the slots 0x100 and 0x10100 agree as 16-bit values.
  EXPECT_TRUE(MDB_route_same_map(0x00010000, 0x01010000, 8));
  EXPECT_FALSE(MDB_route_same_map(0x00010000, 0x00020000, 8));
}

// Maps "M00".."Mnn" with one small network each, in memory files.
struct MapsFixture {
  mpl::MemoryFiles_t files{4096};
  MDB_route_params params{};
  std::unique_ptr<std::uint8_t[]> memory;
  MDB_route_ctx ctx{};
  MDB_route_store_stats stats{};
  explicit MapsFixture(int maps, std::uint16_t max_maps = 48, std::uint16_t spare = 20) {
    const std::string nod = mapkit::WriteNod(mapkit::RouteNod(mapkit::RouteGrid(2, 2, 2, 256, 2))).bytes;
    for (int i = 0; i < maps; ++i) files.Put(Name(i) + ".NOD", nod);
    MDB_route_params_init(&params);
    params.max_maps = max_maps;
    params.spare_descriptors = static_cast<std::uint8_t>(spare);
    memory.reset(new std::uint8_t[64 * 1024]);
    EXPECT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 64 * 1024), 0);
    ctx.stats = &stats;
  }
  static std::string Name(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "M%02d", i);
    return b;
  }
  // The table keeps pointers to the descriptors it does not copy: they
  // stay here, at fixed places, until the table is released.
  MDB_route_map_desc* Keep(const MDB_route_map_desc& d) {
    owned.push_back(d);
    return &owned.back();
  }
  int Add(int i, bool keep_open, std::uint16_t* slot) {
    MDB_route_map_desc* d = Keep(MDB_route_map_desc{});
    if (int st = MDB_route_desc_open(d, files.GetPlatform(), Name(i).c_str(), 0x1000u + i, 0)) return st;
    return MDB_route_add_map(&ctx, d, slot, keep_open);
  }
  bool Open(std::uint16_t slot) {
    const MDB_route_map_desc* d = ctx.maps.slots[slot];
    return d && MDB_file_is_open(d->node_file);
  }
  ~MapsFixture() {
    MDB_route_release_maps(&ctx, nullptr, 0);
    for (MDB_route_map_desc& d : owned) MDB_route_desc_release(&d);
  }
  std::deque<MDB_route_map_desc> owned;
};

TEST(RouteMaps, AMapBeyondTheNodeBitsIsRefusedAndTheRestGoesOn) {
  MapsFixture f(2);
  MDB_route_map_desc& big = *f.Keep(MDB_route_map_desc{});
  big.map_id = 77;
  big.node_length = 1u << 25;  // offsets need 25 bits
  std::uint16_t slot = 0;
  EXPECT_EQ(MDB_route_add_map(&f.ctx, &big, &slot, false), 1);
  big.node_shift = 2;  // 2^23 node offsets fit
  EXPECT_EQ(MDB_route_add_map(&f.ctx, &big, &slot, false), 0);
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(f.Add(0, false, &slot), 0);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(MDB_route_find_map_slot(&f.ctx.maps, 0x1000), 1);
  EXPECT_EQ(MDB_route_find_map_slot(&f.ctx.maps, 77), 0);
  // Adding a present map gives its slot.
  EXPECT_EQ(MDB_route_add_map(&f.ctx, &big, &slot, false), 0);
  EXPECT_EQ(slot, 0);
  // A map of the second node format is not routed.
  MDB_route_map_desc& second = *f.Keep(MDB_route_map_desc{});
  second.map_id = 78;
  second.second_format = 1;
  EXPECT_EQ(MDB_route_add_map(&f.ctx, &second, &slot, false), 1);
}

TEST(RouteMaps, UnknownIdsFullTablesAndBadSlots) {
  MapsFixture f(3, 2);
  std::uint16_t slot = 0;
  EXPECT_EQ(MDB_route_find_map_slot(&f.ctx.maps, 0x1000), 0xFFFF);
  EXPECT_EQ(f.Add(0, true, &slot), 0);
  EXPECT_EQ(f.Add(1, true, &slot), 0);
  EXPECT_EQ(f.Add(2, true, &slot), 1);  // two slots only
  EXPECT_EQ(MDB_route_find_map_slot(&f.ctx.maps, 0x1005), 0xFFFF);
  EXPECT_EQ(MDB_route_get_map(&f.ctx, 2, true), nullptr);
  EXPECT_EQ(MDB_route_get_map(&f.ctx, 0x8001, true), nullptr);
  EXPECT_EQ(MDB_route_open_nod(&f.ctx, 5), 1);
  // A table without a recently-used list scans its slots.
  MDB_route_map_table bare = f.ctx.maps;
  bare.recent = nullptr;
  EXPECT_EQ(MDB_route_find_map_slot(&bare, 0x1001), 1);
}

TEST(RouteMaps, TouchingASeventeenthMapClosesTheLeastRecentlyUsed) {
  MapsFixture f(17);
  std::uint16_t slot = 0;
  for (int i = 0; i < 16; ++i) ASSERT_EQ(f.Add(i, true, &slot), 0) << i;
  EXPECT_EQ(f.ctx.maps.open, 16);
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(f.Open(static_cast<std::uint16_t>(i)));
  // Map 1 is touched, so map 0 is the least recently used.
  ASSERT_NE(MDB_route_get_map(&f.ctx, 1, true), nullptr);
  ASSERT_EQ(f.Add(16, true, &slot), 0);
  EXPECT_EQ(slot, 16);
  EXPECT_FALSE(f.Open(0));
  EXPECT_TRUE(f.Open(1));
  EXPECT_TRUE(f.Open(16));
  EXPECT_EQ(f.ctx.maps.open, 16);
  const std::uint32_t misses = f.stats.map_misses;
  MDB_route_map_desc* d = MDB_route_get_map(&f.ctx, 0, true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(f.stats.map_misses, misses + 1);
  EXPECT_TRUE(f.Open(0));
  EXPECT_FALSE(f.Open(2));  // the next least recently used gave way
  // The reopened map reads as before.
  MDB_route_group g{};
  MDB_route_node n{};
  EXPECT_EQ(MDB_route_read_node(d, &g, &n, nullptr), 0);
  const std::uint32_t hits = f.stats.map_hits;
  EXPECT_NE(MDB_route_get_map(&f.ctx, 0, true), nullptr);
  EXPECT_EQ(f.stats.map_hits, hits + 1);
}

TEST(RouteMaps, FetchesCountAndOrderAlikeWhetherOrNotTheMapIsTheMostRecent) {
  MapsFixture f(3);
  std::uint16_t slot = 0;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(f.Add(i, true, &slot), 0) << i;
  const auto order = [&] {
    std::vector<int> slots;
    for (const MDB_route_slot_entry* e = f.ctx.maps.recent; e; e = e->next) slots.push_back(e->slot);
    return slots;
  };
  EXPECT_EQ(order(), (std::vector<int>{2, 1, 0}));
  const std::uint32_t hits = f.stats.map_hits, misses = f.stats.map_misses;
  // The first, the third, the first, the third and the second of the list.
  for (const std::uint16_t s : {2, 2, 0, 0, 1, 0}) ASSERT_NE(MDB_route_get_map(&f.ctx, s, true), nullptr) << s;
  EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(f.stats.map_hits, hits + 6);
  EXPECT_EQ(f.stats.map_misses, misses);
  // The most recent map or the one behind it with its NOD file closed is a
  // miss and opens it again.
  for (const std::uint16_t s : {0, 1}) {
    SCOPED_TRACE(s);
    MDB_route_map_desc* d = f.ctx.maps.slots[s];
    const bool shared = d->restr_file.file == d->node_file.file;
    ASSERT_EQ(MDB_file_close(&d->node_file), 0);
    if (shared)
      d->restr_file = MDB_file_hndl_type{};
    else
      ASSERT_EQ(MDB_file_close(&d->restr_file), 0);
    ASSERT_FALSE(f.Open(s));
    ASSERT_NE(MDB_route_get_map(&f.ctx, s, true), nullptr);
    EXPECT_TRUE(f.Open(s));
  }
  EXPECT_EQ(f.stats.map_misses, misses + 2);
  EXPECT_EQ(order(), (std::vector<int>{1, 0, 2}));
}

TEST(RouteMaps, MapsTheCallerOwnsAreNeverClosed) {
  MapsFixture f(3);
  f.params.open_maps = 1;
  f.ctx.maps.max_open = 1;
  std::uint16_t slot = 0;
  ASSERT_EQ(f.Add(0, false, &slot), 0);
  // No map opened on request can give way: 2.
  MDB_route_map_desc& d = *f.Keep(MDB_route_map_desc{});
  ASSERT_EQ(MDB_route_desc_open(&d, f.files.GetPlatform(), "M01", 0x1001, 0), 0);
  MDB_route_desc_release(&d);  // closed, flags cleared
  d.desc_flags = MDB_DESC_ROUTABLE;
  EXPECT_EQ(MDB_route_add_map(&f.ctx, &d, &slot, true), 2);
  EXPECT_TRUE(f.Open(0));
}

TEST(RouteMaps, DescriptorMemoryIsTakenOverWhenTheSparesRunOut) {
  MapsFixture f(3, 48, 2);
  std::uint16_t slot = 0;
  ASSERT_EQ(f.Add(0, true, &slot), 0);
  ASSERT_EQ(f.Add(1, true, &slot), 0);
  EXPECT_EQ(f.ctx.maps.stored, 2);
  ASSERT_EQ(f.Add(2, true, &slot), 0);
  EXPECT_EQ(f.ctx.maps.stored, 2);
  EXPECT_EQ(f.ctx.maps.slots[0], nullptr);  // map 0 gave its memory to map 2
  EXPECT_EQ(MDB_route_find_map_slot(&f.ctx.maps, 0x1000), 0);
  MDB_route_map_desc* d = MDB_route_get_map(&f.ctx, 0, true);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->map_id, 0x1000u);
  EXPECT_TRUE(f.Open(0));
  EXPECT_EQ(f.ctx.maps.slots[1], nullptr);  // now map 1 was the least recent
}

// A map added again after its descriptor was taken moves to the front of
// the recently used list without losing the maps behind it there: each can
// still be opened again from its entry.
TEST(RouteMaps, AMapAddedAgainKeepsTheMapsBehindItReachable) {
  MapsFixture f(4, 48, 2);
  std::uint16_t slot = 0;
  for (int i = 0; i < 4; ++i) ASSERT_EQ(f.Add(i, true, &slot), 0);
  // Maps 0 and 1 gave their memory to maps 2 and 3; map 1 lies between map
  // 2 and map 0 in the list.
  ASSERT_EQ(f.ctx.maps.slots[0], nullptr);
  ASSERT_EQ(f.ctx.maps.slots[1], nullptr);
  ASSERT_EQ(f.Add(1, true, &slot), 0);
  EXPECT_EQ(slot, 1);
  for (std::uint16_t s : {std::uint16_t{0}, std::uint16_t{2}, std::uint16_t{3}}) {
    MDB_route_map_desc* d = MDB_route_get_map(&f.ctx, s, true);
    ASSERT_NE(d, nullptr) << s;
    EXPECT_EQ(d->map_id, 0x1000u + s);
    EXPECT_TRUE(f.Open(s));
  }
  std::uint32_t listed = 0;
  for (const MDB_route_slot_entry* e = f.ctx.maps.recent; e && listed < 8; e = e->next) ++listed;
  EXPECT_EQ(listed, 4u);
}

}  // namespace
