#pragma once
// The folder of a benchmark run over the generated dense product: the
// settings, the user data (XDG folders and the user store), the temporary
// files and the installed product, at its default size, live below it; the program's own texts
// serve. It is the process's folder (ProcessFolder), made once, private to
// the process and removed when it ends.

#include <stdlib.h>

#include <filesystem>

#include "dense/VD_PrivateFolder.h"
#include "mapkit/MapKitDense.h"
#include "win/WIN_ResourceModule.h"

namespace benchdense {

namespace detail {

class RunFolder_t {
 public:
  explicit RunFolder_t(const char* benchName) : m_path(ProcessFolder(benchName)) {
    const std::filesystem::path& path = m_path;
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KORVEX_USER_ROOT"})
      setenv(variable, path.c_str(), 1);
    win::SetResourceModule(nullptr);
    m_product = mapkit::GenerateDense({});
    mapkit::InstallDense(m_product, path / "maps", path / "machine.sqlite");
    mapkit::UseMachineStore(path / "machine.sqlite");
  }
  RunFolder_t(const RunFolder_t&) = delete;
  RunFolder_t& operator=(const RunFolder_t&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  const mapkit::DenseProduct& Product() const { return m_product; }

 private:
  const std::filesystem::path& m_path;
  mapkit::DenseProduct m_product;
};

inline const RunFolder_t& Run(const char* benchName) {
  static const RunFolder_t folder(benchName);
  return folder;
}

}  // namespace detail

inline const std::filesystem::path& RunFolder(const char* benchName) { return detail::Run(benchName).Path(); }

// The product installed in the run's folder (made by the first call of
// either, which names the folder).
inline const mapkit::DenseProduct& RunProduct(const char* benchName) { return detail::Run(benchName).Product(); }

}  // namespace benchdense
