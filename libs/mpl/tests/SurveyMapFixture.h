#pragma once
// A map of land-survey areas (extended areas 0x13, type 147) in one
// subdivision at a centre, as the directory's land-survey search opens
// them.

#include <cstdint>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/tests/MapFixture.h"

namespace mpltest {

inline mapkit::Map SurveyAreaMap(std::int32_t lat, std::int32_t lon, const std::vector<mapkit::ExtPoly>& areas) {
  mapkit::Map map = mapkit::SmallMap();
  map.tre.points.records.clear();
  map.tre.lines.records.clear();
  map.tre.areas.records.clear();
  map.tre.levels = {{0, 24, 1}};
  map.tre.subdivisions = {Sub(lat, lon, 0x40, true)};
  map.tre.endWord = 0;
  map.rgn.data.clear();
  map.rgn.common.headerLength = 125;
  map.tre.extAreas = {{0x13, 0, 9}};
  map.rgn.extAreas.data.clear();
  for (const mapkit::ExtPoly& area : areas) map.rgn.extAreas.data += mapkit::ExtPolyRecord(area);
  map.tre.extFlags = 0x3;
  map.tre.extRecordSize = 8;
  for (std::uint32_t i = 0; i < 2; ++i) {
    mapkit::ExtRecord r;
    r.areas = i ? static_cast<std::uint32_t>(map.rgn.extAreas.data.size()) : 0;
    map.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, map.tre.extFlags));
  }
  return map;
}

}  // namespace mpltest
