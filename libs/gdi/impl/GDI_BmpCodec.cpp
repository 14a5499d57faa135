// Uncompressed Windows bitmaps: 1, 4 and 8 bits with a palette, 16 bits (555
// or 565), 24 and 32 bits. Read field by field, little-endian, every offset
// checked against the file size.

#include <cstring>
#include <new>

#include "gdi/impl/GDI_Codecs.h"

namespace gdi::impl {
namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;

std::uint32_t U16(const std::uint8_t* p) { return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8); }
std::uint32_t U32(const std::uint8_t* p) { return U16(p) | (U16(p + 2) << 16); }

struct Channel_t {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  explicit Channel_t(std::uint32_t m) : mask(m) {
    // A zero mask has no lowest set bit for the loop below to find; max stays 0 and marks the
    // channel as absent.
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    max = mask >> shift;
  }
  // Scales the field to 0..255, rounding to nearest: 16 in a 5-bit field gives (16 * 255 + 15) /
  // 31 = 132. The product is 64-bit because a wide mask would overflow 32 bits.
  std::uint32_t Read(std::uint32_t value, std::uint32_t absent) const {
    if (max == 0) return absent;
    return std::uint32_t((std::uint64_t((value & mask) >> shift) * 255u + max / 2) / max);
  }
};

}  // namespace

DecodeStatus_t DecodeBmp(const std::uint8_t* d, std::size_t n, RawImage_t& out, bool headerOnly) {
  // 26 bytes are the 14-byte file header plus the smallest info header, so the reads up to the
  // 12-byte branch need no further check.
  if (n < 26 || d[0] != 'B' || d[1] != 'M') return DecodeStatus_t::kBadData;
  const std::uint64_t pixelOffset = U32(d + 10);
  const std::uint64_t headerSize = U32(d + 14);
  if (14 + headerSize > n) return DecodeStatus_t::kBadData;

  long long width = 0, height = 0;
  std::uint32_t bpp = 0, compression = kBiRgb, coloursUsed = 0;
  std::uint64_t paletteOffset = 14 + headerSize;
  std::uint64_t paletteEntrySize = 4;
  std::uint32_t masks[4] = {0, 0, 0, 0};
  bool hasMasks = false;
  if (headerSize == 12) {
    width = U16(d + 18);
    height = std::int16_t(U16(d + 20));
    bpp = U16(d + 24);
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    width = std::int32_t(U32(d + 18));
    height = std::int32_t(U32(d + 22));
    bpp = U16(d + 28);
    compression = U32(d + 30);
    coloursUsed = U32(d + 46);
    if (compression == kBiBitfields) {
      hasMasks = true;
      // Masks start at offset 54 in both cases. After a 40-byte header they are separate data and
      // push the palette back 12 bytes; in longer headers they are fields, with alpha present only
      // from 56 bytes on.
      if (headerSize == 40) {
        if (paletteOffset + 12 > n) return DecodeStatus_t::kBadData;
        for (int i = 0; i < 3; ++i) masks[i] = U32(d + paletteOffset + 4 * i);
        paletteOffset += 12;
      } else {
        if (headerSize < 52) return DecodeStatus_t::kBadData;
        for (int i = 0; i < 3; ++i) masks[i] = U32(d + 54 + 4 * i);
        if (headerSize >= 56) masks[3] = U32(d + 66);
      }
    }
  } else {
    return DecodeStatus_t::kBadData;
  }

  // A negative height marks rows stored top first. Held as long long, even the lowest 32-bit value
  // can be negated.
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0) return DecodeStatus_t::kBadData;
  std::size_t bytes = 0;
  if (!CheckedImageBytes(width, height, bytes)) return DecodeStatus_t::kTooLarge;

  SourceFormat_t format;
  switch (bpp) {
    case 1: format = SourceFormat_t::kIndexed1; break;
    case 4: format = SourceFormat_t::kIndexed4; break;
    case 8: format = SourceFormat_t::kIndexed8; break;
    case 16:
      if (!hasMasks) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
      // Only the reported format depends on this test; the pixels are decoded with the masks
      // themselves, whatever their layout.
      format = masks[1] == 0x07E0 ? SourceFormat_t::kBgr565 : SourceFormat_t::kBgr555;
      break;
    case 24: format = SourceFormat_t::kBgr24; break;
    case 32:
      if (!hasMasks) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      // Without an alpha mask the fourth byte is ignored and the pixels come out opaque.
      format = masks[3] != 0 ? SourceFormat_t::kBgra32 : SourceFormat_t::kBgr32;
      break;
    default: return DecodeStatus_t::kBadData;
  }
  if (compression != kBiRgb && !(compression == kBiBitfields && (bpp == 16 || bpp == 32))) {
    return DecodeStatus_t::kBadData;
  }

  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes and occupy 16.
  const std::uint64_t stride = (std::uint64_t(width) * bpp + 31) / 32 * 4;
  // The offset is tested first so that the subtraction cannot wrap below zero.
  if (pixelOffset > n || stride * std::uint64_t(height) > n - pixelOffset) {
    return DecodeStatus_t::kBadData;
  }

  std::uint32_t palette[256];
  std::uint32_t paletteSize = 0;
  if (bpp <= 8) {
    paletteSize = coloursUsed != 0 && coloursUsed < (1u << bpp) ? coloursUsed : (1u << bpp);
    for (std::uint32_t i = 0; i < paletteSize; ++i) {
      const std::uint64_t at = paletteOffset + i * paletteEntrySize;
      // Three bytes suffice, as the fourth of an entry is never read. A palette cut off by the end
      // of the file is shortened, not rejected; indices beyond it decode as opaque black.
      if (at + 3 > n) {
        paletteSize = i;
        break;
      }
      palette[i] = 0xFF000000u | (std::uint32_t(d[at + 2]) << 16) |
                   (std::uint32_t(d[at + 1]) << 8) | d[at];
    }
  }

  out.width = int(width);
  out.height = int(height);
  out.format = format;
  out.orientation = 0;
  // Comes after the size checks, so a file with missing pixel rows fails in header-only mode too.
  if (headerOnly) return DecodeStatus_t::kOk;

  std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[bytes / 4 + 1]);
  if (!pixels) return DecodeStatus_t::kTooLarge;
  const Channel_t red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  for (long long row = 0; row < height; ++row) {
    const std::uint8_t* src = d + pixelOffset + std::uint64_t(row) * stride;
    // Output is top-down: in a bottom-up file of 3 rows, stored row 0 goes to y = 2.
    const long long y = topDown ? row : height - 1 - row;
    std::uint32_t* dst = pixels.get() + std::size_t(y) * std::size_t(width);
    for (long long x = 0; x < width; ++x) {
      std::uint32_t value;
      if (bpp <= 8) {
        const std::uint64_t bit = std::uint64_t(x) * bpp;
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const std::uint32_t index = (src[bit / 8] >> (8 - bpp - bit % 8)) & ((1u << bpp) - 1);
        value = index < paletteSize ? palette[index] : 0xFF000000u;
      } else if (bpp == 24) {
        const std::uint8_t* p = src + x * 3;
        value = 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
      } else {
        const std::uint32_t raw = bpp == 16 ? U16(src + x * 2) : U32(src + x * 4);
        value = (alpha.Read(raw, 255) << 24) | (red.Read(raw, 0) << 16) |
                (green.Read(raw, 0) << 8) | blue.Read(raw, 0);
      }
      dst[x] = value;
    }
  }
  out.pixels = std::move(pixels);
  return DecodeStatus_t::kOk;
}

}  // namespace gdi::impl
