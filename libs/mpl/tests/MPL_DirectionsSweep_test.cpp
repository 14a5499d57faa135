// The direction sentences of calculated legs held against the legs' own
// line over the kit's routable products: the ladder of one map, 2 x 2 and
// 3 x 3 maps of one cell (each with corners where four maps meet) and 5 x 5
// maps of 32 streets a cell, whose motorways run along the maps' edges.
// Every turn of more than 45 degrees has its sentence at its point, every
// sentence names the side and kind of what the line does there (the way in
// 3 m before the point, the way out 3 m after it), every leg with a road
// between its ends has its start sentence with the compass point it leaves
// by, and with U-turns barred no sentence asks for one and no line turns
// back. The line is drawn from the kit's own description of the roads, the
// sides and turns from its positions (DrivingDirectionsOracle.h).
//
// The ends are random with a fixed seed: on a road, a few centimetres off
// it, 0.3 to 3.6 m from a node, on nodes, and one block from a node to the
// next either way; a third of them on the stretches that reach a map's
// edge. The normal suite routes a few hundred legs a product; the soak
// (DirectionsSweepSoak) 3,000 a product.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "mapkit/MapKitLadder.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/tests/DenseRouteOracle.h"
#include "mpl/tests/DrivingDirectionsOracle.h"
#include "support/ReadyRouteMaps.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace {

namespace dd = mpltest::directions;
using mpltest::dense::OracleStretch;
using mpltest::dense::RoadPoints;
using mpltest::dense::RouteOracle;

geo::Position_t ToPosition(const mapkit::LatLon& p) { return geo::Position_t(p.first, p.second); }
mapkit::LatLon ToLatLon(const geo::Position_t& p) { return {p.GetLatitude(), p.GetLongitude()}; }

// A product installed with every map open, and the kit's description of
// its roads.
class SweepWorld {
 public:
  SweepWorld(const mapkit::DenseOptions& options, const char* name)
      : m_product(mapkit::GenerateDense(options)), m_oracle(m_product, mpltest::dense::DefaultClassSpeeds()) {
    const std::filesystem::path dir = vdtest::MakeTempDir(name);
    mapkit::InstallDense(m_product, dir / "maps", dir / "machine.sqlite");
    EXPECT_EQ(mapkit::UseMachineStore(dir / "machine.sqlite"), 0u);
    m_factory.SetProduct(mapkit::kDenseProductKey);
    const mapkit::DenseBox& first = m_product.details.front().box;
    m_factory.OpenBaseMap(geo::Position_t(first.south, first.east), 20, L"");
    m_maps.Add(m_factory.GetBaseMap(), 1);
    for (const mapkit::DenseMap& d : m_product.details) {
      auto map = std::make_unique<mpl::Map_t>();
      const std::string stem = std::filesystem::path(d.fileName).stem().string();
      m_factory.OpenNamedMap(*map, std::wstring(stem.begin(), stem.end()),
                             geo::Position_t(d.box.north / 2 + d.box.south / 2, d.box.west / 2 + d.box.east / 2), L"", 24);
      m_maps.Add(*map, 0);
      m_details.push_back(std::move(map));
    }
    // The ways out of every place of the roads, for the bends that leave no
    // choice.
    for (const mapkit::DenseMap& d : m_product.details)
      for (const mapkit::NetworkRoad& road : d.network.roads) {
        if (road.levels.empty() || !road.routing) continue;
        const std::vector<mapkit::LatLon> pts = RoadPoints(road);
        for (std::size_t k = 0; k < pts.size(); ++k) {
          if (k > 0) m_ways[pts[k]].push_back(dd::Course(ToPosition(pts[k]), ToPosition(pts[k - 1])));
          if (k + 1 < pts.size()) m_ways[pts[k]].push_back(dd::Course(ToPosition(pts[k]), ToPosition(pts[k + 1])));
        }
      }
  }
  ~SweepWorld() { tdb::ProductDir_t::ResetInstance(); }

  const mapkit::DenseProduct& Product() const { return m_product; }
  const RouteOracle& Oracle() const { return m_oracle; }

