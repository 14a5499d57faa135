#pragma once
// Map engine: long text records of the LBL subfile (descriptions attached to
// map objects), read part by part into a caller-sized buffer.

#include "mpl/MDB_pub_lib_eplt.h"

// Decoded parts longer than this are refused with 2: a compressed part is
// decoded whole, and its stated length must not decide what is allocated.
inline constexpr std::uint32_t MDB_LONG_TEXT_MAX_DECODED = 0x10000;

// The reader's state, owned by the caller: set the record number and the
// output buffer, then open and repeat next while `more` is set.
struct MDB_long_text_type {
  std::uint32_t record;
  char* buffer;
  std::uint16_t size;
  std::int64_t position;         // next byte of the current part's data
  std::uint32_t part_count;
  std::uint32_t remaining;       // bytes of the current part's data not passed
  std::uint32_t delivered;       // bytes of the current part handed out
  std::uint32_t decoded_length;  // compressed parts
  std::uint8_t encoding;         // 0 plain
  std::uint8_t table;            // code table of a compressed part
  std::uint8_t more;             // the current part has more to hand out
  std::uint16_t header;          // the part's header word; its low byte goes with the text
  std::uint32_t part;            // parts opened
};

// Positions at the record, reads its part count and the first piece. 3 when
// the section has no such record.
int MDB_lbl_long_text_open(MDB_work_area_tag_type* ctx, MDB_long_text_type* state);
// The next piece, NUL-terminated: the rest of the current part or the next
// part; 3 when every part is read. 1 for a part shorter than its header or
// reaching past the section, 2 for a decoded length above the cap.
int MDB_lbl_long_text_next(MDB_work_area_tag_type* ctx, MDB_long_text_type* state);
