#pragma once
// The input form of the routing fuzzer, shared by the fuzzer and its seed
// writer:
//   byte 0: bits 0-2 the page size of the file windows (kPageSizes), bits
//           3-7 the coordinate rounding bit count;
//   the rest: the NOD subfile, and the same bytes as a junction-view
//   subfile and as roads' exit and sign tables.

#include <cstdint>

namespace routingfuzz {

inline constexpr const char* kName = "FUZZNOD1";
inline constexpr const char* kViews = "FUZZNOD1.JCV";
inline constexpr std::uint32_t kPageSizes[] = {4096, 1, 2, 3, 7, 16, 64, 512};
// Node offsets tried, so that one input stays quick.
inline constexpr std::uint32_t kMaxNodes = 2048;

}  // namespace routingfuzz
