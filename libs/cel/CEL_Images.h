#pragma once
// The celestial pictures compiled into the program (PNG resources): the full
// moon 10303 and the icons of the sky view, 10345 and 10348 (the sun, bright
// and greyed), 10349 and 10350 (the moon, bright and greyed).

#include <memory>

namespace gdi {
class DibSection_t;
}

namespace cel {

inline constexpr int kFullMoonImage = 10303;
inline constexpr int kSunImage = 10345;
inline constexpr int kSunBelowHorizonImage = 10348;
inline constexpr int kMoonImage = 10349;
inline constexpr int kMoonBelowHorizonImage = 10350;

// A missing or undecodable picture raises gdi::ImageLoadFailed_t.
std::unique_ptr<gdi::DibSection_t> LoadCelestialImage(int resourceId);

}  // namespace cel
