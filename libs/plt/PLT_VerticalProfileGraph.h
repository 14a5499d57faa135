#pragma once
// The two profile graphs. The route profile has a distance scale, an
// elevation scale whose limits the user may fix, the striped background,
// the area plot, the waypoint symbol overlay and the profile selector; the
// track profile the same without the symbols and with a plain elevation
// scale. The graphs keep pointers to the series: the dialog owns them,
// keeps them alive as long as the graph and refills them in place.

#include <memory>
#include <utility>

#include "plt/PLT_AreaPlot.h"
#include "plt/PLT_Graph.h"
#include "plt/PLT_SymbolOverlay.h"
#include "plt/PLT_VerticalProfileScale.h"

namespace plt {

struct VerticalProfileGraphSettings_t {
  GraphSettings_t graph;
  ScaleSettings_t horizontal;
  ScaleSettings_t vertical;
  std::pair<gdi::Color_t, gdi::Color_t> stripes{0xFFFFFFFFu, 0xFFE8E8E8u};
  AreaPlotSettings_t area;
  SymbolOverlaySettings_t symbols;
  SelectorSettings_t selector;
};

struct VerticalTrackProfileGraphSettings_t {
  GraphSettings_t graph;
  ScaleSettings_t horizontal;
  ScaleSettings_t vertical;
  std::pair<gdi::Color_t, gdi::Color_t> stripes{0xFFFFFFFFu, 0xFFE8E8E8u};
  AreaPlotSettings_t area;
  SelectorSettings_t selector;
};

// What both profile graphs share: the functor over the series, the selector
// and the refresh after new data.
class ProfileGraphBase_t : public Graph_t {
 public:
  // Zooming in needs at least 5 ticks on the distance scale (whatever the
  // elevation scale can do).
  bool CanZoomIn() const override;

  // After the dialog rebuilt the series: the markers move onto the new
  // curve and the scales refit. The window repaints afterwards.
  void Refresh();
  VerticalProfileSelector_t& GetProfileSelector() const;
  void ClearMarkerA() { GetProfileSelector().ClearMarkerA(); }
  void ClearMarkerB() { GetProfileSelector().ClearMarkerB(); }

 protected:
  ProfileGraphBase_t(const GraphSettings_t& settings, const DataSeries_t* x, const DataSeries_t* y);
  ~ProfileGraphBase_t() override;
  // The projector, background, area plot and selector over the scales made.
  void Assemble(const std::pair<gdi::Color_t, gdi::Color_t>& stripes, const AreaPlotSettings_t& area,
                const SelectorSettings_t& selector, ProfileListenerIntf_t* listener);

  const DataSeries_t* m_x;
  const DataSeries_t* m_y;
  std::unique_ptr<LinearInterpFunctor_t> m_functor;
};

class VerticalProfileGraph_t : public ProfileGraphBase_t {
 public:
  VerticalProfileGraph_t(const VerticalProfileGraphSettings_t& settings, const DataSeries_t* x, const DataSeries_t* y,
                         const SymbolSeries_t* symbolX, const SymbolSeries_t* symbolY, ProfileListenerIntf_t* listener);
  ~VerticalProfileGraph_t() override;

  // After the selector, the elevation scale's settings are offered at the
  // point; the picture is drawn again.
  void OnRButtonUp(const gdi::Point_t& point) override;
  // The axes, then the symbols when shown.
  void DrawForeground(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) override;

  VerticalProfileScale_t& GetProfileScale() const;
  bool GetShowOverlays() const { return m_showOverlays; }
  void SetShowOverlays(bool show) {
    m_showOverlays = show;
    InvalidateCache();
  }

 private:
  std::vector<std::unique_ptr<PlotIntf_t>> m_overlays;
  bool m_showOverlays = true;
};

class VerticalTrackProfileGraph_t : public ProfileGraphBase_t {
 public:
  VerticalTrackProfileGraph_t(const VerticalTrackProfileGraphSettings_t& settings, const DataSeries_t* x,
                              const DataSeries_t* y, ProfileListenerIntf_t* listener);

  // Markers of 3 pixels at every shown point, or none; the picture is
  // drawn again.
  void ShowTrackPoints() { SetPointMarkers(3); }
  void HideTrackPoints() { SetPointMarkers(0); }
  std::int32_t GetPointMarkerRadius() const;

 private:
  void SetPointMarkers(std::int32_t radius);
};

}  // namespace plt
