#pragma once
// mapkit: tide and current station points, one of each subtype 0 to 8, with
// the marine records they name in a map's label file: the tide section
// (reference station headers with their constituents, a simplified-method
// station record, a level table) and the point information records of the
// station points.
//
// The stations (times in the station's standard time, heights in the
// record's hundredths):
// - 0 a harmonic reference station 5 h west of Greenwich (M2, S2, N2, K1,
//   O1); 1 a subordinate of it one hour east of it (time zone −4 h), high
//   waters 45 min and low waters 30 min after it, heights × 1.1; 6 the same
//   reference with Foreman's arguments;
// - 2 a simplified-method station (Z0 2.50, M2, S2, K1, O1) 3 h west;
//   3 a point of the same record (a subtype the stations reject);
// - 4 a reversing current with its reference's M2 and S2 (ebb 80°, flood
//   250°), 5 a subordinate of it with four time differences and ratios;
// - 7 a tidal stream over the harmonic reference port of subtype 0;
// - 8 a rotary current (M2 and K1 ellipses).
// Subtype 9 (which no station has) is given the record of subtype 0.

#include <array>
#include <cstdint>

#include "mapkit/MapKit.h"

namespace mapkit {

struct StationSet {
  Bytes tide;        // the LBL tide section
  Bytes properties;  // the LBL point properties, shift 0
  // The information reference of the point of each subtype.
  std::array<std::uint32_t, 9> info{};
  // Where the reference records lie in the tide section.
  std::uint32_t tideReference = 0, currentReference = 0, rotaryReference = 0, simplified = 0;
  // Information records of harmonic tide stations (the form of subtype 0)
  // that are not on the map: one whose reference has no constituent list
  // (a header at the section's end), one whose reference lies past the
  // section, one whose only constituent has an index the prediction does
  // not know (203), so every day fails.
  std::uint32_t noListInfo = 0, badReferenceInfo = 0, failingInfo = 0;
};

StationSet ExampleStations();

// The stations' sections in the map's label file (tide section 196, point
// properties 87; the header grows to hold them).
void PutStations(Map& map, const StationSet& stations);

}  // namespace mapkit
