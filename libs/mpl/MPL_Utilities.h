#pragma once
// The maps of a family by map id (through the family's map index and the
// calling thread's shared map factory), and the widening of a box by one
// unit of a map's coarsest data level.

#include <cstdint>

#include "geo/GEO_Box.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Map.h"

namespace mpl {

// The product and map of a map id of a family.
struct MapInFamily_t {
  std::uint32_t productKey = 0;
  std::uint32_t mapId = 0;
};

// The entry of the family's map index for the map id. An empty index, or
// one without the map id, raises MapException_t; every failure (those of the
// index included) has "FindMapInFamily\nFamily id: " + family + "\nMap id: "
// + id + "\n" appended to its message.
MapInFamily_t FindMapInFamily(std::uint16_t family, std::uint32_t mapId);

// The open map of the map id, from the calling thread's shared map factory
// (the map stays in that factory's cache).
Map_t OpenMapInFamily(std::uint16_t family, std::uint32_t mapId);

// The box widened on every side by one unit of the map's first data level
// (2^(32 - bits)): latitudes stop at the poles (2^30), longitudes stay as
// they were when the widening would turn their order round. An empty box
// stays empty.
geo::Box_t ExpandBoxByMapUnit(const geo::Box_t& box, const Map_t& map);

// The open map's routing descriptor (its own NOD handles, released with
// MDB_route_desc_release). An engine failure raises MdbException_t.
void GetRouteMapInfo(const Map_t& map, MDB_route_map_desc& desc);

}  // namespace mpl
