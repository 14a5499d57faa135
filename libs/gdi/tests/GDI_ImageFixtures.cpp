/*
 * Builds small JPEG, PNG and Windows bitmap files in memory as byte vectors. The low-level helpers
 * append integers in a chosen byte order, and everything else grows a vector front to back, so the
 * order of the append calls is the file layout. JPEG data comes from libjpeg and can then be
 * passed on to have an Exif segment inserted or its frame size overwritten. PNG chunks and bitmaps
 * are assembled by hand, with zlib supplying deflate data and checksums.
 */
#include "GDI_ImageFixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>
#include <zlib.h>

namespace gditest {
namespace {

// Low byte first, as bitmap headers and little-endian TIFF need. The casts keep 8 bits each, so
// 0x1234 becomes 34 12 and higher bits are dropped.
void Le16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}
void Le32(Bytes& b, std::uint32_t v) {
  Le16(b, v & 0xFFFF);
  Le16(b, v >> 16);
}
void Be16(Bytes& b, std::uint32_t v) {
  b.push_back(std::uint8_t(v >> 8));
  b.push_back(std::uint8_t(v));
}
void Be32(Bytes& b, std::uint32_t v) {
  Be16(b, v >> 16);
  Be16(b, v & 0xFFFF);
}

// Writes the 14-byte file header and the 40-byte info header. The caller must then append exactly
// `extra` bytes (palette or colour masks) and `pixelBytes` of pixels, because the file size and
// pixel offset written here already count them. With a 12-byte mask table the offset is 14 + 40 +
// 12 = 66.
Bytes BmpHeaders(int width, int height, int bpp, std::uint32_t compression, std::uint32_t extra,
                 std::uint32_t pixelBytes) {
  Bytes b{'B', 'M'};
  const std::uint32_t offset = 14 + 40 + extra;
  Le32(b, offset + pixelBytes);
  Le32(b, 0);
  Le32(b, offset);
  Le32(b, 40);
  Le32(b, std::uint32_t(width));
  Le32(b, std::uint32_t(height));
  Le16(b, 1);
  Le16(b, std::uint32_t(bpp));
  Le32(b, compression);
  Le32(b, pixelBytes);
  Le32(b, 2835);
  Le32(b, 2835);
  Le32(b, 0);
  Le32(b, 0);
  return b;
}

}  // namespace

