// The auto-router over mapkit's ladder product against a plain shortest
// path search written here over the ladder's description: the roads a
// calculated leg follows are the ones the search picks, also with an area
// avoided across the fast road and with toll roads avoided.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "ART_RouterTestSupport.h"
#include "art/ART_DirectLegs.h"
#include "art/ART_RouteParameters.h"
#include "artw/ART_AutoRouter.h"
#include "geo/GEO_Box.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitLadder.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_MapFactory.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

using mapkit::Ladder;
using mapkit::LatLon;

struct LadderWorld_t {
  mapkit::DenseProduct product;
  std::filesystem::path folder;
};

const LadderWorld_t& LadderWorld() {
  static const LadderWorld_t world = [] {
    LadderWorld_t w{mapkit::GenerateDense(mapkit::LadderOptions()), vdtest::MakeTempDir("ladder")};
    mapkit::InstallDense(w.product, w.folder / "maps", w.folder / "machine.sqlite");
    return w;
  }();
  return world;
}

// ---- The plain search ----

// A stretch of road between two neighbouring nodes (or an end of the leg).
struct Stretch_t {
  int from = 0, to = 0, road = 0;
  double metres = 0;
};

double Metres(const LatLon& a, const LatLon& b) {
  constexpr double kDegreesPerUnit = 180.0 / 2147483648.0, kMetresPerDegree = 111320.0;
  const double lat = (a.first + b.first) / 2.0 * kDegreesPerUnit * M_PI / 180.0;
  const double dy = (a.first - b.first) * kDegreesPerUnit * kMetresPerDegree;
  const double dx = (a.second - b.second) * kDegreesPerUnit * kMetresPerDegree * std::cos(lat);
  return std::sqrt(dx * dx + dy * dy);
}

// Whether p lies on the segment from a to b, between its ends.
bool Between(const LatLon& a, const LatLon& b, const LatLon& p) {
  const std::int64_t cross = std::int64_t(b.first - a.first) * (p.second - a.second) -
                             std::int64_t(b.second - a.second) * (p.first - a.first);
  if (cross != 0) return false;
  return std::min(a.first, b.first) <= p.first && p.first <= std::max(a.first, b.first) &&
         std::min(a.second, b.second) <= p.second && p.second <= std::max(a.second, b.second) && p != a && p != b;
}

struct Path_t {
  double seconds = std::numeric_limits<double>::infinity();
  std::vector<int> roads;  // in the order driven, each once per stretch of it
};

using Barred_t = std::function<bool(const mapkit::NetworkRoad& road, const Stretch_t& stretch)>;

