#include "plt/PLT_AreaPlot.h"

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace plt {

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

  renderer.SetGradientBrush(r, m_settings.fill1, m_settings.fill2);
  {
    gdi::RenderStateSaver_t fill(renderer);
    renderer.SetClipRegion(gdi::PointBufferList_t{polygon});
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