  // The leg between two positions with the default parameters (U-turns
  // barred), its start described, calculated from the start's map.
  mpl::AutoRoute_t Leg(const geo::Position_t& from, const geo::Position_t& to) {
    MDB_route_params p;
    MDB_route_params_init(&p);
    mpl::AutoRoute_t route;
    mpl::CalcRoute(route, MapAt(from), true, from.GetLatitude(), from.GetLongitude(), to.GetLatitude(),
                   to.GetLongitude(), &p, false, 0, &vdtest::ReadyRouteMaps_t::Enum,
                   &vdtest::ReadyRouteMaps_t::AtPosition, nullptr, m_maps, nullptr, &m_maps, 100, nullptr, 0);
    return route;
  }

  // The described road of a map's road number as a line; null when the
  // map has no such road.
  const dd::Line* RoadLine(std::uint32_t mapId, std::uint32_t road) {
    const auto key = std::make_pair(mapId, road & 0xFFFFFF);
    const auto it = m_lines.find(key);
    if (it != m_lines.end()) return &it->second;
    for (const mapkit::DenseMap& d : m_product.details) {
      if (d.id != mapId) continue;
      for (std::size_t r = 0; r < d.placed.size(); ++r) {
        if ((d.placed[r].reference & 0xFFFFFF) != key.second) continue;
        std::vector<geo::Position_t> pts;
        for (const mapkit::LatLon& x : RoadPoints(d.network.roads[r])) pts.push_back(ToPosition(x));
        return &(m_lines[key] = dd::Line(pts));
      }
    }
    return nullptr;
  }

  // How many ways the roads offer out of a place (those within 5 degrees
  // of each other are one: a road along a map's edge is in both maps).
  std::size_t WaysOut(const geo::Position_t& at) const {
    const auto it = m_ways.find(ToLatLon(at));
    if (it == m_ways.end()) return 0;
    std::vector<double> distinct;
    for (const double c : it->second) {
      bool known = false;
      for (const double d : distinct) known = known || std::fabs(dd::Turn(c, d)) < 5.0;
      if (!known) distinct.push_back(c);
    }
    return distinct.size();
  }

  // Within `units` of a map's edge that another map shares.
  bool NearBoundary(const geo::Position_t& p, std::int32_t units) const {
    const mapkit::DenseBox& nw = m_product.details.front().box;
    const mapkit::DenseBox& se = m_product.details.back().box;
    for (const mapkit::DenseMap& d : m_product.details) {
      for (const std::int32_t lat : {d.box.north, d.box.south})
        if (lat != nw.north && lat != se.south && std::abs(p.GetLatitude() - lat) <= units) return true;
      for (const std::int32_t lon : {d.box.west, d.box.east})
        if (lon != nw.west && lon != se.east && std::abs(p.GetLongitude() - lon) <= units) return true;
    }
    return false;
  }
  bool OnMapEdge(const geo::Position_t& p) const {
    for (const mapkit::DenseMap& d : m_product.details) {
      const bool inLat = p.GetLatitude() <= d.box.north && p.GetLatitude() >= d.box.south;
      const bool inLon = p.GetLongitude() >= d.box.west && p.GetLongitude() <= d.box.east;
      if ((inLat && (p.GetLongitude() == d.box.west || p.GetLongitude() == d.box.east)) ||
          (inLon && (p.GetLatitude() == d.box.north || p.GetLatitude() == d.box.south)))
        return true;
    }
    return false;
  }

 private:
  const mpl::Map_t& MapAt(const geo::Position_t& p) const {
    for (std::size_t k = 0; k < m_details.size(); ++k) {
      const mapkit::DenseBox& b = m_product.details[k].box;
      if (p.GetLatitude() <= b.north && p.GetLatitude() >= b.south && p.GetLongitude() >= b.west &&
          p.GetLongitude() <= b.east)
        return *m_details[k];
    }
    return *m_details.front();
  }

  mapkit::DenseProduct m_product;
  RouteOracle m_oracle;
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  vdtest::ReadyRouteMaps_t m_maps;
  std::vector<std::unique_ptr<mpl::Map_t>> m_details;
  std::map<std::pair<std::uint32_t, std::uint32_t>, dd::Line> m_lines;
  std::map<mapkit::LatLon, std::vector<double>> m_ways;
};

