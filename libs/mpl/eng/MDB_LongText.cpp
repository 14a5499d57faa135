// Long text records of the LBL subfile.
//
// The section is the LBL section at header offset 222 (offset, length); of
// its two option bytes the first is the record shift and the second the
// default code-table byte. Every part must lie inside the section. A
// compressed part is decoded whole on each piece handed out, into a block of
// its decoded length, which is refused above MDB_LONG_TEXT_MAX_DECODED.

#include <algorithm>
#include <cstring>

#include "mpl/MDB_pub_longtext.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

// Compressed data of a part is bounded too: no code is shorter than one bit
// per output byte would need, so more than this cannot be meant.
constexpr std::uint32_t kLongTextMaxCoded = 4 * MDB_LONG_TEXT_MAX_DECODED;

std::int64_t LongTextEnd(const MDB_work_area_tag_type* ctx) {
  // The sum is taken in 64 bits, so an offset and length that together pass 32 bits still give the
  // true end for the bounds checks.
  return std::int64_t{ctx->lbl.section222_offset} + ctx->lbl.section222_length;
}

int LongTextRead(const MDB_work_area_tag_type* ctx, std::int64_t pos, void* out, std::uint32_t n) {
  if (pos < ctx->lbl.section222_offset || pos + n > LongTextEnd(ctx)) return MDB_FAIL;
  return MDB_file_read(ctx->lbl.file, pos, out, n);
}

// Reads a part's header at the current position and leaves the position on its first data byte.
// The leading length counts everything after itself, so each header field is taken off it: length
// 10 with a two-byte decoded length and a table byte leaves 10 - 2 - 2 - 1 = 5 data bytes.
int LongTextOpenPart(MDB_work_area_tag_type* ctx, MDB_long_text_type* s) {
  std::uint32_t length = 0;
  if (int st = DecodeVarnum(
          [&](std::uint8_t* b) {
            const int r = LongTextRead(ctx, s->position, b, 1);
            ++s->position;
            return r;
          },
          &length))
    return st;
  if (length < 2) return MDB_FAIL;
  std::uint8_t h[2];
  if (int st = LongTextRead(ctx, s->position, h, 2)) return st;
  s->position += 2;
  length -= 2;
  s->header = U16(h);
  // Bits 10 to 12 hold the encoding, bits 13 and 14 the width of the decoded length less one, and
  // bit 15 announces a table byte. A header of 0xA400 gives encoding 1, a two-byte decoded length
  // and a table byte.
  s->encoding = static_cast<std::uint8_t>((s->header >> 10) & 7);
  s->decoded_length = 0;
  if (s->encoding) {
    const std::uint32_t width = ((s->header >> 13) & 3) + 1;
    std::uint8_t d[4] = {};
    if (width > length) return MDB_FAIL;
    if (int st = LongTextRead(ctx, s->position, d, width)) return st;
    s->position += width;
    length -= width;
    s->decoded_length = MDB_le_unsigned(d, width);
  }
  s->table = ctx->lbl.section222_option[1] & 7;
  if (s->header & 0x8000) {
    std::uint8_t t = 0;
    if (length < 1) return MDB_FAIL;
    if (int st = LongTextRead(ctx, s->position, &t, 1)) return st;
    ++s->position;
    --length;
    s->table = t & 7;
  }
  if (s->position + length > LongTextEnd(ctx)) return MDB_FAIL;
  s->remaining = length;
  s->delivered = 0;
  ++s->part;
  return MDB_OK;
}

int LongTextPlain(MDB_work_area_tag_type* ctx, MDB_long_text_type* s) {
  // One byte is kept for the NUL; the caller has ruled out size 0, which would wrap here. With
  // size 5, ten bytes go out as 4, 4 and 2, and the position then stands on the next part.
  const std::uint32_t n = std::min<std::uint32_t>(s->remaining, s->size - 1u);
  if (int st = LongTextRead(ctx, s->position, s->buffer, n)) return st;
  s->buffer[n] = '\0';
  s->position += n;
  s->remaining -= n;
  s->delivered += n;
  s->more = s->remaining > 0;
  return MDB_OK;
}

