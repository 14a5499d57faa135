#pragma once
// Products registered in a private machine store for the directory tests.

#include <filesystem>
#include <memory>
#include <string>

#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace tdbtest {

class MachineStore_t {
 public:
  MachineStore_t() : m_dir(vdtest::MakeTempDir("products")) {}
  const std::filesystem::path& Dir() const { return m_dir; }
  std::filesystem::path StorePath() const { return m_dir / "machine" / "registry.sqlite"; }

  // Writes the product file "<id>.prd" and registers it.
  std::filesystem::path Install(const prodkit::ProductFile& file) {
    const auto path = m_dir / (std::to_string(file.product.key) + ".prd");
    prodkit::WriteProductFile(path, file);
    prodkit::RegisterProduct(StorePath(), file.product.key, file.product.name, path);
    return path;
  }
  // HKEY_LOCAL_MACHINE over the store as it is now.
  win::RegKey_t Root() const {
    std::shared_ptr<win::RegStore_t> store;
    win::RegStore_t::Open(StorePath().wstring(), true, store);
    return win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  }

 private:
  std::filesystem::path m_dir;
};

inline prodkit::ProductFile SimpleProduct(std::uint32_t key, const std::string& name) {
  prodkit::ProductFile file;
  file.family.id = static_cast<std::uint16_t>(key >> 16);
  file.family.name = name + " family";
  file.product.key = key;
  file.product.name = name;
  return file;
}

}  // namespace tdbtest
