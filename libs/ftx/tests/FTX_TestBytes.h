#pragma once
// Little-endian byte builders for the record tests.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "iol/IOL_Frame.h"

namespace ftxtest {

// Builds a record body by appending fields in wire order; the calls return the object, so a layout
// reads as one chain.
class Bytes_t {
 public:
  // Keeps only the low 8 bits, which lets U16 pass v unmasked: 0x0201 becomes 01 02.
  Bytes_t& U8(std::uint32_t v) {
    m_bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
  }
  Bytes_t& U16(std::uint32_t v) { return U8(v).U8(v >> 8); }
  Bytes_t& U32(std::uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  Bytes_t& F32(float f) {
    std::uint32_t v = 0;
    std::memcpy(&v, &f, 4);
    return U32(v);
  }
  // Pads with zeros and cuts at width, so a text that fills the width gets no terminator.
  Bytes_t& Text(const std::string& text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
    return *this;
  }
  Bytes_t& Zeros(std::size_t n) {
    m_bytes.insert(m_bytes.end(), n, 0);
    return *this;
  }
  // n must not exceed the current size, or the subtraction wraps.
  Bytes_t& Drop(std::size_t n) {
    m_bytes.resize(m_bytes.size() - n);
    return *this;
  }
  const std::vector<std::uint8_t>& Get() const { return m_bytes; }
  iol::Frame_t Frame(std::uint16_t id) const { return iol::Frame_t(id, m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// A device time one day after the device epoch.
inline constexpr std::uint32_t kDay = 86400;

}  // namespace ftxtest
