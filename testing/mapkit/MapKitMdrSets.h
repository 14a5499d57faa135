#pragma once
// mapkit: search indexes for map-set tests: a family's index over a list of
// map ids in which every map owns records of its own, so that a trimmed
// copy can be told from the source by what it keeps.

#include <cstdint>
#include <string>
#include <vector>

#include "mapkit/MapKitMdr.h"

namespace mapkit {

// Maps of the ids (ascending as given); map k (1-based) owns street k
// ("STREET <id>"), city k ("CITY <id>") and point of interest k ("POI
// <id>", type 2 subtype k mod 4) with its entry by type, all with strings,
// and lists them in its sub-header (MDR1 records of 12 bytes). With
// `cityStreets` each city has its street in MDR20 too (a trimmed copy then
// reads that name from the map's labels). With `perMap` above 1 each map
// owns that many of each ("STREET <id>-<j>", ...), in map order.
Mdr MdrTileIndex(const std::vector<std::uint32_t>& mapIds, bool cityStreets = false, std::uint32_t perMap = 1);

// A feature family (MdrFeatureFamily) made into one whose maps list their
// records: each map lists its points of interest, their entries by type
// and its cities (MDR1 records of 12 bytes), and a point of interest that
// names a city record of another map names none instead.
void MdrListFeatureMaps(Mdr& family);

}  // namespace mapkit
