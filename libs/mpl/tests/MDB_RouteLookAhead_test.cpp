// Chain counters and the look-ahead walk along a road of the routing network.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "RouteFixture.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"

namespace {

TEST(RouteChainCount, MarkerStartsAChain) {
  struct Row {
    bool parent_marked, child_marked;
    std::uint8_t parent_counter;
    int marker;
    std::uint32_t counter;
  };
  const Row rows[] = {
      {true, true, 0, 0, 0},   {false, true, 7, 0, 0},  {true, false, 0, 0, 1},
      {true, false, 5, -1, 6}, {true, false, 0, -1, 0}, {false, false, 3, 0, 4},
      {false, false, 0, 0, 0}, {false, false, 255, 0, 255},
  };
  for (const Row& r : rows) {
    MDB_route_label parent{}, child{};
    parent.search_flags = r.parent_marked ? MDB_LABEL_RESTRICTED_ARC : 0;
    parent.arc_word = std::uint32_t{r.parent_counter} << 24 | 0x123;
    child.search_flags = r.child_marked ? MDB_LABEL_RESTRICTED_ARC : 0;
    child.arc_word = 0xAA000456;
    MDB_route_chain_count(&parent, &child, r.marker);
    EXPECT_EQ(child.arc_word >> 24, r.counter) << r.parent_marked << r.child_marked << int{r.parent_counter};
    EXPECT_EQ(child.arc_word & 0xFFFFFF, 0x456u);  // the road stays
  }
}

mapkit::RouteLink RoadLink(std::uint32_t road, std::uint8_t speed_class = 0) {
  mapkit::RouteLink l;
  l.road = road;
  l.speedClass = speed_class;
  return l;
}

// Three nodes northwards: road 1 from node 0 to node 1, road 7 on to node 2.
mapkit::RouteNet ThreeNodes() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {RoadLink(1), RoadLink(7)};
  mapkit::RouteNode n[3];
  for (int i = 0; i < 3; ++i) n[i].lat = i * 256 * 1000;
  mapkit::RouteArc a;
  a.length = 1000;
  a.target = 1;
  n[0].arcs = {a};
  mapkit::RouteArc back = a;
  back.target = 0;
  back.against = true;
  a.target = 2;
  a.link = 1;
  n[1].arcs = {back, a};
  back.target = 1;
  back.link = 1;
  n[2].arcs = {back};
  g.nodes = {n[0], n[1], n[2]};
  net.groups = {g};
  return net;
}

struct LookAheadWalk {
  MDB_route_params params;
  MDB_route_costs costs;
  mpltest::RouteNodFile file{ThreeNodes()};
  MDB_route_chain_ref start{}, ref{};
  LookAheadWalk() {
    MDB_route_params_init(&params);
    MDB_route_costs_init(&costs, &params);
    start.node = static_cast<std::int32_t>(file.layout.nodeOffset[0][0]);
    start.road = 1;
    start.map_id = file.desc.map_id;
    ref.road = 7;
    ref.map_id = file.desc.map_id;
  }
  std::uint32_t Metres() const {  // of the two arcs as the reader gives them
    MDB_route_group g{};
    MDB_route_node n{};
    n.id = file.layout.nodeOffset[0][0];
    MDB_route_read_node(&file.desc, &g, &n, nullptr);
    MDB_route_arc arcs[4];
    std::uint32_t count = 0, restr = 0;
    MDB_route_read_arcs(&file.desc, nullptr, &n, &g, 0, arcs, 4, &count, &restr, nullptr, nullptr, true);
    return 2 * arcs[0].length;
  }
  int Run(std::uint8_t* result) {
    return MDB_route_look_ahead(&start, &ref, 0, 0, &file.desc, &costs, nullptr, result);
  }
};

TEST(RouteLookAhead, LoopBackWithinTheLimitIsFound) {
  LookAheadWalk w;
  ASSERT_EQ(w.file.status, 0);
  const std::uint32_t walked = w.Metres();
  ASSERT_LT(walked, 5999u);
  // The reference lies beyond the far end: the corrected distance is the
  // walk plus the way back from there.
  const std::int32_t far_lat = 2 * 256 * 1000;
  auto place = [&](std::uint32_t corrected) {
    const scposn_type far{far_lat, 0};
    std::int32_t d = 0;
    scposn_type p{far_lat, 0};
    while (walked + MDB_route_distance(&far, &p, w.costs.lon_scale) < corrected) p.lat = far_lat + ++d;
    w.ref.position = p;
  };
  std::uint8_t result = 9;
  place(6001);
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 0);  // accepted: the loop is longer than 6 km
  place(5999);
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 1);  // refused
  w.params.loop_check_km = 5;
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 0);
}

