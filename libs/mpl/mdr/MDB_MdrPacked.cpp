// Bit-packed records of the directory index: the European postal codes of
// section 35 with their postal points (section 36), the lists of sections 37
// and 38, and the five tables of the land-survey block.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// Binary digits of n (1 for n <= 1), and the same but 0 for n = 0.
std::uint32_t BitDigits(std::uint32_t n) {
  // Digits are counted by shifting until nothing is left: for n = 5, 5 >> 2 is 1 and 5 >> 3 is 0,
  // so the result is 3. The test against 32 comes first because shifting a 32-bit value by 32 is
  // undefined.
  std::uint32_t bits = 1;
  while (bits < 32 && (n >> bits) != 0) ++bits;
  return bits;
}
std::uint32_t BitDigits0(std::uint32_t n) { return n == 0 ? 0 : BitDigits(n); }

// Record k (0-based) of a bit-packed section. These sections give their
// length in bits (so that length / record size counts the records), and
// their records, count x record size bits, bound every field.
int OpenSectionRecord(const MDB_mdr_ctx* ctx, int section, std::uint32_t k, PackedRecordBits& bits) {
  const MDB_mdr_section_type& s = ctx->sections[section];
  // k is 0-based, so k equal to the count is already outside, and an empty section refuses every
  // k. The record size is in bits here, not bytes.
  if (k >= s.count || s.record_size == 0 || !MDB_file_is_open(ctx->file)) return MDB_FAIL;
  // The products are formed in 64 bits because count x bits can exceed 32 bits. With 37-bit
  // records, record k = 3 starts at bit 111, usually in the middle of a byte.
  return bits.Open(ctx, s.offset, std::uint64_t{s.count} * s.record_size, std::uint64_t{k} * s.record_size);
}

// Record n (1-based) of a land-survey table, bounded by count x record size.
int OpenSurveyRecord(const MDB_mdr_ctx* ctx, int level, std::uint32_t n, PackedRecordBits& bits) {
  const MDB_mdr_survey_table_type& t = ctx->survey[level];
  // Record 0 means "none" and must be refused before n - 1 is formed below, where it would wrap to
  // a huge index.
  if (n == 0 || n > t.count || t.record_bits == 0 || !MDB_file_is_open(ctx->file)) return MDB_FAIL;
  // With 45-bit records, record 3 starts at bit 90.
  const std::uint64_t start = std::uint64_t{n - 1} * t.record_bits;
  if (int st = bits.Open(ctx, t.offset, std::uint64_t{t.count} * t.record_bits, start)) return st;
  return MDB_OK;
}

std::uint32_t SurveyCount(const MDB_mdr_ctx* ctx, int level) { return ctx->survey[level].count; }

// Reads through a 32-bit temporary because the bit reader delivers 32-bit values. The cast drops
// high bits silently, so the width passed must fit the field's type. On failure the field keeps
// its earlier value.
template <class Narrow>
int ReadNarrow(PackedRecordBits& bits, std::uint32_t width, Narrow* out) {
  std::uint32_t v = 0;
  if (int st = bits.Read(width, &v)) return st;
  *out = static_cast<Narrow>(v);
  return MDB_OK;
}

// A list value of section 37 or 38 (1-based).
int ReadListValue(const MDB_mdr_ctx* ctx, int section, std::uint32_t n, std::uint32_t* value) {
  *value = 0;
  if (n == 0) return MDB_FAIL;
  PackedRecordBits bits;
  if (int st = OpenSectionRecord(ctx, section, n - 1, bits)) return st;
  // The whole record is the value, so the record size doubles as the field width.
  return bits.Read(ctx->sections[section].record_size, value);
}

// The first-child field of record n of a level.
int ReadFirstChild(const MDB_mdr_ctx* ctx, int level, std::uint32_t n, std::uint32_t* first) {
  // Each parent level has its own record type, and in all four the first-child number is the last
  // field, so the whole record is decoded to reach it. Areas are the lowest level and end in the
  // default.
  switch (level) {
    case MDB_PLS_STATE: {
      MDB_mdr_pls_state_type r{};
      const int st = MDB_mdr_read_pls_state(ctx, n, &r);
      *first = r.first_township;
      return st;
    }
    case MDB_PLS_TOWNSHIP: {
      MDB_mdr_pls_township_type r{};
      const int st = MDB_mdr_read_pls_township(ctx, n, &r);
      *first = r.first_range;
      return st;
    }
    case MDB_PLS_RANGE: {
      MDB_mdr_pls_range_type r{};
      const int st = MDB_mdr_read_pls_range(ctx, n, &r);
      *first = r.first_section;
      return st;
    }
    case MDB_PLS_SECTION: {
      MDB_mdr_pls_section_type r{};
      const int st = MDB_mdr_read_pls_section(ctx, n, &r);
      *first = r.first_area;
      return st;
    }
    default: return MDB_FAIL;
  }
}

}  // namespace

