/*
 * Converts pictures between the unit's pixel layout and that of a Windows bitmap, in both
 * directions. Both conversions walk the unit's pixels row by row, and BitmapPlace gives the
 * matching bitmap position, so the two stay inverse in geometry. Up to 8 bits a pixel is a palette
 * index and is copied as a number; above that the first three palette entries are masks for red,
 * green and blue. The definition is checked before its sizes are used for the pixel loops, and
 * target pixels start at zero because the bit writers only set bits.
 */
#include "bio/BIO_Gfx.h"

#include <algorithm>
#include <utility>

#include "bio/BIO_Bits.h"
#include "bio/BIO_Exception.h"
#include "glo/GLO_Exception.h"

namespace bio {

namespace {

// Needs at + 4 bytes to be present; FromBytes makes sure of that with its one size check.
std::uint32_t LittleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void Append16(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Append32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  Append16(bytes, static_cast<std::uint16_t>(value));
  Append16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// A shift by the full 32 bits is undefined, so that width is handled on its own.
std::uint32_t WidthMask(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : (std::uint32_t{1} << width) - 1; }

// The unit's rows: bits counted from the least significant bit of each byte,
// which is the order of the little-endian 32-bit words they are read through.
// Bytes the unit never sent read as zero.
std::uint32_t GetUnitBits(const std::vector<std::uint8_t>& bytes, std::uint64_t bit, unsigned count) {
  const std::uint64_t first = bit / 8;
  const unsigned offset = static_cast<unsigned>(bit % 8);
  // At most 32 bits from any bit of a byte: five bytes.
  const unsigned span = (offset + count + 7) / 8;
  // Needs 64 bits, as an unaligned 32-bit value spans five bytes. Bit 13 with a count of 5 starts
  // in byte 1 at offset 5, spans two bytes, and the result is shifted down by 5.
  std::uint64_t window = 0;
  for (unsigned n = 0; n < span && first + n < bytes.size(); ++n) window |= std::uint64_t{bytes[first + n]} << (8 * n);
  return static_cast<std::uint32_t>(window >> offset) & WidthMask(count);
}

// The counterpart of GetUnitBits, lowest bit first. It can only turn bits on, so the target has to
// be zero beforehand.
void OrUnitBits(std::vector<std::uint8_t>& bytes, std::uint64_t bit, unsigned count, std::uint32_t value) {
  for (unsigned n = 0; n < count; ++n, ++bit)
    if (value >> n & 1) bytes.at(bit / 8) |= static_cast<std::uint8_t>(1u << (bit % 8));
}

// Where the unit's pixel (r, c) lies in the bitmap: column and stored row.
std::pair<std::int64_t, std::int64_t> BitmapPlace(std::uint8_t orientation, std::int64_t rows, std::int64_t pixels,
                                                  std::int64_t r, std::int64_t c) {
  // Bitmap rows are stored bottom-up, so with orientation 0 and 240 rows the unit's row 0 goes to
  // stored row 239. In 1 and 3 the unit's row selects the bitmap's column, which is why width and
  // height are swapped there.
  switch (orientation) {
    case 0: return {c, rows - 1 - r};
    case 1: return {r, c};
    case 2: return {pixels - 1 - c, r};
    case 3: return {rows - 1 - r, pixels - 1 - c};
  }
  throw UnsupportedImage_t(__FILE__, __LINE__);
}

// Position and width in bits of one colour component within a pixel; a width of 0 means the
// component is absent.
struct Mask_t {
  unsigned shift = 0;
  unsigned width = 0;
};

// 0xF800 gives shift 11 and width 5, and 0x07E0 gives shift 5 and width 6. Zero must leave first,
// since neither loop would find a set bit. The width runs from the lowest to the highest set bit,
// so a gap inside a mask counts as part of it.
Mask_t MaskOf(std::uint32_t mask) {
  Mask_t out;
  if (mask == 0) return out;
  while (!(mask >> out.shift & 1)) ++out.shift;
  unsigned top = 31;
  while (!(mask >> top & 1)) --top;
  out.width = top - out.shift + 1;
  return out;
}

// A colour component of the unit as an 8-bit channel, and back.
std::uint8_t ToChannel(std::uint32_t component, unsigned width) {
  if (width == 0) return 0;
  // The component is moved to the top of the byte and the low bits stay zero: a full 5-bit value
  // of 31 becomes 248, not 255. Wider components lose their lowest bits.
  return static_cast<std::uint8_t>(width <= 8 ? component << (8 - width) : component >> (width - 8));
}

std::uint32_t FromChannel(std::uint8_t channel, unsigned width) {
  if (width == 0) return 0;
  // Undoes ToChannel for components of up to 8 bits: 248 gives 31 again, and so does 255, because
  // the low bits are dropped.
  return width <= 8 ? std::uint32_t{channel} >> (8 - width) : std::uint32_t{channel} << (width - 8);
}

}  // namespace

BitmapInfoHeader_t BitmapInfoHeader_t::FromBytes(const std::vector<std::uint8_t>& bytes) {
  // The one length check for the fixed offsets below. The header's own size field is only read
  // here; callers compare it with the data.
  if (bytes.size() < kSize) throw InvalidBitmap_t(__FILE__, __LINE__);
  BitmapInfoHeader_t header;
  header.size = LittleEndian32(bytes, 0);
  header.width = static_cast<std::int32_t>(LittleEndian32(bytes, 4));
  header.height = static_cast<std::int32_t>(LittleEndian32(bytes, 8));
  header.planes = static_cast<std::uint16_t>(bytes[12] | bytes[13] << 8);
  header.bitCount = static_cast<std::uint16_t>(bytes[14] | bytes[15] << 8);
  header.compression = LittleEndian32(bytes, 16);
  header.imageSize = LittleEndian32(bytes, 20);
  header.xPelsPerMeter = static_cast<std::int32_t>(LittleEndian32(bytes, 24));
  header.yPelsPerMeter = static_cast<std::int32_t>(LittleEndian32(bytes, 28));
  header.colorsUsed = LittleEndian32(bytes, 32);
  header.colorsImportant = LittleEndian32(bytes, 36);
  return header;
}

void BitmapInfoHeader_t::AppendTo(std::vector<std::uint8_t>& bytes) const {
  Append32(bytes, size);
  Append32(bytes, static_cast<std::uint32_t>(width));
  Append32(bytes, static_cast<std::uint32_t>(height));
  Append16(bytes, planes);
  Append16(bytes, bitCount);
  Append32(bytes, compression);
  Append32(bytes, imageSize);
  Append32(bytes, static_cast<std::uint32_t>(xPelsPerMeter));
  Append32(bytes, static_cast<std::uint32_t>(yPelsPerMeter));
  Append32(bytes, colorsUsed);
  Append32(bytes, colorsImportant);
}

std::uint64_t BitmapInfoHeader_t::RowStride() const {
  // A negative width counts as 0 instead of turning into a huge unsigned number.
  const std::uint64_t w = width < 0 ? 0 : static_cast<std::uint64_t>(width);
  // Rows are padded to whole 32-bit words: 10 pixels of 4 bits are 40 bits and take 8 bytes, 10
  // pixels of 24 bits take 32.
  return (bitCount * w + 31) / 32 * 4;
}

std::uint16_t BitmapBitCount(std::uint8_t bitsPerPixel) {
  // Pictures of 1 to 3 bits are widened to 4-bit bitmaps, while 4 to 8 bits keep their own count,
  // 5 to 7 included. Deeper ones become 24-bit true colour.
  if (bitsPerPixel <= 3) return 4;
  if (bitsPerPixel <= 8) return bitsPerPixel;
  return 24;
}

void CheckDefinition(const D908ImgDef_t& definition) {
  // A row may have spare bytes at its end but must hold all its pixels: 10 pixels of 12 bits need
  // at least 15 bytes. The products are formed in 64 bits so that they cannot wrap before the
  // comparison.
  if (definition.bitsPerPixel < 1 || definition.bitsPerPixel > 32 || definition.rows < 0 ||
      definition.pixelsPerRow < 0 || definition.orientation > 3 ||
      std::uint64_t{definition.bitsPerPixel} * static_cast<std::uint64_t>(definition.pixelsPerRow) >
          std::uint64_t{definition.bytesPerRow} * 8)
    throw UnsupportedImage_t(__FILE__, __LINE__);
  // These limits bound what later code allocates from the definition, and let the sizes fit 32
  // bits.
  if (definition.rows > kMaxPictureSide || definition.pixelsPerRow > kMaxPictureSide ||
      std::uint64_t{definition.bytesPerRow} * static_cast<std::uint64_t>(definition.rows) > kMaxPictureBytes)
    throw UnsupportedImage_t(__FILE__, __LINE__);
}

}  // namespace bio

void bio_GetBitmapHeader(const bio::D908ImgDef_t& definition, bio::BitmapInfoHeader_t* header,
                         std::uint32_t* pixelSize, std::uint32_t* colorTableSize) {
  bio::CheckDefinition(definition);
  bio::BitmapInfoHeader_t made;
  const bool turned = definition.orientation == 1 || definition.orientation == 3;
  made.width = turned ? definition.rows : definition.pixelsPerRow;
  made.height = turned ? definition.pixelsPerRow : definition.rows;
  made.bitCount = bio::BitmapBitCount(definition.bitsPerPixel);
  // At most 32767 pixels of 24 bits a row by 32767 rows: well inside 32 bits.
  made.imageSize = static_cast<std::uint32_t>(made.RowStride() * static_cast<std::uint64_t>(made.height));
  if (header) *header = made;
  if (pixelSize) *pixelSize = made.imageSize;
  // Sized by the bitmap's depth, not the picture's: a 2-bit picture becomes a 4-bit bitmap with 16
  // entries in 64 bytes, of which it fills four.
  if (colorTableSize) *colorTableSize = made.bitCount <= 8 ? (1u << made.bitCount) * 4 : 0;
}

void bio_GetImageSizes(const bio::D908ImgDef_t& definition, std::uint32_t* pixelSize, std::uint32_t* paletteSize) {
  // Makes no check of the definition itself, beyond taking negative rows as 0; the product relies
  // on CheckDefinition having accepted it.
  if (pixelSize)
    *pixelSize = static_cast<std::uint32_t>(definition.bytesPerRow) *
                 static_cast<std::uint32_t>(definition.rows < 0 ? 0 : definition.rows);
  if (paletteSize)
    *paletteSize = definition.bitsPerPixel <= 8 ? (1u << definition.bitsPerPixel) * 4 : 12;
}

void bio_ImageToBitmap(const bio::D908ImgDef_t& definition, const std::vector<std::uint8_t>& unitPixels,
                       const std::vector<std::uint32_t>& unitPalette, const bio::BitmapInfoHeader_t& header,
                       std::vector<std::uint8_t>& bitmapPixels, std::vector<std::uint8_t>& colorTable) {
  bio::CheckDefinition(definition);
  const unsigned b = definition.bitsPerPixel;
  const std::int64_t rows = definition.rows, pixels = definition.pixelsPerRow;
  const std::uint64_t unitStride = definition.bytesPerRow;
  // Guards the palette accesses below, both the three masks and the colour entries.
  glo::Assert(unitPalette.size() >= bio::PalettePacket_t::EntryCount(definition), __FILE__, __LINE__);
  const std::uint64_t stride = header.RowStride();
  glo::Assert(bitmapPixels.size() >= stride * static_cast<std::uint64_t>(header.height < 0 ? 0 : header.height),
              __FILE__, __LINE__);

  bio::Mask_t red, green, blue;
  if (b > 8) {
    red = bio::MaskOf(unitPalette[0]);
    green = bio::MaskOf(unitPalette[1]);
    blue = bio::MaskOf(unitPalette[2]);
  }
  // Required because OrBitmapBits only sets bits, and because rows that were not sent are skipped
  // by the loop. A row sent in part still counts as sent, and GetUnitBits supplies zeros for its
  // missing bytes.
  std::fill(bitmapPixels.begin(), bitmapPixels.end(), 0);
  // Rows the unit sent nothing of are zero pixels, which are zero bits.
  const std::int64_t sentRows =
      unitStride == 0 ? 0
                      : static_cast<std::int64_t>(std::min<std::uint64_t>(
                            static_cast<std::uint64_t>(rows), (unitPixels.size() + unitStride - 1) / unitStride));
  // Every depth above 8 bits goes through the masks, 24 and 32 as 16 does.
  for (std::int64_t r = 0; r < sentRows; ++r)
    for (std::int64_t c = 0; c < pixels; ++c) {
      // Rows start at multiples of the byte stride while pixels within a row are packed by bits,
      // so a 12-bit pixel may begin in the middle of a byte.
      const std::uint32_t v = bio::GetUnitBits(unitPixels, static_cast<std::uint64_t>(r) * unitStride * 8 +
                                                               static_cast<std::uint64_t>(c) * b, b);
      const auto [x, y] = bio::BitmapPlace(definition.orientation, rows, pixels, r, c);
      const std::uint64_t rowStart = static_cast<std::uint64_t>(y) * stride;
      if (b <= 8) {
        // A value narrower than the slot lands in its low bits.
        bio::OrBitmapBits(bitmapPixels, rowStart * 8 + static_cast<std::uint64_t>(x) * header.bitCount,
                          header.bitCount, v);
      } else {
        // A bitmap pixel of 24 bits is stored as blue, green, red, which is why blue goes to the
        // first byte.
        const std::uint64_t at = rowStart + static_cast<std::uint64_t>(x) * 3;
        bitmapPixels.at(at) = bio::ToChannel(v >> blue.shift & bio::WidthMask(blue.width), blue.width);
        bitmapPixels.at(at + 1) = bio::ToChannel(v >> green.shift & bio::WidthMask(green.width), green.width);
        bitmapPixels.at(at + 2) = bio::ToChannel(v >> red.shift & bio::WidthMask(red.width), red.width);
      }
    }
  if (b <= 8) {
    // Entries beyond the picture's own colours stay black, since the table may be larger than the
    // palette.
    std::fill(colorTable.begin(), colorTable.end(), 0);
    const std::size_t entries = std::size_t{1} << b;
    glo::Assert(colorTable.size() >= entries * 4, __FILE__, __LINE__);
    for (std::size_t n = 0; n < entries; ++n) {
      const std::uint32_t entry = unitPalette[n];
      // A palette entry has red in its low byte and the table stores blue first, so 0x00112233
      // becomes 11 22 33 00.
      colorTable[n * 4] = static_cast<std::uint8_t>(entry >> 16);
      colorTable[n * 4 + 1] = static_cast<std::uint8_t>(entry >> 8);
      colorTable[n * 4 + 2] = static_cast<std::uint8_t>(entry);
      colorTable[n * 4 + 3] = 0;
    }
  }
}

void bio_BitmapToImage(const bio::D908ImgDef_t& definition, std::vector<std::uint8_t>& unitPixels,
                       std::vector<std::uint32_t>& unitPalette, const bio::BitmapInfoHeader_t& header,
                       const std::vector<std::uint8_t>& bitmapPixels, const std::uint8_t* colorTable,
                       std::size_t colorTableLength) {
  bio::CheckDefinition(definition);
  const unsigned b = definition.bitsPerPixel;
  const std::int64_t rows = definition.rows, pixels = definition.pixelsPerRow;
  const std::uint64_t unitStride = definition.bytesPerRow;
  const bool turned = definition.orientation == 1 || definition.orientation == 3;
  // Checked again here although CheckBitmap compares the same things, so that the function does
  // not depend on a caller having run it. A negative height also ends here, as the definition's
  // sides are not negative.
  if (header.compression != 0 || header.width != (turned ? rows : pixels) ||
      header.height != (turned ? pixels : rows))
    throw bio::ImageMismatch_t(__FILE__, __LINE__);
  if (b <= 8 ? header.bitCount < 1 || header.bitCount > 8 : header.bitCount != 24 && header.bitCount != 32)
    throw bio::ImageMismatch_t(__FILE__, __LINE__);
  const std::uint64_t stride = header.RowStride();
  // With this check and the matching dimensions, the pixel reads below stay inside the data.
  if (bitmapPixels.size() < stride * static_cast<std::uint64_t>(header.height))
    throw bio::InvalidBitmap_t(__FILE__, __LINE__);

  bio::Mask_t red, green, blue;
  if (b > 8) {
    // The masks must be the unit's own, as a bitmap says nothing about the pixel format the unit
    // expects.
    glo::Assert(unitPalette.size() >= 3, __FILE__, __LINE__);
    red = bio::MaskOf(unitPalette[0]);
    green = bio::MaskOf(unitPalette[1]);
    blue = bio::MaskOf(unitPalette[2]);
  }
  const std::size_t entries = b <= 8 ? std::size_t{1} << b : 0;
  // Zeroed for OrUnitBits; spare bytes at the end of a row are therefore sent as zero.
  unitPixels.assign(unitStride * static_cast<std::uint64_t>(rows), 0);
  for (std::int64_t r = 0; r < rows; ++r)
    for (std::int64_t c = 0; c < pixels; ++c) {
      const auto [x, y] = bio::BitmapPlace(definition.orientation, rows, pixels, r, c);
      const std::uint64_t rowStart = static_cast<std::uint64_t>(y) * stride;
      std::uint32_t v = 0;
      if (b <= 8) {
        v = bio::GetBitmapBits(bitmapPixels, rowStart * 8 + static_cast<std::uint64_t>(x) * header.bitCount,
                               header.bitCount);
        // A 4-bit bitmap received from a picture of fewer bits goes back as
        // long as its pixels keep to the colours the unit has.
        if (v >= entries) throw bio::ImageMismatch_t(__FILE__, __LINE__);
      } else {
        // The step is 3 or 4 bytes; in a 32-bit bitmap the fourth byte is never read.
        const std::uint64_t at = rowStart + static_cast<std::uint64_t>(x) * (header.bitCount / 8);
        v = bio::FromChannel(bitmapPixels.at(at + 2), red.width) << red.shift |
            bio::FromChannel(bitmapPixels.at(at + 1), green.width) << green.shift |
            bio::FromChannel(bitmapPixels.at(at), blue.width) << blue.shift;
        v &= bio::WidthMask(b);
      }
      bio::OrUnitBits(unitPixels, static_cast<std::uint64_t>(r) * unitStride * 8 + static_cast<std::uint64_t>(c) * b,
                      b, v);
    }

  // Up to 8 bits the palette gets exactly one entry per possible value, and those the bitmap's
  // table does not cover stay zero.
  unitPalette.assign(b <= 8 ? entries : 3, 0);
  if (b <= 8 && colorTable) {
    // Entries beyond the unit's palette are unused (checked above).
    const std::size_t given = std::min(colorTableLength / 4, entries);
    // A 16-entry table for a 2-bit picture passes on only its first four colours, with red and
    // blue swapped back to the unit's order.
    for (std::size_t n = 0; n < given; ++n)
      unitPalette[n] = colorTable[n * 4 + 2] | colorTable[n * 4 + 1] << 8 | colorTable[n * 4] << 16;
  }
}
