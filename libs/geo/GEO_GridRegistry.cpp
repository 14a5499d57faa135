// The built-in grid objects and the registry that maps identifiers to them.
// Each grid exists once, as a function-local static created on first use;
// the accessors and the registry hand out the same objects.

#include "geo/GEO_Grid.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Maidenhead.h"
#include "geo/GEO_Mgrs.h"
#include "geo/GEO_Ups.h"
#include "geo/GEO_Utm.h"

namespace geo {
namespace {

template <class Grid>
const Grid& Single() {
  static const Grid grid;
  return grid;
}

}  // namespace

const LatLonDegrees_t& GetLatLonDegreesGrid() { return Single<LatLonDegrees_t>(); }
const LatLonDegMins_t& GetLatLonDegMinsGrid() { return Single<LatLonDegMins_t>(); }
const LatLonDMS_t& GetLatLonDMSGrid() { return Single<LatLonDMS_t>(); }
const Utm_t& GetUtmGrid() { return Single<Utm_t>(); }

const GridRegistry_t& GetGridRegistry() {
  static const GridRegistry_t registry = [] {
    // The national grids (British, Gauss-Krueger, Irish, South African,
    // Lambert, the user-grid based ones, Swiss, Dutch, New Zealand, West
    // Malaysian) join this table with their classes.
    const Grid_t* const grids[] = {
        &GetLatLonDegreesGrid(), &GetLatLonDegMinsGrid(), &GetLatLonDMSGrid(), &Single<Maidenhead_t>(),
        &Single<Mgrs_t>(),       &Single<Ups_t>(),        &GetUtmGrid(),       &Single<Usng_t>(),
    };
    GridRegistry_t map;
    for (const Grid_t* g : grids) map.emplace(g->GetId(), g);
    return map;
  }();
  return registry;
}

}  // namespace geo
