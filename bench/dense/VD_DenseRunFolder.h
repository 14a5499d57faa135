#pragma once
// The folder of a benchmark run over the generated dense product: the
// settings, the user data (XDG folders and the user store), the temporary
// files and the installed product, at its default size, live below it; the program's own texts
// serve. Made once per process, private to it (under TMPDIR, as mkdtemp
// names it: two runs side by side never share one), and removed when the
// process ends.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "mapkit/MapKitDense.h"
#include "win/WIN_ResourceModule.h"

namespace benchdense {

namespace detail {

class RunFolder_t {
 public:
  explicit RunFolder_t(const char* benchName) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    std::string pattern = (parent / (std::string("vd-") + benchName + "-bench-XXXXXX")).string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
      // Never the temporary folder itself: the product and settings would
      // land among other programs' files and stay there.
      std::fprintf(stderr, "cannot make the benchmark's folder %s (TMPDIR: %s)\n", pattern.c_str(),
                   std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "not set");
      std::exit(1);
    }
    m_path = pattern;
    // The program's own temporary folder too goes below it (TMPDIR from
    // here on), so nothing of the run stays behind.
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "KORVEX_USER_ROOT", "TMPDIR"})
      setenv(variable, m_path.c_str(), 1);
    win::SetResourceModule(nullptr);
    m_product = mapkit::GenerateDense({});
    mapkit::InstallDense(m_product, m_path / "maps", m_path / "machine.sqlite");
    mapkit::UseMachineStore(m_path / "machine.sqlite");
  }
  ~RunFolder_t() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  RunFolder_t(const RunFolder_t&) = delete;
  RunFolder_t& operator=(const RunFolder_t&) = delete;
  const std::filesystem::path& Path() const { return m_path; }
  const mapkit::DenseProduct& Product() const { return m_product; }

 private:
  std::filesystem::path m_path;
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
