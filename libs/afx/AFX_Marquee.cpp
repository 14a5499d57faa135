/*
 * Draws rubber-band figures by toggling them in a shared overlay instead of on the screen. A
 * figure turns its coordinates into pixel spans when it is to be shown; the overlay stores the
 * spans under an id, asks for a repaint of their bounds, and Compose later inverts them over a
 * copy of the back buffer. Hiding needs only the id, so coordinates may change while a figure is
 * shown. Figures hold a reference to their window, which must outlive them.
 */
#include "afx/AFX_Marquee.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
  // Sorting by row and then by left edge lets one pass compare each span with the last merged one
  // only. Compose inverts a pixel once per span, so an overlap left in place would cancel itself
  // out. Touching spans join too: [0, 4) and [4, 9) become [0, 9).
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

// Counts on the order MergeSpans leaves: the first and last span give the rows, while the columns
// need a scan. The +1 is there because the last row is inclusive, unlike x1.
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

}  // namespace

std::vector<wxRect> GetMarqueeStrips(const wxRealPoint& anchor, const wxRealPoint& corner, int t) {
  const int ax = static_cast<int>(anchor.x), ay = static_cast<int>(anchor.y);
  const int cx = static_cast<int>(corner.x), cy = static_cast<int>(corner.y);
  const int dx = cx - ax, dy = cy - ay;
  const int tx = dx < 0 ? -t : t;
  const int ty = dy < 0 ? -t : t;
  std::vector<wxRect> strips;
  // Each strip runs past one end of its side, so the corner squares are covered once and no strips
  // overlap. With anchor (10, 10), corner (30, 20) and t = 2 the top strip is x 10 to 32, y 8 to
  // 10, and the left one x 8 to 10, y 8 to 20. The signs of tx and ty follow the drag, which keeps
  // the frame outside.
  for (const wxRect& r : {SignedRect(ax, ay, dx + tx, -ty), SignedRect(ax, cy, -tx, -dy - ty),
                          SignedRect(cx, cy, -tx - dx, ty), SignedRect(cx, ay, tx, dy + ty)}) {
    if (r.GetWidth() > 0 && r.GetHeight() > 0) strips.push_back(r);
  }
  return strips;
}

wxRealPoint ClampToClient(const wxRealPoint& point, const wxSize& client, int margin) {
  const double left = margin, top = margin;
  // std::clamp needs low <= high, so a client smaller than two margins collapses to the near edge:
  // width 5 with margin 4 gives 4 for both bounds.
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
      // Both tests use the error from before either step, so one pass can move diagonally. From
      // (0, 0) to (2, 1) the pixels are (0, 0), (1, 1) and (2, 1).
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
  wxRect area;
  if (auto shown = m_figures.find(id); shown != m_figures.end()) {
    area = BoundsOf(shown->second);
    m_figures.erase(shown);
  } else {
    // Ids start at 1, so 0 is never a key and can stand for a figure not shown yet. A hidden
    // figure keeps its id for the next time.
    if (id == 0) id = m_nextId++;
    m_figures[id] = pixels;
    area = BoundsOf(pixels);
  }
  if (m_repaint && !m_painting && !area.IsEmpty()) m_repaint(area);
  return id;
}

std::vector<PixelSpans_t> MarqueeOverlay_t::ShownFigures() const {
  std::vector<PixelSpans_t> figures;
  for (const auto& figure : m_figures) figures.push_back(figure.second);
  // Sorted by pixels and without ids, so a figure put back under another id still compares equal.
  std::sort(figures.begin(), figures.end());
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
      // An exception leaving a destructor would end the program, so a failed repaint is dropped
      // and the remaining areas are still asked for.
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
      // Figures may reach past the window, so rows and columns are clipped here. The mask turns
      // 0xFF102030 into 0xFFEFDFCF; where two figures overlap, the second inversion restores the
      // pixel.
      if (s.y < 0 || s.y >= out.GetHeight()) continue;
      std::uint32_t* row = out.GetRow(s.y);
      for (int x = std::max(s.x0, 0); x < std::min(s.x1, out.GetWidth()); ++x) row[x] ^= 0x00FFFFFFu;
    }
  }
}

MarqueeFigure_t::~MarqueeFigure_t() {
  try {
    m_window.GetOverlay().Remove(m_figure);
  } catch (...) {
  }
}

wxRealPoint MarqueeFigure_t::Confine(const wxRealPoint& point) const {
  return m_confine ? ClampToClient(point, m_window.GetMarqueeClientSize(), m_width) : point;
}

bool MarqueeFigure_t::IsShown() const { return m_window.GetOverlay().IsShown(m_figure); }

void MarqueeFigure_t::Toggle(const std::function<PixelSpans_t()>& makePixels) {
  MarqueeOverlay_t& overlay = m_window.GetOverlay();
  if (overlay.IsShown(m_figure)) {
    overlay.Toggle(m_figure, {});
    return;
  }
  // Pixels are made only when the figure is about to show. With none, nothing is registered,
  // IsShown stays false and the next Draw tries again.
  const PixelSpans_t pixels = makePixels();
  if (!pixels.empty()) m_figure = overlay.Toggle(m_figure, pixels);
}

Marquee_t::Marquee_t(const wxRealPoint& start, MarqueeHost_t& window, int thickness, bool confine)
    : MarqueeFigure_t(window, thickness, confine),
      anchorX(static_cast<float>(start.x)),
      anchorY(static_cast<float>(start.y)),
      cornerX(anchorX),
      cornerY(anchorY) {
  m_window.CaptureMarqueeMouse();
  Draw();
}

Marquee_t::~Marquee_t() {
  try {
    m_window.ReleaseMarqueeMouse();
  } catch (...) {
  }
}

void Marquee_t::Draw() {
  Toggle([this] { return SpansOfRects(GetMarqueeStrips({anchorX, anchorY}, {cornerX, cornerY}, m_width)); });
}

std::array<float, 4> Marquee_t::GetRect() const {
  return {std::min(anchorX, cornerX), std::min(anchorY, cornerY), std::fabs(cornerX - anchorX),
          std::fabs(cornerY - anchorY)};
}

MarqueeLine_t::MarqueeLine_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine)
    : MarqueeFigure_t(window, penWidth, confine),
      startX(static_cast<float>(start.x)),
      startY(static_cast<float>(start.y)),
      endX(startX),
      endY(startY) {}

void MarqueeLine_t::Draw() {
  Toggle([this] {
    return SpansOfPolyline({{ToPixel(startX), ToPixel(startY)}, {ToPixel(endX), ToPixel(endY)}}, m_width);
  });
}

// Hides the old line before the end moves and then shows the new one, so the line is visible
// afterwards even if it was hidden before.
void MarqueeLine_t::MoveEnd(const wxRealPoint& point) {
  const wxRealPoint end = Confine(point);
  if (IsShown()) Draw();
  endX = static_cast<float>(end.x);
  endY = static_cast<float>(end.y);
  Draw();
}

MarqueePolyline_t::MarqueePolyline_t(const wxRealPoint& start, MarqueeHost_t& window, int penWidth, bool confine)
    : MarqueeFigure_t(window, penWidth, confine),
      m_points{wxPoint(static_cast<int>(std::lround(start.x)), static_cast<int>(std::lround(start.y)))} {}

void MarqueePolyline_t::Draw() { Toggle([this] { return SpansOfPolyline(m_points, m_width); }); }

void MarqueePolyline_t::AddPoint(const wxRealPoint& point) {
  const wxRealPoint p = Confine(wxRealPoint(std::lround(point.x), std::lround(point.y)));
  m_points.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
}

// The first Draw hides the polyline and the second shows it with the new point, so it must be on
// show once it has two points. With only the start point the first Draw does nothing.
void MarqueePolyline_t::Extend(const wxRealPoint& point) {
  Draw();
  AddPoint(point);
  Draw();
}

}  // namespace afx
