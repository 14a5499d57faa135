/*
 * Finds a section's descriptor in the header image and reads or writes its fields as little-endian
 * numbers. descriptor_slot gives the start and the shape, and the field accessors add the field's
 * place within that shape before they go through the get and set functions, which check the
 * image's bounds. The image belongs to the caller and nothing is kept between calls. A section
 * outside 1 to 43 raises an assertion.
 */
#include "mdr/MDR_Layout.h"

#include <cstring>

#include "mdr/MDR_Exception.h"

namespace mdr {

namespace {

unsigned ShapeSize(shape_t shape) {
  switch (shape) {
    case shape_t::standard: return 14;
    case shape_t::short_form: return 12;
    case shape_t::string_table: return 9;
    case shape_t::long_form: return 22;
    case shape_t::wide: return 16;
  }
  return 0;
}

shape_t ShapeOf(unsigned section) {
  if (section == 10 || section == 17) return shape_t::short_form;
  if (section == 15) return shape_t::string_table;
  if (section == 30 || section == 31) return shape_t::long_form;
  if (section >= 39) return shape_t::wide;
  return shape_t::standard;
}

// The flags' place in a descriptor; 0 for the string table, which has none.
unsigned FlagsAt(shape_t shape) {
  switch (shape) {
    case shape_t::standard:
    case shape_t::long_form: return 10;
    case shape_t::short_form: return 8;
    case shape_t::wide: return 12;
    case shape_t::string_table: return 0;
  }
  return 0;
}

}  // namespace

descriptor_slot_t descriptor_slot(unsigned section) {
  MDR_CHECK(section >= 1 && section <= kSections);
  if (section == 42) return {624, shape_t::wide};
  if (section == 43) return {644, shape_t::wide};
  // The descriptors up to MDR41 lie back to back from byte 29, so a start is the sum of the sizes
  // before it: MDR11 is at 29 + 9 * 14 + 12 = 167. The same sum would put MDR42 at 616, which is
  // why the two after MDR41 have fixed places above.
  unsigned at = 29;
  for (unsigned n = 1; n < section; ++n) at += ShapeSize(ShapeOf(n));
  return {at, ShapeOf(section)};
}

int engine_section(unsigned section) {
  MDR_CHECK(section >= 1 && section <= kSections);
  return section == 42 ? 44 : section == 43 ? 46 : static_cast<int>(section);
}

std::uint16_t get_u16(const header_image_t& h, unsigned at) {
  MDR_CHECK(at + 2 <= kHeaderSize);
  return static_cast<std::uint16_t>(h[at] | (h[at + 1] << 8));
}

std::uint32_t get_u32(const header_image_t& h, unsigned at) {
  MDR_CHECK(at + 4 <= kHeaderSize);
  return std::uint32_t{h[at]} | (std::uint32_t{h[at + 1]} << 8) | (std::uint32_t{h[at + 2]} << 16) |
         (std::uint32_t{h[at + 3]} << 24);
}

// Only the low 16 bits are stored: 0x12345 becomes 0x2345.
void set_u16(header_image_t& h, unsigned at, std::uint32_t value) {
  MDR_CHECK(at + 2 <= kHeaderSize);
  h[at] = static_cast<std::uint8_t>(value);
  h[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void set_u32(header_image_t& h, unsigned at, std::uint32_t value) {
  MDR_CHECK(at + 4 <= kHeaderSize);
  for (unsigned i = 0; i < 4; ++i) h[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Offset and length lead every shape, so these accessors need no test of the shape.
std::uint32_t descriptor_offset(const header_image_t& h, unsigned section) {
  return get_u32(h, descriptor_slot(section).at);
}

std::uint32_t descriptor_length(const header_image_t& h, unsigned section) {
  return get_u32(h, descriptor_slot(section).at + 4);
}

std::uint32_t descriptor_record_size(const header_image_t& h, unsigned section) {
  const descriptor_slot_t slot = descriptor_slot(section);
  switch (slot.shape) {
    case shape_t::standard:
    case shape_t::long_form: return get_u16(h, slot.at + 8);
    case shape_t::wide: return get_u32(h, slot.at + 8);
    default: return 0;
  }
}

std::uint32_t descriptor_flags(const header_image_t& h, unsigned section) {
  const descriptor_slot_t slot = descriptor_slot(section);
  // No flags field can start at 0, since the offset is there, so 0 is free to mean that the shape
  // has none.
  const unsigned at = FlagsAt(slot.shape);
  return at ? get_u32(h, slot.at + at) : 0;
}

void set_descriptor_offset(header_image_t& h, unsigned section, std::uint32_t value) {
  set_u32(h, descriptor_slot(section).at, value);
}

void set_descriptor_length(header_image_t& h, unsigned section, std::uint32_t value) {
  set_u32(h, descriptor_slot(section).at + 4, value);
}

void set_descriptor_record_size(header_image_t& h, unsigned section, std::uint32_t value) {
  const descriptor_slot_t slot = descriptor_slot(section);
  if (slot.shape == shape_t::standard || slot.shape == shape_t::long_form) set_u16(h, slot.at + 8, value);
  if (slot.shape == shape_t::wide) set_u32(h, slot.at + 8, value);
}

void set_descriptor_flags(header_image_t& h, unsigned section, std::uint32_t value) {
  const descriptor_slot_t slot = descriptor_slot(section);
  if (const unsigned at = FlagsAt(slot.shape)) set_u32(h, slot.at + at, value);
}

void clear_descriptor(header_image_t& h, unsigned section) {
  const descriptor_slot_t slot = descriptor_slot(section);
  // The length comes from the shape, so the neighbouring descriptors keep their bytes.
  std::memset(h.data() + slot.at, 0, ShapeSize(slot.shape));
}

}  // namespace mdr
