#pragma once
// Runs every reader of an open TYP file over what the file lists: the
// elements of its indexes with their labels, icons and patterns, its symbol
// images at several sizes, and the draw order both ways. Shared by the
// damaged-file tests and the fuzzer; the readers must answer with a status
// and never read outside the file.

#include <cstdint>
#include <vector>

#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_typ.h"

namespace mpltest {

// The keys of an index (at most 64 of them).
inline std::vector<std::uint32_t> TypIndexKeys(const MDB_typ_info_type* typ, std::uint32_t offset,
                                               std::uint32_t count) {
  std::vector<std::uint32_t> keys;
  for (std::uint32_t i = 0; i < count && i < 64; ++i) {
    std::uint8_t r[4];
    if (MDB_file_read(typ->file, std::int64_t{offset} + std::int64_t{i} * 8, r, 4) != MDB_OK) break;
    keys.push_back(r[0] | (r[1] << 8) | (r[2] << 16) | (std::uint32_t{r[3]} << 24));
  }
  return keys;
}

// The day and night images of an element, decoded as the access layer does.
inline void ExerciseTypIcon(const MDB_typ_info_type* typ, const MDB_typ_cpnt_info_type& e, bool symbol) {
  for (std::uint8_t day : {1, 0}) {
    const std::uint32_t w = e.width, h = e.height;
    const std::uint32_t bits = day ? e.day_bpp : e.night_bpp ? e.night_bpp : e.day_bpp;
    const std::uint32_t indexBytes = h * ((bits * w + 7) / 8);
    const bool perPixel = e.colour_count == 0 && indexBytes != 0;
    std::vector<std::uint32_t> colours(perPixel ? w * h : (e.colour_count > 256 ? 256 : e.colour_count) + 1);
    std::vector<std::uint8_t> indexes(perPixel ? 0 : indexBytes);
    MDB_typ_image_buffers_type b{colours.data(), static_cast<std::uint32_t>(colours.size()), 0,
                                 indexes.data(), static_cast<std::uint32_t>(indexes.size()), 0};
    const int st = symbol ? MDB_typ_read_symbol_image(typ, &e.image, &b, day)
                          : MDB_typ_read_point_image(typ, &e, &b, day);
    if (st != MDB_OK) continue;
    std::vector<std::uint32_t> pixels(w * h + 1);
    MDB_typ_decode_image(&e, &b, day, pixels.data(), static_cast<std::uint32_t>(pixels.size()));
  }
}

inline void ExerciseTypLabel(const MDB_typ_info_type* typ, std::int32_t label) {
  char buffer[48];
  for (std::uint8_t language : {0, 4, 1}) MDB_typ_get_label(typ, label, language, buffer, sizeof buffer);
  MDB_typ_get_label(typ, label, 4, buffer, 2);
}

inline void ExerciseTypFile(const MDB_typ_info_type* typ) {
  for (std::uint32_t key : TypIndexKeys(typ, typ->area_index_offset, typ->area_index_count)) {
    MDB_typ_area_info_type a{};
    if (MDB_typ_get_area(typ, static_cast<std::uint16_t>(key >> 8), key & 0xFF, &a) != MDB_OK) continue;
    std::uint32_t pixels[1024];
    MDB_typ_area_pattern(&a, 1, pixels);
    MDB_typ_area_pattern(&a, 0, pixels);
    ExerciseTypLabel(typ, a.label);
  }
  for (std::uint32_t key : TypIndexKeys(typ, typ->line_index_offset, typ->line_index_count)) {
    MDB_typ_line_info_type l{};
    if (MDB_typ_get_line(typ, static_cast<std::uint16_t>(key >> 8), key & 0xFF, &l) != MDB_OK) continue;
    std::uint32_t pixels[32 * 32];
    MDB_typ_line_pattern(&l, 1, pixels);
    ExerciseTypLabel(typ, l.label);
  }
  for (std::uint32_t key : TypIndexKeys(typ, typ->point_index_offset, typ->point_index_count)) {
    MDB_typ_cpnt_info_type p{};
    if (MDB_typ_get_point(typ, static_cast<std::uint16_t>(key >> 8), key & 0xFF, &p) != MDB_OK) continue;
    ExerciseTypIcon(typ, p, false);
    ExerciseTypLabel(typ, p.label);
  }
  for (std::uint32_t key : TypIndexKeys(typ, typ->index_offset, typ->index_count))
    for (std::uint8_t size : {0, 8, 16, 40}) {
      MDB_typ_image_info_type image{};
      if (MDB_typ_find_symbol_image(static_cast<std::int32_t>(key), typ, &image, size, size) != MDB_OK) continue;
      ExerciseTypIcon(typ, MDB_typ_image_element(image), true);
    }
  for (std::int32_t label : {0, 1, 7, -1}) ExerciseTypLabel(typ, label);
  for (std::uint8_t reverse : {0, 1})
    for (std::uint32_t capacity : {103u, 2u}) {
      std::uint16_t types[103];
      std::uint32_t masks[103];
      std::uint32_t position = 0, count = 0;
      // Every call gives at least one entry or ends: a file of at most
      // 256 groups of 65535 entries ends within this many calls.
      for (int i = 0; i < 4096; ++i)
        if (MDB_typ_get_draw_order(typ, &position, types, masks, &count, capacity, reverse) != MDB_OK) break;
    }
}

}  // namespace mpltest
