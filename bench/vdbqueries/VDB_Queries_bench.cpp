// Area queries and merging at document scale.
//
// The waypoints lie in clusters, as a user's do (towns, trips, a country's
// worth of points of interest); each route joins a few waypoints of one
// cluster with direct legs. Queries ask near a cluster at radii from a
// street to a region, as the map's hit tests and the find-nearest search do.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Filter.h"

namespace {

// The counts divide evenly: 500 waypoints to a cluster and 10 to a route's starting step. Because
// kWaypoints is a multiple of kClusters, an index that wraps round at kWaypoints stays in its
// cluster.
constexpr int kWaypoints = 100000;
constexpr int kRoutes = 10000;
constexpr int kClusters = 200;

// A repeatable generator of values in [0, 1).
class Random_t {
 public:
  // The added 1 keeps the state from being zero for the small seeds used here; the shifts and xors
  // in Next() would turn a zero state into zero for ever.
  explicit Random_t(std::uint64_t seed) : m_state(seed * 2654435761u + 1) {}
  double Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    // Keeps the top 53 bits and divides by 2^53, so a double holds the value exactly and it never
    // rounds up to 1.
    return static_cast<double>(m_state >> 11) / 9007199254740992.0;
  }

 private:
  std::uint64_t m_state;
};

geo::Position_t At(double latitude, double longitude) {
  geo::Position_t position;
  position.SetLatitude(latitude);
  position.SetLongitude(longitude);
  return position;
}

struct Cluster_t {
  double latitude;
  double longitude;
};

// The fixed seed gives the same centres on each call, so Document() and Circles() agree on where
// the clusters are without sharing a list.
std::vector<Cluster_t> Clusters() {
  Random_t random(5);
  std::vector<Cluster_t> clusters;
  // Braces evaluate left to right, so the latitude always takes the first draw. It lies in [-60,
  // 70), leaving room for the half degree added around a centre.
  for (int i = 0; i < kClusters; ++i) clusters.push_back({-60.0 + 130.0 * random.Next(), -180.0 + 360.0 * random.Next()});
  return clusters;
}

std::wstring WaypointName(int i) { return L"WPT" + std::to_wstring(i); }

// The document: the waypoints and routes, settled (no change pending).
const vdb::Database_t& Document() {
  // Built on the first call and then shared by the benchmarks, which call this before their timed
  // loops.
  static const std::unique_ptr<vdb::Database_t> db = [] {
    auto database = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
    const std::vector<Cluster_t> clusters = Clusters();
    Random_t random(11);
    std::vector<vdb::WaypointId_t> keys;
    keys.reserve(kWaypoints);
    for (int i = 0; i < kWaypoints; ++i) {
      const Cluster_t& c = clusters[i % kClusters];
      keys.emplace_back(vdb::Name_t(WaypointName(i)));
      database->InsertWaypoint(keys.back(), vdb::Waypoint_t(At(c.latitude + random.Next() - 0.5,
                                                                c.longitude + random.Next() - 0.5)));
    }
    for (int r = 0; r < kRoutes; ++r) {
      vdb::Route_t route;
      // Starts are multiples of 10, so routes fall only in clusters 0, 10, 20 and so on to 190: 20
      // clusters with 500 routes each. Route 9999 starts at 99990 and wraps to 190, 390 and 590,
      // all in cluster 190.
      const int first = r * (kWaypoints / kRoutes);
      for (int k = 0; k < 4; ++k) {
        // Waypoints kClusters apart share a cluster.
        const vdb::WaypointId_t& key = keys[(first + k * kClusters) % kWaypoints];
        // The first point has no leg leading to it, and the points are still empty then, so back()
        // must not be called. Later legs start at the previous point, as back() is read before the
        // new one is appended.
        route.AppendVia(vdb::RoutePoint_t(key),
                        k == 0 ? vdb::Path_t() : vdb::Path_t(route.points.back().key, key, *database));
      }
      vdb::RouteId_t key(vdb::Name_t(L"Route " + std::to_wstring(r)));
      database->InsertRoute(key, route);
    }
    // Without this the insertions would stay pending, and the indexed benchmarks would time the
    // walk instead.
    database->EndTransaction();
    return database;
  }();
  return *db;
}

// 256 circles over 200 clusters: the first 56 clusters get two. The seed differs from
// Document()'s, so centres fall among the waypoints rather than repeating their offsets.
std::vector<geo::Circle_t> Circles(double metres) {
  const std::vector<Cluster_t> clusters = Clusters();
  Random_t random(23);
  std::vector<geo::Circle_t> circles;
  for (int i = 0; i < 256; ++i) {
    const Cluster_t& c = clusters[i % kClusters];
    geo::Circle_t circle;
    circle.centre = At(c.latitude + random.Next() - 0.5, c.longitude + random.Next() - 0.5);
    // Scales metres so that 2^32 units span 40075016.68557844 metres, about 107.17 units to the
    // metre, and drops the fraction: 2000 becomes 214346.
    circle.radius = static_cast<std::uint32_t>(metres * 4294967296.0 / 40075016.68557844);
    circles.push_back(circle);
  }
  return circles;
}

