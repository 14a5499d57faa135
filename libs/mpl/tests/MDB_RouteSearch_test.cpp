// The route set-up and search against a plain shortest-path search of the
// network's description: random pairs of a generated grid (one map, and two
// maps joined at their boundary nodes), the path's steps walked along the
// description, the one-step route, the set-up's refusals, memory pressure
// and the path's turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <new>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "RouteFixture.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

constexpr std::int32_t kGridStep = 0x2000;  // about 900 m

// --- the oracle: the description as a graph -----------------------------------

struct Edge {
  int to;
  std::uint32_t road;
  bool against, closed, barred;
  std::uint32_t seconds;
};

struct Vertex {
  int map;
  std::uint32_t offset;
  std::int32_t lat, lon;
  std::vector<Edge> edges;
};

// Metres of an arc's stored length (units of 256 map units) and its travel
// time at the class speed of the parameter block (tenths of metres a second).
std::uint32_t ArcSeconds(std::uint32_t raw, std::uint16_t class_speed) {
  const std::uint64_t metres = (std::uint64_t{raw} * 256u * 40076594u + (1ull << 31)) >> 32;
  const std::uint64_t factor = 10240u / class_speed;
  return static_cast<std::uint32_t>((((factor * metres) >> 9) + 1) >> 1);
}

struct Graph {
  std::vector<Vertex> v;
  std::map<std::pair<int, std::uint32_t>, int> index;  // (map, offset) -> vertex

  void Add(int map, const mapkit::RouteNet& net, const mapkit::RouteLayout& layout, const MDB_route_params& p) {
    std::map<std::pair<int, int>, int> local;
    for (std::size_t g = 0; g < net.groups.size(); ++g)
      for (std::size_t n = 0; n < net.groups[g].nodes.size(); ++n) {
        const mapkit::RouteNode& node = net.groups[g].nodes[n];
        local[{static_cast<int>(g), static_cast<int>(n)}] = static_cast<int>(v.size());
        index[{map, layout.nodeOffset[g][n]}] = static_cast<int>(v.size());
        v.push_back(Vertex{map, layout.nodeOffset[g][n], node.lat, node.lon, {}});
      }
    for (std::size_t g = 0; g < net.groups.size(); ++g)
      for (std::size_t n = 0; n < net.groups[g].nodes.size(); ++n)
        for (const mapkit::RouteArc& a : net.groups[g].nodes[n].arcs) {
          const mapkit::RouteLink& link = net.groups[g].links[a.link];
          const int tg = a.targetGroup < 0 ? static_cast<int>(g) : a.targetGroup;
          Edge e{local[{tg, a.target}], link.road, a.against, link.oneWay && a.against,
                 ((link.access >> p.vehicle_type) & 1) != 0, ArcSeconds(a.length, p.class_speeds[link.speedClass])};
          v[local[{static_cast<int>(g), static_cast<int>(n)}]].edges.push_back(e);
        }
  }
  // Nodes of two maps at one place are one place.
  void JoinBoundaries() {
    for (std::size_t i = 0; i < v.size(); ++i)
      for (std::size_t k = 0; k < v.size(); ++k)
        if (v[i].map != v[k].map && v[i].lat == v[k].lat && v[i].lon == v[k].lon)
          v[i].edges.push_back(Edge{static_cast<int>(k), 0xFFFFFF, false, false, false, 0});
  }
  bool InBarredZone(int x, bool leaving) const {
    if (leaving) {
      for (const Edge& e : v[x].edges)
        if (!e.closed && !e.barred) return false;
      return true;
    }
    for (const Vertex& y : v)
      for (const Edge& e : y.edges)
        if (e.to == x && !e.closed && !e.barred) return false;
    return true;
  }
  std::uint64_t Dijkstra(int from, int to) const {
    std::vector<std::uint64_t> dist(v.size(), UINT64_MAX);
    using Item = std::pair<std::uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
    dist[from] = 0;
    q.push({0, from});
    while (!q.empty()) {
      auto [d, x] = q.top();
      q.pop();
      if (d != dist[x]) continue;
      for (const Edge& e : v[x].edges) {
        if (e.closed || e.barred) continue;
        if (d + e.seconds < dist[e.to]) {
          dist[e.to] = d + e.seconds;
          q.push({dist[e.to], e.to});
        }
      }
    }
    return dist[to];
  }
};

// --- the networks -------------------------------------------------------------------

// A grid of random road lengths (the same both ways), some one-way rows and
// some columns barred for the car, its longitudes shifted by `lon`.
mapkit::RouteNet RandomGrid(int w, int h, std::int32_t lon, std::mt19937& rng, bool boundary_west, bool boundary_east) {
  mapkit::RouteNet net = mapkit::RouteGrid(w, h, 4, kGridStep, 3);
  std::uniform_int_distribution<int> extra(0, 40);
  std::map<std::pair<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>, std::uint32_t> length;
  std::vector<bool> one_way(h), barred(w);
  for (int y = 0; y < h; ++y) one_way[y] = y % 4 == 1;
  for (int x = 0; x < w; ++x) barred[x] = x % 5 == 3;
  for (mapkit::RouteGroup& g : net.groups) {
    g.baseLon += lon;
    for (mapkit::RouteLink& l : g.links) {
      if (l.road < static_cast<std::uint32_t>(h)) l.oneWay = one_way[l.road];
      else if (barred[l.road - h]) l.access = 1;  // vehicle type 0
    }
  }
  // Lengths per pair of places, so that both arcs of a road agree.
  for (mapkit::RouteGroup& g : net.groups)
    for (mapkit::RouteNode& n : g.nodes) {
      const bool west = n.lon == 0, east = n.lon == (w - 1) * kGridStep;
      n.boundary = (west && boundary_west) || (east && boundary_east);
      for (mapkit::RouteArc& a : n.arcs) {
        const int tg = a.targetGroup < 0 ? static_cast<int>(&g - net.groups.data()) : a.targetGroup;
        const mapkit::RouteNode& t = net.groups[tg].nodes[a.target];
        const std::pair<std::int32_t, std::int32_t> here{n.lat, n.lon}, there{t.lat, t.lon};
        const auto key = here < there ? std::make_pair(here, there) : std::make_pair(there, here);
        auto it = length.find(key);
        if (it == length.end()) it = length.emplace(key, a.length + static_cast<std::uint32_t>(extra(rng))).first;
        a.length = it->second;
      }
    }
  for (mapkit::RouteGroup& g : net.groups)
    for (mapkit::RouteNode& n : g.nodes) n.lon += lon;
  if (boundary_west || boundary_east) net.boundaryTables = mapkit::RouteBoundaryTables{};
  return net;
}

// GridMaps of one product in memory files, their descriptors and the oracle.
struct GridMaps {
  mpl::MemoryFiles_t files{4096};
  MDB_route_params params{};
  std::deque<MDB_route_map_desc> descs;
  std::vector<mapkit::RouteNet> nets;
  std::vector<std::string> names;
  std::vector<mapkit::RouteLayout> layouts;
  Graph graph;

  GridMaps() { Exhaustive(params); }
  ~GridMaps() {
    for (MDB_route_map_desc& d : descs) MDB_route_desc_release(&d);
  }
  static void Exhaustive(MDB_route_params& p) { mpltest::ExhaustiveRouteParams(p, true); }
  int Put(const std::string& name, const mapkit::RouteNet& net) {
    mapkit::RouteLayout layout;
    mapkit::Nod nod = mapkit::RouteNod(net, &layout);
    if (net.boundaryTables) mapkit::AddBoundaryTables(nod, net, layout);
    files.Put(name + ".NOD", mapkit::WriteNod(nod).bytes);
    MDB_route_map_desc d{};
    EXPECT_EQ(MDB_route_desc_open(&d, files.GetPlatform(), name.c_str(), 0x100u + static_cast<std::uint32_t>(descs.size()), 0), 0);
    d.family = 17;
    d.product_code = 1;
    d.bounds = MDB_rect_type{0x7FFFFFF, 0x7FFFFFF, -0x7FFFFFF, -0x7FFFFFF};
    descs.push_back(d);
    names.push_back(name);
    nets.push_back(net);
    layouts.push_back(layout);
    graph.Add(static_cast<int>(descs.size() - 1), net, layout, params);
    return static_cast<int>(descs.size() - 1);
  }
  // The host's map lookup at a boundary: the maps not yet in the table,
  // their files opened for the search.
  static std::uint32_t Lookup(const scposn_type*, const MDB_route_map_table* table, MDB_route_map_desc* spare,
                              std::uint32_t n, std::uint16_t, void* data) {
    auto* m = static_cast<GridMaps*>(data);
    std::uint32_t given = 0;
    for (std::size_t k = 0; k < m->descs.size() && given < n; ++k) {
      if (MDB_route_find_map_slot(table, m->descs[k].map_id) != 0xFFFF) continue;
      MDB_route_map_desc d{};
      if (MDB_route_desc_open(&d, m->files.GetPlatform(), m->names[k].c_str(), m->descs[k].map_id, 0)) continue;
      d.family = m->descs[k].family;
      d.product_code = m->descs[k].product_code;
      d.bounds = m->descs[k].bounds;
      spare[given++] = d;
    }
    return given;
  }
  MDB_route_end_point OnNode(int vertex) const {
    const Vertex& x = graph.v[vertex];
    return MDB_route_node_end(descs[x.map].map_id, x.offset, x.lat, x.lon);
  }
};

struct RouteRun {
  std::vector<std::uint8_t> memory;
  MDB_route_stats stats{};
  int status = -1;
  const MDB_route_result* result() const { return reinterpret_cast<const MDB_route_result*>(Head()); }
  const std::uint8_t* Head() const {
    return reinterpret_cast<const std::uint8_t*>((reinterpret_cast<std::uintptr_t>(memory.data()) + 7) & ~std::uintptr_t{7});
  }
};

RouteRun Route(GridMaps& m, int from_map, const MDB_route_end_point& s, int to_map, const MDB_route_end_point& g,
          MDB_route_params* p, std::uint32_t size = 1u << 20, MDB_route_progress_fn progress = nullptr, void* progress_ctx = nullptr) {
  RouteRun r;
  r.memory.assign(size, 0);
  MDB_route_params copy = *p;
  const bool several = m.descs.size() > 1;
  r.status = MDB_route_setup(&m.descs[from_map], &s, &m.descs[to_map], &g, nullptr, r.memory.data(), size, &copy,
                             &r.stats, several ? GridMaps::Lookup : nullptr, several ? &m : nullptr, progress,
                             progress_ctx, nullptr, nullptr, nullptr);
  return r;
}

// Walks the steps along the description: each step's road from its node in
// its direction to the next step's node, over open arcs only. The travel
// time of the walk, or -1 where the steps leave the description.
std::int64_t WalkSteps(const GridMaps& m, const MDB_route_result* r, int from, int to, std::string* why) {
  const Graph& g = m.graph;
  auto vertex = [&](const MDB_route_step& s) {
    for (std::size_t k = 0; k < m.descs.size(); ++k)
      if (m.descs[k].map_id == s.map_id) {
        auto it = g.index.find({static_cast<int>(k), MDB_route_step_node(s)});
        return it == g.index.end() ? -1 : it->second;
      }
    return -1;
  };
  std::int64_t seconds = 0;
  int at = from;
  for (std::uint32_t i = 0; i < r->step_count; ++i) {
    const MDB_route_step& s = r->steps[i];
    const int here = vertex(s);
    if (here != at) {
      // A step at the same place in the next map.
      if (here < 0 || g.v[here].lat != g.v[at].lat || g.v[here].lon != g.v[at].lon) {
        *why = "step " + std::to_string(i) + " does not begin where the last one ended";
        return -1;
      }
      at = here;
    }
    if (i + 1 == r->step_count) break;
    const int next = vertex(r->steps[i + 1]);
    const std::uint32_t road = MDB_route_step_road(s);
    if (road == 0xFFFFFF) continue;
    const bool against = (s.flags & MDB_STEP_AGAINST) != 0;
    for (int guard = 0; at != next; ++guard) {
      const Edge* e = nullptr;
      for (const Edge& x : g.v[at].edges)
        if (x.road == road && x.against == against) e = &x;
      if (!e || guard > 1000) {
        // The next step may begin at the same place in another map.
        if (next >= 0 && g.v[next].lat == g.v[at].lat && g.v[next].lon == g.v[at].lon) break;
        *why = "step " + std::to_string(i) + " leaves its road";
        return -1;
      }
      if (e->closed || e->barred) {
        *why = "step " + std::to_string(i) + " takes a closed arc";
        return -1;
      }
      seconds += e->seconds;
      at = e->to;
    }
  }
  if (at != to && !(g.v[at].lat == g.v[to].lat && g.v[at].lon == g.v[to].lon)) {
    *why = "the steps end elsewhere";
    return -1;
  }
  return seconds;
}

void CheckPairs(GridMaps& m, int pairs, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(m.graph.v.size()) - 1);
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  int routed = 0;
  for (int i = 0; i < pairs; ++i) {
    const int a = pick(rng), b = pick(rng);
    // An end whose open roads are all barred is a barred zone the search
    // may leave (a test of its own).
    if (a == b || m.graph.InBarredZone(a, true) || m.graph.InBarredZone(b, false)) continue;
    SCOPED_TRACE("pair " + std::to_string(a) + " to " + std::to_string(b));
    const std::uint64_t best = m.graph.Dijkstra(a, b);
    const MDB_route_end_point s = m.OnNode(a), g = m.OnNode(b);
    RouteRun r = Route(m, m.graph.v[a].map, s, m.graph.v[b].map, g, &m.params);
    if (best == UINT64_MAX) {
      EXPECT_NE(r.status, 0);
      continue;
    }
    ASSERT_EQ(r.status, 0);
    ++routed;
    EXPECT_EQ(r.stats.best_cost, best);
    std::string why;
    EXPECT_EQ(WalkSteps(m, r.result(), a, b, &why), static_cast<std::int64_t>(best)) << why;
    // The hierarchy and the costs of the defaults: a valid path, never
    // quicker than the best.
    RouteRun d = Route(m, m.graph.v[a].map, s, m.graph.v[b].map, g, &defaults);
    ASSERT_EQ(d.status, 0);
    const std::int64_t t = WalkSteps(m, d.result(), a, b, &why);
    EXPECT_GE(t, static_cast<std::int64_t>(best)) << why;
  }
  EXPECT_GT(routed, pairs / 2);
}

