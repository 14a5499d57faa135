// Images of custom draw types: the variants of a type record, their
// information records, palettes and pixels.
//
// The TYP header and its type index have no layout of their own here: the
// caller sets the data section and an index of 8-byte records (u32 type key,
// u32 offset within the data section) sorted by key.
//
// Bits per pixel of a palette image are the bits that index every entry
// (the transparent one included), rounded up to 1, 2, 4 or 8: four entries
// take 2 bits. A palette of more than 256 entries cannot be indexed by a
// byte and is bad data. The depth of a colour-per-pixel image is the depth
// of its colour mode. A whole information record must lie inside the data
// section before any of it is read.

#include <algorithm>
#include <cstdlib>

#include "mpl/MDB_pub_typ.h"
#include "mpl/eng/MDB_Internal.h"

using namespace mdb::impl;

namespace {

constexpr std::uint32_t kTypMaxEntries = 256;

// Carries one lookup through MDB_binary_search as a void pointer: TypCompare takes typ and key
// from it and leaves the found offset, or the error of a failed read, for MDB_typ_find_type to
// pick up.
struct TypIndexSearch {
  const MDB_typ_info_type* typ;
  std::uint32_t key;
  std::uint32_t offset;
  int status;
};

int TypCompare(void* data, std::int32_t index) {
  auto* s = static_cast<TypIndexSearch*>(data);
  std::uint8_t r[8];
  s->status = MDB_file_read(s->typ->file, std::int64_t{s->typ->index_offset} + std::int64_t{index} * 8, r, 8);
  // A failed read is neither a match nor a direction, so it gets a code of its own.
  // MDB_typ_find_type looks at status before the search result, otherwise a read error would pass
  // for a missing key.
  if (s->status) return 3;
  const std::uint32_t key = U32(r);
  if (key == s->key) {
    s->offset = U32(r + 4);
    return 0;
  }
  // 1 means that the wanted key lies below this record, 2 that it lies above.
  return s->key < key ? 1 : 2;
}

std::uint8_t TypDepth(std::uint32_t mode) { return mode == 2 ? 28 : mode == 3 ? 32 : 24; }

// The highest index, entries - 1, decides the width: 5 entries need index 4, which is 3 bits and
// rounds up to 4; 17 entries need index 16, which is 5 bits and rounds up to 8.
std::uint8_t TypBitsPerPixel(std::uint32_t entries) {
  const std::uint32_t bits = entries > 1 ? MDB_bit_length(entries - 1) : 1;
  return static_cast<std::uint8_t>(bits <= 1 ? 1 : bits <= 2 ? 2 : bits <= 4 ? 4 : 8);
}

// One image part: its colours field and what it announces.
struct TypPart {
  std::uint32_t stored;  // colours stored in the palette
  std::uint8_t transparent;
  std::uint8_t depth;
  std::uint8_t bpp;
  std::uint64_t palette_bytes;
  std::uint64_t bitmap_bytes;
};

// Splits a 16-bit colours field: the low 12 bits count the stored colours, bits 12 and 13 hold the
// mode. Field 0x1003 means 3 stored colours of 24 bits and a transparent entry, so 4 entries at 2
// bits; a 16 by 16 image then has 9 palette bytes and 16 * 4 = 64 bitmap bytes. False means too
// many entries for a byte index.
bool TypParsePart(std::uint16_t field, std::uint32_t width, std::uint32_t height, TypPart* p) {
  p->stored = field & 0x0FFF;
  const std::uint32_t mode = (field >> 12) & 3;
  p->transparent = mode == 1;
  p->depth = TypDepth(mode);
  const std::uint64_t pixels = std::uint64_t{width} * height;
  if (p->stored) {
    const std::uint32_t entries = p->stored + p->transparent;
    if (entries > kTypMaxEntries) return false;
    p->bpp = TypBitsPerPixel(entries);
    // The palette is padded to a whole byte once, at its end (3 colours of 28 bits are 84 bits, so
    // 11 bytes), but an index bitmap is padded in each row: 10 pixels at 2 bits take 3 bytes.
    p->palette_bytes = (std::uint64_t{p->stored} * p->depth + 7) / 8;
    p->bitmap_bytes = height * ((std::uint64_t{width} * p->bpp + 7) / 8);
  } else {
    p->bpp = p->depth;
    p->palette_bytes = 0;
    // Colours per pixel run on from row to row and are padded once at the end. Mode 1 puts one
    // extra colour in front, so 16 by 16 pixels take 257 * 24 bits, or 771 bytes.
    p->bitmap_bytes = ((pixels + p->transparent) * p->depth + 7) / 8;
  }
  return true;
}

// The sums are made in 64 bits, so a section near the 32-bit limit cannot wrap round and let a
// read through. MDB_typ_get_point narrows the section in a copy of typ to confine an image record
// with this same check.
int TypRead(const MDB_typ_info_type* typ, std::int64_t pos, void* out, std::uint32_t n) {
  if (pos < typ->data_offset || pos + n > std::int64_t{typ->data_offset} + typ->data_length) return MDB_FAIL;
  return MDB_file_read(typ->file, pos, out, n);
}

// The bitmap of a part: palette indexes as raw bytes, or colours per pixel
// (the transparent colour first) into the colour array.
int TypReadBitmap(MDB_bitstream_type* s, const TypPart& p, std::uint32_t width, std::uint32_t height,
                  MDB_typ_image_buffers_type* b, int small) {
  if (p.stored) {
    // The caller picks the status for a buffer that is too small: MDB_typ_read_image passes
    // MDB_NO_ROOM for the day bitmap and MDB_ABSENT for a separate night bitmap.
    if (p.bitmap_bytes > b->pixel_capacity || !b->pixels) return small;
    if (int st = MDB_bitstream_read_bytes(s, b->pixels, static_cast<std::uint32_t>(p.bitmap_bytes))) return st;
    b->pixel_bytes = static_cast<std::uint32_t>(p.bitmap_bytes);
    return MDB_OK;
  }
  const std::uint32_t pixels = width * height;
  if (pixels > b->colour_capacity || !b->colours) return small;
  std::uint32_t transparent = 0;
  if (p.transparent)
    if (int st = MDB_typ_read_colours(s, p.depth, &transparent, 1, nullptr)) return st;
  if (int st = MDB_typ_read_colours(s, p.depth, b->colours, pixels, p.transparent ? &transparent : nullptr))
    return st;
  b->colour_count = pixels;
  // Zero pixel bytes tell MDB_typ_decode_image that the colour array holds finished pixels and not
  // a palette.
  b->pixel_bytes = 0;
  return MDB_OK;
}

// Moves the stream forward by reading up to 64 bytes at a time into a scratch buffer, so passing
// over a part needs none of the caller's buffers.
int TypSkip(MDB_bitstream_type* s, std::uint64_t bytes) {
  std::uint8_t scratch[64];
  while (bytes) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, sizeof scratch));
    if (int st = MDB_bitstream_read_bytes(s, scratch, n)) return st;
    bytes -= n;
  }
  return MDB_OK;
}

