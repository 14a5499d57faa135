#pragma once
// The arithmetic of a map view turned by an angle: map positions to screen
// points of a rectangle whose map is turned clockwise about the rectangle's
// centre, and back. Longitudes are drawn in one band of 2^32 semicircles
// centred on the view (cut opposite the centre), the same band the
// unturned view draws.

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "geo/GEO_Region.h"
#include "glo/GLO_SmartPtr.h"
#include "map/geometry/MAP_DoubleBox.h"
#include "map/geometry/MAP_DoublePoint.h"
#include "map/geometry/MAP_Extent.h"
#include "map/geometry/impl/MAP_BandArithmetic.h"

namespace map {

class AngledConverter_t {
 public:
  // angle: degrees the map is turned by, kept in [0, 360). centre: the map
  // position at the centre of the screen rectangle (x = longitude, y =
  // latitude). yScale and xScale: semicircles of latitude and of longitude
  // per pixel; a scale of 0 makes every result on that axis 0. A value that
  // is not finite throws glo::OutOfRange_t.
  AngledConverter_t(double angle, const gdi::Rect_t& screen, const DoublePoint_t& centre, double yScale,
                    double xScale);

  double GetAngle() const { return m_angle; }
  const gdi::Rect_t& GetScreenRect() const { return m_screen; }
  double GetLatitudeScale() const { return m_yScale; }
  double GetLongitudeScale() const { return m_xScale; }

  gdi::Point_t MapToScreen(const geo::Position_t& position) const {
    return MapToScreen(position.GetLatitude(), position.GetLongitude());
  }
  // The same for a latitude and longitude in semicircles; a latitude beyond
  // the poles (from a damaged map) is projected as it is.
  gdi::Point_t MapToScreen(std::int32_t latitude, std::int32_t longitudeSemicircles) const {
    const double longitude = impl::IntoLongitudeBand(longitudeSemicircles, m_lowestLongitude, m_highestLongitude);
    const double x = impl::ClampToRange(PerPixel(longitude, m_xScale), m_lowestX, m_highestX);
    const double dx = x - m_centrePixels.x;
    const double dy = PerPixel(latitude, m_yScale) - m_centrePixels.y;
    const double turnedX = m_centrePixels.x + m_cosine * dx + m_sine * dy;
    const double turnedY = m_centrePixels.y + m_cosine * dy - m_sine * dx;
    return {static_cast<float>(m_offsetX + turnedX),
            static_cast<float>(2 * m_centrePixels.y - turnedY + m_offsetY)};
  }

  // Every finite point gives a valid position: the longitude is kept in the
  // band and wrapped, the latitude clamped to the poles. A coordinate that
  // is not a number throws glo::OutOfRange_t.
  geo::Position_t ScreenToMap(const gdi::Point_t& point) const;

  // The screen vector of a move by the extent (no centre, band or clamp).
  gdi::Point_t ExtentToPixelOffset(const Extent_t& extent) const;
  // Width and height of the bounding rectangle of the extent's rectangle
  // turned by the angle.
  gdi::Size_t ExtentToPixelSize(const Extent_t& extent) const;

  // The north-up box of the map seen through a screen rectangle: each side
  // from the corner that lies furthest that way at the current angle.
  DoubleBox_t ScreenRectToBox(const gdi::Rect_t& rect) const;
  geo::Box_t GetVisibleBox() const { return ScreenRectToBox(m_screen).ToBox(); }
  // The screen rectangle's corners and edge midpoints mapped back.
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const;

 private:
  static double PerPixel(double semicircles, double scale) { return scale == 0.0 ? 0.0 : semicircles / scale; }
  void Update();

  double m_angle;
  gdi::Rect_t m_screen;
  double m_centreX;
  double m_centreY;
  double m_yScale;
  double m_xScale;
  DoublePoint_t m_centrePixels;
  double m_offsetX = 0.0;
  double m_offsetY = 0.0;
  double m_sine = 0.0;
  double m_cosine = 0.0;
  double m_lowestLongitude = 0.0;
  double m_highestLongitude = 0.0;
  double m_lowestX = 0.0;
  double m_highestX = 0.0;
};

}  // namespace map
