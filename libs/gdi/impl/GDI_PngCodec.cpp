// PNG through libpng. libpng reports errors by longjmp, so each step that can
// fail runs in a function that holds no C++ objects with destructors; the
// state lives in a struct owned by the caller and is released there.

#include <csetjmp>
#include <cstring>
#include <new>

#include <png.h>

#include "gdi/impl/GDI_Codecs.h"

namespace gdi::impl {
namespace {

// Ancillary chunks (text, profiles) are small; a chunk declaring more than
// this is refused before libpng allocates it.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;

// libpng requires that an error handler never returns. The jump lands in the setjmp of RunPngRead
// or RunWrite, and the message is dropped.
void OnPngError(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Everything that must be released after a jump lives here and not in locals of RunPngRead, so
// DecodePng can reach it however the read ended.
struct PngRead_t {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  std::size_t pos = 0;
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::uint32_t* pixels = nullptr;  // nothrow new[], owned until handed over
  png_bytep* rows = nullptr;
  int width = 0;
  int height = 0;
  SourceFormat_t format = SourceFormat_t::kUnknown;
  bool tooLarge = false;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
  auto* st = static_cast<PngRead_t*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap, whereas pos + n could overflow.
  // png_error does not return, so the copy stays inside the buffer.
  if (n > st->size - st->pos) png_error(png, "truncated");
  std::memcpy(out, st->data + st->pos, n);
  st->pos += n;
}

// Describes the file as stored, not the decoded pixels, which come out as 32-bit in all cases.
// Grey of any depth is kGray, while 16-bit colour and grey with alpha are kOther.
SourceFormat_t FormatOf(int colourType, int depth) {
  switch (colourType) {
    case PNG_COLOR_TYPE_PALETTE:
      switch (depth) {
        case 1: return SourceFormat_t::kIndexed1;
        case 2: return SourceFormat_t::kIndexed2;
        case 4: return SourceFormat_t::kIndexed4;
        default: return SourceFormat_t::kIndexed8;
      }
    case PNG_COLOR_TYPE_RGB: return depth == 8 ? SourceFormat_t::kBgr24 : SourceFormat_t::kOther;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return depth == 8 ? SourceFormat_t::kBgra32 : SourceFormat_t::kOther;
    case PNG_COLOR_TYPE_GRAY: return SourceFormat_t::kGray;
    default: return SourceFormat_t::kOther;
  }
}

// The setjmp has to come before the other libpng calls here, since an error in them jumps back to
// it. A false result means bad data unless tooLarge is set.
bool RunPngRead(PngRead_t& st, bool headerOnly) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_set_read_fn(st.png, &st, ReadFromMemory);
  png_set_chunk_malloc_max(st.png, kMaxChunkBytes);
  // Our own size check below decides, with its own answer for huge images.
  png_set_user_limits(st.png, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(st.png, st.info);
  png_uint_32 w = 0, h = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(st.png, st.info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
  std::size_t bytes = 0;
  if (!CheckedImageBytes(w, h, bytes)) {
    st.tooLarge = true;
    return false;
  }
  // Deflate packs at most 1032 bytes into one; image data that would need
  // more than the file holds cannot be there (a cut or forged file), and is
  // refused before its rows are allocated.
  const int channels = png_get_channels(st.png, st.info);
  // A row is rounded up to whole bytes, plus one for PNG's filter type: 100 RGBA pixels of 8 bits
  // take 400 + 1 bytes. Ten such rows need 4010, and a 100-byte file passes with up to 104232.
  const unsigned long long rowBytes = (static_cast<unsigned long long>(w) * channels * depth + 7) / 8 + 1;
  if (rowBytes * h > static_cast<unsigned long long>(st.size) * 1032 + 1032) return false;
  st.width = int(w);
  st.height = int(h);
  st.format = FormatOf(colourType, depth);
  if (headerOnly) return true;

  // These steps bring each colour type to four bytes per pixel in the order B, G, R, A. Palettes
  // and grey become RGB, transparency entries become alpha, and 16-bit samples lose their low
  // byte. The filler adds alpha 255 only where there is no alpha channel.
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st.png);
  if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(st.png);
  if (png_get_valid(st.png, st.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st.png);
  if (depth == 16) png_set_strip_16(st.png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(st.png);
  }
  png_set_bgr(st.png);
  png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(st.png);
  // Transforms and interlace handling must be set before this call, which recomputes the row size
  // from them.
  png_read_update_info(st.png, st.info);
  // The buffer below has room for exactly four bytes per pixel in a row; a longer row would write
  // past it.
  if (png_get_rowbytes(st.png, st.info) != std::size_t(w) * 4) return false;

  // Both blocks are stored in st at once, so they are freed even when png_read_image jumps out
  // halfway.
  st.pixels = new (std::nothrow) std::uint32_t[std::size_t(w) * h + 1];
  st.rows = new (std::nothrow) png_bytep[std::size_t(h) + 1];
  if (!st.pixels || !st.rows) {
    st.tooLarge = true;
    return false;
  }
  for (png_uint_32 y = 0; y < h; ++y) {
    // Rows lie back to back without padding: at width 5, row 2 starts at pixel 10.
    st.rows[y] = reinterpret_cast<png_bytep>(st.pixels + std::size_t(y) * w);
  }
  png_read_image(st.png, st.rows);
  return true;
}

struct PngWrite_t {
  std::vector<std::uint8_t>* out = nullptr;
  const DibSection_t* image = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  bool outOfMemory = false;
};

// A C++ exception must not pass through libpng's C frames, so it is caught and noted. png_error is
// called only after the handler has ended, because jumping out of a catch block would skip its
// cleanup.
void WriteToMemory(png_structp png, png_bytep in, png_size_t n) {
  auto* st = static_cast<PngWrite_t*>(png_get_io_ptr(png));
  try {
    st->out->insert(st->out->end(), in, in + n);
  } catch (...) {
    st->outOfMemory = true;
  }
  if (st->outOfMemory) png_error(png, "out of memory");
}

// Given a null flush function, libpng would fall back to its own, which treats the I/O pointer as
// a FILE.
void FlushNothing(png_structp) {}

bool RunWrite(PngWrite_t& st) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  const DibSection_t& image = *st.image;
  png_set_write_fn(st.png, &st, WriteToMemory, FlushNothing);
  png_set_IHDR(st.png, st.info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st.png, st.info);
  // libpng expects write transforms after png_write_info. The image's rows hold B, G, R, A in
  // memory and PNG stores R, G, B, A; both use straight alpha, so nothing else is converted.
  png_set_bgr(st.png);
  for (int y = 0; y < image.GetHeight(); ++y) {
    png_write_row(st.png, reinterpret_cast<png_const_bytep>(image.GetRow(y)));
  }
  png_write_end(st.png, nullptr);
  return true;
}

}  // namespace

// Fills out only on success. Failure to create the read struct gives kTooLarge, the same answer as
// a failed pixel allocation.
DecodeStatus_t DecodePng(const std::uint8_t* data, std::size_t size, RawImage_t& out,
                         bool headerOnly) {
  PngRead_t st;
  st.data = data;
  st.size = size;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!st.png) return DecodeStatus_t::kTooLarge;
  st.info = png_create_info_struct(st.png);
  bool ok = st.info != nullptr && RunPngRead(st, headerOnly);
  png_destroy_read_struct(&st.png, st.info ? &st.info : nullptr, nullptr);
  // Takes ownership before the result is tested, so a partly read image is freed on failure. With
  // headerOnly this is null, and out gets the size and format without pixels.
  std::unique_ptr<std::uint32_t[]> pixels(st.pixels);
  delete[] st.rows;
  if (!ok) return st.tooLarge ? DecodeStatus_t::kTooLarge : DecodeStatus_t::kBadData;
  out.width = st.width;
  out.height = st.height;
  out.format = st.format;
  out.orientation = 0;
  out.pixels = std::move(pixels);
  return DecodeStatus_t::kOk;
}

// Encodes into a local buffer and appends it to out only at the end, so a failed encoding leaves
// out unchanged and earlier content is kept.
bool EncodePng(const DibSection_t& image, std::vector<std::uint8_t>& out) {
  if (!image.HasPixels() || image.GetWidth() <= 0 || image.GetHeight() <= 0) return false;
  std::vector<std::uint8_t> bytes;
  PngWrite_t st;
  st.out = &bytes;
  st.image = &image;
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  bool ok = st.info != nullptr && RunWrite(st);
  png_destroy_write_struct(&st.png, st.info ? &st.info : nullptr);
  if (!ok) return false;
  out.insert(out.end(), bytes.begin(), bytes.end());
  return true;
}

}  // namespace gdi::impl
