/*
 * Builds on the setters and getters of a concrete projector to copy a view and to turn pixel
 * counts into semicircles with the latitude scale alone. The static checks throw on a bad value,
 * so a setter that calls them before storing leaves the projector unchanged.
 */
#include "map/geometry/MAP_Projector.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace map {
namespace {

// Truncation towards zero, held to the target's range (a huge scale times a
// pixel count must not become an undefined conversion).
std::int32_t TruncateToInt32(double value) {
  const double t = std::trunc(value);
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<std::int32_t>(t);
}

std::uint32_t TruncateToUint32(double value) {
  const double t = std::trunc(value);
  if (t >= 4294967295.0) return UINT32_MAX;
  // Written as a negated test so that a value that is not a number also ends here, as 0, and never
  // reaches the cast.
  if (!(t > 0.0)) return 0;
  return static_cast<std::uint32_t>(t);
}

}  // namespace

void Projector_t::CopyView(const ProjectorIntf_t& other) {
  SetScale(other.GetScale());
  SetCenter(other.GetCenter());
  SetScreenRect(other.GetScreenRect());
}

std::int32_t Projector_t::PixelsToSemicircles(std::uint32_t pixels) const {
  return TruncateToInt32(GetScale() * static_cast<double>(pixels));
}

MapCircle_t Projector_t::ScreenCircleToMap(const gdi::Point_t& centre, std::uint32_t radius) const {
  return {ScreenToMap(centre), PixelsToSemicircles(radius)};
}

Extent_t Projector_t::PixelSizeToExtent(const gdi::Size_t& size) const {
  const double scale = GetScale();
  // The height gives the latitude span and comes first: at scale 2, a size 100 wide and 50 high
  // becomes latitude 100, longitude 200.
  return {TruncateToUint32(scale * size.height), TruncateToUint32(scale * size.width)};
}

void Projector_t::RequireFiniteScale(double scale) {
  if (!std::isfinite(scale)) throw glo::OutOfRange_t(__FILE__, __LINE__);
}

void Projector_t::RequireFiniteRect(const gdi::Rect_t& rect) {
  for (float v : {rect.x, rect.y, rect.width, rect.height}) {
    if (!std::isfinite(v)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
}

double Projector_t::ReferenceLatitudeToRadians(double degrees) {
  const double radians = degrees / geo::kDegreesPerRadian;
  if (!std::isfinite(radians) || !(std::cos(radians) > 0.0)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return radians;
}

}  // namespace map
