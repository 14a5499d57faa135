// Routes through the engine's one entry (MDB_calc_route's steps, each
// attempt's set-up and search timed and counted) over the routable dense
// product at three sizes: 3 x 3 maps of one cell with 16 streets a cell
// (about 2,700 routing nodes), 5 x 5 maps of one cell with 32 (about
// 28,000) and 4 x 4 maps of 4 x 4 cells with 32 (about 279,000; motorways
// meet the streets at sparse interchanges); 10,000 random pairs from a
// fixed seed with default parameters each. Beside every leg in the same
// run, a plain Dijkstra (the routing oracle the tests hold routes against)
// between the nodes west of the leg's ends. The host gives the engine the
// maps it asks for at a map boundary, as the leg's map set does for the
// program.
//
// The pair count may be lowered for a quick look (VD_ROUTE_BENCH_PAIRS).
// Every leg and its Dijkstra run in each of three rounds
// (VD_ROUTE_BENCH_ROUNDS) and count their best times: a shared host can
// slow the same code down by half for seconds at a time. Counters: the time
// per leg (median_ms, p99_ms of the best times; the target: p99 below 100
// ms; the first round's alone beside them), the legs whose later runs did
// other work than the first (none is right), a hash of every leg's status
// and result (header and every field of every step: a change of speed
// alone keeps it), the labels settled per leg over all its attempts and
// the attempts, the peak work memory, the share of legs that needed more
// than 1 MiB (the work memory starts at 1 MiB and doubles as the map search
// layer does), the assembly's share of the time; the Dijkstra's time and
// nodes settled; and, for the third of the pairs farthest apart, the ratio
// of the Dijkstra's settled nodes to the engine's settled labels.
//
// Then the first 200 pairs (20 on the largest product;
// VD_ROUTE_BENCH_CHECKS) are routed again
// between their two nodes with the exhaustive settings, and the route must
// cost what the oracle's way does, as the oracle tests hold it
// (oracle_checked, oracle_mismatched; a mismatch fails the run).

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
#include "mpl/tests/DenseRouteOracle.h"

namespace {

constexpr int kPairs = 10000;

// VD_ROUTE_BENCH_PAIRS sets fewer pairs for a quick look.
int Pairs() {
  const char* v = std::getenv("VD_ROUTE_BENCH_PAIRS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? std::min(n, kPairs) : kPairs;
}

// The three products by size: maps across, cells across a map, streets
// across a cell (about 2,700, 28,000 and 279,000 routing nodes).
constexpr int kSizes[3][3] = {{3, 1, 16}, {5, 1, 32}, {4, 4, 32}};

mapkit::DenseOptions BenchOptions(int size) {
  mapkit::DenseOptions o;
  o.routable = true;
  o.mapsAcross = kSizes[size][0];
  o.cellsAcross = kSizes[size][1];
  o.streetsPerCell = kSizes[size][2];
  return o;
}

using mpltest::dense::DenseRequest;
using mpltest::dense::DenseWorld;
using mpltest::dense::RouteOracle;

// The oracle's vertex at a grid node, or where the node is a roundabout's
// centre the ring's east arm (the way to the road east of the node); -1
// when the row holds no vertex from there on.
int VertexAt(const RouteOracle& oracle, const mapkit::LatLon& p) {
  const auto it = oracle.index.lower_bound(p);
  return it == oracle.index.end() || it->first.first != p.first ? -1 : it->second;
}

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
  std::uint32_t hash = 0;     // of the result's header and every field of its steps
};

// FNV-1a over 32-bit words.
void Mix(std::uint32_t& h, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) h = (h ^ (v >> (8 * k) & 0xFF)) * 16777619u;
}

