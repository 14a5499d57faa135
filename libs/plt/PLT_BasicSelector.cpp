/*
 * Draws two markers with their guide lines, value callouts and the dimension lines that show the X
 * and Y distance between them. Draw paints guides and marker boxes first, then the callouts, then
 * the dimensions, and ends with DrawOverlay. A list of occupied rectangles travels through these
 * steps, and the dimension lines are placed by testing against it, so the order of the steps
 * decides the layout. Both markers start on the same projector and series, but are kept apart so
 * that they can differ.
 */
#include <algorithm>
#include <cmath>

#include "glo/GLO_Exception.h"
#include "plt/PLT_Scale.h"
#include "plt/PLT_Selector.h"
#include "plt/PLT_Utilities.h"

namespace plt {

namespace {

// The overlap itself is thrown away; the first hit ends the search, and an empty list meets
// nothing.
bool MeetsAny(const gdi::Rect_t& r, const std::vector<gdi::Rect_t>& occupied) {
  for (const gdi::Rect_t& o : occupied) {
    gdi::Rect_t overlap;
    if (gdi::Rect_t::Intersect(r, o, overlap)) return true;
  }
  return false;
}

// Expects left <= right and top <= bottom; swapped corners would give a negative width or height.
gdi::Rect_t FromCorners(float left, float top, float right, float bottom) {
  return gdi::Rect_t(left, top, right - left, bottom - top);
}

// Restores the renderer's anti-aliasing when the scope ends.
class AntiAliasSaver_t {
 public:
  // Reads the present setting, so the saver has to be created before the SetAntiAlias call it is
  // meant to undo.
  explicit AntiAliasSaver_t(gdi::RenderIntf_t& renderer) : m_renderer(renderer), m_on(renderer.GetAntiAlias()) {}
  ~AntiAliasSaver_t() { m_renderer.SetAntiAlias(m_on); }
  // A copy would restore the setting a second time, at the end of its own scope.
  AntiAliasSaver_t(const AntiAliasSaver_t&) = delete;
  AntiAliasSaver_t& operator=(const AntiAliasSaver_t&) = delete;

