#pragma once
// A small town of named streets on the classic three-level map, for the
// house-number and intersection searches:
//   0 MAIN ST, west part: lon 0x1F0000 -> 0x200000 at lat 0x100000, numbers
//     100-198 (even, side X) and 101-199 (odd, side Y), SPRINGFIELD, 10001;
//   1 MAIN ST, east part: lon 0x200000 -> 0x210000, numbers 200-298 and
//     201-299, SHELBYVILLE, 10002;
//   2 ELM ST: north-south along lon 0x200000 through the point where both
//     parts of MAIN ST meet, numbers from 1000, SHELBYVILLE, 10002;
//   3 OAK AVE: north-south along lon 0x208000, crossing MAIN ST between
//     points;
//   4 MAIN ST and PINE ST: one road with both names, far to the south;
//   5 ELM ST: a ramp (line type 8) crossing MAIN ST at lon 0x1F8000.
// SPRINGFIELD lies in region 1 of country 1, SHELBYVILLE in region 2 of
// country 2.

#include <string>
#include <vector>

#include "mapkit/MapKitStreets.h"
#include "mpl/tests/RoadsFixture.h"

namespace mpltest {

// A block of one interval: one postal code and one city for the whole road,
// even numbers from `low` on side X and odd ones from low + 1 on side Y,
// each run 99 long.
inline mapkit::ClassicAddress StreetAddress(std::uint32_t low, std::uint32_t postal, std::uint32_t city) {
  mapkit::ClassicAddress a;
  a.nodeCount = 1;
  a.postal.form = 2;
  a.postal.single = postal;
  a.city.form = 2;
  a.city.single = city;
  mapkit::NumberStreamWriter w(false);
  w.Header(0, 8, 0, 8, low, 9);
  w.BothSides(0x01, 0, 0, 99, 1, 99);
  a.stream1 = w.bytes();
  return a;
}

// A road of one polyline in subdivision 3 with node candidates at its ends.
inline mapkit::NetworkRoad StreetRoad(std::vector<mapkit::LatLon> points, std::uint8_t type = 5) {
  mapkit::NetworkRoad r;
  r.lineType = type;
  std::vector<bool> marks(points.size(), false);
  marks.front() = marks.back() = true;
  r.levels = {{{3, std::move(points), std::move(marks)}}};
  r.flagBits = 0x20;  // side X even
  return r;
}

inline std::vector<mapkit::Street> TownStreets() {
  std::vector<mapkit::Street> s(6);
  s[0] = {{"MAIN ST"}, StreetRoad({{0x100000, 0x1F0000}, {0x100000, 0x200000}})};
  s[0].road.address = StreetAddress(100, 1, 1);
  s[1] = {{"MAIN ST"}, StreetRoad({{0x100000, 0x200000}, {0x100000, 0x210000}})};
  s[1].road.address = StreetAddress(200, 2, 2);
  s[2] = {{"ELM ST"}, StreetRoad({{0x0F8000, 0x200000}, {0x100000, 0x200000}, {0x108000, 0x200000}})};
  s[2].road.address = StreetAddress(1000, 2, 2);
  s[3] = {{"OAK AVE"}, StreetRoad({{0x0F8000, 0x208000}, {0x108000, 0x208000}})};
  s[4] = {{"MAIN ST", "PINE ST"}, StreetRoad({{0x080000, 0x1F0000}, {0x080000, 0x200000}})};
  s[5] = {{"ELM ST"}, StreetRoad({{0x0F8000, 0x1F8000}, {0x108000, 0x1F8000}}, 8)};
  return s;
}

inline mapkit::PlaceNames TownPlaces() {
  mapkit::PlaceNames p;
  p.countries = {"USA", "CANADA"};
  p.regions = {{"OREGON", 1}, {"QUEBEC", 2}};
  p.cities = {{"SPRINGFIELD", 1}, {"SHELBYVILLE", 2}};
  p.postalCodes = {"10001", "10002"};
  return p;
}

// The town's map (levels and subdivisions of ThreeLevelMap) and where its
// roads and labels went.
inline mapkit::Map TownMap(mapkit::PlacedStreets* placed,
                           const std::vector<mapkit::Street>& streets = TownStreets()) {
  mapkit::Map m = ThreeLevelMap();
  *placed = mapkit::AddStreets(m, streets, TownPlaces());
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;
  return m;
}

}  // namespace mpltest
