#pragma once
// Map engine: the traffic subfile ("KORVEX TRF"), opened by path: its header
// and the country records that say where each country's traffic location
// data lies. The traffic trimmer of map sets reads the records one by one.

#include "mpl/MDB_pub_lib_eplt.h"

// The traffic state, owned by the caller; zero it before the first open and
// close it with MDB_trf_close.
struct MDB_trf_info_type {
  MDB_file_hndl_type file;
  std::uint32_t data_base;
  std::uint32_t data_end;  // relative to the base
  std::uint32_t word31, word35, word41;
  std::uint32_t extra_limit;
  std::uint32_t country_offset;
  std::uint16_t country_record_size;
  std::uint16_t country_count;
  std::uint32_t second_offset;
  std::uint16_t second_record_size;
  std::uint16_t second_count;
  std::uint16_t word39;
  std::uint8_t coordinate_width;
  std::uint8_t byte22;
  std::uint32_t word69;
  std::uint8_t* second;  // the whole second section, or null
};

// One of a country's three tables (point locations, roads, areas): where it
// starts, the size of its records as stored, and its record count, which the
// file does not store: the distance to the next table's start divided by the
// record size (0 for a size of 0).
struct MDB_trf_list_type {
  std::uint32_t reference;
  std::uint16_t record_size;
  std::uint32_t count;
};

struct MDB_trf_country_type {
  std::uint16_t record;  // in
  std::uint8_t code_a;
  std::uint8_t code_c;
  std::uint8_t count_d;  // 1-32
  std::uint8_t code_b;
  std::uint8_t record_byte;
  std::int32_t edges[4];
  MDB_trf_list_type lists[3];
  std::uint32_t extra[3];
};

// Opens a local file by path (`user_data` is not used): 0, or 1 when the
// slot is taken or the file cannot be opened. Defined by the map layer's
// file callbacks.
int MDB_file_open_path(void* user_data, MDB_file_hndl_type* slot, const char* path);

// Closes a file opened before, then opens `path` through `open_path` (null:
// MDB_file_open_path) and reads the header: 1 for a wrong type string or
// format word, a coordinate width of 0 or above 32, counts beyond 16 bits or
// a second section outside the file.
int MDB_trf_open(MDB_trf_info_type* trf, const char* path, void* user_data,
                 int (*open_path)(void*, MDB_file_hndl_type*, const char*) = nullptr);
void MDB_trf_close(MDB_trf_info_type* trf);
// 3 when the record number is not below the country count.
int MDB_trf_read_country(MDB_trf_info_type* trf, MDB_trf_country_type* country);
// A number of 1-4 bytes by its limit (below 0x100, 0x10000, 0x1000000,
// else 4 bytes), little-endian, from a byte-aligned stream.
int MDB_read_sized(MDB_bitstream_type* stream, std::uint32_t limit, std::uint32_t* value);
// Such a number followed by a u16 record size.
int MDB_read_sized_and_size(MDB_bitstream_type* stream, std::uint32_t limit, std::uint32_t* value,
                            std::uint16_t* size);
