#pragma once
// mapkit: streets for the address and intersection searches — the sorted
// NET road index (classic three-byte entries and bit-packed entries with a
// postal code and a city), and a builder that writes named roads with their
// labels, the country, region, city and postal-code tables, and the index
// listing every name of every road.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mapkit/MapKitRoads.h"

namespace mapkit {

// One entry of the road index: the road, which of its names (0-3), and the
// text it is sorted by.
struct IndexedName {
  std::string key;
  std::uint32_t road = 0;
  std::uint8_t name = 0;
  std::uint32_t postal = 0, city = 0;  // bit-packed entries only; 0 none
};

// Entries ordered by their keys' bytes (unsigned), the order in which a map
// without a sort file compares names; equal keys keep their given order.
std::vector<IndexedName> SortedNames(std::vector<IndexedName> names);
// Three-byte entries: 22 bits road reference, 2 bits name index.
Bytes RoadIndexBytes(const std::vector<IndexedName>& names);
// Entries of `entryBits` bits, least significant first: 2 bits name index,
// the reference, postal code and city in their widths (0 leaves a field
// out), padding bits 0.
Bytes BitRoadIndexBytes(const std::vector<IndexedName>& names, int refBits, int postalBits, int cityBits,
                        int entryBits);

// --- streets ----------------------------------------------------------------------

struct Street {
  std::vector<std::string> names;  // 1-4; the road's labels are set from them
  NetworkRoad road;
};

struct PlaceNames {
  std::vector<std::string> countries;
  std::vector<std::pair<std::string, std::uint16_t>> regions;  // name, country (from 1)
  std::vector<std::pair<std::string, std::uint16_t>> cities;   // name, region (from 1)
  std::vector<std::string> postalCodes;
};

struct PlacedStreets {
  std::vector<PlacedRoad> roads;
  std::map<std::string, std::uint32_t> labels;  // every name written, by text
};

// Writes every name once as an 8-bit label (LBL encoding 9, code page
// 1252), the place tables (plain records of 3 and 5 bytes), the roads
// (AddClassicNetwork; the map's levels and subdivisions must be set) and
// the road index over all names of all roads. Address blocks refer to
// cities and postal codes by their place in the lists, from 1.
PlacedStreets AddStreets(Map& map, const std::vector<Street>& streets, const PlaceNames& places);

// The same for a map whose RGN data and labels hold other objects too: the
// names go through `label` (which adds a text to the map's label data and
// gives its reference), and the roads' lines are handed back by subdivision
// (AddClassicNetworkLines) in `lines` instead of becoming the RGN data.
PlacedStreets AddStreetsBeside(Map& map, const std::vector<Street>& streets, const PlaceNames& places,
                               const std::function<std::uint32_t(const std::string&)>& label,
                               std::vector<Bytes>* lines);

}  // namespace mapkit
