/*
 * Draws two frames over the mini map and darkens the area outside them. Draw starts from the main
 * map's visible box; GetMainFrame and GetTargetFrame turn it into screen rectangles through the
 * mini map's projector, and DrawMiniMapFrames paints them with the canvas's renderer. The frames
 * are worked out afresh on each Draw, so nothing is kept between calls.
 */
#include "VD_MiniMapDisplayLayer.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "geo/GEO_Box.h"

namespace vd {

namespace {

// Takes two opposite corners in either order, so width and height do not come out negative.
gdi::Rect_t Normalized(const gdi::Point_t& p, const gdi::Point_t& q) {
  const float left = std::min(p.x, q.x), right = std::max(p.x, q.x);
  const float top = std::min(p.y, q.y), bottom = std::max(p.y, q.y);
  return gdi::Rect_t(left, top, right - left, bottom - top);
}

// A geographic box on a screen, normalised.
gdi::Rect_t BoxOnScreen(const map::ProjectorIntf_t& projector, const geo::Box_t& box) {
  return Normalized(projector.MapToScreen(box.GetNorthEast()), projector.MapToScreen(box.GetSouthWest()));
}

// One pixel further out on each side: the origin moves by 1, so the size has to grow by 2.
gdi::Rect_t Grown(const gdi::Rect_t& r) { return gdi::Rect_t(r.x - 1, r.y - 1, r.width + 2, r.height + 2); }

// The screen less the two rectangles, as bands of rectangles: within each
// band between the rectangles' edges, the stretches no rectangle covers.
std::vector<gdi::Rect_t> Outside(const gdi::Rect_t& screen, const gdi::Rect_t& a, const gdi::Rect_t& b) {
  // The set sorts the band edges and drops duplicates. Screen 0 to 100 with frames 20 to 40 and 30
  // to 60 gives 0, 20, 30, 40, 60, 100: five bands.
  std::set<float> ys{screen.y, screen.y + screen.height};
  for (const gdi::Rect_t* r : {&a, &b}) {
    ys.insert(std::clamp(r->y, screen.y, screen.y + screen.height));
    ys.insert(std::clamp(r->y + r->height, screen.y, screen.y + screen.height));
  }
  std::vector<gdi::Rect_t> out;
  for (auto y = ys.begin(); std::next(y) != ys.end(); ++y) {
    const float top = *y, bottom = *std::next(y);
    // No frame edge lies strictly inside a band, so a frame that covers the middle covers the
    // band's whole height. A frame without width or height covers nothing.
    const float middle = (top + bottom) / 2;
    std::vector<std::pair<float, float>> covered;
    for (const gdi::Rect_t* r : {&a, &b}) {
      if (r->width > 0 && r->height > 0 && middle > r->y && middle < r->y + r->height)
        covered.emplace_back(r->x, r->x + r->width);
    }
    // Sorted by left edge so that one sweep of x finds the gaps. On a screen 100 wide, stretches
    // 10 to 30 and 20 to 50 leave 0 to 10 and 50 to 100.
    std::sort(covered.begin(), covered.end());
    float x = screen.x;
    const float end = screen.x + screen.width;
    for (const auto& [from, to] : covered) {
      if (from > x) out.emplace_back(x, top, std::min(from, end) - x, bottom - top);
      x = std::max(x, to);
    }
    if (x < end) out.emplace_back(x, top, end - x, bottom - top);
  }
  return out;
}

}  // namespace

void DrawMiniMapFrames(gdi::RenderIntf_t& renderer, const gdi::Rect_t& screen, const gdi::Rect_t& a,
                       const gdi::Rect_t& b) {
  // When either coordinate is equal, B gets no lines, but Outside below still leaves B's area
  // undarkened.
  const bool moved = b.x != a.x && b.y != a.y;
  gdi::Rect_t frameA = a, frameB = b;
  for (const std::uint8_t alpha : kMiniMapFrameAlphas) {
    // The alpha goes into the top byte over black: 213 gives 0xD5000000. Each frame grows after it
    // is drawn, so the first line lies on the frame itself and the fifth 4 pixels further out.
    renderer.SetPen(gdi::PenDescriptor_t(gdi::Color_t(std::uint32_t(alpha) << 24), 1.0f));
    renderer.DrawRectangle(frameA);
    frameA = Grown(frameA);
    if (moved) {
      renderer.DrawRectangle(frameB);
      frameB = Grown(frameB);
    }
  }
  // Outside gets a and b, not the grown frames, so the darkening also falls on the outer lines
  // drawn before it.
  renderer.SetBrush(gdi::BrushDescriptor_t(gdi::Color_t(std::uint32_t(kMiniMapOutsideAlpha) << 24)));
  for (const gdi::Rect_t& r : Outside(screen, a, b)) renderer.FillRectangle(r);
  // The window's own edge, on its outermost pixels (a rectangle's lines fall
  // on the pixels left of and above its edges): the platform draws no border
  // round a child window over the map.
  renderer.SetPen(gdi::PenDescriptor_t(gdi::Color_t(kMiniMapEdgeColour), 1.0f));
  renderer.DrawRectangle(gdi::Rect_t(screen.x + 1, screen.y + 1, screen.width - 1, screen.height - 1));
}

gdi::Rect_t MiniMapDisplayLayer_t::GetMainFrame() const { return BoxOnScreen(m_mini, m_main.GetVisibleBox()); }

gdi::Rect_t MiniMapDisplayLayer_t::GetTargetFrame() const {
  const geo::Box_t shown = m_main.GetVisibleBox();
  if (shown.IsEmpty()) return gdi::Rect_t();
  geo::Box_t target = shown;  // not empty, so the corners take
  // Half the main view's width and height are laid around the mini map's centre, which keeps the
  // main view's extent.
  target.SetAround(m_mini.GetCenter(), static_cast<std::int32_t>(shown.Width() / 2),
                   static_cast<std::uint32_t>(shown.Height() / 2));
  return BoxOnScreen(m_mini, target);
}

void MiniMapDisplayLayer_t::Draw() {
  // Without a main view nothing is drawn at all, neither the darkening nor the window's edge.
  if (m_main.GetVisibleBox().IsEmpty()) return;
  DrawMiniMapFrames(m_canvas.GetRenderer(), m_mini.GetScreenRect(), GetMainFrame(), GetTargetFrame());
}

}  // namespace vd
