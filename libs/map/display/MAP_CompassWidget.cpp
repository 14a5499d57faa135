/*
 * Draws the compass from the outside in: the measured letters fix the ring's radius, ring letters
 * and ticks are placed in a frame turned by the map's rotation, and the needle with its figure
 * goes in a second frame turned further by the variation. Both frames share one centre and hand
 * the renderer finished screen points. Pen, brush and font are renderer state, so each must be set
 * before the measuring or drawing that relies on it.
 */
#include "map/display/MAP_CompassWidget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>

#include "gdi/GDI_RenderIntf.h"
#include "gdi/GDI_RenderStateSaver.h"
#include "geo/GEO_Heading.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "win/WIN_ResourceString.h"

namespace map {

namespace {

constexpr float kCompassLetterPoints = 10.0f;
constexpr float kCompassVariationPoints = 8.0f;
// Colours hold alpha in the top byte, then red, green and blue: 0x30 lets most of the map show
// through the ring, 0xC0 hides more of it behind the text.
constexpr std::uint32_t kCompassOutline = 0xFF000000u;
constexpr float kCompassOutlineWidth = 1.0f;
constexpr std::uint32_t kCompassRingFill = 0x30FFFFFFu;
constexpr std::uint32_t kCompassBoxFill = 0xC0FFFFFFu;
constexpr std::uint32_t kCompassText = 0xFF000000u;
constexpr std::uint32_t kCompassNorthNeedle = 0xFFFF0000u;
constexpr std::uint32_t kCompassSouthNeedle = 0xFFFFFFFFu;
constexpr float kCompassNeedleWidth = 4.0f;
constexpr double kCompassPi = 3.14159265358979323846;

// The rose's own coordinates (origin at its centre, y down) turned clockwise
// by an angle and put on the screen. The geometry is worked out here rather
// than through the renderer's transform because not every back end turns
// its text with the transform.
class RoseFrame_t {
 public:
  RoseFrame_t(const gdi::Point_t& centre, double degrees)
      : m_centre(centre),
        m_degrees(degrees),
        m_cos(std::cos(degrees * kCompassPi / 180.0)),
        m_sin(std::sin(degrees * kCompassPi / 180.0)) {}

  // At 90 degrees cos is 0 and sin is 1, so the top of the rose (0, -r) lands at (centre.x + r,
  // centre.y), a quarter turn clockwise on a y-down screen.
  gdi::Point_t operator()(double x, double y) const {
    return {float(m_centre.x + x * m_cos - y * m_sin), float(m_centre.y + x * m_sin + y * m_cos)};
  }

  void FillBox(gdi::RenderIntf_t& renderer, double x, double y, double w, double h) const {
    // The corners go round the box in order; a polygon is needed because a turned box is no longer
    // parallel to the screen's axes.
    renderer.FillPolygon(gdi::PointBuffer_t{(*this)(x, y), (*this)(x + w, y), (*this)(x + w, y + h), (*this)(x, y + h)});
  }

  void Line(gdi::RenderIntf_t& renderer, double x0, double y0, double x1, double y1) const {
    renderer.DrawLine((*this)(x0, y0), (*this)(x1, y1));
  }

  // The text with its box's top-left corner at (x, y), turned with the frame.
  void Write(gdi::RenderIntf_t& renderer, double x, double y, const std::wstring& text, bool halo) const {
    // Only an exact zero takes the plain text call. Otherwise the angle is negated, as the frame
    // counts clockwise.
    if (m_degrees == 0.0)
      renderer.DrawText((*this)(x, y), text, halo);
    else
      renderer.DrawRotatedText((*this)(x, y), text, float(-m_degrees), halo);
  }

