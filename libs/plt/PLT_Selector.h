#pragma once
// The mouse layer of a graph: up to two markers on the plotted curve with
// guide lines, value callouts and dimension lines between them, and in the
// elevation profiles a zoom tool that reports clicks and dragged ranges to
// the dialog.

#include <cstdint>
#include <string>
#include <vector>

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Optional.h"
#include "plt/PLT_Projector.h"

namespace plt {

struct SelectorSettings_t {
  gdi::Color_t markerFill{0xFFFFFFFFu};
  gdi::Color_t markerA{0xFFFF0000u};
  gdi::Color_t markerB{0xFF0000FFu};
  gdi::Color_t guide{0xFF000000u};
  float guideWidth = 1.0f;
  gdi::Color_t calloutFill1{0xFFFFFFFFu};
  gdi::Color_t calloutFill2{0xFFE0E0E0u};
  gdi::Color_t calloutBorder{0xFF000000u};
  float calloutBorderWidth = 1.0f;
  gdi::Color_t text{0xFF000000u};
  gdi::FontSpec_t font{L"DejaVu Sans", 8.0f};
  bool autoFontSize = false;
  float cornerDiameter = 6.0f;
  bool showDimensions = true;
  bool showVerticalGuide = true;
  bool showHorizontalGuide = true;
  bool showCallouts = true;
  bool showXDifference = true;
  bool showYDifference = true;
};

// Mouse key flags of a move.
inline constexpr std::uint32_t kLeftButtonFlag = 1;

class SelectorIntf_t {
 public:
  virtual ~SelectorIntf_t() = default;
  virtual void Resize(float width, float height) = 0;
  virtual void Draw(const gdi::Rect_t& clipArea, gdi::RenderIntf_t& renderer) = 0;
  virtual void OnLButtonDown(const gdi::Point_t& point) = 0;
  virtual void OnLButtonUp(const gdi::Point_t& point) = 0;
  virtual void OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) = 0;
  virtual void OnRButtonDown(const gdi::Point_t& point) = 0;
  virtual void OnRButtonUp(const gdi::Point_t& point) = 0;
};

// The two markers and their drawing; the mouse is the derived selector's.
class BasicSelector_t : public SelectorIntf_t {
 public:
  using Marker_t = glo::Optional_t<DataPair_t>;

  BasicSelector_t(const SelectorSettings_t& settings, const ProjectorIntf_t* projector, const DataSeries_t* x,
                  const DataSeries_t* y, const gdi::Rect_t* plotArea);

  void Resize(float width, float height) override;
  void Draw(const gdi::Rect_t& clipArea, gdi::RenderIntf_t& renderer) override;

  // Both markers set, and either in the area or the two beyond opposite
  // sides of it.
  virtual bool IsSpanVisible(const gdi::Rect_t& area) const;
  virtual void DrawGuideLines(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, const gdi::Point_t& point,
                              std::vector<gdi::Rect_t>& occupied, bool isMarkerA);
  virtual void DrawMarker(gdi::RenderIntf_t& renderer, const gdi::Point_t& point, std::vector<gdi::Rect_t>& occupied,
                          const gdi::Color_t& outline, bool isMarkerA);
  virtual void DrawDimensions(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, const gdi::Point_t& a,
                              const gdi::Point_t& b, const std::wstring& xText, const std::wstring& yText,
                              std::vector<gdi::Rect_t>& occupied);
  virtual void DrawOverlay(gdi::RenderIntf_t& /*renderer*/) {}

  const Marker_t& GetMarkerA() const { return m_markerA; }
  const Marker_t& GetMarkerB() const { return m_markerB; }
  void SetMarkerA(const DataPair_t& value) { m_markerA = value; }
  void SetMarkerB(const DataPair_t& value) { m_markerB = value; }
  void ClearMarkerA() { m_markerA.Reset(); }
  void ClearMarkerB() { m_markerB.Reset(); }
  const gdi::FontSpec_t& GetFont() const { return m_settings.font; }

