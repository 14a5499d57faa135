// Routes through the engine's one entry (MDB_calc_route's steps, each
// attempt's set-up and search timed and counted) over the routable dense
// product at 4 x 4 maps of 4 x 4 cells with 32 streets a cell (about 266,000
// routing nodes; motorways meet the streets at sparse interchanges),
// 10,000 random pairs from a fixed seed with default
// parameters; and in the same run a plain Dijkstra over the same road
// network (the product's description, maps joined at their shared nodes).
// The host gives the engine the maps it asks for at a map boundary, as the
// leg's map set does for the program.
//
// The pair count may be lowered for a quick look (VD_ROUTE_BENCH_PAIRS).
// Every leg runs in each of three rounds (VD_ROUTE_BENCH_ROUNDS) and counts
// its best time: a shared host can slow the same code down by half for
// seconds at a time. Counters: the time per leg (median_ms, p99_ms of the
// best times; the target: p99 below 100 ms; the first round's alone beside
// them), the legs whose later runs did other work than the first (none is
// right), the labels settled per leg over all its attempts and the
// attempts, the peak work memory, the share of legs that needed more than
// 1 MiB (the work memory starts at 1 MiB and doubles as the map search
// layer does), the assembly's share of the time; the Dijkstra's time and
// nodes settled; and, for the third of the pairs farthest apart, the ratio
// of the Dijkstra's settled nodes to the engine's settled labels (the
// target: at least 10).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

constexpr int kPairs = 10000;

// VD_ROUTE_BENCH_PAIRS sets fewer pairs for a quick look.
int Pairs() {
  const char* v = std::getenv("VD_ROUTE_BENCH_PAIRS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? std::min(n, kPairs) : kPairs;
}

mapkit::DenseOptions BenchOptions() {
  mapkit::DenseOptions o;
  o.routable = true;
  o.mapsAcross = 4;
  o.cellsAcross = 4;
  o.streetsPerCell = 32;
  return o;
}

struct World {
  mapkit::DenseProduct product = mapkit::GenerateDense(BenchOptions());
  mpl::MemoryFiles_t files{4096};
  std::vector<MDB_route_map_item> items;
  std::size_t next = 0;
  World() {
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
    items.push_back(item);
  }
  static int Enum(void* ctx, int first, MDB_route_map_item* item, const MDB_rect_type*, const MDB_rect_type*,
                  MDB_route_params*) {
    auto* w = static_cast<World*>(ctx);
    if (first) w->next = 0;
    if (w->next >= w->items.size()) return 1;
    *item = w->items[w->next++];
    return 0;
  }
  // The host's map for a boundary position, as the leg's map set gives it:
  // the detail maps holding the position that the table has not taken yet.
  static std::uint32_t Lookup(const scposn_type* query, const MDB_route_map_table* table, MDB_route_map_desc* spare,
                              std::uint32_t n, std::uint16_t product_code, void* ctx) {
    auto* w = static_cast<World*>(ctx);
    std::uint32_t filled = 0;
    for (const MDB_route_map_item& item : w->items) {
      if (filled >= n) break;
      if (item.basemap || item.product_code != product_code) continue;
      const MDB_rect_type& b = item.bounds;
      if (query->lat > b.north || query->lat < b.south || query->lon > b.east || query->lon < b.west) continue;
      bool taken = false;
      for (std::uint16_t s = 0; s < table->used && !taken; ++s)
        taken = table->slots[s] && table->slots[s]->map_id == item.map_id;
      if (taken) continue;
      MDB_route_map_desc* d = &spare[filled];
      if (MDB_route_desc_open(d, item.data_source, item.name, item.map_id, 0) != 0) continue;
      d->bounds = item.bounds;
      d->product_code = item.product_code;
      d->family = item.family;
      ++filled;
    }
    return filled;
  }
};

// The description as one graph: a vertex per place, an edge per road
// segment (both ways but against a one-way road) timed at its class speed.
struct Graph {
  std::map<std::pair<std::int32_t, std::int32_t>, int> index;
  std::vector<std::vector<std::pair<int, double>>> edges;
  int Vertex(const mapkit::LatLon& p) {
    auto [it, added] = index.emplace(p, static_cast<int>(edges.size()));
    if (added) edges.emplace_back();
    return it->second;
  }
  explicit Graph(const mapkit::DenseProduct& product) {
    MDB_route_params p;
    MDB_route_params_init(&p);
    for (const mapkit::DenseMap& d : product.details)
      for (const mapkit::NetworkRoad& road : d.network.roads) {
        std::vector<mapkit::LatLon> pts;
        for (const mapkit::RoadPolyline& l : road.levels[0])
          for (std::size_t i = 0; i < l.points.size(); ++i)
            if (i > 0 || pts.empty() || pts.back() != l.points[i]) pts.push_back(l.points[i]);
        const double speed = p.class_speeds[road.speed & 7] / 10.0;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
          const int a = Vertex(pts[i]), b = Vertex(pts[i + 1]);
          const double c = std::cos((double(pts[i].first) + pts[i + 1].first) / 2 / 4294967296.0 * 2 * M_PI);
          const double m = std::hypot(double(pts[i + 1].first) - pts[i].first,
                                      (double(pts[i + 1].second) - pts[i].second) * c) *
                           40076594.0 / 4294967296.0;
          edges[a].push_back({b, m / speed});
          if (!road.oneWay) edges[b].push_back({a, m / speed});
        }
      }
  }
  // The vertex of a grid node, or where the node is a roundabout's centre
  // the ring's east arm (the way to the road east of the node).
  int At(const mapkit::LatLon& p) const {
    const auto it = index.lower_bound(p);
    if (it == index.end() || it->first.first != p.first) throw std::out_of_range("bench: no vertex at a grid node");
    return it->second;
  }
  // Nodes settled until the goal is.
  std::size_t Dijkstra(int from, int to) const {
    std::vector<double> dist(edges.size(), 1e300);
    std::vector<char> done(edges.size(), 0);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> q;
    dist[from] = 0;
    q.push({0, from});
    std::size_t settled = 0;
    while (!q.empty()) {
      auto [d, x] = q.top();
      q.pop();
      if (done[x]) continue;
      done[x] = 1;
      ++settled;
      if (x == to) break;
      for (auto [y, c] : edges[x])
        if (d + c < dist[y]) {
          dist[y] = d + c;
          q.push({dist[y], y});
        }
    }
    return settled;
  }
};

