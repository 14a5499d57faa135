#pragma once
// Small codes and orders shared by the index trimmer's passes: byte widths,
// the variable-length number code of the prefix indexes, the width of a
// block length, the type keys of the type tables, renumbering through a
// kept list, the prefix index flags word and the trimmer's string order.

#include <compare>
#include <cstdint>
#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"

namespace mdr {

// A little-endian value of `width` bytes (at most its first 4 count), and
// its bytes appended (zeros past 4).
std::uint32_t read_le(const std::uint8_t* p, unsigned width);
void append_le(std::vector<std::uint8_t>& out, std::uint32_t value, unsigned width);

// Bytes needed for the value: 0 for 0, 1 up to 255, 2 up to 65,535, ...
std::uint8_t byte_width(std::uint32_t value);

// The code word (little-endian, `length` bytes) of a number: its lowest
// bits tell the length (1, 10, 100 or 000 in binary).
struct varint_t {
  std::uint32_t code;
  std::uint8_t length;
};
varint_t encode_varint(std::uint32_t value);

// 2 below 70,000, 3 below 125,000, 4 below 2,000,000, else 5.
std::uint8_t width_for_length(std::uint32_t length);

// A type key (group, type, subtype), ordered as its three bytes.
struct type_key_t {
  std::uint8_t group = 0, type = 0, subtype = 0;
  auto operator<=>(const type_key_t&) const = default;
};
inline constexpr std::uint8_t kNoTypeGroup = 255;
// The key of a point-of-interest type; group 255 for a type without one.
type_key_t type_key(std::uint8_t type, std::uint8_t subtype, bool extended);

// Whether `old` is in the sorted kept list; its new number is its 1-based
// position. An empty list fails the check.
bool find_new_number(const std::vector<std::uint32_t>& kept, std::uint32_t old, std::uint32_t& number);

// The flags word of a plain prefix index: record numbers up to `largest`,
// prefixes of `length` bytes (1 to 15) of which `significant` count (all
// when equal to the length, else 1 to 7).
std::uint16_t prefix_index_flags(std::uint32_t largest, unsigned length, unsigned significant);

// True when a sorts before b: under the sort descriptor when one is open,
// else byte by byte as unsigned values.
bool srt_less(const MDB_srt_info_type* srt, const char* a, const char* b);

}  // namespace mdr
