#pragma once
// The sky above a place as a polar diagram seen from below: the horizon is
// the outer circle, the zenith its centre, north at the top and east to the
// right, the four main directions labelled on the horizon. The sun and moon
// picture adds an icon for each body at its place for a time (greyed below
// the horizon, where it is drawn mirrored above it); the plain grid is the
// diagram alone, for a view that has nothing to show yet.

#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Time.h"

namespace gdi {
class DibSection_t;
class RenderIntf_t;
}  // namespace gdi

namespace cel {

// The circle of the diagram in pixels.
struct SkyCircle_t {
  float centreX = 0;
  float centreY = 0;
  int diameter = 0;
};

// (azimuth from north clockwise, elevation) in radians to pixels:
// r = (1 - elevation / (pi / 2)) * diameter / 2.
gdi::Point_t ProjectSky(const SkyCircle_t& circle, double azimuth, double elevation);

// The direction label of i * 90 degrees (i = 0..3: "N", "E", "S", "W").
std::wstring SkyDirectionLabel(int i);

// The bright icon at or above the horizon, the greyed one below it.
int ChooseSkyIcon(double elevation, int brightImage, int greyImage);

class SunMoonPicture_t {
 public:
  // Renders at once: the diagram in the top-left square of the smaller side,
  // then the sun and the moon for the time.
  SunMoonPicture_t(const geo::Position_t& position, const glo::Time_t& time, float width, float height);
  ~SunMoonPicture_t();
  SunMoonPicture_t(const SunMoonPicture_t&) = delete;
  SunMoonPicture_t& operator=(const SunMoonPicture_t&) = delete;

  const gdi::DibSection_t& GetPicture() const { return *m_picture; }
  const SkyCircle_t& GetCircle() const { return m_circle; }

  // The picture's own projection: fractional, 0.5 added away from zero.
  gdi::Point_t Project(double azimuth, double elevation) const;
  // An icon centred on the place of (azimuth, |elevation|), the bright or
  // greyed one by the elevation's sign.
  void DrawBody(gdi::RenderIntf_t& renderer, double azimuth, double elevation, int brightImage, int greyImage) const;

 private:
  void Render();
  void DrawGrid(gdi::RenderIntf_t& renderer) const;

  geo::Position_t m_position;
  glo::Time_t m_time;
  std::unique_ptr<gdi::DibSection_t> m_picture;
  float m_width;
  float m_height;
  SkyCircle_t m_circle;
};

// The plain grid in the client rectangle's top-left square (white circles
// with black outlines, black labels), through the non-anti-aliased cairo
// renderer, on whole pixels.
SkyCircle_t PlainSkyCircle(int left, int top, int width, int height);
void DrawPlainSkyGrid(gdi::DibSection_t& target, int left, int top, int width, int height);

}  // namespace cel
