#pragma once
// mapkit: a version-2 search index (MDR1 flags 0x2) of three maps in
// country mode (no regions) or state mode (no countries), written from the
// description like every other family: streets split over three areas
// whose street lists name MDR7, area a the sorted entry a of map a, the
// country pairs of MDR43 (country mode), and, when asked, cities whose
// street lists are bit-packed places in their area's street run (MDR5 in
// range mode, MDR20 packed), and the word delimiters at header offset 704.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitMdr.h"

namespace mapkit {

struct MdrVersion2 {
  MdrNames streets;
  Mdr mdr;
  MdrRegions areas;
  // With cities: per city, the places in its area's run it lists (empty
  // for a city that uses the list of another).
  std::vector<std::vector<std::uint32_t>> cityLists;
  // The label data of every map of the index, 8-bit labels in units of
  // 2^kMdrV2LabelShift bytes: street i's name is label i + 1, as its MDR7
  // record says. A trimmed version-2 index keeps no names of its own, so
  // its street names are read from here.
  Bytes labels;
};

inline constexpr std::uint8_t kMdrV2LabelShift = 3;

// Street i lies in area (7i + i / 3) mod 3; each map lists the area
// street records of its streets. The cities are:
// 1 AMSTEL, map 2, area 1, the even places of its run;
// 2 AMSTEL, map 1, area 1, using the list of city 1;
// 3 AMSTEL, map 3, area 1, the odd places;
// 4 BERG, map 3, area 3, every place;
// 5 DELFT, map 1, area 1, the places of map 2's streets only.
MdrVersion2 MdrVersion2Family(bool stateMode, std::size_t streets, bool withCities);

// A small map whose label data is the family's: what a map opener gives
// for any of the index's maps.
Map MdrVersion2LabelMap(const MdrVersion2& family);

// The nine word delimiters and a zero, as a version-2 index stores them.
extern const char kMdrWordDelimiters[10];

}  // namespace mapkit