// What the attempts of one leg took.
struct Leg {
  std::uint64_t labels = 0, assembly_ns = 0, attempts = 0;
  std::uint32_t peak = 0;
  static int Attempt(void* data, MDB_route_request* r, MDB_route_map_desc* sd, const MDB_route_end_point* s,
                     MDB_route_map_desc* gd, const MDB_route_end_point* g, MDB_work_area_tag_type* bridge, void* memory,
                     std::uint32_t size) {
    auto* leg = static_cast<Leg*>(data);
    const int st = MDB_route_setup(sd, s, gd, g, bridge, memory, size, r->params, &r->stats, r->map_lookup_cb,
                                   r->map_lookup_ctx, r->progress_cb, r->progress_ctx, r->arc_cost_cb,
                                   r->arc_cost_data, r->route_set, r->jcv_cb, r->jcv_ctx);
    ++leg->attempts;
    leg->labels += r->stats.labels_closed;
    leg->assembly_ns += r->stats.assembly_ns;
    leg->peak = std::max(leg->peak, r->stats.block_bytes + r->stats.slot_bytes + r->stats.fixed_bytes);
    return st;
  }
};

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(q * v.size()))];
}

// One leg as the map search layer runs it: a work memory of 1 MiB, doubled
// on statuses 2 and 8 up to 64 MiB.
struct LegRun {
  int status = 2;
  std::uint32_t size = 0;
  double ms = 0;
  Leg leg;
  std::uint32_t res[4] = {};  // steps, length, time, cost of the result
};

LegRun RunLeg(World& world, const mapkit::LatLon& a, const mapkit::LatLon& b, std::int32_t half_step) {
  LegRun run;
  const auto began = std::chrono::steady_clock::now();
  for (run.size = 1u << 20; (run.status == MDB_NO_ROOM || run.status == MDB_SEARCH_NO_ROOM) && run.size <= (64u << 20);
       run.size *= 2) {
    std::vector<std::uint8_t> memory(run.size);
    MDB_route_params p;
    MDB_route_params_init(&p);
    MDB_route_request r{};
    r.start_lat = a.first;
    r.start_lon = a.second + half_step;
    r.goal_lat = b.first;
    r.goal_lon = b.second + half_step;
    r.snap_radius = 100;
    r.snap_option = 1;
    r.snap_parameter = 45;
    r.params = &p;
    r.work_memory = memory.data();
    r.work_size = run.size;
    r.enum_maps = World::Enum;
    r.enum_ctx = &world;
    r.map_lookup_cb = World::Lookup;
    r.map_lookup_ctx = &world;
    r.adapt_speed = 1;
    const MDB_route_calc_ops ops{nullptr, Leg::Attempt, nullptr, &run.leg};
    run.status = MDB_route_calc(&r, &ops);
    if (run.status == 0) {
      const auto* res = reinterpret_cast<const MDB_route_result*>(memory.data());
      run.res[0] = res->step_count;
      run.res[1] = res->length;
      run.res[2] = res->time;
      run.res[3] = res->cost;
    }
    if (run.status != MDB_NO_ROOM && run.status != MDB_SEARCH_NO_ROOM) break;
  }
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  return run;
}

bool SameWork(const LegRun& x, const LegRun& y) {
  return x.status == y.status && x.size == y.size && x.leg.labels == y.leg.labels &&
         x.leg.attempts == y.leg.attempts && x.leg.peak == y.leg.peak && std::equal(x.res, x.res + 4, y.res);
}