// The leg's line from the description: between two points the described
// road the route leaves the first by, from the one to the other. `along`
// receives each point's distance along the line; `why` says why the line
// could not be drawn.
dd::Line LineOf(SweepWorld& world, const mpl::NodeList_t& nodes, std::vector<double>* along, std::string* why) {
  dd::Line line;
  along->assign(nodes.size(), 0.0);
  if (nodes.empty()) return line;
  line.Add(nodes.at(0).GetPosition());
  for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
    const mpl::AbstNode_t& p = nodes.at(i);
    const mpl::AbstNode_t& q = nodes.at(i + 1);
    (*along)[i] = line.Length();
    if (p.GetMapId() != q.GetMapId() && p.GetPosition() == q.GetPosition()) continue;
    const dd::Line* road = world.RoadLine(p.GetMapId(), p.GetRoadNumber());
    if (road == nullptr) {
      *why = "point " + std::to_string(i) + " lies on no described road";
      line.Add(q.GetPosition());
      continue;
    }
    double offP = 0, offQ = 0;
    const double sp = road->Locate(p.GetPosition(), 0, &offP), sq = road->Locate(q.GetPosition(), 0, &offQ);
    if (offP > 0.5 || offQ > 0.5)
      *why = "points " + std::to_string(i) + " and " + std::to_string(i + 1) + " do not both lie on the road of the first";
    std::vector<geo::Position_t> between;
    for (std::size_t k = 0; k < road->Points().size(); ++k) {
      const double s = road->Along(k);
      if (s > std::min(sp, sq) + 1e-6 && s < std::max(sp, sq) - 1e-6) between.push_back(road->Points()[k]);
    }
    if (sq < sp) std::reverse(between.begin(), between.end());
    for (const geo::Position_t& x : between) line.Add(x);
    line.Add(q.GetPosition());
  }
  along->back() = line.Length();
  return line;
}

// The figures of a sweep.
struct Tally {
  int legs = 0, routed = 0, undrawn = 0;
  int sentences = 0, wrong = 0;      // turn sentences, and those wrong in side or kind
  int turns = 0, unsaid = 0;         // line turns of more than 45 degrees, those without a sentence
  int bends = 0;                     // of them, bends of a road that leave no other way (said or not)
  int starts = 0, noStart = 0, wrongCompass = 0;
  int uturns = 0, turnsBack = 0;     // U-turn sentences; places the line turns back
  std::vector<std::string> examples;

  void Note(const std::string& what) {
    if (examples.size() < 8) examples.push_back(what);
  }
  int Faults() const { return undrawn + wrong + unsaid + noStart + wrongCompass + uturns + turnsBack; }
  std::string Figures() const {
    std::ostringstream o;
    o << legs << " legs (" << routed << " routed): " << sentences << " turn sentences, " << wrong
      << " wrong in side or kind; " << turns << " turns over 45 degrees, " << unsaid << " without a sentence ("
      << bends << " bends without another way left out); " << starts << " legs with a road between their ends, "
      << noStart << " without the start sentence, " << wrongCompass << " naming the wrong compass point; "
      << uturns << " U-turn sentences; " << turnsBack << " lines turning back; " << undrawn << " off their roads";
    return o.str();
  }
  void Record(const std::string& prefix) const {
    const auto put = [&](const char* key, int v) { ::testing::Test::RecordProperty(prefix + key, v); };
    put("legs", legs);
    put("turn_sentences", sentences);
    put("wrong_sentences", wrong);
    put("turns", turns);
    put("unsaid_turns", unsaid);
    put("bends_without_another_way", bends);
    put("starts", starts);
    put("starts_missing", noStart);
    put("wrong_compass", wrongCompass);
    put("uturn_sentences", uturns);
    put("lines_turning_back", turnsBack);
  }
};

