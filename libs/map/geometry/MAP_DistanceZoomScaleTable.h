#pragma once
// The fixed zoom steps of the map: a scale bar of 100 pixels covers a round
// distance in the user's units (20 m, 30 m, 50 m ... or 80 ft, 120 ft ...
// then 0.2 mi ...). One table per distance unit type; the scales copy the
// table of the current units and move only between its steps.

#include <cstddef>
#include <string>
#include <vector>

#include "mat/MAT_UnitConverter.h"
#include "mat/MAT_UnitTypes.h"

namespace map {

class ScaleIntf_t;

class DistanceZoomScaleTable_t {
 public:
  // The table of a distance unit type; a type outside 0 to 3 throws
  // glo::OutOfRange_t. The tables are built once, on first use, by any
  // thread, and never change.
  static const DistanceZoomScaleTable_t& Get(mat::DistUnitsTypes_t type);
  // The table of the distance units the unit settings hold now.
  static const DistanceZoomScaleTable_t& GetCurrent();

  std::size_t GetStepCount() const { return m_steps.size(); }
  // Step i (0 the most detailed) in semicircles of latitude per pixel.
  double GetScaleValue(std::size_t i) const { return m_steps.at(i) / m_largeUnitsPerMapUnit; }
  // Step i in large units (km, mi, nm) per pixel.
  double GetDistance(std::size_t i) const { return m_steps.at(i); }
  // The step whose scale value is nearest; a tie keeps the lower (more
  // detailed) step.
  std::size_t GetNearestStep(double scaleValue) const;

  // In the large unit from the small-unit limit on, else in the small unit:
  // the converter's number text, a space and the unit's abbreviation.
  std::wstring FormatDistance(double metres, const mat::UnitConverterIntf_t& converter) const;
  // The distance that many pixels cover at step i, and the distance of 100
  // pixels, written with the current distance units.
  std::wstring GetLabel(std::size_t i, double pixels) const;
  std::wstring GetStepLabel(std::size_t i) const { return GetLabel(i, 100.0); }
  // The ground distance that many pixels cover at a scale in semicircles of
  // latitude per pixel, written with the current distance units.
  std::wstring FormatPixelDistance(double scaleValue, double pixels) const;

 private:
  DistanceZoomScaleTable_t(std::vector<double> steps, double metresPerLargeUnit, double smallUnitLimit);

  std::vector<double> m_steps;
  double m_largeUnitsPerMapUnit;
  double m_smallUnitLimit;  // metres
  double m_metresPerLargeUnit;
};

// The ground distance that many pixels cover at the scale's current view,
// in the current distance units.
std::wstring FormatPixelDistance(const ScaleIntf_t& scale, double pixels);

}  // namespace map
