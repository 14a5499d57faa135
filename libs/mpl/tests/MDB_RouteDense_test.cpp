// Routes end to end over the routable dense product: the engine's one entry
// chooses the maps, snaps the ends, searches and assembles; every step must
// lie on a road of the product's description, its length as long as the
// road between its nodes there.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "glo/GLO_Sanitizers.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/DenseRouteOracle.h"
#include "mpl/tests/RouteFakes.h"
#include "RouteFixture.h"

namespace {

using mpltest::dense::DefaultClassSpeeds;
using mpltest::dense::DenseRequest;
using mpltest::dense::DenseWorld;
using mpltest::dense::ExhaustiveParams;
using mpltest::dense::NodePoints;
using mpltest::dense::OracleStretch;
using mpltest::dense::RoadPoints;
using mpltest::dense::RouteGrowingMemory;
using mpltest::dense::RouteOracle;


// 2 x 2 maps of 2 x 2 cells with 32 streets a cell: motorways with
// interchanges inside the maps.
mapkit::DenseOptions InterchangeOptions() { return mapkit::RoutableDenseOptions(2, 2, 32); }

// Metres of the road between two neighbouring nodes as the description
// gives its arc: the length in units of 256 map units, rounded.
double DescribedArcMetres(const mapkit::LatLon& a, const mapkit::LatLon& b) {
  const double c = std::cos((double(a.first) + b.first) / 2 / 4294967296.0 * 2 * M_PI);
  const double units = std::hypot(double(b.first) - a.first, (double(b.second) - a.second) * c);
  return std::lround(units / 256) * 256.0 * 40076594.0 / 4294967296.0;
}


// The length along the description's road from node offset `from` to
// `to` (both of the road) and the arcs passed, or -1 when the road or a
// node is not there.
double AlongRoad(const mapkit::DenseMap& d, std::uint32_t road, std::uint32_t from, std::uint32_t to, int* arcs) {
  for (std::size_t r = 0; r < d.placed.size(); ++r) {
    if ((d.placed[r].reference & 0xFFFFFF) != road) continue;
    const std::vector<std::uint32_t>& nodes = d.placed[r].nodes;
    const std::vector<mapkit::LatLon> pts = RoadPoints(d.network.roads[r]);
    const std::vector<std::size_t> at = NodePoints(d.network.roads[r]);
    int a = -1, b = -1;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      if (nodes[k] == from) a = static_cast<int>(k);
      if (nodes[k] == to) b = static_cast<int>(k);
    }
    if (a < 0 || b < 0 || nodes.size() != at.size()) return -1;
    double m = 0;
    *arcs = std::max(a, b) - std::min(a, b);
    for (std::size_t k = at[std::min(a, b)]; k < at[std::max(a, b)]; ++k) m += DescribedArcMetres(pts[k], pts[k + 1]);
    return m;
  }
  return -1;
}

TEST(RouteDense, EveryStepLiesOnARoadOfTheDescriptionAsLongAsItIsThere) {
  mapkit::DenseOptions o;
  o.routable = true;
  DenseWorld w(o);
  std::mt19937 rng(5);
  const mapkit::DenseBox& grid = w.product.details.empty() ? w.product.box : w.product.details.front().box;
  const std::int32_t north = grid.north, west = grid.west;
  const std::int32_t span = (grid.east - grid.west) * o.mapsAcross;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  std::uniform_int_distribution<int> pick(0, span / step);
  int routed = 0, checked = 0, changes = 0;
  for (int pair = 0; pair < 40; ++pair) {
    SCOPED_TRACE(pair);
    MDB_route_params p;
    MDB_route_params_init(&p);
    std::vector<std::uint8_t> memory(4u << 20);
    const std::int32_t start_lat = north - pick(rng) * step;
    const std::int32_t start_lon = west + pick(rng) * step + step / 2;  // between two nodes
    const std::int32_t goal_lat = north - pick(rng) * step;
    const std::int32_t goal_lon = west + pick(rng) * step + step / 2;
    MDB_route_request r = DenseRequest(w, memory, &p, start_lat, start_lon, goal_lat, goal_lon);
    const int st = MDB_calc_route(&r);
    if (r.start_lat == r.goal_lat && r.start_lon == r.goal_lon) continue;
    ASSERT_EQ(st, 0);
    ++routed;
    const auto* h = static_cast<const MDB_route_result*>(r.result);
    ASSERT_EQ(r.result, reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(memory.data()) + 7) & ~std::uintptr_t{7}));
    ASSERT_GE(h->step_count, 1u);
    std::uint64_t sum = h->start_length;
    for (std::uint32_t i = 0; i < h->step_count; ++i) sum += h->steps[i].length;
    EXPECT_EQ(sum, h->length);
    for (std::uint32_t i = 0; i + 1 < h->step_count; ++i) {
      const MDB_route_step& s = h->steps[i];
      const MDB_route_step& n = h->steps[i + 1];
      if (MDB_route_step_kind(s) == 20) ++changes;
      const std::uint32_t road = MDB_route_step_road(s);
      if (road == 0xFFFFFF || MDB_route_step_node(s) == 0xFFFFFF || MDB_route_step_node(n) == 0xFFFFFF ||
          s.map_id != n.map_id)
        continue;
      const mapkit::DenseMap* d = w.Map(s.map_id);
      ASSERT_NE(d, nullptr);
      int arcs = 0;
      const double along = AlongRoad(*d, road, MDB_route_step_node(s), MDB_route_step_node(n), &arcs);
      ASSERT_GE(along, 0) << "step " << i << " leaves road " << road;
      // The routing network holds whole metres per arc: one metre for each
      // arc of the path the step spans.
      EXPECT_NEAR(double(s.length), along, 1.0 * arcs) << "step " << i;
      ++checked;
    }
  }
  EXPECT_GT(routed, 20);
  EXPECT_GT(checked, routed);
  EXPECT_GT(changes, 5);  // routes from one detail map into another
}

TEST(RouteDense, TheSameSeedGivesTheSameRoutableBytesAndTheOptionOffKeepsTheProduct) {
  mapkit::DenseOptions o;
  o.routable = true;
  const mapkit::DenseProduct a = mapkit::GenerateDense(o), b = mapkit::GenerateDense(o);
  ASSERT_EQ(a.details.size(), b.details.size());
  for (std::size_t k = 0; k < a.details.size(); ++k) EXPECT_EQ(a.details[k].image, b.details[k].image);
  EXPECT_EQ(a.basemap.image, b.basemap.image);
  const mapkit::DenseProduct plain = mapkit::GenerateDense({});
  EXPECT_NE(plain.details[0].image, a.details[0].image);
  EXPECT_TRUE(plain.details[0].placed.empty());
  // Every map holds its grid's roads (and the ramps of the interchanges
  // inside it: none at these options); the basemap its motorways. Each of
  // a map's 2 x 2 roundabouts parts its two streets and adds four quarters
  // of ring.
  EXPECT_FALSE(a.basemap.placed.empty());
  std::size_t roads = 0;
  for (const mapkit::DenseMap& d : a.details) roads += d.placed.size();
  EXPECT_EQ(roads, a.details.size() * (2 * (o.cellsAcross * o.streetsPerCell + 1) + 4 * 6));
}

