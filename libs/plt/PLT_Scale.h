#pragma once
// The axes of a graph. A scale maps the range of its series onto a length
// in pixels, chooses ticks at whole multiples of 2, 2.5, 5 or 10 times a
// power of ten, measures and draws its axis, and zooms and scrolls its view.
// Values are in the series' shown units; a scale never converts units.
//
// Two ranges: the view (asked for by fitting, zooming and scrolling) and the
// shown range (the view after tick rounding), which the mapping uses.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Optional.h"
#include "plt/PLT_Series.h"

namespace plt {

struct Tick_t {
  double value = 0.0;
  float markLength = 0.0f;
};

struct ScaleSettings_t {
  std::wstring title;  // the unit name is appended when drawn
  std::int32_t tickDensity = 0;  // 6 is added; the sum must be positive
  float markLength = 4.0f;
  gdi::Color_t axisColour{0xFF000000u};
  float axisWidth = 1.0f;
  gdi::Color_t textColour{0xFF000000u};
  gdi::FontSpec_t labelFont{L"DejaVu Sans", 8.0f};
  bool showLabels = true;
  bool showTitle = true;
  bool autoFontSize = false;
  bool labelsInside = false;
  bool keepEndLabelsInside = false;
  float minimumThickness = 0.0f;
  // Fractions of the data range added below and above when the vertical
  // scale fits its view to the data.
  double bottomMargin = 0.0;
  double topMargin = 0.0;
};

// A scroll bar's state: range 0 to 65534, page and position in 65535ths of
// the full range.
struct ScrollInfo_t {
  std::uint32_t size = 28;
  std::uint32_t mask = 15;  // range, page, position, disable when not needed
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  std::uint32_t page = 0;
  std::int32_t position = 0;
  std::int32_t trackPosition = 0;
};

// Scroll-bar requests.
enum ScrollCode_t : int {
  kScrollLineUp = 0,
  kScrollLineDown = 1,
  kScrollPageUp = 2,
  kScrollPageDown = 3,
  kScrollThumbPosition = 4,
  kScrollThumbTrack = 5,
};

// Ticks beyond this many are not made: a range far wider than its step
// (or a step below the precision of the values) would otherwise never end.
inline constexpr std::size_t kMaxTicks = 1000;

class ScaleDataIntf_t {
 public:
  using TickIterator_t = std::vector<Tick_t>::const_iterator;

  virtual ~ScaleDataIntf_t() = default;
  virtual TickIterator_t TicksBegin() const = 0;
  virtual TickIterator_t TicksEnd() const = 0;
  virtual bool HasNoTicks() const = 0;
  virtual const Tick_t& GetTick(std::size_t index) const = 0;
  virtual std::size_t GetTickCount() const = 0;
  virtual double GetDataMin() const = 0;
  virtual double GetDataMax() const = 0;
  virtual double GetMin() const = 0;
  virtual void FitToData() = 0;
  virtual double GetMax() const = 0;
  virtual void SetPreciseEndLabels() = 0;
  virtual void ClearPreciseEndLabels() = 0;
  virtual float ValueToPixel(float length, double value) const = 0;
  // ValueToPixel of `count` elements at once, into out.
  virtual void ValuesToPixels(float length, const ConverterDataType_t* values, std::size_t count,
                              float* out) const = 0;
  virtual double PixelToValue(float length, float position) const = 0;
  virtual double GetTickStep() const = 0;
};

class ScaleRenderingIntf_t {
 public:
  virtual ~ScaleRenderingIntf_t() = default;
  virtual void Reset() = 0;
  virtual void Resize(const gdi::Size_t& size) = 0;
  virtual float GetThickness(gdi::RenderIntf_t& renderer) = 0;
  // side: 0 left of the plot, 1 right of it (vertical scales); the plot
  // area is the horizontal scale's reference for its title.
  virtual void Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& area, int side,
                    const glo::Optional_t<gdi::Rect_t>& plotArea) = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  virtual void ResetView() = 0;
  virtual bool CanZoomIn() const = 0;
  virtual bool CanZoomOut() const = 0;
  virtual void Scroll(int code, int position) = 0;
  virtual void GetScrollInfo(ScrollInfo_t& info) const = 0;
};

class ScaleIntf_t : public ScaleDataIntf_t, public ScaleRenderingIntf_t {};

// The range, the ticks and the series.
class Scale_t : public ScaleIntf_t {
 public:
  explicit Scale_t(const DataSeries_t* series);

