#pragma once
// Byte strings and little-endian fields as the receiver sees them on the
// wire. Reading is bounds-checked: a field that runs past the end fails the
// reader instead of reading beyond the bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace devsim {

using Bytes = std::string;

// Appends value as width little-endian bytes (width 1 to 8).
void Append(Bytes& bytes, std::uint64_t value, int width);
inline void Append8(Bytes& b, std::uint64_t v) { Append(b, v, 1); }
inline void Append16(Bytes& b, std::uint64_t v) { Append(b, v, 2); }
inline void Append32(Bytes& b, std::uint64_t v) { Append(b, v, 4); }
void AppendFloat(Bytes& bytes, float value);

// Bytes written as "10 02 FF".
std::string Hex(const Bytes& bytes);
// The bytes of "10 02 ff" (blanks optional between pairs).
Bytes FromHex(const std::string& text);

// Reads fields from the front of a byte string; once a read fails the reader
// stays failed and every later read gives 0.
class Reader {
 public:
  explicit Reader(const Bytes& bytes, std::size_t at = 0) : bytes_(bytes), at_(at) {}
  std::uint64_t Uint(int width);
  std::uint8_t U8() { return static_cast<std::uint8_t>(Uint(1)); }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Uint(2)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Uint(4)); }
  float Float();
  Bytes Take(std::size_t count);
  // Bytes up to the next zero byte, which is consumed; fails without one.
  Bytes Zstr();
  // Bytes up to a zero or max bytes, whichever comes first (the zero is
  // consumed when it is within max).
  Bytes Bounded(std::size_t max);
  Bytes Rest();
  std::size_t Remaining() const { return failed_ ? 0 : bytes_.size() - at_; }
  std::size_t Offset() const { return at_; }
  bool Ok() const { return !failed_; }

 private:
  const Bytes& bytes_;
  std::size_t at_;
  bool failed_ = false;
};

}  // namespace devsim