// The quickest way from start to goal over the network's roads, each
// stretch taking its length over the class speed of the record; the ends
// are nodes of their own where they lie on a road.
Path_t Quickest(const mapkit::ClassicNetwork& net, const MDB_route_params& record, const LatLon& start,
                const LatLon& goal, const Barred_t& barred) {
  std::map<LatLon, int> ids;
  const auto node = [&](const LatLon& at) { return ids.emplace(at, static_cast<int>(ids.size())).first->second; };
  std::vector<Stretch_t> stretches;
  for (std::size_t r = 0; r < net.roads.size(); ++r) {
    const mapkit::NetworkRoad& road = net.roads[r];
    if (!road.routing) continue;
    std::vector<LatLon> points;
    std::vector<bool> nodes;
    for (const mapkit::RoadPolyline& line : road.levels.at(0)) {
      for (std::size_t i = 0; i < line.points.size(); ++i) {
        const bool mark = i < line.nodeMarks.size() && line.nodeMarks[i];
        if (!points.empty() && points.back() == line.points[i]) {
          nodes.back() = nodes.back() || mark;
          continue;
        }
        if (!points.empty())
          for (const LatLon& end : {start, goal})
            if (Between(points.back(), line.points[i], end)) {
              points.push_back(end);
              nodes.push_back(true);
            }
        points.push_back(line.points[i]);
        nodes.push_back(mark);
      }
    }
    if (points.empty()) continue;
    nodes.back() = true;  // the road's end
    Stretch_t s;
    bool open = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (open) s.metres += Metres(points[i - 1], points[i]);
      if (!nodes[i]) continue;
      if (open) {
        s.to = node(points[i]);
        stretches.push_back(s);
        if (!road.oneWay) {
          Stretch_t back = s;
          std::swap(back.from, back.to);
          stretches.push_back(back);
        }
      }
      s = Stretch_t{};
      s.from = node(points[i]);
      s.road = static_cast<int>(r);
      open = true;
    }
  }
  std::vector<std::vector<const Stretch_t*>> out(ids.size());
  for (const Stretch_t& s : stretches)
    if (!barred(net.roads[static_cast<std::size_t>(s.road)], s)) out[static_cast<std::size_t>(s.from)].push_back(&s);

  Path_t best;
  if (!ids.count(start) || !ids.count(goal)) return best;
  std::vector<double> time(ids.size(), std::numeric_limits<double>::infinity());
  std::vector<const Stretch_t*> via(ids.size(), nullptr);
  using Item_t = std::pair<double, int>;
  std::priority_queue<Item_t, std::vector<Item_t>, std::greater<>> queue;
  time[static_cast<std::size_t>(ids[start])] = 0;
  queue.push({0.0, ids[start]});
  while (!queue.empty()) {
    const auto [t, n] = queue.top();
    queue.pop();
    if (t > time[static_cast<std::size_t>(n)]) continue;
    for (const Stretch_t* s : out[static_cast<std::size_t>(n)]) {
      const std::uint8_t speedClass = net.roads[static_cast<std::size_t>(s->road)].speed;
      const double u = t + s->metres / record.class_speeds[speedClass];
      if (u < time[static_cast<std::size_t>(s->to)]) {
        time[static_cast<std::size_t>(s->to)] = u;
        via[static_cast<std::size_t>(s->to)] = s;
        queue.push({u, s->to});
      }
    }
  }
  const int g = ids[goal];
  best.seconds = time[static_cast<std::size_t>(g)];
  if (!std::isfinite(best.seconds)) return best;
  for (int n = g; via[static_cast<std::size_t>(n)] != nullptr; n = via[static_cast<std::size_t>(n)]->from)
    best.roads.insert(best.roads.begin(), via[static_cast<std::size_t>(n)]->road);
  best.roads.erase(std::unique(best.roads.begin(), best.roads.end()), best.roads.end());
  return best;
}

bool NothingBarred(const mapkit::NetworkRoad&, const Stretch_t&) { return false; }

// ---- The router over the ladder ----

class AutoRouteOracleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(mapkit::UseMachineStore(LadderWorld().folder / "machine.sqlite"), 0u);
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(geo::Position_t(Ladder::kSlowLat, Ladder::Lon(2)), 24, L"");
    m_db.InsertWaypoint(Key(L"A"), vdb::Waypoint_t(geo::Position_t(m_start.first, m_start.second)));
    m_db.InsertWaypoint(Key(L"B"), vdb::Waypoint_t(geo::Position_t(m_goal.first, m_goal.second)));
  }
  static vdb::WaypointId_t Key(const wchar_t* name) { return vdb::WaypointId_t{vdb::Name_t(name)}; }
  static const mapkit::DenseMap& Detail() { return LadderWorld().product.details.at(0); }

  // The roads of a leg from A to B as the auto-router calculates it, by
  // their index in the ladder's description.
  std::vector<int> Routed(const vdb::RoutePreferences_t& prefs) {
    vdb::Route_t route;
    route.points.emplace_back(Key(L"A"));
    route.points.emplace_back(Key(L"B"));
    art::MakeDirectLegs(route, 0, 2, m_db);
    art::AutoRouter_t(m_threading, prefs, &m_hooks, route, &m_factory, m_db).RouteAllLegs();
    std::map<std::int32_t, int> byReference;
    for (std::size_t r = 0; r < Detail().placed.size(); ++r)
      byReference[static_cast<std::int32_t>(Detail().placed[r].reference)] = static_cast<int>(r);
    std::vector<int> roads;
    for (const vdb::RoutePoint_t& p : route.points) {
      if (p.path.type != vdb::Path_t::kRoad) continue;
      const auto found = byReference.find(p.path.linkId);
      const int road = found == byReference.end() ? -1 : found->second;
      if (roads.empty() || roads.back() != road) roads.push_back(road);
    }
    return roads;
  }
  Path_t Expected(const vdb::RoutePreferences_t& prefs, const Barred_t& barred) const {
    const art::RouteParameters_t record = art::MakeRouteParameters(prefs, mapkit::kDenseProductKey);
    return Quickest(Detail().network, *record, m_start, m_goal, barred);
  }

  // From the street's second stretch to its last but one.
  const LatLon m_start{Ladder::kSlowLat, Ladder::Lon(2.5)};
  const LatLon m_goal{Ladder::kSlowLat, Ladder::Lon(13.5)};
  arttest::TestThreading_t m_threading;
  arttest::Hooks_t m_hooks;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
};

