// Feeds arbitrary bytes to slave mode as a sibling's datagram: an action
// code of 4 little-endian bytes, then the payload. Every message must end in
// a view the map's scale takes, or in a refusal; an exception (a scale or
// centre the scale refuses), a crash or a leak is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unistd.h>

#include "map/geometry/MAP_Scale.h"
#include "map/link/MAP_SlaveModeManager.h"
#include "map/link/MAP_SlaveModeScaleLink.h"
#include "win/WIN_ResourceModule.h"

// The unit settings that choose the zoom steps live in a private folder.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static char root[] = "/tmp/fuzz_slaveview_settings_XXXXXX";
  if (!mkdtemp(root)) std::abort();
  setenv("KORVEX_USER_ROOT", root, 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  });
  // The zoom steps are named from the compiled-in string table.
  win::SetResourceModule(nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  static map::SlaveModeManager_t manager;
  static map::Scale_t scale(map::Scale_t::kUnturned, 5, false);
  static map::SlaveModeScaleLink_t link(manager, scale);
  manager.SetSlave(true);
  map::CopyData_t message;
  message.code = std::uint32_t{data[0]} | std::uint32_t{data[1]} << 8 | std::uint32_t{data[2]} << 16 |
                 std::uint32_t{data[3]} << 24;
  message.data.assign(data + 4, data + size);
  link.OnCopyData(message);
  return 0;
}