std::string DescribeLeg(const mpl::NodeList_t& nodes, const std::vector<double>& along) {
  std::ostringstream o;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const mpl::AbstNode_t& n = nodes.at(i);
    const std::string text(n.GetDirectionText().begin(), n.GetDirectionText().end());
    o << "\n  " << i << ": map " << n.GetMapId() << " road " << (n.GetRoadNumber() & 0xFFFFFF) << " at "
      << n.GetPosition().GetLatitude() << "," << n.GetPosition().GetLongitude() << ", " << along[i]
      << " m along, manoeuvre " << int(n.GetManeuver().GetByte()) << " \"" << text << "\"";
  }
  return o.str();
}

// The sentence of a point, and whether it tells of a turn.
dd::Sentence SentenceOf(const mpl::AbstNode_t& point) { return dd::ReadSentence(point.GetDirectionText()); }

// A leg's start sentence budget: the points within 2 m of the start say
// nothing of their own, so a leg shorter stays silent and the turns in its
// first metres are its start sentence's.
constexpr double kStartMetres = 2.5;

void HoldLeg(SweepWorld& world, const geo::Position_t& from, const geo::Position_t& to, const std::string& kind,
             Tally& t) {
  ++t.legs;
  const mpl::AutoRoute_t route = world.Leg(from, to);
  if (route.IsEmpty()) return;
  ++t.routed;
  const mpl::NodeList_t& nodes = route.GetNodes();
  std::vector<double> along;
  std::string why;
  const dd::Line line = LineOf(world, nodes, &along, &why);
  std::ostringstream legName;
  legName << kind << " " << from.GetLatitude() << "," << from.GetLongitude() << " to " << to.GetLatitude() << ","
          << to.GetLongitude();
  const std::string leg = legName.str();
  if (!why.empty()) {
    ++t.undrawn;
    t.Note(leg + ": " + why + DescribeLeg(nodes, along));
    return;
  }
  // The start sentence, where a road lies between the ends.
  if (line.Length() > kStartMetres) {
    ++t.starts;
    const dd::Sentence s = SentenceOf(nodes.at(0));
    const dd::Ways w = dd::WaysAt(line, 0);
    if (s.say != dd::Say::Start) {
      ++t.noStart;
      t.Note(leg + ": no start sentence" + DescribeLeg(nodes, along));
    } else if (w.out && !dd::CompassFits(s, w.courseOut)) {
      ++t.wrongCompass;
      t.Note(leg + ": the start sentence's compass point, the line leaves at " + std::to_string(w.courseOut) +
             DescribeLeg(nodes, along));
    }
  }
  // Every point's sentence against the line there.
  for (std::size_t i = 1; i + 1 < nodes.size(); ++i) {
    const dd::Sentence s = SentenceOf(nodes.at(i));
    if (s.say == dd::Say::None) continue;
    ++t.sentences;
    if (s.say == dd::Say::UTurn) {
      ++t.uturns;
      t.Note(leg + ": a U-turn sentence at point " + std::to_string(i) + DescribeLeg(nodes, along));
      continue;
    }
    const dd::Ways w = dd::WaysAt(line, along[i]);
    const std::string bad = w.in && w.out ? dd::Judge(s, w.turn) : std::string();
    if (!bad.empty()) {
      ++t.wrong;
      t.Note(leg + ": point " + std::to_string(i) + " says " + bad + DescribeLeg(nodes, along));
    }
  }
  // Every turn of the line with its sentence at a point there.
  for (const dd::LineTurn& turn : dd::TurnsOf(line)) {
    if (std::fabs(turn.turn) > 150) {
      ++t.turnsBack;
      t.Note(leg + ": the line turns back " + std::to_string(turn.along) + " m along" + DescribeLeg(nodes, along));
    }
    if (turn.along < kStartMetres) continue;
    ++t.turns;
    bool said = false;
    for (std::size_t i = 1; i + 1 < nodes.size() && !said; ++i)
      said = std::fabs(along[i] - turn.along) < 1.0 && SentenceOf(nodes.at(i)).say != dd::Say::None;
    if (world.WaysOut(turn.at) <= 2) {
      // A road that bends with no other way to take (the products' outer
      // corners): the classifier leaves it silent.
      ++t.bends;
      continue;
    }
    if (said) continue;
    ++t.unsaid;
    t.Note(leg + ": a turn of " + std::to_string(turn.turn) + " degrees " + std::to_string(turn.along) +
           " m along without a sentence" + DescribeLeg(nodes, along));
  }
}