  TickIterator_t TicksBegin() const override { return m_ticks.begin(); }
  TickIterator_t TicksEnd() const override { return m_ticks.end(); }
  bool HasNoTicks() const override { return m_ticks.empty(); }
  const Tick_t& GetTick(std::size_t index) const override;
  std::size_t GetTickCount() const override { return m_ticks.size(); }
  // Over the series that are not empty; without data: glo::Assert_t.
  double GetDataMin() const override;
  double GetDataMax() const override;
  double GetMin() const override { return m_shownMin; }
  void FitToData() override;
  double GetMax() const override { return m_shownMax; }
  void SetPreciseEndLabels() override { m_preciseEndLabels = true; }
  void ClearPreciseEndLabels() override { m_preciseEndLabels = false; }

  // No series, or only empty ones.
  bool HasData() const;
  double GetViewMin() const { return m_viewMin; }
  double GetViewMax() const { return m_viewMax; }

 protected:
  // The series that gives the unit, the decimals and the label texts.
  const DataSeries_t& FirstSeries() const;

  std::vector<const DataSeries_t*> m_series;
  double m_shownMin = 0.0;
  double m_shownMax = 0.0;
  double m_viewMin = 0.0;
  double m_viewMax = 0.0;
  std::vector<Tick_t> m_ticks;
  bool m_preciseEndLabels = false;
};

// Linear mapping, the tick step, zooming and the settings. Its zoom and view
// rules are the horizontal ones; the vertical scale widens them.
class LinearScale_t : public Scale_t {
 public:
  LinearScale_t(const ScaleSettings_t& settings, const DataSeries_t* series);

  float ValueToPixel(float length, double value) const override;
  void ValuesToPixels(float length, const ConverterDataType_t* values, std::size_t count,
                      float* out) const override;
  double PixelToValue(float length, float position) const override;
  double GetTickStep() const override;

  void Reset() override;
  void ZoomIn() override;
  void ZoomOut() override;
  void ResetView() override;
  bool CanZoomIn() const override;
  bool CanZoomOut() const override;

  // Rebuilds the ticks (and the shown range); false without data.
  virtual bool BuildTicks() = 0;

  std::uint32_t GetIntervalCount() const { return m_intervalCount; }
  bool AreTicksDirty() const { return m_ticksDirty; }
  const gdi::FontSpec_t& GetLabelFont() const { return m_settings.labelFont; }

 protected:
  // 10^-d, d the first series' decimals.
  double LeastUnit() const;
  // The ticks when they are dirty; false without data.
  bool EnsureTicks();
  // Empties the ticks, takes the view as the shown range and gives its
  // step; false when there is nothing ticks can be made for (no data, or a
  // range or step that is not finite).
  bool StartTicks(double& step);
  // The tick lists of the two kinds (see the sources).
  bool BuildEndExactTicks();
  bool BuildStepMultipleTicks();
  // Sets the interval count from the length, and the label font size.
  void ResizeFor(float length, const gdi::Size_t& size, unsigned assertLine);
  // The scroll bar's request: lines and pages of steps (lineSign +1 when
  // line down moves the view up the values), the thumb to its place in the
  // scroll range lower .. upper.
  void ScrollFor(int code, int position, int lineSign, double lower, double upper);
  // The view's distance from where the thumb at the position puts it.
  virtual double ThumbOffset(int position, double lower, double upper) const = 0;
  // Moves the view by whole steps towards the limit, never past it.
  void ScrollBy(double steps, double lower, double upper);
  // The width of a scroll step: the shown range over the tick intervals.
  double ScrollStep() const;
  // Page and position (offset of the view from the range's start) in
  // 65535ths of the scroll range low .. high.
  void FillScrollInfo(ScrollInfo_t& info, double low, double high, double offset) const;
  // The view of a single-valued range: one least unit above the value.
  void SetNarrowView(double dataMin);
  // The label of a tick in the first series' formatting.
  std::wstring Label(double value, bool precise) const;
  // The title with the unit: "title (unit)".
  std::wstring TitleText() const;

  float m_labelGap = 2.0f;
  float m_secondGap = 2.0f;
  std::uint32_t m_intervalCount = 1;
  bool m_ticksDirty = true;
  bool m_viewResetPending = true;
  ScaleSettings_t m_settings;
};

// The label sizes of the scales and the selector by the graph's size:
// 8.5 below 200 pixels, 9 below 300, 9.5 below 400, 10 below 500, 10.5
// below 600, else 11 points.
float FontSizeForWindow(float width, float height);
// The size of the graph's smaller side's class: below 200, 300, 400, 500,
// 600 pixels, and above.
float SizeBySmallerSide(float width, float height, const std::array<float, 6>& sizes);

}  // namespace plt
