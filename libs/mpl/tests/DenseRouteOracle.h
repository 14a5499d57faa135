#pragma once
// The routable dense product for route tests and the route bench: its maps
// in memory files with the host's enumeration and boundary lookup, and the
// oracle the engine's routes are held against, a plain Dijkstra over the
// kit's own description of the roads.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/tests/RouteFixture.h"
#include "support/RouteMapItems.h"

namespace mpltest::dense {

// The product's maps in memory files and their enumeration.
struct DenseWorld {
  mapkit::DenseProduct product;
  mpl::MemoryFiles_t files{4096};
  vdtest::RouteMapItems_t offered;
  std::vector<const mapkit::DenseMap*> maps;  // by item

  explicit DenseWorld(const mapkit::DenseOptions& o) : product(mapkit::GenerateDense(o)) {
    Add(product.basemap, 1, product.box);
    for (const mapkit::DenseMap& d : product.details) Add(d, 0, d.box);
  }
  void Add(const mapkit::DenseMap& d, std::uint8_t basemap, const mapkit::DenseBox& box) {
    for (auto& [file, bytes] : mapkit::SeparateFiles(d.map)) files.Put(file, bytes);
    MDB_route_map_item item{};
    item.basemap = basemap;
    item.data_source = files.GetPlatform();
    std::strncpy(item.name, d.map.name.c_str(), sizeof item.name - 1);
    item.map_id = d.id;
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = MDB_rect_type{box.north, box.east, box.south, box.west};
    item.family = 81;
    item.product_code = 1;
    offered.items.push_back(item);
    maps.push_back(&d);
  }
  // The host's map lookup at a boundary: the detail maps not yet in the
  // table whose box holds the place, their files opened for the search.
  static std::uint32_t Lookup(const scposn_type* at, const MDB_route_map_table* table, MDB_route_map_desc* spare,
                              std::uint32_t n, std::uint16_t, void* ctx) {
    auto* w = static_cast<DenseWorld*>(ctx);
    std::uint32_t given = 0;
    for (const MDB_route_map_item& item : w->offered.items) {
      if (given >= n) break;
      if (item.basemap || MDB_route_find_map_slot(table, item.map_id) != 0xFFFF) continue;
      const MDB_rect_type& b = item.bounds;
      if (at->lat > b.north || at->lat < b.south || at->lon > b.east || at->lon < b.west) continue;
      MDB_route_map_desc d{};
      if (MDB_route_desc_open(&d, item.data_source, item.name, item.map_id, 0)) continue;
      d.family = item.family;
      d.product_code = item.product_code;
      d.bounds = item.bounds;
      spare[given++] = d;
    }
    return given;
  }
  const mapkit::DenseMap* Map(std::uint32_t id) const {
    for (const mapkit::DenseMap* d : maps)
      if (d->id == id) return d;
    return nullptr;
  }
};

// A request between two positions with the map search layer's snapping,
// over the world's maps in `memory`.
inline MDB_route_request DenseRequest(DenseWorld& w, std::vector<std::uint8_t>& memory, MDB_route_params* p,
                               std::int32_t start_lat, std::int32_t start_lon, std::int32_t goal_lat,
                               std::int32_t goal_lon) {
  MDB_route_request r{};
  r.start_lat = start_lat;
  r.start_lon = start_lon;
  r.goal_lat = goal_lat;
  r.goal_lon = goal_lon;
  r.snap_radius = 100;
  r.snap_option = 1;
  r.snap_parameter = 45;
  r.params = p;
  r.work_memory = memory.data();
  r.work_size = static_cast<std::uint32_t>(memory.size());
  r.enum_maps = vdtest::RouteMapItems_t::Enum;
  r.enum_ctx = &w.offered;
  r.adapt_speed = 1;
  return r;
}

// A route between two places over the world's maps with the boundary
// lookup, in 4 MiB of work memory doubled while the engine runs out, up to
// 64 MiB; the request and its memory stay with the caller.
inline int RouteGrowingMemory(DenseWorld& w, MDB_route_params* p, const mapkit::LatLon& start,
                              const mapkit::LatLon& goal, std::vector<std::uint8_t>& memory, MDB_route_request* r) {
  int st = MDB_NO_ROOM;
  for (std::uint32_t size = 4u << 20; (st == MDB_NO_ROOM || st == MDB_SEARCH_NO_ROOM) && size <= (64u << 20);
       size *= 2) {
    memory.assign(size, 0);
    *r = DenseRequest(w, memory, p, start.first, start.second, goal.first, goal.second);
    r->map_lookup_cb = DenseWorld::Lookup;
    r->map_lookup_ctx = &w;
    st = MDB_calc_route(r);
  }
  return st;
}

// A road's lowest-level points, a point shared by two polylines once.
inline std::vector<mapkit::LatLon> RoadPoints(const mapkit::NetworkRoad& road) {
  std::vector<mapkit::LatLon> pts;
  for (const mapkit::RoadPolyline& p : road.levels[0])
    for (std::size_t i = 0; i < p.points.size(); ++i)
      if (i > 0 || pts.empty() || pts.back() != p.points[i]) pts.push_back(p.points[i]);
  return pts;
}

// The indexes into RoadPoints of the road's nodes: its marked points and
// its end (a ring's shape points between its arms are no nodes).
inline std::vector<std::size_t> NodePoints(const mapkit::NetworkRoad& road) {
  std::vector<std::size_t> at;
  std::size_t n = 0;
  for (const mapkit::RoadPolyline& p : road.levels[0])
    for (std::size_t i = 0; i < p.points.size(); ++i) {
      if (i == 0 && n > 0) continue;  // the point the polyline before ended with
      if (p.nodeMarks[i] && (at.empty() || at.back() != n)) at.push_back(n);
      ++n;
    }
  // The road's end is a node anyway.
  if (n > 0 && (at.empty() || at.back() != n - 1)) at.push_back(n - 1);
  return at;
}

// The engine's default class speeds, as a plain Dijkstra times the roads.
inline std::array<std::uint16_t, 8> DefaultClassSpeeds() {
  MDB_route_params defaults;
  MDB_route_params_init(&defaults);
  std::array<std::uint16_t, 8> speeds{};
  std::copy(std::begin(defaults.class_speeds), std::end(defaults.class_speeds), speeds.begin());
  return speeds;
}

// The oracle: a plain Dijkstra over the kit's own description.
//
// A vertex per routing node of the detail maps (two maps' nodes at one place
// are one place), an arc between a road's neighbouring nodes both ways but
// against a one-way road. An arc's length is stored in units of 256 map
// units and timed in whole seconds at its road's class speed: the class
// speed's time factor is 10240 over the speed (tenths of a metre a second),
// in 1024ths of a second a metre, and the product is rounded half up.
inline std::uint32_t OracleSeconds(double metres, std::uint16_t class_speed) {
  const std::uint64_t factor = 10240u / std::max<std::uint16_t>(class_speed, 1);
  return static_cast<std::uint32_t>((factor * static_cast<std::uint64_t>(std::llround(metres)) + 512) / 1024);
}

// The map units along a road's points between two of them.
inline double PathUnits(const std::vector<mapkit::LatLon>& pts, std::size_t from, std::size_t to) {
  double total = 0;
  for (std::size_t i = std::min(from, to); i < std::max(from, to); ++i) {
    const double c = std::cos((double(pts[i].first) + pts[i + 1].first) / 2 / 4294967296.0 * 2 * M_PI);
    total += std::hypot(double(pts[i + 1].first) - pts[i].first, (double(pts[i + 1].second) - pts[i].second) * c);
  }
  return total;
}

struct OracleArc {
  int to;
  std::uint32_t seconds;
};

// A road of a detail map: its nodes' places in order and its arcs' times.
struct OracleRoad {
  std::vector<mapkit::LatLon> nodes;
  std::vector<std::uint32_t> seconds;  // from node k to node k + 1
  bool one_way;
};

// One arc of a road between neighbouring nodes, where an end may lie off a
// node when it is one segment of the road.
struct OracleStretch {
  int from, to;  // vertices
  mapkit::LatLon a, b;
  std::uint16_t speed;
  bool one_way;
  bool straight;
  double metres;
};

struct RouteOracle {
  std::map<mapkit::LatLon, int> index;
  std::vector<mapkit::LatLon> places;
  std::vector<std::vector<OracleArc>> arcs;
  std::vector<OracleStretch> stretches;
  std::vector<std::size_t> long_roads;  // stretches of roads with more than 64 nodes
  std::map<std::pair<std::uint32_t, std::uint32_t>, OracleRoad> roads;  // by map and road reference
  std::map<mapkit::LatLon, int> corner_maps;  // how many detail maps have a corner at a place

