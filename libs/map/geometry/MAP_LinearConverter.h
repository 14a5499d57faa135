#pragma once
// The arithmetic of an unturned map view: screen x linear in longitude and
// screen y linear in latitude, fitted to a map box (whose longitudes may run
// past +-2^31, unwrapped) and a screen rectangle. Longitudes are drawn in one
// band of 2^32 semicircles centred on the box; projected x never leaves the
// band's screen range.

#include <cstdint>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "map/geometry/MAP_Extent.h"
#include "map/geometry/impl/MAP_BandArithmetic.h"

namespace map {

class LinearConverter_t {
 public:
  // An all-zero box and rectangle: every position projects to (0, 0).
  LinearConverter_t() = default;
  // Fits the maps to the box and the rectangle. A box of no width or no
  // height makes that axis' map 0.
  LinearConverter_t(double east, double north, double west, double south, const gdi::Rect_t& screen);

  const gdi::Rect_t& GetScreenRect() const { return m_screen; }
  // Pixels per semicircle: x = sx * longitude + ox, y = sy * latitude + oy
  // (sy is negative, screen y grows down).
  double GetSx() const { return m_sx; }
  double GetSy() const { return m_sy; }

  gdi::Point_t MapToScreen(const geo::Position_t& position) const {
    return MapToScreen(position.GetLatitude(), position.GetLongitude());
  }
  // The same for a latitude and longitude in semicircles; a latitude beyond
  // the poles (from a damaged map) is projected as it is.
  gdi::Point_t MapToScreen(std::int32_t latitude, std::int32_t longitudeSemicircles) const {
    const double longitude = impl::IntoLongitudeBand(longitudeSemicircles, m_lonLo, m_lonHi);
    const double x = impl::ClampToRange(longitude * m_sx + m_ox, m_xMin, m_xMax);
    return {static_cast<float>(x), static_cast<float>(latitude * m_sy + m_oy)};
  }

  // Every finite point gives a valid position: x is kept in the band and
  // the longitude wrapped, the latitude clamped to the poles. A coordinate
  // that is not a number throws glo::OutOfRange_t.
  geo::Position_t ScreenToMap(const gdi::Point_t& point) const;

  // The screen size of an extent: (longitude span x sx, -(latitude span x
  // sy)), both positive.
  gdi::Point_t ExtentToPixelOffset(const Extent_t& extent) const {
    return {static_cast<float>(extent.longitude * m_sx), static_cast<float>(-(extent.latitude * m_sy))};
  }

 private:
  gdi::Rect_t m_screen;
  double m_sx = 0.0;
  double m_ox = 0.0;
  double m_sy = 0.0;
  double m_oy = 0.0;
  double m_lonLo = 0.0;
  double m_lonHi = 0.0;
  double m_xMin = 0.0;
  double m_xMax = 0.0;
};

}  // namespace map
