/*
 * Holds what the two axis kinds share: the data range, the linear mapping, the choice of tick
 * step, the tick lists, and zooming and scrolling. Zooming and scrolling alter the view and mark
 * the ticks dirty; the next tick build copies the view into the shown range, picks a step and may
 * round the shown range outwards. Mapping uses the shown range, so ticks have to be brought up to
 * date before pixels are computed. Subclasses choose the tick list and the scroll limits and may
 * replace the view rules.
 */
#include "plt/PLT_Scale.h"

#include <algorithm>
#include <iterator>
#include <cmath>

#include "glo/GLO_Exception.h"

namespace plt {

namespace {

// Below this a range counts as a single value.
constexpr double kNarrowRange = 1e-7;

// Ticks are made only for a finite range with a finite, positive step.
bool TickRangeUsable(double shownMin, double shownMax, double step) {
  return std::isfinite(shownMin) && std::isfinite(shownMax) && std::isfinite(step) && step > 0.0;
}

}  // namespace

float SizeBySmallerSide(float width, float height, const std::array<float, 6>& sizes) {
  const float side = std::min(width, height);
  const float limits[] = {200, 300, 400, 500, 600};
  // The comparison is strict, so a side of exactly 200 already belongs to the second class. A
  // window of 800 by 450 has a smaller side of 450 and takes sizes[3].
  for (std::size_t i = 0; i < std::size(limits); ++i)
    if (side < limits[i]) return sizes[i];
  return sizes.back();
}

float FontSizeForWindow(float width, float height) {
  return SizeBySmallerSide(width, height, {8.5f, 9.0f, 9.5f, 10.0f, 10.5f, 11.0f});
}

// ---- Scale_t ----

Scale_t::Scale_t(const DataSeries_t* series) {
  // A null series leaves the list empty, so HasData is false and the code that uses data stops
  // early or asserts.
  if (series != nullptr) m_series.push_back(series);
}

const Tick_t& Scale_t::GetTick(std::size_t index) const {
  glo::Assert(index < m_ticks.size(), __FILE__, __LINE__);
  return m_ticks[index];
}

bool Scale_t::HasData() const {
  for (const DataSeries_t* s : m_series)
    if (!s->IsEmpty()) return true;
  return false;
}

double Scale_t::GetDataMin() const {
  glo::Assert(HasData(), __FILE__, __LINE__);
  // The flag makes the first filled series set the value. Starting from 0 alone would report 0 as
  // the minimum of data that is wholly positive.
  bool first = true;
  double low = 0.0;
  for (const DataSeries_t* s : m_series) {
    if (s->IsEmpty()) continue;
    if (first || s->GetMin() < low) low = s->GetMin();
    first = false;
  }
  return low;
}

double Scale_t::GetDataMax() const {
  glo::Assert(HasData(), __FILE__, __LINE__);
  bool first = true;
  double high = 0.0;
  for (const DataSeries_t* s : m_series) {
    if (s->IsEmpty()) continue;
    if (first || s->GetMax() > high) high = s->GetMax();
    first = false;
  }
  return high;
}

// Sets the shown range only; the view stays as it is, and the next tick build overwrites this from
// the view. Asserts that there is data.
void Scale_t::FitToData() {
  m_shownMin = GetDataMin();
  m_shownMax = GetDataMax();
}

const DataSeries_t& Scale_t::FirstSeries() const {
  glo::Assert(!m_series.empty(), __FILE__, __LINE__);
  return *m_series.front();
}

// ---- LinearScale_t ----

LinearScale_t::LinearScale_t(const ScaleSettings_t& settings, const DataSeries_t* series)
    : Scale_t(series), m_settings(settings) {}

namespace {

// The lower end of the shown range maps to 0 and the upper end to length; values beyond them map
// outside without clamping. Single and bulk conversion share this, so they agree on each pixel.
float LinearPixel(double value, double shownMin, double shownMax, float length) {
  return float((value - shownMin) / (shownMax - shownMin) * double(length));
}

}  // namespace

float LinearScale_t::ValueToPixel(float length, double value) const {
  return LinearPixel(value, m_shownMin, m_shownMax, length);
}

void LinearScale_t::ValuesToPixels(float length, const ConverterDataType_t* values, std::size_t count,
                                   float* out) const {
  for (std::size_t i = 0; i < count; ++i) out[i] = LinearPixel(values[i].GetValue(), m_shownMin, m_shownMax, length);
}

double LinearScale_t::PixelToValue(float length, float position) const {
  return m_shownMin + (m_shownMax - m_shownMin) * double(position) / double(length);
}

// Two decimals give 0.01, the smallest difference the series' formatting is set to show.
double LinearScale_t::LeastUnit() const { return std::pow(10.0, -FirstSeries().GetDecimals()); }

double LinearScale_t::GetTickStep() const {
  const double a = (m_shownMax - m_shownMin) / double(m_intervalCount);
  // The lower bound keeps an empty range away from the logarithm of zero.
  const double h = std::max(std::fabs(a), 1e-7);
  // Picks the power of ten that puts h between 1 and 10 times e. A range of 130 over 6 intervals
  // gives h = 21.67 and e = 10; h lies between 2 * e and 2.5 * e, so the step is 25.
  const double e = std::pow(10.0, std::ceil(std::log10(h)) - 1.0);
  // A small tolerance, so that rounding errors do not push an h on a boundary into the wrong
  // class. Neighbouring classes overlap by it, and the largest is tested first.
  const double g = e / 1000000.0;
  double step = 10 * e;
  // A value on a boundary takes the larger step.
  if (5 * e - g <= h && h < 10 * e + g) {
    step = 10 * e;
  } else if (2.5 * e - g <= h && h < 5 * e + g) {
    step = 5 * e;
  } else if (2 * e - g <= h && h < 2.5 * e + g) {
    step = 2.5 * e;
  } else if (e - g <= h && h < 2 * e + g) {
    step = 2 * e;
  }
  // Ticks closer than the least unit could not be told apart by their labels.
  if (!m_series.empty()) step = std::max(step, LeastUnit());
  return step;
}

void LinearScale_t::Reset() {
  m_ticksDirty = true;
  // The view is not refitted here but at the next tick build that has data, so Reset may be called
  // while the series are still empty.
  m_viewResetPending = true;
}

bool LinearScale_t::EnsureTicks() {
  if (!HasData()) return false;
  // A build that fails leaves the ticks dirty, so the next call tries again.
  return !m_ticksDirty || BuildTicks();
}

bool LinearScale_t::StartTicks(double& step) {
  if (!HasData()) return false;
  m_ticks.clear();
  // The order matters: a pending reset must set the view before it is copied, and GetTickStep
  // reads the shown range that the copy sets.
  if (m_viewResetPending) {
    ResetView();
    m_viewResetPending = false;
  }
  m_shownMin = m_viewMin;
  m_shownMax = m_viewMax;
  step = GetTickStep();
  return TickRangeUsable(m_shownMin, m_shownMax, step);
}

bool LinearScale_t::BuildEndExactTicks() {
  double step = 0.0;
  if (!StartTicks(step)) return false;
  // Tied to the step, so the comparisons below work alike for tiny and for huge ranges.
  const double eps = step * 1e-7;
  const float mark = m_settings.markLength;
  m_ticks.push_back({m_shownMin, mark});
  // The first multiple not below the minimum. A view of 3 to 27 with step 5 gives c = 5 and the
  // ticks 3, 5, 10, 15, 20, 25 and 27. A minimum that is itself a multiple is not ticked twice.
  const double c = std::ceil(m_shownMin / step) * step;
  // A first multiple beyond the end would put the ticks out of order.
  if (!(std::fabs(c - m_shownMin) < eps) && c < m_shownMax - eps) m_ticks.push_back({c, mark});
  double v = c + step;
  while (v < m_shownMax + eps && m_ticks.size() < kMaxTicks) {
    m_ticks.push_back({v, mark});
    // Once the step is lost in the rounding of a large v, v would stop advancing and the same tick
    // would be added again.
    if (v + step == v) break;
    v += step;
  }
  const double w = v - step;
  if (!(m_shownMax - eps < w && w < m_shownMax + eps)) m_ticks.push_back({m_shownMax, mark});
  m_ticksDirty = false;
  return true;
}

bool LinearScale_t::BuildStepMultipleTicks() {
  double step = 0.0;
  if (!StartTicks(step)) return false;
  // The shown range grows to whole steps. A view of 12 to 95 with step 10 is shown as 10 to 100,
  // while a maximum of exactly 100 is shown up to 110. The view keeps its own values, so repeated
  // builds do not widen it further.
  double v = std::floor(m_shownMin / step) * step;
  m_shownMin = v;
  // The last tick is the first multiple above the maximum: a maximum on a
  // multiple still gets one more step of headroom.
  while (v < m_shownMax + step + 1e-7 && m_ticks.size() < kMaxTicks) {
    m_ticks.push_back({v, m_settings.markLength});
    if (v + step == v) break;
    v += step;
  }
  if (m_ticks.empty()) return false;
  m_shownMax = m_ticks.back().value;
  m_ticksDirty = false;
  return true;
}

void LinearScale_t::ResizeFor(float length, const gdi::Size_t& size, unsigned assertLine) {
  m_ticksDirty = true;
  // Summed in 64 bits, so a very large density cannot overflow when 6 is added.
  const std::int64_t n = std::int64_t(m_settings.tickDensity) + 6;
  glo::Assert(n > 0, __FILE__, assertLine);
  // Density 0 gives 6 intervals for 350 pixels and 12 for 700.
  const double count = std::trunc(double(n) * double(length) / 350.0);
  // At least one interval, because GetTickStep divides by this count; the upper bound keeps the
  // conversion to an integer in range.
  m_intervalCount = count < 1.0 ? 1u : count > 1e6 ? 1000000u : std::uint32_t(count);
  if (m_settings.autoFontSize) m_settings.labelFont.points = FontSizeForWindow(size.width, size.height);
}

void LinearScale_t::ZoomIn() {
  m_ticksDirty = true;
  if (!CanZoomIn()) return;
  // Taking a sixth off each end leaves two thirds, which ZoomOut's quarter at each end undoes: 0
  // to 60 becomes 10 to 50 and then 0 to 60 again, unless the data's limits intervene.
  const double c = (m_viewMax - m_viewMin) / 6;
  m_viewMin += c;
  m_viewMax -= c;
}

bool LinearScale_t::CanZoomIn() const {
  if (!HasData()) return false;
  // Tests the width that would remain after zooming, so a view does not shrink to the least unit
  // or below.
  return LeastUnit() < (m_viewMax - m_viewMin) * 2 / 3;
}

void LinearScale_t::ZoomOut() {
  m_ticksDirty = true;
  if (!HasData()) return;
  const double dataMin = GetDataMin();
  const double dataMax = GetDataMax();
  const double a = (m_viewMax - m_viewMin) / 4;
  // Each end stops at the data's own limit, so a view near one end of the data widens mostly
  // towards the other.
  m_viewMin = std::max(m_viewMin - a, dataMin);
  m_viewMax += a;
  if (m_viewMax > dataMax) m_viewMax = dataMax - dataMin < kNarrowRange ? dataMin + LeastUnit() : dataMax;
}

bool LinearScale_t::CanZoomOut() const {
  if (!HasData()) return false;
  return GetDataMin() + 1e-7 < m_viewMin || GetDataMax() - 1e-7 > m_viewMax;
}

void LinearScale_t::SetNarrowView(double dataMin) {
  m_viewMin = dataMin;
  m_viewMax = dataMin + LeastUnit();
  if (std::fabs(m_viewMax - m_viewMin) < kNarrowRange) m_viewMax = m_viewMin * 1.001;
}

void LinearScale_t::ResetView() {
  m_ticksDirty = true;
  if (!HasData()) return;
  const double dataMin = GetDataMin();
  const double dataMax = GetDataMax();
  if (dataMax - dataMin < kNarrowRange) {
    SetNarrowView(dataMin);
  } else {
    m_viewMin = dataMin;
    m_viewMax = dataMax;
  }
}

double LinearScale_t::ScrollStep() const {
  // n ticks bound n - 1 intervals. With end-exact ticks this is an average: 3 to 27 with 7 ticks
  // gives 4. Zero stands for no usable step.
  return m_ticks.size() < 2 ? 0.0 : (m_shownMax - m_shownMin) / double(m_ticks.size() - 1);
}

void LinearScale_t::ScrollFor(int code, int position, int lineSign, double lower, double upper) {
  if (!HasData() || m_ticks.size() < 2) return;
  const double n = double(m_ticks.size());
  const double step = ScrollStep();
  double s = 0;
  switch (code) {
    case kScrollLineUp: s = -lineSign; break;
    case kScrollLineDown: s = lineSign; break;
    // A page is n - 1 steps, which is the whole shown range.
    case kScrollPageUp: s = -lineSign * (n - 1); break;
    case kScrollPageDown: s = lineSign * (n - 1); break;
    // The thumb moves the view by the nearest whole number of steps, so small drags may leave it
    // in place.
    case kScrollThumbTrack: s = std::round(ThumbOffset(position, lower, upper) / step); break;
    default: return;
  }
  ScrollBy(s, lower, upper);
}

void LinearScale_t::FillScrollInfo(ScrollInfo_t& info, double low, double high, double offset) const {
  info = ScrollInfo_t();
  info.maximum = 0xfffe;
  const double range = high - low;
  // Written as a negation so that a NaN range also ends here. A page of 65535 covers the whole
  // scroll range.
  if (!(range > 0.0) || !std::isfinite(range)) {
    info.page = 65535;
    return;
  }
  // Showing 50 out of 200 gives 65535 / 4, truncated to 16383. Clamping comes before the
  // conversion, so a view beyond the limits still gives a valid page and position.
  info.page = std::uint32_t(std::clamp(std::trunc((m_shownMax - m_shownMin) / range * 65535.0), 0.0, 65535.0));
  info.position = std::int32_t(std::clamp(std::trunc(offset / range * 65535.0), 0.0, 65535.0));
}

void LinearScale_t::ScrollBy(double steps, double lower, double upper) {
  const double step = ScrollStep();
  if (!(step > 0.0) || !std::isfinite(step)) return;
  double s = steps;
  if (s >= 1 && upper > m_shownMax) {
    // Only whole steps that fit are taken: with a limit of 100, a shown maximum of 85 and a step
    // of 10, a page up the values moves one step. Truncation works towards zero, so the downward
    // case below stops short of its limit in the same way.
    s = std::min(s, std::trunc((upper - m_shownMax) / step));
  } else if (s < 0 && lower < m_shownMin) {
    s = std::max(s, std::trunc((lower - m_shownMin) / step));
  } else {
    return;
  }
  m_ticksDirty = true;
  // Both ends move by the same amount, which keeps the zoom. The shown range follows at the next
  // tick build.
  m_viewMin += s * step;
  m_viewMax += s * step;
}

std::wstring LinearScale_t::Label(double value, bool precise) const { return FirstSeries().FormatValue(value, precise); }

std::wstring LinearScale_t::TitleText() const {
  // Asserts that a series exists, since the unit comes from the first one.
  return m_settings.title + L" (" + FirstSeries().GetUnitName() + L")";
}

}  // namespace plt
