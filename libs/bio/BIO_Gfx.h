#pragma once
// Unit pictures and Windows bitmaps. A unit picture is its definition's rows
// of packed pixels (least significant bit first, through 32-bit words) with
// the unit's palette or colour masks; a bitmap is its 40-byte information
// header with its colour table and its rows of pixels, stored bottom-up and
// packed from the most significant bit. The orientation of the definition
// says how the unit's rows lie in the bitmap.

#include <cstdint>
#include <vector>

#include "bio/BIO_Records.h"

namespace bio {

// BITMAPINFOHEADER, field by field.
struct BitmapInfoHeader_t {
  static constexpr std::uint32_t kSize = 40;

  std::uint32_t size = kSize;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;
  std::uint32_t imageSize = 0;
  std::int32_t xPelsPerMeter = 0;
  std::int32_t yPelsPerMeter = 0;
  std::uint32_t colorsUsed = 0;
  std::uint32_t colorsImportant = 0;

  // The first 40 bytes; bio::InvalidBitmap_t when there are fewer.
  static BitmapInfoHeader_t FromBytes(const std::vector<std::uint8_t>& bytes);
  void AppendTo(std::vector<std::uint8_t>& bytes) const;
  // The bytes of one stored row: whole 32-bit words.
  std::uint64_t RowStride() const;
};

// The bitmap's bit count for a unit's bits per pixel: 4 for 1 to 3, the same
// for 4 to 8, 24 above.
std::uint16_t BitmapBitCount(std::uint8_t bitsPerPixel);

// The largest picture a unit holds: no unit's screen or stored picture
// reaches 2048 pixels on a side, and its pixels, at 32 bits each, take at
// most 16 MB. A definition beyond that is damage, not a picture.
constexpr std::int32_t kMaxPictureSide = 2048;
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t{kMaxPictureSide} * kMaxPictureSide * 4;

// Checks what the conversions rely on: 1 to 32 bits per pixel, no negative
// sizes, rows long enough for their pixels, and no more than the largest
// picture; else bio::UnsupportedImage_t.
void CheckDefinition(const D908ImgDef_t& definition);

}  // namespace bio

// The header of the bitmap for a picture, the size of its pixels and of its
// colour table (0 for 24 bits); any output may be left out.
void bio_GetBitmapHeader(const bio::D908ImgDef_t& definition, bio::BitmapInfoHeader_t* header,
                         std::uint32_t* pixelSize, std::uint32_t* colorTableSize);
// The unit's pixel bytes (rows by bytes per row) and palette bytes (four a
// colour for up to 8 bits per pixel, else the three 4-byte masks).
void bio_GetImageSizes(const bio::D908ImgDef_t& definition, std::uint32_t* pixelSize, std::uint32_t* paletteSize);
// A received picture into the bitmap's pixels and colour table, both sized
// by bio_GetBitmapHeader. The unit's pixels hold what the unit sent, at most
// rows by bytes per row: the rest of the picture is zero pixels. The palette
// holds the definition's entry count (glo::Assert_t otherwise).
void bio_ImageToBitmap(const bio::D908ImgDef_t& definition, const std::vector<std::uint8_t>& unitPixels,
                       const std::vector<std::uint32_t>& unitPalette, const bio::BitmapInfoHeader_t& header,
                       std::vector<std::uint8_t>& bitmapPixels, std::vector<std::uint8_t>& colorTable);
// A bitmap into the unit's pixels (rows by bytes per row) and the palette
// to send back (from the colour table; colour masks go back as zeros).
// bio::ImageMismatch_t for a bitmap of another size or kind, or a pixel
// whose colour the unit's palette cannot hold; bio::InvalidBitmap_t when
// the pixels are fewer than the header says.
void bio_BitmapToImage(const bio::D908ImgDef_t& definition, std::vector<std::uint8_t>& unitPixels,
                       std::vector<std::uint32_t>& unitPalette, const bio::BitmapInfoHeader_t& header,
                       const std::vector<std::uint8_t>& bitmapPixels, const std::uint8_t* colorTable,
                       std::size_t colorTableLength);
