/*
 * Turns numbers into the byte layouts of a map index and back: little-endian fields, tagged code
 * words, type keys and a packed flags word. The functions hold no state and meet in one place,
 * where the flags word takes its number width from the byte count of the largest value. The
 * kept-list lookup and the flags word check their arguments through MDR_CHECK; the others make no
 * check.
 */
#include "mdr/MDR_Utilities.h"

#include <algorithm>
#include <cstring>

#include "mdr/MDR_Exception.h"

namespace mdr {

std::uint32_t read_le(const std::uint8_t* p, unsigned width) {
  std::uint32_t v = 0;
  // Stops at 4 bytes, because a 32-bit value cannot be shifted by 32 or more.
  for (unsigned i = 0; i < width && i < 4; ++i) v |= std::uint32_t{p[i]} << (8 * i);
  return v;
}

void append_le(std::vector<std::uint8_t>& out, std::uint32_t value, unsigned width) {
  for (unsigned i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(i < 4 ? value >> (8 * i) : 0));
}

std::uint8_t byte_width(std::uint32_t value) {
  if (value == 0) return 0;
  if (value < 0x100) return 1;
  if (value < 0x10000) return 2;
  if (value < 0x1000000) return 3;
  return 4;
}

varint_t encode_varint(std::uint32_t value) {
  // The payload grows by 7 bits a byte (7, 14, 21): 200 becomes 200 * 4 + 2 = 802, stored as the
  // bytes 22 03.
  if (value < 0x80) return {value * 2 + 1, 1};
  if (value <= 0x3FFF) return {value * 4 + 2, 2};
  if (value <= 0x1FFFFF) return {value * 8 + 4, 3};
  // The top three bits of a larger value have no room in the word.
  return {value * 8, 4};
}

std::uint8_t width_for_length(std::uint32_t length) {
  if (length < 70000) return 2;
  if (length < 125000) return 3;
  if (length < 2000000) return 4;
  return 5;
}

// Plain keys use groups 2 and 4, extended ones 3 and 5: type 2, subtype 5 gives (2, 42, 5) or,
// extended, (3, 11, 5).
type_key_t type_key(std::uint8_t type, std::uint8_t subtype, bool extended) {
  const type_key_t none{kNoTypeGroup, 0, 0};
  switch (type) {
    case 1: return extended ? type_key_t{3, 20, subtype} : type_key_t{2, subtype, 0};
    case 2: case 3: case 4: case 5: case 6: case 7: case 8:
      return extended ? type_key_t{3, static_cast<std::uint8_t>(type + 9), subtype}
                      : type_key_t{2, static_cast<std::uint8_t>(type + 40), subtype};
    case 9: return extended ? none : type_key_t{2, subtype, 0};
    case 10: return extended ? type_key_t{3, 16, subtype} : type_key_t{2, 89, subtype};
    case 11: case 12: case 13:
      return extended ? none : type_key_t{2, static_cast<std::uint8_t>(type + 89), subtype};
    case 14: return extended ? none : type_key_t{2, 18, subtype};
    case 15: case 16: return extended ? none : type_key_t{2, static_cast<std::uint8_t>(type + 34), subtype};
    case 64: return extended ? type_key_t{5, 10, subtype} : type_key_t{4, subtype, 0};
    case 65: case 66: return extended ? type_key_t{5, 11, subtype} : type_key_t{4, subtype, 0};
    default: return none;
  }
}

bool find_new_number(const std::vector<std::uint32_t>& kept, std::uint32_t old, std::uint32_t& number) {
  MDR_CHECK(!kept.empty());
  // A number that is not kept lands on a larger entry or the end, and number is left untouched. In
  // {3, 7, 9}, 7 becomes 2.
  const auto at = std::lower_bound(kept.begin(), kept.end(), old);
  if (at == kept.end() || *at != old) return false;
  number = static_cast<std::uint32_t>(at - kept.begin()) + 1;
  return true;
}

std::uint16_t prefix_index_flags(std::uint32_t largest, unsigned length, unsigned significant) {
  MDR_CHECK(length >= 1 && length < 16);
  MDR_CHECK(significant == length || (significant >= 1 && significant <= 7));
  // A largest of 0 still takes one byte. With largest 300, length 4 and all bytes significant, n
  // is 2 and the word is 1 + (1 << 1) + (4 << 3) + (3 << 8) = 0x323.
  const unsigned n = std::max<unsigned>(byte_width(largest), 1);
  const unsigned c = significant == length ? 0 : significant;
  return static_cast<std::uint16_t>(1 | ((n - 1) << 1) | ((n + length - 2) << 3) | ((length - 1) << 8) | (c << 12));
}

bool srt_less(const MDB_srt_info_type* srt, const char* a, const char* b) {
  if (srt && MDB_file_is_open(srt->file)) return MDB_srt_strncmp(srt, a, b, 0xFFFFFFFFu, 2) == -1;
  return std::strcmp(a, b) < 0;  // strcmp compares as unsigned char
}

}  // namespace mdr
