#pragma once
// The header of a search index as the trimmer keeps it: a 708-byte image
// with the section descriptors at their fixed places. MDRn is the section
// whose descriptor is the n-th; the map engine numbers the two descriptors
// after MDR41 as its sections 44 and 46.

#include <array>
#include <cstdint>

namespace mdr {

inline constexpr unsigned kHeaderSize = 708;
inline constexpr unsigned kSections = 43;  // MDR1 to MDR43
using header_image_t = std::array<std::uint8_t, kHeaderSize>;

enum class shape_t {
  standard,      // offset, length, u16 record size, flags (14 bytes)
  short_form,    // offset, length, flags (12)
  string_table,  // offset, length, one byte (9)
  long_form,     // standard, then the tail block's offset and length (22)
  wide,          // offset, length, u32 record size, flags (16)
};

struct descriptor_slot_t {
  unsigned at;
  shape_t shape;
};

// The descriptor of MDRn, n from 1 to 43.
descriptor_slot_t descriptor_slot(unsigned section);
// The map engine's number of MDRn.
int engine_section(unsigned section);

std::uint16_t get_u16(const header_image_t& h, unsigned at);
std::uint32_t get_u32(const header_image_t& h, unsigned at);
void set_u16(header_image_t& h, unsigned at, std::uint32_t value);
void set_u32(header_image_t& h, unsigned at, std::uint32_t value);

// The fields of a descriptor in an image; a shape without the field reads
// 0 and ignores a store.
std::uint32_t descriptor_offset(const header_image_t& h, unsigned section);
std::uint32_t descriptor_length(const header_image_t& h, unsigned section);
std::uint32_t descriptor_record_size(const header_image_t& h, unsigned section);
std::uint32_t descriptor_flags(const header_image_t& h, unsigned section);
void set_descriptor_offset(header_image_t& h, unsigned section, std::uint32_t value);
void set_descriptor_length(header_image_t& h, unsigned section, std::uint32_t value);
void set_descriptor_record_size(header_image_t& h, unsigned section, std::uint32_t value);
void set_descriptor_flags(header_image_t& h, unsigned section, std::uint32_t value);
// Every field of the descriptor 0 (the string table's byte too).
void clear_descriptor(header_image_t& h, unsigned section);

}  // namespace mdr
