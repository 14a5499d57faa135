#pragma once
// Map engine: images of custom draw types (the TYP subfile of a product):
// the image variants of a type, their information records, palettes and
// pixels.

#include "mpl/MDB_pub_lib_eplt.h"

// The TYP context. Its header is not read here: the caller opens the file and
// sets the data section and the type index. The index is a run of 8-byte
// records (u32 type key, u32 offset of the type's record within the data
// section) sorted by key.
struct MDB_typ_info_type {
  MDB_file_hndl_type file;
  std::uint16_t code_page;
  std::uint32_t data_offset, data_length;
  std::uint32_t index_offset;
  std::uint32_t index_count;
  // Set by MDB_typ_read_header (the symbol images use the index above): the
  // element indexes of areas, lines and points (8-byte records like the
  // one above), the label section and the draw-order section.
  std::uint16_t version;
  std::uint32_t area_index_offset, area_index_count;
  std::uint32_t line_index_offset, line_index_count;
  std::uint32_t point_index_offset, point_index_count;
  std::uint32_t label_offset, label_length;
  std::uint32_t order_offset, order_length;
};

struct MDB_typ_image_info_type {
  std::int64_t position;          // file position of the day palette, -1 no image
  std::uint32_t day_count;        // entries, the transparent one included
  std::uint32_t night_count;
  std::uint8_t day_depth;         // 24, 28 or 32 bits per colour
  std::uint8_t night_depth;       // 0 without night colours
  std::uint8_t day_bpp;           // bits per pixel (the depth for colours per pixel)
  std::uint8_t night_bpp;
  std::uint8_t flags;             // bit 0 day transparent, bit 1 night transparent
  std::uint8_t width, height;
  std::uint8_t record_flags;      // bit 0 day image, bit 1 night colours (both: a night bitmap)
};

// The caller's buffers: a palette of 32-bit colours (also the colours of an
// image without palette, one per pixel) and the pixel indexes, rows padded
// to whole bytes. The counts are set by the reader.
struct MDB_typ_image_buffers_type {
  std::uint32_t* colours;
  std::uint32_t colour_capacity;
  std::uint32_t colour_count;
  std::uint8_t* pixels;
  std::uint32_t pixel_capacity;
  std::uint32_t pixel_bytes;
};

// The offset of a type's record within the data section: 0, or 3 with -1.
int MDB_typ_find_type(const MDB_typ_info_type* typ, std::uint32_t key, std::int32_t* offset);
// Reads `count` colours of 24, 28 (the top nibble alpha / 16, 15 opaque) or
// 32 bits, least significant bit first; one equal to `*transparent` (when
// given) becomes 0xFF000000.
int MDB_typ_read_colours(MDB_bitstream_type* stream, std::uint8_t bits, std::uint32_t* colours, std::uint32_t count,
                         const std::uint32_t* transparent);
// The variant nearest to the wanted size (0 x 0: 16 x 16); its information,
// or position -1 when the type has no image. 3 when the type is absent.
int MDB_typ_choose_image(const MDB_typ_info_type* typ, std::uint32_t key, std::uint8_t width, std::uint8_t height,
                         MDB_typ_image_info_type* info);
// 1 when the position is -1 or the record does not lie inside the data
// section, or a palette of more than 256 entries.
int MDB_typ_read_image_info(std::int64_t position, const MDB_typ_info_type* typ, MDB_typ_image_info_type* info);
// The day (night 0) or night image: 3 without an image or when the night
// bitmap is larger than the pixel buffer, 2 when another buffer is too small.
int MDB_typ_read_image(const MDB_typ_info_type* typ, const MDB_typ_image_info_type* info,
                       MDB_typ_image_buffers_type* buffers, std::uint8_t night);

