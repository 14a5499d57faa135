/*
 * Renders the graph once into an off-screen layer and copies that layer on later draws, with the
 * selector painted afresh on top. Draw calls Layout while rendering, and Layout sets the bands and
 * plot area that the plots, axes, selector and HitTest then use. Requests that change the visible
 * range or the size drop the layer, so the next Draw renders and lays out again. The scales, the
 * projector and the background start out empty and must be set before use; the selector may stay
 * absent.
 */
#include "plt/PLT_Graph.h"

#include <algorithm>

#include "gdi/GDI_RenderStateSaver.h"
#include "glo/GLO_Exception.h"

namespace plt {

float TitleFontSizeForWindow(float width, float height) {
  return SizeBySmallerSide(width, height, {9.5f, 10.0f, 10.5f, 11.0f, 11.5f, 11.5f});
}

Graph_t::Graph_t(const GraphSettings_t& s)
    : m_marginLeft(s.marginLeft),
      m_marginTop(s.marginTop),
      m_marginRight(s.marginRight),
      m_marginBottom(s.marginBottom),
      m_title(s.title),
      m_backgroundColour(s.background),
      m_frame(s.frame),
      m_frameWidth(s.frameWidth),
      m_titleColour(s.titleColour),
      m_titleFont(s.titleFont),
      m_autoFontSize(s.autoFontSize) {}

// Selector and background may hold plain pointers to the projector and the scales, as
// BasicSelector_t and StripedBackground_t do, so users go before the things they point to.
Graph_t::~Graph_t() {
  for (auto& plot : m_plots) {
    try {
      plot.reset();
    } catch (...) {
      // The next plot goes all the same.
    }
  }
  m_cache.reset();
  m_selector.reset();
  m_plots.clear();
  m_background.reset();
  m_projector.reset();
  m_vScale.reset();
  m_hScale.reset();
}

ScaleIntf_t& Graph_t::GetHorizontalScale() const {
  glo::Assert(m_hScale != nullptr, __FILE__, __LINE__);
  return *m_hScale;
}

ScaleIntf_t& Graph_t::GetVerticalScale() const {
  glo::Assert(m_vScale != nullptr, __FILE__, __LINE__);
  return *m_vScale;
}

const ProjectorIntf_t& Graph_t::GetProjector() const {
  glo::Assert(m_projector != nullptr, __FILE__, __LINE__);
  return *m_projector;
}

// The layer shows the old range, so it has to go whenever the scales change.
void Graph_t::ZoomIn() {
  InvalidateCache();
  GetHorizontalScale().ZoomIn();
  GetVerticalScale().ZoomIn();
}

void Graph_t::ZoomOut() {
  InvalidateCache();
  GetHorizontalScale().ZoomOut();
  GetVerticalScale().ZoomOut();
}

void Graph_t::ResetView() {
  InvalidateCache();
  GetHorizontalScale().ResetView();
  GetVerticalScale().ResetView();
}

bool Graph_t::CanZoomIn() const { return GetHorizontalScale().CanZoomIn() && GetVerticalScale().CanZoomIn(); }

// One scale with room left is enough here, whereas zooming in needs both. If the horizontal scale
// shows its full range and the vertical one does not, zooming out is still offered.
bool Graph_t::CanZoomOut() const { return GetHorizontalScale().CanZoomOut() || GetVerticalScale().CanZoomOut(); }

bool Graph_t::HitTest(const gdi::Point_t& point) const {
  const gdi::Rect_t& a = m_plotArea;
  return gdi::Rect_t::Contains(gdi::Rect_t(a.x - 5, a.y - 3, a.width + 10, a.height + 6), point);
}

void Graph_t::Update() {
  glo::Assert(m_background != nullptr, __FILE__, __LINE__);
  m_background->Update();
  GetHorizontalScale().Reset();
  GetVerticalScale().Reset();
  for (auto& plot : m_plots) plot->Update();
}

void Graph_t::Resize(const gdi::Size_t& size) {
  InvalidateCache();
  if (m_autoFontSize) m_titleFont.points = TitleFontSizeForWindow(size.width, size.height);
  GetHorizontalScale().Resize(size);
  GetVerticalScale().Resize(size);
  for (auto& plot : m_plots) plot->Resize(size);
  if (m_selector != nullptr) m_selector->Resize(size.width, size.height);
}

// Stores the thickness of both axes for Layout, which must call this first. A thickness of 0,
// which LinearXScale_t returns when it has no ticks, makes the layout fail.
void Graph_t::MeasureAxes(gdi::RenderIntf_t& renderer) {
  m_hBandHeight = GetHorizontalScale().GetThickness(renderer);
  m_vBandWidth = GetVerticalScale().GetThickness(renderer);
}

// Leaves the title font selected in the renderer, and Draw relies on that when it writes the
// title.
gdi::Size_t Graph_t::MeasureTitle(gdi::RenderIntf_t& renderer) const {
  renderer.SetFont(m_titleFont);
  // An empty title takes no room at all.
  return m_title.empty() ? gdi::Size_t() : renderer.MeasureText(m_title);
}

// A 400 by 300 rectangle at (0, 0) with margins of 4, a title 14 high, a horizontal axis 30 high
// and a vertical axis 40 wide gives right 396 and bottom 296. The horizontal band is then (44,
// 266, 352, 30), the vertical band (4, 22, 40, 244) and the plot area (45, 22, 350, 243). If an
// axis has no thickness, the earlier rectangles stay as they were.
bool Graph_t::Layout(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  MeasureAxes(renderer);
  if (!m_hBandHeight.IsSet() || m_hBandHeight.Get() == 0 || !m_vBandWidth.IsSet() || m_vBandWidth.Get() == 0)
    return false;
  const float hHeight = m_hBandHeight.Get(), vWidth = m_vBandWidth.Get();
  const float th = MeasureTitle(renderer).height;
  // The top margin is used again between title and plot, but not when there is no title.
  const float gap = th != 0 ? m_marginTop : 0;
  const float left = rect.x + m_marginLeft;
  const float top = rect.y + m_marginTop;
  const float right = left + (rect.width - m_marginLeft - m_marginRight);
  const float bottom = top + (rect.height - m_marginTop - m_marginBottom);
  m_hBand = gdi::Rect_t(left + vWidth, bottom - hHeight, right - (left + vWidth), hHeight);
  const float vTop = top + th + gap;
  m_vBand = gdi::Rect_t(left, vTop, vWidth, (bottom - hHeight) - vTop);
  // One pixel free towards each axis.
  m_plotArea.x = m_vBand.Right() + 1;
  m_plotArea.y = m_vBand.y;
  m_plotArea.width = (m_hBand.Right() - 1) - m_plotArea.x;
  m_plotArea.height = (m_hBand.y - 1) - m_plotArea.y;
  // Runs before the size check, so plots can be handed an area without positive width or height.
  LayoutPlots(m_plotArea, renderer);
  return m_plotArea.width > 0 && m_plotArea.height > 0;
}

void Graph_t::LayoutPlots(const gdi::Rect_t& plotArea, gdi::RenderIntf_t& renderer) {
  for (auto& plot : m_plots) plot->Layout(plotArea, renderer);
}

// A direct draw renders anew and leaves an existing layer untouched. Otherwise the layer is
// rendered at (0, 0) when missing and then copied to the rectangle's corner.
bool Graph_t::Draw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer, bool direct) {
  if (m_cache == nullptr || direct) {
    const gdi::Rect_t r(0, 0, rect.width, rect.height);
    gdi::RenderIntf_t* target = &renderer;
    if (!direct) {
      m_cache.reset();
      m_cache = renderer.CreateLayer(gdi::Size_t(rect.width, rect.height));
      target = &m_cache->GetRenderer();
    } else {
      renderer.Translate(rect.x, rect.y);
    }
    target->SetSolidBrush(m_backgroundColour);
    target->SetSolidPen(m_frame, m_frameWidth);
    target->FillRectangle(r);
    target->DrawRectangle(r);
    // Without room for the axes the layer keeps only the framed background,
    // which later draws copy.
    if (!Layout(r, *target)) return false;
    // Measured again after Layout, not just for the width: it also selects the title font, which
    // the axes and plots may have replaced while being laid out.
    const gdi::Size_t title = MeasureTitle(*target);
    target->SetSolidBrush(m_titleColour);
    if (!m_title.empty()) target->DrawText({rect.width / 2 - title.width / 2, m_marginTop}, m_title, false);
    glo::Assert(m_background != nullptr, __FILE__, __LINE__);
    m_background->Draw(*target, m_plotArea);
    OnBeforePlots(*target);
    for (auto& plot : m_plots) {
      glo::Assert(plot != nullptr, __FILE__, __LINE__);
      plot->Draw(*target, m_plotArea);
    }
    DrawForeground(rect, *target);
  }
  if (!direct) renderer.DrawLayer(*m_cache, {rect.x, rect.y});
  DrawAboveLayer(rect, renderer);
  if (m_selector != nullptr) {
    gdi::Rect_t clip = m_plotArea;
    if (m_viewport.IsSet()) {
      const gdi::Rect_t& v = m_viewport.Get();
      gdi::Rect_t::Intersect(clip, v, clip);
      // The vertical axis follows the viewport, so the selector may start only to the right of it.
      // With the band ending at 44, a viewport from 100 to 300 and rect.x 0, left is 144 and the
      // clip becomes 144 to 300.
      const float left = m_vBand.Right() + v.x - rect.x;
      if (left > clip.x) {
        // The width must shrink first, as it is worked out from the old clip.x.
        clip.width -= left - clip.x;
        clip.x = left;
      }
    }
    m_selector->Draw(clip, renderer);
  }
  return true;
}

