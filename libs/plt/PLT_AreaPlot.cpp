#include "plt/PLT_AreaPlot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace plt {

gdi::PointBuffer_t ThinToPixelColumns(const gdi::PointBuffer_t& points) {
  gdi::PointBuffer_t out;
  out.reserve(std::min<std::size_t>(points.size(), 4096));
  std::size_t i = 0;
  while (i < points.size()) {
    const float column = std::floor(points[i].x);
    std::size_t end = i, low = i, high = i;
    for (; end < points.size() && std::floor(points[end].x) == column; ++end) {
      if (points[end].y < points[low].y) low = end;
      if (points[end].y > points[high].y) high = end;
    }
    // The extremes in their order; each once.
    out.push_back(points[std::min(low, high)]);
    if (low != high) out.push_back(points[std::max(low, high)]);
    i = end;
  }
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
  gdi::PointBuffer_t polygon, curve;
  polygon.reserve(m_x->Size() + 2);
  curve.reserve(m_x->Size());
  auto x = m_x->Begin();
  auto y = m_y->Begin();
  for (; x != m_x->End() && y != m_y->End(); ++x, ++y) {
    const gdi::Point_t p = m_projector->Project({x->GetValue(), y->GetValue()});
    if (polygon.empty()) polygon.emplace_back(p.x, edge);
    polygon.push_back(p);
    curve.push_back(p);
  }
  polygon.emplace_back(curve.back().x, edge);
  // Long series: what each pixel column shows, with the same picture.
  const bool thinned = curve.size() > 2 * static_cast<std::size_t>(r.width + 2);
  if (thinned) {
    gdi::PointBuffer_t thin = ThinToPixelColumns(curve);
    polygon.assign(1, gdi::Point_t(thin.front().x, edge));
    polygon.insert(polygon.end(), thin.begin(), thin.end());
    polygon.emplace_back(thin.back().x, edge);
    if (m_settings.markerRadius == 0) curve = std::move(thin);
  }

  renderer.SetGradientBrush(r, m_settings.fill1, m_settings.fill2);
  {
    gdi::RenderStateSaver_t fill(renderer);
    renderer.SetClipRegion(gdi::PointBufferList_t{polygon});
    // The clip is the polygon: filling the plot through it paints the
    // same, without stroking the thinned outline's steep edges.
    if (thinned)
      renderer.FillRectangle(gdi::Rect_t(r.x, r.y, r.width + 1, r.height));
    else
      renderer.FillPolygon(polygon);
  }
  renderer.SetGradientPen(r, m_settings.line1, m_settings.line2, 1.0f);
  renderer.DrawPolyline(curve);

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
