// Optional fields of extended points, lines and areas: the declared fields of
// a section with their presence word, the extra-information block and the
// section trailer.
//
// The extra-information block: its first byte gives the size class of its
// size field. 0x80-0x9F: the low five bits are the size; 0xA0-0xBF: the low
// five bits and one more byte above them; 0xC0-0xDF: the low five bits and two
// more bytes above them (little-endian); 0xE0-0xFF: a variable-length number
// follows and is the size. A first byte below 0x80 is not a block. The
// information record of `size` bytes follows; its first 32-bit field is a
// flag word and its second the label of the object. The point readers keep
// the block's first byte as the object's information reference.

#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Slot of a field by kind (0 area, 2 line, 4 point). Codes: 'A'.. 'H' the
// position slots, 'V' the area value, 'T' the alternative type, 0 skipped.
char SlotOf(std::uint8_t kind, int field) {
  static const char kArea[] = "AEBDCFVH";
  static const char kLine[] = "AEDBF";
  static const char kPoint[] = "DEAB\0TFCGH";
  switch (kind) {
    case 0: return field < 8 ? kArea[field] : 0;
    case 2: return field < 5 ? kLine[field] : 0;
    case 4: return field < 10 ? kPoint[field] : 0;
    default: return 0;
  }
}

std::int32_t* Slot(MDB_ext_fields_type* b, char code) {
  switch (code) {
    case 'A': return &b->a;
    case 'B': return &b->b;
    case 'C': return &b->c;
    case 'D': return &b->d;
    case 'E': return &b->e;
    case 'F': return &b->f;
    case 'G': return &b->g;
    case 'H': return &b->h;
    default: return nullptr;
  }
}

int ReadAt(MDB_work_area_tag_type* ctx, std::uint32_t* pos, void* out, std::uint32_t n) {
  if (std::uint64_t{*pos} + n > 0xFFFFFFFFu) return MDB_FAIL;
  if (int st = MDB_file_read(ctx->rgn.file, *pos, out, n)) return st;
  *pos += n;
  return MDB_OK;
}

int Advance(std::uint32_t* pos, std::uint64_t n) {
  if (*pos + n > 0xFFFFFFFFu) return MDB_FAIL;
  *pos = static_cast<std::uint32_t>(*pos + n);
  return MDB_OK;
}

bool AltTypeAccepted(std::uint16_t v) {
  const std::uint8_t hi = v >> 8, lo = v & 0xFF;
  if (hi <= 0x0A && lo >= 0x35 && lo <= 0x37) return true;
  if (hi == 0x0B && (lo == 0x35 || lo == 0x37)) return true;
  if (hi >= 0x0C && hi <= 0x1F && lo == 0x35) return true;
  if (hi >= 0x18 && hi <= 0x1F && (lo == 0x0B || lo == 0x10)) return true;
  static const std::uint16_t kMore[] = {
      0x050C, 0x060C, 0x070C, 0x0911, 0x0A11, 0x0B11, 0x0C0E, 0x0C0F, 0x0D0D, 0x0D0E, 0x0D0F,
      0x0D14, 0x0E0D, 0x0E0E, 0x0F0D, 0x0F0E, 0x100D, 0x100E, 0x110D, 0x110E, 0x120D, 0x120E,
      0x130B, 0x130D, 0x130E, 0x140B, 0x140D, 0x150B, 0x150D, 0x160B, 0x160D, 0x170B, 0x170D};
  for (std::uint16_t m : kMore)
    if (m == v) return true;
  return false;
}

}  // namespace

bool MDB_alt_type_accepted(std::uint16_t value) { return AltTypeAccepted(value); }

void MDB_ext_fields_reset(MDB_ext_fields_type* b, std::uint8_t kind) {
  *b = MDB_ext_fields_type{};
  b->kind = kind;
  b->a = b->b = b->c = b->d = b->e = b->f = b->g = b->h = -1;
}

