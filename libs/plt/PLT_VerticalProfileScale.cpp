/*
 * Lets a pair of fixed limits replace the data's range on a vertical scale. The two limits are set
 * and cleared together, and they then decide the range, the view and the kind of ticks; without
 * them the base scale's range and view apply. EditLimitsAt passes the present state to the editor
 * and stores the answer only when it was confirmed.
 */
#include "plt/PLT_VerticalProfileScale.h"

#include "glo/GLO_Exception.h"

namespace plt {

VerticalProfileScale_t::VerticalProfileScale_t(const ScaleSettings_t& settings, const DataSeries_t* series)
    : LinearYScale_t(settings, series) {}

double VerticalProfileScale_t::GetDataMin() const {
  return m_fixedMin.IsSet() ? m_fixedMin.Get() : LinearYScale_t::GetDataMin();
}

double VerticalProfileScale_t::GetDataMax() const {
  return m_fixedMax.IsSet() ? m_fixedMax.Get() : LinearYScale_t::GetDataMax();
}

bool VerticalProfileScale_t::BuildTicks() { return HasFixedLimits() ? BuildEndExactTicks() : BuildStepMultipleTicks(); }

void VerticalProfileScale_t::ResetView() {
  if (!HasFixedLimits()) {
    LinearYScale_t::ResetView();
    return;
  }
  m_ticksDirty = true;
  m_viewMin = m_fixedMin.Get();
  m_viewMax = m_fixedMax.Get();
}

void VerticalProfileScale_t::SetFixedLimits(double minimum, double maximum) {
  m_fixedMin = minimum;
  m_fixedMax = maximum;
}

void VerticalProfileScale_t::ClearFixedLimits() {
  m_fixedMin.Reset();
  m_fixedMax.Reset();
}

void VerticalProfileScale_t::EditLimitsAt(float x, float y) {
  // The area is tested for null here because the next line dereferences it.
  if (m_area == nullptr || m_editor == nullptr || !HasData()) return;
  if (!gdi::Rect_t::Contains(*m_area, {x, y})) return;
  const auto* converter = dynamic_cast<const ConverterIntf_t*>(&FirstSeries());
  glo::Assert(converter != nullptr, __FILE__, __LINE__);
  ScaleLimits_t limits;
  // The editor starts from what is in force: with fixed limits 100 and 300 it gets autoscale off
  // and those two values, otherwise autoscale on and the data's range.
  limits.autoscale = !HasFixedLimits();
  limits.minimum = GetDataMin();
  limits.maximum = GetDataMax();
  if (!m_editor->EditLimits(converter->GetConverter(), converter->GetConverterType(), limits)) return;
  if (limits.autoscale) ClearFixedLimits();
  else SetFixedLimits(limits.minimum, limits.maximum);
  Reset();
}

}  // namespace plt
