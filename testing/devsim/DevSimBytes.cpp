/*
 * Packs numbers into byte strings with the lowest byte first, reads them back through Reader, and
 * converts bytes to and from hex text. Reader keeps a position and a failed flag; once a read runs
 * short, later reads give zero or empty results.
 */
#include "devsim/DevSimBytes.h"

#include <cstring>

namespace devsim {

// For example, 0x1234 with width 2 appends 34 then 12. The width must not exceed 8, the size of
// the value.
void Append(Bytes& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void AppendFloat(Bytes& bytes, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Append32(bytes, bits);
}

std::string Hex(const Bytes& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) text.push_back(' ');
    // Plain char may be signed; without the cast a byte such as 0xF0 could give a negative index.
    auto c = static_cast<unsigned char>(bytes[i]);
    text.push_back(digits[c >> 4]);
    text.push_back(digits[c & 15]);
  }
  return text;
}

namespace {
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Skips anything that is not a hex digit, even inside a pair: "1 2" gives the one byte 0x12. An
// odd last digit is dropped.
Bytes FromHex(const std::string& text) {
  Bytes out;
  int high = -1;
  for (char c : text) {
    int v = HexDigitValue(c);
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

std::uint64_t Reader::Uint(int width) {
  // Compares with the bytes left instead of adding to at_, so a huge count cannot wrap around.
  if (failed_ || bytes_.size() - at_ < static_cast<std::size_t>(width)) {
    failed_ = true;
    return 0;
  }
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
  at_ += width;
  return value;
}

float Reader::Float() {
  std::uint32_t bits = U32();
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Bytes Reader::Take(std::size_t count) {
  if (failed_ || bytes_.size() - at_ < count) {
    failed_ = true;
    return {};
  }
  Bytes out = bytes_.substr(at_, count);
  at_ += count;
  return out;
}

// The terminator is consumed but not returned; without one the read fails and the position stays.
Bytes Reader::Zstr() {
  if (failed_) return {};
  auto zero = bytes_.find('\0', at_);
  if (zero == Bytes::npos) {
    failed_ = true;
    return {};
  }
  Bytes out = bytes_.substr(at_, zero - at_);
  at_ = zero + 1;
  return out;
}

// With max 4, AB and a zero return AB and move 3 bytes, while ABCD returns at 4 and leaves a
// following zero unread. Data ending before either limit sets the failed flag but still returns
// what was found.
Bytes Reader::Bounded(std::size_t max) {
  if (failed_) return {};
  std::size_t end = at_;
  while (end < bytes_.size() && end - at_ < max && bytes_[end] != '\0') ++end;
  Bytes out = bytes_.substr(at_, end - at_);
  at_ = end;
  if (at_ < bytes_.size() && out.size() < max && bytes_[at_] == '\0') ++at_;
  else if (out.size() < max && at_ >= bytes_.size()) failed_ = true;
  return out;
}

Bytes Reader::Rest() {
  if (failed_) return {};
  Bytes out = bytes_.substr(at_);
  at_ = bytes_.size();
  return out;
}

}  // namespace devsim
