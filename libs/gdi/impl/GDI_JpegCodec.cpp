// JPEG through libjpeg-turbo. Errors arrive by longjmp (see GDI_PngCodec for
// the pattern); the EXIF orientation is read from the APP1 segment.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <jerror.h>

#include "gdi/impl/GDI_Codecs.h"

namespace gdi::impl {
namespace {

// Progressive files may hold any number of scans, each a pass over the whole
// image; a file with more than this is damaged or hostile.
constexpr int kMaxScans = 1000;

struct JpegRead_t {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr errorManager{};
  jpeg_progress_mgr progress{};
  std::jmp_buf jump{};
  bool created = false;
  std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int orientation = 0;
  bool cmyk = false;
  bool gray = false;
  bool tooLarge = false;
  bool cutShort = false;
};

JpegRead_t* StateOf(j_common_ptr cinfo) { return static_cast<JpegRead_t*>(cinfo->client_data); }

void OnError(j_common_ptr cinfo) { std::longjmp(StateOf(cinfo)->jump, 1); }
void OnMessage(j_common_ptr) {}
// The decoder's warning that the data ended before the image did; it would go
// on with grey for the rest, as if the picture were whole.
void OnEmit(j_common_ptr cinfo, int level) {
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) StateOf(cinfo)->cutShort = true;
}

// Every 8x8 block of every component costs at least one bit of Huffman-coded
// data (no code is shorter), whatever the scans; so a file too short for the
// blocks it declares is damaged, and is refused before the decoder allocates
// for them (a progressive image holds all its coefficients at once).
bool PlausibleForItsSize(const jpeg_decompress_struct& cinfo, std::size_t size) {
  if (cinfo.arith_code) return true;
  unsigned long long blocks = 0;
  for (int i = 0; i < cinfo.num_components; ++i) {
    const jpeg_component_info& c = cinfo.comp_info[i];
    blocks += static_cast<unsigned long long>(c.width_in_blocks) * c.height_in_blocks;
  }
  return blocks <= static_cast<unsigned long long>(size) * 8;
}

void OnProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) std::longjmp(StateOf(cinfo)->jump, 1);
  }
}

int OrientationFromMarkers(j_decompress_ptr cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo->marker_list; m != nullptr; m = m->next) {
    if (m->marker != JPEG_APP0 + 1) continue;
    const int orientation = ReadExifOrientation(m->data, m->data_length);
    if (orientation != 0) return orientation;
  }
  return 0;
}

bool RunRead(JpegRead_t& st, const std::uint8_t* data, std::size_t size, bool headerOnly) {
  if (setjmp(st.jump)) return false;
  jpeg_create_decompress(&st.cinfo);
  st.created = true;
  st.cinfo.client_data = &st;
  st.progress.progress_monitor = OnProgress;
  st.cinfo.progress = &st.progress;
  jpeg_mem_src(&st.cinfo, data, static_cast<unsigned long>(size));
  jpeg_save_markers(&st.cinfo, JPEG_APP0 + 1, 0xFFFF);
  if (jpeg_read_header(&st.cinfo, TRUE) != JPEG_HEADER_OK) return false;
  std::size_t bytes = 0;
  if (!CheckedImageBytes(st.cinfo.image_width, st.cinfo.image_height, bytes)) {
    st.tooLarge = true;
    return false;
  }
  if (!PlausibleForItsSize(st.cinfo, size)) return false;
  st.width = int(st.cinfo.image_width);
  st.height = int(st.cinfo.image_height);
  st.orientation = OrientationFromMarkers(&st.cinfo);
  st.gray = st.cinfo.jpeg_color_space == JCS_GRAYSCALE;
  st.cmyk = st.cinfo.jpeg_color_space == JCS_CMYK || st.cinfo.jpeg_color_space == JCS_YCCK;
  if (headerOnly) return true;

  st.cinfo.out_color_space = st.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  st.cinfo.mem->max_memory_to_use = long(kMaxImageBytes);
  if (!jpeg_start_decompress(&st.cinfo)) return false;
  if (st.cinfo.output_width != JDIMENSION(st.width) ||
      st.cinfo.output_height != JDIMENSION(st.height) || st.cinfo.output_components != 4) {
    return false;
  }
  st.pixels = new (std::nothrow) std::uint32_t[bytes / 4 + 1];
  if (!st.pixels) {
    st.tooLarge = true;
    return false;
  }
  while (st.cinfo.output_scanline < st.cinfo.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(st.pixels + std::size_t(st.cinfo.output_scanline) *
                                                              std::size_t(st.width));
    if (jpeg_read_scanlines(&st.cinfo, &row, 1) != 1) return false;
  }
  if (st.cutShort) return false;
  if (st.cmyk) {
    // Adobe writes CMYK inverted (as most CMYK JPEGs are); others store ink.
    const bool inverted = st.cinfo.saw_Adobe_marker;
    auto* bytesOut = reinterpret_cast<std::uint8_t*>(st.pixels);
    for (std::size_t i = 0; i < std::size_t(st.width) * std::size_t(st.height); ++i) {
      std::uint8_t* p = bytesOut + i * 4;
      unsigned c = p[0], m = p[1], y = p[2], k = p[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      const std::uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
      st.pixels[i] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

}  // namespace

DecodeStatus_t DecodeJpeg(const std::uint8_t* data, std::size_t size, RawImage_t& out,
                          bool headerOnly) {
  auto st = std::make_unique<JpegRead_t>();
  st->cinfo.err = jpeg_std_error(&st->errorManager);
  st->errorManager.error_exit = OnError;
  st->errorManager.output_message = OnMessage;
  st->errorManager.emit_message = OnEmit;
  st->cinfo.client_data = st.get();
  const bool ok = RunRead(*st, data, size, headerOnly);
  if (st->created) jpeg_destroy_decompress(&st->cinfo);
  std::unique_ptr<std::uint32_t[]> pixels(st->pixels);
  if (!ok) return st->tooLarge ? DecodeStatus_t::kTooLarge : DecodeStatus_t::kBadData;
  out.width = st->width;
  out.height = st->height;
  out.orientation = st->orientation;
  out.format = st->cmyk ? SourceFormat_t::kCmyk
                        : (st->gray ? SourceFormat_t::kGray : SourceFormat_t::kBgr24);
  out.pixels = std::move(pixels);
  return DecodeStatus_t::kOk;
}

}  // namespace gdi::impl