TEST(RouteOracle, OneMapAgreesWithAShortestPathSearchOfTheDescription) {
  GridMaps m;
  std::mt19937 rng(7);
  m.Put("GRID", RandomGrid(14, 12, 0, rng, false, false));
  CheckPairs(m, 200, 11);
}

TEST(RouteOracle, TwoMapsJoinedByTheirBoundaryTablesAgreeWithTheOracle) {
  GridMaps m;
  std::mt19937 rng(9);
  m.Put("WEST", RandomGrid(8, 10, 0, rng, false, true));
  m.Put("EAST", RandomGrid(8, 10, 7 * kGridStep, rng, true, false));
  m.graph.JoinBoundaries();
  CheckPairs(m, 200, 13);
}

// The hand-over at a boundary node is no road of its own and no drop in
// speed: with the speed-drop charge on (50 m) and every road at one fast
// speed class, the crossings cost nothing and the oracle still agrees.
TEST(RouteOracle, AMapCrossingChargesNoDropInSpeed) {
  GridMaps m;
  m.params.speed_drop_distance = 50;
  std::mt19937 rng(9);
  for (bool west : {true, false}) {
    mapkit::RouteNet net = RandomGrid(8, 10, west ? 0 : 7 * kGridStep, rng, !west, west);
    for (mapkit::RouteGroup& g : net.groups)
      for (mapkit::RouteLink& l : g.links) l.speedClass = 5;
    m.Put(west ? "WEST" : "EAST", net);
  }
  m.graph.JoinBoundaries();
  CheckPairs(m, 120, 13);
}

// Four maps in a row with room for one map descriptor of their own: the
// second map the search takes on gives the first its memory, and the
// assembly, after the steps took the label blocks over, must still find
// and open both middle maps of the route.
TEST(RouteMapTable, AMapWhoseDescriptorWasGivenUpInTheSearchIsOpenedAgainForTheAssembly) {
  GridMaps m;
  m.params.spare_descriptors = 1;
  std::mt19937 rng(31);
  for (int k = 0; k < 4; ++k)
    m.Put("ROW" + std::to_string(k), RandomGrid(8, 6, 7 * kGridStep * k, rng, k > 0, k < 3));
  m.graph.JoinBoundaries();
  int routed = 0;
  for (int a = 0; a < static_cast<int>(m.graph.v.size()) && routed < 4; ++a) {
    if (m.graph.v[a].map != 0 || m.graph.InBarredZone(a, true)) continue;
    for (int b = static_cast<int>(m.graph.v.size()) - 1; b >= 0; b -= 7) {
      if (m.graph.v[b].map != 3 || m.graph.InBarredZone(b, false)) continue;
      const std::uint64_t best = m.graph.Dijkstra(a, b);
      if (best == UINT64_MAX) continue;
      SCOPED_TRACE("pair " + std::to_string(a) + " to " + std::to_string(b));
      RouteRun r = Route(m, 0, m.OnNode(a), 3, m.OnNode(b), &m.params);
      ASSERT_EQ(r.status, 0);
      EXPECT_GE(r.stats.maps_registered, 4u);
      EXPECT_EQ(r.stats.descriptors_stored, 1u);
      std::string why;
      EXPECT_EQ(WalkSteps(m, r.result(), a, b, &why), static_cast<std::int64_t>(best)) << why;
      ++routed;
      break;
    }
  }
  EXPECT_EQ(routed, 4);
}

// --- set-up refusals --------------------------------------------------------------

TEST(RouteSetup, RefusalsOfMemoryParametersAndEnds) {
  GridMaps m;
  std::mt19937 rng(3);
  m.Put("GRID", RandomGrid(4, 4, 0, rng, false, false));
  const MDB_route_end_point s = m.OnNode(0), g = m.OnNode(5);
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  struct Row {
    const char* what;
    std::uint32_t size;
    void (*change)(MDB_route_params&);
    int status;
  };
  const Row rows[] = {
      {"2543 bytes", 2543, nullptr, 2},
      {"2544 bytes: the fixed tables do not fit", 2544 + 7, nullptr, 2},
      {"hash bits 9", 1u << 20, [](MDB_route_params& p) { p.hash_bits = 9; }, 1},
      {"level count 6", 1u << 20, [](MDB_route_params& p) { p.level_count = 6; }, 1},
      {"no open maps", 1u << 20, [](MDB_route_params& p) { p.open_maps = 0; }, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MDB_route_params p = defaults;
    if (row.change) row.change(p);
    // Aligned memory, so that 2544 + 7 leaves at least 2544 bytes.
    RouteRun r = Route(m, 0, s, 0, g, &p, row.size);
    EXPECT_EQ(r.status, row.status);
  }
  MDB_route_end_point none = g;
  none.node_a = none.node_b = -1;
  EXPECT_EQ(Route(m, 0, s, 0, none, &defaults).status, 3);
}

}  // namespace

namespace {

// --- small networks of their own -------------------------------------------------

// An arc from node `from` to `to` over link `link`, `raw` long, heading in
// the direction of travel `travel`.
void AddArc(std::vector<mapkit::RouteNode>& n, int from, int to, std::uint8_t link, bool against, std::uint8_t travel,
            std::uint32_t raw) {
  mapkit::RouteArc a;
  a.target = to;
  a.link = link;
  a.linkByte = true;
  a.against = against;
  a.length = raw;
  a.heading = static_cast<std::uint8_t>(travel + 128);
  n[from].arcs.push_back(a);
}

// A road of speed class 3 and road class 1.
mapkit::RouteLink Road(std::uint32_t road) {
  mapkit::RouteLink l;
  l.road = road;
  l.speedClass = 3;
  l.roadClass = 1;
  return l;
}

// West (0) - centre (1) - east (2) along road 10, and south of the centre
// (3) on road 11 (or on road 10 itself, bending, with `bend`): speed class
// 3, road class 1, every arc `raw` long.
mapkit::RouteNet Corner(bool bend, bool one_way = false, std::uint32_t raw = 40, bool no_right_turn = false) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink l10 = Road(10);
  l10.oneWay = one_way;
  mapkit::RouteLink l11 = Road(11);
  g.links = {l10, l11};
  auto node = [](std::int32_t lat, std::int32_t lon) {
    mapkit::RouteNode n;
    n.lat = lat;
    n.lon = lon;
    return n;
  };
  std::vector<mapkit::RouteNode> n = {node(0, 0), node(0, kGridStep), node(0, 2 * kGridStep), node(-kGridStep, kGridStep)};
  auto arc = [&](int from, int to, std::uint8_t link, bool against, std::uint8_t travel) {
    AddArc(n, from, to, link, against, travel, raw);
  };
  // Bending, road 10 goes south at the centre and road 11 goes east.
  const std::uint8_t south_link = bend ? 0 : 1, east_link = bend ? 1 : 0;
  arc(0, 1, 0, false, 64);
  arc(1, 0, 0, true, 192);
  arc(1, 2, east_link, false, 64);
  arc(1, 3, south_link, false, 128);
  arc(2, 1, east_link, true, 192);
  arc(3, 1, south_link, true, 0);
  if (no_right_turn) {
    // No turn from the west onto the south road at the centre.
    mapkit::RouteRestriction r;
    r.kind = 5;
    r.nodes = {mapkit::RouteChainNode{0}, mapkit::RouteChainNode{1}, mapkit::RouteChainNode{3}};
    r.arcs = {0, 1};
    n[1].records = {r};
  }
  g.nodes = n;
  net.groups = {g};
  return net;
}

// An end point on road 10 between the centre (A) and the east node (B).
MDB_route_end_point OnRoad(const GridMaps& m, std::uint32_t offset_units, std::uint32_t flags) {
  MDB_route_end_point e{};
  const mapkit::RouteLayout& lay = m.layouts[0];
  e.node_a = static_cast<std::int32_t>(lay.nodeOffset[0][1]);
  e.node_b = static_cast<std::int32_t>(lay.nodeOffset[0][2]);
  e.road = 10;
  e.lat = 0;
  e.lon = kGridStep + static_cast<std::int32_t>(offset_units);
  e.road_offset = kGridStep + offset_units;
  e.distance_a = offset_units;
  e.distance_b = static_cast<std::uint32_t>(kGridStep) - offset_units;
  e.heading_a = 192;
  e.heading_b = 64;
  e.map_id = m.descs[0].map_id;
  e.flags = flags | 1u << 6 | 3u << 12 | 7u << 15 | 3u << 19 | 7u << 22;
  return e;
}

TEST(RouteSameRoad, InDrivingOrderOneStepWithoutASearch) {
  GridMaps m;
  m.Put("CORNER", Corner(false));
  const MDB_route_end_point s = OnRoad(m, 0x800, MDB_END_SIDE_A | MDB_END_SIDE_B);
  const MDB_route_end_point g = OnRoad(m, 0x1800, MDB_END_SIDE_A | MDB_END_SIDE_B);
  RouteRun r = Route(m, 0, s, 0, g, &m.params);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.stats.passes, 0u);
  ASSERT_EQ(r.result()->step_count, 1u);
  EXPECT_EQ(MDB_route_step_road(r.result()->steps[0]), 10u);
  EXPECT_EQ(r.result()->length, 0x1000u / 107);
}

TEST(RouteSameRoad, TheOppositeOrderOnAOneWayRoadNeedsTheSearch) {
  GridMaps m;
  m.Put("CORNER", Corner(false, true));
  // Snapped onto a one-way road: only towards node B.
  const MDB_route_end_point s = OnRoad(m, 0x1800, MDB_END_SIDE_B);
  const MDB_route_end_point g = OnRoad(m, 0x800, MDB_END_SIDE_B);
  RouteRun r = Route(m, 0, s, 0, g, &m.params);
  ASSERT_EQ(r.status, 0);
  EXPECT_GT(r.stats.passes, 0u);
}

// West (0) to the corner (1) along road 10, from there north (2) along road
// 11, digitised northward or (`reversed`) southward: the corner is a plain
// node of two arcs.
mapkit::RouteNet TwoRoadsAtAPlainNode(bool reversed) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {Road(10), Road(11)};
  std::vector<mapkit::RouteNode> n(3);
  n[1].lon = n[2].lon = kGridStep;
  n[2].lat = kGridStep;
  AddArc(n, 0, 1, 0, false, 64, 40);
  AddArc(n, 1, 0, 0, true, 192, 40);
  AddArc(n, 1, 2, 1, reversed, 0, 40);
  AddArc(n, 2, 1, 1, !reversed, 128, 40);
  g.nodes = n;
  net.groups = {g};
  return net;
}

// Start on road 10 a quarter of the way from the corner, goal on road 11
// as far beyond it: one step without a search, through the corner, on the
// goal road as it leaves the corner.
TEST(RouteSameRoad, TwoRoadsMeetingAtAPlainNodeGiveOneStepThroughTheNode) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    GridMaps m;
    m.Put("CORNER", TwoRoadsAtAPlainNode(reversed));
    const mapkit::RouteLayout& lay = m.layouts[0];
    const std::uint32_t quarter = kGridStep / 4;
    const std::uint32_t classes = 1u << 6 | 3u << 12 | 7u << 15 | 3u << 19 | 7u << 22;
    MDB_route_end_point s{};
    s.road = 10;
    s.node_a = static_cast<std::int32_t>(lay.nodeOffset[0][0]);
    s.node_b = static_cast<std::int32_t>(lay.nodeOffset[0][1]);
    s.lon = static_cast<std::int32_t>(kGridStep - quarter);
    s.road_offset = kGridStep - quarter;
    s.distance_a = kGridStep - quarter;
    s.distance_b = quarter;
    s.heading_a = 192;
    s.heading_b = 64;
    s.map_id = m.descs[0].map_id;
    s.flags = MDB_END_SIDE_A | MDB_END_SIDE_B | classes;
    MDB_route_end_point g{};
    g.road = 11;
    g.node_a = static_cast<std::int32_t>(lay.nodeOffset[0][reversed ? 2 : 1]);
    g.node_b = static_cast<std::int32_t>(lay.nodeOffset[0][reversed ? 1 : 2]);
    g.lat = static_cast<std::int32_t>(quarter);
    g.lon = kGridStep;
    g.road_offset = reversed ? kGridStep - quarter : quarter;
    (reversed ? g.distance_b : g.distance_a) = quarter;
    (reversed ? g.distance_a : g.distance_b) = kGridStep - quarter;
    g.heading_a = reversed ? 0 : 128;
    g.heading_b = reversed ? 128 : 0;
    g.map_id = m.descs[0].map_id;
    g.flags = MDB_END_SIDE_A | MDB_END_SIDE_B | classes;
    MDB_route_params p;
    MDB_route_params_init(&p);
    RouteRun r = Route(m, 0, s, 0, g, &p);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.stats.passes, 0u);
    const MDB_route_result* h = r.result();
    ASSERT_EQ(h->step_count, 1u);
    const MDB_route_step& step = h->steps[0];
    EXPECT_EQ(MDB_route_step_node(step), lay.nodeOffset[0][1]);
    EXPECT_EQ(MDB_route_step_road(step), 11u);
    EXPECT_EQ((step.flags & MDB_STEP_AGAINST) != 0, reversed);
    EXPECT_EQ(step.lat, 0);
    EXPECT_EQ(step.lon, kGridStep);
    EXPECT_EQ(h->length, 2 * ((std::uint64_t{quarter} * 40076594u + (1u << 31)) >> 32));
  }
}

