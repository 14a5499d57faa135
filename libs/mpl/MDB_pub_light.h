#pragma once
// Map engine: flash patterns and light sectors of navigation aids, two lists
// in the RGN subfile that hang off a light's auxiliary information.

#include "mpl/MDB_pub_lib_eplt.h"

// The fields of a light's auxiliary information that the lists need; the
// positions are RGN file positions (0 none).
struct MDB_aux_info_type {
  std::uint8_t kind;          // 7 a light with sectors, 8 a flash pattern only
  std::uint8_t colour;        // default colour (kind 7)
  std::uint8_t range;         // default range (kind 7)
  std::uint32_t sectors;      // the sector list (kind 7)
  std::uint32_t nibbles;      // the sector colour nibbles (kind 7)
  std::uint32_t flash_count;  // flash entries in the low 8 bits
  std::uint32_t flash;        // the flash list
};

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
