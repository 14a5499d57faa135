#include "kdx/KDX_MapSetDirectory.h"

#include "bin/BIN_ifstream.h"

namespace kdx {

bool ReadMapSetDirectory(const std::wstring& path, vdb::Database_t&) {
  bin::ifstream in(path);
  return in.is_open();
}

}  // namespace kdx
