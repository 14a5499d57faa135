#pragma once

// Figures every renderer of the library shares.
namespace gdi {

// The renderers draw at the resolution the drawing interfaces assume for a
// screen, so that point sizes and pixel sizes relate the same way everywhere.
inline constexpr int kDpi = 96;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kDegreesPerRadian = 57.29577951308238;

}  // namespace gdi
