// The built-in grid objects and the registry that maps identifiers to them.
// Each grid exists once, as a function-local static created on first use;
// the accessors and the registry hand out the same objects.

#include "geo/GEO_Grid.h"
#include "geo/GEO_LatLon.h"
#include "geo/GEO_Maidenhead.h"
#include "geo/GEO_Mgrs.h"
#include "geo/GEO_Ups.h"
#include "geo/GEO_UserGrid.h"
#include "geo/GEO_Utm.h"
#include "geo/impl/GEO_BritNational.h"
#include "geo/impl/GEO_GaussKrueger.h"
#include "geo/impl/GEO_IrishTransMerc.h"
#include "geo/impl/GEO_LambertConical.h"
#include "geo/impl/GEO_SkewGrids.h"
#include "geo/impl/GEO_SouthAfrican.h"
#include "geo/impl/GEO_SwedishRt99.h"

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
    // The parameterised grids, each created once here.
    static const LambertConical_t india0(kGridIndiaZone0, 39.5, 68, 2153866.4, 2368292.9, 0.998461539);
    static const LambertConical_t indiaIA(kGridIndiaZoneIA, 32.5, 68, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIB(kGridIndiaZoneIB, 32.5, 90, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIIA(kGridIndiaZoneIIA, 26, 74, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIIB(kGridIndiaZoneIIB, 26, 90, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIIIA(kGridIndiaZoneIIIA, 19, 80, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIIIB(kGridIndiaZoneIIIB, 19, 100, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIVA(kGridIndiaZoneIVA, 12, 80, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t indiaIVB(kGridIndiaZoneIVB, 12, 104, 2743196.4, 914398.8, 0.998786408);
    static const LambertConical_t irian(kGridIndonesianIrian, -8, 150, 3000000, 1000000, 0.9997);
    static const LambertConical_t south(kGridIndonesianSouth, -8, 110, 550000, 400000, 0.9997);
    static const UserGrid_t swedish(kGridSwedish, 15.80827778, 1, 1500000, 0);
    static const UserGrid_t taiwan(kGridTaiwan, 121, 0.9999, 250000, 0);
    static const UserGrid_t finnish(kGridFinnish, 27, 1, 3500000, 0);
    static const UserGrid_t qatar(kGridQng, 51.21666667, 0.99999, 200000, -2405140);
    static const TwoParallelLambertConicConformal_t hungarian(kGridHungarian, 47.14439372, 19.04857178, 47.81900336,
                                                              46.46970425, 650084.9, 200029.8);
    static const UserGrid_t rt90(kGridRt90, 15.80628, 1.0000056, 1500064.2, -667.7);
    static const TwoParallelLambertConicConformal_t icelandic(kGridIcelandic, 65, -19, 64.25, 65.75, 500000, 500000);
    static const UserGrid_t nzTm(kGridNewZealandTM, 173, 0.9996, 1600000, 10000000);

    const Grid_t* const grids[] = {
        &Single<BritNational_t>(), &Single<GaussKrueger_t>(), &india0,     &indiaIA,
        &indiaIB,                  &indiaIIA,                 &indiaIIB,   &indiaIIIA,
        &indiaIIIB,                &indiaIVA,                 &indiaIVB,   &Single<IndoEquat_t>(),
        &irian,                    &south,                    &Single<IrishTransMerc_t>(),
        &GetLatLonDegreesGrid(),   &GetLatLonDegMinsGrid(),   &GetLatLonDMSGrid(),
        &Single<Maidenhead_t>(),   &Single<Mgrs_t>(),         &Single<NewZealand_t>(),
        &swedish,                  &Single<SwissCH1903_t>(),  &taiwan,     &Single<Ups_t>(),
        &GetUtmGrid(),             &Single<WestMalaysian_t>(), &Single<Dutch_t>(),
        &finnish,                  &qatar,                    &Single<SouthAfrican_t>(),
        &hungarian,                &rt90,                     &icelandic,  &Single<Usng_t>(),
        &Single<SwedishRt99_t>(),  &nzTm,
    };
    GridRegistry_t map;
    for (const Grid_t* g : grids) map.emplace(g->GetId(), g);
    return map;
  }();
  return registry;
}

}  // namespace geo
