// The contents of single extended-object fields, read for the map layer at
// the positions that MDB_ext_read_fields recorded: the two packed values of a
// line's first field, the three of an area's first field, the sized flag
// record that points, lines and areas may carry, and the small value of a
// point's fourth field.
//
// Every reader zeroes its outputs first and leaves them zero on any failure,
// so a caller that ignores the status still sees "no value", never a value
// half read or taken from the bytes after the field.

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Positions 0 and -1 mark a field the object does not have.
bool ExtValueAbsent(std::int32_t pos) { return pos == 0 || pos == -1; }

// The size code of the first field a section declares (word 5, bits 0-1).
std::uint32_t ExtValueFirstSizeCode(const MDB_rgn_ext_section_type& section) { return section.flags & 3; }

int ExtValueRead(MDB_work_area_tag_type* ctx, std::uint32_t pos, std::uint8_t* out, std::uint32_t n) {
  if (std::uint64_t{pos} + n > 0xFFFFFFFFu) return MDB_FAIL;
  return MDB_file_read(ctx->rgn.file, pos, out, n);
}

// The two bytes of a packed field of 2 or 3 bytes (size codes 1 and 2) at its
// position; a sized field (code 3) holds them after its size, which must
// leave room for them.
int ExtValueTwoBytes(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t sizeCode, std::uint16_t* v) {
  auto at = static_cast<std::uint32_t>(pos);
  if (sizeCode == 3) {
    std::uint32_t size = 0;
    if (int st = MDB_read_varnum(ctx->rgn.file, &at, &size)) return st;
    if (size < 2) return MDB_FAIL;
  }
  std::uint8_t b[2] = {};
  if (int st = ExtValueRead(ctx, at, b, 2)) return st;
  *v = U16(b);
  return MDB_OK;
}

}  // namespace

int MDB_ext_line_pair(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint8_t* high, std::uint8_t* low) {
  *high = 0;
  *low = 0;
  if (ExtValueAbsent(pos) || ExtValueFirstSizeCode(ctx->rgn.ext_lines) != 1) return MDB_FAIL;
  std::uint16_t v = 0;
  if (int st = ExtValueTwoBytes(ctx, pos, 1, &v)) return st;
  *high = static_cast<std::uint8_t>((v >> 6) & 0x0F);
  *low = static_cast<std::uint8_t>(v & 0x3F);
  return MDB_OK;
}

int MDB_ext_area_triple(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint8_t* first, std::uint8_t* second,
                        std::uint8_t* third) {
  *first = 0;
  *second = 0;
  *third = 0;
  const std::uint32_t sizeCode = ExtValueFirstSizeCode(ctx->rgn.ext_areas);
  if (ExtValueAbsent(pos) || sizeCode == 0) return MDB_FAIL;
  std::uint16_t v = 0;
  if (int st = ExtValueTwoBytes(ctx, pos, sizeCode, &v)) return st;
  *first = static_cast<std::uint8_t>((v >> 10) & 0x3F);
  *second = static_cast<std::uint8_t>(v & 0x3F);
  *third = static_cast<std::uint8_t>((v >> 6) & 0x0F);
  return MDB_OK;
}

int MDB_ext_flag_record(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t out[5]) {
  for (int i = 0; i < 5; ++i) out[i] = 0;
  if (pos == -1) return MDB_OK;
  auto at = static_cast<std::uint32_t>(pos);
  std::uint32_t size = 0;
  if (int st = MDB_read_varnum(ctx->rgn.file, &at, &size)) return st;
  if (size < 4) return MDB_FAIL;
  std::uint8_t b[4] = {};
  if (int st = ExtValueRead(ctx, at, b, 4)) return st;
  const std::uint32_t flags = U32(b);
  const std::uint32_t widths[4] = {(flags >> 1) & 3, (flags >> 4) & 3, (flags >> 7) & 3,
                                   (flags & 0xC00) ? (flags >> 10) & 3 : 0};
  // Every value lies inside the record, not in whatever follows it.
  if (4u + widths[0] + widths[1] + widths[2] + widths[3] > size) return MDB_FAIL;
  std::uint32_t values[4] = {};
  at += 4;
  for (int i = 0; i < 4; ++i) {
    std::uint8_t v[4] = {};
    if (widths[i] > 0)
      if (int st = ExtValueRead(ctx, at, v, widths[i])) return st;
    values[i] = U32(v);
    at += widths[i];
  }
  out[0] = flags;
  for (int i = 0; i < 4; ++i) out[i + 1] = values[i];
  return MDB_OK;
}

int MDB_ext_point_value(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t* value) {
  *value = 0;
  const std::uint32_t word5 = ctx->rgn.ext_points.flags;
  // Bits 6-7 of word 5: a 1- or 2-byte field; wider ones are not this value.
  if (ExtValueAbsent(pos) || (word5 & 0x80)) return MDB_FAIL;
  std::uint8_t b[4] = {};
  if (int st = ExtValueRead(ctx, static_cast<std::uint32_t>(pos), b, ((word5 >> 6) & 3) + 1)) return st;
  *value = U32(b);
  return MDB_OK;
}
