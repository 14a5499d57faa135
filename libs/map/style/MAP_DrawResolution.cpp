#include "map/style/MAP_DrawResolution.h"

#include <algorithm>
#include <cmath>

#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/style/MAP_DisplaySettings.h"

namespace map {

namespace {

// Each step of "Detail" is a zoom by 1.5, that is log2(1.5) bits.
double DetailStepBits() {
  static const double bits = std::log(1.5) / std::log(2.0);
  return bits;
}

double CurrentDetailTerm() { return DisplaySettings_t::Instance().GetDetail() * DetailStepBits(); }

// The scale the projector was set to. A projector may derive its reported
// scale from its screen transform, which can miss an exact power of two in
// the last bit and so move the rounded-up resolution by one.
double SetScaleOf(const ProjectorIntf_t& projector) { return projector.GetView().scale; }

}  // namespace

std::uint8_t ComputeDrawResolution(double scale, double detailTerm) {
  double r = 32.0 - std::log2(scale) - 1.0 + detailTerm;
  if (std::isnan(r)) return 0;
  if (r >= 32.0) r = 32.0;
  if (r <= 0.0) r = 0.0;
  return static_cast<std::uint8_t>(std::ceil(r));
}

std::uint8_t GetDrawResolution(const ProjectorIntf_t& projector) {
  return ComputeDrawResolution(SetScaleOf(projector), CurrentDetailTerm());
}

std::uint8_t GetDrawResolutionForScale(double scale) { return ComputeDrawResolution(scale, CurrentDetailTerm()); }

std::uint8_t GetBaseDrawResolution(const ProjectorIntf_t& projector) {
  return ComputeDrawResolution(SetScaleOf(projector), 0.0);
}

float GetScaleSizeFactor(double scale, double base, double largest, double smallest, double logBase) {
  const double exponent = std::log(scale) / std::log(logBase);
  double v = base / (exponent * exponent);
  if (v > largest) v = largest;
  if (v < smallest) v = smallest;
  return static_cast<float>(v);
}

float GetMagnification(double scale) {
  const double perMetre = scale == 0.0 ? 0.0 : 1.0 / (scale * kMetresPerMapUnit);
  const float v = static_cast<float>(perMetre * 100.0);
  if (!(v > 0.0f)) return 1.0f;
  return std::min(v, 5.0f);
}

float ScaleByIconSize(float length) {
  switch (DisplaySettings_t::Instance().GetIconSize()) {
    case DisplaySettings_t::kIconVerySmall: return length * 0.5f;
    case DisplaySettings_t::kIconSmall: return length * 0.75f;
    case DisplaySettings_t::kIconLarge: return length * 1.25f;
    case DisplaySettings_t::kIconVeryLarge: return length * 1.5f;
    default: return length;
  }
}

double CrossProduct(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool SegmentsIntersect(const DoublePoint_t& a, const DoublePoint_t& b, const DoublePoint_t& c,
                       const DoublePoint_t& d) {
  const auto sameSide = [](double p, double q) { return (p < 0 && q < 0) || (p > 0 && q > 0); };
  if (sameSide(CrossProduct(a, b, c), CrossProduct(a, b, d))) return false;
  const double d3 = CrossProduct(c, d, a);
  const double d4 = CrossProduct(c, d, b);
  if (sameSide(d3, d4)) return false;
  if (d3 != 0 && d4 != 0) return true;
  // An end of a-b lies on the line through c-d: the segments meet when their
  // ranges along that line overlap by more than a point.
  const bool alongY = a.x == b.x;
  const double a1 = alongY ? a.y : a.x, b1 = alongY ? b.y : b.x;
  const double c1 = alongY ? c.y : c.x, d1 = alongY ? d.y : d.x;
  return std::max(a1, b1) > std::min(c1, d1) && std::max(c1, d1) > std::min(a1, b1);
}

}  // namespace map
