// Linked records of an extended point.
//
// Both streams are read least significant bit first and reopened at their
// saved bit position on every call. A longitude is the low 23 bits of its
// field shifted left by 8, as stored. The 9 attribute bits of a record are
// kept whole in the walk state. A sub-list ends at its last entry or at the
// end of its stream's file: a stream that runs out is bad data (1), never a
// walk that goes on.

#include "mpl/MDB_pub_linked.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

MDB_file_hndl_type LinkedFile(const MDB_work_area_tag_type* ctx, const MDB_linked_info_type* info) {
  return (info->where & 8) ? ctx->rgn.file : ctx->lbl.file;
}

int LinkedOpen(MDB_file_hndl_type file, std::uint32_t byte, std::uint8_t bit, MDB_bitstream_type* s) {
  return MDB_bitstream_open_file(file, byte, bit, s);
}

void LinkedSave(const MDB_bitstream_type& s, std::uint32_t* byte, std::uint8_t* bit) {
  const std::int64_t at = s.pos * 8 - s.bits;
  *byte = static_cast<std::uint32_t>(at / 8);
  *bit = static_cast<std::uint8_t>(at % 8);
}

int LinkedBits(MDB_bitstream_type* s, std::uint32_t n, std::uint32_t* v) {
  return MDB_bitstream_read_bits(s, n, v) ? MDB_FAIL : MDB_OK;
}

// Moves the stream `bytes` on by reopening it there; the skip must stay
// inside the file.
int LinkedSkipBytes(MDB_file_hndl_type file, MDB_bitstream_type* s, std::uint32_t bytes) {
  std::uint32_t byte = 0;
  std::uint8_t bit = 0;
  LinkedSave(*s, &byte, &bit);
  const std::uint64_t to = std::uint64_t{byte} + bytes;
  if (static_cast<std::int64_t>(to) >= MDB_file_size(file)) return MDB_FAIL;
  return LinkedOpen(file, static_cast<std::uint32_t>(to), bit, s);
}

}  // namespace

int MDB_linked_first(MDB_work_area_tag_type* ctx, MDB_linked_walk_type* w) {
  if (!w || !w->info) return MDB_FAIL;
  const MDB_linked_info_type* info = w->info;
  *w = MDB_linked_walk_type{};
  w->info = info;
  w->started = 1;
  w->left = info->flags & 0x0F;
  w->first_byte = info->position;
  w->first_bit = info->where & 7;
  if (w->left == 0) return MDB_ABSENT;
  if (info->flags & 0x20) {
    const std::uint64_t second = std::uint64_t{info->position} + std::uint64_t{w->left} * ((info->flags & 0x10) ? 9 : 6);
    if (second > 0xFFFFFFFFu) return MDB_FAIL;
    MDB_bitstream_type s;
    if (int st = LinkedOpen(LinkedFile(ctx, info), static_cast<std::uint32_t>(second), w->first_bit, &s)) return st;
    std::uint32_t size = 0;
    if (MDB_bitstream_read_varnum(&s, &size) || size == 0) return MDB_FAIL;
    LinkedSave(s, &w->second_byte, &w->second_bit);
  }
  return MDB_linked_next(ctx, w);
}

int MDB_linked_next(MDB_work_area_tag_type* ctx, MDB_linked_walk_type* w) {
  if (!w || !w->info) return MDB_FAIL;
  if (w->left == 0) return MDB_ABSENT;
  const MDB_linked_info_type* info = w->info;
  const MDB_file_hndl_type file = LinkedFile(ctx, info);
  const bool second = info->flags & 0x20;
  MDB_bitstream_type b;
  if (w->in_sublist) {
    if (int st = LinkedOpen(file, w->second_byte, w->second_bit, &b)) return st;
    std::uint32_t e = 0;
    if (int st = LinkedBits(&b, 32, &e)) return st;
    w->label = e & 0x3FFFFF;
    w->label_kind = (e >> 22) & 3;
    w->value = (e >> 24) & 0x3F;
    if (e & 0x80000000u) {
      w->in_sublist = 0;
      --w->left;
    }
    LinkedSave(b, &w->second_byte, &w->second_bit);
    return MDB_OK;
  }
  MDB_bitstream_type a;
  if (int st = LinkedOpen(file, w->first_byte, w->first_bit, &a)) return st;
  std::uint32_t lat = 0, lon = 0;
  if (int st = LinkedBits(&a, 24, &lat)) return st;
  if (int st = LinkedBits(&a, 24, &lon)) return st;
  w->lat = static_cast<std::int32_t>(lat << 8);
  w->lon = static_cast<std::int32_t>((lon & 0x7FFFFF) << 8);
  w->flag = (lon & 0x800000) ? 0 : 1;
  w->label = 0;
  w->label_kind = 0;
  w->value = 0;
  w->attributes = 0;
  w->number = 0;
  const bool labels = info->flags & 0x10;
  if (labels) {
    std::uint32_t l = 0;
    if (int st = LinkedBits(&a, 24, &l)) return st;
    w->label_kind = (l >> 22) & 3;
    w->label = w->label_kind == 3 ? 0 : l & 0x3FFFFF;
  }
  LinkedSave(a, &w->first_byte, &w->first_bit);
  if (!second) {
    --w->left;
    return MDB_OK;
  }
  if (int st = LinkedOpen(file, w->second_byte, w->second_bit, &b)) return st;
  std::uint32_t attr = 0;
  if (labels) {
    if (int st = LinkedBits(&b, 9, &attr)) return st;
    w->value = attr & 0x3F;
  } else {
    if (int st = LinkedBits(&b, 2, &attr)) return st;
    attr <<= 7;
  }
  w->attributes = static_cast<std::uint16_t>(attr);
  if (attr & 0x80) {
    std::uint32_t v = 0;
    if (int st = LinkedBits(&b, 16, &v)) return st;
    w->number = static_cast<std::int16_t>(v);
  }
  if (attr & 0x100) {
    std::uint32_t skip = 0;
    if (MDB_bitstream_read_varnum(&b, &skip)) return MDB_FAIL;
    if (int st = LinkedSkipBytes(file, &b, skip)) return st;
  }
  const std::uint32_t p = (ctx->tre.ext_flags >> 11) & 7;
  if (p) {
    const std::uint32_t mask = ((1u << p) - 1) << (8 - p);
    std::uint32_t v = 0;
    if (int st = LinkedBits(&b, p, &v)) return st;
    w->lat = static_cast<std::int32_t>((static_cast<std::uint32_t>(w->lat) & ~mask) | (v << (8 - p)));
    if (int st = LinkedBits(&b, p, &v)) return st;
    w->lon = static_cast<std::int32_t>((static_cast<std::uint32_t>(w->lon) & ~mask) | (v << (8 - p)));
  }
  if (attr & 0x40)
    w->in_sublist = 1;
  else
    --w->left;
  LinkedSave(b, &w->second_byte, &w->second_bit);
  return MDB_OK;
}