 protected:
  // Dimension constants: arrow length and half-width, distance from the
  // plot's edge.
  static constexpr float kArrowLength = 8.0f;
  static constexpr float kArrowHalfWidth = 3.0f;
  static constexpr float kEdgeDistance = 25.0f;

  // The label of a dimension: a boxed label between two line pieces when it
  // fits the span, else a plain line and a callout. horizontal: the X
  // dimension along y = at; else the Y dimension along x = at.
  void DrawDimension(const gdi::Rect_t& area, gdi::RenderIntf_t& renderer, bool horizontal, float low, float high,
                     float at, bool lowArrow, bool highArrow, const std::wstring& text,
                     std::vector<gdi::Rect_t>& occupied);

  const ProjectorIntf_t* m_projectorA;
  const DataSeries_t* m_xA;
  const DataSeries_t* m_yA;
  const ProjectorIntf_t* m_projectorB;
  const DataSeries_t* m_xB;
  const DataSeries_t* m_yB;
  const gdi::Rect_t* m_plotArea;
  Marker_t m_markerA;
  Marker_t m_markerB;
  SelectorSettings_t m_settings;
};

// The profile dialogs' receiver of the zoom tool; it reads the points from
// the selector.
class ProfileListenerIntf_t {
 public:
  virtual ~ProfileListenerIntf_t() = default;
  virtual void OnZoomIn() = 0;
  virtual void OnZoomOut() = 0;
  virtual void OnZoomRange() = 0;
};

class VerticalProfileSelector_t : public BasicSelector_t {
 public:
  enum Mode_t : std::int32_t { kMarkerAMode = 0, kMarkerBMode = 1, kZoomMode = 2 };

  VerticalProfileSelector_t(const SelectorSettings_t& settings, const ProjectorIntf_t* projector, const DataSeries_t* x,
                            const DataSeries_t* y, const gdi::Rect_t* plotArea, ProfileListenerIntf_t* listener);

  void OnLButtonDown(const gdi::Point_t& point) override;
  void OnLButtonUp(const gdi::Point_t& point) override;
  void OnMouseMove(const gdi::Point_t& point, std::uint32_t flags) override;
  void OnRButtonDown(const gdi::Point_t& /*point*/) override {}
  void OnRButtonUp(const gdi::Point_t& point) override;
  // The zoom band between the drag start and end.
  void DrawOverlay(gdi::RenderIntf_t& renderer) override;

  std::int32_t GetMode() const { return m_mode; }
  void SetMode(std::int32_t mode) { m_mode = mode; }

  // The curve's data pair under the point, in the series' stored units; a
  // point that is not set: glo::Assert_t.
  DataPair_t GetDragStartValue() const;
  DataPair_t GetClickValue() const;
  DataPair_t GetDragEndValue() const;
  // The middles of the two series' ranges, in stored units.
  DataPair_t GetDataCentre() const;
  // After new series: markers within the X range move onto the new curve,
  // the others go; the drag and click points go.
  void ValidateMarkers();

  const glo::Optional_t<gdi::Point_t>& GetDragStart() const { return m_dragStart; }
  const glo::Optional_t<gdi::Point_t>& GetClickPoint() const { return m_click; }
  const glo::Optional_t<gdi::Point_t>& GetDragEnd() const { return m_dragEnd; }

  // The plot area grown by 5 pixels left and right and 3 at top and bottom.
  bool IsInHitArea(const gdi::Point_t& point) const;

 private:
  // Horizontally into the plot area itself.
  gdi::Point_t Clamp(const gdi::Point_t& point) const;
  Marker_t& ModeMarker(unsigned line);
  // The mode's marker onto the curve under the point, or away outside.
  void PlaceMarker(const gdi::Point_t& point, bool inside);
  void ResetPoints();
  DataPair_t ValueAt(const glo::Optional_t<gdi::Point_t>& point, unsigned line) const;

  std::int32_t m_mode = kMarkerAMode;
  ProfileListenerIntf_t* m_listener;
  glo::Optional_t<gdi::Point_t> m_dragStart;
  glo::Optional_t<gdi::Point_t> m_click;
  glo::Optional_t<gdi::Point_t> m_dragEnd;
};

}  // namespace plt
