/*
 * Draws the sky as a polar diagram, either with the sun and moon for a place and an instant or as
 * a bare grid. Both forms size a circle from the smaller side of their area and place the labels
 * through ProjectSky, but they round to pixels differently. The sun and moon picture renders once,
 * in its constructor: the circle is set first because every projection depends on it, then come
 * the grid, the sun and the moon. The object owns the finished bitmap.
 */
#include "cel/CEL_SkyView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "agg/AGG_Renderer.h"
#include "cel/CEL_Calendar.h"
#include "cel/CEL_Images.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "geo/GEO_CardinalDirections.h"
#include "uut/UUT_Moon.h"
#include "uut/UUT_Sun.h"

namespace cel {

namespace {

constexpr gdi::Color_t kGridGrey = 0xFF898989u;
constexpr gdi::Color_t kBlack = 0xFF000000u;
constexpr gdi::Color_t kWhite = 0xFFFFFFFFu;
constexpr double kDegreesPerRadian = 57.29577951308238;

float AwayFromZero(float value) { return value < 0 ? value - 0.5f : value + 0.5f; }

gdi::Rect_t CircleBox(float cx, float cy, int radius) {
  return gdi::Rect_t(cx - float(radius), cy - float(radius), float(2 * radius), float(2 * radius));
}

}  // namespace

gdi::Point_t ProjectSky(const SkyCircle_t& circle, double azimuth, double elevation) {
  // The radius shrinks linearly from the horizon to the zenith. With the centre at (100, 100) and
  // a diameter of 180, an elevation of pi / 4 gives r = 45, and an azimuth of pi / 2 then lands on
  // (145, 100). The cosine is subtracted because y grows downwards. A negative elevation falls
  // outside the circle.
  const double r = (1 - elevation / (std::numbers::pi / 2)) * circle.diameter * 0.5;
  return gdi::Point_t(float(circle.centreX + std::sin(azimuth) * r), float(circle.centreY - std::cos(azimuth) * r));
}

std::wstring SkyDirectionLabel(int i) { return geo::CardinalDirection_t(i * 90.0).GetAbbreviation(); }

int ChooseSkyIcon(double elevation, int brightImage, int greyImage) {
  return elevation >= 0 ? brightImage : greyImage;
}

SunMoonPicture_t::SunMoonPicture_t(const geo::Position_t& position, const glo::Time_t& time, float width,
                                   float height)
    : m_position(position), m_time(time), m_width(width), m_height(height) {
  Render();
}

SunMoonPicture_t::~SunMoonPicture_t() = default;

gdi::Point_t SunMoonPicture_t::Project(double azimuth, double elevation) const {
  const gdi::Point_t p = ProjectSky(m_circle, azimuth, elevation);
  return gdi::Point_t(AwayFromZero(p.x), AwayFromZero(p.y));
}

void SunMoonPicture_t::DrawBody(gdi::RenderIntf_t& renderer, double azimuth, double elevation, int brightImage,
                                int greyImage) const {
  const std::unique_ptr<gdi::DibSection_t> icon = LoadCelestialImage(ChooseSkyIcon(elevation, brightImage, greyImage));
  // The icon was chosen by the signed elevation, but the place uses its absolute value, since a
  // negative one would project outside the horizon. A body 30 degrees below the horizon is drawn
  // at two thirds of the horizon's radius, like one 30 degrees above it.
  const gdi::Point_t at = Project(azimuth, std::fabs(elevation));
  renderer.DrawImage(gdi::Point_t(at.x - icon->GetWidth() / 2.0f, at.y - icon->GetHeight() / 2.0f), *icon);
}

void SunMoonPicture_t::DrawGrid(gdi::RenderIntf_t& renderer) const {
  gdi::RenderStateSaver_t saved(renderer);
  renderer.SetSolidPen(kGridGrey, 1);
  renderer.SetSolidBrush(kGridGrey);
  renderer.DrawEllipse(CircleBox(m_circle.centreX, m_circle.centreY, m_circle.diameter / 2));
  // Half the horizon's radius is an elevation of 45 degrees, as the projection is linear. The
  // small circle after it marks the zenith.
  renderer.DrawEllipse(CircleBox(m_circle.centreX, m_circle.centreY, m_circle.diameter / 4));
  renderer.DrawEllipse(CircleBox(m_circle.centreX, m_circle.centreY, 4));
  renderer.SetSolidPen(kBlack, 2);
  renderer.SetSolidBrush(kBlack);
  for (int i = 0; i < 4; ++i) {
    const std::wstring label = SkyDirectionLabel(i);
    const gdi::Point_t at = Project(i * 90 / kDegreesPerRadian, 0);
    const gdi::Size_t size = renderer.MeasureText(label);
    renderer.DrawText(gdi::Point_t(at.x - size.width / 2, at.y - size.height / 2), label, false);
  }
}

void SunMoonPicture_t::Render() {
  const int w = static_cast<int>(m_width);
  const int h = static_cast<int>(m_height);
  const int d = std::min(w, h);
  // A 200 by 150 picture gives d = 150, a centre of (75, 75) and a diameter of 135. The tenth left
  // over is the margin for labels, which are centred on the horizon and so reach half outside it.
  m_circle.centreX = m_circle.centreY = float(d / 2);
  m_circle.diameter = static_cast<int>(d * 0.9);
  m_picture = std::make_unique<gdi::DibSection_t>(w, h);
  agg::Renderer_t renderer(*m_picture);
  renderer.SetTextAntiAlias();
  DrawGrid(renderer);

  const utl_position_type place{m_position.GetLatitude(), m_position.GetLongitude()};
  const auto t = static_cast<utl_time_type>(GetEpochSeconds(m_time.GetFields(glo::TimeSpan_t(0))));
  // Both bodies share these variables, so the sun must be drawn before the moon's position
  // overwrites them.
  float azimuth = 0, elevation = 0;
  // The sun first, so the moon covers it where they meet.
  utl_sun_az_el(place, t, &azimuth, &elevation);
  DrawBody(renderer, azimuth, elevation, kSunImage, kSunBelowHorizonImage);
  utl_moon_az_el(place, t, &azimuth, &elevation);
  DrawBody(renderer, azimuth, elevation, kMoonImage, kMoonBelowHorizonImage);
}

SkyCircle_t PlainSkyCircle(int left, int top, int width, int height) {
  // The proportions match the sun and moon picture's circle, so for an area of the same size at
  // (0, 0) the two diagrams coincide.
  const int b = std::min(width, height);
  SkyCircle_t circle;
  circle.centreX = float(left + b / 2);
  circle.centreY = float(top + b / 2);
  circle.diameter = static_cast<int>(b * 0.9);
  return circle;
}

void DrawPlainSkyGrid(gdi::DibSection_t& target, int left, int top, int width, int height) {
  const SkyCircle_t circle = PlainSkyCircle(left, top, width, height);
  gdi::GdiPlusRenderer_t renderer(target);
  renderer.SetAntiAlias(false);
  renderer.SetSolidPen(kBlack, 1);
  renderer.SetSolidBrush(kWhite);
  // Largest first: each circle is filled white before it is outlined, so a larger one drawn later
  // would cover those inside it.
  for (const int radius : {circle.diameter / 2, circle.diameter / 4, 4}) {
    const gdi::Rect_t box = CircleBox(circle.centreX, circle.centreY, radius);
    renderer.FillEllipse(box);
    renderer.DrawEllipse(box);
  }
  renderer.SetSolidBrush(kBlack);
  for (int i = 0; i < 4; ++i) {
    const std::wstring label = SkyDirectionLabel(i);
    const gdi::Point_t p = ProjectSky(circle, i * 90 / kDegreesPerRadian, 0);
    // The anchor is rounded before the label is centred, and the label's corner again afterwards,
    // because an odd text size would bring back half a pixel.
    const float x = std::round(p.x);
    const float y = std::round(p.y);
    const gdi::Size_t size = renderer.MeasureText(label);
    renderer.DrawText(gdi::Point_t(std::round(x - size.width / 2), std::round(y - size.height / 2)), label, false);
  }
  renderer.Flush();
}

}  // namespace cel