// ---------------------------------------------------------------------------
// The TYP file: header, elements of area, line and point types, labels in
// several languages and the draw order. The layout is this program's own:
//
// Header (little-endian): u16 header length (at least 79), the ten
// characters "KORVEX TYP", u16 version (1), the 7-byte creation date; then
// at 21 the u16 code page of the labels; at 23 the data section (u32 offset,
// u32 length) holding every element and image; at 31 the label section; at
// 39 the draw-order section; at 47, 55, 63 and 71 the indexes of areas,
// lines, points and symbols (u32 offset, u32 length in bytes, a multiple of
// 8). Every section lies inside the file.
//
// Element indexes are keyed by (type << 8) | (subtype & 0x1F), so subtypes
// 0x05 and 0x25 find one element. Each element repeats the type and subtype
// it is written for; an element under another key is damaged.
// - Area element, 160 bytes: i32 label reference (-1 none), day colours 1
//   and 2, night colours 1 and 2 (u32 each), flag byte (low two bits 2: a
//   two-colour pattern), u8 subtype, u16 type, the 32 x 32 pattern (4 bytes
//   a row, top row first), 8 bytes not read.
// - Line element, 156 bytes: label, the four colours, u8 pattern height
//   (0-32 rows), u8 subtype, u16 type, 32 pattern rows of 4 bytes (the first
//   `height` count), 4 bytes not read.
// - Point element, 32 bytes: u16 type, u8 subtype, a byte not read, i32
//   label, u32 colour count, u8 day and night bits per pixel (night 0: as
//   the day), u8 width, u8 height, u32 size of the image information record
//   that follows the element (0: no icon), 12 bytes not read. The stated
//   sizes must be the icon's own.
// Pattern and index bits run from the least significant bit of each byte:
// pixel x of a row is bit x % 8 of its byte x / 8 (x * bpp for indexes).
// A label (its reference is an offset in the label section) is a u8 text
// count and per text a u8 language code, a u8 length and the text.
// The draw order is a run of groups, each a u16 entry count and entries of
// a u16 type and a u32 subtype mask.

// Element lookups of a type and the low five bits of a subtype.
inline constexpr std::uint32_t MDB_typ_key(std::uint16_t type, std::uint32_t subtype) {
  return (std::uint32_t{type} << 8) | (subtype & 0x1Fu);
}

struct MDB_typ_area_info_type {
  std::int32_t label;  // -1 none
  std::uint32_t day[2], night[2];
  std::uint8_t flags;  // low two bits 2: two-colour pattern
  std::uint8_t subtype;
  std::uint16_t type;
  std::uint8_t pattern[128];
};

struct MDB_typ_line_info_type {
  std::int32_t label;
  std::uint32_t day[2], night[2];
  std::uint8_t pattern_height;  // rows, 0 without a pattern
  std::uint8_t subtype;
  std::uint16_t type;
  std::uint8_t pattern[128];
};

struct MDB_typ_cpnt_info_type {
  std::uint16_t type;
  std::uint8_t subtype;
  std::int32_t label;
  std::uint32_t colour_count;  // palette entries, 0 for colours per pixel
  std::uint8_t day_bpp, night_bpp;
  std::uint8_t width, height;
  MDB_typ_image_info_type image;  // position -1 without an icon
};

// An image (a symbol's, or an icon's own) in the shape of a point element,
// as the expansion takes it: palette images state their entries, images of
// colours per pixel 0.
inline MDB_typ_cpnt_info_type MDB_typ_image_element(const MDB_typ_image_info_type& image) {
  MDB_typ_cpnt_info_type e{};
  e.width = image.width;
  e.height = image.height;
  e.day_bpp = image.day_bpp;
  e.night_bpp = image.night_bpp;
  e.colour_count = image.day_depth != image.day_bpp ? image.day_count : 0;
  e.image = image;
  return e;
}