// Drops what is left of a partly read byte. The part sizes are whole bytes, but 28-bit colours can
// end inside one: 3 of them are 84 bits and leave 4 to drop before the next part.
int TypAlign(MDB_bitstream_type* s) {
  std::uint32_t ignored = 0;
  const std::uint32_t pad = s->bits % 8;
  return pad ? MDB_bitstream_read_bits(s, pad, &ignored) : MDB_OK;
}

int TypReadPalette(MDB_bitstream_type* s, const TypPart& p, MDB_typ_image_buffers_type* b) {
  const std::uint32_t entries = p.stored + p.transparent;
  // The transparent entry needs room as well, although the file does not store it.
  if (entries > b->colour_capacity || !b->colours) return MDB_NO_ROOM;
  if (int st = MDB_typ_read_colours(s, p.depth, b->colours, p.stored, nullptr)) return st;
  if (int st = TypAlign(s)) return st;
  // The transparent entry follows the stored colours, so after 3 of them it is index 3. Its top
  // byte is 0xFF, where a 24-bit colour has 0.
  if (p.transparent) b->colours[p.stored] = 0xFF000000u;
  b->colour_count = entries;
  return MDB_OK;
}

}  // namespace

int MDB_typ_find_type(const MDB_typ_info_type* typ, std::uint32_t key, std::int32_t* offset) {
  *offset = -1;
  if (typ->index_count == 0 || typ->index_count > 0x7FFFFFFF) return MDB_ABSENT;
  TypIndexSearch search{typ, key, 0, MDB_OK};
  std::int32_t at = -1;
  const std::int32_t r =
      MDB_binary_search(TypCompare, &search, 0, static_cast<std::int32_t>(typ->index_count - 1), &at);
  if (search.status) return search.status;
  // An offset above 31 bits would turn negative in the signed result, where -1 stands for nothing
  // found.
  if (r <= 0 || search.offset > 0x7FFFFFFF) return MDB_ABSENT;
  *offset = static_cast<std::int32_t>(search.offset);
  return MDB_OK;
}

