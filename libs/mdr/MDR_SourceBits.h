#pragma once
// Bits of the trimmer's source, least significant bit first, read through
// windows of at most 4096 bytes and never outside [offset, offset + length):
// a read past the end raises mdr::Exception_t.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mdr/MDR_Trimmer.h"

namespace mdr {

class source_bits_t {
 public:
  source_bits_t(trimmer_t& trimmer, std::uint32_t offset, std::uint32_t length)
      : m_trimmer(trimmer), m_offset(offset), m_length(length) {}
  // At most 32 bits.
  std::uint32_t Read(unsigned width) {
    MDR_CHECK(width <= 32);
    std::uint32_t v = 0;
    for (unsigned i = 0; i < width; ++i, ++m_bit) {
      const std::uint64_t byte = m_bit / 8;
      MDR_REQUIRE(byte < m_length);
      if (byte < m_window_start || byte >= m_window_start + m_window.size()) {
        m_window_start = byte;
        m_window.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, m_length - byte)));
        m_trimmer.read_source(static_cast<std::int64_t>(m_offset + byte), m_window.data(),
                              static_cast<std::uint32_t>(m_window.size()));
      }
      if ((m_window[static_cast<std::size_t>(byte - m_window_start)] >> (m_bit % 8)) & 1) v |= 1u << i;
    }
    return v;
  }
  void Seek(std::uint64_t bit) { m_bit = bit; }

 private:
  static constexpr std::uint32_t kWindow = 4096;
  trimmer_t& m_trimmer;
  std::uint64_t m_offset, m_length;
  std::uint64_t m_bit = 0;
  std::uint64_t m_window_start = 0;
  std::vector<std::uint8_t> m_window;
};

}  // namespace mdr
