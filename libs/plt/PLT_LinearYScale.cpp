/*
 * Lays out and draws the vertical axis strip beside the plot, and sets how far its view may zoom
 * and scroll. Layout and drawing first bring the ticks up to date, which also fixes the shown
 * range that places each label. Zooming and resetting change only the view and mark the ticks
 * dirty, so the shown range follows at the next tick build. Scrolling and the scroll bar's state
 * share one pair of limits and count from the top, because position 0 stands for the highest
 * values.
 */
#include "plt/PLT_LinearYScale.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "glo/GLO_Exception.h"

namespace plt {

namespace {

// A data span below this counts as one value. A fraction of such a span would give a view with
// next to no height, so the view is built from the least unit instead.
constexpr double kSingleValueRange = 1e-7;

}  // namespace

LinearYScale_t::LinearYScale_t(const ScaleSettings_t& settings, const DataSeries_t* series)
    : LinearScale_t(settings, series) {}

void LinearYScale_t::Resize(const gdi::Size_t& size) { ResizeFor(size.height, size, __LINE__); }

float LinearYScale_t::GetThickness(gdi::RenderIntf_t& renderer) {
  // The widest label can only be measured once the ticks exist, so they are brought up to date
  // first. Without data the axis takes no room.
  if (!EnsureTicks()) return 0.0f;
  const bool labelsOutside = m_settings.showLabels && !m_settings.labelsInside;
  // Half the line's width, the mark and the gaps. An axis width of 1 and a mark of 4 give 0 + 4 +
  // 2 * 2 + 2 = 10 before title and labels. The 0.001 keeps a half that falls just short of a
  // whole number from being floored one too low.
  float t = std::floor((m_settings.axisWidth - 1) / 2 + 0.001f) + m_settings.markLength + 2 * m_labelGap + m_secondGap;
  renderer.SetFont(m_settings.labelFont);
  // The title is drawn turned by a quarter, so its height is what takes up width here.
  if (m_settings.showTitle) t += renderer.MeasureText(m_settings.title).height + m_secondGap;
  if (labelsOutside) {
    float widest = 0.0f;
    for (const Tick_t& tick : m_ticks) widest = std::max(widest, renderer.MeasureText(Label(tick.value, true)).width);
    t += m_settings.markLength + m_labelGap + widest;
  }
  // With neither title nor labels outside, the sum above is dropped and only the line itself needs
  // room.
  if (!m_settings.showTitle && !labelsOutside) t = std::floor(m_settings.axisWidth);
  return std::max(t, m_settings.minimumThickness);
}

void LinearYScale_t::Draw(gdi::RenderIntf_t& renderer, const gdi::Rect_t& area, int side,
                          const glo::Optional_t<gdi::Rect_t>& /*plotArea*/) {
  glo::Assert(HasData(), __FILE__, __LINE__);
  glo::Assert(side == 0 || side == 1, __FILE__, __LINE__);
  if (!EnsureTicks()) return;
  const float x = area.x, y = area.y, w = area.width, h = area.height;
  const float mark = m_settings.markLength;
  renderer.SetSolidPen(m_settings.axisColour, m_settings.axisWidth);
  const float k = std::floor((m_settings.axisWidth - 1) / 2 + 0.001f);
  // The axis lies on the strip's edge next to the plot: the right edge for side 0, the left edge
  // for side 1. Moving it in by k keeps a wide line inside the strip.
  const float axisX = side == 0 ? x + w - k : x + k;
  renderer.DrawLine({axisX, y + h}, {axisX, y - std::floor(m_settings.axisWidth / 2 + 0.001f)});
  renderer.SetSolidBrush(m_settings.textColour);
  renderer.SetFont(m_settings.labelFont);

  if (m_settings.showTitle) {
    const std::wstring text = TitleText();
    // The text starts half its length below the middle when turned by 90 degrees and half above it
    // when turned by 270, which centres it along the axis either way.
    const float width = renderer.MeasureText(text).width;
    if (side == 0) renderer.DrawRotatedText({x, y + h / 2 + width / 2}, text, 90.0f, false);
    else renderer.DrawRotatedText({x + w, y + h / 2 - width / 2}, text, 270.0f, false);
  }
  if (!m_settings.showLabels || m_ticks.empty()) return;

  const std::size_t n = m_ticks.size();
  // All rectangles are worked out before anything is drawn, because the last label but one is
  // tested against the last.
  std::vector<gdi::Rect_t> labels(n);
  std::vector<float> rows(n);
  for (std::size_t i = 0; i < n; ++i) {
    // ValueToPixel counts up from the bottom while y grows downwards, hence the subtraction from
    // the lower edge.
    const float ty = y + h - ValueToPixel(h, m_ticks[i].value);
    rows[i] = ty;
    const gdi::Size_t size = renderer.MeasureText(Label(m_ticks[i].value, true));
    // off is how far the label's top lies above its tick. A height of 12 gives 6, which centres
    // the label; at the ends it becomes -1 or 13, leaving one pixel between label and tick. A
    // single tick is treated as the last.
    float off = size.height / 2;
    if (m_settings.keepEndLabelsInside) {
      // The last label hangs below its tick, the first stands above it.
      if (i + 1 == n) off = -1;
      else if (i == 0) off = size.height + 1;
    } else if (i + 1 == n) {
      off = 4;
    }
    gdi::Rect_t r(0, 0, size.width, size.height);
    if (m_settings.labelsInside) {
      r.x = x + w + mark + m_labelGap;
      r.y = ty - size.height;
    } else if (side == 0) {
      r.x = x + w - mark - m_labelGap - size.width;
      r.y = ty - std::trunc(off);
    } else {
      r.x = x + mark + m_labelGap;
      r.y = ty - std::trunc(off);
    }
    labels[i] = r;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // The end labels win: a neighbour that touches one is left out together with its mark. With
    // two ticks that overlap, the first stays and the last is dropped.
    if (i == 1 && n > 1 && OverlapsFirstLabel(labels[0], labels[i])) continue;
    if (n >= 2 && i == n - 2 && i != 0 && OverlapsLastLabel(labels[n - 1], labels[i])) continue;
    if (m_settings.labelsInside) {
      // Inside the plot the two end labels are left out, and no marks are drawn at all.
      if (i == 0 || i + 1 == n) continue;
    } else if (side == 0) {
      renderer.DrawLine({x + w - mark, rows[i]}, {x + w, rows[i]});
    } else {
      renderer.DrawLine({x, rows[i]}, {x + mark, rows[i]});
    }
    renderer.DrawText({labels[i].x, labels[i].y}, Label(m_ticks[i].value, true), false);
  }
}

double LinearYScale_t::Widening() const { return 0.1 * std::fabs(GetDataMax() - GetDataMin()); }

// A quarter is added at each end, limited to a tenth of the data range beyond the data. With data
// 0 to 100, a view of 20 to 80 becomes 5 to 95, and the next call gives -10 to 110.
void LinearYScale_t::ZoomOut() {
  m_ticksDirty = true;
  if (!HasData()) return;
  const double dataMin = GetDataMin();
  const double dataMax = GetDataMax();
  const double r = Widening();
  const double a = (m_viewMax - m_viewMin) / 4;
  m_viewMin = std::max(m_viewMin - a, dataMin - r);
  m_viewMax += a;
  if (m_viewMax > dataMax + r)
    m_viewMax = dataMax - dataMin < kSingleValueRange ? dataMin + LeastUnit() : dataMax + r;
}

bool LinearYScale_t::CanZoomOut() const {
  if (!HasData()) return false;
  const double r = Widening();
  // The 1e-7 keeps a view that has reached its limit, but for rounding, from counting as still
  // able to widen.
  return GetDataMin() - r + 1e-7 < m_viewMin || GetDataMax() + r - 1e-7 > m_viewMax;
}

void LinearYScale_t::ResetView() {
  m_ticksDirty = true;
  if (!HasData()) return;
  const double dataMin = GetDataMin();
  const double dataMax = GetDataMax();
  const double range = dataMax - dataMin;
  if (range < kSingleValueRange) {
    SetNarrowView(dataMin);
    return;
  }
  // The margins are fractions of the data range: data 100 to 200 with a bottom margin of 0.1
  // starts the view at 90.
  m_viewMin = dataMin - std::fabs(range) * m_settings.bottomMargin;
  m_viewMax = dataMax + std::fabs(range) * m_settings.topMargin;
}

// Needs data, since GetDataMin asserts it. Data 12 to 95 widens to 3.7, and a scroll step of 10
// rounds that down to 0; the upper limit becomes 103.3 and then 110. With fewer than two ticks the
// step is 0 and the limit stays unrounded.
double LinearYScale_t::GetScrollMin() const {
  const double step = ScrollStep();
  const double dataMin = GetDataMin();
  const double range = GetDataMax() - dataMin;
  const double h = range < kSingleValueRange ? dataMin : dataMin - 0.1 * std::fabs(range);
  return step > 0.0 ? std::floor(h / step) * step : h;
}

double LinearYScale_t::GetScrollMax() const {
  const double step = ScrollStep();
  const double dataMin = GetDataMin();
  const double range = GetDataMax() - dataMin;
  const double m = range < kSingleValueRange ? dataMin + LeastUnit() : GetDataMax() + 0.1 * std::fabs(range);
  return step > 0.0 ? std::ceil(m / step) * step : m;
}

void LinearYScale_t::Scroll(int code, int position) {
  // This test has to come before the limits are computed, because they assert that there is data.
  if (!HasData() || m_ticks.size() < 2) return;
  // Line down shows lower values.
  ScrollFor(code, position, -1, GetScrollMin(), GetScrollMax());
}

double LinearYScale_t::ThumbOffset(int position, double lower, double upper) const {
  // Position 0 is the upper limit and 65535 the lower. With limits 0 and 100, position 13107 asks
  // for a top of 80; if 60 is shown there, the offset is +20.
  return upper - double(position) * (upper - lower) / 65535.0 - m_shownMax;
}

void LinearYScale_t::GetScrollInfo(ScrollInfo_t& info) const {
  if (!HasData()) {
    info = ScrollInfo_t();
    info.maximum = 0xfffe;
    return;
  }
  // The offset is measured from the top, matching ThumbOffset.
  FillScrollInfo(info, GetScrollMin(), GetScrollMax(), GetScrollMax() - m_shownMax);
}

}  // namespace plt
