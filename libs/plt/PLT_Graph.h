#pragma once
// The graph: lays out a title, two axis bands and a plot area, paints the
// background, the plots, the axes and the selector, keeps the static part of
// the picture in an off-screen layer between mouse moves, and hands mouse,
// zoom and scroll requests to its scales and its selector.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Optional.h"
#include "plt/PLT_Background.h"
#include "plt/PLT_Plot.h"
#include "plt/PLT_Projector.h"
#include "plt/PLT_Scale.h"
#include "plt/PLT_Selector.h"

namespace plt {

struct GraphSettings_t {
  std::wstring title;
  gdi::Color_t background{0xFFFFFFFFu};
  gdi::Color_t frame{0xFF000000u};
  float frameWidth = 1.0f;
  gdi::Color_t titleColour{0xFF000000u};
  gdi::FontSpec_t titleFont{L"DejaVu Sans", 10.0f};
  bool autoFontSize = false;
  float marginLeft = 4.0f;
  float marginTop = 4.0f;
  float marginRight = 4.0f;
  float marginBottom = 4.0f;
};

class GraphIntf_t {
 public:
  virtual ~GraphIntf_t() = default;
  virtual const gdi::Rect_t& GetPlotArea() const = 0;
  virtual void SetViewport(const glo::Optional_t<gdi::Rect_t>& viewport) = 0;
  virtual glo::Optional_t<gdi::Rect_t> GetViewport() const = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void ResetView() = 0;
  virtual bool CanZoomIn() const = 0;
  virtual bool CanZoomOut() const = 0;
  // Within the plot area grown by 5 pixels left and right, 3 above and below.
  virtual bool HitTest(const gdi::Point_t& point) const = 0;
  virtual void Update() = 0;
  virtual void Resize(const gdi::Size_t& size) = 0;
  // False when the rectangle has no room for the axes and margins.
  virtual bool Layout(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) = 0;
  // direct: draw straight through the renderer instead of the cached layer.
  // False when the layout failed.
  virtual bool Draw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer, bool direct) = 0;
  virtual void OnLButtonDown(const gdi::Point_t& point) = 0;
  virtual void OnLButtonUp(const gdi::Point_t& point) = 0;
  virtual void OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) = 0;
  virtual void OnRButtonDown(const gdi::Point_t& point) = 0;
  virtual void OnRButtonUp(const gdi::Point_t& point) = 0;
  virtual void VScroll(int code, int position) = 0;
  virtual void HScroll(int code, int position) = 0;
  virtual void GetVScrollInfo(ScrollInfo_t& info) const = 0;
  virtual void GetHScrollInfo(ScrollInfo_t& info) const = 0;
};

class Graph_t : public GraphIntf_t {
 public:
  explicit Graph_t(const GraphSettings_t& settings);
  ~Graph_t() override;
  Graph_t(const Graph_t&) = delete;
  Graph_t& operator=(const Graph_t&) = delete;

  const gdi::Rect_t& GetPlotArea() const override { return m_plotArea; }
  void SetViewport(const glo::Optional_t<gdi::Rect_t>& viewport) override { m_viewport = viewport; }
  glo::Optional_t<gdi::Rect_t> GetViewport() const override { return m_viewport; }
  void ZoomIn() override;
  void ZoomOut() override;
  void ResetView() override;
  bool CanZoomIn() const override;
  bool CanZoomOut() const override;
  bool HitTest(const gdi::Point_t& point) const override;
  void Update() override;
  void Resize(const gdi::Size_t& size) override;
  bool Layout(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer) override;
  bool Draw(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer, bool direct) override;
  void OnLButtonDown(const gdi::Point_t& point) override;
  void OnLButtonUp(const gdi::Point_t& point) override;
  void OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) override;
  void OnRButtonDown(const gdi::Point_t& point) override;
  void OnRButtonUp(const gdi::Point_t& point) override;
  void VScroll(int code, int position) override;
  void HScroll(int code, int position) override;
  void GetVScrollInfo(ScrollInfo_t& info) const override;
  void GetHScrollInfo(ScrollInfo_t& info) const override;

  virtual void DrawAxes(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer);
  virtual void MeasureAxes(gdi::RenderIntf_t& renderer);
  virtual void OnBeforePlots(gdi::RenderIntf_t& /*renderer*/) {}
  virtual void DrawForeground(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer);
  virtual void DrawAboveLayer(const gdi::Rect_t& rect, gdi::RenderIntf_t& renderer);
  virtual void LayoutPlots(const gdi::Rect_t& plotArea, gdi::RenderIntf_t& renderer);

  // Drops the cached picture; the next draw renders it again.
  void InvalidateCache() { m_cache.reset(); }
  bool HasCache() const { return m_cache != nullptr; }
  void SetPreciseEndLabels();
  void ClearPreciseEndLabels();

  const gdi::Rect_t& GetHorizontalAxisBand() const { return m_hBand; }
  const gdi::Rect_t& GetVerticalAxisBand() const { return m_vBand; }
  const gdi::FontSpec_t& GetTitleFont() const { return m_titleFont; }
  ScaleIntf_t& GetHorizontalScale() const;
  ScaleIntf_t& GetVerticalScale() const;
  const ProjectorIntf_t& GetProjector() const;
  SelectorIntf_t* GetSelector() const { return m_selector.get(); }

 protected:
  float m_marginLeft, m_marginTop, m_marginRight, m_marginBottom;
  std::unique_ptr<ScaleIntf_t> m_hScale;
  std::unique_ptr<ScaleIntf_t> m_vScale;
  std::unique_ptr<ProjectorIntf_t> m_projector;
  std::unique_ptr<BackgroundIntf_t> m_background;
  std::vector<std::unique_ptr<PlotIntf_t>> m_plots;
  std::unique_ptr<SelectorIntf_t> m_selector;
  std::unique_ptr<gdi::LayerIntf_t> m_cache;
  gdi::Rect_t m_plotArea;
  gdi::Rect_t m_hBand;
  gdi::Rect_t m_vBand;
  glo::Optional_t<gdi::Rect_t> m_viewport;
  std::wstring m_title;
  gdi::Color_t m_backgroundColour;
  gdi::Color_t m_frame;
  float m_frameWidth;
  gdi::Color_t m_titleColour;
  gdi::FontSpec_t m_titleFont;
  bool m_autoFontSize;
  glo::Optional_t<float> m_hBandHeight;
  glo::Optional_t<float> m_vBandWidth;

 private:
  gdi::Size_t MeasureTitle(gdi::RenderIntf_t& renderer) const;
};

// The title sizes by the graph's size: 9.5 points below 200 pixels, 10
// below 300, 10.5 below 400, 11 below 500, else 11.5.
float TitleFontSizeForWindow(float width, float height);

}  // namespace plt
