/*
 * Builds the route and track profile graphs and wires their parts together by plain pointers. A
 * derived constructor makes both scales first and then calls Assemble, which hands those scales to
 * the projector, the stripes and the area plot. The destructors undo this in the opposite
 * direction, so that no part outlives what it points at. Once the dialog has refilled the series
 * in place, Refresh brings the cached picture, the markers and the scales into line with them.
 */
#include "plt/PLT_VerticalProfileGraph.h"

#include "glo/GLO_Exception.h"
#include "plt/PLT_LinearXScale.h"

namespace plt {

// ---- ProfileGraphBase_t ----

ProfileGraphBase_t::ProfileGraphBase_t(const GraphSettings_t& settings, const DataSeries_t* x, const DataSeries_t* y)
    : Graph_t(settings), m_x(x), m_y(y), m_functor(std::make_unique<LinearInterpFunctor_t>(x, y)) {}

// The functor is a member of this class, while the selector, plots and projector are inherited.
// C++ would destroy the functor first, so they are released by hand here.
ProfileGraphBase_t::~ProfileGraphBase_t() {
  // The components point at the functor: they go first.
  m_selector.reset();
  m_plots.clear();
  m_projector.reset();
}

// Both scales must exist before this call, since their pointers are handed on as they are. The
// projector comes before the plot and the selector, which take its pointer. The area plot must
// stay the first entry of m_plots, because SetPointMarkers and GetPointMarkerRadius look for it
// there.
void ProfileGraphBase_t::Assemble(const std::pair<gdi::Color_t, gdi::Color_t>& stripes,
                                  const AreaPlotSettings_t& area, const SelectorSettings_t& selector,
                                  ProfileListenerIntf_t* listener) {
  m_projector = std::make_unique<BasicProjector_t>(m_hScale.get(), m_vScale.get(), &m_plotArea, m_functor.get());
  m_background = std::make_unique<StripedBackground_t>(stripes, m_vScale.get());
  m_plots.push_back(std::make_unique<AreaPlot_t>(area, m_projector.get(), m_x, m_y, m_vScale.get()));
  m_selector = std::make_unique<VerticalProfileSelector_t>(selector, m_projector.get(), m_x, m_y, &m_plotArea, listener);
}

// Only the distances zoom: a flat profile (whose elevation scale cannot
// zoom) can still be looked at more closely.
bool ProfileGraphBase_t::CanZoomIn() const {
  return GetHorizontalScale().CanZoomIn() && GetHorizontalScale().GetTickCount() >= 5;
}

VerticalProfileSelector_t& ProfileGraphBase_t::GetProfileSelector() const {
  auto* selector = dynamic_cast<VerticalProfileSelector_t*>(m_selector.get());
  glo::Assert(selector != nullptr, __FILE__, __LINE__);
  return *selector;
}

// Call this only after both series are refilled, because ValidateMarkers tests the markers against
// the new distances.
void ProfileGraphBase_t::Refresh() {
  InvalidateCache();
  GetProfileSelector().ValidateMarkers();
  Update();
}

// ---- VerticalProfileGraph_t ----

VerticalProfileGraph_t::VerticalProfileGraph_t(const VerticalProfileGraphSettings_t& settings, const DataSeries_t* x,
                                               const DataSeries_t* y, const SymbolSeries_t* symbolX,
                                               const SymbolSeries_t* symbolY, ProfileListenerIntf_t* listener)
    : ProfileGraphBase_t(settings.graph, x, y) {
  m_hScale = std::make_unique<LinearXScale_t>(settings.horizontal, x);
  auto vertical = std::make_unique<VerticalProfileScale_t>(settings.vertical, y);
  // SetArea belongs to the concrete scale, so it is called before the pointer moves into m_vScale.
  // The scale keeps the band's address and therefore sees the rectangle as it is at each click.
  vertical->SetArea(&m_vBand);
  m_vScale = std::move(vertical);
  Assemble(settings.stripes, settings.area, settings.selector, listener);
  // The overlay takes the projector's pointer, so it can only be made after Assemble.
  m_overlays.push_back(std::make_unique<SymbolOverlay_t>(settings.symbols, m_projector.get(), symbolX, symbolY));
}

// This runs before the base destructor, so the overlays go while the projector still exists.
VerticalProfileGraph_t::~VerticalProfileGraph_t() { m_overlays.clear(); }

// A cast to a reference throws std::bad_cast when the scale has another type; it does not return
// null.
VerticalProfileScale_t& VerticalProfileGraph_t::GetProfileScale() const {
  return dynamic_cast<VerticalProfileScale_t&>(GetVerticalScale());
}

void VerticalProfileGraph_t::OnRButtonUp(const gdi::Point_t& point) {
  InvalidateCache();
  Graph_t::OnRButtonUp(point);
  GetProfileScale().EditLimitsAt(point.x, point.y);
  Update();
}

void VerticalProfileGraph_t::DrawForeground(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  Graph_t::DrawForeground(rect, renderer);
  if (!m_showOverlays) return;
  for (auto& overlay : m_overlays) {
    glo::Assert(overlay != nullptr, __FILE__, __LINE__);
    overlay->Draw(renderer, m_plotArea);
  }
}

// ---- VerticalTrackProfileGraph_t ----

VerticalTrackProfileGraph_t::VerticalTrackProfileGraph_t(const VerticalTrackProfileGraphSettings_t& settings,
                                                         const DataSeries_t* x, const DataSeries_t* y,
                                                         ProfileListenerIntf_t* listener)
    : ProfileGraphBase_t(settings.graph, x, y) {
  m_hScale = std::make_unique<LinearXScale_t>(settings.horizontal, x);
  m_vScale = std::make_unique<LinearYScale_t>(settings.vertical, y);
  Assemble(settings.stripes, settings.area, settings.selector, listener);
}

void VerticalTrackProfileGraph_t::SetPointMarkers(std::int32_t radius) {
  auto* area = dynamic_cast<AreaPlot_t*>(m_plots.front().get());
  glo::Assert(area != nullptr, __FILE__, __LINE__);
  area->SetMarkerRadius(radius);
  InvalidateCache();
}

std::int32_t VerticalTrackProfileGraph_t::GetPointMarkerRadius() const {
  const auto* area = dynamic_cast<const AreaPlot_t*>(m_plots.front().get());
  glo::Assert(area != nullptr, __FILE__, __LINE__);
  return area->GetMarkerRadius();
}

}  // namespace plt