// Random ends over a product's roads.
class LegMaker {
 public:
  LegMaker(const SweepWorld& world, std::uint32_t seed) : m_oracle(world.Oracle()), m_rng(seed) {
    for (std::size_t k = 0; k < m_oracle.stretches.size(); ++k) {
      const OracleStretch& st = m_oracle.stretches[k];
      if (!st.straight || st.metres < 8) continue;
      m_straight.push_back(k);
      if (world.OnMapEdge(ToPosition(st.a)) || world.OnMapEdge(ToPosition(st.b))) m_edge.push_back(k);
    }
    if (m_edge.empty()) m_edge = m_straight;
  }
  // The n-th leg: every sixth one block from a node to the next.
  void Next(int n, geo::Position_t* from, geo::Position_t* to, std::string* kind) {
    if (n % 6 == 5) {
      const OracleStretch& st = Stretch(n);
      const bool back = !st.one_way && std::uniform_int_distribution<int>(0, 1)(m_rng) == 1;
      *from = ToPosition(back ? st.b : st.a);
      *to = ToPosition(back ? st.a : st.b);
      *kind = back ? "one block against the road" : "one block along the road";
      return;
    }
    std::string a, b;
    *from = End(n, &a);
    *to = End(n + 1, &b);
    *kind = a + " to " + b;
  }

 private:
  const OracleStretch& Stretch(int n) {
    const std::vector<std::size_t>& pool = n % 3 == 0 ? m_edge : m_straight;
    return m_oracle.stretches[pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(m_rng)]];
  }
  // metres along the stretch from a, `sideways` map units to its left.
  static geo::Position_t Along(const OracleStretch& st, double metres, std::int32_t sideways) {
    const double f = metres / st.metres;
    const double dlat = double(st.b.first) - st.a.first, dlon = double(st.b.second) - st.a.second;
    const double len = std::hypot(dlat, dlon);
    return geo::Position_t(st.a.first + static_cast<std::int32_t>(std::lround(dlat * f + dlon / len * sideways)),
                           st.a.second + static_cast<std::int32_t>(std::lround(dlon * f - dlat / len * sideways)));
  }
  geo::Position_t End(int n, std::string* kind) {
    const OracleStretch& st = Stretch(n);
    std::uniform_real_distribution<double> u(0, 1);
    const bool nearB = u(m_rng) < 0.5;
    switch (std::uniform_int_distribution<int>(0, 3)(m_rng)) {
      case 0:
        *kind = "on a node";
        return ToPosition(nearB ? st.b : st.a);
      case 1:
        *kind = "on the road";
        return Along(st, st.metres * (0.2 + 0.6 * u(m_rng)), 0);
      case 2: {
        // 2 to 8 map units, 2 to 7 cm.
        *kind = "a few centimetres off the road";
        const std::int32_t side = std::uniform_int_distribution<std::int32_t>(2, 8)(m_rng) * (u(m_rng) < 0.5 ? -1 : 1);
        return Along(st, st.metres * (0.1 + 0.8 * u(m_rng)), side);
      }
      default: {
        *kind = "0.3 to 3.6 m from a node";
        const double m = 0.3 + 3.3 * u(m_rng);
        return Along(st, nearB ? st.metres - m : m, 0);
      }
    }
  }

  const RouteOracle& m_oracle;
  std::mt19937 m_rng;
  std::vector<std::size_t> m_straight, m_edge;
};

Tally Sweep(const mapkit::DenseOptions& options, const char* name, int legs, std::uint32_t seed) {
  SweepWorld world(options, name);
  LegMaker maker(world, seed);
  Tally t;
  for (int n = 0; n < legs; ++n) {
    geo::Position_t from, to;
    std::string kind;
    maker.Next(n, &from, &to, &kind);
    if (from == to) continue;
    HoldLeg(world, from, to, kind, t);
  }
  return t;
}

