#pragma once
// For window tests whose product cannot route: the auto-router takes it as
// one that does, with every position on its basemap, and a calculation that
// finds no road. So every leg an edit touches is calculated in a progress
// task of the test's threading (which may cancel it) and comes out direct.

#include <cstdint>

#include "VD_TileTopoProduct.h"
#include "artw/ART_AutoRouteBuilder.h"
#include "artw/ART_AutoRouter.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_MapFactory.h"

namespace vdapptest {

class LegsAsTasks_t {
 public:
  LegsAsTasks_t()
      : m_maps(art::SetRoutingMaps({&Routes, &OnBasemap})), m_calculation(art::SetRouteCalculation(&NoRoad)) {}
  ~LegsAsTasks_t() {
    art::SetRoutingMaps(m_maps);
    art::SetRouteCalculation(m_calculation);
  }
  LegsAsTasks_t(const LegsAsTasks_t&) = delete;
  LegsAsTasks_t& operator=(const LegsAsTasks_t&) = delete;

  // For tests without a map: the Tile Topo product with its basemap open in
  // the thread's shared factory, the one the program's route commands use.
  static void OpenProduct(const char* folderName) {
    InstallTileTopoProduct(folderName);
    OpenSharedBaseMap();
  }
  // The basemap again, for a frame started after the product was installed.
  static void OpenSharedBaseMap() {
    mpl::MapFactory_t shared;
    shared.SetProduct(kTileTopoProduct);
    shared.OpenBaseMap(geo::Position_t(0x11000000, 0x0B000000), 24, L"");
  }

 private:
  static bool Routes(std::uint32_t) { return true; }
  static glo::Optional_t<unsigned long> OnBasemap(const geo::Position_t&, mpl::MapFactory_t&) { return 0UL; }
  static void NoRoad(mpl::AutoRoute_t& result, const mpl::Map_t&, bool, std::int32_t, std::int32_t, std::int32_t,
                     std::int32_t, MDB_route_params*, bool, std::uint8_t, MDB_route_enum_maps_fn,
                     MDB_route_map_lookup_fn, int (*)(void*, int, struct MDB_jcv_ctx*), const mpl::RouteMapSet_t&,
                     MDB_route_progress_fn, void*, std::uint32_t, const MDB_nearest_line_type*, std::uint32_t) {
    result = mpl::AutoRoute_t();
  }

  art::RoutingMaps_t m_maps;
  art::RouteCalculation_t m_calculation;
};

}  // namespace vdapptest
