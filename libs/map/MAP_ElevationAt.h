#pragma once
// The elevation of the terrain at one position from the installed maps'
// elevation data: the detail maps that contain the position, lowest map id
// first, then the basemap. The map window shows it for the position under
// the cursor; found places carry it.

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"

namespace mpl {
class Map_t;
}

namespace tdb {
class Product_t;
}

namespace map {

class MapCache_t;

// Opens the detail maps the cache does not hold.
glo::Optional_t<double> GetElevationAt(const geo::Position_t& position, const tdb::Product_t& product,
                                       MapCache_t& mapCache);
// Asks only maps the cache holds open; never opens one.
glo::Optional_t<double> GetCachedElevationAt(const geo::Position_t& position, const tdb::Product_t& product,
                                             MapCache_t& mapCache);

// The elevation (metres) of an open map at the position: empty without
// elevation data or without a sample there; engine failures raise
// mpl::MdbException_t. The map's own elevation state is left as it was.
glo::Optional_t<double> GetMapElevationAt(const mpl::Map_t& map, const geo::Position_t& position);

}  // namespace map