int MDB_typ_read_colours(MDB_bitstream_type* s, std::uint8_t bits, std::uint32_t* colours, std::uint32_t count,
                         const std::uint32_t* transparent) {
  if (bits != 24 && bits != 28 && bits != 32) return MDB_FAIL;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t v = 0;
    if (int st = MDB_bitstream_read_bits(s, bits, &v)) return st;
    if (bits == 28) {
      const std::uint32_t alpha = v >> 24;
      // Four alpha bits are spread over eight by a factor of 16, with 15 set apart so that it
      // reaches the full 255: 8 becomes 128, 14 becomes 224.
      v = (v & 0xFFFFFF) | ((alpha == 15 ? 0xFFu : alpha * 16) << 24);
    }
    // The transparent colour was read through this function too, so both sides are compared in the
    // same widened form.
    colours[i] = transparent && v == *transparent ? 0xFF000000u : v;
  }
  return MDB_OK;
}

int MDB_typ_read_image_info(std::int64_t position, const MDB_typ_info_type* typ, MDB_typ_image_info_type* info) {
  *info = MDB_typ_image_info_type{};
  info->position = -1;
  std::uint8_t h[5];
  if (position < 0) return MDB_FAIL;
  if (int st = TypRead(typ, position, h, 3)) return st;
  info->record_flags = h[0];
  info->width = h[1];
  info->height = h[2];
  // With neither image bit set the result is MDB_OK with the sizes filled in and position still
  // -1, so a caller must test position as well as the status.
  if ((h[0] & 3) == 0) return MDB_OK;
  if (int st = TypRead(typ, position + 3, h + 3, 2)) return st;
  TypPart day{}, night{};
  if (!TypParsePart(U16(h + 3), h[1], h[2], &day)) return MDB_FAIL;
  std::int64_t end = position + 5 + static_cast<std::int64_t>(day.palette_bytes + day.bitmap_bytes);
  if (h[0] & 2) {
    std::uint8_t f[2];
    if (int st = TypRead(typ, end, f, 2)) return st;
    if (!TypParsePart(U16(f), h[1], h[2], &night)) return MDB_FAIL;
    end += 2 + static_cast<std::int64_t>(night.palette_bytes);
    // Bit 1 announces a night palette, and both bits together a night bitmap behind it. With bit 1
    // alone the night palette is used on the day bitmap, so no further bitmap bytes are counted.
    if ((h[0] & 3) == 3) end += static_cast<std::int64_t>(night.bitmap_bytes);
    info->night_count = night.stored + night.transparent;
    info->night_depth = night.depth;
    info->night_bpp = night.bpp;
  }
  if (end > std::int64_t{typ->data_offset} + typ->data_length) return MDB_FAIL;
  // Set only after the whole record has proved to lie inside the section. It points past the 3
  // header bytes and the 2-byte colours field, at the day palette; MDB_typ_read_image goes back 5
  // bytes to find the record again.
  info->position = position + 5;
  info->day_count = day.stored + day.transparent;
  info->day_depth = day.depth;
  info->day_bpp = day.bpp;
  info->flags = static_cast<std::uint8_t>(day.transparent | (night.transparent << 1));
  return MDB_OK;
}