// Motorways are the sparse top of the hierarchy: inside the map a node only
// where they cross each other and at the interchanges halfway between, and
// the roads that pass under them keep theirs.
TEST(RouteDense, MotorwaysHaveNodesOnlyAtInterchangesAndRampsJoinThemToMainRoads) {
  const mapkit::DenseOptions o = InterchangeOptions();
  const mapkit::DenseProduct a = mapkit::GenerateDense(o);
  const int lines = o.cellsAcross * o.streetsPerCell;
  for (const mapkit::DenseMap& d : a.details) {
    SCOPED_TRACE(d.id);
    std::map<mapkit::LatLon, std::vector<std::uint8_t>> kinds;  // the road kinds at each node
    for (std::size_t r = 0; r < d.network.roads.size(); ++r) {
      const mapkit::NetworkRoad& road = d.network.roads[r];
      const std::vector<mapkit::LatLon> pts = RoadPoints(road);
      // Every point a node, but for a ring's shape points.
      if (road.lineType != 12) { ASSERT_EQ(d.placed[r].nodes.size(), pts.size()); }
      // Along the map's edge a motorway meets every road ending there.
      const bool edge = std::all_of(pts.begin(), pts.end(), [&](const mapkit::LatLon& at) {
        return at.first == d.box.north || at.first == d.box.south;
      }) || std::all_of(pts.begin(), pts.end(), [&](const mapkit::LatLon& at) {
        return at.second == d.box.west || at.second == d.box.east;
      });
      if (road.lineType == 1 && !edge) { EXPECT_LE(pts.size(), static_cast<std::size_t>(lines / 16 + 2)); }
      if (road.lineType == 9) { EXPECT_EQ(pts.size(), 2u); }
      for (const mapkit::LatLon& at : pts) kinds[at].push_back(road.lineType);
    }
    int ramps = 0;
    for (const auto& [at, k] : kinds) {
      const bool motorway = std::count(k.begin(), k.end(), 1) > 0;
      const int ramp = static_cast<int>(std::count(k.begin(), k.end(), 9));
      // A ramp joins a motorway to a main road, never a street.
      if (ramp) { EXPECT_TRUE(motorway || std::count(k.begin(), k.end(), 3) > 0); }
      if (ramp && motorway) {
        EXPECT_EQ(ramp, 2);
        EXPECT_EQ(std::count(k.begin(), k.end(), 3), 0);  // the main road passes under
        ++ramps;
      }
    }
    EXPECT_GT(ramps, 0);
  }
}

}  // namespace

namespace {

// The road kinds reach the manoeuvres: from an interchange's main road onto
// the motorway the route leaves the main road for the ramp that goes on
// straight beside it, and the step says so (leave towards a ramp).
TEST(RouteDense, OntoTheMotorwayTheRouteLeavesTheMainRoadTowardsTheRamp) {
  const mapkit::DenseOptions o = InterchangeOptions();
  DenseWorld w(o);
  const mapkit::DenseBox& grid = w.product.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  MDB_route_params p;
  MDB_route_params_init(&p);
  std::vector<std::uint8_t> memory(4u << 20);
  // On the interchange's main road (row 16) west of the motorway (column
  // 32), a quarter step off it; the goal beside the motorway further south.
  MDB_route_request r = DenseRequest(w, memory, &p, grid.north - 16 * step + step / 4,
                                     grid.west + 27 * step + step / 2, grid.north - 24 * step - step / 2,
                                     grid.west + 32 * step + step / 4);
  ASSERT_EQ(MDB_calc_route(&r), 0);
  const auto* h = static_cast<const MDB_route_result*>(r.result);
  const mapkit::DenseMap* d = w.Map(h->steps[0].map_id);
  ASSERT_NE(d, nullptr);
  auto type = [&](const MDB_route_step& s) {
    for (std::size_t k = 0; k < d->placed.size(); ++k)
      if ((d->placed[k].reference & 0xFFFFFF) == MDB_route_step_road(s)) return int{d->network.roads[k].lineType};
    return 0;
  };
  // Main road, ramp, motorway: leave towards the ramp, then turn right
  // onto the motorway southward.
  ASSERT_EQ(h->step_count, 3u);
  EXPECT_EQ(type(h->steps[0]), 3);
  EXPECT_EQ(type(h->steps[1]), 9);
  EXPECT_EQ(type(h->steps[2]), 1);
  EXPECT_EQ(MDB_route_step_kind(h->steps[1]), 10u);
  EXPECT_EQ(h->steps[1].manoeuvre & 0x40, 0);  // to the right
  EXPECT_EQ(MDB_route_step_kind(h->steps[2]), 2u);
}

}  // namespace

