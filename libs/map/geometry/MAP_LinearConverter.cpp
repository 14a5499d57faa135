/*
 * Fits one straight line from longitude to screen x and another from latitude to screen y, and
 * inverts both to read a map position off a screen point. The constructor fixes the slopes,
 * offsets and band limits once, and later projections work from these numbers alone.
 */
#include "map/geometry/MAP_LinearConverter.h"

#include <cmath>


namespace map {

LinearConverter_t::LinearConverter_t(double east, double north, double west, double south, const gdi::Rect_t& screen)
    : m_screen(screen) {
  const float right = screen.x + screen.width;
  const float bottom = screen.y + screen.height;
  if (west != east) {
    m_sx = (right - static_cast<double>(screen.x)) / (east - west);
    m_ox = (west * right - east * screen.x) / (west - east);
  }
  if (south != north) {
    m_sy = (screen.y - static_cast<double>(bottom)) / (north - south);
    m_oy = (south * screen.y - north * bottom) / (south - north);
  }
  // The band of 2^32 longitudes spans sx * 2^32 pixels, centred on the
  // rectangle, less one semicircle at its east end.
  const double half = (m_sx * impl::kWorldWidth - screen.width) * 0.5;
  m_xMin = screen.x - half;
  m_xMax = screen.x + half + screen.width - m_sx;
  m_lonLo = std::round((west + east) / 2 - 2147483648.0);
  m_lonHi = m_lonLo + impl::kWorldWidth - 1;
}

geo::Position_t LinearConverter_t::ScreenToMap(const gdi::Point_t& point) const {
  const double x = impl::ClampToRange(point.x, m_xMin, m_xMax);
  // A box or screen of no width leaves the slope at 0, which has no inverse; the longitude is then
  // 0.
  const double longitude = m_sx == 0.0 ? 0.0 : (x - m_ox) / m_sx;
  const double latitude = m_sy == 0.0 ? 0.0 : (point.y - m_oy) / m_sy;
  return impl::BandPointToPosition(longitude, latitude);
}

}  // namespace map
