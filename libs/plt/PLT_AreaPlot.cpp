#include "plt/PLT_AreaPlot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace plt {

namespace {

// Takes projected points one by one and keeps, of each run of consecutive
// points in one pixel column, the lowest and the highest in their order.
class ColumnThinner_t {
 public:
  explicit ColumnThinner_t(gdi::PointBuffer_t& out) : m_out(out) {}
  void Add(const gdi::Point_t& p) {
    const float column = std::floor(p.x);
    if (m_open && column != m_column) Close();
    if (!m_open) {
      m_open = true;
      m_column = column;
      m_low = m_high = p;
      m_lowIndex = m_highIndex = 0;
    } else {
      if (p.y < m_low.y) m_low = p, m_lowIndex = m_count;
      if (p.y > m_high.y) m_high = p, m_highIndex = m_count;
    }
    ++m_count;
  }
  void Close() {
    if (!m_open) return;
    // The extremes in their order; each once.
    if (m_lowIndex == m_highIndex) {
      m_out.push_back(m_low);
    } else if (m_lowIndex < m_highIndex) {
      m_out.push_back(m_low);
      m_out.push_back(m_high);
    } else {
      m_out.push_back(m_high);
      m_out.push_back(m_low);
    }
    m_open = false;
    m_count = 0;
  }

 private:
  gdi::PointBuffer_t& m_out;
  bool m_open = false;
  float m_column = 0;
  gdi::Point_t m_low, m_high;
  std::size_t m_lowIndex = 0, m_highIndex = 0, m_count = 0;
};

}  // namespace

gdi::PointBuffer_t ThinToPixelColumns(const gdi::PointBuffer_t& points) {
  gdi::PointBuffer_t out;
  out.reserve(std::min<std::size_t>(points.size(), 4096));
  ColumnThinner_t thinner(out);
  for (const gdi::Point_t& p : points) thinner.Add(p);
  thinner.Close();
  return out;
}

AreaPlot_t::AreaPlot_t(const AreaPlotSettings_t& settings, const ProjectorIntf_t* projector, const DataSeries_t* x,
                       const DataSeries_t* y, const ScaleDataIntf_t* vertical)
    : m_projector(projector), m_x(x), m_y(y), m_vertical(vertical), m_settings(settings) {
  glo::Assert(projector != nullptr && x != nullptr && y != nullptr && vertical != nullptr, __FILE__, __LINE__);
}