Bytes MakeJpeg(const gdi::DibSection_t& image, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error manager has to be in place before jpeg_create_compress, which can already report
  // errors through it. The standard one ends the process on a fatal error, so no return codes are
  // checked below.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer makes libjpeg allocate and grow the output itself. The memory then
  // belongs to this function, which releases it with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = JDIMENSION(image.GetWidth());
  cinfo.image_height = JDIMENSION(image.GetHeight());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also overwrite quality and
  // sampling, so the adjustments below must follow this call.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  // One sample per pixel in every component: the default would halve the chroma resolution and
  // smear colours between neighbouring pixels.
  for (int i = 0; i < cinfo.num_components; ++i) {
    cinfo.comp_info[i].h_samp_factor = 1;
    cinfo.comp_info[i].v_samp_factor = 1;
  }
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(std::size_t(image.GetWidth()) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop. Each 32-bit pixel
  // is unpacked to red, green, blue, leaving out the top byte.
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* src = image.GetRow(int(cinfo.next_scanline));
    for (int x = 0; x < image.GetWidth(); ++x) {
      row[x * 3] = std::uint8_t(src[x] >> 16);
      row[x * 3 + 1] = std::uint8_t(src[x] >> 8);
      row[x * 3 + 2] = std::uint8_t(src[x]);
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // Buffer and size are final only after jpeg_finish_compress, and the bytes are copied before the
  // buffer is freed.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Builds the TIFF block first, because the segment length in front of it depends on its size. The
// input must hold at least the two-byte start marker, after which the segment goes.
Bytes WithExifOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
  Bytes tiff;
  auto u16 = [&](std::uint32_t v) { bigEndian ? Be16(tiff, v) : Le16(tiff, v); };
  auto u32 = [&](std::uint32_t v) { bigEndian ? Be32(tiff, v) : Le32(tiff, v); };
  tiff.push_back(bigEndian ? 'M' : 'I');
  tiff.push_back(bigEndian ? 'M' : 'I');
  u16(42);
  u32(8);           // IFD0 right after the header
  u16(2);           // two entries: an unrelated one, then the orientation
  u16(0x010F);      // Make, ASCII, 4 bytes in the entry
  u16(2);
  u32(4);
  tiff.insert(tiff.end(), {'K', 'v', 'x', 0});
  u16(0x0112);      // Orientation, SHORT, 1 value
  u16(3);
  u32(1);
  // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
  // padding comes second.
  u16(std::uint32_t(orientation));
  u16(0);
  u32(0);           // no next IFD
  Bytes segment{0xFF, 0xE1};
  // JPEG lengths are big-endian whatever the TIFF order, and count themselves but not the marker:
  // 2 + 6 + 38 bytes of TIFF = 46.
  Be16(segment, std::uint32_t(2 + 6 + tiff.size()));
  segment.insert(segment.end(), {'E', 'x', 'i', 'f', 0, 0});
  segment.insert(segment.end(), tiff.begin(), tiff.end());
  Bytes out(jpeg.begin(), jpeg.begin() + 2);  // start of image
  out.insert(out.end(), segment.begin(), segment.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

Bytes PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes chunk{'I', 'H', 'D', 'R'};
  Be32(chunk, width);
  Be32(chunk, height);
  chunk.insert(chunk.end(), {8, 6, 0, 0, 0});
  // The length counts the data alone, 4 + 4 + 5 = 13, while the CRC below also covers the four
  // type letters, 17 bytes in all.
  Be32(b, 13);
  b.insert(b.end(), chunk.begin(), chunk.end());
  Be32(b, std::uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
  // The start of the image data, where a reader knows the size and must decide.
  const Bytes idat{'I', 'D', 'A', 'T'};
  Be32(b, 0);
  b.insert(b.end(), idat.begin(), idat.end());
  Be32(b, std::uint32_t(crc32(0, idat.data(), uInt(idat.size()))));
  return b;
}

Bytes WithJpegFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
  // Looks for the first baseline (C0) or progressive (C2) frame marker. Its height sits at offset
  // 5 and its width at offset 7, both big-endian. The bound keeps i + 8 inside the data, and
  // without a match the bytes come back unchanged.
  for (std::size_t i = 2; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
      jpeg[i + 5] = std::uint8_t(height >> 8), jpeg[i + 6] = std::uint8_t(height);
      jpeg[i + 7] = std::uint8_t(width >> 8), jpeg[i + 8] = std::uint8_t(width);
      break;
    }
  }
  return jpeg;
}

namespace {

// Appends a PNG chunk with its length and CRC.
void PngChunk(Bytes& b, const char* type, const Bytes& data) {
  Bytes chunk(type, type + 4);
  chunk.insert(chunk.end(), data.begin(), data.end());
  Be32(b, std::uint32_t(data.size()));
  b.insert(b.end(), chunk.begin(), chunk.end());
  Be32(b, std::uint32_t(crc32(0, chunk.data(), uInt(chunk.size()))));
}

// Raw deflate of `rows` copies of the row, fully flushed (no final block).
Bytes FlushedRows(const Bytes& row, std::uint32_t rows) {
  // Negative window bits leave out the zlib header and trailer. The full flush ends on a byte
  // boundary and forgets earlier data, so the result can be repeated or joined to other such
  // pieces.
  Bytes in;
  for (std::uint32_t i = 0; i < rows; ++i) in.insert(in.end(), row.begin(), row.end());
  // A single deflate call must take all input, so the output gets 1024 bytes beyond the input
  // size. The unused tail is cut off afterwards.
  Bytes out(in.size() + 1024);
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  z.next_in = in.data();
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  deflate(&z, Z_FULL_FLUSH);
  out.resize(out.size() - z.avail_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

Bytes LargeGreyPng(std::uint32_t width, std::uint32_t height) {
  Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Bytes ihdr;
  Be32(ihdr, width);
  Be32(ihdr, height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  PngChunk(b, "IHDR", ihdr);
  Bytes row(1 + std::size_t(width) * 3, 0x80);
  row[0] = 0;  // no filter
  // Blocks of about a mebibyte of rows, each compressed afresh, so one block
  // made once stands for all of them.
  const std::uint32_t perBlock = std::max<std::uint32_t>(1, std::uint32_t((1u << 20) / row.size()));
  const Bytes block = FlushedRows(row, perBlock);
  const uLong rowAdler = adler32(1, row.data(), uInt(row.size()));
  Bytes idat{0x78, 0x01};
  uLong adler = 1;
  for (std::uint32_t done = 0; done < height;) {
    // The last round may be shorter: 1000 rows at 349 per block go as 349, 349 and 302, and that
    // remainder is compressed separately.
    const std::uint32_t n = std::min(perBlock, height - done);
    const Bytes part = n == perBlock ? block : FlushedRows(row, n);
    idat.insert(idat.end(), part.begin(), part.end());
    // The zlib trailer needs the checksum of all uncompressed rows. Combining one row's checksum n
    // times gives it without producing those rows again.
    for (std::uint32_t i = 0; i < n; ++i) adler = adler32_combine(adler, rowAdler, z_off_t(row.size()));
    done += n;
  }
  idat.insert(idat.end(), {0x03, 0x00});  // the last block, empty
  Be32(idat, std::uint32_t(adler));
  PngChunk(b, "IDAT", idat);
  PngChunk(b, "IEND", {});
  return b;
}

Bytes MakeBmp24(const gdi::DibSection_t& image) {
  const int w = image.GetWidth(), h = image.GetHeight();
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 =
  // 16.
  const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) / 4 * 4;
  Bytes b = BmpHeaders(w, h, 24, 0, 0, stride * std::uint32_t(h));
  // A positive height means the bottom row is stored first.
  for (int y = h - 1; y >= 0; --y) {
    std::size_t start = b.size();
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = image.GetPixel(x, y);
      b.insert(b.end(), {std::uint8_t(p), std::uint8_t(p >> 8), std::uint8_t(p >> 16)});
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

// `indexes` runs row by row from the top and needs width * height entries. The palette count is
// stored in one byte, so 256 colours give 0, which the format reads as the full palette.
Bytes MakeBmp8(int width, int height, const std::vector<std::uint32_t>& palette,
               const std::vector<std::uint8_t>& indexes) {
  const std::uint32_t stride = (std::uint32_t(width) + 3) / 4 * 4;
  Bytes b = BmpHeaders(width, height, 8, 0, std::uint32_t(palette.size()) * 4,
                       stride * std::uint32_t(height));
  // colours used
  b[46] = std::uint8_t(palette.size());
  for (std::uint32_t c : palette) {
    b.insert(b.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), 0});
  }
  for (int y = height - 1; y >= 0; --y) {
    std::size_t start = b.size();
    for (int x = 0; x < width; ++x) b.push_back(indexes[std::size_t(y * width + x)]);
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

Bytes MakeBmp565(int width, int height, const std::vector<std::uint16_t>& words) {
  const std::uint32_t stride = (std::uint32_t(width) * 2 + 3) / 4 * 4;
  // Compression 3 announces explicit channel masks, and the 12 extra bytes are the three masks
  // appended next.
  Bytes b = BmpHeaders(width, height, 16, 3, 12, stride * std::uint32_t(height));
  Le32(b, 0xF800);
  Le32(b, 0x07E0);
  Le32(b, 0x001F);
  for (int y = height - 1; y >= 0; --y) {
    std::size_t start = b.size();
    for (int x = 0; x < width; ++x) Le16(b, words[std::size_t(y * width + x)]);
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

Bytes BmpHeaderOnly(std::int32_t width, std::int32_t height) {
  return BmpHeaders(width, height, 32, 0, 0, 0);
}

}  // namespace gditest