// The products of the sweep; "medium" the route benchmark's middle size.
struct SweepProduct {
  const char* name;
  const char* testName;
  mapkit::DenseOptions options;
  int legs;  // in the normal suite
};

void PrintTo(const SweepProduct& p, std::ostream* os) { *os << p.name; }

const SweepProduct kProducts[] = {{"ladder", "Ladder", mapkit::LadderOptions(), 300},
                                  {"2x2", "TwoByTwo", mapkit::SmallRoutableDenseOptions(2), 240},
                                  {"3x3", "ThreeByThree", mapkit::SmallRoutableDenseOptions(3), 200},
                                  {"medium", "Medium", mapkit::RoutableDenseOptions(5, 1, 32), 80}};

void HoldProduct(const SweepProduct& p, int legs, std::uint32_t seed) {
  const Tally t = Sweep(p.options, p.name, legs, seed);
  t.Record(std::string(p.name) + "_");
  EXPECT_EQ(t.Faults(), 0) << p.name << ": " << t.Figures();
  for (const std::string& e : t.examples) ADD_FAILURE() << e;
  EXPECT_GT(t.routed, legs * 9 / 10) << t.Figures();
  EXPECT_GT(t.turns, t.routed / 2) << t.Figures();
}

std::string ProductName(const ::testing::TestParamInfo<SweepProduct>& info) { return info.param.testName; }

class DirectionsSweep : public ::testing::TestWithParam<SweepProduct> {};

TEST_P(DirectionsSweep, EveryTurnItsSentenceEverySentenceItsSideAndEveryLegItsStart) {
  HoldProduct(GetParam(), GetParam().legs, 238);
}

INSTANTIATE_TEST_SUITE_P(Products, DirectionsSweep, ::testing::ValuesIn(kProducts),
                         ProductName);

// The soak: 3,000 legs a product from other seeds.
class DirectionsSweepSoak : public ::testing::TestWithParam<SweepProduct> {};

TEST_P(DirectionsSweepSoak, ThreeThousandLegsAProduct) { HoldProduct(GetParam(), 3000, 1238); }

INSTANTIATE_TEST_SUITE_P(Products, DirectionsSweepSoak, ::testing::ValuesIn(kProducts),
                         ProductName);

}  // namespace

