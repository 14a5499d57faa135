#pragma once
// Progress of work measured in bytes (hashing a file, deleting a folder tree).

#include <cstdint>

namespace win {

class BytesProcessedIntf_t {
 public:
  virtual ~BytesProcessedIntf_t() = default;
  // The bytes of the block just processed.
  virtual void BytesProcessed(std::uint64_t count) { (void)count; }
};

}  // namespace win
