// Node chains in the assembled route: a junction whose restriction records
// hold a chain record (kind 12 along the route ahead, kind 13 on the road
// the route arrives by) marks the steps of the chain, and the node before
// the junction gets a step of its own on the arriving road.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/route/MDB_RouteWork.h"
#include "mpl/MPL_MemoryFiles.h"
#include "support/RouteMapItems.h"

namespace {

// A line of roads from west to east, each from one node to the next:
//   A -R0- B -R1- P -R1- J -R2- T -R3- X -R4- Y -R5- Z
// R1 is a ferry (or a ramp), so the junction analysis at J (arriving on a
// road of a kind other than 0) reads J's records; all roads are of class 3,
// so the path has steps only where the roads change and passes P on R1
// without one. With `turn`, the line bends south at T (X, Y and Z lie south of it) and a
// side road R6 goes on east from T, so that the route turns right there.
constexpr std::size_t kR1 = 1, kR2 = 2, kR3 = 3, kR4 = 4;

// A chain record of J: its nodes by their letters, the roads between them.
struct ChainRecord {
  std::uint8_t kind;
  const char* chain;
  std::vector<std::size_t> roads;
  bool both_ways = false;
};

struct ChainLine {
  std::int32_t u = 2048, lat0 = 0, lon0 = 0;
  bool turn = false;
  std::uint8_t arriving_type = 27;  // R1's line type
  std::vector<ChainRecord> records;

  mapkit::LatLon At(int north, int east) const { return {lat0 + north * u, lon0 + east * u}; }
  mapkit::LatLon A() const { return At(0, 0); }
  mapkit::LatLon B() const { return At(0, 4); }
  mapkit::LatLon P() const { return At(0, 8); }
  mapkit::LatLon J() const { return At(0, 12); }
  mapkit::LatLon T() const { return At(0, 16); }
  mapkit::LatLon X() const { return turn ? At(-4, 16) : At(0, 20); }
  mapkit::LatLon Y() const { return turn ? At(-8, 16) : At(0, 24); }
  mapkit::LatLon Z() const { return turn ? At(-12, 16) : At(0, 28); }
  mapkit::LatLon Named(char c) const {
    switch (c) {
      case 'A': return A();
      case 'B': return B();
      case 'P': return P();
      case 'J': return J();
      case 'T': return T();
      case 'X': return X();
      case 'Y': return Y();
      default: return Z();
    }
  }

  static mapkit::NetworkRoad Road(std::uint8_t line_type, std::vector<mapkit::LatLon> points) {
    mapkit::NetworkRoad r;
    r.routing = true;
    r.lineType = line_type;
    r.roadClass = 3;  // no extra arc steps of their own
    r.speed = 4;
    r.level = 0;
    r.labels = {0x33};
    std::vector<bool> marks(points.size(), true);
    marks.back() = false;  // the end is a node anyway
    r.levels = {{mapkit::RoadPolyline{3, std::move(points), std::move(marks)}}};
    return r;
  }
  mapkit::ClassicNetwork Network(const mapkit::DenseBox& box) {
    lat0 = box.south + 16 * u;
    lon0 = box.west + 4 * u;
    mapkit::ClassicNetwork net;
    net.roads.push_back(Road(6, {A(), B()}));
    net.roads.push_back(Road(arriving_type, {B(), P(), J()}));
    net.roads.push_back(Road(6, {J(), T()}));
    net.roads.push_back(Road(6, {T(), X()}));
    net.roads.push_back(Road(6, {X(), Y()}));
    net.roads.push_back(Road(6, {Y(), Z()}));
    if (turn) net.roads.push_back(Road(6, {T(), At(0, 20)}));
    mapkit::NetworkNode j;
    j.at = J();
    for (const ChainRecord& c : records) {
      mapkit::NetworkRestriction r;
      r.record.kind = c.kind;
      r.record.bothWays = c.both_ways;
      for (const char* n = c.chain; *n; ++n) r.chain.push_back(Named(*n));
      r.roads = c.roads;
      j.records.push_back(r);
    }
    net.nodes.push_back(j);
    return net;
  }
};

// The one detail map in memory files, offered to the engine.
struct ChainMap {
  mapkit::DenseProduct product;
  mpl::MemoryFiles_t files{4096};
  vdtest::RouteMapItems_t offered;

