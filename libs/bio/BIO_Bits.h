#pragma once
// Bit fields of bitmap rows: each pixel's bits from the most significant bit
// of its first byte on. Out-of-range bytes are std::out_of_range.

#include <cstdint>
#include <vector>

namespace bio {

inline std::uint32_t GetBitmapBits(const std::vector<std::uint8_t>& bytes, std::uint64_t bit, unsigned count) {
  std::uint32_t value = 0;
  for (unsigned n = 0; n < count; ++n, ++bit) value = value << 1 | (bytes.at(bit / 8) >> (7 - bit % 8) & 1);
  return value;
}

// ORs the low count bits of the value in.
inline void OrBitmapBits(std::vector<std::uint8_t>& bytes, std::uint64_t bit, unsigned count, std::uint32_t value) {
  for (unsigned n = count; n-- > 0; ++bit)
    if (value >> n & 1) bytes.at(bit / 8) |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
}

}  // namespace bio
