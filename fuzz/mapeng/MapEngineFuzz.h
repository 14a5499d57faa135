#pragma once
// The input form of the map engine fuzzer, shared by the fuzzer and the seed
// writer:
//   byte 0: bit 0 set: the rest is the map's ".KMP" container;
//           bits 1-3: the page size of the file windows (kPageSizes);
//   otherwise the rest is a sequence of subfiles, each
//           [extension index: kExtensions[byte % 8]] [u16 length] [bytes]
//   (a last subfile shorter than its length keeps what there is).
// The same bytes after the first are also read as a traffic file and as a
// draw-type file (4 bytes, an index of (byte 0 >> 1) & 3 types, the data).

#include <cstdint>

namespace mapfuzz {

inline constexpr const char* kMapName = "FUZZ0001";
inline constexpr const char* kExtensions[] = {".TRE", ".RGN", ".LBL", ".NET",
                                              ".NOD", ".DEM", ".MAR", ".SRT"};
inline constexpr std::uint32_t kPageSizes[] = {4096, 1, 2, 3, 7, 16, 64, 512};

}  // namespace mapfuzz