int LongTextCoded(MDB_work_area_tag_type* ctx, MDB_long_text_type* s) {
  if (s->decoded_length > MDB_LONG_TEXT_MAX_DECODED || s->remaining > kLongTextMaxCoded) return MDB_NO_ROOM;
  std::uint8_t* coded = nullptr;
  std::uint8_t* decoded = nullptr;
  if (!AllocBlock(coded, std::max<std::uint32_t>(s->remaining, 1)) ||
      !AllocBlock(decoded, std::max<std::uint32_t>(s->decoded_length, 1))) {
    FreeBlock(coded);
    return MDB_NO_ROOM;
  }
  int st = LongTextRead(ctx, s->position, coded, s->remaining);
  if (st == MDB_OK && s->decoded_length) {
    std::uint8_t cached = 0;
    void* block = nullptr;
    std::uint32_t blockSize = 0;
    st = MDB_code_block_get(ctx, s->table, &cached, &block, &blockSize);
    if (st == MDB_OK) {
      std::uint32_t bits = 0;
      const std::int32_t written =
          MDB_code_expand(decoded, static_cast<std::int32_t>(s->decoded_length), static_cast<const std::uint8_t*>(block),
                          blockSize, coded, s->remaining, nullptr, nullptr, &bits);
      // A short expansion is refused as well as a failed one, since the copy below relies on the
      // full decoded length being there.
      if (written < 0 || static_cast<std::uint32_t>(written) != s->decoded_length) st = MDB_FAIL;
    }
    // A block not held by the cache belongs to this call and must be released here; a cached one
    // stays.
    if (!cached) MDB_free(&block);
  }
  if (st == MDB_OK) {
    const std::uint32_t left = s->decoded_length - std::min(s->delivered, s->decoded_length);
    const std::uint32_t n = std::min<std::uint32_t>(left, s->size - 1u);
    std::memcpy(s->buffer, decoded + s->delivered, n);
    s->buffer[n] = '\0';
    s->delivered += n;
    s->more = s->delivered < s->decoded_length;
    // Position and remaining stay on the whole coded data until the last piece is out, because
    // each call reads and decodes it again from its start. Only then does the position move to the
    // next part.
    if (!s->more) {
      s->position += s->remaining;
      s->remaining = 0;
    }
  }
  FreeBlock(coded);
  FreeBlock(decoded);
  return st;
}

}  // namespace

int MDB_lbl_long_text_open(MDB_work_area_tag_type* ctx, MDB_long_text_type* s) {
  const MDB_lbl_info_type& lbl = ctx->lbl;
  s->part_count = s->part = s->remaining = s->delivered = s->decoded_length = 0;
  s->more = 0;
  s->header = 0;
  const std::uint32_t shift = lbl.section222_option[0];
  if (shift >= 32) return MDB_FAIL;
  // The shift is done in 64 bits so that a large record number cannot wrap back into the section.
  // Record 5 with shift 2 starts at byte 20.
  const std::uint64_t rel = std::uint64_t{s->record} << shift;
  if (rel >= lbl.section222_length) return MDB_ABSENT;
  s->position = static_cast<std::int64_t>(lbl.section222_offset + rel);
  std::uint8_t head = 0;
  if (int st = LongTextRead(ctx, s->position, &head, 1)) return st;
  const std::uint32_t width = (head & 3u) + 1;
  std::uint8_t c[4] = {};
  if (int st = LongTextRead(ctx, s->position + 1, c, width)) return st;
  s->position += 1 + width;
  s->part_count = MDB_le_unsigned(c, width);
  return MDB_lbl_long_text_next(ctx, s);
}

int MDB_lbl_long_text_next(MDB_work_area_tag_type* ctx, MDB_long_text_type* s) {
  if (!s->more) {
    if (s->part >= s->part_count) return MDB_ABSENT;
    if (int st = LongTextOpenPart(ctx, s)) return st;
  }
  // Without a buffer the rest of the part is skipped, leaving its header fields for the caller.
  // This also works halfway through a part, as position plus remaining is its end for both plain
  // and coded data.
  if (!s->buffer || s->size == 0) {
    s->position += s->remaining;
    s->remaining = 0;
    s->more = 0;
    return MDB_OK;
  }
  return s->encoding == 0 ? LongTextPlain(ctx, s) : LongTextCoded(ctx, s);
}
