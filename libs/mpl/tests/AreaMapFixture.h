#pragma once
// Map images of two levels (18 and 20 bits, one subdivision each around a
// centre, the areas on the 20-bit one) holding areas of one type with labels: basemaps with definition
// areas for the map factory, detail maps with background areas for the map
// references.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MapFixture.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitNetwork.h"

namespace mpltest {

struct AreaShape_t {
  std::string label;
  std::int16_t dlon, dlat;  // first point, in units of the level
  std::vector<std::pair<int, int>> deltas;
};

struct AreaMap_t {
  std::string name = "00000001";
  std::uint32_t mapId = 1;
  std::uint16_t type = 0x4A;
  std::int32_t centreLat = 0x11000000, centreLon = 0x0B000000;
  std::int32_t north = 0x13000000, south = 0x0F000000, east = 0x0D000000, west = 0x09000000;
  bool elevation = false;
  std::vector<AreaShape_t> areas;
};

inline std::string AreaMapImage(const AreaMap_t& a) {
  mapkit::Map m = mapkit::SmallMap();
  m.name = a.name;
  m.tre.mapId = a.mapId;
  m.tre.north = a.north;
  m.tre.south = a.south;
  m.tre.east = a.east;
  m.tre.west = a.west;
  m.tre.levels = {{1, 18, 1}, {0, 20, 1}};
  m.tre.points.records.clear();
  m.tre.lines.records.clear();
  m.tre.areas.records = {{static_cast<std::uint8_t>(a.type), 0}, {static_cast<std::uint8_t>(a.type), 1}};
  m.tre.subdivisions = {Sub(a.centreLat, a.centreLon, 0x800, true, 2), Sub(a.centreLat, a.centreLon, 0x2000, true)};
  std::string labels(1, '\0');
  mapkit::Bytes areas;
  for (const AreaShape_t& s : a.areas) {
    mapkit::ClassicPoly p;
    p.type = static_cast<std::uint8_t>(a.type);
    p.label = static_cast<std::uint32_t>(labels.size());
    p.dlon = s.dlon;
    p.dlat = s.dlat;
    p.deltas = s.deltas;
    areas += mapkit::ClassicPolyRecord(p);
    labels += s.label + '\0';
  }
  mapkit::ObjectData data;
  data.areas = areas;
  const mapkit::Bytes bytes = mapkit::SubdivisionData(data);
  m.tre.subdivisions[1].kinds = mapkit::Kinds(data);
  m.tre.subdivisions[0].rgnOffset = m.tre.subdivisions[1].rgnOffset = 0;
  m.tre.endWord = static_cast<std::uint32_t>(bytes.size());
  m.rgn.data = bytes;
  m.lbl.labels = labels;
  m.lbl.encoding = 9;
  m.lbl.codePage = 1252;
  if (a.elevation) {
    m.dem = mapkit::Dem{};
    mapkit::DemLevel level;
    level.level = 1;
    level.north = a.north;
    level.west = a.west;
    m.dem->levels = {level};
  }
  return mapkit::MapImage(m.name, mapkit::WriteSubfiles(m));
}

}  // namespace mpltest