// VD_ROUTE_BENCH_ROUNDS: how many times every leg is run (default 3).
int Rounds() {
  const char* v = std::getenv("VD_ROUTE_BENCH_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? std::min(n, 10) : 3;
}

void BM_CalcRoute(benchmark::State& state) {
  static World world;
  static Graph graph(world.product);
  const mapkit::DenseOptions o = BenchOptions();
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  const int across = o.mapsAcross * o.cellsAcross * o.streetsPerCell;
  for (auto _ : state) {
    std::mt19937 rng(154);
    std::uniform_int_distribution<int> pick(0, across - 1);
    struct Pair {
      mapkit::LatLon a, b;
      double distance;
    };
    std::vector<Pair> pairs;
    for (int k = 0, n = Pairs(); k < n; ++k) {
      const int ar = pick(rng), ac = pick(rng), br = pick(rng), bc = pick(rng);
      // Half a step east of a node: on a row's road between two nodes.
      pairs.push_back({{mapkit::kDenseNorth - ar * step, mapkit::kDenseWest + ac * step},
                       {mapkit::kDenseNorth - br * step, mapkit::kDenseWest + bc * step},
                       std::hypot(double(ar - br), double(ac - bc))});
    }
    // Every leg runs once per round, the rounds one after the other, so that
    // a leg's runs lie minutes apart; its time is the best of them. Other
    // guests on a shared host can slow the same code down by half for
    // seconds at a time, and a leg's best run is the engine's own time.
    std::vector<LegRun> first(pairs.size());
    std::vector<double> best(pairs.size(), 1e300);
    int unsteady = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round)
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        const LegRun run = RunLeg(world, pairs[k].a, pairs[k].b, step / 2);
        if (round == 0)
          first[k] = run;
        else if (!SameWork(run, first[k]))
          ++unsteady;
        best[k] = std::min(best[k], run.ms);
      }
    std::vector<double> ms, ms_once, dijkstra_ms, settled, dijkstra_settled, distance, attempts;
    std::uint64_t assembly_ns = 0, total_ns = 0;
    std::uint32_t peak = 0;
    int big = 0, failed = 0;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const LegRun& run = first[k];
      if (run.status != 0) {
        ++failed;
        continue;
      }
      if (run.size > (1u << 20)) ++big;
      ms.push_back(best[k]);
      ms_once.push_back(run.ms);
      total_ns += static_cast<std::uint64_t>(run.ms * 1e6);
      assembly_ns += run.leg.assembly_ns;
      peak = std::max(peak, run.leg.peak);
      settled.push_back(double(run.leg.labels));
      attempts.push_back(double(run.leg.attempts));
      const auto d0 = std::chrono::steady_clock::now();
      const std::size_t n = graph.Dijkstra(graph.At(pairs[k].a), graph.At(pairs[k].b));
      dijkstra_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - d0).count());
      dijkstra_settled.push_back(double(n));
      distance.push_back(pairs[k].distance);
    }
    // The third of the pairs farthest apart.
    std::vector<std::size_t> order(distance.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return distance[x] > distance[y]; });
    double far_engine = 0, far_dijkstra = 0;
    for (std::size_t k = 0; k < order.size() / 3; ++k) {
      far_engine += settled[order[k]];
      far_dijkstra += dijkstra_settled[order[k]];
    }
    std::size_t nodes = 0;  // routing nodes of the detail maps (edge nodes in each map)
    for (const mapkit::DenseMap& d : world.product.details) {
      std::vector<std::uint32_t> offsets;
      for (const mapkit::PlacedRoad& road : d.placed) offsets.insert(offsets.end(), road.nodes.begin(), road.nodes.end());
      std::sort(offsets.begin(), offsets.end());
      nodes += static_cast<std::size_t>(std::unique(offsets.begin(), offsets.end()) - offsets.begin());
    }
    state.counters["routing_nodes"] = double(nodes);
    state.counters["legs"] = double(ms.size());
    state.counters["failed"] = failed;
    state.counters["median_ms"] = Percentile(ms, 0.5);
    state.counters["p99_ms"] = Percentile(ms, 0.99);
    state.counters["rounds"] = rounds;
    state.counters["p99_first_round_ms"] = Percentile(ms_once, 0.99);
    state.counters["median_first_round_ms"] = Percentile(ms_once, 0.5);
    state.counters["unsteady_legs"] = unsteady;
    state.counters["labels_median"] = Percentile(settled, 0.5);
    state.counters["attempts_median"] = Percentile(attempts, 0.5);
    state.counters["peak_work_bytes"] = peak;
    state.counters["share_over_1MiB"] = ms.empty() ? 0 : double(big) / double(ms.size());
    state.counters["assembly_share"] = total_ns ? double(assembly_ns) / double(total_ns) : 0;
    state.counters["dijkstra_median_ms"] = Percentile(dijkstra_ms, 0.5);
    state.counters["dijkstra_settled_median"] = Percentile(dijkstra_settled, 0.5);
    state.counters["far_third_settled_ratio"] = far_engine > 0 ? far_dijkstra / far_engine : 0;
  }
}

BENCHMARK(BM_CalcRoute)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace


