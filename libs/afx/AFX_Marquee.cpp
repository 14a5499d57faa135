#include "afx/AFX_Marquee.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>

#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"

namespace afx {

namespace {

// A rectangle given as a corner and signed sizes, as a raster operation
// takes it, made positive.
wxRect SignedRect(int x, int y, int w, int h) {
  return wxRect(std::min(x, x + w), std::min(y, y + h), std::abs(w), std::abs(h));
}

// Union of intervals per row.
PixelSpans_t MergeSpans(std::vector<PixelSpan_t> spans) {
  std::sort(spans.begin(), spans.end(), [](const PixelSpan_t& a, const PixelSpan_t& b) {
    return a.y != b.y ? a.y < b.y : a.x0 < b.x0;
  });
  PixelSpans_t merged;
  for (const PixelSpan_t& s : spans) {
    if (s.x1 <= s.x0) continue;
    if (!merged.empty() && merged.back().y == s.y && s.x0 <= merged.back().x1) {
      merged.back().x1 = std::max(merged.back().x1, s.x1);
    } else {
      merged.push_back(s);
    }
  }
  return merged;
}

wxRect BoundsOf(const PixelSpans_t& spans) {
  if (spans.empty()) return {};
  int left = spans.front().x0, right = spans.front().x1;
  for (const PixelSpan_t& s : spans) {
    left = std::min(left, s.x0);
    right = std::max(right, s.x1);
  }
  return wxRect(left, spans.front().y, right - left, spans.back().y - spans.front().y + 1);
}

int ToPixel(float value) { return static_cast<int>(value); }

// Draw of every figure: a shown figure is hidden, else it is shown with the
// pixels made now (none: nothing shows).
template <class MakePixels>
int ToggleFigure(MarqueeOverlay_t& overlay, int figure, MakePixels make) {
  if (overlay.IsShown(figure)) return overlay.Toggle(figure, {});
  const PixelSpans_t pixels = make();
  return pixels.empty() ? figure : overlay.Toggle(figure, pixels);
}

// The figure goes with its marquee; a destructor never throws.
void EraseFigure(MarqueeHost_t& window, int figure) noexcept {
  try {
    window.GetOverlay().Remove(figure);
  } catch (...) {
  }
}

}  // namespace

std::vector<wxRect> GetMarqueeStrips(const wxRealPoint& anchor, const wxRealPoint& corner, int t) {
  const int ax = static_cast<int>(anchor.x), ay = static_cast<int>(anchor.y);
  const int cx = static_cast<int>(corner.x), cy = static_cast<int>(corner.y);
  const int dx = cx - ax, dy = cy - ay;
  const int tx = dx < 0 ? -t : t;
  const int ty = dy < 0 ? -t : t;
  std::vector<wxRect> strips;
  for (const wxRect& r : {SignedRect(ax, ay, dx + tx, -ty), SignedRect(ax, cy, -tx, -dy - ty),
                          SignedRect(cx, cy, -tx - dx, ty), SignedRect(cx, ay, tx, dy + ty)}) {
    if (r.GetWidth() > 0 && r.GetHeight() > 0) strips.push_back(r);
  }
  return strips;
}

wxRealPoint ClampToClient(const wxRealPoint& point, const wxSize& client, int margin) {
  const double left = margin, top = margin;
  const double right = std::max(left, static_cast<double>(client.GetWidth() - margin));
  const double bottom = std::max(top, static_cast<double>(client.GetHeight() - margin));
  return wxRealPoint(std::clamp(point.x, left, right), std::clamp(point.y, top, bottom));
}

PixelSpans_t SpansOfRects(const std::vector<wxRect>& rects) {
  std::vector<PixelSpan_t> spans;
  for (const wxRect& r : rects) {
    for (int y = r.GetTop(); y < r.GetTop() + r.GetHeight(); ++y) spans.push_back({y, r.GetLeft(), r.GetLeft() + r.GetWidth()});
  }
  return MergeSpans(std::move(spans));
}

PixelSpans_t SpansOfPolyline(const std::vector<wxPoint>& points, int penWidth) {
  std::vector<PixelSpan_t> spans;
  if (points.size() < 2) return {};
  const int w = std::max(penWidth, 1);
  auto stamp = [&](int x, int y) {
    for (int row = y - w / 2; row < y - w / 2 + w; ++row) spans.push_back({row, x - w / 2, x - w / 2 + w});
  };
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Bresenham from one point to the next; the steps are bounded by the
    // segment's length.
    int x = points[i - 1].x, y = points[i - 1].y;
    const int x1 = points[i].x, y1 = points[i].y;
    const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
    const int sx = x < x1 ? 1 : -1, sy = y < y1 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      stamp(x, y);
      if (x == x1 && y == y1) break;
      const int e2 = 2 * error;
      if (e2 >= dy) {
        error += dy;
        x += sx;
      }
      if (e2 <= dx) {
        error += dx;
        y += sy;
      }
    }
  }
  return MergeSpans(std::move(spans));
}

int MarqueeOverlay_t::Toggle(int id, const PixelSpans_t& pixels) {
  auto shown = m_figures.find(id);
  if (shown != m_figures.end()) {
    const wxRect area = BoundsOf(shown->second);
    m_figures.erase(shown);
    if (m_repaint && !m_painting && !area.IsEmpty()) m_repaint(area);
    return id;
  }
  if (id == 0) id = m_nextId++;
  m_figures[id] = pixels;
  const wxRect area = BoundsOf(pixels);
  if (m_repaint && !m_painting && !area.IsEmpty()) m_repaint(area);
  return id;
}

