// Parses the bytes as a raster overlay file: a result or a reason, never a
// read beyond the data or an allocation the data cannot fill.
#include <cstdint>

#include "jnx/JNX_File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  jnx::JnxContents_t contents;
  std::wstring reason;
  jnx::ParseJnx(data, size, contents, reason);
  return 0;
}