// Without a viewport the axes stand still and can be part of the layer; with one they move, and
// DrawAboveLayer paints them after the copy. The layer keeps whichever choice held when it was
// rendered.
void Graph_t::DrawForeground(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  if (!m_viewport.IsSet()) DrawAxes(rect, renderer);
}

void Graph_t::DrawAboveLayer(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  if (m_viewport.IsSet()) DrawAxes(rect, renderer);
}

void Graph_t::DrawAxes(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) {
  gdi::Rect_t band = m_vBand;
  glo::Optional_t<gdi::Rect_t> clip;
  if (m_viewport.IsSet()) {
    const gdi::Rect_t& v = m_viewport.Get();
    gdi::Rect_t h;
    gdi::Rect_t::Intersect(m_hBand, v, h);
    // The distance from the graph's left edge to the end of the vertical axis. Shifting the
    // viewport by it keeps horizontal labels out from under the moved axis: with a band from 44 to
    // 396 and a viewport from 100 to 300, the clip is 144 to 300.
    const float dx = m_hBand.x - rect.x;
    gdi::Rect_t moved = v;
    moved.x += dx;
    gdi::Rect_t::Intersect(h, moved, h);
    clip = h;
    // The vertical axis moves with the viewport's left edge and stays
    // visible over a strip of background.
    band.x += v.x - rect.x;
    renderer.SetSolidBrush(m_backgroundColour);
    renderer.FillRectangle(gdi::Rect_t(v.x, rect.y, band.Right() - v.x, rect.height));
  }
  GetVerticalScale().Draw(renderer, band, 0, {});
  if (clip.IsSet()) {
    gdi::RenderStateSaver_t state(renderer);
    renderer.SetClipRect(clip.Get());
    // The clip is passed on as well, since LinearXScale_t centres its title in the visible part.
    GetHorizontalScale().Draw(renderer, m_hBand, 0, clip);
  } else {
    GetHorizontalScale().Draw(renderer, m_hBand, 0, clip);
  }
}