namespace {

// The roundabout of the default product where row 4 crosses column 4:
// routes from row 4 just west of it to each of its other arms just beyond
// it (any other way is blocks longer).
struct RingCase {
  const char* name;
  int goal_row_twice, goal_col_twice;  // the goal's grid position, doubled
  std::uint8_t kind, exit;              // the exit's kind and number
};

TEST(RouteDense, ARouteThroughARoundaboutEntersItAndTakesTheNumberedExit) {
  mapkit::DenseOptions o;
  o.routable = true;
  DenseWorld w(o);
  const mapkit::DenseBox& grid = w.product.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell, radius = step / 4;
  const std::int32_t lat = grid.north - 4 * step, lon = grid.west + 4 * step;
  const mapkit::LatLon west{lat, lon - radius}, south{lat - radius, lon}, east{lat, lon + radius},
      north{lat + radius, lon};
  const RingCase cases[] = {
      {"first exit, south", 9, 8, 15, 1},
      {"second exit, straight on", 8, 9, 15, 2},
      {"third exit, north", 7, 8, 15, 3},
  };
  for (const RingCase& k : cases) {
    SCOPED_TRACE(k.name);
    MDB_route_params p;
    MDB_route_params_init(&p);
    std::vector<std::uint8_t> memory(4u << 20);
    MDB_route_request r = DenseRequest(w, memory, &p, lat, grid.west + 7 * step / 2,
                                       grid.north - k.goal_row_twice * step / 2,
                                       grid.west + k.goal_col_twice * step / 2);
    ASSERT_EQ(MDB_calc_route(&r), 0);
    const auto* h = static_cast<const MDB_route_result*>(r.result);
    auto at = [&](const mapkit::LatLon& where) -> const MDB_route_step* {
      for (std::uint32_t i = 0; i < h->step_count; ++i)
        if (h->steps[i].lat == where.first && h->steps[i].lon == where.second) return &h->steps[i];
      return nullptr;
    };
    const MDB_route_step* entry = at(west);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(MDB_route_step_kind(*entry), 14u);
    const mapkit::LatLon out = k.exit == 1 ? south : k.exit == 2 ? east : north;
    const MDB_route_step* exit = at(out);
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(MDB_route_step_kind(*exit), k.kind);
    EXPECT_EQ((exit->manoeuvre >> 6) + 1, k.exit);
    // The ring's other nodes on the way announce nothing.
    for (const MDB_route_step* s = entry + 1; s < exit; ++s) EXPECT_EQ(MDB_route_step_kind(*s), 0u);
  }
}

// A start on the ring itself counts the exits it passes from there: from
// between the west and the south arm, the east arm is the second exit.
TEST(RouteDense, AStartInsideARoundaboutCountsTheExitsFromTheStart) {
  mapkit::DenseOptions o;
  o.routable = true;
  DenseWorld w(o);
  const mapkit::DenseBox& grid = w.product.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell, radius = step / 4;
  const std::int32_t lat = grid.north - 4 * step, lon = grid.west + 4 * step;
  MDB_route_params p;
  MDB_route_params_init(&p);
  std::vector<std::uint8_t> memory(4u << 20);
  MDB_route_request r =
      DenseRequest(w, memory, &p, lat - radius / 2, lon - radius / 2, lat, grid.west + 11 * step / 2);
  ASSERT_EQ(MDB_calc_route(&r), 0);
  const auto* h = static_cast<const MDB_route_result*>(r.result);
  ASSERT_GE(h->step_count, 2u);
  // The first node is the south arm's, the exit the east arm's.
  EXPECT_EQ(h->steps[0].lat, lat - radius);
  EXPECT_EQ(h->steps[0].lon, lon);
  EXPECT_EQ(h->steps[1].lat, lat);
  EXPECT_EQ(h->steps[1].lon, lon + radius);
  EXPECT_EQ(MDB_route_step_kind(h->steps[1]), 15u);
  EXPECT_EQ((h->steps[1].manoeuvre >> 6) + 1, 2);
}

}  // namespace

namespace {

// One detail map: a motorway north through A and the exit E, where a ramp
// leaves it to the right, to the fork K, where the route keeps right onto
// another motorway; the motorway on the left goes on under the first one's
// name.
mapkit::NetworkRoad KeepRoad(std::uint8_t lineType, std::uint8_t roadClass, std::uint8_t speed, std::uint32_t label,
                             std::vector<mapkit::LatLon> points) {
  mapkit::NetworkRoad r;
  r.routing = true;
  r.lineType = lineType;
  r.roadClass = roadClass;
  r.speed = speed;
  r.level = roadClass;
  r.labels = {label};
  r.oneWay = lineType == 9;
  std::vector<bool> marks(points.size(), true);
  marks.back() = false;
  r.levels = {{mapkit::RoadPolyline{3, std::move(points), std::move(marks)}}};
  return r;
}

struct KeepFork {
  std::int32_t u = 2048, lat0 = 0, lon0 = 0;
  mapkit::LatLon At(int north, int east) const { return {lat0 + north * u, lon0 + east * u}; }
  mapkit::ClassicNetwork Network(const mapkit::DenseBox& box) {
    lat0 = box.south + 2 * u;
    lon0 = box.west + 16 * u;
    mapkit::ClassicNetwork net;
    net.roads.push_back(KeepRoad(1, 4, 7, 0x33, {At(0, 0), At(4, 0), At(12, 0), At(20, 0)}));
    net.roads.push_back(KeepRoad(9, 3, 5, 0x55, {At(12, 0), At(16, 2)}));  // the exit ramp
    net.roads.push_back(KeepRoad(1, 4, 7, 0x33, {At(20, 0), At(28, -2)}));
    net.roads.push_back(KeepRoad(1, 4, 7, 0x44, {At(20, 0), At(28, 2)}));
    return net;
  }
};

TEST(RouteDense, AKeepRightAfterAMotorwayExitIsAnnouncedAsAKeepLeftAtTheExit) {
  KeepFork fork;
  mapkit::DenseOptions o = mapkit::SmallRoutableDenseOptions(1);
  o.detailRoads = [&fork](const mapkit::DenseBox& box, int, int) { return fork.Network(box); };
  DenseWorld w(o);
  MDB_route_params p;
  MDB_route_params_init(&p);
  std::vector<std::uint8_t> memory(4u << 20);
  const mapkit::LatLon start = fork.At(2, 0), goal = fork.At(24, 1);
  MDB_route_request r = DenseRequest(w, memory, &p, start.first, start.second + 64, goal.first, goal.second);
  ASSERT_EQ(MDB_calc_route(&r), 0);
  const auto* h = static_cast<const MDB_route_result*>(r.result);
  auto at = [&](const mapkit::LatLon& where) -> const MDB_route_step* {
    for (std::uint32_t i = 0; i < h->step_count; ++i)
      if (h->steps[i].lat == where.first && h->steps[i].lon == where.second) return &h->steps[i];
    return nullptr;
  };
  const MDB_route_step* fork_step = at(fork.At(20, 0));
  const MDB_route_step* exit_step = at(fork.At(12, 0));
  ASSERT_NE(fork_step, nullptr);
  ASSERT_NE(exit_step, nullptr);
  EXPECT_EQ(MDB_route_step_kind(*fork_step), 25u);  // keep right at the fork
  EXPECT_EQ(MDB_route_step_kind(*exit_step), 24u);  // keep left past the exit ramp
  EXPECT_EQ(MDB_route_step_road(*exit_step), MDB_route_step_road(h->steps[0]));
}

}  // namespace

