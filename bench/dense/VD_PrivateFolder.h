#pragma once
// A benchmark's own folder: made under TMPDIR (the system's temporary
// folder when it is not set), named by mkdtemp so that two runs side by side
// never share one, and removed with everything in it when the object goes.

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace benchdense {

class PrivateFolder_t {
 public:
  explicit PrivateFolder_t(const char* benchName) {
    std::error_code error;
    const std::filesystem::path parent = std::filesystem::temp_directory_path(error);
    std::string pattern = (parent / (std::string("vd-") + benchName + "-bench-XXXXXX")).string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
      // Never the temporary folder itself: what the run writes would land
      // among other programs' files and stay there.
      std::fprintf(stderr, "cannot make the benchmark's folder %s (TMPDIR: %s)\n", pattern.c_str(),
                   std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "not set");
      std::exit(1);
    }
    m_path = pattern;
  }
  ~PrivateFolder_t() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  PrivateFolder_t(const PrivateFolder_t&) = delete;
  PrivateFolder_t& operator=(const PrivateFolder_t&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The process's own folder, made by the first call, which names it; the
// program's temporary files go below it too (TMPDIR from then on, and so any
// PrivateFolder_t made later), so that nothing of the run stays behind. It
// is removed when the process ends.
inline const std::filesystem::path& ProcessFolder(const char* benchName) {
  static const PrivateFolder_t folder(benchName);
  static const bool holdsTemporaryFiles = setenv("TMPDIR", folder.Path().c_str(), 1) == 0;
  (void)holdsTemporaryFiles;
  return folder.Path();
}

}  // namespace benchdense
