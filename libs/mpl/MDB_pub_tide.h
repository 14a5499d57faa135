#pragma once
// Map engine: tide, current and tidal stream stations of marine maps. The
// harmonic data lies in the tide section of the LBL subfile; stations are
// point objects of type 0x1D whose subtype tells the kind. Every reader takes
// the map context first and returns 0, 3 (absent, out of range, another type
// or subtype) or 1 (a record cut by the section's end, or a field wider than
// its bytes), or a file status.

#include "mpl/MDB_pub_lib_eplt.h"

// Width in bytes of a reference stored in a record: 1 for a section of at
// most 256 bytes, 2 up to 65536, 3 up to 16777216, else 0 (none can be
// stored; such a reference reads as -1).
std::uint8_t MDB_tide_ref_width(std::uint32_t section_length);

struct MDB_tide_ref_info_type {
  std::int32_t reference;      // from the section start; -1 none
  std::int16_t time_zone;      // minutes
  std::int32_t level;          // the 16-bit level, negated for flagged stream stations
  std::uint8_t header_size;    // 3, or 4 with the minutes byte
  std::uint32_t stream_flag;   // 0x80000000 or 0
  std::uint32_t default_amplitude2;  // 12 bits in the top of the word
};

struct MDB_tide_constituent_type {
  std::uint32_t amplitude;   // 12 bits in the top of the word
  std::uint8_t number;
  std::uint16_t phase;       // 10, 15 or 16 bits
  std::int32_t correction;   // 0 when absent
  std::uint32_t amplitude2;  // 12 bits in the top; the station's default when absent
};

struct MDB_tide_constituent_ws_type {
  MDB_tide_constituent_type constituent;
  std::int64_t position;  // file position of the next record, -1 after the last
  std::uint32_t default_amplitude2;
};

int MDB_tide_read_header(MDB_work_area_tag_type* ctx, MDB_tide_ref_info_type* info);
int MDB_tide_read_stream_header(MDB_work_area_tag_type* ctx, MDB_tide_ref_info_type* info);
int MDB_tide_first_constituent(MDB_work_area_tag_type* ctx, const MDB_tide_ref_info_type* info,
                               MDB_tide_constituent_ws_type* work);
int MDB_tide_next_constituent(MDB_work_area_tag_type* ctx, MDB_tide_constituent_ws_type* work);

struct MDB_tide_station_type {
  std::int32_t reference;
  std::int16_t time_zone;  // minutes
  std::uint16_t value_a;
  std::uint16_t flags;     // S
  std::uint32_t p[6];      // P1-P6, 12 bits in the top of each word
  std::uint16_t k[4];      // K1-K4
  std::uint16_t k5, k6;
  std::int32_t further;    // reference of a further station, -1 none
  std::uint8_t h, g;       // the heads of tables B and A
  std::uint16_t table_a;   // position of table A within the record (its head byte)
  std::uint16_t table_b;   // position of table B within the record (its head byte)
};

int MDB_tide_read_station(MDB_work_area_tag_type* ctx, std::int32_t reference, MDB_tide_station_type* station);
// Table A: value A x a + (values 0 to n) x b; n is 0-7, else 3.
int MDB_tide_offset_a(MDB_work_area_tag_type* ctx, const MDB_tide_station_type* station, std::uint32_t n,
                      std::int32_t* value, std::uint16_t* scale);
// Table B: the first n - 1 values (n 1-12, else 3) of list 0, 2, 4 or 6.
int MDB_tide_offset_b(MDB_work_area_tag_type* ctx, const MDB_tide_station_type* station, std::uint32_t n,
                      std::uint32_t list, std::int32_t* value, std::uint16_t* scale);
// Base plus the first n (0-12, else 3) of the twelve monthly values.
int MDB_tide_monthly_value(MDB_work_area_tag_type* ctx, std::int32_t reference, std::uint32_t n,
                           std::int32_t* value, std::uint16_t* scale);
// Replaces markers by their neighbours; false when every entry is the marker.
bool MDB_tide_fill_table(std::int32_t table[13], std::int32_t marker);

// The point a station record belongs to: its type and subtype, its
// information reference (point properties of the LBL subfile, -1 none) and
// the flags of its information.
struct MDB_station_point_type {
  std::uint16_t type;
  std::uint8_t subtype;
  std::int32_t info;
  std::uint32_t info_flags;
};

struct MDB_tide_point_type {
  std::int32_t reference;
  std::int16_t time_zone;
  std::int16_t time_offset[2];
  std::uint16_t height_factor[2];  // 100 by default
  std::int16_t height_offset[2];
};

struct MDB_current_point_type {
  std::uint8_t kind;  // 2 when the information flags have bit 3, else 0
  std::int32_t reference;
  std::uint16_t direction[2];
  std::int16_t time_zone;
  std::uint16_t factor[2];         // 100 by default
  std::int16_t time_offset[4];     // T0-T3
};

struct MDB_tidal_stream_type {
  std::int32_t reference;  // reference station
  std::int32_t levels_ref;
  std::uint16_t flags;     // T
  std::int32_t table[4][13];  // 511 / 9999 mark missing values before filling
  std::int32_t level[4];
  std::uint8_t has_station;
  MDB_tide_station_type station;  // read when T's low two bits are not 0
  std::int16_t time_zone;
  std::uint16_t factor[2];
  std::int16_t offset[2];
};

int MDB_tide_read_link(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point, std::int32_t* reference);
int MDB_tide_read_point(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point, MDB_tide_point_type* out);
int MDB_current_read_point(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point,
                           MDB_current_point_type* out);
int MDB_tidal_stream_read(MDB_work_area_tag_type* ctx, const MDB_station_point_type* point,
                          MDB_tidal_stream_type* out);
