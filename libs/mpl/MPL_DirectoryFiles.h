#pragma once
// Map files in a folder of the file system, served to the map engine through
// its file callbacks: each open file reads through a one-page cache of 4096
// bytes, which is the window the engine's bit streams work in.

#include <cstdint>
#include <filesystem>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpl {

class DirectoryFiles_t {
 public:
  explicit DirectoryFiles_t(std::filesystem::path folder);
  DirectoryFiles_t(const DirectoryFiles_t&) = delete;
  DirectoryFiles_t& operator=(const DirectoryFiles_t&) = delete;

  // The callbacks for MDB_open_map. File names are taken as given, inside the
  // folder; a map counts as stored in its container when "<map name>.KMP"
  // exists there.
  const MDB_platform_type* GetPlatform() const { return &m_platform; }

  int GetOpenCount() const { return m_openCount; }

 private:
  static int Open(void* self, MDB_file_hndl_type* slot, const char* name);
  static bool InContainer(void* self, const char* mapName, const char* ext);

  std::filesystem::path m_folder;
  int m_openCount = 0;
  MDB_platform_type m_platform;
};

}  // namespace mpl