void BM_FindWaypointsNear(benchmark::State& state) {
  const vdb::Database_t& db = Document();
  const std::vector<geo::Circle_t> circles = Circles(static_cast<double>(state.range(0)));
  const vdb::Filter_t all;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // Adding up the sizes uses each result, so the compiler cannot drop the query. The circles are
    // taken in turn, starting again after 256.
    found += db.FindWaypointsNear(circles[i++ % circles.size()], {}, all).size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindWaypointsNear)->Arg(100)->Arg(2000)->Arg(50000);

void BM_FindRoutesNear(benchmark::State& state) {
  const vdb::Database_t& db = Document();
  const std::vector<geo::Circle_t> circles = Circles(static_cast<double>(state.range(0)));
  const vdb::Filter_t all;
  std::size_t i = 0, found = 0;
  for (auto _ : state) {
    // Only 26 of the 256 circles are drawn around a cluster that was given routes, which keeps
    // found/query low.
    found += db.FindRoutesNear(circles[i++ % circles.size()], all).size();
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found/query"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindRoutesNear)->Arg(100)->Arg(2000)->Arg(50000);

// The same queries while a change is pending, when the index is not used:
// the walk over every record that the index saves.
const vdb::Database_t& PendingDocument() {
  static const std::unique_ptr<vdb::Database_t> db = [] {
    // Works on a copy, so Document() stays settled whichever benchmark runs first. The insertion
    // is deliberately not followed by EndTransaction().
    auto database = std::make_unique<vdb::Database_t>(Document());
    database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Pending")), vdb::Waypoint_t(At(0.0, 0.0)));
    return database;
  }();
  return *db;
}

void BM_FindWaypointsNearWalk(benchmark::State& state) {
  const vdb::Database_t& db = PendingDocument();
  const std::vector<geo::Circle_t> circles = Circles(static_cast<double>(state.range(0)));
  const vdb::Filter_t all;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(db.FindWaypointsNear(circles[i++ % circles.size()], {}, all));
  state.SetItemsProcessed(state.iterations());
}
// One radius only, to set beside the 2000 run of BM_FindWaypointsNear.
BENCHMARK(BM_FindWaypointsNearWalk)->Arg(2000);

void BM_FindRoutesNearWalk(benchmark::State& state) {
  const vdb::Database_t& db = PendingDocument();
  const std::vector<geo::Circle_t> circles = Circles(static_cast<double>(state.range(0)));
  const vdb::Filter_t all;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(db.FindRoutesNear(circles[i++ % circles.size()], all));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindRoutesNearWalk)->Arg(2000);

// Two databases of 50,000 waypoints; every tenth name of the second is also
// in the first, with another position.
void BM_MergeWaypoints(benchmark::State& state) {
  constexpr int kEach = 50000;
  vdb::Database_t target(vdb::Name_t(L""), 32);
  vdb::Database_t source(vdb::Name_t(L""), 32);
  Random_t random(31);
  for (int i = 0; i < kEach; ++i) {
    target.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(WaypointName(i))),
                          vdb::Waypoint_t(At(random.Next() * 80.0, random.Next() * 170.0)));
    // For example, 20 gives WPT20, which the target also has, while 21 gives WPT50021, which it
    // does not: 5,000 names are shared. The target's coordinates are zero or above, the source's
    // zero or below.
    const int name = i % 10 == 0 ? i : kEach + i;
    source.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(WaypointName(name))),
                          vdb::Waypoint_t(At(-random.Next() * 80.0, -random.Next() * 170.0)));
  }
  std::size_t conflicts = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Merging changes its target, so each round starts from a new copy, made and destroyed while
    // the clock is stopped.
    auto merged = std::make_unique<vdb::Database_t>(target);
    vdb::MergeKeyMap_t keyMap;
    state.ResumeTiming();
    conflicts = merged->MergeWaypoints(source, keyMap).size();
    // Takes the key map that MergeWaypoints was given, so it must come second. The source holds no
    // routes here, so the time is nearly all the waypoints'.
    merged->MergeRoutes(source, keyMap);
    merged->EndTransaction();
    state.PauseTiming();
    merged.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEach);
  state.counters["conflicts"] = static_cast<double>(conflicts);
}
BENCHMARK(BM_MergeWaypoints)->Unit(benchmark::kMillisecond);

}  // namespace
