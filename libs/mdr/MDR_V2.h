#pragma once
// What the version-2 passes of the index trimmer share besides the
// trimmer: bit packing into byte buffers, bit widths of counts, and the
// in-memory entry of a kept area (a region in state mode, a country in
// country mode).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mdr {

// Appends the low `count` bits (1 to 32) of the value, least significant
// first, at bit `bit` (0-7) of byte `index`; a byte entered at bit 0 is
// cleared first, as are the further bytes the value spans. Advances index
// and bit past the value; the buffer grows as needed.
void append_bits(std::vector<std::uint8_t>& buffer, std::size_t& index, unsigned& bit, unsigned count,
                 std::uint32_t value);

// Bits to number n values: 1 for n = 1, else the bit count of n - 1 (0
// for n = 0).
unsigned bits_for_count(std::uint32_t n);
// The significant bits of v, at least 1.
unsigned bit_length(std::uint32_t v);

// A kept area. The source ranges come from the source records; the new
// ones are set by the range pass.
struct area_entry_t {
  std::uint32_t source_number = 0;  // 1-based record in MDR28 or MDR29
  std::uint32_t street_first = 0, street_count = 0;          // MDR21, or second-part MDR22
  std::uint32_t first_part_first = 0, first_part_count = 0;  // country mode: first-part MDR22
  std::uint32_t new_street_first = 0, new_street_count = 0;
  std::uint32_t new_first_part_first = 0, new_first_part_count = 0;
  std::uint8_t prefix_length = 0;
  std::uint32_t prefix_offset = 0;
  std::uint32_t prefix_count = 0;
  std::uint8_t street_bits = 0;
  std::uint8_t prefix_number_width = 0;
  std::uint32_t list_first = 0, list_count = 0;  // MDR37 or MDR38
  std::uint32_t new_list_first = 0, new_list_count = 0;
  std::uint8_t flags = 0;  // bit 7: the area has its own street list
  std::uint32_t shared_area = 0;
  std::uint32_t shared_area_index = 0;
  std::uint32_t mdr42_index = 0;
  // The labels that name the area in cities (country label, region label).
  std::uint32_t country_label = 0, region_label = 0;
};

}  // namespace mdr
