#pragma once
// The folder of a benchmark run over the generated dense product: the
// settings (XDG folders) and the installed product live below it; the
// program's own texts serve. Made once per process.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "mapkit/MapKitDense.h"
#include "win/WIN_ResourceModule.h"

namespace benchdense {

inline const std::filesystem::path& RunFolder(const char* benchName) {
  static const std::filesystem::path folder = [benchName] {
    std::string pattern = std::string("/tmp/vd-") + benchName + "-bench-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    const std::filesystem::path f = made ? made : "/tmp";
    setenv("XDG_DATA_HOME", f.c_str(), 1);
    setenv("XDG_CONFIG_HOME", f.c_str(), 1);
    win::SetResourceModule(nullptr);
    mapkit::InstallDense(mapkit::GenerateDense({}), f / "maps", f / "machine.sqlite");
    mapkit::UseMachineStore(f / "machine.sqlite");
    return f;
  }();
  return folder;
}

}  // namespace benchdense
