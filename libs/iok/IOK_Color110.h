#pragma once
// The colour code of the device protocol's newer track and route records:
// 0 to 16 name the display colours 1 (black) to 17 (transparent), 255 the
// default colour.

#include <cstdint>

namespace iok {

class Color110_t {
 public:
  static constexpr std::uint8_t kNone = 255;

  // A code outside 0 to 16 and 255 raises glo::OutOfRange_t.
  explicit Color110_t(std::uint8_t code);

  // The code of a display colour; the default colour and values outside the
  // table have none (255).
  static Color110_t FromColor(std::int32_t color);

  std::uint8_t GetCode() const { return m_code; }
  // The display colour (vdb::Color_t value).
  std::int32_t ToColor() const;

 private:
  std::uint8_t m_code;
};

}  // namespace iok
