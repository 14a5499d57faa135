#pragma once
// Map files held in memory, served to the map engine through its file
// callbacks with the page windows of a cached file. Used by tests, fuzzing,
// benchmarks and wherever a map arrives as bytes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mpl {

class MemoryFiles_t {
 public:
  // Files are served in windows of `pageSize` bytes (at least 1).
  explicit MemoryFiles_t(std::uint32_t pageSize = 4096);
  MemoryFiles_t(const MemoryFiles_t&) = delete;
  MemoryFiles_t& operator=(const MemoryFiles_t&) = delete;

  // Adds or replaces a file; open files keep the bytes they were opened on.
  void Put(const std::string& name, std::string bytes);
  void Remove(const std::string& name);
  void Clear() { m_files.clear(); }

  // The callbacks for MDB_open_map. A map counts as stored in its container
  // when a file "<map name>.KMP" is present.
  const MDB_platform_type* GetPlatform() const { return &m_platform; }

  // Files opened and not yet closed.
  int GetOpenCount() const { return m_openCount; }

 private:
  static int Open(void* self, MDB_file_hndl_type* slot, const char* name);
  static bool InContainer(void* self, const char* mapName, const char* ext);

  std::map<std::string, std::shared_ptr<const std::string>> m_files;
  std::uint32_t m_pageSize;
  int m_openCount = 0;
  MDB_platform_type m_platform;
};

}  // namespace mpl
