#pragma once
// Stand-in until the display settings issue (77) lands its draw resolution,
// scale-size factor, magnification and icon-size scaling on main: the least
// forms the user-data drawing needs, with the same rules, kept in their own
// namespace so that they cannot clash with the real ones. Issue 77 replaces
// them; the user-data drawing then calls its functions instead.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "map/MAP_DisplaySettings.h"

namespace map::standin {

inline constexpr double kMetresPerSemicircle = 40075016.68557844 / 4294967296.0;

// ceil(clamp(32 - 1 - log2(scale) + detail x log2(1.5), 0, 32)); a scale
// that is not a positive number draws at 0.
inline std::uint8_t DrawResolutionAt(double scale, std::int32_t detail) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return 0;
  const double bits = 32.0 - 1.0 - std::log2(scale) + detail * std::log2(1.5);
  return static_cast<std::uint8_t>(std::ceil(std::clamp(bits, 0.0, 32.0)));
}

inline std::uint8_t DrawResolution(double scale) {
  return DrawResolutionAt(scale, DisplaySettings_t::Instance().GetDetail());
}

// numerator / (ln s / ln reference)^2, first held at most maximum, then at
// least minimum.
inline float IconScaleFactor(double scale, double numerator, double maximum, double minimum, double reference) {
  const double ratio = std::log(scale) / std::log(reference);
  double factor = numerator / (ratio * ratio);
  if (!(factor <= maximum)) factor = maximum;  // also a factor that is no number
  if (factor < minimum) factor = minimum;
  return static_cast<float>(factor);
}

// Pixels that 100 m cover at the scale, at most 5; 1 when that comes out 0.
inline float UserDataLineWidth(double scale) {
  if (!(scale > 0.0) || !std::isfinite(scale)) return 1.0f;
  const double pixels = std::min(100.0 / (scale * kMetresPerSemicircle), 5.0);
  return pixels == 0.0 ? 1.0f : static_cast<float>(pixels);
}

// The symbol-size setting's factor: 0.5, 0.75, 1, 1.25 or 1.5.
inline float IconSizeScale(float size) {
  switch (DisplaySettings_t::Instance().GetIconSize()) {
    case DisplaySettings_t::kIconVerySmall: return size * 0.5f;
    case DisplaySettings_t::kIconSmall: return size * 0.75f;
    case DisplaySettings_t::kIconLarge: return size * 1.25f;
    case DisplaySettings_t::kIconVeryLarge: return size * 1.5f;
    default: return size;
  }
}

}  // namespace map::standin
