#pragma once
// Maps with classic roads: levels 2 (20 bits, subdivision 1), 1 (22 bits,
// subdivision 2) and 0 (24 bits, subdivisions 3 and 4), all populated.

#include <utility>
#include <vector>

#include "mapkit/MapKitRoads.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

inline mapkit::Map ThreeLevelMap() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{2, 20, 1}, {1, 22, 1}, {0, 24, 2}};
  m.tre.subdivisions = {Sub(0x100000, 0x200000, 0x100, true, 2), Sub(0x100000, 0x200000, 0x400, true, 3),
                        Sub(0x100000, 0x200000, 0x1000, false), Sub(0x100000, 0x240000, 0x1000, true)};
  m.tre.lines.records = {{0x05, 0}, {0x09, 0}};
  m.rgn.data = mapkit::Bytes(16, '\0');
  return m;
}

// A map whose NET road section holds `roads` as they are (no RGN lines).
inline mapkit::Map RoadRecordMap(const mapkit::Bytes& roads, std::uint8_t shift = 0) {
  mapkit::Map m = ThreeLevelMap();
  m.net = mapkit::Net{};
  m.net->roads = roads;
  m.net->roadShift = shift;
  return m;
}

using mapkit::LatLon;

// Road A: three polylines at level 0 (two in subdivision 3, one in 4), one
// at level 1 and one at level 2; node candidates at the first point, the
// end of its first line, the middle of its second line and its end.
inline mapkit::NetworkRoad RoadA() {
  mapkit::NetworkRoad r;
  r.lineType = 5;
  r.labels = {0x11, 0x22};
  r.routing = true;
  r.speed = 4;
  r.roadClass = 2;
  r.linkKind = 3;
  r.levels = {
      {{3, {{0x100000, 0x200000}, {0x100400, 0x200800}, {0x100800, 0x201000}}, {true, false, true}},
       {3, {{0x100800, 0x201000}, {0x100C00, 0x201800}, {0x101000, 0x202000}}, {false, true, false}},
       {4, {{0x101000, 0x202000}, {0x101400, 0x202800}, {0x101800, 0x203000}}, {false, false, false}}},
      {{2, {{0x100000, 0x200000}, {0x101800, 0x203000}}}},
      {{1, {{0x100000, 0x200000}, {0x101000, 0x203000}}}}};
  return r;
}

// One polyline of `points` points in subdivision 3, each but the last a
// candidate; `bits` says which candidates are routing nodes.
inline mapkit::NetworkRoad CandidateRoad(std::uint8_t type, std::vector<bool> bits) {
  mapkit::NetworkRoad r;
  r.lineType = type;
  r.routing = true;
  r.speed = 1;
  r.roadClass = 1;
  mapkit::RoadPolyline p{3, {}, {}};
  for (std::size_t i = 0; i < bits.size(); ++i) {
    p.points.push_back({0x0F8000 + static_cast<std::int32_t>(i) * 0x300,
                        0x1F8000 + static_cast<std::int32_t>(i) * 0x500});
    p.nodeMarks.push_back(i + 1 < bits.size());
  }
  r.levels = {{p}};
  r.candidates = std::move(bits);
  return r;
}

// A network of one routed two-way road (type 5, speed 4, class 2) of the
// given lowest-level polylines.
inline mapkit::ClassicNetwork OneRoutedRoad(std::vector<mapkit::RoadPolyline> lowest) {
  mapkit::ClassicNetwork n;
  n.roads.resize(1);
  mapkit::NetworkRoad& r = n.roads[0];
  r.lineType = 5;
  r.routing = true;
  r.speed = 4;
  r.roadClass = 2;
  r.levels = {std::move(lowest)};
  return n;
}

}  // namespace mpltest
