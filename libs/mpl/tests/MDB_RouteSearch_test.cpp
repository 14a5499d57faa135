// The route set-up and search against a plain shortest-path search of the
// network's description: random pairs of a generated grid (one map, and two
// maps joined at their boundary nodes), the path's steps walked along the
// description, the one-step route, the set-up's refusals, memory pressure
// and the path's turns.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitRouting.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_route.h"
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
  static void Exhaustive(MDB_route_params& p) {
    MDB_route_params_init(&p);
    p.cost_mode = 1;
    for (std::uint8_t& w : p.class_weights) w = 0;
    p.reference_speed = 0;
    p.level_count = 0;
    p.meetings_wanted = 255;
    p.extra_expansions = 65535;
    p.turn_cost_factor = 0;
    p.junction_cost_unit = 0;
    p.speed_drop_distance = 0;
    p.road_change_cost = 0;
    p.uturns_allowed = 1;
  }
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
    MDB_route_end_point e{};
    e.lat = x.lat;
    e.lon = x.lon;
    e.node_a = static_cast<std::int32_t>(x.offset);
    e.node_b = -1;
    e.road = -1;
    e.map_id = descs[x.map].map_id;
    e.flags = MDB_END_SIDE_A | 2u << 12 | 7u << 15 | 2u << 19 | 7u << 22;
    return e;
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
    if (a == b) continue;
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
