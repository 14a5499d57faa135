#pragma once
// The dense product of 2 x 2 one-cell maps with its family's search index,
// sort table, map index and traffic file: written once a process, made the
// machine store's products on every call (before a map window starts).

#include <gtest/gtest.h>

#include <filesystem>

#include "mapkit/MapKitDense.h"
#include "support/TestEnv.h"

namespace vdapptest {

inline const mapkit::DenseProduct& InstallIndexedDenseProduct() {
  static std::filesystem::path folder;
  static mapkit::DenseProduct product;
  if (folder.empty()) {
    mapkit::DenseOptions options;
    options.mapsAcross = 2;
    options.cellsAcross = 1;
    options.density = 0.05;
    options.searchIndex = true;
    product = mapkit::GenerateDense(options);
    folder = vdtest::MakeTempDir("indexed-dense");
    mapkit::InstallDense(product, folder / "maps", folder / "machine.sqlite");
  }
  EXPECT_EQ(mapkit::UseMachineStore(folder / "machine.sqlite"), 0u);
  return product;
}

}  // namespace vdapptest