namespace {

// A ring driven clockwise (as under left-hand traffic) with four arms,
// each quarter one road through a shape point on the circle: leaving it,
// the ring goes on to the right of the exit, and the exits passed lie on
// the left.
struct ClockwiseRing {
  std::int32_t u = 2048, lat0 = 0, lon0 = 0;
  mapkit::LatLon At(double north, double east) const {
    return {lat0 + static_cast<std::int32_t>(std::lround(north * u / 256)) * 256,
            lon0 + static_cast<std::int32_t>(std::lround(east * u / 256)) * 256};
  }
  mapkit::ClassicNetwork Network(const mapkit::DenseBox& box) {
    lat0 = box.south + 16 * u;
    lon0 = box.west + 16 * u;
    mapkit::ClassicNetwork net;
    const auto road = [&](std::uint8_t type, std::vector<mapkit::LatLon> pts, bool one_way) {
      mapkit::NetworkRoad r;
      r.routing = true;
      r.lineType = type;
      r.speed = 2;
      r.oneWay = one_way;
      std::vector<bool> marks(pts.size(), false);
      marks.front() = true;
      r.levels = {{mapkit::RoadPolyline{3, std::move(pts), std::move(marks)}}};
      net.roads.push_back(std::move(r));
    };
    // Clockwise: north, east, south, west, with a shape point between.
    const double arm[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const double mid = std::sqrt(0.5);
    for (int q = 0; q < 4; ++q) {
      const double* a = arm[q];
      const double* b = arm[(q + 1) % 4];
      road(12, {At(a[0], a[1]), At((a[0] + b[0]) * mid, (a[1] + b[1]) * mid), At(b[0], b[1])}, true);
      road(6, {At(a[0], a[1]), At(a[0] * 8, a[1] * 8)}, false);  // the arm out of the ring
    }
    return net;
  }
};

TEST(RouteDense, LeavingARingDrivenClockwiseCountsTheExitsOnTheLeft) {
  ClockwiseRing ring;
  mapkit::DenseOptions o = mapkit::SmallRoutableDenseOptions(1);
  o.detailRoads = [&ring](const mapkit::DenseBox& box, int, int) { return ring.Network(box); };
  DenseWorld w(o);
  // From the west arm: north is the first exit, east the second, south the third.
  const struct {
    double north, east;
    std::uint32_t exit;
  } cases[] = {{4, 0, 1}, {0, 4, 2}, {-4, 0, 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.exit);
    MDB_route_params p;
    MDB_route_params_init(&p);
    std::vector<std::uint8_t> memory(4u << 20);
    const mapkit::LatLon start = ring.At(0, -4), goal = ring.At(k.north, k.east);
    MDB_route_request r = DenseRequest(w, memory, &p, start.first + 64, start.second, goal.first, goal.second + 64);
    ASSERT_EQ(MDB_calc_route(&r), 0);
    const auto* h = static_cast<const MDB_route_result*>(r.result);
    ASSERT_GE(h->step_count, 2u);
    EXPECT_EQ(MDB_route_step_kind(h->steps[0]), 14u);  // into the ring at the west arm
    const MDB_route_step& out = h->steps[k.exit];
    EXPECT_EQ(MDB_route_step_kind(out), 16u);
    EXPECT_EQ((out.manoeuvre >> 6) + 1u, k.exit);
  }
}

}  // namespace


namespace {


// `across` x `across` maps of one cell with 8 streets a side: the maps'
// shared edges are main roads that both neighbours hold.
// The grid lines a way follows, each once in a row ("row n", "column n"),
// and whether it turns back along one.
struct GridWay {
  std::vector<std::string> lines;
  bool turns_back = false;
};
GridWay LinesOf(const std::vector<mapkit::LatLon>& way, const mapkit::DenseBox& grid, std::int32_t step) {
  GridWay out;
  std::vector<mapkit::LatLon> pts;
  for (const mapkit::LatLon& p : way)
    if (pts.empty() || pts.back() != p) pts.push_back(p);
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const mapkit::LatLon &a = pts[i - 1], &b = pts[i];
    const std::string line = a.first == b.first    ? "row " + std::to_string((grid.north - a.first) / step)
                             : a.second == b.second ? "column " + std::to_string((a.second - grid.west) / step)
                                                    : "ramp";
    if (out.lines.empty() || out.lines.back() != line) out.lines.push_back(line);
    if (i >= 2) {
      const mapkit::LatLon& z = pts[i - 2];
      const bool along_row = z.first == a.first && a.first == b.first;
      const bool along_column = z.second == a.second && a.second == b.second;
      if ((along_row && double(a.second - z.second) * double(b.second - a.second) < 0) ||
          (along_column && double(a.first - z.first) * double(b.first - a.first) < 0))
        out.turns_back = true;
    }
  }
  return out;
}

// The place at a row and column of a detail map's street grid, counted in
// streets from its north-west corner.
struct StreetPlaces {
  const mapkit::DenseBox& grid;
  std::int32_t step;
  mapkit::LatLon operator()(double row, double column) const {
    return mapkit::LatLon{grid.north - static_cast<std::int32_t>(row * step),
                          grid.west + static_cast<std::int32_t>(column * step)};
  }
};

// Where both maps hold the road along their shared edge, a junction on the
// boundary is seen half in each map: the hand-over between them is no
// junction of its own, and a handed-over label still knows the way it came.
// So a route along a street through such a junction follows the street,
// as a plain Dijkstra over the description does, and never turns back.
TEST(RouteDense, AStreetThroughAJunctionOnAMapBoundaryIsFollowedAsAPlainDijkstraFollowsIt) {
  const mapkit::DenseOptions o = mapkit::SmallRoutableDenseOptions(2);
  DenseWorld w(o);
  mapkit::DenseRoadGraph oracle(w.product, DefaultClassSpeeds());
  const mapkit::DenseBox& grid = w.product.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  const int lines = 2 * o.streetsPerCell;
  const StreetPlaces at{grid, step};
  // Every street across the boundary between the map columns (rows) or
  // the map rows (columns), both ways, from the middle of a block one to
  // four blocks before the boundary (the main road along line 8) to as far
  // beyond it.
  struct Leg {
    mapkit::LatLon from, to, first, last;  // the ends and the nodes they lie beyond
  };
  std::vector<Leg> legs;
  const int middle = lines / 2;
  for (int k = 1; k < lines; ++k) {
    // The main road; and the streets of lines 4 and 12, whose crossings
    // inside the maps are roundabouts.
    if (k == middle || k % 8 == 4) continue;
    for (int blocks = 1; blocks <= 4; ++blocks)
      for (int side : {-1, 1}) {
        const double a = middle + side * (blocks + 0.5), b = middle - side * (blocks + 0.5);
        const double an = middle + side * blocks, bn = middle - side * blocks;
        legs.push_back({at(k, a), at(k, b), at(k, an), at(k, bn)});
        legs.push_back({at(a, k), at(b, k), at(an, k), at(bn, k)});
      }
  }
  int checked = 0, across = 0;
  for (const Leg& leg : legs) {
    SCOPED_TRACE(LinesOf({leg.from, leg.to}, grid, step).lines.front() + " from " +
                 std::to_string(leg.from.first) + ", " + std::to_string(leg.from.second));
    // The quickest way between the two nodes the leg passes first and last;
    // only where that is the street itself (not against a one-way street).
    const std::vector<mapkit::LatLon> quickest = oracle.Quickest(leg.first, leg.last);
    const GridWay expected = LinesOf(quickest, grid, step);
    if (expected.lines.size() != 1) continue;
    MDB_route_params p;
    MDB_route_params_init(&p);
    std::vector<std::uint8_t> memory(4u << 20);
    MDB_route_request r = DenseRequest(w, memory, &p, leg.from.first, leg.from.second, leg.to.first, leg.to.second);
    ASSERT_EQ(MDB_calc_route(&r), 0);
    const auto* h = static_cast<const MDB_route_result*>(r.result);
    std::vector<mapkit::LatLon> way{leg.from};
    std::uint32_t maps = 0, last_map = 0;
    for (std::uint32_t i = 0; i < h->step_count; ++i) {
      way.push_back({h->steps[i].lat, h->steps[i].lon});
      if (h->steps[i].map_id != last_map) ++maps;
      last_map = h->steps[i].map_id;
    }
    way.push_back(leg.to);
    const GridWay route = LinesOf(way, grid, step);
    EXPECT_EQ(route.lines, expected.lines);
    EXPECT_FALSE(route.turns_back);
    ++checked;
    if (maps > 1) ++across;
  }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(across, checked);  // every leg crosses the boundary
}

// One detail map of one cell, its street grid and a plain Dijkstra over its
// description.
struct OneMapStreets {
  mapkit::DenseOptions options = mapkit::SmallRoutableDenseOptions(1);
  DenseWorld world{options};
  mapkit::DenseRoadGraph oracle{world.product, DefaultClassSpeeds()};
  const mapkit::DenseBox& grid = world.product.details.front().box;
  std::int32_t step = mapkit::kDenseCell / options.streetsPerCell;
  StreetPlaces at{grid, step};
};

// A start that lies on a junction came along no road: with U-turns barred
// (the default) it still leaves the junction either way along its street,
// as a plain Dijkstra over the description does, to a goal a block and a
// half along the street in either direction.
TEST(RouteDense, AStartOnAJunctionLeavesItEitherWayAlongItsStreet) {
  OneMapStreets s;
  const StreetPlaces& at = s.at;
  const int lines = s.options.streetsPerCell;
  int checked = 0;
  for (int k = 1; k < lines; ++k)
    for (int c = 2; c + 2 < lines; ++c)
      for (const int side : {-1, 1})
        for (const bool along_row : {true, false})
          for (const std::int32_t off : {-2 * 107, 2 * 107}) {
          // 2 m from the junction along the street: the snap puts it there.
          const std::int32_t units = side * off;
          const mapkit::LatLon node = along_row ? at(k, c) : at(c, k);
          const mapkit::LatLon from = along_row ? mapkit::LatLon{node.first, node.second + units}
                                                : mapkit::LatLon{node.first - units, node.second};
          const mapkit::LatLon to = along_row ? at(k, c + side * 1.5) : at(c + side * 1.5, k);
          const mapkit::LatLon last = along_row ? at(k, c + side * 2) : at(c + side * 2, k);
          SCOPED_TRACE(std::to_string(from.first) + ", " + std::to_string(from.second) + " to " +
                       std::to_string(to.first) + ", " + std::to_string(to.second));
          // Only where the street itself is the quickest way there.
          std::vector<mapkit::LatLon> to_last, to_goal;
          try {
            to_last = s.oracle.Quickest(node, last);
            to_goal = s.oracle.Quickest(node, to);
          } catch (const std::invalid_argument&) {
            continue;  // no street along this line there
          }
          if (LinesOf(to_last, s.grid, s.step).lines.size() != 1 || LinesOf(to_goal, s.grid, s.step).lines.size() != 1)
            continue;
          MDB_route_params p;
          MDB_route_params_init(&p);
          ASSERT_EQ(p.uturns_allowed, 0);
          std::vector<std::uint8_t> memory(4u << 20);
          MDB_route_request r = DenseRequest(s.world, memory, &p, from.first, from.second, to.first, to.second);
          ASSERT_EQ(MDB_calc_route(&r), 0);
          const auto* h = static_cast<const MDB_route_result*>(r.result);
          std::vector<mapkit::LatLon> way{node};
          for (std::uint32_t i = 0; i < h->step_count; ++i) way.push_back({h->steps[i].lat, h->steps[i].lon});
          way.push_back(to);
          const GridWay route = LinesOf(way, s.grid, s.step);
          EXPECT_EQ(route.lines.size(), 1u);
          EXPECT_FALSE(route.turns_back);
          // A block and a half, in metres.
          EXPECT_LT(h->length, 1.5 * s.step * 40076594.0 / 4294967296.0 + 15);
          ++checked;
        }
  EXPECT_GT(checked, 20);
}

// A start exactly on a junction, to a goal on a cross street one block
// along its street either way: the goal is on another road, so the search
// leaves the junction from the start's own seed (no one-step route along
// one road), and it must leave it either way along the street, as a plain
// Dijkstra over the description does, turning once.
TEST(RouteDense, AStartExactlyOnAJunctionIsSearchedFromTheJunctionEitherWayToACrossStreet) {
  OneMapStreets s;
  const StreetPlaces& at = s.at;
  const int lines = s.options.streetsPerCell;
  int checked = 0, per_side[2] = {0, 0};
  for (int k = 1; k < lines; ++k)
    for (int c = 2; c + 2 < lines; ++c)
      for (const int side : {-1, 1})
        for (const double across : {-0.5, 0.5})
          for (const bool along_row : {true, false}) {
            const mapkit::LatLon node = along_row ? at(k, c) : at(c, k);
            const mapkit::LatLon to = along_row ? at(k + across, c + side) : at(c + side, k + across);
            SCOPED_TRACE(std::to_string(node.first) + ", " + std::to_string(node.second) + " to " +
                         std::to_string(to.first) + ", " + std::to_string(to.second));
            std::vector<mapkit::LatLon> quickest;
            try {
              quickest = s.oracle.Quickest(node, to);
            } catch (const std::invalid_argument&) {
              continue;  // no street there
            }
            // Only where the quickest way is the street, then the cross street.
            const GridWay expected = LinesOf(quickest, s.grid, s.step);
            const GridWay street = LinesOf({node, along_row ? at(k, c + side) : at(c + side, k)}, s.grid, s.step);
            if (expected.lines.size() != 2 || expected.lines.front() != street.lines.front()) continue;
            MDB_route_params p;
            MDB_route_params_init(&p);
            ASSERT_EQ(p.uturns_allowed, 0);
            std::vector<std::uint8_t> memory(4u << 20);
            MDB_route_request r = DenseRequest(s.world, memory, &p, node.first, node.second, to.first, to.second);
            ASSERT_EQ(MDB_calc_route(&r), 0);
            const auto* h = static_cast<const MDB_route_result*>(r.result);
            std::vector<mapkit::LatLon> way{node};
            for (std::uint32_t i = 0; i < h->step_count; ++i) way.push_back({h->steps[i].lat, h->steps[i].lon});
            way.push_back(to);
            const GridWay route = LinesOf(way, s.grid, s.step);
            EXPECT_EQ(route.lines, expected.lines);
            EXPECT_FALSE(route.turns_back);
            // A block and a half, in metres.
            EXPECT_LT(h->length, 1.5 * s.step * 40076594.0 / 4294967296.0 + 15);
            ++checked;
            ++per_side[side > 0];
          }
  EXPECT_GT(per_side[0], 10);
  EXPECT_GT(per_side[1], 10);
  EXPECT_EQ(per_side[0] + per_side[1], checked);
}

}  // namespace

