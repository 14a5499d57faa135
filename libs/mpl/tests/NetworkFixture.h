#pragma once
// A map with a packed road network: level 1 (22 bits) with subdivision 1 over
// level 0 (24 bits) with subdivisions 2 and 3. Subdivision 2 lists three
// network lines:
//   1: road type 5, coded, nodes A0 -> A1 -> A2 with points between them;
//   2: road type 6, nodes only, B0 -> B1 -> B2;
//   3: road type 5, coded, with a direction, in the second node group.
// Subdivision 2 also holds a block of compact points on network line 1.

#include <utility>
#include <vector>

#include "mapkit/MapKitNetwork.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

using Pos = std::pair<std::int32_t, std::int32_t>;  // lat, lon

// The points of a decoded line or area.
inline std::vector<Pos> PointsOf(const MDB_poly_type& p) {
  std::vector<Pos> out;
  for (std::uint32_t i = 0; i < p.count; ++i) out.push_back({p.points[i].lat, p.points[i].lon});
  return out;
}

inline mapkit::PackedNetwork Roads() {
  mapkit::PackedNetwork n;
  n.roadsPerGroup = 2;
  mapkit::PackedRoad a;
  a.lineType = 5;
  a.nodes = {{0x100000, 0x1F0000}, {0x100400, 0x1F0800}, {0x100000, 0x1F1000}};
  a.between = {{{0x100100, 0x1F0200}, {0x100300, 0x1F0500}}, {{0x100200, 0x1F0C00}}};
  mapkit::PackedRoad b;
  b.lineType = 6;
  b.coded = false;
  b.nodes = {{0x0FF000, 0x1EF000}, {0x0FF800, 0x1EF800}, {0x0FFC00, 0x1EFC00}};
  mapkit::PackedRoad c;
  c.lineType = 5;
  c.direction = true;
  c.nodes = {{0x0FE000, 0x1F2000}, {0x0FE200, 0x1F2300}};
  c.between = {{{0x0FE100, 0x1F2100}}};
  n.roads = {a, b, c};
  return n;
}

// The expected points of the three roads at level 0; interior routing nodes
// carry bit 0 of their latitude.
inline std::vector<std::vector<Pos>> RoadPoints() {
  return {{{0x100000, 0x1F0000},
           {0x100100, 0x1F0200},
           {0x100300, 0x1F0500},
           {0x100401, 0x1F0800},
           {0x100200, 0x1F0C00},
           {0x100000, 0x1F1000}},
          {{0x0FF000, 0x1EF000}, {0x0FF801, 0x1EF800}, {0x0FFC00, 0x1EFC00}},
          {{0x0FE000, 0x1F2000}, {0x0FE100, 0x1F2100}, {0x0FE200, 0x1F2300}}};
}

inline mapkit::Map NetworkMap(const mapkit::Bytes& extPoints2 = {},
                              const mapkit::PackedNetwork& roads = Roads()) {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.points.records.clear();
  m.tre.lines.records = {{0x05, 0}, {0x06, 0}};
  m.tre.areas.records.clear();
  m.tre.levels = {{1, 22, 1}, {0, 24, 2}};
  m.tre.subdivisions = {Sub(0x100000, 0x200000, 0x80, true, 2), Sub(0x100000, 0x1F0000, 0x40, false),
                        Sub(0x100000, 0x210000, 0x20, true)};
  m.tre.subdivisions[1].networkLines = true;
  const std::vector<mapkit::PackedPlace> places = mapkit::AddPackedNetwork(m, roads, 0);
  mapkit::ObjectData d2;
  d2.network = mapkit::NetworkSection(places);
  const mapkit::Bytes data2 = mapkit::SubdivisionData(d2);
  m.tre.subdivisions[0].rgnOffset = 0;
  m.tre.subdivisions[1].rgnOffset = 0;
  m.tre.subdivisions[1].kinds = mapkit::Kinds(d2);
  m.tre.subdivisions[2].rgnOffset = static_cast<std::uint32_t>(data2.size());
  m.tre.endWord = static_cast<std::uint32_t>(data2.size());
  m.rgn.data = data2;
  m.rgn.common.headerLength = 125;  // up to the code-table section
  if (!extPoints2.empty()) {
    m.rgn.extPoints.data = extPoints2;
    m.tre.extFlags = 0x4;
    m.tre.extRecordSize = 4;
    const auto size = static_cast<std::uint32_t>(extPoints2.size());
    const std::uint32_t offsets[] = {0, 0, size, size};
    for (std::uint32_t o : offsets) {
      mapkit::ExtRecord r;
      r.points = o;
      m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
    }
  }
  return m;
}

inline MDB_rect_type World() {
  return {0x3FFFFFFF, 0x7FFFFFFF, -0x40000000, static_cast<std::int32_t>(0x80000000)};
}

}  // namespace mpltest
