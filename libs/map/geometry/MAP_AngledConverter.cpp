/*
 * Does the turned view's arithmetic in pixels, rotating about the centre's pixel position. The
 * constructor checks its inputs and calls Update, which derives the sine, cosine, offsets and
 * longitude band that the conversions read. ScreenToMap undoes the steps of MapToScreen, and the
 * box and region methods send border points of a rectangle through it.
 */
#include "map/geometry/MAP_AngledConverter.h"

#include <cmath>

#include "geo/GEO_Polyline.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_GenericScreenBox.h"

namespace map {
namespace {

// Lets the constructor check a value inside its initialiser list; infinities and NaN throw, with
// the line of the failing check.
double RequireFiniteValue(double value, unsigned line) {
  if (!std::isfinite(value)) throw glo::OutOfRange_t(__FILE__, line);
  return value;
}

}  // namespace

AngledConverter_t::AngledConverter_t(double angle, const gdi::Rect_t& screen, const DoublePoint_t& centre,
                                     double yScale, double xScale)
    : m_angle(geo::NormalizeDegrees(angle)),
      m_screen(screen),
      m_centreX(RequireFiniteValue(centre.x, __LINE__)),
      m_centreY(RequireFiniteValue(centre.y, __LINE__)),
      m_yScale(RequireFiniteValue(yScale, __LINE__)),
      m_xScale(RequireFiniteValue(xScale, __LINE__)) {
  for (float v : {screen.x, screen.y, screen.width, screen.height}) RequireFiniteValue(v, __LINE__);
  Update();
}

void AngledConverter_t::Update() {
  const double radians = m_angle / geo::kDegreesPerRadian;
  m_sine = std::sin(radians);
  m_cosine = std::cos(radians);
  m_centrePixels = {PerPixel(m_centreX, m_xScale), PerPixel(m_centreY, m_yScale)};
  // The offset carries the centre's pixel position to the middle of the screen: with x 0, width
  // 800 and a centre at 1000 pixels it is 400 - 1000 = -600.
  m_offsetX = static_cast<float>(m_screen.width * 0.5 + m_screen.x) - m_centrePixels.x;
  m_offsetY = static_cast<float>(m_screen.height * 0.5 + m_screen.y) - m_centrePixels.y;
  // Both conversions clamp to this band: a centre of 0 gives -2147483648 to 2147483647.
  m_lowestLongitude = std::round(m_centreX - 2147483648.0);
  m_highestLongitude = m_lowestLongitude + impl::kWorldWidth - 1;
  m_lowestX = PerPixel(m_lowestLongitude, m_xScale);
  m_highestX = PerPixel(m_highestLongitude, m_xScale);
}

geo::Position_t AngledConverter_t::ScreenToMap(const gdi::Point_t& point) const {
  const double x = point.x - m_offsetX;
  // Screen y grows downwards and latitude upwards, so y is mirrored about the centre before the
  // turn is undone.
  const double y = 2 * m_centrePixels.y - (point.y - m_offsetY);
  const double dx = x - m_centrePixels.x;
  const double dy = y - m_centrePixels.y;
  // The clamp makes a point past the band's end give the end's longitude, so it does not reappear
  // from the other side.
  const double turnedX = impl::ClampToRange(m_centrePixels.x + m_cosine * dx - m_sine * dy, m_lowestX, m_highestX);
  const double turnedY = m_centrePixels.y + m_cosine * dy + m_sine * dx;
  return impl::BandPointToPosition(turnedX * m_xScale, turnedY * m_yScale);
}

gdi::Point_t AngledConverter_t::ExtentToPixelOffset(const Extent_t& extent) const {
  const double x = PerPixel(extent.longitude, m_xScale);
  const double y = PerPixel(extent.latitude, m_yScale);
  // At 90 degrees an extent 10 pixels north becomes 10 pixels to the right, as the map turns
  // clockwise.
  return {static_cast<float>(m_cosine * x + m_sine * y), static_cast<float>(m_sine * x - m_cosine * y)};
}

gdi::Size_t AngledConverter_t::ExtentToPixelSize(const Extent_t& extent) const {
  GenericScreenBox_t box(gdi::Rect_t(0.0f, 0.0f, static_cast<float>(PerPixel(extent.longitude, m_xScale)),
                                     static_cast<float>(PerPixel(extent.latitude, m_yScale))));
  // At 90 degrees 40 by 20 becomes 20 by 40; the pivot does not matter because only the size is
  // read.
  box.Rotate({0.0f, 0.0f}, m_angle);
  return {box.GetWidth(), box.GetHeight()};
}

DoubleBox_t AngledConverter_t::ScreenRectToBox(const gdi::Rect_t& rect) const {
  const geo::Position_t topLeft = ScreenToMap({rect.x, rect.y});
  const geo::Position_t topRight = ScreenToMap({rect.x + rect.width, rect.y});
  const geo::Position_t bottomRight = ScreenToMap({rect.x + rect.width, rect.y + rect.height});
  const geo::Position_t bottomLeft = ScreenToMap({rect.x, rect.y + rect.height});
  // Which screen corner lies furthest north, east, south and west turns
  // with the view, a quarter at a time.
  const geo::Position_t* north;
  const geo::Position_t* east;
  const geo::Position_t* south;
  const geo::Position_t* west;
  // At 30 degrees north points up and to the right, so the top right corner lies furthest north;
  // each further quarter turn moves every role on by one corner.
  if (m_angle >= 0.0 && m_angle < 90.0) {
    north = &topRight, east = &bottomRight, south = &bottomLeft, west = &topLeft;
  } else if (m_angle >= 90.0 && m_angle < 180.0) {
    north = &bottomRight, east = &bottomLeft, south = &topLeft, west = &topRight;
  } else if (m_angle >= 180.0 && m_angle < 270.0) {
    north = &bottomLeft, east = &topLeft, south = &topRight, west = &bottomRight;
  } else if (m_angle >= 270.0 && m_angle < 360.0) {
    north = &topLeft, east = &topRight, south = &bottomRight, west = &bottomLeft;
  } else {
    throw glo::Assert_t(__FILE__, __LINE__);
  }
  return DoubleBox_t(geo::Box_t(north->GetLatitude(), south->GetLatitude(), east->GetLongitude(), west->GetLongitude()));
}

glo::SmartPtr_t<geo::Region_t> AngledConverter_t::GetVisibleRegion() const {
  const float left = m_screen.x;
  const float top = m_screen.y;
  const float right = m_screen.x + m_screen.width;
  const float bottom = m_screen.y + m_screen.height;
  const float midX = m_screen.x + m_screen.width / 2;
  const float midY = m_screen.y + m_screen.height / 2;
  // The points run clockwise round the rectangle, so the outline does not cross itself on the
  // screen.
  const gdi::Point_t border[8] = {{left, top},     {midX, top},     {right, top},   {right, midY},
                                  {right, bottom}, {midX, bottom}, {left, bottom}, {left, midY}};
  geo::Polyline_t outline;
  for (const gdi::Point_t& p : border) outline.Append(ScreenToMap(p));
  return glo::SmartPtr_t<geo::Region_t>(new geo::Region_t(outline));
}

}  // namespace map
