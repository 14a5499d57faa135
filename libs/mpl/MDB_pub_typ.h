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
