// Feature records of the directory index: type groups, features by type,
// the feature table with its next-record chains and the shared labels of
// section 34.

#include "mpl/MDB_pub_mdr.h"
#include "mpl/mdr/MDB_MdrInternal.h"

using namespace mdb::mdr;

namespace {

// A label of 3 bytes keeps its run bit in bit 31; 4 bytes are taken whole.
int ReadLabel(Cursor& c, std::uint8_t width, std::uint32_t* label) {
  if (int st = c.Read(width, label)) return st;
  // Bit 23 moves up to bit 31, so 0x800005 becomes 0x80000005 and callers test the same run bit
  // for either width.
  if (width == 3 && (*label & 0x800000)) *label = (*label & ~0x800000u) | 0x80000000u;
  return MDB_OK;
}

void SetFlags(std::uint32_t b, MDB_mdr_feature_type* f) {
  f->flag1 = (b >> 7) & 1;
  f->flag2 = (b >> 6) & 1;
  f->language = b & 0x3F;
}

// Fields are read strictly in stored order, and the section flags decide which exist and how wide
// they are. Skipping or reordering one would shift each later field.
int ReadOnce(const MDB_mdr_ctx* ctx, MDB_mdr_feature_type* f, std::uint32_t n) {
  *f = MDB_mdr_feature_type{};
  // These values stand when the record has no string field, flag byte or shared label.
  f->string = 0xFFFFFFFFu;
  f->flag1 = f->flag2 = 1;
  const std::uint32_t flags = ctx->sections[11].flags;
  const std::uint8_t labelWidth = (flags & 0x200) ? 4 : 3;
  Cursor c;
  if (int st = c.Open(ctx, 11, n)) return st;
  if (int st = c.Read(ctx->w_map, &f->map)) return st;
  std::uint32_t v = 0;
  if (flags & 0x100) {
    if (int st = c.Read(4, &v)) return st;
    // Bits 12 to 27 become the high half and the low 12 bits stay; bit 31 then lands in bit 15. So
    // 0x80005003 gives 0x00058003.
    f->object = ((v >> 12) << 16) | (v & 0xFFF);
    f->object = (f->object & ~0x8000u) | ((v >> 31) << 15);
  } else {
    if (int st = c.Read(3, &v)) return st;
    f->object = (((v >> 8) & 0xFFFF) << 16) | (v & 0xFF);
  }
  if (int st = ReadLabel(c, labelWidth, &f->label)) return st;
  // The width comes out as 2 to 5 bytes, and the cursor refuses 5.
  if (flags & 1)
    if (int st = c.Read(((flags >> 2) & 3) + 2, &f->place)) return st;
  if (flags & 2) {
    if (int st = c.Read(ctx->w_str, &f->string)) {
      f->string = 0xFFFFFFFFu;
      return st;
    }
  }
  if (flags & 0x400) {
    if (int st = c.Read(1, &v)) return st;
    SetFlags(v, f);
  }
  // The bit just below the run bit: bit 22 for 3-byte labels, bit 30 for 4-byte ones.
  const std::uint32_t shared = 1u << (8 * labelWidth - 2);
  if ((flags & 0x800) && (f->label & shared)) {
    std::uint8_t b = 0;
    // The low bits are a record number in section 34, whose label and flags replace those read
    // above. The number goes by value, so clearing the label first does no harm.
    if (int st = MDB_mdr_read_feature_label(ctx, f->label & (shared - 1), labelWidth, &f->label, &b)) return st;
    SetFlags(b, f);
  }
  // A width of 0 gives next = 0, which ends the chain.
  if (int st = c.Read((flags >> 14) & 7, &f->next)) return st;
  return c.Read((flags >> 17) & 7, &f->extra);
}

}  // namespace

int MDB_mdr_read_feature_label(const MDB_mdr_ctx* ctx, std::uint32_t n, std::uint8_t label_width,
                               std::uint32_t* label, std::uint8_t* flags) {
  *label = 0;
  *flags = 0;
  if (label_width != 3 && label_width != 4) return MDB_FAIL;
  Cursor c;
  if (int st = c.Open(ctx, 34, n)) return st;
  if (int st = ReadLabel(c, label_width, label)) return st;
  std::uint32_t b = 0;
  if (int st = c.Read(1, &b)) return st;
  *flags = static_cast<std::uint8_t>(b);
  return MDB_OK;
}

// With follow, each record overwrites the previous one, so the caller gets the last of the chain.
int MDB_mdr_read_feature(const MDB_mdr_ctx* ctx, MDB_mdr_feature_type* feature, std::uint32_t n, bool follow) {
  int st = ReadOnce(ctx, feature, n);
  // A chain of distinct records visits each feature at most once.
  const std::uint32_t records = ctx->sections[11].count;
  for (std::uint32_t pass = 1; follow && st == MDB_OK && feature->next != 0; ++pass) {
    if (pass > records) return MDB_FAIL;  // the chain runs in a cycle
    st = ReadOnce(ctx, feature, feature->next);
  }
  return st;
}

int MDB_mdr_read_feature_main(const MDB_mdr_ctx* ctx, MDB_mdr_feature_type* feature, std::uint32_t n) {
  return MDB_mdr_read_feature(ctx, feature, n, true);
}

int MDB_mdr_read_feature_group(const MDB_mdr_ctx* ctx, MDB_mdr_feature_group_type* group, std::uint32_t n) {
  *group = MDB_mdr_feature_group_type{};
  const MDB_mdr_section_type& s = ctx->sections[9];
  Cursor c;
  if (int st = c.Open(ctx, 9, n)) return st;
  std::uint32_t type = 0;
  if (int st = c.Read(1, &type)) return st;
  group->type = static_cast<std::uint8_t>(type);
  // The type takes one byte and the number the rest: 3 bytes in a 4-byte record. The test keeps a
  // size of 0 from wrapping.
  return c.Read(s.record_size ? s.record_size - 1 : 0, &group->first);
}

int MDB_mdr_read_feature_by_type(const MDB_mdr_ctx* ctx, MDB_mdr_feature_by_type_type* entry, std::uint32_t n) {
  *entry = MDB_mdr_feature_by_type_type{};
  Cursor c;
  if (int st = c.Open(ctx, 10, n)) return st;
  std::uint32_t subtype = 0;
  if (int st = c.Read(1, &subtype)) return st;
  entry->subtype = static_cast<std::uint8_t>(subtype);
  // The width w10 includes the subtype byte, so 3 leaves a 2-byte number.
  return c.Read(ctx->w10 - 1u, &entry->number);
}