TEST(RouteLookAhead, RoadThatEndsOrIsBarredGivesNoResult) {
  LookAheadWalk w;
  std::uint8_t result = 9;
  w.ref.road = 9;  // never met: the road ends at node 2
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 0);
  w.ref.road = 7;
  w.ref.position = {2 * 256 * 1000, 0};
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 1);
  // An avoided area over node 2 bars the arc there: no result.
  MDB_route_avoided_area area{};
  area.box = {2 * 256 * 1000 + 10, 10, 2 * 256 * 1000 - 10, -10};
  w.params.avoided_areas = &area;
  w.params.avoided_area_count = 1;
  ASSERT_EQ(w.Run(&result), 0);
  EXPECT_EQ(result, 0);
}

// A ring road 1 through three nodes, with road 2 crossing it at node 1.
mapkit::RouteNet Ring() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {RoadLink(1, 4), RoadLink(2, 4)};
  const std::uint8_t ahead[3] = {0, 85, 170};
  mapkit::RouteNode n[4];
  for (int i = 0; i < 3; ++i) {
    n[i].lat = (i == 1 ? 1000 : 0) * 256;
    n[i].lon = (i == 2 ? 1000 : 0) * 256;
    mapkit::RouteArc on, back;
    on.target = (i + 1) % 3;
    on.length = 100;
    on.heading = ahead[i];
    back.target = (i + 2) % 3;
    back.length = 100;
    back.against = true;
    back.heading = static_cast<std::uint8_t>(ahead[(i + 2) % 3] + 128);
    n[i].arcs = {back, on};
  }
  mapkit::RouteArc cross;
  cross.link = 1;
  cross.target = 3;
  cross.length = 100;
  cross.heading = 64;
  n[1].arcs.push_back(cross);
  n[3].lat = 1000 * 256;
  n[3].lon = -1000 * 256;
  g.nodes = {n[0], n[1], n[2], n[3]};
  net.groups = {g};
  return net;
}

TEST(RouteSecondJunction, RingRoadEndsBackAtItsFirstNode) {
  MDB_route_params params;
  MDB_route_params_init(&params);
  MDB_route_costs costs;
  MDB_route_costs_init(&costs, &params);
  mpltest::RouteNodFile file{Ring()};
  ASSERT_EQ(file.status, 0);
  std::uint32_t cost = 99;
  // Once round the ring: only node 1 has a crossing arc (4 x 4, halved for one).
  ASSERT_EQ(MDB_route_second_junction(&costs, &file.desc, nullptr, file.layout.nodeOffset[0][0], 1,
                                      false, &cost),
            0);
  EXPECT_EQ(cost, 8u);
  // Road 2 ends at node 3: one node.
  ASSERT_EQ(MDB_route_second_junction(&costs, &file.desc, nullptr, file.layout.nodeOffset[0][3], 2,
                                      false, &cost),
            0);
  EXPECT_EQ(cost, 0u);
}

