#pragma once
// Installed products for the tests of the map layer: product files written
// by prodkit, registered in a private machine store from which the process's
// product directory is built anew.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "prodkit/ProdKit.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace mpltest {

// Writes "<key>.prd" for each product into the folder, registers them in
// "machine.sqlite" there and makes that store the directory's machine root
// (tests drop it again with tdb::ProductDir_t::ResetInstance()).
inline void InstallProducts(const std::filesystem::path& dir, const std::vector<prodkit::ProductFile>& files) {
  const std::filesystem::path store = dir / "machine.sqlite";
  for (const prodkit::ProductFile& file : files) {
    const std::filesystem::path path = dir / (std::to_string(file.product.key) + ".prd");
    prodkit::WriteProductFile(path, file);
    prodkit::RegisterProduct(store, file.product.key, file.product.name, path);
  }
  std::shared_ptr<win::RegStore_t> regStore;
  ASSERT_EQ(win::RegStore_t::Open(store.wstring(), true, regStore), 0u);
  const win::RegKey_t root = win::RegKey_t::MakeRoot(regStore, L"HKEY_LOCAL_MACHINE", false);
  tdb::ProductDir_t::ResetInstance(&root);
}

}  // namespace mpltest