// Mouse events go to the selector and leave the layer alone, because the selector is painted on
// top of it. Without a selector they are ignored.
void Graph_t::OnLButtonDown(const gdi::Point_t& point) {
  if (m_selector != nullptr) m_selector->OnLButtonDown(point);
}

void Graph_t::OnLButtonUp(const gdi::Point_t& point) {
  if (m_selector != nullptr) m_selector->OnLButtonUp(point);
}

void Graph_t::OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) {
  if (m_selector != nullptr) m_selector->OnMouseMove(point, flags);
}

void Graph_t::OnRButtonDown(const gdi::Point_t& point) {
  if (m_selector != nullptr) m_selector->OnRButtonDown(point);
}

void Graph_t::OnRButtonUp(const gdi::Point_t& point) {
  if (m_selector != nullptr) m_selector->OnRButtonUp(point);
}

void Graph_t::VScroll(int code, int position) {
  InvalidateCache();
  GetVerticalScale().Scroll(code, position);
}

void Graph_t::HScroll(int code, int position) {
  InvalidateCache();
  GetHorizontalScale().Scroll(code, position);
}

void Graph_t::GetVScrollInfo(ScrollInfo_t& info) const { GetVerticalScale().GetScrollInfo(info); }

void Graph_t::GetHScrollInfo(ScrollInfo_t& info) const { GetHorizontalScale().GetScrollInfo(info); }

void Graph_t::SetPreciseEndLabels() { GetHorizontalScale().SetPreciseEndLabels(); }

void Graph_t::ClearPreciseEndLabels() { GetHorizontalScale().ClearPreciseEndLabels(); }

}  // namespace plt