int MDB_ext_read_fields(MDB_work_area_tag_type* ctx, const MDB_rgn_ext_section_type* section,
                        std::uint32_t* pos, MDB_ext_fields_type* block) {
  if (block) block->d = block->e = block->f = block->g = block->h = -1;
  const std::uint32_t declared = section->word4;
  std::uint32_t presence = 0xFFFFFFFFu;
  // The presence word has the form of a variable-length number.
  if (declared & (1u << 29))
    if (int st = MDB_read_varnum(ctx->rgn.file, pos, &presence)) return st;
  const std::uint32_t L = ctx->lbl.words410[3][1];
  int k = 0;
  for (int i = 0; i <= 28; ++i) {
    if (!((declared >> i) & 1)) continue;
    if (presence & 1) {
      const std::uint32_t word = k < 16 ? section->flags : section->word6;
      const std::uint32_t c = (word >> (2 * (k % 16))) & 3;
      const char code = block ? SlotOf(block->kind, i) : 0;
      const std::uint32_t fieldPos = *pos;
      if (std::int32_t* slot = block ? Slot(block, code) : nullptr)
        *slot = static_cast<std::int32_t>(fieldPos);
      if (c < 3) {
        if (block && code == 'V') {
          std::uint8_t b[4] = {};
          if (int st = MDB_file_read(ctx->rgn.file, fieldPos, b, c + 1)) return st;
          block->value = U32(b);
        } else if (block && code == 'T' && c == 1) {
          std::uint8_t b[2] = {};
          if (int st = MDB_file_read(ctx->rgn.file, fieldPos, b, 2)) return st;
          block->alt_type = AltTypeAccepted(U16(b)) ? U16(b) : 0;
        }
        if (int st = Advance(pos, c + 1)) return st;
      } else {
        std::uint32_t size = 0;
        if (int st = MDB_read_varnum(ctx->rgn.file, pos, &size)) return st;
        if (block && code == 'V' && L != 0) {
          const std::uint32_t n = L >= 0x1000000 ? 4 : L >= 0x10000 ? 3 : L >= 0x100 ? 2 : 1;
          std::uint8_t b[4] = {};
          if (int st = MDB_file_read(ctx->rgn.file, *pos, b, n)) return st;
          block->value = U32(b);
        }
        if (int st = Advance(pos, size)) return st;
      }
    }
    presence >>= 1;
    ++k;
  }
  return MDB_OK;
}

int MDB_ext_byte_record(MDB_work_area_tag_type* ctx, std::int32_t pos, std::uint32_t* flag,
                        std::uint32_t* value) {
  *flag = 0;
  *value = 0;
  if (pos == -1) return MDB_OK;
  auto at = static_cast<std::uint32_t>(pos);
  std::uint32_t size = 0;
  if (int st = MDB_read_varnum(ctx->rgn.file, &at, &size)) return st;
  if (size == 0) return MDB_FAIL;
  std::uint8_t b[5] = {};
  if (int st = ReadAt(ctx, &at, b, 1)) return st;
  const std::uint32_t n = ((b[0] >> 3) & 3) + 1;
  // The value must lie inside the record, not in whatever follows it.
  if (size < n + 1) return MDB_FAIL;
  if (int st = ReadAt(ctx, &at, b + 1, n)) return st;
  *flag = b[0];
  *value = U32(b + 1);
  return MDB_OK;
}

int MDB_ext_read_extra(MDB_work_area_tag_type* ctx, std::uint8_t kind, std::uint16_t type,
                       std::uint8_t subtype, std::uint32_t* pos, MDB_point_detail_type* detail) {
  (void)kind;
  (void)type;
  (void)subtype;
  std::uint8_t b[3] = {};
  if (int st = ReadAt(ctx, pos, b, 1)) return st;
  std::uint32_t size = 0;
  if (b[0] < 0x80) return MDB_FAIL;
  if (b[0] < 0xA0) {
    size = b[0] & 0x1F;
  } else if (b[0] < 0xC0) {
    if (int st = ReadAt(ctx, pos, b + 1, 1)) return st;
    size = (b[0] & 0x1Fu) | (std::uint32_t{b[1]} << 5);
  } else if (b[0] < 0xE0) {
    if (int st = ReadAt(ctx, pos, b + 1, 2)) return st;
    size = (b[0] & 0x1Fu) | (std::uint32_t{U16(b + 1)} << 5);
  } else {
    if (int st = MDB_read_varnum(ctx->rgn.file, pos, &size)) return st;
  }
  const std::uint32_t record = *pos;
  if (detail) {
    std::uint8_t head[8] = {};
    const std::uint32_t n = size < 8 ? size : 8;
    if (n > 0)
      if (int st = MDB_file_read(ctx->rgn.file, record, head, n)) return st;
    detail->position = static_cast<std::int32_t>(record);
    detail->size = size;
    detail->flags = size >= 4 ? U32(head) : 0;
    detail->label = size >= 8 ? S32(head + 4) : -1;
  }
  return Advance(pos, size);
}

int MDB_ext_skip_trailer(MDB_work_area_tag_type* ctx, const MDB_rgn_ext_section_type* section,
                         std::uint32_t* pos, MDB_point_detail_type* detail) {
  (void)ctx;
  (void)detail;
  std::uint32_t sum = 0;
  for (int i = 0; i < 16; ++i) sum += (section->word3 >> (2 * i)) & 3;
  return Advance(pos, sum);
}