 private:
  gdi::Point_t m_centre;
  double m_degrees;
  double m_cos;
  double m_sin;
};

// A letter on a box of its own size.
void DrawCompassLetter(gdi::RenderIntf_t& renderer, const RoseFrame_t& frame, double x, double y,
                       const gdi::Size_t& size, const std::wstring& letter) {
  renderer.SetSolidBrush(kCompassBoxFill);
  frame.FillBox(renderer, x, y, size.width, size.height);
  renderer.SetSolidBrush(kCompassText);
  frame.Write(renderer, x, y, letter, false);
}

}  // namespace

CompassWidget_t::CompassWidget_t(const ProjectorIntf_t& projector, VariationSource_t variation)
    : m_projector(projector), m_variation(std::move(variation)) {
  // Draw calls the source without testing it, and calling an empty std::function throws.
  if (!m_variation) m_variation = [](const geo::Position_t& at) { return geo::GetMagneticVariation(at); };
}

std::wstring CompassWidget_t::FormatVariation(double degrees) {
  wchar_t text[64];
  // The size is counted in characters, not bytes. 12.34 becomes 12.3 and -3.26 becomes -3.3, so a
  // west variation shows by its sign.
  std::swprintf(text, sizeof text / sizeof text[0], L"%.1f\u00B0", degrees);
  return text;
}

void CompassWidget_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& rect) const {
  // Must precede the first pen, brush or font change, so that it takes the caller's state.
  gdi::RenderStateSaver_t saved(renderer);
  const gdi::FontSpec_t letterFont{L"Verdana", kCompassLetterPoints};
  const gdi::FontSpec_t variationFont{L"Verdana", kCompassVariationPoints};
  renderer.SetSolidPen(kCompassOutline, kCompassOutlineWidth);
  renderer.SetFont(letterFont);

  const std::wstring north = win::ResourceString_t(5310, __FILE__, __LINE__).Get();
  const std::wstring east = win::ResourceString_t(5311, __FILE__, __LINE__).Get();
  const std::wstring south = win::ResourceString_t(5312, __FILE__, __LINE__).Get();
  const std::wstring west = win::ResourceString_t(5313, __FILE__, __LINE__).Get();
  const gdi::Size_t n = renderer.MeasureText(north);
  const gdi::Size_t e = renderer.MeasureText(east);
  const gdi::Size_t s = renderer.MeasureText(south);
  const gdi::Size_t w = renderer.MeasureText(west);
  // The widest strip a letter needs outside the ring when the rose is unturned, plus the one-pixel
  // gap between ring and letter.
  const double band = std::max({n.height, s.height, e.width, w.width}) + 1.0;

  // For a 100 by 80 rectangle and letters 12 high, band is 13 and the diameter 54; the north box
  // then ends 27 + 1 + 12 = 40 pixels from the centre, just at the edge.
  const double diameter = std::min(rect.width, rect.height) - 2.0 * band;
  // A square too small for the letters leaves no ring to draw.
  if (!(diameter > 0.0)) return;
  const double r = diameter / 2.0;
  const gdi::Point_t centre(rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f);
  const double rotation = m_projector.GetRotation();
  const RoseFrame_t ring(centre, rotation);

  renderer.SetSolidBrush(kCompassRingFill);
  // The circle takes whole pixels, so its radius is cut down, while letters and ticks keep the
  // exact r.
  renderer.FillCircle(centre, int(r));
  renderer.DrawCircle(centre, int(r));

  DrawCompassLetter(renderer, ring, -n.width / 2.0, -r - 1.0 - n.height, n, north);
  DrawCompassLetter(renderer, ring, -s.width / 2.0, r + 1.0, s, south);
  DrawCompassLetter(renderer, ring, r + 1.0, -e.height / 2.0, e, east);
  DrawCompassLetter(renderer, ring, -r - 1.0 - w.width, -w.height / 2.0, w, west);

  // Ticks run inwards from the ring: a diameter of 54 gives 4.5 pixels, from 27 to 22.5.
  const double tick = diameter / 12.0;
  ring.Line(renderer, 0, -r, 0, -r + tick);
  ring.Line(renderer, 0, r, 0, r - tick);
  ring.Line(renderer, -r, 0, -r + tick, 0);
  ring.Line(renderer, r, 0, r - tick, 0);

  const double variation = m_variation(m_projector.GetCenter());
  const std::wstring text = FormatVariation(variation);
  // The angles add up: a map turned by 10 degrees with 5 degrees east puts the needle at 15.
  const RoseFrame_t needle(centre, rotation + variation);
  renderer.SetFont(variationFont);
  const gdi::Size_t t = renderer.MeasureText(text);
  renderer.SetSolidBrush(kCompassBoxFill);
  needle.FillBox(renderer, -t.width / 2.0, -t.height / 2.0, t.width, t.height);
  renderer.SetSolidBrush(kCompassText);
  needle.Write(renderer, -t.width / 2.0, -t.height / 2.0, text, true);

  // The box's diagonal: a 24 by 10 text gives 26, so each needle half begins 13 pixels from the
  // centre, clear of the text, and ends one pixel short of the tick.
  const double d = std::sqrt(double(t.width) * t.width + double(t.height) * t.height);
  renderer.SetSolidPen(kCompassNorthNeedle, kCompassNeedleWidth);
  needle.Line(renderer, 0, tick - r + 1.0, 0, -d / 2.0);
  renderer.SetSolidPen(kCompassSouthNeedle, kCompassNeedleWidth);
  needle.Line(renderer, 0, r - tick - 1.0, 0, d / 2.0);
}

}  // namespace map
