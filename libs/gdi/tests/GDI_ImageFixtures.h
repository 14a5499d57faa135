#pragma once
// Small image files made by code: JPEG through libjpeg (with an EXIF segment
// inserted by hand), PNG headers, and Windows bitmaps written field by field.

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/GDI_DibSection.h"

namespace gditest {

using Bytes = std::vector<std::uint8_t>;

// A baseline (or progressive) JPEG of the image (alpha dropped), 4:4:4,
// quality 95.
Bytes MakeJpeg(const gdi::DibSection_t& image, bool progressive = false);
// The JPEG with the size in its frame header replaced.
Bytes WithJpegFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);
// A real PNG of width x height opaque grey pixels, built without holding the
// pixels: its compressed rows repeat block by block.
Bytes LargeGreyPng(std::uint32_t width, std::uint32_t height);
// The same file with an APP1 "Exif" segment holding IFD0's orientation tag,
// little- or big-endian.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian = false);
// A PNG signature, an IHDR chunk (with its CRC) declaring the size, and an
// empty IDAT chunk.
Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height);
// Windows bitmaps, bottom-up. 24 bits from the image's colours; 8 bits
// from palette indexes; 16 bits 565 from raw words.
Bytes MakeBmp24(const gdi::DibSection_t& image);
Bytes MakeBmp8(int width, int height, const std::vector<std::uint32_t>& palette,
               const std::vector<std::uint8_t>& indexes);
Bytes MakeBmp565(int width, int height, const std::vector<std::uint16_t>& words);
// A bitmap header declaring the size, with no pixels.
Bytes BmpHeaderOnly(std::int32_t width, std::int32_t height);

}  // namespace gditest