  explicit ChainMap(ChainLine& line) : product(Generate(line)) {
    const mapkit::DenseMap& d = product.details.at(0);
    for (auto& [file, bytes] : mapkit::SeparateFiles(d.map)) files.Put(file, bytes);
    MDB_route_map_item item{};
    item.data_source = files.GetPlatform();
    std::strncpy(item.name, d.map.name.c_str(), sizeof item.name - 1);
    item.map_id = d.id;
    item.flags = MDB_ROUTE_ITEM_ROUTABLE;
    item.bounds = MDB_rect_type{d.box.north, d.box.east, d.box.south, d.box.west};
    item.family = 81;
    item.product_code = 1;
    offered.items.push_back(item);
  }
  static mapkit::DenseProduct Generate(ChainLine& line) {
    mapkit::DenseOptions o;
    o.routable = true;
    o.mapsAcross = 1;
    o.cellsAcross = 1;
    o.density = 0.05;
    o.detailRoads = [&line](const mapkit::DenseBox& box, int, int) { return line.Network(box); };
    return mapkit::GenerateDense(o);
  }
};

// A route from R0 to R5, its steps by node ('-' a step at no named node),
// their chain marks and manoeuvre kinds.
struct ChainRoute {
  std::vector<std::uint8_t> memory = std::vector<std::uint8_t>(4u << 20);
  MDB_route_params params{};
  MDB_route_request request{};
  int status = -1;
  std::string nodes, marks, kinds;
  std::vector<MDB_route_step> steps;