TEST(RouteExtract, AUTurnNodeBetweenStartAndGoalOnOneRoad) {
  GridMaps m;
  m.Put("CORNER", Corner(false));
  // The goal lies behind the start, which may only go on towards B: the
  // route turns at B, where the two directions meet at once, so the
  // forward half is the single entry of the start's node.
  const MDB_route_end_point s = OnRoad(m, 0x1000, MDB_END_SIDE_B);
  const MDB_route_end_point g = OnRoad(m, 0x800, MDB_END_SIDE_B);
  RouteRun r = Route(m, 0, s, 0, g, &m.params);
  ASSERT_EQ(r.status, 0);
  const MDB_route_result* h = r.result();
  ASSERT_EQ(h->step_count, 1u);
  EXPECT_EQ(MDB_route_step_node(h->steps[0]), m.layouts[0].nodeOffset[0][2]);
  EXPECT_EQ(h->steps[0].flags & 0x3F, 32u);  // 128 / 4
}

struct TurnCase {
  RouteRun run;
  const MDB_route_result* h() const { return run.result(); }
};

RouteRun CornerRoute(GridMaps& m, int from, int to, std::int32_t factor, std::uint8_t per_turn = 20) {
  MDB_route_params p = m.params;
  p.turn_cost_factor = factor;
  p.expansions_per_turn = per_turn;
  const mapkit::RouteLayout& lay = m.layouts[0];
  MDB_route_end_point s{}, g{};
  for (auto [e, i] : {std::pair{&s, from}, std::pair{&g, to}}) {
    const mapkit::RouteNode& n = m.nets[0].groups[0].nodes[i];
    e->lat = n.lat;
    e->lon = n.lon;
    e->node_a = static_cast<std::int32_t>(lay.nodeOffset[0][i]);
    e->node_b = -1;
    e->road = -1;
    e->map_id = m.descs[0].map_id;
    e->flags = MDB_END_SIDE_A | 7u << 15 | 7u << 22;
  }
  return Route(m, 0, s, 0, g, &p);
}

// Both arcs of a road from `from` to `to` (travelling `travel` that way),
// 40 units long.
void TwoWay(std::vector<mapkit::RouteNode>& n, int from, int to, std::uint8_t link, std::uint8_t travel) {
  AddArc(n, from, to, link, false, travel, 40);
  AddArc(n, to, from, link, true, static_cast<std::uint8_t>(travel + 128), 40);
}

mapkit::RouteNet OneGroup(std::vector<mapkit::RouteLink> links, std::vector<mapkit::RouteNode> nodes) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = std::move(links);
  g.nodes = std::move(nodes);
  net.groups = {g};
  return net;
}

// Cost mode 2 charges a change of speed where it happens: along a straight
// line of two roads it is the only term mode 2 adds to mode 1 (the engine's
// consumption factors are all 1, so each 5 km/h step between the two
// speeds costs 1: a class's lowest step is 0, 2, 6, 10, 14, 18, 20, 26 for
// classes 0-7, plus the sub-step).
TEST(RouteCostMode2, AlongALineTheCostRisesByTheStepsBetweenTheTwoRoadsSpeeds) {
  constexpr std::uint32_t kLowest[8] = {0, 2, 6, 10, 14, 18, 20, 26};
  struct Row {
    std::uint8_t class_a, step_a, class_b, step_b;
  };
  const Row rows[] = {{3, 0, 3, 0}, {2, 0, 4, 0}, {4, 0, 2, 0}, {3, 2, 3, 5}, {1, 1, 7, 6}, {6, 3, 5, 0}, {2, 4, 6, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.class_a) + "/" + std::to_string(r.step_a) + " onto " + std::to_string(r.class_b) +
                 "/" + std::to_string(r.step_b));
    mapkit::RouteLink a = Road(10), b = Road(11);
    a.speedClass = r.class_a;
    a.subStep = r.step_a;
    b.speedClass = r.class_b;
    b.subStep = r.step_b;
    std::vector<mapkit::RouteNode> n(3);
    for (int k = 0; k < 3; ++k) n[k].lon = k * kGridStep;
    TwoWay(n, 0, 1, 0, 64);
    TwoWay(n, 1, 2, 1, 64);
    GridMaps m;
    m.Put("LINE", OneGroup({a, b}, n));
    MDB_route_params p;
    MDB_route_params_init(&p);
    const RouteRun time = Route(m, 0, m.OnNode(0), 0, m.OnNode(2), &p);
    p.cost_mode = 2;
    const RouteRun weighed = Route(m, 0, m.OnNode(0), 0, m.OnNode(2), &p);
    ASSERT_EQ(time.status, 0);
    ASSERT_EQ(weighed.status, 0);
    const std::uint32_t sa = kLowest[r.class_a] + r.step_a, sb = kLowest[r.class_b] + r.step_b;
    EXPECT_EQ(weighed.stats.best_cost - time.stats.best_cost, sa > sb ? sa - sb : sb - sa);
  }
}

// Two ways of equal length round a block: the south one changes onto a
// faster road halfway and is quicker, the north one keeps one speed. Mode 1
// takes the south; mode 2, charging the change of 8 steps, the north.
TEST(RouteCostMode2, ARouteCostedInMode2KeepsItsSpeedWhereAChangeCostsMoreThanItSaves) {
  mapkit::RouteLink fast = Road(31);
  fast.speedClass = 5;
  std::vector<mapkit::RouteNode> n(4);  // west, north, south, east
  n[1].lat = kGridStep / 2;
  n[1].lon = kGridStep;
  n[2].lat = -kGridStep / 2;
  n[2].lon = kGridStep;
  n[3].lon = 2 * kGridStep;
  TwoWay(n, 0, 1, 0, 32);
  TwoWay(n, 1, 3, 1, 96);
  TwoWay(n, 0, 2, 2, 96);
  TwoWay(n, 2, 3, 3, 32);
  GridMaps m;
  m.Put("BLOCK", OneGroup({Road(20), Road(21), Road(30), fast}, n));
  MDB_route_params p;
  MDB_route_params_init(&p);
  p.turn_cost_factor = 0;  // the two ways turn alike; only their speeds differ
  for (std::uint8_t mode : {1, 2}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    p.cost_mode = mode;
    const RouteRun r = Route(m, 0, m.OnNode(0), 0, m.OnNode(3), &p);
    ASSERT_EQ(r.status, 0);
    ASSERT_GE(r.result()->step_count, 2u);
    EXPECT_EQ(MDB_route_step_road(r.result()->steps[0]), mode == 1 ? 30u : 20u);
  }
}

TEST(RouteExtract, InCostMode1ATurnOf30SecondsAddsToTheEntryAndTheTotal) {
  GridMaps m;
  m.Put("CORNER", Corner(false));
  const RouteRun plain = CornerRoute(m, 0, 3, 0);
  const RouteRun turned = CornerRoute(m, 0, 3, 5);  // 2 (a right angle) x class 3 x 5
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(turned.status, 0);
  ASSERT_EQ(plain.result()->step_count, 3u);
  ASSERT_EQ(turned.result()->step_count, 3u);
  EXPECT_EQ(turned.result()->time, plain.result()->time + 30);
  EXPECT_EQ(turned.result()->steps[1].time, plain.result()->steps[1].time + 30);
  EXPECT_EQ(turned.result()->steps[1].flags & 0x3F, 64u / 4);
}

TEST(RouteExtract, ATurnBetweenTwoArcsOfOneRoadCostsNothing) {
  GridMaps m;
  m.Put("BEND", Corner(true));
  const RouteRun plain = CornerRoute(m, 0, 3, 0);
  const RouteRun turned = CornerRoute(m, 0, 3, 5);
  ASSERT_EQ(plain.status, 0);
  ASSERT_EQ(turned.status, 0);
  EXPECT_EQ(turned.result()->time, plain.result()->time);
}

TEST(RouteExtract, HalvesThatMeetInTheMiddleOfOneRoadLeaveOneStepForIt) {
  GridMaps m;
  std::mt19937 rng(5);
  m.Put("GRID", RandomGrid(14, 12, 0, rng, false, false));
  // Along row 0 (two-way, not barred) from its west end to its east end.
  int a = -1, b = -1;
  for (std::size_t i = 0; i < m.graph.v.size(); ++i) {
    if (m.graph.v[i].lat != 0) continue;
    if (m.graph.v[i].lon == 0) a = static_cast<int>(i);
    if (m.graph.v[i].lon == 13 * kGridStep) b = static_cast<int>(i);
  }
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  MDB_route_params p = m.params;
  for (std::uint8_t& w : p.class_weights) w = 0;
  RouteRun r = Route(m, 0, m.OnNode(a), 0, m.OnNode(b), &p);
  ASSERT_EQ(r.status, 0);
  std::string why;
  const std::int64_t t = WalkSteps(m, r.result(), a, b, &why);
  ASSERT_GE(t, 0) << why;
  EXPECT_EQ(static_cast<std::uint64_t>(t), m.graph.Dijkstra(a, b));
  // The row is the cheapest way here: one step for it and the goal's.
  ASSERT_EQ(r.result()->step_count, 2u);
  EXPECT_EQ(MDB_route_step_road(r.result()->steps[0]), 0u);
}

TEST(RouteSearchRules, AProhibitedTurnHoldsWhereTheDirectionsMeet) {
  // Without the turn the route goes on east and turns back there. The
  // directions take turns at every expansion, so that the backward one
  // reaches the centre over the south road while the forward one is there
  // from the west.
  GridMaps m;
  m.Put("CORNER", Corner(false, false, 40, true));
  const RouteRun r = CornerRoute(m, 0, 3, 0, 1);
  ASSERT_EQ(r.status, 0);
  const MDB_route_result* h = r.result();
  bool east = false;
  for (std::uint32_t i = 0; i < h->step_count; ++i)
    if (MDB_route_step_node(h->steps[i]) == m.layouts[0].nodeOffset[0][2]) east = true;
  EXPECT_TRUE(east);
  GridMaps plain;
  plain.Put("CORNER", Corner(false));
  EXPECT_LT(CornerRoute(plain, 0, 3, 0).stats.best_cost, r.stats.best_cost);
}

// --- memory ---------------------------------------------------------------------------

TEST(RouteMemory, PruningRunsTheSecondPassAndNoSizeEndsWithStatus1) {
  GridMaps m;
  std::mt19937 rng(21);
  m.Put("GRID", RandomGrid(14, 12, 0, rng, false, false));
  std::mt19937 pick_rng(4);
  std::uniform_int_distribution<int> pick(0, static_cast<int>(m.graph.v.size()) - 1);
  bool second_pass = false, out_of_memory = false, after_meeting = false;
  for (int pair = 0; pair < 6; ++pair) {
    const int a = pick(pick_rng), b = pick(pick_rng);
    if (a == b || m.graph.Dijkstra(a, b) == UINT64_MAX) continue;
    for (std::uint32_t size = 6000; size <= 60000; size += 1500) {
      SCOPED_TRACE("pair " + std::to_string(a) + " to " + std::to_string(b) + ", " + std::to_string(size) + " bytes");
      RouteRun r = Route(m, 0, m.OnNode(a), 0, m.OnNode(b), &m.params, size);
      ASSERT_TRUE(r.status == 0 || r.status == 2) << r.status;
      if (r.status == 2) {
        out_of_memory = true;
        continue;
      }
      std::string why;
      EXPECT_GE(WalkSteps(m, r.result(), a, b, &why), 0) << why;
      if (r.stats.second_pass > 0) second_pass = true;
      if (r.stats.exhausted) after_meeting = true;
    }
  }
  EXPECT_TRUE(second_pass);
  EXPECT_TRUE(out_of_memory);   // before any meeting: status 2
  EXPECT_TRUE(after_meeting);   // after one: status 0 and the best meeting's path
}

// --- search rules ----------------------------------------------------------------------

struct Reports {
  std::vector<std::pair<std::int32_t, std::int32_t>> expanded;  // positions of expanded labels
  std::vector<std::int32_t> percents;                            // of phase 7 before the first meeting
  bool met = false;
  static bool Call(std::int32_t phase, const MDB_route_label_pos* first, const MDB_route_label_pos* second,
                   std::int32_t percent, void* ctx) {
    auto* r = static_cast<Reports*>(ctx);
    if (phase == 0 && second) r->expanded.push_back({second->lat, second->lon});
    if (phase == 3) r->met = true;
    if (phase == 7 && !r->met && !first) r->percents.push_back(percent);
    return true;
  }
};

TEST(RouteSearchRules, WithoutAnEstimateTheProgressBeforeAMeetingIs80) {
  GridMaps m;
  std::mt19937 rng(2);
  m.Put("GRID", RandomGrid(6, 6, 0, rng, false, false));
  Reports rep;
  MDB_route_params p = m.params;
  p.no_label_callbacks = 0;
  RouteRun r = Route(m, 0, m.OnNode(0), 0, m.OnNode(20), &p, 1u << 20, Reports::Call, &rep);
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(rep.percents.empty());
  for (std::int32_t percent : rep.percents) EXPECT_EQ(percent, 80);
}

TEST(RouteSearchRules, NodesFartherFromTheCorridorThanItsLimitAreNeverExpanded) {
  GridMaps m;
  std::mt19937 rng(6);
  m.Put("GRID", RandomGrid(14, 12, 0, rng, false, false));
  const std::int32_t corridor[4] = {4 * kGridStep, 0, 4 * kGridStep, 13 * kGridStep};
  MDB_route_params p = m.params;
  p.no_label_callbacks = 0;
  p.corridor = corridor;
  p.corridor_count = 2;
  p.corridor_limit = 160;  // metres: two rows either side
  int a = -1, b = -1;
  for (std::size_t i = 0; i < m.graph.v.size(); ++i)
    if (m.graph.v[i].lat == 4 * kGridStep) (m.graph.v[i].lon == kGridStep ? a : m.graph.v[i].lon == 12 * kGridStep ? b : a) = a < 0 || m.graph.v[i].lon == kGridStep ? static_cast<int>(i) : (m.graph.v[i].lon == 12 * kGridStep ? static_cast<int>(i) : a);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  Reports rep;
  RouteRun r = Route(m, 0, m.OnNode(a), 0, m.OnNode(b), &p, 1u << 20, Reports::Call, &rep);
  ASSERT_EQ(r.status, 0);
  ASSERT_FALSE(rep.expanded.empty());
  const double metres_per_unit = 40076594.0 / 4294967296.0;
  for (auto [lat, lon] : rep.expanded) EXPECT_LE(std::abs(lat - 4 * kGridStep) * metres_per_unit, 161.0) << lat;
}