void AreaPlot_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& r) {
  glo::Assert(m_x->Size() == m_y->Size(), __FILE__, __LINE__);
  glo::Assert(m_x->Size() > 1, __FILE__, __LINE__);
  gdi::RenderStateSaver_t state(renderer);
  renderer.SetClipRect(gdi::Rect_t(r.x, r.y, r.width + 1, r.height));

  const float edge = m_settings.fillDownwards ? r.y + r.height : r.y;
  // Long series: what each pixel column shows, with the same picture. Point
  // markers need every point; without them the long series is thinned while
  // it is projected, without a buffer of all its points.
  const bool thinned = m_x->Size() > 2 * static_cast<std::size_t>(r.width + 2);
  gdi::PointBuffer_t polygon, curve;
  polygon.reserve(thinned ? 4 * static_cast<std::size_t>(r.width + 2) : m_x->Size() + 2);
  if (!thinned || m_settings.markerRadius != 0) curve.reserve(m_x->Size());
  {
    polygon.emplace_back(0.0f, edge);
    ColumnThinner_t thinner(polygon);
    auto x = m_x->Begin();
    auto y = m_y->Begin();
    for (; x != m_x->End() && y != m_y->End(); ++x, ++y) {
      const gdi::Point_t p = m_projector->Project({x->GetValue(), y->GetValue()});
      if (thinned)
        thinner.Add(p);
      else
        polygon.push_back(p);
      if (!thinned || m_settings.markerRadius != 0) curve.push_back(p);
    }
    thinner.Close();
    polygon.front().x = polygon[1].x;
    polygon.emplace_back(polygon.back().x, edge);
  }
  if (thinned && m_settings.markerRadius == 0) curve.assign(polygon.begin() + 1, polygon.end() - 1);

  // The thinned outline climbs up and down the whole height in every
  // column: rasterised at once, each row crosses a thousand of its edges.
  // It is drawn in bands of columns instead, each band clipped to its own
  // columns and given the piece of the outline that reaches into it (one
  // point beyond on either side, further than the pen's half width), so
  // every pixel is painted once, as the whole outline paints it.
  const bool banded = thinned && m_settings.markerRadius == 0;
  const float plotLeft = r.x, plotRight = r.x + r.width + 1;
  const auto forEachBand = [&](const auto& draw) {
    if (!banded) {
      draw(gdi::Rect_t(plotLeft, r.y, plotRight - plotLeft, r.height), curve.begin(), curve.end());
      return;
    }
    constexpr float kBand = 32;
    auto first = curve.begin();
    for (float left = std::floor(plotLeft); left < plotRight; left += kBand) {
      const float from = std::max(left, plotLeft), to = std::min(left + kBand, plotRight);
      while (first + 1 != curve.end() && (first + 1)->x < from - 1) ++first;
      auto last = first;
      while (last != curve.end() && last->x < to + 1) ++last;
      if (last != curve.end()) ++last;
      if (last - first >= 2 || (last - first == 1 && first->x >= from - 1 && first->x < to + 1))
        draw(gdi::Rect_t(from, r.y, to - from, r.height), first, last);
    }
  };

  renderer.SetGradientBrush(r, m_settings.fill1, m_settings.fill2);
  if (thinned) {
    // The clip is the polygon: filling the plot through it paints the
    // same, without stroking the thinned outline's steep edges.
    gdi::PointBufferList_t clip(1);
    forEachBand([&](const gdi::Rect_t& band, auto first, auto last) {
      gdi::RenderStateSaver_t fill(renderer);
      gdi::PointBuffer_t& piece = clip.front();
      piece.assign(1, gdi::Point_t(first->x, edge));
      piece.insert(piece.end(), first, last);
      piece.emplace_back((last - 1)->x, edge);
      renderer.SetClipRegion(clip);
      renderer.FillRectangle(band);
    });
  } else {
    gdi::RenderStateSaver_t fill(renderer);
    renderer.SetClipRegion(gdi::PointBufferList_t{polygon});
    renderer.FillPolygon(polygon);
  }
  renderer.SetGradientPen(r, m_settings.line1, m_settings.line2, 1.0f);
  if (banded) {
    gdi::PointBuffer_t piece;
    forEachBand([&](const gdi::Rect_t& band, auto first, auto last) {
      gdi::RenderStateSaver_t stroke(renderer);
      renderer.SetClipRect(band);
      piece.assign(first, last);
      renderer.DrawPolyline(piece);
    });
  } else {
    renderer.DrawPolyline(curve);
  }

  if (m_settings.markerRadius != 0) {
    renderer.SetSolidBrush(m_settings.markerFill);
    renderer.SetSolidPen(m_settings.markerOutline, 1.0f);
    renderer.FillCircles(curve, m_settings.markerRadius);
    renderer.DrawCircles(curve, m_settings.markerRadius);
  }

  if (m_settings.showGrid && m_vertical->GetTickCount() > 2) {
    renderer.SetSolidPen(gdi::Color_t(m_settings.grid, 0x32), 1.0f);
    // Not at the lowest and the highest tick, which the frame of the plot
    // already marks.
    const std::size_t n = m_vertical->GetTickCount();
    for (std::size_t i = 1; i + 1 < n; ++i) {
      const float ty = r.y + r.height - m_vertical->ValueToPixel(r.height, m_vertical->GetTick(i).value);
      renderer.DrawLine({r.x, ty}, {r.x + r.width + 1, ty});
    }
  }
}

}  // namespace plt