namespace {

// Legs whose sentences the faults had wrong, each on its product: the
// sentence of the point at a place (empty: the point says nothing), and
// the most metres the leg may drive.
struct ExampleLeg {
  const char* what;
  int product;  // into kProducts
  std::int32_t fromLat, fromLon, toLat, toLon;
  std::int32_t atLat, atLon;
  const wchar_t* sentence;
  std::uint32_t mostMetres;
};

// Streets of the one-cell products are 8192 map units apart, counted from
// the grid's north-west corner; the ladder's columns 4096.
constexpr std::int32_t Row(double r) { return mapkit::kDenseNorth - static_cast<std::int32_t>(r * 8192); }
constexpr std::int32_t Col(double c) { return mapkit::kDenseWest + static_cast<std::int32_t>(c * 8192); }

const ExampleLeg kExamples[] = {
    {"north up column 3 to the boundary of the maps' rows, east along it: a right turn", 1, 469689953, Col(3),
     469679721, Col(12), Row(8), Col(3), L"Turn right onto Road", 2000},
    {"north up the maps' column boundary to the corner of four maps, east along the rows' boundary", 1, Row(11.5),
     Col(8), Row(8), Col(10.5), Row(8), Col(8), L"Turn right onto Road", 500},
    {"east along the rows' boundary to the corner of four maps, south down the columns' boundary", 1, Row(8),
     Col(6.5), Row(10.5), Col(8), Row(8), Col(8), L"Turn right onto Road", 500},
    {"a goal moved onto the node the leg reaches it by: no U-turn there", 1, 469693952, 33595384, 469696512,
     33611906, Row(8), Col(7), L"", 200},
    {"one block west from a node along the ladder's street", 0, mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(5),
     mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(4), mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(5),
     L"Get on Road and drive west", 40},
    {"a start 2.9 m west of a node, one block east", 0, mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(5) - 312,
     mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(6), mapkit::Ladder::kSlowLat, mapkit::Ladder::Lon(5),
     L"Get on Road and drive east", 40},
    {"one block north from the south edge's main road beside the maps' column boundary", 2, Row(24), Col(7),
     Row(23), Col(7), Row(24), Col(7), L"Get on Road and drive north", 80},
};

TEST(DirectionsExamples, TheSentencesAtTheFaultsPlaces) {
  for (std::size_t p = 0; p < 3; ++p) {
    SweepWorld world(kProducts[p].options, kProducts[p].name);
    for (const ExampleLeg& e : kExamples) {
      if (e.product != static_cast<int>(p)) continue;
      SCOPED_TRACE(e.what);
      const mpl::AutoRoute_t route = world.Leg(geo::Position_t(e.fromLat, e.fromLon), geo::Position_t(e.toLat, e.toLon));
      ASSERT_FALSE(route.IsEmpty());
      const mpl::NodeList_t& nodes = route.GetNodes();
      std::vector<double> along;
      std::string why;
      const dd::Line line = LineOf(world, nodes, &along, &why);
      EXPECT_EQ(why, "");
      EXPECT_LE(line.Length(), e.mostMetres) << DescribeLeg(nodes, along);
      // The start's sentence is the first point's; at other places every
      // point there (a crossing has two) says it or nothing.
      const geo::Position_t at(e.atLat, e.atLon);
      bool found = false;
      std::wstring said;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (dd::Metres(nodes.at(i).GetPosition(), at) > 0.5) continue;
        found = true;
        if (!nodes.at(i).GetDirectionText().empty()) said = nodes.at(i).GetDirectionText();
        if (i == 0 || !said.empty()) break;
      }
      EXPECT_TRUE(found) << DescribeLeg(nodes, along);
      EXPECT_EQ(said, e.sentence) << DescribeLeg(nodes, along);
    }
  }
}

}  // namespace
namespace {

// One block from a node to the next, either way along every street of a
// product (`edgeOnly`: the blocks within a block of a boundary between
// maps): the route is
// the block, however the search reaches it. A way round by a map's boundary
// column had looked cheaper to the search, which priced no turn at a
// boundary node, while the route's time counted its turns.
constexpr std::int32_t kBlock = mapkit::kDenseCell / 8;  // the small products' streets

void HoldOneBlockLegs(const mapkit::DenseOptions& options, bool edgeOnly, int* legs) {
  SweepWorld world(options, "one-block");
  for (const OracleStretch& st : world.Oracle().stretches) {
    if (!st.straight) continue;
    if (edgeOnly && !world.NearBoundary(ToPosition(st.a), kBlock) && !world.NearBoundary(ToPosition(st.b), kBlock))
      continue;
    for (const bool back : {false, true}) {
      if (back && st.one_way) continue;
      const geo::Position_t a = ToPosition(back ? st.b : st.a), b = ToPosition(back ? st.a : st.b);
      SCOPED_TRACE(std::to_string(a.GetLatitude()) + "," + std::to_string(a.GetLongitude()) + " to " +
                   std::to_string(b.GetLatitude()) + "," + std::to_string(b.GetLongitude()));
      const mpl::AutoRoute_t route = world.Leg(a, b);
      ++*legs;
      ASSERT_FALSE(route.IsEmpty());
      EXPECT_LE(route.GetTotalLength(), st.metres + 1);
    }
  }
}

TEST(DirectionsOneBlock, EveryBlockBesideAMapBoundaryIsDrivenAsItsBlock) {
  int legs = 0;
  HoldOneBlockLegs(mapkit::SmallRoutableDenseOptions(3), true, &legs);
  EXPECT_GT(legs, 500);
}

TEST(DirectionsOneBlockSoak, EveryBlockOfTheOneAndThreeByThreeMapProductsIsDrivenAsItsBlock) {
  int legs = 0;
  HoldOneBlockLegs(mapkit::SmallRoutableDenseOptions(1), false, &legs);
  HoldOneBlockLegs(mapkit::SmallRoutableDenseOptions(3), false, &legs);
  EXPECT_GT(legs, 2500);
}

}  // namespace
