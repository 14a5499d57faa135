// Reads the bytes as a sequence of map-caching records: each must end in a
// record or a failed stream, never in a read beyond the data or a position
// list larger than the bytes it is read from.
#include <cstdint>

#include "bin/BIN_memstream.h"
#include "mpl/MPL_CachedMapRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  bin::imemstream in(data, size);
  // Each good read consumes at least the 31-byte head.
  while (in.good() && in.Remaining() > 0) {
    mpl::CachedMapRecord_t record;
    mpl::ReadCachedMapRecord(in, record);
    if (record.positions.size() * 8 > size) __builtin_trap();
  }
  return 0;
}
