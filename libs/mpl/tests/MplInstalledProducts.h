#pragma once
// Products installed in a private machine store, for the tests of what the
// map library opens for installed products.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitImage.h"
#include "ProductsFixture.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

// Products installed in a private machine store for the opening functions.
class InstalledProducts : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = vdtest::MakeTempDir("installed"); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  const std::filesystem::path& Dir() const { return m_dir; }
  // Registers the products; the directory is built anew from them.
  void Install(const std::vector<prodkit::ProductFile>& files) { mpltest::InstallProducts(m_dir, files); }
  static prodkit::ProductFile Product(std::uint32_t key, std::uint32_t kind, const std::filesystem::path& folder,
                                      const std::string& basemap = {}) {
    prodkit::ProductFile file;
    file.family.id = static_cast<std::uint16_t>(key >> 16);
    file.product.key = key;
    file.product.name = "Topo " + std::to_string(key);
    file.product.storageKind = kind;
    file.product.folder = folder.string();
    file.product.basemap = basemap;
    file.product.diskLabel = "Topo Disk";
    return file;
  }
  const tdb::Product_t& Find(std::uint32_t key) { return tdb::ProductDir_t::Instance().Find(key); }

 private:
  std::filesystem::path m_dir;
};

namespace mpltest {

// An image holding mapkit's small map under the name, with that map id.
inline std::string SmallMapImage(const std::string& name, std::uint32_t mapId) {
  mapkit::Map map = mapkit::SmallMap();
  map.name = name;
  map.tre.mapId = mapId;
  return mapkit::MapImage(name, mapkit::WriteSubfiles(map));
}

}  // namespace mpltest
