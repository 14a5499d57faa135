// Writes the seed corpus of the routing fuzzer: networks made by mapkit
// (a grid over several groups, every arc length form, extra-byte kinds,
// wide deltas, target tables past index 63, restriction records, links with
// alternative attributes, a damaged road that leads back on itself) in the
// fuzzer's input form (RoutingFuzz.h).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "RoutingFuzz.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitJcv.h"
#include "mapkit/MapKitRoadTables.h"
#include "mapkit/MapKitRouting.h"

namespace {

std::string Input(const mapkit::RouteNet& net, std::uint8_t page, std::uint8_t rounding) {
  const mapkit::Nod nod = mapkit::RouteNod(net);
  return std::string(1, static_cast<char>(page | (rounding << 3))) + mapkit::WriteNod(nod).bytes;
}

mapkit::RouteNet Forms() {
  using mapkit::ArcLengthForm;
  mapkit::RouteNet net;
  net.formatFlags = (3u << 3) | (3u << 5);
  net.linkSize = 6;
  mapkit::RouteGroup g;
  g.baseLat = 0x10000078;
  g.baseLon = -0x2000000;
  g.targetPadding = 70;
  g.restrLengthBytes = 3;
  g.extra = 1;
  mapkit::RouteLink l;
  l.road = 77;
  l.access = 0x3FF;
  l.oneWay = l.lookAhead = l.toll = true;
  g.links = {l, l};
  mapkit::RouteNode a, b;
  a.lat = b.lat = g.baseLat;
  a.lon = g.baseLon;
  b.lon = g.baseLon + 5000 * 256;
  b.wide = true;
  const ArcLengthForm forms[] = {ArcLengthForm::Short, ArcLengthForm::ShortCurve, ArcLengthForm::Long7,
                                 ArcLengthForm::Long14, ArcLengthForm::Long6};
  int i = 0;
  for (ArcLengthForm f : forms) {
    mapkit::RouteArc arc;
    arc.target = 1;
    arc.viaTargetEntry = i % 2 == 1;
    arc.link = static_cast<std::uint8_t>(i % 2);
    arc.form = f;
    arc.length = 300;
    arc.curve = static_cast<std::uint8_t>(i * 20);
    arc.extra = std::string(static_cast<std::size_t>(i), 'e');
    a.arcs.push_back(arc);
    ++i;
  }
  std::vector<mapkit::RouteCondition> items(3);
  items[0].kind = 1;
  items[0].toValue = 5;
  items[0].fromTime = mapkit::RouteTime{1, {}, 1};
  items[1].kind = 5;
  items[1].toTime = mapkit::RouteTime{9, 15, 0};
  items[2].value1Bytes = 3;
  items[2].value2Bytes = 2;
  a.restrictions = true;
  a.restrictionBytes = mapkit::RouteConditions(items);
  mapkit::RouteLimit limit;
  limit.value = 1234;
  b.restrictionBytes = mapkit::RouteLimitBits(limit);
  mapkit::RouteArc back;
  back.target = 0;
  b.arcs = {back};
  g.nodes = {a, b};
  net.groups = {g};
  return net;
}

// A grid whose links carry alternative attributes (7-byte entries, format
// flag bit 14).
mapkit::RouteNet Sides() {
  mapkit::RouteNet net = mapkit::RouteGrid(3, 3, 2, 0x800, 2);
  net.linkSize = 7;
  net.formatFlags = 0x4000;
  for (mapkit::RouteGroup& g : net.groups)
    for (mapkit::RouteLink& l : g.links) l.sides = std::make_pair(std::uint8_t{1}, std::uint8_t{6});
  return net;
}

// Four nodes west to east along road 10 (speed class 3, road class 1), the
// arc on from the third damaged to lead back to the second: the route from
// the first node to the last has its one step along road 10, and the walk
// of its steps along the road comes round to a node it passed.
mapkit::RouteNet LoopingRoad() {
  mapkit::RouteNet net;
  mapkit::RouteGroup g;
  mapkit::RouteLink l;
  l.road = 10;
  l.speedClass = 3;
  l.roadClass = 1;
  g.links = {l};
  std::vector<mapkit::RouteNode> n(4);
  auto arc = [&](int from, int to, bool against) {
    mapkit::RouteArc a;
    a.target = to;
    a.linkByte = true;
    a.against = against;
    a.length = 40;
    a.heading = against ? 0 : 128;
    n[from].arcs.push_back(a);
  };
  for (int i = 0; i < 4; ++i) n[i].lon = i * 0x800;
  for (int i = 0; i < 3; ++i) {
    arc(i, i == 2 ? 1 : i + 1, false);
    arc(i + 1, i, true);
  }
  g.nodes = n;
  net.groups = {g};
  return net;
}

}  // namespace

