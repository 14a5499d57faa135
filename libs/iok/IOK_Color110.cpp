/*
 * Converts between device colour codes and display colours, which lie one higher: display 17 is
 * code 16, while 0 or 18 gives 255, which turns back into 0.
 */
#include "iok/IOK_Color110.h"

#include "glo/GLO_Exception.h"

namespace iok {

namespace {
constexpr std::uint8_t kLastColorCode = 16;
}

Color110_t::Color110_t(std::uint8_t code) : m_code(code) {
  if (code > kLastColorCode && code != kNone) throw glo::OutOfRange_t("IOK_Color110", 63);
}

Color110_t Color110_t::FromColor(std::int32_t color) {
  if (color >= 1 && color <= kLastColorCode + 1) return Color110_t(static_cast<std::uint8_t>(color - 1));
  return Color110_t(kNone);
}

std::int32_t Color110_t::ToColor() const { return m_code == kNone ? 0 : m_code + 1; }

}  // namespace iok