std::uint32_t ResultHash(const MDB_route_result* res) {
  std::uint32_t h = 2166136261u;
  for (std::uint32_t v : {res->step_count, std::uint32_t{res->crossing_count}, res->length, res->time, res->cost,
                          res->junction_cost, res->start_length, res->start_time, res->start_cost})
    Mix(h, v);
  for (std::uint32_t i = 0; i < res->step_count; ++i) {
    const MDB_route_step& st = res->steps[i];
    for (std::uint32_t v : {st.map_id, MDB_route_step_road(st), std::uint32_t{st.manoeuvre}, MDB_route_step_node(st),
                            st.flags, st.length, st.time, st.cost, std::uint32_t{st.speed_class},
                            std::uint32_t{st.sub_step}, std::uint32_t{st.mph}, static_cast<std::uint32_t>(st.lat),
                            static_cast<std::uint32_t>(st.lon)})
      Mix(h, v);
  }
  return h;
}

LegRun RunLeg(DenseWorld& world, const mapkit::LatLon& a, const mapkit::LatLon& b, std::int32_t half_step) {
  LegRun run;
  const auto began = std::chrono::steady_clock::now();
  for (run.size = 1u << 20; (run.status == MDB_NO_ROOM || run.status == MDB_SEARCH_NO_ROOM) && run.size <= (64u << 20);
       run.size *= 2) {
    std::vector<std::uint8_t> memory(run.size);
    MDB_route_params p;
    MDB_route_params_init(&p);
    MDB_route_request r = DenseRequest(world, memory, &p, a.first, a.second + half_step, b.first, b.second + half_step);
    r.map_lookup_cb = DenseWorld::Lookup;
    r.map_lookup_ctx = &world;
    const MDB_route_calc_ops ops{nullptr, Leg::Attempt, nullptr, &run.leg};
    run.status = MDB_route_calc(&r, &ops);
    if (run.status == 0) {
      const auto* res = reinterpret_cast<const MDB_route_result*>(memory.data());
      run.res[0] = res->step_count;
      run.res[1] = res->length;
      run.res[2] = res->time;
      run.res[3] = res->cost;
      run.hash = ResultHash(res);
    }
    if (run.status != MDB_NO_ROOM && run.status != MDB_SEARCH_NO_ROOM) break;
  }
  run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
  return run;
}

bool SameWork(const LegRun& x, const LegRun& y) {
  return x.status == y.status && x.size == y.size && x.leg.labels == y.leg.labels &&
         x.leg.attempts == y.leg.attempts && x.leg.peak == y.leg.peak && std::equal(x.res, x.res + 4, y.res) && x.hash == y.hash;
}