  int Vertex(const mapkit::LatLon& p) {
    const auto [it, added] = index.emplace(p, static_cast<int>(places.size()));
    if (added) {
      places.push_back(p);
      arcs.emplace_back();
    }
    return it->second;
  }
  RouteOracle(const mapkit::DenseProduct& product, const std::array<std::uint16_t, 8>& speeds) {
    for (const mapkit::DenseMap& d : product.details) {
      for (const mapkit::LatLon& c : {mapkit::LatLon{d.box.north, d.box.west}, mapkit::LatLon{d.box.north, d.box.east},
                                      mapkit::LatLon{d.box.south, d.box.west}, mapkit::LatLon{d.box.south, d.box.east}})
        ++corner_maps[c];
      for (std::size_t r = 0; r < d.network.roads.size(); ++r) {
        const mapkit::NetworkRoad& road = d.network.roads[r];
        if (road.levels.empty() || !road.routing) continue;
        const std::vector<mapkit::LatLon> pts = RoadPoints(road);
        const std::vector<std::size_t> at = NodePoints(road);
        const std::uint16_t speed = speeds[road.speed & 7];
        OracleRoad& walk = roads[{d.id, d.placed[r].reference & 0xFFFFFF}];
        walk.one_way = road.oneWay;
        for (std::size_t k = 0; k < at.size(); ++k) walk.nodes.push_back(pts[at[k]]);
        for (std::size_t k = 0; k + 1 < at.size(); ++k) {
          const double raw = std::lround(PathUnits(pts, at[k], at[k + 1]) / 256);
          const double metres = std::llround(raw * 256 * 40076594.0 / 4294967296.0);
          const std::uint32_t t = OracleSeconds(metres, speed);
          walk.seconds.push_back(t);
          const int x = Vertex(pts[at[k]]), y = Vertex(pts[at[k + 1]]);
          arcs[x].push_back({y, t});
          if (!road.oneWay) arcs[y].push_back({x, t});
          if (at.size() > 64) long_roads.push_back(stretches.size());
          stretches.push_back({x, y, pts[at[k]], pts[at[k + 1]], speed, road.oneWay, at[k + 1] == at[k] + 1, metres});
        }
      }
    }
  }
  // Whether a place lies on a stretch other than `own`: a snap may tie such
  // a place to either road, as both lie at no distance from it (the kit's
  // ramps run along the main road that passes under a motorway there).
  bool OnAnotherStretch(const mapkit::LatLon& p, std::size_t own) const {
    for (std::size_t k = 0; k < stretches.size(); ++k) {
      const OracleStretch& o = stretches[k];
      if (k == own || !o.straight) continue;
      if (p.first < std::min(o.a.first, o.b.first) - 4 || p.first > std::max(o.a.first, o.b.first) + 4 ||
          p.second < std::min(o.a.second, o.b.second) - 4 || p.second > std::max(o.a.second, o.b.second) + 4)
        continue;
      const double dx = double(o.b.second) - o.a.second, dy = double(o.b.first) - o.a.first;
      const double cross = (double(p.second) - o.a.second) * dy - (double(p.first) - o.a.first) * dx;
      if (std::abs(cross) <= 4 * std::hypot(dx, dy)) return true;
    }
    return false;
  }
  bool FourMapCorner(const mapkit::LatLon& p) const {
    const auto it = corner_maps.find(p);
    return it != corner_maps.end() && it->second >= 4;
  }

  // An end of a route: a vertex, or a place on a stretch some metres from
  // its first node.
  struct End {
    mapkit::LatLon at;
    int vertex = -1;          // on a node
    std::size_t stretch = 0;  // else on this stretch
    double from_a = 0;        // metres from the stretch's first node
  };
  // The quickest time between two ends and the places the way passes;
  // UINT64_MAX when none leads there. The search stops once the goal's
  // vertices are settled; `settled` counts the vertices it settled.
  std::uint64_t Quickest(const End& s, const End& g, std::vector<mapkit::LatLon>* way,
                         std::size_t* settled = nullptr) const {
    std::vector<std::uint64_t> time(places.size(), UINT64_MAX);
    std::vector<int> previous(places.size(), -1);
    using Item = std::pair<std::uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    auto seed = [&](int v, std::uint64_t t) {
      if (t < time[v]) {
        time[v] = t;
        queue.push({t, v});
      }
    };
    if (s.vertex >= 0) {
      seed(s.vertex, 0);
    } else {
      const OracleStretch& st = stretches[s.stretch];
      seed(st.to, OracleSeconds(st.metres - s.from_a, st.speed));
      if (!st.one_way) seed(st.from, OracleSeconds(s.from_a, st.speed));
    }
    // The goal's vertices: its node, or the ends of its stretch it can be
    // reached from.
    int goals[2] = {g.vertex, -1};
    if (g.vertex < 0) {
      goals[0] = stretches[g.stretch].from;
      if (!stretches[g.stretch].one_way) goals[1] = stretches[g.stretch].to;
    }
    int goals_left = goals[1] >= 0 && goals[1] != goals[0] ? 2 : 1;
    std::size_t count = 0;
    while (!queue.empty() && goals_left > 0) {
      const auto [t, x] = queue.top();
      queue.pop();
      if (t != time[x]) continue;
      ++count;
      if (x == goals[0] || x == goals[1]) --goals_left;
      for (const OracleArc& e : arcs[x])
        if (t + e.seconds < time[e.to]) {
          time[e.to] = t + e.seconds;
          previous[e.to] = x;
          queue.push({time[e.to], e.to});
        }
    }
    if (settled) *settled = count;
    std::uint64_t best = UINT64_MAX;
    int last = -1;
    auto reach = [&](int v, std::uint64_t rest) {
      if (time[v] != UINT64_MAX && time[v] + rest < best) {
        best = time[v] + rest;
        last = v;
      }
    };
    if (g.vertex >= 0) {
      reach(g.vertex, 0);
    } else {
      const OracleStretch& st = stretches[g.stretch];
      reach(st.from, OracleSeconds(g.from_a, st.speed));
      if (!st.one_way) reach(st.to, OracleSeconds(st.metres - g.from_a, st.speed));
    }
    way->clear();
    for (int x = last; x != -1; x = previous[x]) way->insert(way->begin(), places[x]);
    return best;
  }