TEST(RouteSearchRules, AStartInsideABarredAreaLeavesIt) {
  GridMaps m;
  std::mt19937 rng(8);
  mapkit::RouteNet net = RandomGrid(10, 10, 0, rng, false, false);
  // Row 0 barred too: the corner node of row 0 and barred column 3 has only
  // barred roads.
  for (mapkit::RouteGroup& g : net.groups)
    for (mapkit::RouteLink& l : g.links)
      if (l.road == 0) l.access = 1;
  m.Put("GRID", net);
  int a = -1, b = -1;
  for (std::size_t i = 0; i < m.graph.v.size(); ++i) {
    if (m.graph.v[i].lat == 0 && m.graph.v[i].lon == 3 * kGridStep) a = static_cast<int>(i);
    if (m.graph.v[i].lat == 6 * kGridStep && m.graph.v[i].lon == 7 * kGridStep) b = static_cast<int>(i);
  }
  RouteRun r = Route(m, 0, m.OnNode(a), 0, m.OnNode(b), &m.params);
  ASSERT_EQ(r.status, 0);
  // Barred roads only at the start: once a free road is reached the zone's
  // labels are gone.
  const MDB_route_result* h = r.result();
  bool left = false;
  for (std::uint32_t i = 0; i + 1 < h->step_count; ++i) {
    const std::uint32_t road = MDB_route_step_road(h->steps[i]);
    const bool barred = road == 0 || road == 10 + 3;
    if (!barred) left = true;
    EXPECT_FALSE(left && barred) << "step " << i;
  }
  EXPECT_TRUE(left);
}

TEST(RouteSearchRules, OneRoadWithTheNoShortcutFlagMeetsAtOnceAndTheExtraPassesRun) {
  GridMaps m;
  m.Put("CORNER", Corner(false));
  MDB_route_params p = m.params;
  p.no_shortcut = 1;
  const MDB_route_end_point s = OnRoad(m, 0x800, MDB_END_SIDE_A | MDB_END_SIDE_B);
  const MDB_route_end_point g = OnRoad(m, 0x1800, MDB_END_SIDE_A | MDB_END_SIDE_B);
  RouteRun r = Route(m, 0, s, 0, g, &p);
  ASSERT_EQ(r.status, 0);
  EXPECT_GT(r.stats.passes, 2u);
  EXPECT_GE(r.stats.meetings, 1u);
}

}  // namespace

// --- no heap during the set-up --------------------------------------------------------
//
// The program's operators new and delete count while a test asks them to
// (over malloc and free, in every form, so that a sanitizer sees matching
// pairs).

// clang's ThreadSanitizer brings operators new and delete of its own, which
// a program cannot replace; there the test is skipped (the thread pass does
// not run it).
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VD_RUNTIME_OWNS_NEW 1
#endif
#endif

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};

// Every form of new allocates here, so that gcc sees each pointer come from
// malloc and go to free (a new[] that called operator new made it warn of a
// mismatched free).
[[maybe_unused]] void* CountedAllocation(std::size_t n) noexcept {
  if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
}  // namespace

