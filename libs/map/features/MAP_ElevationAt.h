#pragma once
// The elevation of the terrain at one position from the installed maps'
// elevation data: the detail maps that contain the position, lowest map id
// first, then the basemap. The map window shows it for the position under
// the cursor; found places carry it.

#include <cstdint>
#include <memory>
#include <vector>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "mpl/MDB_pub_lib_eplt.h"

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

// The engine reads elevation through a decoder whose buffer the caller
// lends to a map's context; the access layer's maps carry none. This lends
// each context a decoder on its elevation level (the level the map was
// brought to, else its first with elevation data) and puts every context's
// elevation state back when it is restored or goes.
class ElevationReaders_t {
 public:
  ElevationReaders_t() = default;
  ElevationReaders_t(const ElevationReaders_t&) = delete;
  ElevationReaders_t& operator=(const ElevationReaders_t&) = delete;
  ~ElevationReaders_t() { RestoreAll(); }

  // False (the context left alone) when the map has no elevation data.
  bool Begin(MDB_work_area_tag_type* ctx);
  void RestoreAll();

 private:
  struct Lent_t {
    MDB_work_area_tag_type* ctx;
    MDB_dem_info_type saved;
    std::vector<std::uint8_t> buffer;
  };
  std::vector<std::unique_ptr<Lent_t>> m_lent;
};

// The elevation (metres) of an open map at the position: empty without
// elevation data or without a sample there; engine failures raise
// mpl::MdbException_t. The map's own elevation state is left as it was.
glo::Optional_t<double> GetMapElevationAt(const mpl::Map_t& map, const geo::Position_t& position);

}  // namespace map