  // The engine's route walked along the description: the time of the arcs
  // it drives and of the ends' parts as the oracle times them, whether it
  // drives a one-way stretch backwards or passes a corner of four maps;
  // empty `why` unless it leaves the roads it names.
  struct Walk {
    std::uint64_t seconds = 0;
    bool backwards = false, corner = false;
    std::string why;
  };
  // The time from an end to a node of its stretch (`leaving`: from the end
  // to the node; else from the node to the end).
  std::uint32_t EndPart(const End& e, const mapkit::LatLon& node, bool leaving, Walk* w) const {
    if (e.vertex >= 0) {
      if (node != places[e.vertex]) w->why = "the route does not begin or end at its end's node";
      return 0;
    }
    const OracleStretch& st = stretches[e.stretch];
    const bool towards_b = node == st.b;
    if (!towards_b && node != st.a) {
      w->why = "the route leaves its end's stretch at no node of it";
      return 0;
    }
    // Driving towards a or coming from b is against the stretch.
    if (st.one_way && towards_b != leaving) w->backwards = true;
    return OracleSeconds(towards_b ? st.metres - e.from_a : e.from_a, st.speed);
  }
  // Where an end lies along a road: node index and metres beyond it.
  bool Along(const OracleRoad& road, const End& e, std::ptrdiff_t* k, double* beyond) const {
    const mapkit::LatLon node = e.vertex >= 0 ? places[e.vertex] : stretches[e.stretch].a;
    *k = std::find(road.nodes.begin(), road.nodes.end(), node) - road.nodes.begin();
    *beyond = e.vertex >= 0 ? 0 : e.from_a;
    return *k < static_cast<std::ptrdiff_t>(road.nodes.size()) &&
           (e.vertex >= 0 || (*k + 1 < static_cast<std::ptrdiff_t>(road.nodes.size()) &&
                              road.nodes[*k + 1] == stretches[e.stretch].b));
  }
  // A route of one step along one road: both ends on it.
  Walk OneRoad(const MDB_route_step& step, const End& s, const End& g) const {
    Walk w;
    const auto it = roads.find({step.map_id, MDB_route_step_road(step)});
    std::ptrdiff_t ks = 0, kg = 0;
    double bs = 0, bg = 0;
    if (it == roads.end() || !Along(it->second, s, &ks, &bs) || !Along(it->second, g, &kg, &bg)) {
      w.why = "the one step's road holds not both ends";
      return w;
    }
    const OracleRoad& road = it->second;
    const double from = ks + (bs > 0 ? bs / stretches[s.stretch].metres : 0);
    const double to = kg + (bg > 0 ? bg / stretches[g.stretch].metres : 0);
    if (road.one_way && to < from) w.backwards = true;
    // The arcs between the ends' nodes, less the parts of the end arcs not driven.
    const End& lo = from < to ? s : g;
    const End& hi = from < to ? g : s;
    const std::ptrdiff_t kl = from < to ? ks : kg, kh = from < to ? kg : ks;
    std::int64_t t = 0;
    for (std::ptrdiff_t j = kl; j < kh; ++j) t += road.seconds[j];
    if (lo.vertex < 0) t += static_cast<std::int64_t>(OracleSeconds(stretches[lo.stretch].metres - lo.from_a, stretches[lo.stretch].speed)) -
                            road.seconds[kl];
    if (hi.vertex < 0) t += OracleSeconds(hi.from_a, stretches[hi.stretch].speed);
    w.seconds = static_cast<std::uint64_t>(std::max<std::int64_t>(t, 0));
    return w;
  }
  Walk Drive(const MDB_route_result* h, const End& s, const End& g) const {
    Walk w;
    if (h->step_count == 0) {
      w.why = "no steps";
      return w;
    }
    // A step along one road that passes no node names none.
    if (h->step_count == 1 && MDB_route_step_node(h->steps[0]) == 0xFFFFFF) return OneRoad(h->steps[0], s, g);
    w.seconds += EndPart(s, {h->steps[0].lat, h->steps[0].lon}, true, &w);
    for (std::uint32_t i = 0; i + 1 < h->step_count; ++i) {
      const MDB_route_step& st = h->steps[i];
      const mapkit::LatLon here{st.lat, st.lon}, next{h->steps[i + 1].lat, h->steps[i + 1].lon};
      w.corner = w.corner || FourMapCorner(here);
      if (MDB_route_step_road(st) == 0xFFFFFF) {
        if (here != next) w.why = "a crossing step moves";
        continue;
      }
      const auto it = roads.find({st.map_id, MDB_route_step_road(st)});
      if (it == roads.end()) {
        w.why = "step " + std::to_string(i) + " on no road of the description";
        continue;
      }
      const OracleRoad& road = it->second;
      const auto k = std::find(road.nodes.begin(), road.nodes.end(), here) - road.nodes.begin();
      const auto n = std::find(road.nodes.begin(), road.nodes.end(), next) - road.nodes.begin();
      if (k == static_cast<std::ptrdiff_t>(road.nodes.size()) || n == static_cast<std::ptrdiff_t>(road.nodes.size())) {
        w.why = "step " + std::to_string(i) + " leaves its road";
        continue;
      }
      if (road.one_way && n < k) w.backwards = true;
      for (auto j = std::min(k, n); j < std::max(k, n); ++j) {
        w.seconds += road.seconds[j];
        w.corner = w.corner || FourMapCorner(road.nodes[j]) || FourMapCorner(road.nodes[j + 1]);
      }
    }
    const MDB_route_step& last = h->steps[h->step_count - 1];
    w.seconds += EndPart(g, {last.lat, last.lon}, false, &w);
    return w;
  }
};

// The exhaustive settings for ends in the kit's products: U-turns stay
// barred, and no one-step route for ends on one road in driving order
// (that road may be the slower way); the most buckets the closed labels
// may have, as such a search keeps many more than a usual one.
inline void ExhaustiveParams(MDB_route_params& p) {
  mpltest::ExhaustiveRouteParams(p, false);
  p.no_shortcut = 1;
  p.hash_bits = 8;
}

}  // namespace mpltest::dense
