#pragma once
// The routable dense mapkit product the avoidances dialog's tests show,
// installed once per test program, and positions on its first map.

#include <cstdint>
#include <filesystem>
#include <stdexcept>

#include "mapkit/MapKitDense.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace arttest {

// The machine store the product directory was last built over. Building it
// again frees the products the map tiles of the last test may still render
// from, so a store already in use is kept.
inline std::filesystem::path& ActiveMachineStore() {
  static std::filesystem::path active;
  return active;
}

// Makes the product directory hold the product; the installed product.
inline const tdb::Product_t& UseRoutableProduct() {
  static const std::filesystem::path folder = [] {
    mapkit::DenseOptions options;
    options.routable = true;
    options.mapsAcross = 2;
    options.cellsAcross = 1;
    options.streetsPerCell = 8;
    options.density = 0.05;
    const std::filesystem::path f = vdtest::MakeTempDir("avoidances-dialog");
    mapkit::InstallDense(mapkit::GenerateDense(options), f / "maps", f / "machine.sqlite");
    return f;
  }();
  if (ActiveMachineStore() != folder / "machine.sqlite") {
    mapkit::UseMachineStore(folder / "machine.sqlite");
    ActiveMachineStore() = folder / "machine.sqlite";
  }
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.SupportsRouting()) return product;
  throw std::runtime_error("no routable product");
}

// A position a little south-east of the first map's north-west corner.
inline geo::Position_t InsideFirstMap(int step) {
  return geo::Position_t(mapkit::kDenseNorth - mapkit::kDenseCell / 4 - step * 400,
                         mapkit::kDenseWest + mapkit::kDenseCell / 4 + step * 400);
}

}  // namespace arttest
