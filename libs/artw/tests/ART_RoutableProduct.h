#pragma once
// The routable dense mapkit product that the routing tests (the library's
// and the program's) show, installed once per test program, and positions
// on its first map.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "geo/GEO_Position.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitDenseRoutes.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"

namespace arttest {

// Two by two detail maps of one cell each. The avoidance tests view them
// at a scale that draws the maps' upper level, and their naming of the
// ends expects no road found there: the roads stay on the lowest level.
inline mapkit::DenseOptions RoutableDenseOptions() {
  mapkit::DenseOptions options = mapkit::SmallRoutableDenseOptions(2);
  options.upperLevelRoads = false;
  return options;
}

inline const mapkit::DenseProduct& RoutableDenseProduct() {
  static const mapkit::DenseProduct product = mapkit::GenerateDense(RoutableDenseOptions());
  return product;
}

// A product made with `options`, installed in a new folder named after
// `name`; the folder (its maps in "maps", its machine store
// "machine.sqlite").
inline std::filesystem::path InstallDenseFolder(const mapkit::DenseOptions& options, const char* name) {
  const std::filesystem::path folder = vdtest::MakeTempDir(name);
  mapkit::InstallDense(mapkit::GenerateDense(options), folder / "maps", folder / "machine.sqlite");
  return folder;
}

// The machine store the product is registered in.
inline const std::filesystem::path& RoutableDenseStore() {
  static const std::filesystem::path store = [] {
    const std::filesystem::path folder = vdtest::MakeTempDir("routable-dense");
    mapkit::InstallDense(RoutableDenseProduct(), folder / "maps", folder / "machine.sqlite");
    return folder / "machine.sqlite";
  }();
  return store;
}

// The machine store the product directory was last built over. Building it
// again frees the products the map tiles of the last test may still render
// from, so a store already in use is kept.
inline std::filesystem::path& ActiveMachineStore() {
  static std::filesystem::path active;
  return active;
}

// Makes the product directory read the product's store, built again each
// time (for tests whose frame resets the directory itself); the store's
// open status.
inline unsigned UseRoutableStore() {
  const unsigned status = mapkit::UseMachineStore(RoutableDenseStore());
  ActiveMachineStore() = status == 0 ? RoutableDenseStore() : std::filesystem::path();
  return status;
}

// The same, keeping a product directory already built over the store.
inline unsigned KeepRoutableStore() {
  return ActiveMachineStore() == RoutableDenseStore() ? 0u : UseRoutableStore();
}

// Makes the product directory hold the product; the installed product.
inline const tdb::Product_t& UseRoutableProduct() {
  if (KeepRoutableStore() != 0) throw std::runtime_error("the routable product's store does not open");
  for (const tdb::Product_t& product : tdb::ProductDir_t::Instance())
    if (product.SupportsRouting()) return product;
  throw std::runtime_error("no routable product");
}

// Between two streets of a cell.
constexpr std::int32_t kStreetStep = mapkit::kDenseCell / 8;

// A street crossing: row and column counted from the north-west corner of
// the first detail map.
inline geo::Position_t StreetGrid(double row, double column) {
  return geo::Position_t(mapkit::kDenseNorth - static_cast<std::int32_t>(row * kStreetStep),
                         mapkit::kDenseWest + static_cast<std::int32_t>(column * kStreetStep));
}

// A position a little south-east of the first map's north-west corner.
inline geo::Position_t InsideFirstMap(int step) {
  return geo::Position_t(mapkit::kDenseNorth - mapkit::kDenseCell / 4 - step * 400,
                         mapkit::kDenseWest + mapkit::kDenseCell / 4 + step * 400);
}

// Where a way over the grid's streets runs along a street and back: the
// index of the point it turns at, 0 when it never does.
inline std::size_t TurnBack(const std::vector<geo::Position_t>& way) {
  for (std::size_t i = 2; i < way.size(); ++i) {
    const geo::Position_t &a = way[i - 2], &b = way[i - 1], &d = way[i];
    if (a.GetLatitude() == b.GetLatitude() && b.GetLatitude() == d.GetLatitude() &&
        double(b.GetLongitude() - a.GetLongitude()) * double(d.GetLongitude() - b.GetLongitude()) < 0)
      return i - 1;
    if (a.GetLongitude() == b.GetLongitude() && b.GetLongitude() == d.GetLongitude() &&
        double(b.GetLatitude() - a.GetLatitude()) * double(d.GetLatitude() - b.GetLatitude()) < 0)
      return i - 1;
  }
  return 0;
}

}  // namespace arttest
