/*
 * Builds a Windows bitmap from the screenshot records a unit sends. The format table gives a
 * product's header kind, depth, palette and transform, and the assembler works by them. TakeHeader
 * must come first, because it sizes the buffer that TakeRecord fills at the offsets the records
 * carry; Finish then transforms the buffer and writes the bitmap header, the colour table and the
 * turned pixels. Colours sent by units go to palettes shared by the whole process behind one lock,
 * and they stay for later screenshots until overwritten or reset.
 */
#include "bio/BIO_ScreenShot.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "bio/BIO_Bits.h"
#include "glo/GLO_Exception.h"
#include "iol/IOL_Exception.h"

namespace bio {

namespace {

struct Rgb_t {
  std::uint8_t red, green, blue;
};

// The position in a table is the pixel value. Here and in kGrey 0 is white and the last entry
// black; in kStandard 0 is black and 15 white.
constexpr Rgb_t kMono[] = {{255, 255, 255}, {0, 0, 0}};
constexpr Rgb_t kGrey[] = {{255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {0, 0, 0}};
constexpr Rgb_t kStandard[] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                               {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                               {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                               {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
constexpr Rgb_t kCustom[] = {{128, 128, 128}, {0, 0, 0},       {0, 0, 128},     {0, 0, 255},
                             {0, 128, 0},     {0, 255, 0},     {0, 128, 128},   {0, 255, 255},
                             {128, 0, 0},     {255, 0, 0},     {128, 128, 255}, {128, 255, 128},
                             {255, 128, 0},   {255, 255, 0},   {192, 192, 192}, {255, 255, 255}};

// What units sent, kept for the run. Workers run one at a time, but the
// lock keeps a test's second screenshot from racing a first.
struct UnitPalettes_t {
  std::mutex lock;
  std::array<std::uint8_t, 16 * 4> a{};
  std::array<std::uint8_t, 256 * 4> b{};
};

UnitPalettes_t& UnitPalettes() {
  static UnitPalettes_t palettes;
  return palettes;
}

// Colour table entries are blue, green, red and a zero byte, so {255, 128, 0} becomes 0, 128, 255,
// 0.
template <std::size_t N>
std::vector<std::uint8_t> Quads(const Rgb_t (&colours)[N]) {
  std::vector<std::uint8_t> out;
  for (const Rgb_t& c : colours) out.insert(out.end(), {c.blue, c.green, c.red, 0});
  return out;
}

// Low byte first: 34 12 gives 0x1234. Width is at most 4, as the result has 32 bits. Reading past
// the end throws std::out_of_range, so callers check the length first.
std::uint32_t Le(const std::vector<std::uint8_t>& bytes, std::size_t at, unsigned width) {
  std::uint32_t value = 0;
  for (unsigned n = 0; n < width; ++n) value |= static_cast<std::uint32_t>(bytes.at(at + n)) << (8 * n);
  return value;
}

// Bit n moves to bit 7 - n: 0x13 becomes 0xC8.
std::uint8_t ReverseBits(std::uint8_t byte) {
  std::uint8_t out = 0;
  for (int n = 0; n < 8; ++n) out = static_cast<std::uint8_t>(out | ((byte >> n & 1) << (7 - n)));
  return out;
}

std::uint8_t SwapHalves(std::uint8_t byte) { return static_cast<std::uint8_t>(byte << 4 | byte >> 4); }

}  // namespace

const std::map<std::uint16_t, ScreenShotFormat_t>& GetScreenShotFormats() {
  static const std::map<std::uint16_t, ScreenShotFormat_t> formats = [] {
    using enum ScreenPalette_t;
    std::map<std::uint16_t, ScreenShotFormat_t> table;
// Each line of the included list becomes one emplace, which keeps the first entry if a product
// appears twice.
#define BIO_SCREENSHOT_FORMAT(product, kind, bits, palette, transform) \
  table.emplace(product, ScreenShotFormat_t{kind, bits, palette, transform});
#include "bio/BIO_ScreenShotFormats.def"
#undef BIO_SCREENSHOT_FORMAT
    return table;
  }();
  return formats;
}

// Null when the product has no format. Otherwise the pointer stays valid for the run, since the
// map is static and constant.
const ScreenShotFormat_t* FindScreenShotFormat(std::uint16_t productId) {
  const auto& formats = GetScreenShotFormats();
  const auto found = formats.find(productId);
  return found == formats.end() ? nullptr : &found->second;
}

std::vector<std::uint8_t> GetScreenPalette(ScreenPalette_t palette) {
  switch (palette) {
    case ScreenPalette_t::Mono: return Quads(kMono);
    case ScreenPalette_t::Grey: return Quads(kGrey);
    case ScreenPalette_t::Standard: return Quads(kStandard);
    case ScreenPalette_t::Custom: return Quads(kCustom);
    case ScreenPalette_t::UnitA: {
      // The returned copy is made before the lock is released, so it cannot mix colours from
      // before and after a store.
      std::lock_guard<std::mutex> hold(UnitPalettes().lock);
      return {UnitPalettes().a.begin(), UnitPalettes().a.end()};
    }
    case ScreenPalette_t::UnitB: {
      std::lock_guard<std::mutex> hold(UnitPalettes().lock);
      return {UnitPalettes().b.begin(), UnitPalettes().b.end()};
    }
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

void StoreScreenPalette(ScreenPalette_t palette, std::size_t firstEntry, const std::uint8_t* colours,
                        std::size_t count, const iol::Frame_t& frame) {
  // The other palettes are fixed tables, so colours sent for them are dropped without a range
  // check.
  if (palette != ScreenPalette_t::UnitA && palette != ScreenPalette_t::UnitB) return;
  UnitPalettes_t& palettes = UnitPalettes();
  std::lock_guard<std::mutex> hold(palettes.lock);
  std::uint8_t* entries = palette == ScreenPalette_t::UnitA ? palettes.a.data() : palettes.b.data();
  const std::size_t size = palette == ScreenPalette_t::UnitA ? 16 : 256;
  // Written as a subtraction because firstEntry + count could wrap. Of 256 entries, 250 and 6 fit,
  // 250 and 7 do not.
  if (firstEntry > size || count > size - firstEntry) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  for (std::size_t n = 0; n < count; ++n) {
    std::uint8_t* quad = entries + (firstEntry + n) * 4;
    quad[0] = colours[n * 3];
    quad[1] = colours[n * 3 + 1];
    quad[2] = colours[n * 3 + 2];
    quad[3] = 0;
  }
}

void ResetUnitPalettes() {
  UnitPalettes_t& palettes = UnitPalettes();
  std::lock_guard<std::mutex> hold(palettes.lock);
  palettes.a.fill(0);
  palettes.b.fill(0);
}

// Bytes of the tag that opens a record: 0 marks the header, 1 pixels, 2 colours.
unsigned ScreenTagWidth(std::uint32_t headerKind) {
  switch (headerKind) {
    case 0: return 2;
    case 1: return 1;
    case 2:
    case 3: return 4;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

void ScreenShotAssembler_t::TakeHeader(const iol::Frame_t& frame) {
  const std::vector<std::uint8_t>& data = frame.GetData();
  const unsigned tag = ScreenTagWidth(m_format.headerKind);
  const std::size_t headerSize = m_format.headerKind <= 1 ? 16 : 36;
  // The first test guards both Le and the subtraction, which would wrap on a frame shorter than
  // the tag.
  if (data.size() < tag || Le(data, 0, tag) != 0 || data.size() - tag > headerSize)
    throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  // Fields the record does not reach stay 0.
  std::vector<std::uint8_t> raw(data.begin() + tag, data.end());
  raw.resize(headerSize, 0);
  ScreenHeader_t header;
  if (m_format.headerKind <= 1) {
    header.transpose = raw[0];
    header.flip = raw[2];
    header.bytesPerRow = Le(raw, 8, 2);
    header.bitsPerPixel = Le(raw, 10, 2);
    header.pixelsPerRow = Le(raw, 12, 2);
    header.rows = Le(raw, 14, 2);
  } else {
    header.transpose = raw[0];
    header.flip = raw[1];
    header.bytesPerRow = Le(raw, 4, 4);
    header.bitsPerPixel = Le(raw, 8, 4);
    header.pixelsPerRow = Le(raw, 12, 4);
    header.rows = Le(raw, 16, 4);
    // Kinds 2 and 3 share this layout, but Finish uses the map for kind 2 only.
    std::copy(raw.begin() + 20, raw.begin() + 36, header.valueMap);
  }
  // Widened to 64 bits first; a product wrapped at 32 bits could slip under the limit below.
  const std::uint64_t size = std::uint64_t{header.rows} * header.bytesPerRow;
  // Flags other than 0 and 1, pixel widths the rows cannot hold, and buffers
  // beyond any screen are the unit's fault, not an internal one.
  if (header.transpose > 1 || header.flip > 1 || header.bitsPerPixel < 1 || header.bitsPerPixel > 8 ||
      size > kLargestBuffer || std::uint64_t{header.pixelsPerRow} * header.bitsPerPixel > std::uint64_t{header.bytesPerRow} * 8)
    throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  // State changes only after the checks, so a refused header leaves the earlier picture as it was.
  // Pixels that no record delivers stay 0.
  m_header = header;
  m_buffer.assign(static_cast<std::size_t>(size), 0);
  m_paletteNext = 0;
}

// Returns true when a pixel record ends exactly at the end of the buffer. This goes by position
// and counts no bytes, so the record reaching the end has to come last for the picture to be
// whole.
bool ScreenShotAssembler_t::TakeRecord(const iol::Frame_t& frame, std::size_t* pixelBytes) {
  if (pixelBytes) *pixelBytes = 0;
  const std::vector<std::uint8_t>& data = frame.GetData();
  const unsigned tag = ScreenTagWidth(m_format.headerKind);
  if (data.size() < tag) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  const std::uint32_t kind = Le(data, 0, tag);
  if (kind != 1 && kind != 2) return false;
  if (data.size() < tag + 4) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  // Four bytes follow the tag in both kinds: the offset for pixels, unread for colours.
  const std::size_t length = data.size() - tag - 4;
  const std::uint8_t* bytes = data.data() + tag + 4;
  if (kind == 2) {
    if (length % 3 != 0) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
    StoreScreenPalette(m_format.palette, m_paletteNext, bytes, length / 3, frame);
    // The next colour record carries on here: 100 colours and then 156 fill 256 entries.
    m_paletteNext += length / 3;
    return false;
  }
  const std::uint64_t offset = Le(data, tag, 4);
  if (offset > m_buffer.size() || length > m_buffer.size() - offset) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
  std::copy(bytes, bytes + length, m_buffer.begin() + static_cast<std::ptrdiff_t>(offset));
  if (pixelBytes) *pixelBytes = length;
  return offset + length == m_buffer.size();
}

// The transforms keep the buffer's size, because Finish goes on to address it by the header's
// rows. The frame only serves the exception.
void ApplyScreenTransform(std::uint32_t transform, std::vector<std::uint8_t>& buffer, const iol::Frame_t& frame) {
  const std::size_t n = buffer.size();
  switch (transform) {
    case 0: return;
    case 1: {
      std::vector<std::uint8_t> out(buffer);
      // Even places go to the first half and odd ones to the second: 0 1 2 3 4 5 becomes 0 2 4 1 3
      // 5. With an odd size the last byte keeps its place.
      for (std::size_t k = 0; k < n / 2; ++k) {
        out[k] = buffer[2 * k];
        out[n / 2 + k] = buffer[2 * k + 1];
      }
      buffer = std::move(out);
      return;
    }
    case 2:
      for (std::uint8_t& byte : buffer) byte = SwapHalves(byte);
      return;
    case 3:
      std::fill(buffer.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(28, n)), buffer.end(), 0);
      return;
    case 4: {
      constexpr std::size_t kRow = 204;
      // The highest byte read below is 252 * 204 + 201 = 51609, within these 52224.
      if (n < 256 * kRow) throw iol::BadFrame_t(frame, __FILE__, __LINE__);
      std::vector<std::uint8_t> out(n, 0);
      std::size_t at = 0;
      for (std::size_t row = 19; row <= 252 && at < n; ++row) {
        // An output row is 44 zero bytes and 160 copied ones, 204 again. The 234 rows take 47736
        // bytes and the rest stays zero.
        at += 44;
        for (std::size_t column = 42; column <= 201 && at < n; ++column)
          out[at++] = SwapHalves(buffer[row * kRow + column]);
      }
      buffer = std::move(out);
      return;
    }
    case 5:
      for (std::uint8_t& byte : buffer) byte = ReverseBits(byte);
      return;
    case 6:
      for (std::uint8_t& byte : buffer) byte = ReverseBits(byte);
      // With the bits of each byte already reversed, this turns round the whole run of bits: the
      // first bit of the buffer becomes the last.
      std::reverse(buffer.begin(), buffer.end());
      return;
  }
  throw glo::Assert_t(__FILE__, __LINE__);
}

// Call once per header, after the records: the transform changes the buffer in place, and a second
// call would apply it again.
void ScreenShotAssembler_t::Finish(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& pixels) {
  ApplyScreenTransform(m_format.transform, m_buffer, iol::Frame_t(69));
  const ScreenHeader_t& h = m_header;
  const std::uint32_t width = h.transpose ? h.rows : h.pixelsPerRow;
  const std::uint32_t height = h.transpose ? h.pixelsPerRow : h.rows;
  // A 2-bit picture is stored with 4 bits a pixel and a deeper one with 8, while the colour table
  // keeps 2^bitsPerPixel entries.
  const unsigned bitCount = m_format.bitsPerPixel == 1 ? 1 : m_format.bitsPerPixel == 2 ? 4 : 8;
  const std::uint32_t colours = 1u << m_format.bitsPerPixel;

  std::vector<std::uint8_t> info;
  auto put = [&info](std::uint32_t value, int bytes) {
    for (int n = 0; n < bytes; ++n) info.push_back(static_cast<std::uint8_t>(value >> (8 * n)));
  };
  put(40, 4);
  put(width, 4);
  // A positive height means that the rows are stored bottom-up, which the placing of y below
  // relies on.
  put(height, 4);
  put(1, 2);
  put(bitCount, 2);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(0, 4);
  put(colours, 4);
  put(0, 4);
  const std::vector<std::uint8_t> palette = GetScreenPalette(m_format.palette);
  // The format's palette must hold at least this many entries: 4 bits take 64 bytes, all of
  // kStandard.
  info.insert(info.end(), palette.begin(), palette.begin() + colours * 4);

  // Rows are whole 32-bit words: 100 pixels of 1 bit take 16 bytes.
  const std::uint64_t stride = (std::uint64_t{bitCount} * width + 31) / 32 * 4;
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride * height), 0);
  const std::uint32_t b = h.bitsPerPixel;
  const std::uint32_t mask = (1u << b) - 1;
  const std::int64_t W = h.pixelsPerRow, H = h.rows;
  for (std::int64_t r = 0; r < H; ++r)
    for (std::int64_t c = 0; c < W; ++c) {
      const std::uint64_t bit = static_cast<std::uint64_t>(c) * b;
      // Pixels start at the least significant bit: at 2 bits, pixel 5 begins at bit 10, so byte 1
      // is shifted by 2.
      std::uint32_t v = m_buffer[static_cast<std::size_t>(r * h.bytesPerRow + bit / 8)] >> (bit % 8) & mask;
      if (m_format.headerKind == 2) {
        // The map has 16 entries, and a pixel of more than 4 bits could point beyond it.
        if (v >= 16) throw iol::BadFrame_t(iol::Frame_t(69), __FILE__, __LINE__);
        v = h.valueMap[v];
      }
      std::int64_t x = 0, y = 0;
      // Row y = 0 is the bottom one. With flip alone, the first pixel goes to x = 0, y = H - 1,
      // the top left; with neither flag it goes to the bottom right.
      if (!h.transpose && !h.flip) { x = W - 1 - c; y = r; }
      else if (!h.transpose) { x = c; y = H - 1 - r; }
      else if (!h.flip) { x = r; y = c; }
      else { x = H - 1 - r; y = W - 1 - c; }
      // A mapped value can reach 255, so the mask keeps it from spilling into neighbouring pixels.
      OrBitmapBits(bits, static_cast<std::uint64_t>(y) * stride * 8 + static_cast<std::uint64_t>(x) * bitCount, bitCount,
                   v & ((1u << bitCount) - 1));
    }
  // Handed over last, so the caller's vectors are untouched when a pixel is refused.
  information = std::move(info);
  pixels = std::move(bits);
}

}  // namespace bio