#ifndef VD_RUNTIME_OWNS_NEW
void* operator new(std::size_t n) {
  if (void* p = CountedAllocation(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = CountedAllocation(n)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return CountedAllocation(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return CountedAllocation(n); }
// Not inlined: gcc 12 pairs a new-expression it did not inline (the unity
// batch's other tests) with the free of an inlined delete and warns of a
// mismatch that is none.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

namespace {

TEST(RouteSetupMemory, NothingIsTakenFromTheHeap) {
#ifdef VD_RUNTIME_OWNS_NEW
  GTEST_SKIP() << "the thread checker's operators new and delete cannot be replaced";
#endif
  GridMaps m;
  std::mt19937 rng(12);
  m.Put("GRID", RandomGrid(14, 12, 0, rng, false, false));
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  std::vector<std::uint8_t> memory(1u << 20);
  // Small memory too, so that the label store reclaims and the second pass
  // runs.
  for (std::uint32_t size : {1u << 20, 24000u}) {
    for (MDB_route_params* p : {&m.params, &defaults}) {
      MDB_route_params copy = *p;
      MDB_route_stats stats{};
      const MDB_route_end_point s = m.OnNode(1), g = m.OnNode(150);
      g_allocations = 0;
      g_counting = true;
      const int st = MDB_route_setup(&m.descs[0], &s, &m.descs[0], &g, nullptr, memory.data(), size, &copy, &stats,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      g_counting = false;
      EXPECT_TRUE(st == 0 || st == 2) << st;
      EXPECT_EQ(g_allocations.load(), 0) << size;
    }
  }
}

}  // namespace

namespace {

// --- the start rule and the class tables ----------------------------------------

// A start on row 1 of a plain 7 x 4 grid between (0, 1) and (1, 1), able to
// drive east only, and a goal at (1, 3): the quickest way turns north at
// (1, 1). The farthest east the path goes along row 1.
struct FollowCase {
  GridMaps m;
  int width = 7;
  FollowCase() { m.Put("GRID", mapkit::RouteGrid(width, 4, 8, kGridStep, 3)); }
  int Vertex(int x, int y) const { return y * width + x; }
  MDB_route_end_point Start() const {
    MDB_route_end_point e{};
    const mapkit::RouteLayout& lay = m.layouts[0];
    e.node_a = static_cast<std::int32_t>(lay.nodeOffset[0][Vertex(0, 1)]);
    e.node_b = static_cast<std::int32_t>(lay.nodeOffset[0][Vertex(1, 1)]);
    e.road = 1;
    e.lat = kGridStep;
    e.lon = 0x100;
    e.road_offset = 0x100;
    e.distance_a = 0x100;
    e.distance_b = static_cast<std::uint32_t>(kGridStep) - 0x100;
    e.heading_a = 192;
    e.heading_b = 64;
    e.map_id = m.descs[0].map_id;
    e.flags = MDB_END_SIDE_B | 2u << 12 | 7u << 15 | 2u << 19 | 7u << 22;
    return e;
  }
  // The easternmost grid column the path reaches on row 1, after checking
  // that its steps walk the grid from (1, 1) to the goal.
  int EastmostOnRow1(const RouteRun& r) {
    std::string why;
    EXPECT_GE(WalkSteps(m, r.result(), Vertex(1, 1), Vertex(1, 3), &why), 0) << why;
    int east = -1;
    for (std::uint32_t i = 0; i < r.result()->step_count; ++i) {
      const auto it = m.graph.index.find({0, MDB_route_step_node(r.result()->steps[i])});
      if (it == m.graph.index.end()) continue;
      const auto& v = m.graph.v[it->second];
      if (v.lat == kGridStep) east = std::max(east, v.lon / kGridStep);
    }
    return east;
  }
};

TEST(RouteFollow, WithinTheFollowDistanceTheStartKeepsStraightOn) {
  FollowCase f;
  const scposn_type a{0, 0}, b{0, kGridStep};
  const std::uint32_t step_metres = MDB_route_distance(&a, &b, 1u << 31);
  const MDB_route_end_point s = f.Start();
  const MDB_route_end_point g = f.m.OnNode(f.Vertex(1, 3));
  struct Row {
    const char* what;
    std::int32_t follow;
    std::uint32_t side;
    int east_min, east_max;
  };
  const Row rows[] = {
      {"no follow distance: north at once", 0, MDB_END_SIDE_B, 1, 1},
      // Nodes nearer the start than 3.5 grid steps are passed straight on:
      // (1, 1), (2, 1) and (3, 1); the turn north comes at (4, 1).
      {"3.5 grid steps", static_cast<std::int32_t>(step_metres * 7 / 2), MDB_END_SIDE_B, 4, 4},
      // What the start has of its way to node B counts against it.
      {"1.5 grid steps", static_cast<std::int32_t>(step_metres * 3 / 2), MDB_END_SIDE_B, 2, 2},
      // A start that may go either way has no follow distance.
      {"both ways open", static_cast<std::int32_t>(step_metres * 7 / 2), MDB_END_SIDE_A | MDB_END_SIDE_B, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MDB_route_params p = f.m.params;
    p.follow_distance = row.follow;
    MDB_route_end_point start = s;
    start.flags = (start.flags & ~(MDB_END_SIDE_A | MDB_END_SIDE_B)) | row.side;
    RouteRun r = Route(f.m, 0, start, 0, g, &p);
    ASSERT_EQ(r.status, 0);
    if (row.side == MDB_END_SIDE_B) {
      const int east = f.EastmostOnRow1(r);
      EXPECT_GE(east, row.east_min);
      EXPECT_LE(east, row.east_max);
    } else {
      EXPECT_LE(r.result()->step_count, 3u);
    }
  }
}

TEST(RouteClassSpeeds, AClassWithoutASearchSpeedTakesItsDefault) {
  GridMaps m;
  std::mt19937 rng(21);
  m.Put("GRID", RandomGrid(8, 6, 0, rng, false, false));
  const MDB_route_end_point s = m.OnNode(2), g = m.OnNode(45);
  const RouteRun plain = Route(m, 0, s, 0, g, &m.params);
  ASSERT_EQ(plain.status, 0);
  MDB_route_params p = m.params;
  for (std::uint16_t& v : p.class_speeds) v = 0;
  const RouteRun zero = Route(m, 0, s, 0, g, &p);
  ASSERT_EQ(zero.status, 0);
  // A speed of 0 made every arc free before.
  EXPECT_EQ(zero.stats.best_cost, plain.stats.best_cost);
  EXPECT_GT(zero.stats.best_cost, 0u);
}

TEST(RouteTrigTable, SeventeenLatitudesFromThePoleToTheEquatorAndTheMeanFirst) {
  MDB_route_trig_entry t[MDB_ROUTE_TRIG_ENTRIES];
  MDB_route_trig_table(t, 1 << 29);  // 45 degrees
  EXPECT_EQ(t[0].factor, static_cast<std::uint32_t>(MDB_cos(1 << 29)));
  EXPECT_EQ(t[9].factor, t[0].factor);  // k = 8: 2^30 - 2^29
  EXPECT_NEAR(static_cast<double>(t[9].factor), 0x5A82799A, 0x4000);
  EXPECT_EQ(t[1].factor, 0u);  // the pole
  EXPECT_EQ(t[1].inverse, ~std::uint64_t{0});
  EXPECT_NEAR(static_cast<double>(t[17].factor), 2147483648.0, 4);  // the equator
  EXPECT_NEAR(static_cast<double>(t[17].inverse), 2147483648.0, 4);
  for (std::uint32_t k = 2; k < MDB_ROUTE_TRIG_ENTRIES; ++k) {
    EXPECT_GT(t[k].factor, t[k - 1].factor) << k;
    EXPECT_NEAR(static_cast<double>(t[k].inverse), 4611686018427387904.0 / t[k].factor, 4611686018427387904.0 / t[k].factor * 1e-12 + 1) << k;
  }
}

}  // namespace

namespace {

// --- restrictions over the meeting node -------------------------------------------

// Nodes 0-4 in a line east along road 10 and a detour 1 - 5 - 3 north of it
// on road 11; a prohibition of the whole line 0 - 1 - 2 - 3 - 4, kept at its
// second node (1) and at the one before its last (3).
mapkit::RouteNet LineWithDetour(bool prohibited) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {Road(10), Road(11)};
  std::vector<mapkit::RouteNode> n(6);
  for (int i = 0; i < 5; ++i) n[i].lon = i * kGridStep;
  n[5].lat = kGridStep;
  n[5].lon = 2 * kGridStep;
  auto arc = [&](int from, int to, std::uint8_t link, bool against, std::uint8_t travel, std::uint32_t raw) {
    AddArc(n, from, to, link, against, travel, raw);
  };
  for (int i = 0; i < 4; ++i) {
    arc(i, i + 1, 0, false, 64, 40);
    arc(i + 1, i, 0, true, 192, 40);
  }
  arc(1, 5, 1, false, 32, 50);
  arc(5, 1, 1, true, 160, 50);
  arc(5, 3, 1, false, 96, 50);
  arc(3, 5, 1, true, 224, 50);
  if (prohibited) {
    mapkit::RouteRestriction r;
    r.kind = 5;
    for (std::uint32_t i = 0; i < 5; ++i) r.nodes.push_back(mapkit::RouteChainNode{static_cast<int>(i)});
    r.arcs = {0, 0, 0, 0};
    n[1].records = {r};
    n[3].records = {r};
  }
  g.nodes = n;
  net.groups = {g};
  return net;
}

TEST(RouteSearchRules, AChainProhibitedAcrossTheMeetingNodeDropsTheMeeting) {
  // The two directions meet at node 2, halfway: the forward one never
  // reaches node 3 and the backward one never node 1, where the record is
  // read, so only the chain joined at the meeting shows it.
  for (const bool prohibited : {false, true}) {
    SCOPED_TRACE(prohibited ? "prohibited" : "free");
    GridMaps m;
    m.Put("LINE", LineWithDetour(prohibited));
    const RouteRun r = CornerRoute(m, 0, 4, 0, 1);
    ASSERT_EQ(r.status, 0);
    const MDB_route_result* h = r.result();
    bool detour = false;
    for (std::uint32_t i = 0; i < h->step_count; ++i)
      if (MDB_route_step_road(h->steps[i]) == 11) detour = true;
    EXPECT_EQ(detour, prohibited);
    std::string why;
    EXPECT_GE(WalkSteps(m, h, 0, 4, &why), 0) << why;
  }
}

}  // namespace

namespace {

// East from S (0) to X (1), north over an arc `raw` long to Y (2), west to
// G (3): two left turns around a short arc make a U-turn.
mapkit::RouteNet UTurnAroundAShortArc(std::uint32_t raw) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {Road(10), Road(11), Road(12)};
  std::vector<mapkit::RouteNode> n(4);
  const std::int32_t d = static_cast<std::int32_t>(raw * 256);
  n[1].lon = n[2].lon = kGridStep;
  n[2].lat = n[3].lat = d;
  auto arc = [&](int from, int to, std::uint8_t link, bool against, std::uint8_t travel, std::uint32_t length) {
    AddArc(n, from, to, link, against, travel, length);
  };
  arc(0, 1, 0, false, 64, 40);
  arc(1, 0, 0, true, 192, 40);
  arc(1, 2, 1, false, 0, raw);
  arc(2, 1, 1, true, 128, raw);
  arc(2, 3, 2, false, 192, 40);
  arc(3, 2, 2, true, 64, 40);
  g.nodes = n;
  net.groups = {g};
  return net;
}

TEST(RouteSearchRules, AUTurnAroundAShortArcCountsWhereverTheDirectionsMeet) {
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  auto cost = [&](std::uint32_t raw, std::uint8_t per_turn) {
    GridMaps m;
    m.Put("UTURN", UTurnAroundAShortArc(raw));
    const RouteRun r = CornerRoute(m, 0, 3, defaults.turn_cost_factor, per_turn);
    EXPECT_EQ(r.status, 0);
    return r.stats.best_cost;
  };
  // One direction alone sees both turns; taking turns, the two meet at Y.
  const std::uint32_t alone = cost(4, 255), meeting = cost(4, 1);
  EXPECT_EQ(meeting, alone);
  // An arc of 31 m is no short arc: a little longer, and no U-turn.
  EXPECT_GT(alone, cost(13, 1) + 10);
}

}  // namespace

namespace {

// --- level raising ----------------------------------------------------------------

// Open labels of level 0 on the four nodes of a row whose second node has
// arcs up to level 3; raising the level from 2 to 3 in profile 0 keeps no
// label below the new level.
// A search context over the first map of `m` with labels opened by hand.
// A search control block over the maps (the first map's slot in `slot`)
// whose labels a test places itself.
struct MapSearch {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(64 * 1024);
  MDB_route_ctx ctx;
  std::uint16_t slot = 0xFFFF;
  std::vector<std::uint16_t> slots;
  const GridMaps& m;
  MapSearch(GridMaps& maps, MDB_route_params* p) : m(maps) {
    EXPECT_EQ(MDB_route_ctx_init(&ctx, p, memory.data(), static_cast<std::uint32_t>(memory.size())), 0);
    for (MDB_route_map_desc& d : maps.descs) {
      slots.push_back(0xFFFF);
      EXPECT_EQ(MDB_route_add_map(&ctx, &d, &slots.back(), false), 0);
    }
    slot = slots.front();
  }
  ~MapSearch() { MDB_route_release_maps(&ctx, nullptr, 0); }
  // The node id of map `map`'s node at a place.
  std::uint32_t At(int map, std::int32_t lat, std::int32_t lon) const {
    for (const Vertex& v : m.graph.v)
      if (v.map == map && v.lat == lat && v.lon == lon) return MDB_route_node_id(slots[map], v.offset);
    ADD_FAILURE() << "no node of map " << map << " at " << lat << ", " << lon;
    return MDB_ROUTE_NO_NODE;
  }
  // An open seed-like label at node `i` of the first group.
  bool Open(std::uint32_t i, std::uint32_t cost, std::uint16_t search_flags) {
    MDB_route_label* l = MDB_route_label_alloc(&ctx, 0);
    EXPECT_NE(l, nullptr);
    if (!l) return false;
    l->node = MDB_route_node_id(slot, m.layouts[0].nodeOffset[0][i]);
    l->pred = l->pred2 = MDB_ROUTE_NO_NODE;
    l->arc = l->pred_arc = 255;
    l->arc_word = 0xFFFFFF;
    l->cost = cost;
    l->search_flags = search_flags;
    EXPECT_TRUE(MDB_route_open_insert(&ctx, 0, l));
    return true;
  }
};

std::uint32_t OpenAfterRaise(std::uint32_t format_flags) {
  GridMaps m;
  mapkit::RouteNet net = mapkit::RouteGrid(4, 1, 8, kGridStep, 3);
  net.formatFlags = format_flags;
  for (mapkit::RouteNode& n : net.groups[0].nodes) n.level = 0;
  net.groups[0].nodes[1].level = 3;
  m.Put("ROW", net);
  MDB_route_params p;
  MDB_route_params_init(&p);
  p.level_profile = 0;
  MapSearch s(m, &p);
  for (std::uint32_t i = 0; i < 4; ++i)
    if (!s.Open(i, 10 + i, 0)) break;
  s.ctx.dir[0].level = 2;
  MDB_route_raise_level(&s.ctx, 0);
  EXPECT_EQ(s.ctx.dir[0].level, 3);
  return s.ctx.dir[0].open;
}

TEST(RouteLevels, WhenEveryMapHasFlag9ARaiseMeasuresLabelsByTheirNodesArcs) {
  EXPECT_EQ(OpenAfterRaise(0), 0u);
  EXPECT_EQ(OpenAfterRaise(0x200), 1u);
}

// A label at the middle node of a 3 x 3 grid's major top row (level class 1,
// road class 2), whose third arc goes down the minor middle column (level
// 0): expanded by a direction at `level`, the labels it opens (reported as
// opened).
bool CountOpened(std::int32_t phase, const MDB_route_label_pos*, const MDB_route_label_pos*, std::int32_t, void* n) {
  if (phase == 0) ++*static_cast<std::uint32_t*>(n);
  return true;
}
std::uint32_t OpenedFromTheTopRow(std::uint8_t level) {
  GridMaps m;
  m.Put("GRID", mapkit::RouteGrid(3, 3, 8, kGridStep, 2));
  MDB_route_params p;
  MDB_route_params_init(&p);
  p.no_label_callbacks = 0;
  MapSearch s(m, &p);
  if (!s.Open(1, 10, 2)) return 0;
  s.ctx.dir[0].level = level;
  std::uint32_t opened = 0;
  s.ctx.progress_cb = CountOpened;
  s.ctx.progress_ctx = &opened;
  EXPECT_EQ(MDB_route_expand(&s.ctx, 0), 0);
  return opened;
}

// Once a direction has climbed, the roads below its level are left behind:
// a successor of a lower level is not opened (the top level's slack for
// special vehicles aside).
TEST(RouteLevels, AboveLevel0AnExpansionOpensNoLabelOfALowerLevel) {
  EXPECT_EQ(OpenedFromTheTopRow(0), 3u);
  EXPECT_EQ(OpenedFromTheTopRow(1), 2u);
  EXPECT_EQ(OpenedFromTheTopRow(3), 0u);
}

// Left behind below the level, the top row's three successors are freed as
// soon as made: the store ends with as many free blocks as a plain close of
// P leaves, but its low-water mark and its peak of open labels count the
// block each successor took.
TEST(RouteLevels, ASuccessorLeftBehindStillCountsTheBlockItTook) {
  GridMaps m;
  m.Put("GRID", mapkit::RouteGrid(3, 3, 8, kGridStep, 2));
  MDB_route_params p;
  MDB_route_params_init(&p);
  MapSearch s(m, &p);
  ASSERT_TRUE(s.Open(1, 10, 2));
  s.ctx.dir[0].level = 3;
  s.ctx.stats = &s.ctx.store_stats;
  s.ctx.store_stats = MDB_route_store_stats{};
  const std::uint32_t free_before = s.ctx.store.free_blocks, open_before = s.ctx.open_count[0] + s.ctx.open_count[1];
  ASSERT_EQ(s.ctx.store.low_water, free_before);
  ASSERT_EQ(MDB_route_expand(&s.ctx, 0), 0);
  EXPECT_EQ(s.ctx.store.low_water, free_before - 1);
  EXPECT_EQ(s.ctx.store_stats.max_open, open_before + 1);
}

// --- the hand-over at a boundary node ----------------------------------------------

// Two maps of 3 x 3 nodes that both hold the road along their shared edge
// (the west map's east column is the east map's west column), and a label
// handed over at its middle node X into the east map, having come south
// (from Y, north of X) in the west map. The edge road goes on south to Z.
struct HandOver {
  GridMaps m;
  std::int32_t edge_lon = 2 * kGridStep;
  std::pair<std::int32_t, std::int32_t> x{kGridStep, 2 * kGridStep}, y{0, 2 * kGridStep}, z{2 * kGridStep, 2 * kGridStep};
  HandOver() {
    std::mt19937 rng(3);
    m.Put("WEST", RandomGrid(3, 3, 0, rng, false, true));
    m.Put("EAST", RandomGrid(3, 3, 2 * kGridStep, rng, true, false));
    m.graph.JoinBoundaries();
  }
  // A label of direction `dir` without a road of its own.
  static MDB_route_label* NewLabel(MapSearch& s, int dir, std::uint32_t node, std::uint32_t pred, std::uint32_t pred2,
                                   std::uint8_t arc, std::uint32_t cost) {
    MDB_route_label* l = MDB_route_label_alloc(&s.ctx, dir);
    if (!l) return nullptr;
    *l = MDB_route_label{};
    l->node = node;
    l->pred = pred;
    l->pred2 = pred2;
    l->arc = arc;
    l->pred_arc = 0;
    l->arc_word = 0xFFFFFF;
    l->cost = cost;
    l->store_flags = dir ? MDB_LABEL_BACKWARD : 0;
    return l;
  }
  // The handed-over label, open in the forward direction.
  MDB_route_label* Label(MapSearch& s) const {
    MDB_route_label* l =
        NewLabel(s, 0, s.At(1, x.first, x.second), s.At(0, x.first, x.second), s.At(0, y.first, y.second), 255, 100);
    if (l) { EXPECT_TRUE(MDB_route_open_insert(&s.ctx, 0, l)); }
    return l;
  }
};

struct OpenedPlaces {
  std::vector<std::pair<std::int32_t, std::int32_t>> at;
  static bool Call(std::int32_t phase, const MDB_route_label_pos* first, const MDB_route_label_pos*, std::int32_t,
                   void* ctx) {
    if (phase == 0 && first) static_cast<OpenedPlaces*>(ctx)->at.push_back({first->lat, first->lon});
    return true;
  }
  std::size_t Count(const std::pair<std::int32_t, std::int32_t>& place) const {
    return static_cast<std::size_t>(std::count(at.begin(), at.end(), place));
  }
};

// The east map's own arc back north is the way the label came: a U-turn,
// not followed unless U-turns are allowed; straight on south it goes.
TEST(RouteHandOver, AHandedOverLabelDoesNotTurnBackTheWayItCame) {
  for (std::uint8_t uturns : {0, 1}) {
    SCOPED_TRACE(int{uturns});
    HandOver h;
    MDB_route_params p;
    MDB_route_params_init(&p);
    p.no_label_callbacks = 0;
    p.uturns_allowed = uturns;
    MapSearch s(h.m, &p);
    s.ctx.dir[0].flushed = 1;  // no pending list: the continuation back west is opened too
    ASSERT_NE(h.Label(s), nullptr);
    OpenedPlaces opened;
    s.ctx.progress_cb = OpenedPlaces::Call;
    s.ctx.progress_ctx = &opened;
    ASSERT_EQ(MDB_route_expand(&s.ctx, 0), 0);
    EXPECT_EQ(opened.Count(h.z), 1u);
    EXPECT_EQ(opened.Count(h.y), uturns ? 1u : 0u);
    EXPECT_EQ(opened.Count(h.x), 0u);  // nor is it handed straight back west
  }
}

// Handed on once more, from the east map back into the west map (where
// more maps meet a place a label may pass several): the way it came is
// still the west map's arc north, that of the last map reached over an arc.
TEST(RouteHandOver, ALabelHandedOverTwiceStillKnowsTheWayItCame) {
  HandOver h;
  MDB_route_params p;
  MDB_route_params_init(&p);
  p.no_label_callbacks = 0;
  MapSearch s(h.m, &p);
  s.ctx.dir[0].flushed = 1;
  // The first hand-over is closed at once: it never enters the open set,
  // which only the search itself takes closed labels out of.
  MDB_route_label* first = HandOver::NewLabel(s, 0, s.At(1, h.x.first, h.x.second), s.At(0, h.x.first, h.x.second),
                                              s.At(0, h.y.first, h.y.second), 255, 100);
  ASSERT_NE(first, nullptr);
  const std::uint32_t east = first->node, west = first->pred;
  ASSERT_EQ(MDB_route_label_close(&s.ctx, 0, first), 0);
  MDB_route_label* again = HandOver::NewLabel(s, 0, west, east, west, 255, 100);
  ASSERT_NE(again, nullptr);
  again->pred_arc = 255;  // the arc of the first hand-over
  ASSERT_TRUE(MDB_route_open_insert(&s.ctx, 0, again));
  OpenedPlaces opened;
  s.ctx.progress_cb = OpenedPlaces::Call;
  s.ctx.progress_ctx = &opened;
  ASSERT_EQ(MDB_route_expand(&s.ctx, 0), 0);
  EXPECT_EQ(opened.Count(h.z), 1u);
  EXPECT_EQ(opened.Count(h.y), 0u);
}

// A boundary node charges no turn, but where the label handed over at X
// meets a backward label that goes on north to Y the route turns back:
// the meeting costs the U-turn's turns; going on south to Z it costs the
// two labels' costs alone.
TEST(RouteHandOver, AMeetingThatTurnsBackWhereALabelWasHandedOverCostsTheUTurn) {
  struct Case {
    bool back;
    bool dearer;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    HandOver h;
    MDB_route_params p;
    MDB_route_params_init(&p);
    MapSearch s(h.m, &p);
    MDB_route_label* r = h.Label(s);
    ASSERT_NE(r, nullptr);
    const auto& on = c.back ? h.y : h.z;
    MDB_route_label* q = HandOver::NewLabel(s, 1, r->node, s.At(1, on.first, on.second), MDB_ROUTE_NO_NODE, 0, 50);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(MDB_route_label_close(&s.ctx, 1, q), 0);
    bool recorded = false;
    ASSERT_EQ(MDB_route_meet(&s.ctx, r, 0, &recorded), 0);
    ASSERT_TRUE(recorded);
    if (c.dearer) {
      EXPECT_GT(s.ctx.best_cost, 150u);
    } else {
      EXPECT_EQ(s.ctx.best_cost, 150u);
    }
  }
}

}  // namespace

namespace {

// --- extra arc steps ------------------------------------------------------------------

// n0 - n1 - n2 - n3 east along road 10, bending at n1 to the north-east.
mapkit::RouteNet FourOnARoad() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {Road(10)};
  std::vector<mapkit::RouteNode> n(4);
  for (int i = 0; i < 4; ++i) n[i].lon = i * kGridStep;
  const std::uint8_t travel[3] = {64, 32, 64};
  for (int i = 0; i < 3; ++i) {
    AddArc(n, i, i + 1, 0, false, travel[i], 40);
    AddArc(n, i + 1, i, 0, true, static_cast<std::uint8_t>(travel[i] + 128), 40);
  }
  g.nodes = n;
  net.groups = {g};
  return net;
}

struct StepArray {
  std::vector<MDB_route_step> steps;
  MDB_route_result result{};
  StepArray(const GridMaps& m, std::initializer_list<std::pair<int, std::uint32_t>> nodes_roads) {
    steps.resize(nodes_roads.size() + 4);
    std::size_t k = 0;
    for (auto [node, road] : nodes_roads) {
      MDB_route_step& s = steps[k++];
      s.map_id = m.descs[0].map_id;
      const std::uint32_t off = m.layouts[0].nodeOffset[0][node];
      s.node[0] = static_cast<std::uint8_t>(off);
      s.node[1] = static_cast<std::uint8_t>(off >> 8);
      s.node[2] = static_cast<std::uint8_t>(off >> 16);
      s.road[0] = static_cast<std::uint8_t>(road);
      s.road[1] = static_cast<std::uint8_t>(road >> 8);
      s.road[2] = static_cast<std::uint8_t>(road >> 16);
      s.length = 30000;  // circle units: about three arcs
      s.speed_class = 3;
      s.sub_step = 7;
    }
    result.step_count = static_cast<std::uint32_t>(nodes_roads.size());
    result.steps = steps.data();
  }
  const void* End(std::size_t room) const { return steps.data() + result.step_count + room; }
  std::uint32_t Node(std::uint32_t i) const { return MDB_route_step_node(steps[i]); }
};

TEST(RouteArcSteps, AnExtraStepMarksTheNodeTheRouteSkippedOnItsRoad) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  std::uint32_t arc_units = 0;
  auto n = [&](int i) { return m.layouts[0].nodeOffset[0][i]; };
  {
    // Forward from n0 towards n2: n1 comes after it, taking what step 0 is
    // longer than the arc; the road bends there by -32 (stored 56).
    StepArray a(m, {{0, 10}, {2, 10}, {3, 0xFFFFFF}});
    std::uint32_t i = 0;
    ASSERT_EQ(MDB_route_insert_arc_step(&m.descs[0], nullptr, &a.result, &i, a.End(1), true), 0);
    ASSERT_EQ(a.result.step_count, 4u);
    EXPECT_EQ(i, 0u);
    EXPECT_EQ(a.Node(1), n(1));
    EXPECT_EQ(a.Node(2), n(2));
    EXPECT_EQ(MDB_route_step_road(a.steps[1]), 10u);
    EXPECT_EQ(a.steps[0].length + a.steps[1].length, 30000u);
    arc_units = a.steps[0].length;
    EXPECT_GT(arc_units, 0u);
    EXPECT_LT(arc_units, 30000u);
    EXPECT_EQ(a.steps[1].flags & 0x3F, 56u);
    EXPECT_EQ(a.steps[1].time, 0u);
    EXPECT_EQ(a.steps[1].speed_class, 3);
  }
  {
    // Backward at n2 (arrived from n0): n1 goes before it, with the arc's
    // length taken from step 0, and the index moves on.
    StepArray a(m, {{0, 10}, {2, 10}, {3, 0xFFFFFF}});
    std::uint32_t i = 1;
    ASSERT_EQ(MDB_route_insert_arc_step(&m.descs[0], nullptr, &a.result, &i, a.End(1), false), 0);
    ASSERT_EQ(a.result.step_count, 4u);
    EXPECT_EQ(i, 2u);
    EXPECT_EQ(a.Node(1), n(1));
    EXPECT_EQ(a.Node(2), n(2));
    EXPECT_EQ(a.steps[1].length, arc_units);  // n1 - n2 is as long as n0 - n1
    EXPECT_EQ(a.steps[0].length, 30000u - arc_units);
    EXPECT_EQ(a.steps[1].lon, kGridStep);
  }
  struct Row {
    const char* what;
    std::initializer_list<std::pair<int, std::uint32_t>> steps;
    std::uint32_t index;
    bool forward;
    std::size_t room;
    int status;
    std::uint32_t count;
  };
  const Row rows[] = {
      {"the arc leads to the next step's node", {{0, 10}, {1, 10}, {3, 0xFFFFFF}}, 0, true, 1, 0, 3},
      {"no arc of the road", {{0, 11}, {2, 10}, {3, 0xFFFFFF}}, 0, true, 1, 1, 3},
      {"no arc on in the step's direction", {{3, 10}, {2, 10}, {1, 0xFFFFFF}}, 0, true, 1, 1, 3},
      {"no room for one more step", {{0, 10}, {2, 10}, {3, 0xFFFFFF}}, 0, true, 0, 2, 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StepArray a(m, row.steps);
    std::uint32_t i = row.index;
    EXPECT_EQ(MDB_route_insert_arc_step(&m.descs[0], nullptr, &a.result, &i, a.End(row.room), row.forward), row.status);
    EXPECT_EQ(a.result.step_count, row.count);
  }
}

}  // namespace

namespace {

// --- the route set ------------------------------------------------------------------

TEST(RouteSet, ThePathsRoadsJoinTheSetUntilItIsFull) {
  GridMaps m;
  std::mt19937 rng(31);
  m.Put("GRID", RandomGrid(8, 6, 0, rng, false, false));
  const MDB_route_end_point s = m.OnNode(1), g = m.OnNode(46);
  auto run = [&](MDB_route_set* set) {
    RouteRun r;
    r.memory.assign(1u << 20, 0);
    MDB_route_params p = m.params;
    r.status = MDB_route_setup(&m.descs[0], &s, &m.descs[0], &g, nullptr, r.memory.data(), 1u << 20, &p, &r.stats,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, set);
    return r;
  };
  // Room enough: every road of the path is in the set once, a road already
  // there is not added again.
  std::vector<std::uint32_t> refs(64);
  const std::uint32_t held = MDB_route_set_ref(m.descs[0].map_id, 0xABCDE);  // no road of the grid
  refs[0] = held;
  MDB_route_set set{refs.data(), 1, 1, 64, 0};
  const RouteRun r = run(&set);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(set.index, 0);
  std::vector<std::uint32_t> want{held};
  const MDB_route_result* h = r.result();
  for (std::uint32_t i = 0; i < h->step_count; ++i) {
    const std::uint32_t road = MDB_route_step_road(h->steps[i]);
    if (road == 0xFFFFFF) continue;
    const std::uint32_t ref = MDB_route_set_ref(h->steps[i].map_id, road);
    if (std::find(want.begin(), want.end(), ref) == want.end()) want.push_back(ref);
  }
  ASSERT_GT(want.size(), 2u);
  EXPECT_EQ(set.count, want.size());
  for (std::uint32_t k = 0; k < set.count; ++k)
    EXPECT_NE(std::find(want.begin(), want.end(), refs[k]), want.end()) << k;

  // Full after one: the set is switched off and the route is still found.
  MDB_route_set small{refs.data(), 0, 0, 1, 5};
  EXPECT_EQ(run(&small).status, 0);
  EXPECT_EQ(small.index, -1);
  EXPECT_EQ(small.count, 1u);
  // Switched off before: nothing is added.
  MDB_route_set off{refs.data(), 0, 0, 64, -1};
  EXPECT_EQ(run(&off).status, 0);
  EXPECT_EQ(off.count, 0u);
}

}  // namespace

namespace {

// --- path assembly --------------------------------------------------------------------

// A control block over the maps of `m` for the assembly alone, with
// `free_bytes` of free work memory behind the steps.
struct Assembly {
  MDB_route_params params{};
  MDB_route_ctx ctx{};
  std::vector<MDB_route_map_desc*> slots;
  std::vector<std::uint8_t> free;
  MDB_route_end_point start{}, goal{};
  Assembly(GridMaps& m, std::uint32_t free_bytes = 1u << 16) {
    MDB_route_params_init(&params);
    ctx.params = &params;
    MDB_route_costs_init(&ctx.costs, &params);
    for (MDB_route_map_desc& d : m.descs) slots.push_back(&d);
    ctx.maps.slots = slots.data();
    ctx.maps.used = ctx.maps.max_maps = static_cast<std::uint16_t>(slots.size());
    ctx.maps.node_bits = 24;
    ctx.bridge_slot = 0xFFFF;
    free.assign(free_bytes + 16, 0);
    ctx.free_begin = reinterpret_cast<std::uint8_t*>((reinterpret_cast<std::uintptr_t>(free.data()) + 15) & ~std::uintptr_t{15});
    ctx.free_end = ctx.free_begin + free_bytes;
    start.node_b = goal.node_b = -1;
    start.road = goal.road = -1;
  }
  int Run(StepArray& a, std::size_t room = 4) {
    start.map_id = goal.map_id = a.steps[0].map_id;
    return MDB_route_assemble(&ctx, &a.result, &start, &goal, MDB_ROUTE_NO_NODE, a.End(room));
  }
};

std::uint32_t RoundedMetres(std::uint32_t units) {
  const unsigned __int128 x = static_cast<unsigned __int128>(units) * 40076594u;
  return static_cast<std::uint32_t>((x + (static_cast<unsigned __int128>(1) << 31)) >> 32);
}

TEST(RouteAssembly, OneStepAddsItsOwnValuesToTheStartsAndMakesNoStepSums) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  StepArray a(m, {{0, 10}});
  a.steps[0].length = 50;  // metres already: the last step's stretch to the goal
  a.steps[0].time = 5;
  a.steps[0].cost = 9;
  a.result.start_length = 100;
  a.result.start_time = 10;
  a.result.start_cost = 1000;
  a.result.junction_cost = 7;
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(a.Node(0));
  ASSERT_EQ(as.Run(a), 0);
  ASSERT_EQ(a.result.step_count, 1u);
  EXPECT_EQ(a.steps[0].length, 50u);
  EXPECT_EQ(a.steps[0].time, 5u);
  EXPECT_EQ(a.steps[0].cost, 9u);
  EXPECT_EQ(a.result.length, 150u);
  EXPECT_EQ(a.result.time, 15u);
  EXPECT_EQ(a.result.cost, 1016u);
}

TEST(RouteAssembly, AFirstNodeThatIsNoEndOfTheStartRoadIsRefused) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  StepArray a(m, {{2, 10}, {3, 0xFFFFFF}});
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(m.layouts[0].nodeOffset[0][0]);
  as.start.node_b = static_cast<std::int32_t>(m.layouts[0].nodeOffset[0][1]);
  EXPECT_EQ(as.Run(a), 1);
  // Its node B is an end of the road the route arrives on.
  as.start.node_b = static_cast<std::int32_t>(a.Node(0));
  EXPECT_EQ(as.Run(a), 0);
}

TEST(RouteAssembly, TheFreeWorkMemoryMustHoldTheScratchBlock) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  for (std::uint32_t bytes : {10315u, 10316u}) {
    SCOPED_TRACE(bytes);
    StepArray a(m, {{0, 10}, {3, 0xFFFFFF}});
    Assembly as(m, bytes);
    as.start.node_a = static_cast<std::int32_t>(a.Node(0));
    EXPECT_EQ(as.Run(a), bytes < 10316 ? 2 : 0);
  }
}

