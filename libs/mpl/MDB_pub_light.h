#pragma once
// Map engine: flash patterns and light sectors of navigation aids, two lists
// in the RGN subfile that hang off a light's auxiliary information.

#include "mpl/MDB_pub_lib_eplt.h"

// The auxiliary record of a map point or line, read by MDB_read_aux_info
// from an RGN file position (the object's reference to it). Stored: kind,
// light count (0-7), pattern code, colour code, topmark code, flag byte,
// shape byte, unit byte, a 16-bit flag word, value kind, second unit byte,
// a signed 32-bit value (a depth or height, or a bearing in semicircles),
// then the light records (MDB_AUX_LIGHT_SIZE bytes each: colour, range,
// sector list position, flash entry count, flash list position).
//
// The first seven fields are one light as the flash and sector lists take
// it; the reader fills them from the first light record, MDB_read_light
// from each light record in turn. Positions are RGN file positions (0 none).
struct MDB_aux_info_type {
  std::uint8_t kind;          // 7 a light with sectors, 8 a flash pattern only
  std::uint8_t colour;        // default colour (kind 7)
  std::uint8_t range;         // default range (kind 7)
  std::uint32_t sectors;      // the sector list (kind 7)
  std::uint32_t nibbles;      // the sector colour nibbles (kind 7)
  std::uint32_t flash_count;  // flash entries in the low 8 bits
  std::uint32_t flash;        // the flash list
  std::uint8_t lights{};      // light records, 0 to 7
  std::uint32_t first_light{};  // position of the first light record
  std::uint8_t pattern{}, colour_code{}, topmark{}, flag{}, shape{}, unit{};
  std::uint16_t flags{};
  std::uint8_t value_kind{}, second_unit{};
  std::int32_t value{};
};

inline constexpr std::uint32_t MDB_AUX_HEAD_SIZE = 16;
inline constexpr std::uint32_t MDB_AUX_LIGHT_SIZE = 11;
inline constexpr std::uint8_t MDB_AUX_MOST_LIGHTS = 7;

// Reads the auxiliary record at `reference`. 1 for a missing reference (0
// or 0xFFFFFFFF), a light count above 7 or a record that does not lie
// wholly inside the RGN subfile; the record is then all zero.
int MDB_read_aux_info(MDB_work_area_tag_type* ctx, std::uint32_t reference, MDB_aux_info_type* aux);

// The 32-bit word after the head of the auxiliary record at `reference`:
// a marine area's second value or chart label. 1 for a missing reference
// or a word that does not lie inside the RGN subfile; the word is then 0.
int MDB_read_aux_word(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t* word);

// Where the next light record of an auxiliary record lies.
struct MDB_light_cursor_type {
  std::uint8_t total;
  std::uint32_t position;
  std::uint8_t read;
};
// A cursor over the lights of a record MDB_read_aux_info filled.
MDB_light_cursor_type MDB_light_cursor(const MDB_aux_info_type* aux);
// The next light as a record for the flash and sector lists: kind 7, or 8
// (a flash pattern only) when it has neither colour nor sector list; 3
// when every light has been read, a file status when its record cannot be.
int MDB_read_light(MDB_work_area_tag_type* ctx, MDB_light_cursor_type* cursor, MDB_aux_info_type* light);

// The clearance record at `reference`: a 16-bit unit-flag word and four
// 32-bit raw values (vertical, maximum vertical, horizontal, open), into
// out[0] to out[4]. 1 for a missing reference or a record past the
// subfile's end; out is then all zero.
int MDB_read_clearance(MDB_work_area_tag_type* ctx, std::uint32_t reference, std::uint32_t out[5]);

// The extended value of a point: -1 without an extended record (point field
// 3) or for the road-linked points, whose records carry none; else the
// field's value.
int MDB_get_point_ext_value(MDB_work_area_tag_type* ctx, const MDB_point_type* point, std::int32_t* value);

// An on duration and the following off duration.
struct MDB_light_flash_type {
  std::uint16_t on, off;
};

struct MDB_light_flash_sws_type {
  std::uint32_t pos_a, pos_b;
  std::uint16_t last_a, last_b;
  std::uint16_t left;
  std::uint8_t repeat_a, repeat_b;
};

// Angles in tenths of a degree, 3600 the full circle.
struct MDB_light_sctr_type {
  std::uint16_t start, end;
  std::uint8_t colour, range;
};

struct MDB_light_sctr_sws_type {
  std::uint32_t pos;       // next item of the sector list
  std::uint32_t nibbles;   // 0 none
  std::uint16_t first;     // first angle
  std::uint16_t previous;  // angle of the item read last
  std::uint8_t colour, range;
  std::uint16_t start;
  std::uint8_t last;       // the item read last ended the list
  std::uint8_t done;
  std::uint8_t emitted;    // sectors handed out; the list stops at 255
};

int MDB_first_light_flash(MDB_work_area_tag_type* ctx, const MDB_aux_info_type* aux, MDB_light_flash_sws_type* state,
                          MDB_light_flash_type* result);
int MDB_next_light_flash(MDB_work_area_tag_type* ctx, MDB_light_flash_sws_type* state, MDB_light_flash_type* result);
int MDB_first_light_sector(MDB_work_area_tag_type* ctx, const MDB_aux_info_type* aux, MDB_light_sctr_sws_type* state,
                           MDB_light_sctr_type* result);
int MDB_next_light_sector(MDB_work_area_tag_type* ctx, MDB_light_sctr_sws_type* state, MDB_light_sctr_type* result);
