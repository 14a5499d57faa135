#pragma once
// The profile curve: a gradient line through the samples with a gradient
// fill below it (or above it), optional point markers and horizontal grid
// lines at the inner ticks of the vertical scale.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "gdi/GDI_Types.h"
#include "plt/PLT_Plot.h"
#include "plt/PLT_Projector.h"

namespace plt {

struct AreaPlotSettings_t {
  bool fillDownwards = true;
  std::int32_t markerRadius = 0;  // 0: no point markers
  gdi::Color_t markerFill{0xFF000000u};
  gdi::Color_t markerOutline{0xFF000000u};
  gdi::Color_t line1{0xFF000000u};
  gdi::Color_t line2{0xFF000000u};
  gdi::Color_t fill1{0xFF000000u};
  gdi::Color_t fill2{0xFF000000u};
  gdi::Color_t grid{0xFF000000u};
  bool showGrid = false;
};

// Points projected into pixels, consecutive points of one pixel column
// cut down to the lowest and the highest of them (in their order): a line
// through them covers the column's pixels as the whole line does.
gdi::PointBuffer_t ThinToPixelColumns(const gdi::PointBuffer_t& points);
// The same of `count` points, appended to `out`; `points(from, n, into)`
// writes the n points from index `from` on, asked for in blocks on up to
// `threads` threads at once (each index once), the result as taken one by
// one.
using PointBlock_t = std::function<void(std::size_t from, std::size_t n, gdi::Point_t* into)>;
void ThinToPixelColumns(std::size_t count, const PointBlock_t& points, std::size_t threads, gdi::PointBuffer_t& out);

class AreaPlot_t : public PlotIntf_t {
 public:
  AreaPlot_t(const AreaPlotSettings_t& settings, const ProjectorIntf_t* projector, const DataSeries_t* x,
             const DataSeries_t* y, const ScaleDataIntf_t* vertical);
  // The series must be of one size and hold two elements or more
  // (glo::Assert_t otherwise).
  void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& plotArea) override;
  // Pixels; 0 draws no point markers.
  void SetMarkerRadius(std::int32_t radius) { m_settings.markerRadius = radius; }
  std::int32_t GetMarkerRadius() const { return m_settings.markerRadius; }

 private:
  const ProjectorIntf_t* m_projector;
  const DataSeries_t* m_x;
  const DataSeries_t* m_y;
  const ScaleDataIntf_t* m_vertical;
  AreaPlotSettings_t m_settings;
};

}  // namespace plt
