/*
 * Hands the factory and the parked limit of 4 to the base caching.
 */
#include "map/maps/MAP_MapCachingTile.h"

#include "mpl/MPL_MapReference.h"

namespace map {

MapCachingTile_t::MapCachingTile_t(const mpl::MapFactory_t& factory) : mpl::MapCachingBase_t(factory, kParkedLimit) {}

MapCachingTile_t::~MapCachingTile_t() = default;

}  // namespace map