// A grid whose middle node carries restriction records of every kind the
// search reads: a timed turn over three nodes, a one-way, a speed limit, a
// height limit and a charge.
mapkit::RouteNet Restricted() {
  mapkit::RouteNet net = mapkit::RouteGrid(3, 3, 3, 0x800, 3);
  auto chain = [](std::uint8_t kind, std::vector<int> nodes, std::vector<std::uint8_t> arcs) {
    mapkit::RouteRestriction r;
    r.kind = kind;
    for (int n : nodes) r.nodes.push_back(mapkit::RouteChainNode{n});
    r.arcs = std::move(arcs);
    return r;
  };
  mapkit::RouteRestriction turn = chain(4, {3, 4, 5}, {0, 0});
  mapkit::RouteCondition weekdays;
  weekdays.kind = 4;
  weekdays.fromValue = 2u << 4;
  weekdays.toValue = 6u << 4;
  weekdays.fromTime = mapkit::RouteTime{7, 0};
  weekdays.toTime = mapkit::RouteTime{9, 0};
  turn.conditions = {weekdays};
  turn.exempt = 0x104;
  mapkit::RouteRestriction oneway = chain(3, {4, 5}, {0});
  mapkit::RouteRestriction speed = chain(8, {4, 1}, {1});
  speed.subtype = 6u << 4;
  mapkit::RouteRestriction height = chain(15, {4, 7}, {1});
  height.subtype = 0x101;
  mapkit::RouteLimit limit;
  limit.value = 35;
  limit.unit = true;
  height.limit = limit;
  mapkit::RouteRestriction charge = chain(10, {4, 3}, {0});
  charge.subtype = 3;
  charge.bothWays = true;
  charge.charge = std::make_pair(120, 9u);
  net.groups[0].nodes[4].records = {turn, oneway, speed, height, charge};
  return net;
}

mapkit::Jcv Views() {
  mapkit::Jcv j;
  for (std::uint32_t m = 1; m <= 3; ++m) {
    mapkit::JcvMap map;
    map.mapId = m;
    map.baseRoad = 100 * m;
    mapkit::JcvRecord rec;
    rec.node = 5;
    rec.kindBits = 1;
    rec.position[0] = 32;
    rec.elementCount = 2;
    rec.elementBits = 6;
    rec.elements = 0x2D;
    for (std::uint32_t r = 0; r < 5; ++r) map.roads.push_back({100 * m + 3 * r, mapkit::WriteJcvRecords({rec, rec})});
    j.maps.push_back(map);
  }
  return j;
}

// Roads at multiples of 7 (as the fuzzer looks them up): road 1 with exits
// naming signs of road 2.
std::string RoadTables() {
  mapkit::RoadTables exits;
  exits.exits = mapkit::RoadExitTable{2, 2, true, true, {{4, 8, 0, 2, 1}, {6, 3, 0, 2, 0}}};
  mapkit::RoadTables signs;
  signs.extraBlock = true;
  signs.exits = mapkit::RoadExitTable{};
  signs.signs = mapkit::RoadSignTable{};
  mapkit::RoadSign sign;
  sign.groups[0] = {{0x12A, false}};
  sign.groups[1] = {{5, true}, {6, false}};
  sign.languages = {2, 5, 5};
  sign.languageList = true;
  signs.signs->entries = {{3, {sign}}, {8, {sign, sign}}};
  std::string out(7, '\0');
  out += mapkit::WriteRoadTables(exits);
  out.resize(14, '\0');
  out += mapkit::WriteRoadTables(signs);
  return out;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  write("grid", Input(mapkit::RouteGrid(5, 4, 2, 0x800, 2), 0, 0));
  write("grid-small-pages", Input(mapkit::RouteGrid(3, 3, 3, 0x800, 3), 3, 12));
  write("forms", Input(Forms(), 0, 0));
  write("forms-tiny-pages", Input(Forms(), 1, 23));
  write("grid-sides", Input(Sides(), 0, 0));
  write("restrictions", Input(Restricted(), 0, 0));
  write("junction-views", std::string(1, '\x03') + mapkit::WriteJcv(Views()));
  write("looping-road", Input(LoopingRoad(), 0, 0));
  write("road-tables", std::string(1, '\x00') + RoadTables());
  return 0;
}
