#pragma once
// Map engine: the linked records of an extended point (further positions
// with a label and small attributes), two bit streams in the RGN or LBL
// subfile walked record by record.

#include "mpl/MDB_pub_lib_eplt.h"

// What the point's information record says of its linked records.
struct MDB_linked_info_type {
  std::uint8_t flags;     // bits 0-3 records, bit 4 labels, bit 5 a second stream
  std::uint8_t where;     // bits 0-2 the first stream's bit offset, bit 3 set: RGN, clear: LBL
  std::uint32_t position; // byte position of the first stream
};

struct MDB_linked_walk_type {
  const MDB_linked_info_type* info;
  std::uint8_t started;
  std::uint8_t left;            // records still to read
  std::uint32_t first_byte;     // next bit of the first stream
  std::uint8_t first_bit;
  std::uint32_t second_byte;    // next bit of the second stream
  std::uint8_t second_bit;
  // The current record.
  std::int32_t lon, lat;
  std::uint8_t flag;            // 0 when the longitude field's bit 23 is set
  std::uint32_t label;          // 22 bits, 0 none
  std::uint8_t label_kind;      // 2 bits
  std::uint8_t value;           // 6 bits
  std::uint16_t attributes;     // the 9 attribute bits of the second stream
  std::int16_t number;          // the signed 16-bit value (attribute bit 7)
  std::uint8_t in_sublist;
};

// 1 without state or information; 3 when the record announces none.
int MDB_linked_first(MDB_work_area_tag_type* ctx, MDB_linked_walk_type* walk);
// The next record, or the next entry of the current record's sub-list; 3
// when no records are left.
int MDB_linked_next(MDB_work_area_tag_type* ctx, MDB_linked_walk_type* walk);