TEST(RouteAssembly, StepLengthsBecomeMetresRoundedHalfUp) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  for (std::uint32_t units : {0u, 1u, 53u, 54u, 107u, 0x10000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(units);
    StepArray a(m, {{2, 10}, {3, 0xFFFFFF}});  // neighbouring nodes: no extra step between them
    a.steps[0].length = units;
    Assembly as(m);
    as.start.node_a = static_cast<std::int32_t>(a.Node(0));
    ASSERT_EQ(as.Run(a), 0);
    EXPECT_EQ(a.steps[0].length, RoundedMetres(units));
    EXPECT_EQ(a.steps[0].length, static_cast<std::uint32_t>((((std::uint64_t{units} * 40076594u) >> 31) + 1) >> 1));
  }
}

// Road 10 from n0 east to n1, where it bends right to the south through n2
// to n3; road 11 goes on east from n1 to n4: every arc 40 long.
mapkit::RouteNet BendWithASideRoad() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  g.links = {Road(10), Road(11)};
  std::vector<mapkit::RouteNode> n(5);
  n[1].lon = kGridStep;
  n[2].lon = n[3].lon = kGridStep;
  n[2].lat = -kGridStep;
  n[3].lat = -2 * kGridStep;
  n[4].lon = 2 * kGridStep;
  const int road10[4] = {0, 1, 2, 3};
  const std::uint8_t travel[3] = {64, 128, 128};
  for (int k = 0; k < 3; ++k) {
    AddArc(n, road10[k], road10[k + 1], 0, false, travel[k], 40);
    AddArc(n, road10[k + 1], road10[k], 0, true, static_cast<std::uint8_t>(travel[k] + 128), 40);
  }
  AddArc(n, 1, 4, 1, false, 64, 40);
  AddArc(n, 4, 1, 1, true, 192, 40);
  g.nodes = n;
  net.groups = {g};
  return net;
}

