/*
 * Finds and opens maps by family and map id, widens a box by one map unit and fetches a map's
 * route description. OpenMapInFamily depends on FindMapInFamily for the product key, which the
 * factory is given before it opens the map. The other two functions work on a map that the caller
 * already holds.
 */
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_Utilities.h"

#include <algorithm>
#include <memory>
#include <string>

#include "glo/GLO_Optional.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapIndex.h"

namespace mpl {

MapInFamily_t FindMapInFamily(std::uint16_t family, std::uint32_t mapId) {
  try {
    const std::shared_ptr<const MapIndex_t> index = GetMapIndex(family);
    if (!index || !index->HasMaps()) throw MapException_t(__FILE__, __LINE__);
    const MapIndex_t::Iterator_t it = index->FindByMapId(mapId);
    if (it == index->End()) throw MapException_t(__FILE__, __LINE__, L"Error finding map in index file.\n");
    return {it->productKey, it->mapId};
  } catch (glo::Exception_t& e) {
    // The exception is extended in place and rethrown by a bare throw, which keeps its dynamic
    // type.
    e.AppendMessage(L"FindMapInFamily\nFamily id: " + std::to_wstring(family) + L"\nMap id: " +
                    std::to_wstring(mapId) + L"\n");
    throw;
  }
}

Map_t OpenMapInFamily(std::uint16_t family, std::uint32_t mapId) {
  const MapInFamily_t found = FindMapInFamily(family, mapId);
  MapFactory_t factory;
  factory.SetProduct(found.productKey);
  Map_t map;
  factory.OpenMap(map, found.mapId, glo::Optional_t<std::uint32_t>(found.mapId), std::wstring());
  return map;
}

geo::Box_t ExpandBoxByMapUnit(const geo::Box_t& box, const Map_t& map) {
  if (box.IsEmpty()) return box;
  // With 24 bits the unit is 1 << 8, or 256 angle steps; from 32 bits up it is 1.
  const std::uint8_t bits = map.GetFirstLevel();
  // Bit resolutions of 0 (a unit of the whole circle) widen nothing.
  const std::int64_t unit = bits >= 32 ? 1 : bits == 0 ? 0 : std::int64_t(1) << (32 - bits);
  // The sums are made in 64 bits, so they cannot overflow before being clamped to a quarter
  // circle.
  const std::int64_t north = std::min<std::int64_t>(std::int64_t{box.GetNorth()} + unit, 1 << 30);
  const std::int64_t south = std::max<std::int64_t>(std::int64_t{box.GetSouth()} - unit, -(1 << 30));
  const std::int32_t e = box.GetEast(), w = box.GetWest();
  // Longitudes run round the circle: the sums wrap as 32-bit angles.
  std::int32_t east = static_cast<std::int32_t>(static_cast<std::uint32_t>(e) + static_cast<std::uint32_t>(unit));
  std::int32_t west = static_cast<std::int32_t>(static_cast<std::uint32_t>(w) - static_cast<std::uint32_t>(unit));
  // If widening changes whether east lies below west, an edge has wrapped or passed the other one,
  // and the box keeps its old longitudes.
  if (e != w && (east < west) != (e < w)) {
    east = e;
    west = w;
  }
  return geo::Box_t(static_cast<std::int32_t>(north), static_cast<std::int32_t>(south), east, west);
}

void GetRouteMapInfo(const Map_t& map, MDB_route_map_desc& desc) {
  const int st = MDB_get_route_map_info(map.GetMdbContext(), &desc, true, false);
  if (st != MDB_OK) throw MdbException_t(__FILE__, __LINE__, st);
}

}  // namespace mpl