namespace {

// The manoeuvres read a road's kind from its line type, its class from its
// link record, and no following record (these maps hold all of a road's
// names in one record).
TEST(RouteDense, TheRoadAttributesGiveEachRoadItsKindAndClass) {
  DenseWorld w(InterchangeOptions());
  const mapkit::DenseMap& d = w.product.details.front();
  MDB_work_area_tag_type map;
  MDB_init_map_ctx(&map);
  ASSERT_EQ(MDB_open_map(&map, d.map.name.c_str(), nullptr, w.files.GetPlatform()), 0);
  MDB_select_level(&map, 24, 0);
  const std::pair<std::uint8_t, std::uint8_t> kinds[] = {
      {1, 0}, {3, 0}, {6, 0}, {9, MDB_ROAD_KIND_RAMP}, {12, MDB_ROAD_KIND_ROUNDABOUT}};
  for (const auto& [type, kind] : kinds) {
    SCOPED_TRACE(int{type});
    std::size_t r = 0;
    while (r < d.network.roads.size() && d.network.roads[r].lineType != type) ++r;
    ASSERT_LT(r, d.network.roads.size());
    MDB_ulnk_hdr_type rec{};
    ASSERT_EQ(MDB_route_net_road(static_cast<std::int32_t>(d.placed[r].reference), &rec, &map, nullptr), 0);
    MDB_road_attr_type attr{};
    std::uint8_t got = 0xFF, continuation = 0xFF;
    ASSERT_EQ(MDB_net_road_attributes(&map, &rec, &attr, &got, &continuation), 0);
    EXPECT_EQ(got, kind);
    EXPECT_EQ(continuation, 0);
    EXPECT_EQ(attr.road_class, d.network.roads[r].roadClass);
  }
  MDB_close_map(&map);
}

// The product draws its roads on the detail maps' upper level (22 bits) as
// well, which the coarser scales show: every motorway, main road, street
// and ramp of every map has a line there that names its road.
TEST(RouteDense, EveryRoadHasALineOnTheUpperLevelOfItsMap) {
  mapkit::DenseOptions o;
  o.routable = true;
  o.mapsAcross = 2;
  o.cellsAcross = 2;
  DenseWorld w(o);
  for (const mapkit::DenseMap& d : w.product.details) {
    SCOPED_TRACE(d.id);
    MDB_work_area_tag_type map;
    MDB_init_map_ctx(&map);
    ASSERT_EQ(MDB_open_map(&map, d.map.name.c_str(), nullptr, w.files.GetPlatform()), 0);
    MDB_select_level(&map, 22, 0);
    std::set<std::int32_t> drawn;
    MDB_uline_type l{};
    int st = MDB_first_line(&map, &l, 0x7FFF, nullptr);
    for (int guard = 0; st == MDB_OK && guard < 10000; ++guard) {
      drawn.insert(l.road_reference);
      st = MDB_next_line(&map, &l, 0x7FFF, nullptr);
    }
    MDB_poly_clear(&l.poly);
    std::size_t roads = 0;
    for (std::size_t r = 0; r < d.network.roads.size(); ++r) {
      const std::uint8_t type = d.network.roads[r].lineType;
      if (type != 1 && type != 3 && type != 6 && type != 9) continue;
      ++roads;
      EXPECT_TRUE(drawn.count(static_cast<std::int32_t>(d.placed[r].reference))) << "road " << r << " type " << int{type};
    }
    EXPECT_GT(roads, 30u);
    MDB_close_map(&map);
  }
}

// Where the four maps meet, a label is handed into each of the maps that
// hold the place; the route keeps only the hand-over from the map it
// arrives in to the one it leaves in: no map is entered and left at the
// corner alone (a step without a road in a map the step before did not lie
// in), and no leg turns back.
TEST(RouteDense, AtACornerOfFourMapsTheRouteGoesFromTheMapItArrivesInToTheOneItLeavesIn) {
  const mapkit::DenseOptions o = mapkit::SmallRoutableDenseOptions(3);
  DenseWorld w(o);
  const mapkit::DenseBox& grid = w.product.details.front().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  const StreetPlaces at{grid, step};
  // The four arms of each inner corner's main roads, two and a half blocks
  // out, and legs between streets all over the grid (which reach a corner
  // from a map the search has used more lately than the one it leaves in).
  std::vector<std::vector<mapkit::LatLon>> corners;
  for (int row = 1; row < o.mapsAcross; ++row)
    for (int column = 1; column < o.mapsAcross; ++column) {
      const double r = row * o.streetsPerCell, c = column * o.streetsPerCell;
      corners.push_back({at(r - 2.5, c), at(r, c + 2.5), at(r + 2.5, c), at(r, c - 2.5)});
    }
  // Their ends lie inside a map, on a row street (not on a map's edge).
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> map(0, o.mapsAcross - 1), inside(1, o.streetsPerCell - 1),
      along(0, o.streetsPerCell - 1);
  auto street = [&] {
    const int row = map(rng) * o.streetsPerCell + inside(rng), column = map(rng) * o.streetsPerCell + along(rng);
    return at(row, column + 0.5);
  };
  for (int k = 0; k < 60; ++k) corners.push_back({street(), street()});
  int handed = 0;
  for (const std::vector<mapkit::LatLon>& arms : corners)
    for (const mapkit::LatLon& from : arms)
    for (const mapkit::LatLon& to : arms) {
      if (from == to) continue;
      SCOPED_TRACE(std::to_string(from.first) + ", " + std::to_string(from.second) + " to " +
                   std::to_string(to.first) + ", " + std::to_string(to.second));
      MDB_route_params p;
      MDB_route_params_init(&p);
      std::vector<std::uint8_t> memory(4u << 20);
      MDB_route_request r = DenseRequest(w, memory, &p, from.first, from.second, to.first, to.second);
      // The maps between the ends' maps come through the host's lookup.
      r.map_lookup_cb = DenseWorld::Lookup;
      r.map_lookup_ctx = &w;
      ASSERT_EQ(MDB_calc_route(&r), 0);
      const auto* h = static_cast<const MDB_route_result*>(r.result);
      std::vector<mapkit::LatLon> way{from};
      for (std::uint32_t i = 0; i < h->step_count; ++i) {
        const MDB_route_step& s = h->steps[i];
        way.push_back({s.lat, s.lon});
        if (i > 0 && s.map_id != h->steps[i - 1].map_id) {
          ++handed;
          EXPECT_NE(MDB_route_step_road(s), 0xFFFFFFu) << "step " << i << " enters and leaves map " << s.map_id;
        }
      }
      way.push_back(to);
      EXPECT_FALSE(LinesOf(way, grid, step).turns_back);
    }
  EXPECT_GT(handed, 24);
}

}  // namespace

