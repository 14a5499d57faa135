#pragma once
// Little-endian fields in memory: the writer builds a whole file before any
// byte reaches the device's file, the reader walks the checked bytes of one
// that was read whole.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Optional.h"

namespace rez::impl {

// The single-precision value that stands for no value (bytes 51 59 04 69).
inline constexpr float kNoValue = 1e25f;

// A decimal of the database as a field: no value, and a value the single
// precision cannot hold (not finite, or beyond its range), as 1e25.
float ToSingle(const glo::Optional_t<double>& value);
// A field as a decimal of the database: 1e25 and values that are not finite
// (a file may hold any bit pattern) give no value.
glo::Optional_t<double> FromSingle(float value);

class ByteWriter_t {
 public:
  std::uint32_t Position() const { return static_cast<std::uint32_t>(m_bytes.size()); }
  std::vector<std::uint8_t>& Bytes() { return m_bytes; }

  void U8(std::uint8_t value) { m_bytes.push_back(value); }
  void U16(std::uint16_t value) { Raw(&value, 2); }
  void U32(std::uint32_t value) { Raw(&value, 4); }
  void I32(std::int32_t value) { Raw(&value, 4); }
  void F32(float value) { Raw(&value, 4); }
  // The text cut or padded with NUL bytes to exactly width bytes.
  void Text(const std::string& text, std::uint16_t width) {
    const std::size_t n = text.size() < width ? text.size() : width;
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    m_bytes.insert(m_bytes.end(), width - n, 0);
  }
  void Raw(const void* data, std::size_t count) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + count);
  }
  // Overwrites bytes already written (list lengths and offsets known late).
  void PatchU32(std::uint32_t at, std::uint32_t value) { std::memcpy(m_bytes.data() + at, &value, 4); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The fields of one record, whose bytes the caller has checked to be there:
// reading past them is a program fault.
class ByteReader_t {
 public:
  ByteReader_t(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::uint8_t U8() { return Take<std::uint8_t>(); }
  std::uint16_t U16() { return Take<std::uint16_t>(); }
  std::uint32_t U32() { return Take<std::uint32_t>(); }
  std::int32_t I32() { return Take<std::int32_t>(); }
  float F32() { return Take<float>(); }
  // width bytes; the text ends at the first NUL.
  std::string Text(std::size_t width) {
    const char* start = reinterpret_cast<const char*>(Advance(width));
    const void* nul = width ? std::memchr(start, 0, width) : nullptr;
    return std::string(start, nul ? static_cast<const char*>(nul) - start : width);
  }
  void Skip(std::size_t width) { Advance(width); }

 private:
  template <class T>
  T Take() {
    T value;
    std::memcpy(&value, Advance(sizeof value), sizeof value);
    return value;
  }
  const std::uint8_t* Advance(std::size_t count) {
    glo::Assert(count <= m_size - m_used, __FILE__, __LINE__);
    const std::uint8_t* at = m_data + m_used;
    m_used += count;
    return at;
  }

  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_used = 0;
};

}  // namespace rez::impl