TEST_F(AutoRouteOracleTest, TheLegTakesTheFastRoadThePlainSearchPicks) {
  const vdb::RoutePreferences_t prefs = arttest::Preferences();
  const Path_t best = Expected(prefs, &NothingBarred);
  ASSERT_TRUE(std::isfinite(best.seconds));
  // The fast road wins clearly: the street alone takes more than 20 % longer.
  const Path_t street = Expected(prefs, [](const mapkit::NetworkRoad&, const Stretch_t& s) {
    return s.road != Ladder::kSlowWest && s.road != Ladder::kSlowEast;
  });
  EXPECT_GT(street.seconds, best.seconds * 1.2);
  const std::vector<int> expected = {Ladder::kSlowWest, Ladder::Rung(4), Ladder::kFastRoad, Ladder::Rung(12),
                                     Ladder::kSlowEast};
  EXPECT_EQ(best.roads, expected);
  EXPECT_EQ(Routed(prefs), best.roads);
}

TEST_F(AutoRouteOracleTest, AnAreaAcrossTheFastRoadMovesTheLegToTheStreetAndItsRemovalRestoresIt) {
  vdb::RoutePreferences_t prefs = arttest::Preferences();
  const std::vector<int> plain = Routed(prefs);
  ASSERT_EQ(std::count(plain.begin(), plain.end(), Ladder::kFastRoad), 1);
  // A box over the fast road between the rungs of columns 7 and 9, clear
  // of the street. The engine avoids a road whose shape meets the box
  // along all its stretches near it (within a margin wider than the
  // ladder), so the search below bars the road the box lies across.
  const geo::Box_t box(Ladder::kFastLat + Ladder::kStep / 2, Ladder::kFastLat - Ladder::kStep / 2,
                       Ladder::Lon(7.75), Ladder::Lon(7.25));
  prefs.GetAreaAvoidances().Add(L"works", box);
  const Path_t detour = Expected(prefs, [&](const mapkit::NetworkRoad& road, const Stretch_t&) {
    for (const mapkit::RoadPolyline& line : road.levels.at(0))
      for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
        const LatLon& a = line.points[i];
        const LatLon& b = line.points[i + 1];
        // The ladder's roads run along rows or columns.
        const bool meets = std::min(a.first, b.first) <= box.GetNorth() && std::max(a.first, b.first) >= box.GetSouth() &&
                           std::min(a.second, b.second) <= box.GetEast() && std::max(a.second, b.second) >= box.GetWest();
        if (meets) return true;
      }
    return false;
  });
  ASSERT_TRUE(std::isfinite(detour.seconds));
  EXPECT_EQ(detour.roads, (std::vector<int>{Ladder::kSlowWest, Ladder::kSlowEast}));
  EXPECT_EQ(Routed(prefs), detour.roads);
  prefs.GetAreaAvoidances().Clear();
  EXPECT_EQ(Routed(prefs), plain);
}

TEST_F(AutoRouteOracleTest, AvoidingTollRoadsKeepsTheLegOnTheStreet) {
  vdb::RoutePreferences_t prefs = arttest::Preferences();
  const std::vector<int> plain = Routed(prefs);
  ASSERT_EQ(std::count(plain.begin(), plain.end(), Ladder::kFastRoad), 1);
  prefs.SetAvoidTollRoads(true);
  const Path_t free = Expected(prefs, [](const mapkit::NetworkRoad& road, const Stretch_t&) { return road.toll; });
  ASSERT_TRUE(std::isfinite(free.seconds));
  EXPECT_EQ(free.roads, (std::vector<int>{Ladder::kSlowWest, Ladder::kSlowEast}));
  EXPECT_EQ(Routed(prefs), free.roads);
  prefs.SetAvoidTollRoads(false);
  EXPECT_EQ(Routed(prefs), plain);
}

}  // namespace