namespace {


struct OracleTally {
  int exact = 0, no_quicker = 0, one_ways = 0, long_roads = 0, off_nodes = 0;
  // Routes with the defaults that cost the optimum, and those slower (the
  // defaults' hierarchy may take them).
  int defaults_equal = 0, defaults_slower = 0;
  // Pairs routed by setting (1 exhaustive, 0 defaults), and those of them
  // whose quickest way or route passes a corner of four maps (which the
  // exhaustive settings route at the optimum like any other).
  int routed[2] = {0, 0}, corner_routes[2] = {0, 0};
};

// The tally in the test's report (the closing table of an oracle run).
void RecordTally(const OracleTally& t) {
  ::testing::Test::RecordProperty("exact", t.exact);
  ::testing::Test::RecordProperty("exhaustive_routed", t.routed[1]);
  ::testing::Test::RecordProperty("exhaustive_corners", t.corner_routes[1]);
  ::testing::Test::RecordProperty("defaults_routed", t.routed[0]);
  ::testing::Test::RecordProperty("defaults_corners", t.corner_routes[0]);
  ::testing::Test::RecordProperty("defaults_equal", t.defaults_equal);
  ::testing::Test::RecordProperty("defaults_slower", t.defaults_slower);
}

// Random pairs of ends over a product: on nodes, 3 m and 10 m off them,
// a share of them on roads of more than 64 nodes and on one-way rows; each
// routed with the exhaustive settings and the defaults. `long_roads_only`:
// both ends of every pair on the long roads.
OracleTally HoldAgainstTheOracle(const mapkit::DenseOptions& options, int pairs, std::uint32_t seed,
                                 bool long_roads_only = false) {
  DenseWorld w(options);
  const RouteOracle oracle(w.product, DefaultClassSpeeds());
  std::vector<std::size_t> one_way;
  for (std::size_t k = 0; k < oracle.stretches.size(); ++k)
    if (oracle.stretches[k].one_way && oracle.stretches[k].straight) one_way.push_back(k);
  std::mt19937 rng(seed);
  auto pick = [&](const std::vector<std::size_t>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
  };
  std::vector<std::size_t> all(oracle.stretches.size());
  for (std::size_t k = 0; k < all.size(); ++k) all[k] = k;
  OracleTally tally;
  auto end = [&](int kind, bool start) {
    // A fifth of the ends on one-way rows, a fifth on long roads.
    const std::vector<std::size_t>& pool =
        kind == 1 && !one_way.empty() ? one_way : kind == 2 && !oracle.long_roads.empty() ? oracle.long_roads : all;
    for (;;) {
      const std::size_t k = pick(pool);
      const OracleStretch& st = oracle.stretches[k];
      RouteOracle::End e;
      const int off = std::uniform_int_distribution<int>(0, 2)(rng);
      if (off == 0) {
        e.vertex = st.from;
        e.at = st.a;
        return e;
      }
      const double metres = off == 1 ? 3 : 10;
      if (!st.straight || st.metres < 2 * metres + 4) continue;
      // Within the snap's tolerance of a node (384 map units) the end is
      // that node, unless a start would drive back to it against a one-way
      // stretch.
      if (metres < 384 * 40076594.0 / 4294967296.0 && !(start && st.one_way)) e.vertex = st.from;
      const double f = metres / st.metres;
      e.at = {st.a.first + static_cast<std::int32_t>(std::lround((double(st.b.first) - st.a.first) * f)),
              st.a.second + static_cast<std::int32_t>(std::lround((double(st.b.second) - st.a.second) * f))};
      if (oracle.OnAnotherStretch(e.at, k)) continue;
      e.stretch = k;
      e.from_a = st.metres * (double(e.at.first - st.a.first) + double(e.at.second - st.a.second)) /
                 (double(st.b.first - st.a.first) + double(st.b.second - st.a.second));
      return e;
    }
  };
  for (int pair = 0; pair < pairs; ++pair) {
    const int kind = long_roads_only ? 2 : pair % 5;
    const RouteOracle::End s = end(kind, true), g = end(kind == 1 || kind == 2 ? kind : (pair / 5) % 5, false);
    if (s.at == g.at || (s.vertex < 0 && g.vertex < 0 && s.stretch == g.stretch)) continue;
    SCOPED_TRACE("pair " + std::to_string(pair) + ": " + std::to_string(s.at.first) + ", " +
                 std::to_string(s.at.second) + " to " + std::to_string(g.at.first) + ", " + std::to_string(g.at.second));
    std::vector<mapkit::LatLon> best_way;
    const std::uint64_t best = oracle.Quickest(s, g, &best_way);
    if (best == UINT64_MAX) continue;
    bool corner = false;
    for (const mapkit::LatLon& p : best_way) corner = corner || oracle.FourMapCorner(p);
    for (const bool exhaustive : {true, false}) {
      MDB_route_params p;
      if (exhaustive)
        ExhaustiveParams(p);
      else
        MDB_route_params_init(&p);
      std::vector<std::uint8_t> memory;
      MDB_route_request r{};
      const int st = RouteGrowingMemory(w, &p, s.at, g.at, memory, &r);
      EXPECT_EQ(st, 0) << (exhaustive ? "exhaustive" : "defaults");
      if (st != 0) continue;
      const auto* h = static_cast<const MDB_route_result*>(r.result);
      const RouteOracle::Walk walk = oracle.Drive(h, s, g);
      const char* settings = exhaustive ? "exhaustive" : "defaults";
      EXPECT_EQ(walk.why, "") << settings;
      if (!walk.why.empty()) continue;
      EXPECT_FALSE(walk.backwards) << settings;
      EXPECT_GE(walk.seconds, best) << settings;
      if (exhaustive) {
        EXPECT_EQ(walk.seconds, best) << (corner || walk.corner ? "through a corner of four maps" : "");
        tally.exact += walk.seconds == best;
      }
      ++tally.routed[exhaustive];
      if (corner || walk.corner) ++tally.corner_routes[exhaustive];
      if (!exhaustive) ++tally.no_quicker;
      if (!exhaustive) ++(walk.seconds == best ? tally.defaults_equal : tally.defaults_slower);
    }
    if (kind == 1) ++tally.one_ways;
    if (kind == 2) ++tally.long_roads;
    if (s.vertex < 0 || g.vertex < 0 || s.at != oracle.places[s.vertex] || g.at != oracle.places[g.vertex])
      ++tally.off_nodes;
  }
  return tally;
}

TEST(RouteDenseOracle, OnTheSmallProductEveryRouteCostsTheOptimumAndNoneDrivesAOneWayBackwards) {
  const OracleTally t = HoldAgainstTheOracle(mapkit::SmallRoutableDenseOptions(1), 300, 11);
  EXPECT_GT(t.exact, 250);
  EXPECT_GT(t.one_ways, 30);
  EXPECT_GT(t.off_nodes, 150);
  RecordTally(t);
}

// The pairs a large product's oracle run drives. Under the address checker
// a route costs five times its normal time, and the two runs below took
// some 260 s of that pass's 1,770 s of CPU, the benchmark product's 212 s of
// it; the long roads' run after them, 72 s for its 24 routes (17 s
// normally). There a run drives the first quarter of the same seeded pairs, which
// go through the same code, for the checker to watch; the normal build
// drives them all against the oracle. The counts the tests expect are
// shares of the whole run's.
struct OracleShare {
  static constexpr int kPart = glo::kAddressSanitizer ? 4 : 1;
  int pairs;  // of the whole run
  int Pairs() const { return pairs / kPart; }
  // The share of n of the whole run's pairs.
  int Of(int n) const { return n / kPart; }
};

// The two larger products' oracle runs are suites of their own: a test
// entry's shards take whole suites, and these two are the longest tests of
// the program (minutes under the sanitizers), best in different shards.
// More than half of their routes pass a corner where four maps meet.
TEST(RouteDenseOracleAcrossMaps, OnThreeByThreeMapsEveryRouteCostsTheOptimumAlsoThroughTheFourMapCorners) {
  const OracleShare share{300};
  const OracleTally t = HoldAgainstTheOracle(mapkit::SmallRoutableDenseOptions(3), share.Pairs(), 12);
  EXPECT_GT(t.exact, share.Of(250));
  EXPECT_GT(t.corner_routes[1], share.Of(100));
  EXPECT_GT(t.one_ways, share.Of(30));
  RecordTally(t);
}

// The route benchmark's smallest product (3 x 3 maps of one cell, 16
// streets a cell) and a few hundred of its pairs.
TEST(RouteDenseOracleBenchProduct, OnTheBenchmarksProductEveryRouteCostsTheOptimumAlsoThroughTheFourMapCorners) {
  mapkit::DenseOptions o;
  o.routable = true;
  o.mapsAcross = 3;
  o.cellsAcross = 1;
  o.streetsPerCell = 16;
  const OracleShare share{300};
  const OracleTally t = HoldAgainstTheOracle(o, share.Pairs(), 14);
  EXPECT_GT(t.exact, share.Of(250));
  EXPECT_GT(t.corner_routes[1], share.Of(100));
  EXPECT_GT(t.one_ways, share.Of(30));
  EXPECT_GT(t.off_nodes, share.Of(150));
  RecordTally(t);
}

// Ends on roads of more than 64 nodes: a single map of 4 x 4 cells, 128
// streets a side.
TEST(RouteDenseOracleLongRoads, OnRoadsOfMoreThan64NodesEveryRouteCostsTheOptimum) {
  mapkit::DenseOptions o = mapkit::SmallRoutableDenseOptions(1);
  o.cellsAcross = 4;
  o.streetsPerCell = 32;
  const OracleShare share{24};
  const OracleTally t = HoldAgainstTheOracle(o, share.Pairs(), 13, true);
  EXPECT_EQ(t.long_roads, share.Pairs());
  EXPECT_GE(t.exact, share.Of(20));
  EXPECT_GE(t.off_nodes, share.Of(12));
  RecordTally(t);
}

// A leg that runs out of work memory: every attempt of the map search layer
// starts from the caller's settings, though the engine relaxed its own copy
// on the way, and the caller's block is as it was given. The kit's largest
// product routes corner to corner in 128 KiB, less than the layer's first
// work area: the engine here is given a sixteenth of each area, so the
// first two run out.
TEST(RouteDense, ALegOutOfWorkMemoryIsTriedAgainWithTheCallersSettingsWhichStayAsGiven) {
  mapkit::DenseOptions o;
  o.routable = true;
  o.mapsAcross = 4;
  o.cellsAcross = 4;
  o.streetsPerCell = 32;
  DenseWorld w(o);
  struct Attempt {
    std::uint32_t size;
    std::uint8_t avoid_ferries, uturns_allowed, toll_weight;
    std::int32_t prohibition;
    int status;
    std::uint16_t relaxed;
  };
  struct Engine {
    DenseWorld* world;
    std::vector<Attempt> attempts;
    static int Call(MDB_route_request* r, void* data) {
      auto& self = *static_cast<Engine*>(data);
      const MDB_route_params* p = r->params;
      Attempt a{r->work_size, p->avoid_ferries, p->uturns_allowed, p->toll_weight, p->prohibition_value, 0, 0};
      r->work_size /= 16;
      r->enum_maps = vdtest::RouteMapItems_t::Enum;
      r->enum_ctx = &self.world->offered;
      r->map_lookup_cb = DenseWorld::Lookup;
      r->map_lookup_ctx = self.world;
      a.status = MDB_calc_route(r);
      a.relaxed = r->relax_flags;
      self.attempts.push_back(a);
      return a.status;
    }
  } engine{&w, {}};
  routefakes::RouteFakeRoads_t roads;
  routefakes::RouteFakeMaps_t maps;
  for (const mapkit::DenseMap& d : w.product.details) maps.Add(d.id, roads);
  maps.Add(w.product.basemap.id, roads);

  MDB_route_params params;
  MDB_route_params_init(&params);
  params.avoid_ferries = 1;
  params.uturns_allowed = 0;
  params.toll_weight = 2;
  MDB_route_params given;
  std::memcpy(&given, &params, sizeof params);
  const mapkit::DenseBox& first = w.product.details.front().box;
  const mapkit::DenseBox& last = w.product.details.back().box;
  const std::int32_t step = mapkit::kDenseCell / o.streetsPerCell;
  mpl::RouteCall_t call;
  call.startLat = first.north - 2 * step;
  call.startLon = first.west + 2 * step + step / 2;
  call.goalLat = last.south + 2 * step;
  call.goalLon = last.east - 2 * step - step / 2;
  call.snapRadius = 100;
  call.parameters = &params;
  call.maps = &maps;
  mpl::AutoRoute_t route;
  mpl::CalcRoute(route, call, &Engine::Call, &engine);

  // 1 and 2 MiB run out (64 and 128 KiB to the engine), 4 MiB is enough.
  ASSERT_EQ(engine.attempts.size(), 3u);
  for (std::size_t i = 0; i < engine.attempts.size(); ++i) {
    const Attempt& a = engine.attempts[i];
    SCOPED_TRACE(a.size);
    EXPECT_EQ(a.size, (1u << 20) << i);
    // Each starts with the caller's rules...
    EXPECT_EQ(a.avoid_ferries, 1);
    EXPECT_EQ(a.uturns_allowed, 0);
    EXPECT_EQ(a.toll_weight, 2);
    EXPECT_EQ(a.prohibition, given.prohibition_value);
    if (i + 1 < engine.attempts.size()) {
      // ...though the one before gave them up on its way to running out.
      EXPECT_EQ(a.status, MDB_SEARCH_NO_ROOM);
      EXPECT_NE(a.relaxed & 0x8, 0) << "ferries";
      EXPECT_NE(a.relaxed & 0x20, 0) << "U-turns";
    } else {
      EXPECT_EQ(a.status, MDB_OK);
      EXPECT_EQ(a.relaxed, 0);
    }
  }
  EXPECT_FALSE(route.IsEmpty());
  EXPECT_EQ(std::memcmp(&params, &given, sizeof params), 0) << "the caller's block is unchanged";
}

}  // namespace

