#pragma once
// Screenshots: the format each unit sends its screen in (by product id, from
// BIO_ScreenShotFormats.def), the palettes, and the assembly of the screen
// records (packet 69 after command 32) into a Windows bitmap in memory.

#include <cstdint>
#include <map>
#include <vector>

#include "iol/IOL_Frame.h"

namespace bio {

enum class ScreenPalette_t { Mono, Grey, Standard, Custom, UnitA, UnitB };

struct ScreenShotFormat_t {
  // 0: 2-byte tag and 16-byte header; 1: 1-byte tag and 16-byte header;
  // 2: 4-byte tag, 36-byte header with a value map; 3: the same without.
  std::uint32_t headerKind = 0;
  // 1, 2, 4 or 8: the colour table's size and the bitmap's bit count.
  std::uint8_t bitsPerPixel = 0;
  ScreenPalette_t palette = ScreenPalette_t::Mono;
  // 0 none, 1 to 6 (ApplyScreenTransform).
  std::uint32_t transform = 0;
};

const std::map<std::uint16_t, ScreenShotFormat_t>& GetScreenShotFormats();
// Nothing for a product that takes no screenshots.
const ScreenShotFormat_t* FindScreenShotFormat(std::uint16_t productId);

// The palette's entries as RGBQUAD bytes (blue, green, red, 0). The unit
// palettes A (16) and B (256) start black and keep what units send for the
// rest of the run.
std::vector<std::uint8_t> GetScreenPalette(ScreenPalette_t palette);
// Stores colours (blue, green, red) into a unit palette from the entry on;
// the constant palettes take nothing. iol::BadFrame_t (with the frame) when
// they do not fit.
void StoreScreenPalette(ScreenPalette_t palette, std::size_t firstEntry, const std::uint8_t* colours,
                        std::size_t count, const iol::Frame_t& frame);
// Back to black (for tests that need a fresh run).
void ResetUnitPalettes();

// The tag width of a header kind's records.
unsigned ScreenTagWidth(std::uint32_t headerKind);

struct ScreenHeader_t {
  std::uint32_t transpose = 0;
  std::uint32_t flip = 0;
  std::uint32_t bytesPerRow = 0;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t pixelsPerRow = 0;
  std::uint32_t rows = 0;
  std::uint8_t valueMap[16] = {};
};

// One screenshot's records into the raw buffer, then the bitmap. Every
// record is checked against what it may reach: a malformed one is
// iol::BadFrame_t and writes nothing.
class ScreenShotAssembler_t {
 public:
  // The largest raw buffer a header may ask for.
  static constexpr std::uint64_t kLargestBuffer = 4u << 20;

  explicit ScreenShotAssembler_t(const ScreenShotFormat_t& format) : m_format(format) {}

  // The first record: tag 0 and the screen header.
  void TakeHeader(const iol::Frame_t& frame);
  // A data record; true once the pixels reach the buffer's end exactly.
  // The pixel bytes it carried go to pixelBytes when given.
  bool TakeRecord(const iol::Frame_t& frame, std::size_t* pixelBytes = nullptr);
  // Transform and bitmap: the information (header and colour table) and
  // the pixels.
  void Finish(std::vector<std::uint8_t>& information, std::vector<std::uint8_t>& pixels);

  const ScreenHeader_t& GetHeader() const { return m_header; }
  std::size_t GetBufferSize() const { return m_buffer.size(); }

 private:
  ScreenShotFormat_t m_format;
  ScreenHeader_t m_header;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_paletteNext = 0;
};

// The transform of a product's raw pixels; iol::BadFrame_t (with the
// frame) for the crop on a buffer smaller than 256 rows of 204 bytes.
void ApplyScreenTransform(std::uint32_t transform, std::vector<std::uint8_t>& buffer, const iol::Frame_t& frame);

}  // namespace bio
