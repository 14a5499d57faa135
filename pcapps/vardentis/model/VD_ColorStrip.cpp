/*
 * Builds the strip by filling it with the frame colour and painting each entry's inner square on
 * top, so the frames are what stays uncovered.
 */
#include "VD_ColorStrip.h"

#include "glo/GLO_Exception.h"

namespace vd {

namespace {
// The pixel word of a colour: bytes blue, green, red, 0.
std::uint32_t SwatchPixel(const vdb::Color_t::Rgb_t& rgb) {
  // Red 0x11, green 0x22 and blue 0x33 give 0x00112233, which lies in little-endian memory as 33
  // 22 11 00.
  return static_cast<std::uint32_t>(rgb.blue) | static_cast<std::uint32_t>(rgb.green) << 8 |
         static_cast<std::uint32_t>(rgb.red) << 16;
}
}  // namespace

gdi::DibSection_t BuildColorStrip(const std::map<std::int32_t, vdb::ColorEntry_t>& table) {
  const auto frame = table.find(vdb::Color_t::kTransparent);
  if (frame == table.end()) throw glo::OutOfRange_t(__FILE__, __LINE__, L"");
  gdi::DibSection_t strip(kColorSwatchSize * static_cast<int>(table.size()), kColorSwatchSize);
  strip.Fill(SwatchPixel(frame->second.rgb));
  int n = 0;
  for (const auto& [value, entry] : table) {
    const std::uint32_t pixel = SwatchPixel(entry.rgb);
    for (int y = 1; y < kColorSwatchSize - 1; ++y) {
      // For n = 2 this covers columns 33 to 46, leaving 32 and 47 as frame.
      for (int x = 1; x < kColorSwatchSize - 1; ++x) strip.SetPixel(kColorSwatchSize * n + x, y, pixel);
    }
    ++n;
  }
  return strip;
}

}  // namespace vd