// The path names only the nodes where it changes roads; a node of its road
// that it passes gets a step of its own, as long as the arc to it, and keeps
// it where the driver turns there.
TEST(RouteAssembly, ANodeThePathPassesOnItsRoadGetsAnExtraStep) {
  GridMaps m;
  m.Put("BEND", BendWithASideRoad());
  const std::uint32_t units = static_cast<std::uint32_t>((std::uint64_t{1000} << 32) / 40076594u);  // 1 km
  {
    StepArray a(m, {{0, 10}, {3, 0xFFFFFF}});
    a.steps[0].length = units;
    Assembly as(m);
    as.start.node_a = static_cast<std::int32_t>(a.Node(0));
    ASSERT_EQ(as.Run(a), 0);
    // n1 with the right turn; n2 (straight on) went into the step before.
    ASSERT_EQ(a.result.step_count, 3u);
    EXPECT_EQ(a.Node(1), m.layouts[0].nodeOffset[0][1]);
    EXPECT_EQ(MDB_route_step_road(a.steps[1]), 10u);
    EXPECT_EQ(MDB_route_step_kind(a.steps[1]), 2u);  // right
    EXPECT_EQ(a.Node(2), m.layouts[0].nodeOffset[0][3]);
    // The first step is as long as its arc, the second takes the rest.
    EXPECT_GT(a.steps[0].length, 0u);
    EXPECT_LT(a.steps[0].length, 1000u / 2);
    EXPECT_NEAR(double(a.steps[0].length) + a.steps[1].length, 1000.0, 1.0);
  }
  {
    // Without room for the extra step the assembly asks for more memory.
    StepArray a(m, {{0, 10}, {3, 0xFFFFFF}});
    a.steps[0].length = units;
    Assembly as(m);
    as.start.node_a = static_cast<std::int32_t>(a.Node(0));
    EXPECT_EQ(as.Run(a, 0), 2);
  }
}

// Road 10 of FourOnARoad damaged: the arc on from n2 points back to n1, so
// the road never reaches n3 along its direction.
mapkit::RouteNet FourOnARoadLoopingBack() {
  mapkit::RouteNet net = FourOnARoad();
  for (mapkit::RouteArc& arc : net.groups[0].nodes[2].arcs)
    if (!arc.against) arc.target = 1;
  return net;
}

// The steps along a road stop at a node the walk passed: with the work
// memory of a whole route (the caller would double it after status 2 and
// walk the loop again) the assembly ends with status 1, having added a
// step for each node at most twice.
TEST(RouteAssembly, ARoadThatLoopsBackInADamagedNetworkEndsTheAssembly) {
  GridMaps m;
  m.Put("LOOP", FourOnARoadLoopingBack());
  const std::uint32_t units = static_cast<std::uint32_t>((std::uint64_t{1000} << 32) / 40076594u);
  StepArray a(m, {{0, 10}, {3, 0xFFFFFF}});
  a.steps.resize(4096);
  a.result.steps = a.steps.data();
  a.steps[0].length = units;
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(a.Node(0));
  EXPECT_EQ(as.Run(a, 4000), 1);
  EXPECT_LE(a.result.step_count, 2u + 2 * 4);
  // The whole route: the search meets the goal's direction at n2, and the
  // path's one step along road 10 loops in the assembly.
  auto vertex = [&](int k) { return m.graph.index.at({0, m.layouts[0].nodeOffset[0][k]}); };
  MDB_route_params p;
  MDB_route_params_init(&p);
  for (std::uint32_t size : {1u << 16, 1u << 20}) {
    SCOPED_TRACE(size);
    const RouteRun r = Route(m, 0, m.OnNode(vertex(0)), 0, m.OnNode(vertex(3)), &p, size);
    EXPECT_EQ(r.status, MDB_FAIL);
  }
}

struct HostTimes {
  std::uint32_t unknown_from;  // the node whose step the host cannot time
  std::vector<std::uint32_t> asked;
  static std::int32_t Answer(const MDB_route_arc_record* arc, void* data) {
    auto* h = static_cast<HostTimes*>(data);
    h->asked.push_back(arc->node_from);
    return arc->node_from == h->unknown_from ? -1 : 10;
  }
};

TEST(RouteAssembly, AHostAnswerOfMinusOneMakesTheTotalTimeUnknownForTheRestOfThePass) {
  GridMaps m;
  m.Put("FOUR", FourOnARoad());
  StepArray a(m, {{0, 10}, {1, 10}, {2, 10}, {3, 0xFFFFFF}});
  for (std::uint8_t k = 0; k < 3; ++k) a.steps[k].speed_class = k;  // three steps of their own
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(a.Node(0));
  HostTimes host{a.Node(1), {}};
  as.ctx.costs.arc_cost_cb = HostTimes::Answer;
  as.ctx.costs.arc_cost_data = &host;
  ASSERT_EQ(as.Run(a), 0);
  ASSERT_EQ(a.result.step_count, 4u);
  EXPECT_EQ(host.asked.size(), 3u);  // every step but the last
  EXPECT_EQ(a.result.time, 0xFFFFFFFFu);
  auto word28 = [&](int k) {
    std::uint32_t w;
    std::memcpy(&w, &a.steps[k].speed_class, 4);
    return w;
  };
  EXPECT_EQ(word28(0), 10u);
  EXPECT_EQ(word28(1), 0xFFFFFFFFu);
  EXPECT_EQ(word28(2), 10u);  // answered, yet the total stays unknown
  EXPECT_EQ(word28(3), 0u);
  // Without the unknown answer the host's times add to the total.
  StepArray b(m, {{0, 10}, {1, 10}, {2, 10}, {3, 0xFFFFFF}});
  for (std::uint8_t k = 0; k < 3; ++k) b.steps[k].speed_class = k;
  StepArray plain = b;
  plain.result.steps = plain.steps.data();
  Assembly as2(m);
  as2.start = as.start;
  ASSERT_EQ(as2.Run(plain), 0);
  HostTimes known{0xFFFFFFFF, {}};
  as2.ctx.costs.arc_cost_cb = HostTimes::Answer;
  as2.ctx.costs.arc_cost_data = &known;
  ASSERT_EQ(as2.Run(b), 0);
  EXPECT_EQ(b.result.time, plain.result.time + 30);
}

// Three small maps of one product side by side; the middle one the route
// touches at a single node.
TEST(RouteAssembly, AMapTouchedAtOneNodeIsEnteredAndLeftAtTwoSteps) {
  GridMaps m;
  for (int k = 0; k < 3; ++k) {
    mapkit::RouteNet net = FourOnARoad();
    for (mapkit::RouteGroup& g : net.groups) {
      g.baseLon += k * 3 * kGridStep;
      for (mapkit::RouteNode& n : g.nodes) n.lon += k * 3 * kGridStep;
    }
    m.Put("MAP" + std::to_string(k), net);
  }
  StepArray a(m, {{0, 10}, {3, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 10}, {3, 0xFFFFFF}});
  a.steps[1].map_id = m.descs[0].map_id;
  a.steps[2].map_id = m.descs[1].map_id;
  a.steps[3].map_id = m.descs[2].map_id;
  a.steps[4].map_id = m.descs[2].map_id;
  a.steps[2].length = 0x10000;
  a.steps[2].time = 5;
  a.steps[2].cost = 6;
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(a.Node(0));
  as.start.map_id = m.descs[0].map_id;
  as.goal.map_id = m.descs[2].map_id;
  ASSERT_EQ(MDB_route_assemble(&as.ctx, &a.result, &as.start, &as.goal, MDB_ROUTE_NO_NODE, a.End(4)), 0);
  ASSERT_EQ(a.result.step_count, 6u);
  EXPECT_EQ(a.steps[2].map_id, m.descs[1].map_id);
  EXPECT_EQ(a.steps[3].map_id, m.descs[1].map_id);
  EXPECT_EQ(a.Node(2), a.Node(3));
  EXPECT_EQ(a.steps[2].length, 0u);
  EXPECT_EQ(a.steps[2].time, 0u);
  EXPECT_EQ(a.steps[2].cost, 0u);
  EXPECT_EQ(a.steps[3].length, RoundedMetres(0x10000));
  EXPECT_GE(a.steps[3].time, 5u);
  // Both ways out of a map: a kind-20 step, into one a kind-21 step; maps
  // of one product and family keep no crossing record.
  EXPECT_EQ(MDB_route_step_kind(a.steps[1]), 20);
  EXPECT_EQ(MDB_route_step_kind(a.steps[2]), 21);
  EXPECT_EQ(MDB_route_step_kind(a.steps[3]), 20);
  EXPECT_EQ(a.steps[1].manoeuvre >> 5, 0);
  EXPECT_EQ(a.steps[3].manoeuvre >> 5, 0);
  // No room for the copy: status 2.
  StepArray b(m, {{0, 10}, {3, 0xFFFFFF}, {0, 0xFFFFFF}, {0, 10}, {3, 0xFFFFFF}});
  b.steps[1].map_id = m.descs[0].map_id;
  b.steps[2].map_id = m.descs[1].map_id;
  b.steps[3].map_id = m.descs[2].map_id;
  b.steps[4].map_id = m.descs[2].map_id;
  EXPECT_EQ(MDB_route_assemble(&as.ctx, &b.result, &as.start, &as.goal, MDB_ROUTE_NO_NODE, b.End(0)), 2);
}

// --- map crossings --------------------------------------------------------------------

