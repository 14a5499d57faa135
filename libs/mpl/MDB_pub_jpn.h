#pragma once
// Map engine: the Japanese address tables of the LBL subfile — prefectures,
// their cities and the cities' housing areas — read by number, found by
// name and stepped through for the address pages' lists.

#include "mpl/MDB_pub_lib_eplt.h"

struct MDB_jpn_prefecture_type {
  std::int64_t companion;        // offset of its part of the prefecture index, -1 none
  std::uint32_t companion_size;
  std::uint32_t first_city, last_city;
  std::int32_t label;
  std::int32_t second_label;     // -1 absent
};

struct MDB_jpn_city_type {
  std::int64_t companion;        // offset of its part of the city index, -1 none
  std::uint32_t companion_size;
  std::int32_t label;
  std::int32_t second_label;
  std::uint32_t first_area, last_area;
};

struct MDB_jpn_housing_area_type {
  std::int32_t label;            // -1 absent
  std::int32_t second_label;     // -1 absent
  std::int32_t lat, lon;         // map units, 0x80000000 absent
};

// One name search, owned by the map layer. Set the text buffer, its size,
// the compare length (sort elements; 0 compares the whole name), the mode
// (bit 3: stepping wraps around at the ends) and, for cities and housing
// areas, the parent's number.
struct MDB_jpn_search_type {
  char* text;
  std::uint8_t compare_length;
  std::uint16_t size;
  std::uint32_t mode;
  std::uint32_t record;       // current record number
  std::uint32_t index;        // current index in the sorted list
  std::uint32_t first, last;  // the parent's child range
  std::int32_t label;         // label of the current record
  std::uint8_t bits;          // width of the sorted list's entries
  std::int64_t companion;     // the parent's part of the sorted lists
  std::uint32_t companion_size;
  std::uint32_t parent;
  std::uint8_t sorted;
};

int MDB_jpn_read_prefecture(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_prefecture_type* out);
int MDB_jpn_read_city(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_city_type* out);
int MDB_jpn_read_housing_area(MDB_work_area_tag_type* ctx, std::int32_t n, MDB_jpn_housing_area_type* out);
int MDB_jpn_find_prefecture(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* state,
                            std::uint8_t sorted);
int MDB_jpn_find_city(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* state, std::uint8_t sorted);
int MDB_jpn_find_housing_area(MDB_work_area_tag_type* ctx, const char* name, MDB_jpn_search_type* state,
                              std::uint8_t sorted);
// Direction 1 forward, 0 backward.
int MDB_jpn_step_prefecture(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* state, std::uint8_t direction);
int MDB_jpn_step_city(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* state, std::uint8_t direction);
int MDB_jpn_step_housing_area(MDB_work_area_tag_type* ctx, MDB_jpn_search_type* state, std::uint8_t direction);