// Unlike the other readers here, i is 0-based, because section 35 stores its point as an index
// from 0.
int MDB_mdr_read_section36(const MDB_mdr_ctx* ctx, MDB_mdr_postal_point_type* point, std::uint32_t i) {
  *point = MDB_mdr_postal_point_type{};
  const std::uint32_t flags = Flags(ctx, 36);
  PackedRecordBits bits;
  if (int st = OpenSectionRecord(ctx, 36, i, bits)) return st;
  if (int st = bits.Read(BitDigits(Count(ctx, 1)), &point->map)) return st;
  // The low five flag bits hold the offset's width less one: 0x0F means 16 bits and 0x1F the full
  // 32.
  if (int st = bits.Read((flags & 0x1F) + 1, &point->offset)) return st;
  // Flag 0x20 says which table the place refers to, 29 or 28, and the field is just wide enough
  // for that table's count. The wrong table would give a wrong width.
  return bits.Read(BitDigits0(Count(ctx, (flags & 0x20) ? 29 : 28)), &point->place);
}

int MDB_mdr_read_section35(const MDB_mdr_ctx* ctx, MDB_mdr_epcode_type* code, std::uint32_t n) {
  *code = MDB_mdr_epcode_type{};
  code->string = 0xFFFFFFFFu;
  const std::uint32_t flags = Flags(ctx, 35);
  const std::uint32_t points = Count(ctx, 36);
  // Without points there is nothing to refer to, and points - 1 below would wrap and ask for a
  // 32-bit field.
  if (n == 0 || points == 0) return MDB_FAIL;
  PackedRecordBits bits;
  int st = OpenSectionRecord(ctx, 35, n - 1, bits);
  // The largest index is points - 1, so 8 points need 3 bits. Taking the width from the count
  // itself would give 4 and shift every later field.
  if (st == MDB_OK) st = bits.Read(BitDigits(points - 1), &code->point);
  if (st == MDB_OK) st = ReadNarrow(bits, 8, &code->element);
  // The string width is kept in bytes and converted to bits: 3 bytes become 24 bits. A field whose
  // flag is clear takes up no bits at all.
  if (st == MDB_OK && (flags & 1)) st = bits.Read(8u * ctx->w_str, &code->string);
  if (st == MDB_OK && (flags & 2)) st = ReadNarrow(bits, 1, &code->flag);
  // A record that broke off must not hand out a partly read string offset, so the "no string"
  // value is put back.
  if (st != MDB_OK) {
    code->string = 0xFFFFFFFFu;
    return st;
  }
  return MDB_mdr_read_section36(ctx, &code->postal_point, code->point);
}

int MDB_mdr_read_section37(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* value) {
  return ReadListValue(ctx, 37, n, value);
}

int MDB_mdr_read_section38(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint32_t* value) {
  return ReadListValue(ctx, 38, n, value);
}

int MDB_mdr_read_pls_state(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_state_type* state) {
  *state = MDB_mdr_pls_state_type{};
  state->string = 0xFFFFFFFFu;
  // These flags belong to the state table and only say whether a string is stored; the area
  // reference below takes its width from the flags of the area table.
  const std::uint32_t flags = ctx->survey[MDB_PLS_STATE].flags;
  PackedRecordBits bits;
  int st = OpenSurveyRecord(ctx, MDB_PLS_STATE, n, bits);
  if (st == MDB_OK && (flags & 1)) st = bits.Read(8u * ctx->w_str, &state->string);
  if (st == MDB_OK) st = ReadNarrow(bits, 7, &state->meridian);
  if (st == MDB_OK) st = bits.Read(BitDigits(Count(ctx, 1)), &state->map);
  // The width is worked out as for the value field of an area record, so the two fields have the
  // same size. Both lines must change together.
  if (st == MDB_OK) st = bits.Read((ctx->survey[MDB_PLS_AREA].flags & 0x0F) + 1, &state->area_reference);
  // Child numbers count from 1 and 0 means no children, so the width comes from the count itself:
  // 8 townships need 4 bits, not 3.
  if (st == MDB_OK) st = bits.Read(BitDigits(SurveyCount(ctx, MDB_PLS_TOWNSHIP)), &state->first_township);
  if (st != MDB_OK) state->string = 0xFFFFFFFFu;
  return st;
}