// The three nodes in a search's map table, with labels along them: Q at
// node 0 (a seed), P at node 1 reached over road 1 (the chain's start, with
// the restricted-arc marker), C at node 2 over road 7 (counter 1).
struct ChainSearch {
  MDB_route_params params;
  mpltest::RouteNodFile file{ThreeNodes()};
  std::unique_ptr<std::uint8_t[]> memory{new std::uint8_t[64 * 1024]};
  MDB_route_ctx ctx{};
  std::uint16_t slot = 0xFFFF;
  MDB_route_label q{}, p{}, c{};
  ChainSearch() {
    MDB_route_params_init(&params);
    params.max_maps = 4;
    EXPECT_EQ(MDB_route_ctx_init(&ctx, &params, memory.get(), 64 * 1024), 0);
    EXPECT_EQ(MDB_route_add_map(&ctx, &file.desc, &slot, false), 0);
    q = Label(0, MDB_ROUTE_NO_NODE, 255, MDB_ROUTE_NO_NODE, 0);
    p = Label(1, Id(0), 0, MDB_ROUTE_NO_NODE, 255);
    p.search_flags = MDB_LABEL_RESTRICTED_ARC;
    p.arc_word = 1;
    c = Label(2, Id(1), 1, Id(0), 0);
    c.arc_word = 7;
    MDB_route_chain_count(&p, &c, 0);
    Close(q);
    Close(p);
  }
  ~ChainSearch() { MDB_route_release_maps(&ctx, nullptr, 0); }
  std::uint32_t Id(int node) const {
    return MDB_route_node_id(slot, file.layout.nodeOffset[0][node], ctx.maps.node_bits);
  }
  MDB_route_label Label(int node, std::uint32_t pred, std::uint8_t arc, std::uint32_t pred2, std::uint8_t pred_arc) {
    MDB_route_label l{};
    l.node = Id(node);
    l.pred = pred;
    l.arc = arc;
    l.pred2 = pred2;
    l.pred_arc = pred_arc;
    return l;
  }
  void Close(const MDB_route_label& from) {
    MDB_route_label* l = MDB_route_label_alloc(&ctx, 0);
    ASSERT_NE(l, nullptr);
    const std::uint32_t parent = l->open_parent;
    *l = from;
    l->open_parent = parent;
    ASSERT_EQ(MDB_route_label_close(&ctx, 0, l), 0);
  }
};

TEST(RouteChainReference, TheMarkedLabelOrTheLabelItsCounterNames) {
  ChainSearch s;
  ASSERT_EQ(s.file.status, 0);
  MDB_route_chain_ref ref{};
  // The chain's start: its own node and road.
  ASSERT_EQ(MDB_route_chain_reference(&ref, &s.ctx, &s.p), 0);
  EXPECT_EQ(ref.node, static_cast<std::int32_t>(s.file.layout.nodeOffset[0][1]));
  EXPECT_EQ(ref.road, 1);
  EXPECT_EQ(ref.map_id, s.file.desc.map_id);
  EXPECT_EQ(ref.position.lat, 256 * 1000);
  // One label on: back to P, whose road is that of its arc at node 0.
  ASSERT_EQ(s.c.arc_word >> 24, 1u);
  ref = MDB_route_chain_ref{};
  ASSERT_EQ(MDB_route_chain_reference(&ref, &s.ctx, &s.c), 0);
  EXPECT_EQ(ref.node, static_cast<std::int32_t>(s.file.layout.nodeOffset[0][1]));
  EXPECT_EQ(ref.road, 1);
  // A predecessor the closed table does not hold: no reference road.
  MDB_route_label lost = s.c;
  lost.pred2 = s.Id(2);
  ASSERT_EQ(MDB_route_chain_reference(&ref, &s.ctx, &lost), 0);
  EXPECT_EQ(ref.road, -1);
}

TEST(RouteChainReference, ArcAndMeetingChecks) {
  ChainSearch s;
  ASSERT_EQ(s.file.status, 0);
  // From C back along road 7 to node 1, where road 1 (the chain's road) goes on.
  MDB_route_arc arc{};
  arc.road = 7;
  arc.index = 1;
  arc.target = s.file.layout.nodeOffset[0][1];
  const scposn_type far{256 * 1000, 0};
  std::uint8_t result = 9;
  // Counter 0: nothing to check.
  ASSERT_EQ(MDB_route_check_arc(&s.ctx, &s.p, &arc, s.slot, &far, &result), 0);
  EXPECT_EQ(result, 0);
  // Counter 1: the road leads back to road 1 at once.
  ASSERT_EQ(MDB_route_check_arc(&s.ctx, &s.c, &arc, s.slot, &far, &result), 0);
  EXPECT_EQ(result, 1);
  // An arc without road is not checked.
  arc.road = 0xFFFFFF;
  ASSERT_EQ(MDB_route_check_arc(&s.ctx, &s.c, &arc, s.slot, &far, &result), 0);
  EXPECT_EQ(result, 0);
  // No marked arc along the other side's labels.
  result = 9;
  ASSERT_EQ(MDB_route_check_meeting(&s.ctx, &s.c, &s.q, &result), 0);
  EXPECT_EQ(result, 0);
}

}  // namespace