// Reads and checks the header of the file in the context's slot; 1 for a
// wrong type or version, a header shorter than its fields, a section outside
// the file or an index whose length is not a multiple of 8.
int MDB_typ_read_header(MDB_typ_info_type* typ);
// Resets the context, opens `name` in the handle's directory
// (MDB_file_open_in_directory) and reads the header; 1 for a missing file or
// a bad header, which leave the context reset.
struct MDB_user_hndl_type_struct;
// handle->directory + name as a paged read file into the empty slot; 0 or 1
// (an unavailable medium is an ordinary failure here). The access layer
// provides it with the rest of the engine's file callbacks.
int MDB_file_open_in_directory(MDB_user_hndl_type_struct* handle, MDB_file_hndl_type* slot, const char* name);
int MDB_typ_open(MDB_typ_info_type* typ, const char* name, MDB_user_hndl_type_struct* handle);
// Closes the file and clears every field.
void MDB_typ_reset(MDB_typ_info_type* typ);

// 0 found, 3 no element, 1 a damaged one.
int MDB_typ_get_area(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                     MDB_typ_area_info_type* out);
int MDB_typ_get_line(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                     MDB_typ_line_info_type* out);
int MDB_typ_get_point(const MDB_typ_info_type* typ, std::uint16_t type, std::uint32_t subtype,
                      MDB_typ_cpnt_info_type* out);
// Clears the buffer, then writes the text of `language`, else the last
// text of language 0, else the first, cut to the buffer and terminated. 3
// for reference -1 or a label without text, 1 for one outside its section.
int MDB_typ_get_label(const MDB_typ_info_type* typ, std::int32_t label, std::uint8_t language, char* buffer,
                      std::uint32_t size);
// The next group of the draw order (from the last group backwards when
// `reverse`), at most `capacity` entries; the rest of a longer group comes
// with the next call. `*position` is 0 at the start: (group << 16) | entries
// already given. A stored mask of 0 gives 0xFFFFFFFF; an entry with a mask
// gets 0x80 added to its type. Empty groups are passed over. 3 once every
// group is read, 1 for a group that leaves its section.
int MDB_typ_get_draw_order(const MDB_typ_info_type* typ, std::uint32_t* position, std::uint16_t* types,
                           std::uint32_t* masks, std::uint32_t* count, std::uint32_t capacity,
                           std::uint8_t reverse);

// The palette and index data of the day (day 1) or night image of a point
// element or a symbol image into the caller's buffers (MDB_typ_read_image).
int MDB_typ_read_point_image(const MDB_typ_info_type* typ, const MDB_typ_cpnt_info_type* element,
                             MDB_typ_image_buffers_type* buffers, std::uint8_t day);
int MDB_typ_read_symbol_image(const MDB_typ_info_type* typ, const MDB_typ_image_info_type* image,
                              MDB_typ_image_buffers_type* buffers, std::uint8_t day);
// Expands what was read into width x height colours (at most `capacity`):
// colours per pixel are copied, indexes looked up in the palette. 1 without
// a palette, with fewer colours or index bytes than the image needs, a
// palette depth other than 1, 2, 4 or 8 bits, an index outside the palette
// or a buffer too small.
int MDB_typ_decode_image(const MDB_typ_cpnt_info_type* element, const MDB_typ_image_buffers_type* buffers,
                         std::uint8_t day, std::uint32_t* pixels, std::uint32_t capacity);
// The variant of symbol `index` nearest to the wanted size (0 counts as
// 16). 1 for index -1, a symbol the file does not have or one without an
// image.
int MDB_typ_find_symbol_image(std::int32_t index, const MDB_typ_info_type* typ, MDB_typ_image_info_type* out,
                              std::uint8_t width, std::uint8_t height);
// The 32 x 32 pattern in the two colours of the variant (set bits the
// first), or all of the first colour without a two-colour pattern. 0.
int MDB_typ_area_pattern(const MDB_typ_area_info_type* element, std::uint8_t day, std::uint32_t pixels[1024]);
// 32 x height pixels of the line pattern; 1 for height 0 (nothing written).
int MDB_typ_line_pattern(const MDB_typ_line_info_type* element, std::uint8_t day, std::uint32_t* pixels);
// The extended symbol of a point: its field 8 (1 to 3 bytes, or a sized
// field whose first 4 bytes at most) as a little-endian number; -1 for a
// point without one (classic points never have one).
int MDB_get_symbol_index(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* index);