TEST(RouteCrossings, TheTypeOfAMapChange) {
  MDB_route_map_desc a{}, b{}, c{};
  a.family = b.family = 17;
  a.product_code = b.product_code = 1;
  c.family = 17;
  c.product_code = 2;
  struct Row {
    const char* what;
    const MDB_route_map_desc* from;
    const MDB_route_map_desc* to;
    bool from_bridge, to_bridge, boundary;
    std::uint8_t type;
  } rows[] = {
      {"one product and family", &a, &b, false, false, false, 0},
      {"at a boundary node still none", &a, &b, false, false, true, 0},
      {"another product", &a, &c, false, false, false, 3},
      {"another product at a boundary node", &a, &c, false, false, true, 4},
      {"into the bridge map of another product", &a, &c, false, true, true, 1},
      {"into the bridge map of the same product", &a, &b, false, true, false, 1},
      {"out of the bridge map", &c, &a, true, false, true, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(MDB_route_crossing_type(r.from, r.to, r.from_bridge, r.to_bridge, r.boundary), r.type);
  }
}

TEST(RouteCrossings, AnglesBelow32AndFrom225AreStraightOn) {
  const std::pair<std::uint8_t, std::uint8_t> rows[] = {{0, 0}, {31, 0}, {32, 32}, {100, 100}, {224, 224}, {225, 0}, {255, 0}};
  for (auto [angle, kept] : rows) {
    EXPECT_EQ(MDB_route_crossing_angle(angle), kept) << int{angle};
    EXPECT_EQ(MDB_route_crossing_angle(angle) / 4, kept / 4);
  }
  EXPECT_EQ(MDB_route_crossing_angle(31) / 4, 0);
  EXPECT_EQ(MDB_route_crossing_angle(32) / 4, 8);
}

void Field24(std::uint8_t* f, std::uint32_t v) {
  f[0] = static_cast<std::uint8_t>(v);
  f[1] = static_cast<std::uint8_t>(v >> 8);
  f[2] = static_cast<std::uint8_t>(v >> 16);
}

MDB_route_step CrossingStep(std::uint32_t map, std::uint32_t node, std::uint32_t road, std::uint8_t manoeuvre,
                            std::uint32_t length) {
  MDB_route_step s{};
  s.map_id = map;
  Field24(s.node, node);
  Field24(s.road, road);
  s.manoeuvre = manoeuvre;
  s.flags = 0x80 | 5;
  s.length = length;
  s.time = length / 10;
  s.cost = length / 5;
  return s;
}

TEST(RouteCrossings, TheSplitPutsTheCrossingPointInFrontOfOrInPlaceOfTheStepAfterIt) {
  for (std::uint8_t type = 0; type <= 4; ++type) {
    SCOPED_TRACE(int{type});
    std::vector<MDB_route_step> steps(8);
    steps[0] = CrossingStep(1, 10, 100, 2, 500);
    steps[1] = CrossingStep(1, 11, 101, static_cast<std::uint8_t>(20 | type << 5), 300);
    steps[2] = CrossingStep(2, 20, 200, static_cast<std::uint8_t>(21 | type << 5), 400);
    steps[3] = CrossingStep(2, 21, 0xFFFFFF, 0, 0);
    MDB_route_crossing x{};
    x.lat = 7;
    x.flags = (1u << 6) | 16;  // an angle of 64
    MDB_route_result r{};
    r.step_count = 4;
    r.crossing_count = type ? 1 : 0;
    r.crossings = type ? &x : nullptr;
    r.steps = steps.data();
    ASSERT_EQ(MDB_route_split_crossings(&r, steps.data() + 8), 0);
    if (type == 0) {
      EXPECT_EQ(r.step_count, 4u);
      continue;
    }
    ASSERT_EQ(r.step_count, 5u);
    const std::uint8_t bucket = MDB_route_angle_bucket(64);
    if (type == 1 || type == 3) {
      // Step 2 becomes the point: the road and stretch of the step before.
      EXPECT_EQ(MDB_route_step_node(steps[2]), 0xFFFFFFu);
      EXPECT_EQ(MDB_route_step_road(steps[2]), 101u);
      EXPECT_EQ(steps[2].flags, x.flags);
      EXPECT_EQ(steps[2].length, 300u);
      EXPECT_EQ(MDB_route_step_road(steps[1]), 0xFFFFFFu);
      EXPECT_EQ(steps[1].length, 0u);
      EXPECT_EQ(steps[1].flags, 0u);
      // The continuation behind it.
      EXPECT_EQ(MDB_route_step_node(steps[3]), 20u);
      EXPECT_EQ(MDB_route_step_road(steps[3]), 200u);
      EXPECT_EQ(steps[3].manoeuvre, bucket);
      EXPECT_EQ(steps[3].flags & 0x80, 0u);
      EXPECT_EQ(steps[3].length, 400u);
    } else {
      // A point without road and node in front of the kind-21 step.
      EXPECT_EQ(MDB_route_step_node(steps[2]), 0xFFFFFFu);
      EXPECT_EQ(MDB_route_step_road(steps[2]), 0xFFFFFFu);
      EXPECT_EQ(steps[2].length + steps[2].time + steps[2].cost + steps[2].flags, 0u);
      EXPECT_EQ(steps[1].manoeuvre, bucket);
      EXPECT_EQ(steps[1].flags, x.flags);
      EXPECT_EQ(MDB_route_step_kind(steps[3]), 21);
      EXPECT_EQ(MDB_route_step_node(steps[3]), 20u);
    }
    // No room: status 2.
    std::vector<MDB_route_step> full(steps.begin(), steps.begin() + 4);
    full[1] = CrossingStep(1, 11, 101, static_cast<std::uint8_t>(20 | type << 5), 300);
    full[2] = CrossingStep(2, 20, 200, static_cast<std::uint8_t>(21 | type << 5), 400);
    full[3] = CrossingStep(2, 21, 0xFFFFFF, 0, 0);
    r.step_count = 4;
    r.steps = full.data();
    EXPECT_EQ(MDB_route_split_crossings(&r, full.data() + 4), 2);
  }
}

TEST(RouteCrossings, ACrossingBeyondTheReservedRecordsIsRefusedAndNothingIsWritten) {
  GridMaps m;
  m.Put("WEST", FourOnARoad());
  mapkit::RouteNet east = FourOnARoad();
  for (mapkit::RouteGroup& g : east.groups) {
    g.baseLon += 3 * kGridStep;
    for (mapkit::RouteNode& n : g.nodes) n.lon += 3 * kGridStep;
  }
  m.Put("EAST", east);
  m.descs[1].product_code = 2;  // another product: the crossing needs a record
  StepArray a(m, {{2, 10}, {3, 0xFFFFFF}, {0, 10}, {3, 0xFFFFFF}});
  a.steps[2].map_id = a.steps[3].map_id = m.descs[1].map_id;
  const std::vector<MDB_route_step> before(a.steps.begin(), a.steps.end());
  Assembly as(m);
  as.start.node_a = static_cast<std::int32_t>(a.Node(0));
  as.start.map_id = m.descs[0].map_id;
  as.goal.map_id = m.descs[1].map_id;
  a.result.crossing_count = 0;
  a.result.crossings = nullptr;
  EXPECT_EQ(MDB_route_assemble(&as.ctx, &a.result, &as.start, &as.goal, MDB_ROUTE_NO_NODE, a.End(4)), 1);
  EXPECT_EQ(MDB_route_step_kind(a.steps[1]), 20);
  EXPECT_EQ(a.steps[1].manoeuvre >> 5, 3);
  for (std::size_t k = 0; k < before.size(); ++k) {
    EXPECT_EQ(a.steps[k].map_id, before[k].map_id) << k;
    EXPECT_EQ(a.steps[k].length, before[k].length) << k;
  }
}

// The arc of `road` leaving a node in a direction, as the routing network has it.
std::uint8_t NodeArcHeading(const MDB_route_map_desc& d, std::uint32_t node, std::uint32_t road, bool against) {
  MDB_route_group g{};
  MDB_route_node n{};
  n.id = node;
  EXPECT_EQ(MDB_route_read_node(&d, &g, &n, nullptr), MDB_OK);
  MDB_route_arc arcs[30];
  std::uint32_t count = 0, restr = 0;
  MDB_route_read_arcs(&d, nullptr, &n, &g, 0, arcs, 30, &count, &restr, nullptr, nullptr, true);
  std::uint32_t k = 0;
  EXPECT_EQ(MDB_route_find_arc_dir(arcs, count, road, against, &k), MDB_OK);
  return arcs[k].heading;
}

TEST(RouteCrossings, MapsOfOneProductMeetingAtANodeKeepNoRecordAndTheNextStepTakesTheAngleOfTheirArcs) {
  GridMaps m;
  std::mt19937 rng(9);
  m.Put("WEST", RandomGrid(8, 10, 0, rng, false, true));
  m.Put("EAST", RandomGrid(8, 10, 7 * kGridStep, rng, true, false));
  m.graph.JoinBoundaries();
  MDB_route_params p;
  MDB_route_params_init(&p);
  int crossings = 0;
  for (int row = 0; row < 10 && crossings < 5; ++row) {
    const int a = row * 8, b = 80 + row * 8 + 7;  // the west edge of WEST to the east edge of EAST
    RouteRun r = Route(m, 0, m.OnNode(a), 1, m.OnNode(b), &p);
    if (r.status != 0) continue;
    const MDB_route_result* h = r.result();
    EXPECT_EQ(h->crossing_count, 0u);
    EXPECT_EQ(h->crossings, nullptr);
    for (std::uint32_t i = 1; i + 1 < h->step_count; ++i) {
      const MDB_route_step& x = h->steps[i];
      if (MDB_route_step_kind(x) != 20) continue;
      ++crossings;
      EXPECT_EQ(x.manoeuvre >> 5, 0);
      const MDB_route_step& next = h->steps[i + 1];
      ASSERT_NE(x.map_id, next.map_id);
      std::uint32_t n = i - 1;
      while (n > 0 && (MDB_route_step_kind(h->steps[n]) == 20 || MDB_route_step_kind(h->steps[n]) == 21)) --n;
      const MDB_route_step& before = h->steps[n];
      const int from = x.map_id == m.descs[0].map_id ? 0 : 1;
      const std::uint8_t out = NodeArcHeading(m.descs[1 - from], MDB_route_step_node(next), MDB_route_step_road(next),
                                              (next.flags & MDB_STEP_AGAINST) != 0);
      const std::uint8_t in = static_cast<std::uint8_t>(
          NodeArcHeading(m.descs[from], MDB_route_step_node(x), MDB_route_step_road(before),
                         (before.flags & MDB_STEP_AGAINST) == 0) -
          128);
      EXPECT_EQ(next.flags & 0x3F, static_cast<std::uint8_t>(out - in) / 4u);
      EXPECT_NE(MDB_route_step_kind(next), 21);
    }
  }
  EXPECT_GT(crossings, 0);
}

}  // namespace

namespace {

// --- seeds meeting at a node --------------------------------------------------------

// The start on road 10 half way from the west node (0) to the centre (1),
// driving towards the centre; the goal on road 11 half way from the centre
// to the south node (3), reached from the centre: each direction has one
// seed, and both lie on the centre node.
void SeedsOnTheCentre(const GridMaps& m, MDB_route_end_point* s, MDB_route_end_point* g) {
  const mapkit::RouteLayout& lay = m.layouts[0];
  const std::uint32_t half = kGridStep / 2;
  const std::uint32_t speeds = 1u << 6 | 3u << 12 | 7u << 15 | 3u << 19 | 7u << 22;
  *s = MDB_route_end_point{};
  s->node_a = static_cast<std::int32_t>(lay.nodeOffset[0][0]);
  s->node_b = static_cast<std::int32_t>(lay.nodeOffset[0][1]);
  s->road = 10;
  s->lon = static_cast<std::int32_t>(half);
  s->road_offset = s->distance_a = s->distance_b = half;
  s->heading_a = 192;
  s->heading_b = 64;
  s->map_id = m.descs[0].map_id;
  s->flags = MDB_END_SIDE_B | speeds;
  *g = MDB_route_end_point{};
  g->node_a = static_cast<std::int32_t>(lay.nodeOffset[0][1]);
  g->node_b = static_cast<std::int32_t>(lay.nodeOffset[0][3]);
  g->road = 11;
  g->lat = -static_cast<std::int32_t>(half);
  g->lon = kGridStep;
  g->road_offset = g->distance_a = g->distance_b = half;
  g->heading_a = 0;
  g->heading_b = 128;
  g->map_id = m.descs[0].map_id;
  g->flags = MDB_END_SIDE_A | speeds;
}

bool PassesNode(const MDB_route_result* h, std::uint32_t node) {
  for (std::uint32_t i = 0; i < h->step_count; ++i)
    if (MDB_route_step_node(h->steps[i]) == node) return true;
  return false;
}

TEST(RouteSearchRules, SeedsMeetingAtANodeArriveAlongTheirEndRoads) {
  MDB_route_end_point s{}, g{};
  // The turn from the west onto the south road is prohibited at the centre:
  // the seeds meeting there do not make the route; it turns back in the
  // east instead.
  GridMaps barred;
  barred.Put("CORNER", Corner(false, false, 40, true));
  SeedsOnTheCentre(barred, &s, &g);
  RouteRun r = Route(barred, 0, s, 0, g, &barred.params);
  ASSERT_EQ(r.status, 0);
  EXPECT_TRUE(PassesNode(r.result(), barred.layouts[0].nodeOffset[0][2]));
  // Without the prohibition they meet at once, and the turn at the centre
  // is charged like any other turn.
  GridMaps plain;
  plain.Put("CORNER", Corner(false));
  SeedsOnTheCentre(plain, &s, &g);
  RouteRun free_turn = Route(plain, 0, s, 0, g, &plain.params);
  ASSERT_EQ(free_turn.status, 0);
  EXPECT_FALSE(PassesNode(free_turn.result(), plain.layouts[0].nodeOffset[0][2]));
  EXPECT_LT(free_turn.stats.best_cost, r.stats.best_cost);
  MDB_route_params p = plain.params;
  p.turn_cost_factor = 3;
  RouteRun turning = Route(plain, 0, s, 0, g, &p);
  ASSERT_EQ(turning.status, 0);
  EXPECT_FALSE(PassesNode(turning.result(), plain.layouts[0].nodeOffset[0][2]));
  EXPECT_GT(turning.stats.best_cost, free_turn.stats.best_cost);
  // A road change between two major roads counts too.
  p = plain.params;
  p.road_change_cost = 40;
  GridMaps major;
  mapkit::RouteNet net = Corner(false);
  for (mapkit::RouteLink& l : net.groups[0].links) l.roadClass = 3;
  major.Put("CORNER", net);
  SeedsOnTheCentre(major, &s, &g);
  s.flags = (s.flags & ~(7u << 6)) | 3u << 6;
  g.flags = (g.flags & ~(7u << 6)) | 3u << 6;
  const RouteRun changing = Route(major, 0, s, 0, g, &p);
  const RouteRun same = Route(major, 0, s, 0, g, &major.params);
  ASSERT_EQ(changing.status, 0);
  ASSERT_EQ(same.status, 0);
  EXPECT_GT(changing.stats.best_cost, same.stats.best_cost);
}

}  // namespace

namespace {

// A dual carriageway's end: the eastbound carriageway (road 20, one-way)
// from S to J, where the westbound one (road 21, one-way) leaves back west
// at a sharp angle towards G; road 22 goes on south from J to M and road 23
// from M back to G, the long way round. `first` is the length of S - J,
// `round` that of M - G.
mapkit::RouteNet CarriagewayEnd(std::uint32_t first, std::uint32_t round) {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink east = Road(20), west = Road(21);
  east.oneWay = west.oneWay = true;
  g.links = {east, west, Road(22), Road(23)};
  auto node = [](std::int32_t lat, std::int32_t lon) {
    mapkit::RouteNode n;
    n.lat = lat;
    n.lon = lon;
    return n;
  };
  enum { S, J, G, M };
  std::vector<mapkit::RouteNode> n = {node(0, 0), node(0, 2 * kGridStep), node(-kGridStep / 4, 0),
                                      node(-2 * kGridStep, 2 * kGridStep)};
  AddArc(n, S, J, 0, false, 64, first);
  AddArc(n, J, S, 0, true, 192, first);
  AddArc(n, J, G, 1, false, 184, 40);  // 120/256 of a turn from arriving east: inside the U-turn band
  AddArc(n, G, J, 1, true, 56, 40);
  AddArc(n, J, M, 2, false, 128, 40);
  AddArc(n, M, J, 2, true, 0, 40);
  AddArc(n, M, G, 3, false, 224, round);
  AddArc(n, G, M, 3, true, 96, round);
  g.nodes = n;
  net.groups = {g};
  return net;
}

// With U-turns barred the route never turns sharply back from one one-way
// carriageway onto the other; allowed, it does, when that is the quicker
// way. The lengths move where the two directions meet: beyond J on either
// side, or at J itself.
TEST(RouteSearchRules, ASharpUTurnBetweenOneWayCarriagewaysIsDroppedWhenUTurnsAreBarred) {
  struct Case {
    std::uint32_t first, round;
  };
  for (const Case c : {Case{40, 2000}, Case{2000, 2000}, Case{2000, 4000}, Case{40, 400}}) {
    SCOPED_TRACE(std::to_string(c.first) + ", " + std::to_string(c.round));
    for (const std::uint8_t uturns : {0, 1}) {
      SCOPED_TRACE(uturns ? "U-turns allowed" : "U-turns barred");
      GridMaps m;
      m.Put("DUAL", CarriagewayEnd(c.first, c.round));
      auto vertex = [&](int k) { return m.graph.index.at({0, m.layouts[0].nodeOffset[0][k]}); };
      MDB_route_params p;
      MDB_route_params_init(&p);
      p.uturns_allowed = uturns;
      const RouteRun r = Route(m, 0, m.OnNode(vertex(0)), 0, m.OnNode(vertex(2)), &p);
      ASSERT_EQ(r.status, 0);
      bool via_m = false, on_21 = false;
      for (std::uint32_t i = 0; i < r.result()->step_count; ++i) {
        const MDB_route_step& st = r.result()->steps[i];
        via_m = via_m || MDB_route_step_node(st) == m.layouts[0].nodeOffset[0][3];
        on_21 = on_21 || MDB_route_step_road(st) == 21;
      }
      EXPECT_EQ(on_21, uturns == 1);
      EXPECT_EQ(via_m, uturns == 0);
    }
  }
}

}  // namespace