int MDB_mdr_read_pls_township(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_township_type* township) {
  *township = MDB_mdr_pls_township_type{};
  PackedRecordBits bits;
  if (int st = OpenSurveyRecord(ctx, MDB_PLS_TOWNSHIP, n, bits)) return st;
  if (int st = ReadNarrow(bits, 1, &township->direction)) return st;
  if (int st = ReadNarrow(bits, 2, &township->fraction)) return st;
  // Nine bits hold numbers from 0 to 511.
  if (int st = ReadNarrow(bits, 9, &township->number)) return st;
  return bits.Read(BitDigits(SurveyCount(ctx, MDB_PLS_RANGE)), &township->first_range);
}

int MDB_mdr_read_pls_range(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_range_type* range) {
  *range = MDB_mdr_pls_range_type{};
  PackedRecordBits bits;
  if (int st = OpenSurveyRecord(ctx, MDB_PLS_RANGE, n, bits)) return st;
  if (int st = ReadNarrow(bits, 1, &range->direction)) return st;
  if (int st = ReadNarrow(bits, 2, &range->fraction)) return st;
  // This extra bit sits between fraction and number and is the only difference in layout from a
  // township record. Leaving it out would shift the number and the child field.
  if (int st = ReadNarrow(bits, 1, &range->alternate)) return st;
  if (int st = ReadNarrow(bits, 9, &range->number)) return st;
  return bits.Read(BitDigits(SurveyCount(ctx, MDB_PLS_SECTION)), &range->first_section);
}

int MDB_mdr_read_pls_section(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_section_type* section) {
  *section = MDB_mdr_pls_section_type{};
  PackedRecordBits bits;
  if (int st = OpenSurveyRecord(ctx, MDB_PLS_SECTION, n, bits)) return st;
  // A section has no direction or fraction; its 10-bit number runs from 0 to 1023.
  if (int st = ReadNarrow(bits, 10, &section->number)) return st;
  return bits.Read(BitDigits(SurveyCount(ctx, MDB_PLS_AREA)), &section->first_area);
}

int MDB_mdr_read_pls_area(const MDB_mdr_ctx* ctx, std::uint32_t n, MDB_mdr_pls_area_type* area) {
  *area = MDB_mdr_pls_area_type{};
  PackedRecordBits bits;
  if (int st = OpenSurveyRecord(ctx, MDB_PLS_AREA, n, bits)) return st;
  if (int st = bits.Read(BitDigits(Count(ctx, 1)), &area->map)) return st;
  // File order: south, west, north, east.
  std::int32_t* order[4] = {&area->bounds.south, &area->bounds.west, &area->bounds.north, &area->bounds.east};
  for (std::int32_t* c : order) {
    std::uint32_t v = 0;
    // Each bound is stored in 24 bits and moved up by 8, so that its top bit becomes the sign of
    // the 32-bit value: 0xC00000 becomes 0xC0000000, a negative coordinate. The low eight bits are
    // always zero.
    if (int st = bits.Read(24, &v)) return st;
    *c = static_cast<std::int32_t>(v << 8);
  }
  // The low four flag bits hold the width less one, so the value takes 1 to 16 bits.
  return ReadNarrow(bits, (ctx->survey[MDB_PLS_AREA].flags & 0x0F) + 1, &area->value);
}

int MDB_mdr_pls_children(const MDB_mdr_ctx* ctx, int level, std::uint32_t n, std::uint32_t* first,
                         std::uint32_t* last) {
  *first = 0;
  *last = 0;
  // Areas have no children. The check also keeps level + 1, used below as the child table's index,
  // within the five tables.
  if (level < MDB_PLS_STATE || level > MDB_PLS_SECTION) return MDB_FAIL;
  if (int st = ReadFirstChild(ctx, level, n, first)) return st;
  const std::uint32_t children = SurveyCount(ctx, level + 1);
  // The last record has no successor to end its run, so it takes all the remaining children. A
  // number beyond the table has already failed in the read above.
  if (n >= SurveyCount(ctx, level)) {
    *last = children;
  } else {
    std::uint32_t next = 0;
    // A run ends just before the next record's first child. With first = 5, next = 9 and 20
    // children the run is 5..8; a next of 40 is cut to 20. If both first children are equal, last
    // is one less than first and the run is empty.
    if (int st = ReadFirstChild(ctx, level, n + 1, &next)) return st;
    // A damaged table whose next first child lies before this one's has no
    // children here; a run never reaches beyond the child table.
    *last = next == 0 ? 0 : std::min(next - 1, children);
  }
  if (*first == 0) *last = 0;
  return MDB_OK;
}