std::vector<PixelSpans_t> MarqueeOverlay_t::ShownFigures() const {
  std::vector<PixelSpans_t> figures;
  for (const auto& figure : m_figures) figures.push_back(figure.second);
  std::sort(figures.begin(), figures.end(), [](const PixelSpans_t& a, const PixelSpans_t& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const PixelSpan_t& p, const PixelSpan_t& q) {
                                          return std::tie(p.y, p.x0, p.x1) < std::tie(q.y, q.x0, q.x1);
                                        });
  });
  return figures;
}

MarqueeOverlay_t::PaintScope_t::PaintScope_t(MarqueeOverlay_t& overlay)
    : m_overlay(overlay), m_before(overlay.ShownFigures()) {
  m_overlay.m_painting = true;
}

MarqueeOverlay_t::PaintScope_t::~PaintScope_t() {
  m_overlay.m_painting = false;
  if (!m_overlay.m_repaint) return;
  const std::vector<PixelSpans_t> after = m_overlay.ShownFigures();
  if (after == m_before) return;
  // A figure of either side without its twin on the other has pixels the
  // paint may not have covered.
  const std::vector<PixelSpans_t>* sides[][2] = {{&m_before, &after}, {&after, &m_before}};
  for (const auto& [side, other] : sides) {
    for (const PixelSpans_t& figure : *side) {
      if (std::find(other->begin(), other->end(), figure) != other->end()) continue;
      const wxRect area = BoundsOf(figure);
      if (area.IsEmpty()) continue;
      try {
        m_overlay.m_repaint(area);
      } catch (...) {
      }
    }
  }
}

void MarqueeOverlay_t::Remove(int id) {
  if (IsShown(id)) Toggle(id, {});
}

void MarqueeOverlay_t::Compose(const gdi::DibSection_t& back, gdi::DibSection_t& out) const {
  glo::Assert(back.GetWidth() == out.GetWidth() && back.GetHeight() == out.GetHeight(), __FILE__, __LINE__);
  if (back.GetPixelCount() > 0) out.CopyRect(0, 0, back.GetWidth(), back.GetHeight(), back, 0, 0);
  for (const auto& figure : m_figures) {
    for (const PixelSpan_t& s : figure.second) {
      if (s.y < 0 || s.y >= out.GetHeight()) continue;
      std::uint32_t* row = out.GetRow(s.y);
      for (int x = std::max(s.x0, 0); x < std::min(s.x1, out.GetWidth()); ++x) row[x] ^= 0x00FFFFFFu;
    }
  }
}

Marquee_t::Marquee_t(const wxRealPoint& start, MarqueeHost_t& window, int thickness, bool confine)
    : anchorX(static_cast<float>(start.x)),
      anchorY(static_cast<float>(start.y)),
      cornerX(anchorX),
      cornerY(anchorY),
      m_window(window),
      m_thickness(thickness),
      m_confine(confine) {
  m_window.CaptureMarqueeMouse();
  Draw();
}

Marquee_t::~Marquee_t() {
  EraseFigure(m_window, m_figure);
  try {
    m_window.ReleaseMarqueeMouse();
  } catch (...) {
  }
}

void Marquee_t::Draw() {
  m_figure = ToggleFigure(m_window.GetOverlay(), m_figure, [this] {
    return SpansOfRects(GetMarqueeStrips({anchorX, anchorY}, {cornerX, cornerY}, m_thickness));
  });
}

wxRealPoint Marquee_t::ClampPoint(const wxRealPoint& point) const {
  return m_confine ? ClampToClient(point, m_window.GetMarqueeClientSize(), m_thickness) : point;
}

std::array<float, 4> Marquee_t::GetRect() const {
  return {std::min(anchorX, cornerX), std::min(anchorY, cornerY), std::fabs(cornerX - anchorX),
          std::fabs(cornerY - anchorY)};
}

MarqueeLine_t::MarqueeLine_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine)
    : startX(static_cast<float>(start.x)),
      startY(static_cast<float>(start.y)),
      endX(startX),
      endY(startY),
      m_window(window),
      m_penWidth(penWidth),
      m_confine(confine) {}

MarqueeLine_t::~MarqueeLine_t() { EraseFigure(m_window, m_figure); }

void MarqueeLine_t::Draw() {
  m_figure = ToggleFigure(m_window.GetOverlay(), m_figure, [this] {
    return SpansOfPolyline({{ToPixel(startX), ToPixel(startY)}, {ToPixel(endX), ToPixel(endY)}}, m_penWidth);
  });
}

void MarqueeLine_t::MoveEnd(const wxRealPoint& point) {
  const wxRealPoint end = m_confine ? ClampToClient(point, m_window.GetMarqueeClientSize(), m_penWidth) : point;
  if (m_window.GetOverlay().IsShown(m_figure)) Draw();
  endX = static_cast<float>(end.x);
  endY = static_cast<float>(end.y);
  Draw();
}

MarqueePolyline_t::MarqueePolyline_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine)
    : m_points{wxPoint(static_cast<int>(std::lround(start.x)), static_cast<int>(std::lround(start.y)))},
      m_window(window),
      m_penWidth(penWidth),
      m_confine(confine) {}

MarqueePolyline_t::~MarqueePolyline_t() { EraseFigure(m_window, m_figure); }

void MarqueePolyline_t::Draw() {
  m_figure = ToggleFigure(m_window.GetOverlay(), m_figure, [this] { return SpansOfPolyline(m_points, m_penWidth); });
}

void MarqueePolyline_t::AddPoint(const wxRealPoint& point) {
  wxRealPoint p(std::lround(point.x), std::lround(point.y));
  if (m_confine) p = ClampToClient(p, m_window.GetMarqueeClientSize(), m_penWidth);
  m_points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
}

void MarqueePolyline_t::Extend(const wxRealPoint& point) {
  Draw();
  AddPoint(point);
  Draw();
}

}  // namespace afx
