/*
 * Turns fixed lists of distances per pixel into map scales, one table for each distance unit type,
 * and writes pixel distances as text. A table keeps its steps in large units (mile, kilometre,
 * nautical mile), and one factor relates them to semicircles per pixel. Get builds the tables on
 * its first call, GetCurrent picks one from the unit settings, and the label methods end in
 * FormatDistance, which chooses the large or small unit.
 */
#include "map/geometry/MAP_DistanceZoomScaleTable.h"

#include "map/geometry/MAP_ScaleIntf.h"

#include <cmath>

#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "mat/MAT_Units.h"

namespace map {
namespace {

constexpr double kZoomMetresPerMile = 1609.344;
constexpr double kZoomMetresPerKilometre = 1000.0;
constexpr double kZoomMetresPerNauticalMile = 1852.0;
constexpr double kZoomFeetPerMile = 5280.0;
constexpr double kZoomFeetPerNauticalMile = 6076.115485564304;
constexpr double kZoomThousandFeet = 304.8;  // metres

// The steps every table shares from 0.002 large units per pixel on.
const std::vector<double> kZoomSharedSteps = {0.002, 0.003, 0.005, 0.007, 0.01, 0.015, 0.02, 0.03,
                                         0.05,  0.07,  0.1,   0.15,  0.2,  0.3,   0.5,  0.7,
                                         1,     1.5,   2,     3,     5,    7,     10,   15};

// The finest steps, then the shared ones, then any coarser ones.
std::vector<double> ZoomTableSteps(const std::vector<double>& finest, const std::vector<double>& coarsest = {}) {
  // The parts must join in ascending order, since a lower index means a more detailed step.
  std::vector<double> steps = finest;
  steps.insert(steps.end(), kZoomSharedSteps.begin(), kZoomSharedSteps.end());
  steps.insert(steps.end(), coarsest.begin(), coarsest.end());
  return steps;
}

// Steps given in small units per pixel, in large units.
std::vector<double> ZoomSmallSteps(const std::vector<double>& small, double smallPerLarge) {
  std::vector<double> steps;
  for (double s : small) steps.push_back(s / smallPerLarge);
  return steps;
}

}  // namespace

// A full circle is 2^32 semicircles, so the factor is the large units in one semicircle of
// latitude. It uses the parameter because m_metresPerLargeUnit is declared, and so initialised,
// after it.
DistanceZoomScaleTable_t::DistanceZoomScaleTable_t(std::vector<double> steps, double metresPerLargeUnit,
                                                   double smallUnitLimit)
    : m_steps(std::move(steps)),
      m_largeUnitsPerMapUnit(geo::kEarthCircumference / metresPerLargeUnit / 4294967296.0),
      m_smallUnitLimit(smallUnitLimit),
      m_metresPerLargeUnit(metresPerLargeUnit) {}

const DistanceZoomScaleTable_t& DistanceZoomScaleTable_t::Get(mat::DistUnitsTypes_t type) {
  // Feet per pixel: 0.8 gives 80 ft for 100 pixels. The last, 8, gives 800 ft, still under the
  // limit of 304.8 m (1000 ft); the first shared step, 0.002 mi, gives 0.2 mi or 1056 ft and is
  // written in miles.
  static const std::vector<double> kFeet = {0.8, 1.2, 2, 3, 5, 8};
  // Keyed by the distance unit type.
  static const DistanceZoomScaleTable_t tables[] = {
      {ZoomTableSteps(ZoomSmallSteps(kFeet, kZoomFeetPerMile)), kZoomMetresPerMile, kZoomThousandFeet},
      {ZoomTableSteps({0.0002, 0.0003, 0.0005, 0.0007, 0.001, 0.0015}, {20, 30}), kZoomMetresPerKilometre, kZoomMetresPerKilometre},
      {ZoomTableSteps(ZoomSmallSteps(kFeet, kZoomFeetPerNauticalMile)), kZoomMetresPerNauticalMile, kZoomThousandFeet},
      {ZoomTableSteps(ZoomSmallSteps({0.2, 0.3, 0.5, 0.7, 1, 1.5, 2}, kZoomMetresPerNauticalMile)), kZoomMetresPerNauticalMile,
       0.2 * kZoomMetresPerNauticalMile},
  };
  // The type is the index into the array, so the entries must keep the order of the enum values,
  // and a new type needs its own entry and a wider check.
  if (type < mat::kStatuteDistance || type > mat::kNauticalMetresDistance) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return tables[type];
}

const DistanceZoomScaleTable_t& DistanceZoomScaleTable_t::GetCurrent() {
  return Get(mat::GetUnitSettings().GetDistanceUnitsType());
}

// A NaN scale makes each comparison false, so the result stays 0, as it does for an empty table.
std::size_t DistanceZoomScaleTable_t::GetNearestStep(double scaleValue) const {
  std::size_t nearest = 0;
  double best = m_steps.empty() ? 0.0 : std::fabs(GetScaleValue(0) - scaleValue);
  for (std::size_t i = 1; i < m_steps.size(); ++i) {
    const double difference = std::fabs(GetScaleValue(i) - scaleValue);
    if (difference < best) {
      best = difference;
      nearest = i;
    }
  }
  return nearest;
}

std::wstring DistanceZoomScaleTable_t::FormatDistance(double metres, const mat::UnitConverterIntf_t& converter) const {
  if (std::fabs(metres) >= m_smallUnitLimit) {
    return converter.FormatInLargeUnit(metres, false, {}) + L" " + converter.GetLargeUnitName();
  }
  return converter.FormatInSmallUnit(metres, false, {}) + L" " + converter.GetSmallUnitName();
}

// The converter follows the unit settings but the limit belongs to this table, so the two match
// while this is the table of GetCurrent.
std::wstring DistanceZoomScaleTable_t::GetLabel(std::size_t i, double pixels) const {
  return FormatDistance(pixels * m_steps.at(i) * m_metresPerLargeUnit, mat::GetUnitSettings().GetDistanceConverter());
}

std::wstring DistanceZoomScaleTable_t::FormatPixelDistance(double scaleValue, double pixels) const {
  // At a step (where a window's scale stands) the step's own distance, so
  // that the round trip through semicircles cannot move a distance across
  // the unit limit (999.99... m for 1 km).
  if (!m_steps.empty()) {
    const std::size_t step = GetNearestStep(scaleValue);
    // The tolerance is relative because the scales span several orders of magnitude. Neighbouring
    // steps lie over 30 percent apart, so it cannot accept a wrong one.
    if (std::fabs(GetScaleValue(step) - scaleValue) <= 1e-9 * std::fabs(scaleValue)) return GetLabel(step, pixels);
  }
  return FormatDistance(pixels * scaleValue * m_largeUnitsPerMapUnit * m_metresPerLargeUnit,
                        mat::GetUnitSettings().GetDistanceConverter());
}

std::wstring FormatPixelDistance(const ScaleIntf_t& scale, double pixels) {
  return DistanceZoomScaleTable_t::GetCurrent().FormatPixelDistance(scale.GetScale(), pixels);
}

}  // namespace map