  ChainRoute(ChainMap& m, const ChainLine& line, bool switch1, bool switch2) {
    MDB_route_params_init(&params);
    params.chain_switch_1 = switch1 ? 1 : 0;
    params.chain_switch_2 = switch2 ? 1 : 0;
    const mapkit::LatLon start = line.At(0, 2), goal = line.turn ? line.At(-10, 16) : line.At(0, 26);
    request.start_lat = start.first;
    request.start_lon = start.second;
    request.goal_lat = goal.first;
    request.goal_lon = goal.second;
    request.snap_radius = 100;
    request.snap_option = 1;
    request.snap_parameter = 45;
    request.params = &params;
    request.work_memory = memory.data();
    request.work_size = static_cast<std::uint32_t>(memory.size());
    request.enum_maps = vdtest::RouteMapItems_t::Enum;
    request.enum_ctx = &m.offered;
    request.adapt_speed = 1;
    status = MDB_calc_route(&request);
    if (status != 0) return;
    const auto* h = static_cast<const MDB_route_result*>(request.result);
    for (std::uint32_t i = 0; i < h->step_count; ++i) {
      const MDB_route_step& s = h->steps[i];
      steps.push_back(s);
      char name = '-';
      for (char c : std::string("ABPJTXYZ")) {
        const mapkit::LatLon at = line.Named(c);
        if (s.lat == at.first && s.lon == at.second) name = c;
      }
      nodes += name;
      marks += static_cast<char>('0' + MDB_route_step_chain(s));
      kinds += std::to_string(MDB_route_step_kind(s)) + " ";
    }
  }
};

struct ChainCase {
  const char* name;
  bool turn, switch1, switch2;
  std::vector<ChainRecord> records;
  const char* nodes;  // the steps by node
  const char* marks;  // their chain marks
  std::uint8_t arriving_type = 27;
};

std::vector<ChainCase> ChainCases() {
  const ChainRecord three{12, "PJT", {kR1, kR2}}, four{12, "PJTX", {kR1, kR2, kR3}},
      five{12, "PJTXY", {kR1, kR2, kR3, kR4}};
  return {
      // Without any chain record the route has steps only where roads change.
      {"no record", false, true, false, {}, "BJTXY", "00000"},
      // Kind 12 of three nodes: J begins the chain and T ends it; P gets a
      // step on the ferry, inserted backward, marked as the chain's edge.
      {"kind 12, three nodes", false, true, false, {three}, "BPJTXY", "031300"},
      // One further node: the countdown runs over T, X ends the chain.
      {"kind 12, four nodes", false, true, false, {four}, "BPJTXY", "031230"},
      {"kind 12, five nodes", false, true, false, {five}, "BPJTXY", "031223"},
      // The first chain switch is off: nothing is matched.
      {"kind 12, switch off", false, false, false, {five}, "BJTXY", "00000"},
      {"kind 12, switch 2 alone", false, false, true, {five}, "BJTXY", "00000"},
      // A further node the route does not reach next: no match.
      {"kind 12, off the route ahead", false, true, false, {{12, "PJTY", {kR1, kR2, kR3}}}, "BJTXY",
       "00000"},
      // A chain along a road the route does not take out of J.
      {"kind 12, other leaving road", false, true, false, {{12, "PJT", {kR1, kR3}}}, "BJTXY", "00000"},
      // Kind 13 names the arriving road into J: J alone is marked.
      {"kind 13", false, true, false, {{13, "PJ", {kR1}}}, "BPJTXY", "031300"},
      {"kind 13, reversed and two-way", false, true, false, {{13, "JP", {kR1}, true}}, "BPJTXY", "031300"},
      {"kind 13, reversed one-way", false, true, false, {{13, "JP", {kR1}}}, "BJTXY", "00000"},
      {"kind 13, switch off", false, false, false, {{13, "PJ", {kR1}}}, "BJTXY", "00000"},
      // Arriving by a ramp: J is no manoeuvre, and the ramp's extra arc
      // step gives P a step before J is reached, which is deleted again as
      // one more step on the same road. With a chain nothing is inserted
      // backward, and P's step takes mark 3, which keeps it.
      {"ramp, no record", false, true, false, {}, "BJTXY", "00000", 8},
      {"ramp, kind 12", false, true, false, {five}, "BPJTXY", "031223", 8},
      {"ramp, kind 12, turn", true, true, false, {five}, "BPJTXY", "031223", 8},
      // Both switches: the chain-mark pass keeps a chain with a manoeuvre in
      // it (leaving the ferry at J, the right turn at T) and dissolves one
      // without; the dissolved chain's steps merge as any others.
      {"both, ferry, kind 12", false, true, true, {five}, "BPJTXY", "031223"},
      {"both, ramp, kind 12, turn", true, true, true, {five}, "BPJTXY", "031223", 8},
      {"both, ramp, kind 12", false, true, true, {five}, "BJTXY", "00000", 8},
      {"both, ramp, kind 13", false, true, true, {{13, "PJ", {kR1}}}, "BJTXY", "00000", 8},
      // The turn at T lies behind a kind-13 chain, which ends there.
      {"both, ramp, kind 13, turn", true, true, true, {{13, "PJ", {kR1}}}, "BJTXY", "00000", 8},
      {"both, ferry, kind 13", false, true, true, {{13, "PJ", {kR1}}}, "BPJTXY", "031300"},
  };
}

TEST(RouteChains, TheAssemblyMarksTheStepsOfAMatchedChain) {
  for (const ChainCase& c : ChainCases()) {
    SCOPED_TRACE(c.name);
    ChainLine line;
    line.turn = c.turn;
    line.arriving_type = c.arriving_type;
    line.records = c.records;
    ChainMap m(line);
    ChainRoute r(m, line, c.switch1, c.switch2);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.nodes, c.nodes) << r.kinds;
    EXPECT_EQ(r.marks, c.marks) << r.nodes << " " << r.kinds;
    if (!c.switch1) {
      // Without the first switch the records change nothing but the node
      // offsets (J's records lie in the node section).
      ChainLine plain = line;
      plain.records.clear();
      ChainMap pm(plain);
      ChainRoute p(pm, plain, false, false);
      ASSERT_EQ(p.steps.size(), r.steps.size());
      for (std::size_t k = 0; k < r.steps.size(); ++k) {
        MDB_route_step a = r.steps[k], b = p.steps[k];
        std::memset(a.node, 0, sizeof a.node);
        std::memset(b.node, 0, sizeof b.node);
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "step " << k;
      }
    }
  }
}

}  // namespace
