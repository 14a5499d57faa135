/*
 * Turns user data lines into pen and brush calls on a renderer. A geographic line is projected
 * into screen pieces, which are then painted from the bottom up: halo, contrast border, coloured
 * line, vertex markers, arrows. Colours come from one table built on first use and are adjusted by
 * line style. The arrow walk works on the projected pieces in pixels, while vertex markers go back
 * to the geographic points.
 */
#include "map/render/MAP_UserDataPolyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_VdbImages.h"
#include "map/style/MAP_DrawResolution.h"
#include "vdb/records/VDB_Color.h"

namespace map {

namespace {

constexpr gdi::Color_t kSubSelectedLine = 0xE1FF9000u;
constexpr gdi::Color_t kSubSelectedContrast = 0xFF000000u;
constexpr gdi::Color_t kProximityRed = 0xFFFF0000u;
// 150 of 255, so the map shows through a normal line; the halo's 80 of 255 is fainter still.
constexpr std::uint8_t kNormalLineAlpha = 0x96;
constexpr std::uint8_t kHaloAlpha = 0x50;
// Half the equator, in metres: the largest proximity radius there is.
constexpr double kHalfEquatorMetres = 40075016.68557844 / 2.0;

// A relative rectangle of (-3, -3, 6, 6) at the point (100, 50) becomes (97, 47, 6, 6).
gdi::Rect_t UserDataRectAt(const gdi::Rect_t& relative, const gdi::Point_t& point) {
  return {point.x + relative.x, point.y + relative.y, relative.width, relative.height};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool UserDataRectsOverlap(const gdi::Rect_t& a, const gdi::Rect_t& b) {
  return a.x < b.Right() && b.x < a.Right() && a.y < b.Bottom() && b.y < a.Bottom();
}

}  // namespace

// The table is filled by the initialiser of a local static, which C++ runs once even when several
// threads arrive together. It is constant afterwards, so references into it can be kept.
const std::map<std::int32_t, UserDataColorPair_t>& GetUserDataColorPairs() {
  static const std::map<std::int32_t, UserDataColorPair_t> pairs = [] {
    std::map<std::int32_t, UserDataColorPair_t> table;
    for (std::int32_t code = vdb::Color_t::kDefault; code <= vdb::Color_t::kLast; ++code) {
      const vdb::Color_t::Rgb_t rgb = vdb::Color_t::GetRgb(code);
      UserDataColorPair_t pair;
      // Alpha sits in the top byte, then red, green and blue: 0x12, 0x34, 0x56 gives 0xFF123456.
      pair.line = 0xFF000000u | (std::uint32_t(rgb.red) << 16) | (std::uint32_t(rgb.green) << 8) | rgb.blue;
      if (code == vdb::Color_t::kDefault || code == vdb::Color_t::kDarkGray || code == vdb::Color_t::kTransparent) {
        pair.contrast = 0xFFFFFFFFu;
      } else if (code >= vdb::Color_t::kBlack && code <= vdb::Color_t::kDarkCyan) {
        pair.contrast = 0xFFE0E0E0u;
      } else {
        pair.contrast = 0xFF000000u;
      }
      table.emplace(code, pair);
    }
    return table;
  }();
  return pairs;
}

const UserDataColorPair_t& GetUserDataColorPair(std::int32_t code) {
  const auto& pairs = GetUserDataColorPairs();
  const auto it = pairs.find(code);
  glo::Assert(it != pairs.end(), __FILE__, __LINE__);
  return it->second;
}

// Style 2 ignores the pair, so a caller that draws a sub-selected stretch may pass any code the
// table holds.
gdi::Color_t GetUserDataLineColor(int style, const UserDataColorPair_t& pair) {
  switch (style) {
    case 0: return gdi::Color_t(pair.line, kNormalLineAlpha);
    case 1: return pair.line;
    case 2: return kSubSelectedLine;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

gdi::Color_t GetUserDataContrastColor(int style, const UserDataColorPair_t& pair) {
  switch (style) {
    case 0:
    case 1: return pair.contrast;
    case 2: return kSubSelectedContrast;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

// atan gives an angle between -pi/2 and pi/2, and k adds the half turns that bring it into the
// right quadrant. For (-1, 1) it is -pi/4 + pi = 3 pi/4, for (1, -1) it is -pi/4 + 2 pi = 7 pi/4.
// A vertical direction is answered beforehand, as dy / dx would divide by zero, and the zero
// vector yields 0.
double DirectionAngle(double dx, double dy) {
  constexpr double pi = std::numbers::pi;
  if (dx == 0.0) {
    if (dy == 0.0) return 0.0;
    return dy > 0.0 ? pi / 2.0 : 3.0 * pi / 2.0;
  }
  if (dy == 0.0 && dx < 0.0) return pi;
  const int k = dx < 0.0 ? 1 : (dy < 0.0 ? 2 : 0);
  return std::atan(dy / dx) + k * pi;
}

// Two equal points give angle 0 and length 0; the angle means nothing then, so callers ask
// IsZeroLength first.
CLine::CLine(const gdi::Point_t& start, const gdi::Point_t& end) : m_start(start), m_end(end) {
  const double dx = double(end.x) - double(start.x);
  const double dy = double(end.y) - double(start.y);
  m_zeroLength = dx == 0.0 && dy == 0.0;
  m_angle = DirectionAngle(dx, dy);
  m_length = std::hypot(dx, dy);
}

gdi::Point_t CLine::PointAt(double d) const {
  // The arrow walk adds and subtracts the same lengths in another order, so
  // it may land a rounding beyond the end.
  const double slack = 1e-9 * std::max(1.0, m_length);
  glo::Assert(d >= -slack && d <= m_length + slack, __FILE__, __LINE__);
  // Takes off the slack that was let through: with length 10, a d of 10.000000005 passes the check
  // and yields the end point.
  d = std::clamp(d, 0.0, m_length);
  return {float(m_start.x + d * std::cos(m_angle)), float(m_start.y + d * std::sin(m_angle))};
}

// The outer disc goes first and the inner one over it, which leaves a ring in the line colour
// around a centre in the contrast colour.
void DrawPointMarker(const gdi::Point_t& point, gdi::RenderIntf_t& renderer, const gdi::Rect_t& inner,
                     const gdi::Rect_t& outer, int style, std::int32_t colorCode) {
  const UserDataColorPair_t& pair = GetUserDataColorPair(colorCode);
  renderer.SetSolidBrush(GetUserDataLineColor(style, pair));
  renderer.FillEllipse(UserDataRectAt(outer, point));
  renderer.SetSolidBrush(GetUserDataContrastColor(style, pair));
  renderer.FillEllipse(UserDataRectAt(inner, point));
}

void DrawNextVertexMarker(const ProjectorIntf_t& projector, geo::Position_t& lastDrawn,
                          const geo::Position_t& candidate, gdi::RenderIntf_t& renderer, const gdi::Rect_t& inner,
                          const gdi::Rect_t& outer, int style, std::int32_t colorCode) {
  const gdi::Point_t last = projector.MapToScreen(lastDrawn);
  const gdi::Point_t next = projector.MapToScreen(candidate);
  // The comparison is with the last drawn marker, not the last vertex, so a dense run is thinned
  // instead of vanishing. With outer rectangles 6 pixels wide and vertices at x = 0, 4, 8 and 12
  // on a level line, the markers at 0 and 8 are drawn.
  if (UserDataRectsOverlap(UserDataRectAt(outer, last), UserDataRectAt(outer, next))) return;
  DrawPointMarker(next, renderer, inner, outer, style, colorCode);
  lastDrawn = candidate;
}

void DrawDirectionArrow(gdi::RenderIntf_t& renderer, const gdi::Point_t& point, double angle,
                        const gdi::DibSection_t& arrow) {
  renderer.SaveState();
  try {
    renderer.Translate(point.x, point.y);
    // Radians become degrees, and the quarter turn is added because the picture points up while
    // angle 0 points along +x.
    renderer.Rotate(float(angle * 57.29577951308238 + 90.0));
    // The origin now lies at the arrow's tip, so the picture is placed with the middle of its top
    // edge there.
    renderer.DrawImage(gdi::Point_t{-arrow.GetWidth() / 2.0f, 0.0f}, arrow);
  } catch (...) {
    renderer.RestoreState();
    throw;
  }
  renderer.RestoreState();
}

// Walks the pieces in two alternating phases: spacing pixels to the next tail, then one arrow
// height to its tip. carry is the distance already walked in the current phase when a segment
// starts, rem what is left to use up, d the position on the segment. With h = 10 and spacing = 50,
// carry starts at 37.5; a first segment of 100 pixels gets tips at 22.5 and 82.5 and passes on a
// carry of 17.5.
void DrawDirectionArrows(gdi::RenderIntf_t& renderer, const gdi::PointBufferList_t& lines,
                         const ProjectorIntf_t& projector) {
  const auto firstLine = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return !l.empty(); });
  if (firstLine == lines.end()) return;
  const gdi::DibSection_t& arrow = VdbImages_t::Instance().GetArrow();
  const double h = arrow.GetHeight();
  const int resolution = GetDrawResolutionForScale(projector.GetScale());
  const double spacing = std::max(2, resolution - 5) * h;
  // With a height of 0 both steps would be 0 and the inner loop would not end.
  if (!(h > 0.0)) return;

  // Starting three quarters into the gap puts the first tail a quarter of the spacing from the
  // start, so shorter lines get an arrow too.
  double carry = 0.75 * spacing;
  bool seekingTail = true;
  gdi::Point_t tail = firstLine->front();
  for (const gdi::PointBuffer_t& line : lines) {
    for (std::size_t i = 1; i < line.size(); ++i) {
      const CLine segment(line[i - 1], line[i]);
      if (segment.IsZeroLength()) continue;
      // The carry is less than the step now sought, so the first advance on the segment moves
      // forward.
      glo::Assert(carry < (seekingTail ? spacing : h), __FILE__, __LINE__);
      double rem = segment.GetLength() + carry;
      double d = 0.0;
      for (;;) {
        if (seekingTail && spacing <= rem) {
          d += spacing - carry;
          tail = segment.PointAt(d);
          rem -= spacing;
          carry = 0.0;
          seekingTail = false;
        } else if (!seekingTail && h <= rem) {
          d += h - carry;
          const gdi::Point_t tip = segment.PointAt(d);
          // Measured from tail to tip, not taken from the segment, so an arrow that spans a vertex
          // follows the chord across the bend.
          const double angle = DirectionAngle(double(tip.x) - tail.x, double(tip.y) - tail.y);
          DrawDirectionArrow(renderer, tip, angle, arrow);
          rem -= h;
          tail = tip;
          carry = 0.0;
          seekingTail = true;
        } else {
          // The rest lasts beyond this segment, and beyond this piece too, because carry is
          // declared outside both loops.
          carry = rem;
          break;
        }
      }
    }
  }
}

void DrawUserDataPolyline(gdi::RenderIntf_t& renderer, const ProjectorIntf_t& projector,
                          const geo::Polyline_t& polyline, const geo::Box_t& clipBox, int style, bool halo,
                          std::int32_t colorCode, bool markers, float extraWidth, bool arrows) {
  if (polyline.IsEmpty()) return;
  const float g = GetMagnification(projector.GetScale());
  const bool big = g > 2.0f;
  const float w = g + extraWidth;
  // The outer disc reaches one pixel beyond the line on each side. With g = 3 and an extra width
  // of 4, w is 7, the outer square 9 and the inner one 3 pixels wide.
  const float half = w * 0.5f + 1.0f;
  const gdi::Rect_t outer(-half, -half, 2.0f * half, 2.0f * half);
  const float t = g * 0.5f;
  const gdi::Rect_t inner(-t, -t, 2.0f * t, 2.0f * t);

  gdi::PointBufferList_t lines;
  // An empty clip box leaves the list empty, and then no line, marker or arrow appears.
  if (!clipBox.IsEmpty()) projector.ProjectPolyline(polyline, clipBox, lines);
  const UserDataColorPair_t& pair = GetUserDataColorPair(colorCode);

  if (halo) {
    // Painted before everything else and 7 pixels wider than the line on each side, so its rim
    // stays visible.
    renderer.SetSolidPen(gdi::Color_t(pair.line, kHaloAlpha), w + 14.0f);
    renderer.DrawPolylines(lines);
  }
  bool lineDrawn = false;
  for (const gdi::PointBuffer_t& line : lines) {
    if (line.empty()) continue;
    // A piece of one point has no length to stroke, so it becomes a marker whatever the markers
    // flag and the magnification say.
    if (line.size() == 1) {
      DrawPointMarker(line.front(), renderer, inner, outer, style, colorCode);
      continue;
    }
    lineDrawn = true;
    if (style != 0) {
      // Four pixels wider than the line drawn over it, which leaves a border of 2 pixels on each
      // side.
      renderer.SetSolidPen(GetUserDataContrastColor(style, pair), w + 4.0f);
      renderer.DrawPolyline(line);
    }
    const bool hairline = colorCode == vdb::Color_t::kTransparent && style != 2;
    renderer.SetSolidPen(GetUserDataLineColor(style, pair), hairline ? 1.0f : w);
    renderer.DrawPolyline(line);
  }
  // Markers need a stroked piece and a magnification above 2. They are set at the vertices of the
  // geographic line, as the projected pieces may begin and end at the clip box.
  if (lineDrawn && big && markers) {
    const auto& points = polyline.GetPoints();
    geo::Position_t last = points.front();
    DrawPointMarker(projector.MapToScreen(last), renderer, inner, outer, style, colorCode);
    for (std::size_t i = 1; i < points.size(); ++i)
      DrawNextVertexMarker(projector, last, points[i], renderer, inner, outer, style, colorCode);
  }
  if (arrows) DrawDirectionArrows(renderer, lines, projector);
}

void DrawProximityCircle(gdi::RenderIntf_t& renderer, const geo::Position_t& centre, double radius,
                         const ProjectorIntf_t& projector) {
  // A radius beyond half the equator (or no number) would overflow the whole
  // semicircles of the circle and mean nothing on the map.
  if (!(radius > 0.0) || !(radius <= kHalfEquatorMetres)) return;
  const double semicircles = std::round(radius / kMetresPerMapUnit);
  // A radius that rounds to zero map units has no outline to draw.
  if (semicircles < 1.0) return;
  const geo::Circle_t circle{centre, static_cast<std::uint32_t>(semicircles)};
  const geo::Polyline_t outline(circle, 90, 0.0, 0.0);
  if (outline.IsEmpty()) return;
  const geo::Box_t box(outline);
  gdi::PointBufferList_t lines;
  projector.ProjectPolyline(outline, box, lines);
  renderer.SetSolidPen(kProximityRed, 1.0f);
  renderer.DrawPolylines(lines);
}

}  // namespace map
