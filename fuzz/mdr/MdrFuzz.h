#pragma once
// The input form of the directory index fuzzer, shared by the fuzzer and
// its seed writer:
//   byte 0: bit 0 set: a sort file comes first; bits 1-3: the page size of
//           the file windows (kPageSizes);
//   with a sort file: [u16 length] [sort file bytes];
//   the rest: the directory index ".MDR".

#include <cstdint>

namespace mdrfuzz {

inline constexpr const char* kName = "FUZZMDR1";
inline constexpr const char* kSortName = "FUZZSORT";
inline constexpr std::uint32_t kPageSizes[] = {4096, 1, 2, 3, 7, 16, 64, 512};

}  // namespace mdrfuzz