int MDB_typ_choose_image(const MDB_typ_info_type* typ, std::uint32_t key, std::uint8_t width, std::uint8_t height,
                         MDB_typ_image_info_type* info) {
  *info = MDB_typ_image_info_type{};
  info->position = -1;
  std::int32_t offset = -1;
  if (int st = MDB_typ_find_type(typ, key, &offset)) return st;
  if (width == 0 && height == 0) width = height = 16;
  std::int64_t pos = std::int64_t{typ->data_offset} + offset;
  std::uint8_t n = 0;
  if (int st = TypRead(typ, pos++, &n, 1)) return st;
  std::int64_t best = -1;
  // Sizes are single bytes and differ by at most 255, so the first variant beats these start
  // values whatever its size.
  std::uint32_t bestDw = 0x100, bestDh = 0x100;
  for (std::uint32_t v = 0; v < (n & 0x3Fu); ++v) {
    std::uint32_t size = 0;
    // The reader advances pos byte by byte, so after the size has been decoded pos stands at the
    // start of the image record.
    if (int st = DecodeVarnum(
            [&](std::uint8_t* b) { return TypRead(typ, pos++, b, 1); }, &size))
      return st;
    std::uint8_t h[3];
    if (int st = TypRead(typ, pos, h, 3)) return st;
    const auto dw = static_cast<std::uint32_t>(std::abs(int{h[1]} - width));
    const auto dh = static_cast<std::uint32_t>(std::abs(int{h[2]} - height));
    // A later variant must be nearer in both directions. For 16 by 16, a 24 by 24 variant (8, 8)
    // gives way to 20 by 20 (4, 4) but not to 20 by 24 (4, 8).
    if (dw < bestDw && dh < bestDh) {
      best = pos;
      bestDw = dw;
      bestDh = dh;
      if (dw == 0 && dh == 0) break;
    }
    pos += size;
  }
  // Reached without a choice when the type has no variants: the status is MDB_OK and position
  // stays -1.
  if (best < 0) return MDB_OK;
  return MDB_typ_read_image_info(best, typ, info);
}

int MDB_typ_read_image(const MDB_typ_info_type* typ, const MDB_typ_image_info_type* info,
                       MDB_typ_image_buffers_type* b, std::uint8_t night) {
  b->colour_count = 0;
  b->pixel_bytes = 0;
  if (info->position < 0 || !(info->record_flags & 3)) return MDB_ABSENT;
  // The record is checked again: the caller may hand in any information.
  MDB_typ_image_info_type checked;
  if (int st = MDB_typ_read_image_info(info->position - 5, typ, &checked)) return st;
  std::uint8_t h[5];
  if (int st = TypRead(typ, info->position - 5, h, 5)) return st;
  const std::uint32_t width = h[1], height = h[2];
  TypPart day{}, nightPart{};
  TypParsePart(U16(h + 3), width, height, &day);
  const bool hasNight = h[0] & 2, separate = (h[0] & 3) == 3;
  const bool wantNight = night && hasNight;
  // The stream is opened at a 32-bit file position, so a larger one would be cut short by the
  // cast.
  if (info->position > 0xFFFFFFFF) return MDB_FAIL;
  MDB_bitstream_type s;
  if (int st = MDB_bitstream_open_file(typ->file, static_cast<std::uint32_t>(info->position), 0, &s)) return st;
  if (!wantNight) {
    if (int st = TypReadPalette(&s, day, b)) return st;
  } else if (int st = TypSkip(&s, day.palette_bytes)) {
    return st;
  }
  if (wantNight && separate) {
    if (int st = TypSkip(&s, day.bitmap_bytes)) return st;
  } else if (int st = TypReadBitmap(&s, day, width, height, b, MDB_NO_ROOM)) {
    return st;
  } else if (int st2 = TypAlign(&s)) {
    return st2;
  }
  if (!wantNight) return MDB_OK;
  std::uint8_t f[2];
  if (int st = MDB_bitstream_read_bytes(&s, f, 2)) return st;
  TypParsePart(U16(f), width, height, &nightPart);
  // Night data with neither a palette nor a bitmap has nothing to show.
  if (nightPart.stored == 0 && !separate) return MDB_FAIL;
  if (nightPart.stored)
    if (int st = TypReadPalette(&s, nightPart, b)) return st;
  if (separate) return TypReadBitmap(&s, nightPart, width, height, b, MDB_ABSENT);
  return MDB_OK;
}