 private:
  gdi::RenderIntf_t& m_renderer;
  bool m_on;
};

}  // namespace

// The pointers are kept without ownership and must outlive the selector. The settings are held as
// a copy, because Resize changes the font size in them.
BasicSelector_t::BasicSelector_t(const SelectorSettings_t& settings, const ProjectorIntf_t* projector,
                                 const DataSeries_t* x, const DataSeries_t* y, const gdi::Rect_t* plotArea)
    : m_projectorA(projector),
      m_xA(x),
      m_yA(y),
      m_projectorB(projector),
      m_xB(x),
      m_yB(y),
      m_plotArea(plotArea),
      m_settings(settings) {
  glo::Assert(projector != nullptr && x != nullptr && y != nullptr && plotArea != nullptr, __FILE__, __LINE__);
}

void BasicSelector_t::Resize(float width, float height) {
  if (m_settings.autoFontSize) m_settings.font.points = FontSizeForWindow(width, height);
}

// Tells whether something of the stretch between the markers can show in area. False until both
// markers are set; true when either one is inside.
bool BasicSelector_t::IsSpanVisible(const gdi::Rect_t& area) const {
  if (!m_markerA.IsSet() || !m_markerB.IsSet()) return false;
  const gdi::Point_t a = m_projectorA->Project(m_markerA.Get());
  const gdi::Point_t b = m_projectorB->Project(m_markerB.Get());
  if (gdi::Rect_t::Contains(area, a) || gdi::Rect_t::Contains(area, b)) return true;
  // Both markers are outside here, so the stretch still counts when they lie beyond opposite side
  // edges. With an area from 50 to 450, markers at 20 and 500 pass, while 10 and 30 do not.
  // Heights are not looked at.
  return (a.x < area.x && b.x > area.Right()) || (b.x < area.x && a.x > area.Right());
}

void BasicSelector_t::Draw(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer) {
  renderer.SetFont(m_settings.font);
  std::vector<gdi::Rect_t> occupied;
  const bool span = IsSpanVisible(area);
  // Ties a marker to its projector and outline colour so that one loop body serves both. A comes
  // first, so B is painted over A where they overlap.
  const struct {
    const Marker_t& marker;
    const ProjectorIntf_t* projector;
    const gdi::Color_t& colour;
    bool isA;
  } markers[] = {{m_markerA, m_projectorA, m_settings.markerA, true}, {m_markerB, m_projectorB, m_settings.markerB, false}};
  for (const auto& m : markers) {
    if (!m.marker.IsSet()) continue;
    const gdi::Point_t p = m.projector->Project(m.marker.Get());
    const bool inside = gdi::Rect_t::Contains(area, p);
    // With a visible span a marker outside the area still gets its guides, but its box is drawn
    // only when it is inside.
    if (inside || span) DrawGuideLines(area, renderer, p, occupied, m.isA);
    if (inside) DrawMarker(renderer, p, occupied, m.colour, m.isA);
  }
  if (m_settings.showCallouts) {
    // A separate loop, so that the boxes of both markers are in occupied before the first callout
    // is placed.
    for (const auto& m : markers) {
      if (!m.marker.IsSet()) continue;
      const gdi::Point_t p = m.projector->Project(m.marker.Get());
      if (!gdi::Rect_t::Contains(area, p)) continue;
      const DataSeries_t& xs = m.isA ? *m_xA : *m_xB;
      const DataSeries_t& ys = m.isA ? *m_yA : *m_yB;
      const std::wstring text = xs.FormatValue(m.marker.Get().first, true) + L" " + xs.GetUnitName() + L", " +
                                ys.FormatValue(m.marker.Get().second, true) + L" " + ys.GetUnitName();
      renderer.SetGradientBrush(area, m_settings.calloutFill1, m_settings.calloutFill2);
      renderer.SetSolidPen(m_settings.calloutBorder, m_settings.calloutBorderWidth);
      renderer.SetFont(m_settings.font);
      renderer.DrawCallout(p, text, area, occupied, 5, m_settings.calloutFill1, m_settings.calloutFill2,
                           m_settings.calloutBorder, m_settings.text, m_settings.font, m_settings.cornerDiameter, false);
    }
  }
  if (span) {
    const DataPair_t& a = m_markerA.Get();
    const DataPair_t& b = m_markerB.Get();
    // The difference is taken between data values, not pixels, and without sign, so swapping the
    // markers gives the same text. A's series supply the format and unit for both texts.
    const std::wstring xText = m_xA->FormatValueWithUnit(std::fabs(a.first - b.first), true);
    const std::wstring yText = m_yA->FormatValueWithUnit(std::fabs(a.second - b.second), true);
    std::vector<gdi::Rect_t> copy = occupied;
    DrawDimensions(area, renderer, m_projectorA->Project(a), m_projectorB->Project(b), xText, yText, copy);
  }
  DrawOverlay(renderer);
}

void BasicSelector_t::DrawGuideLines(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, const gdi::Point_t& p,
                                     std::vector<gdi::Rect_t>& /*occupied*/, bool /*isMarkerA*/) {
  renderer.SetSolidPen(m_settings.guide, m_settings.guideWidth);
  // Must come before the switch below; it gives the caller's setting back on return.
  AntiAliasSaver_t antiAlias(renderer);
  renderer.SetAntiAlias(false);
  if (m_settings.showHorizontalGuide) renderer.DrawLine({area.x, p.y}, {area.Right() + 1, p.y});
  // Strict comparisons: a marker exactly on the left or right edge gets no vertical guide.
  if (m_settings.showVerticalGuide && area.x < p.x && p.x < area.Right())
    renderer.DrawLine({p.x, area.y}, {p.x, area.Bottom() + 1});
}

void BasicSelector_t::DrawMarker(gdi::RenderIntf_t& renderer, const gdi::Point_t& p, std::vector<gdi::Rect_t>& occupied,
                                 const gdi::Color_t& outline, bool /*isMarkerA*/) {
  // For a marker at (100, 50) the box covers 96 to 104 by 46 to 54. The short strokes further down
  // carry the outline out to 94 and 106, and to 44 and 56, and a small cross in the guide colour
  // marks the exact point.
  const gdi::Rect_t box(p.x - 4, p.y - 4, 8, 8);
  renderer.SetSolidBrush(m_settings.markerFill);
  renderer.SetSolidPen(outline, 1.0f);
  renderer.FillRectangle(box);
  renderer.DrawRectangle(box);
  // Just the box is recorded; the strokes around it do not count as occupied.
  occupied.push_back(box);
  renderer.DrawLine({p.x, p.y - 4}, {p.x, p.y - 6});
  renderer.DrawLine({p.x, p.y + 4}, {p.x, p.y + 6});
  renderer.DrawLine({p.x - 4, p.y}, {p.x - 6, p.y});
  renderer.DrawLine({p.x + 4, p.y}, {p.x + 6, p.y});
  renderer.SetSolidPen(m_settings.guide, m_settings.guideWidth);
  renderer.DrawLine({p.x - 2, p.y}, {p.x + 2, p.y});
  renderer.DrawLine({p.x, p.y - 2}, {p.x, p.y + 2});
}

void BasicSelector_t::DrawDimensions(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, const gdi::Point_t& a,
                                     const gdi::Point_t& b, const std::wstring& xText, const std::wstring& yText,
                                     std::vector<gdi::Rect_t>& occupied) {
  if (!m_settings.showDimensions) return;
  AntiAliasSaver_t antiAlias(renderer);
  renderer.SetSolidPen(m_settings.guide, m_settings.guideWidth);
  // X goes before Y: DrawDimension adds what it paints to occupied, so the Y line can move to the
  // other side when the X line is in its way.
  if (m_settings.showXDifference) {
    float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    bool leftArrow = true, rightArrow = true;
    // An end cut off at the area's edge loses its arrowhead, since the real end lies further out.
    // With an area from 50 to 450 and markers at 30 and 200, the line runs from 50 to 200 with an
    // arrow at 200 only, while the text still gives the full distance.
    if (right > area.Right()) {
      right = area.Right();
      rightArrow = false;
    }
    if (left < area.x) {
      left = area.x;
      leftArrow = false;
    }
    // Along the top, or along the bottom when a callout is in the way.
    float y = area.y + kEdgeDistance;
    // The tested strip is longer than the line by an arrow length at both ends, because a short
    // span gets its arrows from outside.
    if (MeetsAny(FromCorners(left - kArrowLength, y - 3, right + kArrowLength, y + 5), occupied))
      y = area.Bottom() - kEdgeDistance;
    DrawDimension(area, renderer, true, left, right, y, leftArrow, rightArrow, xText, occupied);
  }
  if (m_settings.showYDifference) {
    const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    float x = area.Right() - kEdgeDistance;
    if (MeetsAny(FromCorners(x - 5, top - kArrowLength, x + 3, bottom + kArrowLength), occupied))
      x = area.x + kEdgeDistance;
    DrawDimension(area, renderer, false, top, bottom, x, true, true, yText, occupied);
  }
}

// Draws one dimension in either direction. low and high are positions along the line and at is its
// fixed coordinate across it, with low <= high. The distance decides between three forms: outside
// arrows with a callout, a full line with a callout, or a line broken by a text box.
void BasicSelector_t::DrawDimension(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, bool horizontal, float low,
                                    float high, float at, bool lowArrow, bool highArrow, const std::wstring& text,
                                    std::vector<gdi::Rect_t>& occupied) {
  // Turns a position along the line into a point, so the code below need not care about the
  // direction except where shapes differ.
  auto point = [horizontal, at](float along) { return horizontal ? gdi::Point_t(along, at) : gdi::Point_t(at, along); };
  const gdi::Point_t middle = point((low + high) / 2);
  auto callout = [&] {
    renderer.DrawCallout(middle, text, area, occupied, 0, m_settings.calloutFill1, m_settings.calloutFill2,
                         m_settings.calloutBorder, m_settings.text, m_settings.font, m_settings.cornerDiameter, false);
  };
  // The X line runs one pixel past its right end, as the guides do.
  const float lineEnd = horizontal ? high + 1 : high;
  renderer.SetSolidBrush(m_settings.guide);
  renderer.SetSolidPen(m_settings.guide, 1.0f);
  gdi::Rect_t bounds;
  if (high - low < 20) {
    // Arrows from outside pointing at the two ends.
    DrawMarkerArrow(bounds, renderer, point(low), horizontal ? 0 : 1, kArrowLength, kArrowHalfWidth);
    // Recorded before the callout is drawn, so the list it receives already holds the arrows.
    occupied.push_back(bounds);
    DrawMarkerArrow(bounds, renderer, point(high), horizontal ? 2 : 3, kArrowLength, kArrowHalfWidth);
    occupied.push_back(bounds);
    callout();
    return;
  }
  // Arrowheads at the kept ends, pointing outwards.
  if (lowArrow) {
    DrawTriangle(bounds, renderer, point(low), horizontal ? 0 : 1, kArrowLength, kArrowHalfWidth);
    occupied.push_back(bounds);
  }
  if (highArrow) {
    DrawTriangle(bounds, renderer, point(high), horizontal ? 2 : 3, kArrowLength, kArrowHalfWidth);
    occupied.push_back(bounds);
  }
  // The text must be measured in the font it is drawn with, as the size decides below whether it
  // fits.
  renderer.SetFont(m_settings.font);
  const gdi::Size_t size = renderer.MeasureText(text);
  const float extent = horizontal ? size.width : size.height;
  // The box needs the text's extent plus 8, which leaves at least an arrow length and 2 pixels of
  // line on either side. A text 60 pixels wide therefore needs a span of 72 plus two arrow
  // lengths.
  if (2 * kArrowLength + extent + 12 > high - low) {
    renderer.SetSolidPen(m_settings.guide, m_settings.guideWidth);
    {
      // The inner scope ends before the callout, so only the straight line is drawn without
      // smoothing.
      AntiAliasSaver_t antiAlias(renderer);
      renderer.SetAntiAlias(false);
      renderer.DrawLine(point(low), point(lineEnd));
    }
    callout();
    return;
  }
  gdi::Rect_t box(middle.x - size.width / 2 - 4, middle.y - size.height / 2 - 4, size.width + 8, size.height + 8);
  // The Y line runs close to a side edge, where a centred box may stick out. With the area ending
  // at 400, a box from 380 to 430 moves left by 30, while the line itself stays at its place.
  if (!horizontal) {
    if (box.Right() > area.Right()) box.x -= box.Right() - area.Right();
    else if (box.x <= area.x) box.x += area.x - box.x;
  }
  renderer.SetGradientBrush(box, m_settings.calloutFill1, m_settings.calloutFill2);
  renderer.SetSolidPen(m_settings.calloutBorder, 1.0f);
  const int corner = int(m_settings.cornerDiameter);
  renderer.FillRoundRect(box, corner, false);
  renderer.DrawRoundRect(box, corner);
  renderer.SetSolidBrush(m_settings.text);
  renderer.DrawText({box.x + 4, box.y + 4}, text, false);
  renderer.SetSolidPen(m_settings.guide, m_settings.guideWidth);
  {
    AntiAliasSaver_t antiAlias(renderer);
    renderer.SetAntiAlias(false);
    if (horizontal) {
      // Two pieces that stop at the box, so the line does not run through the text.
      renderer.DrawLine(point(low), {box.x, at});
      renderer.DrawLine({box.Right(), at}, point(lineEnd));
    } else {
      renderer.DrawLine(point(low), {at, box.y});
      renderer.DrawLine({at, box.Bottom()}, point(lineEnd));
    }
  }
  occupied.push_back(box);
}

}  // namespace plt