// VD_ROUTE_BENCH_ROUNDS: how many times every leg is run (default 3).
int Rounds() {
  const char* v = std::getenv("VD_ROUTE_BENCH_ROUNDS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? std::min(n, 10) : 3;
}

// Legs between two nodes with the exhaustive settings, whose routes must
// cost what the oracle's quickest way does (as the oracle tests hold them).
struct OracleCheck {
  int checked = 0, mismatched = 0;
  std::string first_mismatch;
};

// VD_ROUTE_BENCH_CHECKS: how many of the pairs are held against the oracle
// (default 200, on the largest product 20: there an exhaustive leg's open
// set can take minutes).
std::size_t Checks(int size) {
  const char* v = std::getenv("VD_ROUTE_BENCH_CHECKS");
  const int n = v ? std::atoi(v) : -1;
  return n >= 0 ? static_cast<std::size_t>(n) : size == 2 ? 20 : 200;
}

template <class PairAt>
OracleCheck HoldAgainstTheOracle(DenseWorld& world, const RouteOracle& oracle, std::size_t pairs, std::size_t checks,
                                 PairAt pair_at) {
  OracleCheck check;
  std::vector<mapkit::LatLon> way;
  for (std::size_t k = 0; k < std::min(pairs, checks); ++k) {
    const auto [a, b] = pair_at(k);
    RouteOracle::End s, g;
    const auto sa = oracle.index.find(a), gb = oracle.index.find(b);
    if (sa == oracle.index.end() || gb == oracle.index.end() || a == b) continue;
    s.vertex = sa->second;
    s.at = a;
    g.vertex = gb->second;
    g.at = b;
    const std::uint64_t quickest = oracle.Quickest(s, g, &way);
    if (quickest == UINT64_MAX) continue;
    MDB_route_params p;
    mpltest::dense::ExhaustiveParams(p);
    std::vector<std::uint8_t> memory;
    MDB_route_request r{};
    const int st = mpltest::dense::RouteGrowingMemory(world, &p, a, b, memory, &r);
    RouteOracle::Walk walk;
    if (st == 0) walk = oracle.Drive(static_cast<const MDB_route_result*>(r.result), s, g);
    ++check.checked;
    if (st == 0 && walk.why.empty() && walk.seconds == quickest) continue;
    if (!check.mismatched++)
      check.first_mismatch = "leg " + std::to_string(k) + ": status " + std::to_string(st) + ", " + walk.why + " " +
                             std::to_string(walk.seconds) + " s against the oracle's " + std::to_string(quickest) + " s";
  }
  return check;
}

void BM_CalcRoute(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  DenseWorld world(BenchOptions(size));
  const RouteOracle oracle(world.product, mpltest::dense::DefaultClassSpeeds());
  const mapkit::DenseOptions o = BenchOptions(size);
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
    // The Dijkstra from the node west of the leg's start to the node west
    // of its goal runs beside each leg, and counts its best time likewise.
    std::vector<LegRun> first(pairs.size());
    std::vector<double> best(pairs.size(), 1e300), dijkstra_best(pairs.size(), 1e300);
    std::vector<std::size_t> dijkstra_settled_at(pairs.size(), 0);
    std::vector<mapkit::LatLon> way;
    int unsteady = 0, no_vertex = 0;
    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round)
      for (std::size_t k = 0; k < pairs.size(); ++k) {
        const LegRun run = RunLeg(world, pairs[k].a, pairs[k].b, step / 2);
        if (round == 0)
          first[k] = run;
        else if (!SameWork(run, first[k]))
          ++unsteady;
        best[k] = std::min(best[k], run.ms);
        RouteOracle::End s, g;
        s.vertex = VertexAt(oracle, pairs[k].a);
        g.vertex = VertexAt(oracle, pairs[k].b);
        if (s.vertex < 0 || g.vertex < 0) {
          if (round == 0) ++no_vertex;
          continue;
        }
        const auto d0 = std::chrono::steady_clock::now();
        oracle.Quickest(s, g, &way, &dijkstra_settled_at[k]);
        dijkstra_best[k] = std::min(
            dijkstra_best[k], std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - d0).count());
      }
    std::vector<double> ms, ms_once, dijkstra_ms, settled, dijkstra_settled, distance, attempts;
    std::uint64_t assembly_ns = 0, total_ns = 0;
    std::uint32_t peak = 0;
    int big = 0, failed = 0;
    std::uint32_t results = 2166136261u;  // every leg's status and result hash, in pair order
    for (std::size_t k = 0; k < pairs.size(); ++k) {
      const LegRun& run = first[k];
      Mix(results, static_cast<std::uint32_t>(run.status));
      Mix(results, run.hash);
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
      dijkstra_ms.push_back(dijkstra_best[k]);
      dijkstra_settled.push_back(double(dijkstra_settled_at[k]));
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
    state.counters["dijkstra_no_vertex"] = no_vertex;
    state.counters["result_hash"] = double(results);
    const OracleCheck check = HoldAgainstTheOracle(world, oracle, pairs.size(), Checks(size), [&](std::size_t k) {
      return std::make_pair(pairs[k].a, pairs[k].b);
    });
    state.counters["oracle_checked"] = check.checked;
    state.counters["oracle_mismatched"] = check.mismatched;
    if (check.mismatched) state.SkipWithError(check.first_mismatch.c_str());
  }
}

BENCHMARK(BM_CalcRoute)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace


