#pragma once
// The land survey of the town family's directory: two states with their
// townships, ranges and sections, one area record a section, and the map
// that holds the land-survey area of the first section (Kansas, 6th
// meridian, township 12 N, range 3 W, section 7).

#include <cstdint>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitNetwork.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/tests/SurveyMapFixture.h"

namespace fndtest::survey {

// Section 7's area, its value 5: where the map holds it.
inline constexpr std::int32_t kAreaLat = 0x100000, kAreaLon = 0x200000;

// The tables: KANSAS (6th meridian) with townships 12 N and 13 N, OHIO
// (1st meridian) with township 4 S; range 3 W of 12 N with sections 7 and
// 8, range 5 E of 13 N with section 9, range 7 E of 4 S with section 10.
// The areas of the map of that directory number: only section 7's is in
// the map.
inline void AddSurvey(mapkit::Mdr& family, std::uint32_t mapNumber) {
  mapkit::MdrSurvey v;
  v.stateFlags = 1;
  v.areaFlags = 3;  // area values of 4 bits
  v.states = {{family.strings.Add("KANSAS"), 6, mapNumber, 0, 1}, {family.strings.Add("OHIO"), 1, mapNumber, 0, 3}};
  v.townships = {{0, 0, 12, 1}, {0, 0, 13, 2}, {1, 0, 4, 3}};
  v.ranges = {{1, 0, false, 3, 1}, {0, 0, false, 5, 3}, {0, 0, false, 7, 4}};
  v.sections = {{7, 1}, {8, 2}, {9, 3}, {10, 4}};
  const std::int32_t n = 0x180000, e = 0x280000, s = 0x080000, w = 0x180000;
  v.areas = {{mapNumber, n, e, s, w, 5}, {mapNumber, n, e, s, w, 6}, {mapNumber, n, e, s, w, 7},
             {mapNumber, n, e, s, w, 8}};
  family.surveyRecords = v;
}

// A map of one land-survey area (extended area 0x13, type 147) around
// kAreaLat, kAreaLon: section 7's, value 5.
inline mapkit::Map SurveyMap() {
  mapkit::SurveyAreaBlock block;
  block.value = 5;
  block.township = 12;
  block.rangeDirection = 1;
  block.range = 3;
  block.meridian = 6;
  block.section = 7;
  mapkit::ExtPoly area{0x13, 9, -4, -4, mapkit::ClassicStream({{8, 0}, {0, 8}, {-8, 0}}, nullptr)};
  area.info = mapkit::SurveyAreaInfo(block);
  return mpltest::SurveyAreaMap(kAreaLat, kAreaLon, {area});
}

}  // namespace fndtest::survey
