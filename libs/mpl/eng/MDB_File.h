#pragma once
// The engine's side of the file callbacks that its record readers take for
// every record, inline where the call itself would cost more than the work.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mdb::impl {

// MDB_file_bytes: the whole bytes of a file held in memory and their count,
// or null and 0.
inline const std::uint8_t* FileBytes(const MDB_file_hndl_type& file, std::uint64_t* size) {
  *size = 0;
  if (!file.ops || !file.ops->bytes) return nullptr;
  const std::uint8_t* data = file.ops->bytes(file.file, size);
  if (!data) *size = 0;
  return data;
}

}  // namespace mdb::impl
