/*
 * Supplies the steps that national transverse Mercator grids have in common: projecting relative
 * to a central meridian, returning from metres to a position, and turning square letters into
 * table indices and back.
 */
#include "geo/impl/GEO_NationalTm.h"

#include <cmath>

#include "geo/GEO_UtmBase.h"
#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo::impl {

wchar_t SquareLetter(int row, int column) {
  if (row < 0 || row > 4 || column < 0 || column > 4) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return kSquareLetters[row * 5 + column];
}

bool FindSquareLetter(wchar_t letter, int& row, int& column) {
  for (int i = 0; i < 25; ++i) {
    if (kSquareLetters[i] == letter) {
      row = i / 5;
      column = i % 5;
      return true;
    }
  }
  return false;
}

void ProjectAbout(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double centralMeridian, double k0,
                  std::int32_t& x, std::int32_t& y) {
  UtmBase_t::ProjectTm(ellipsoid, k0, position.latitude,
                       UtmBase_t::NormalizeLongitude(position.longitude - centralMeridian), x, y);
}

Position_t PositionFromTm(double x, double y, double centralMeridian, double k0, const PositionText_t& text,
                          const Datum_t& datum, unsigned message) {
  const RadianPosition_t r = UtmBase_t::TmInverse(datum.GetEllipsoid(), k0, x, y);
  return PositionFromText(RadianPosition_t(r.latitude, UtmBase_t::NormalizeLongitude(r.longitude + centralMeridian)),
                          text.altitude, datum, message);
}

double LongitudeDegrees(const RadianPosition_t& position) {
  const double degrees = position.longitude * kDegreesPerRadian;
  if (!std::isfinite(degrees)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return degrees;
}

double ZoneLongitudeDegrees(const RadianPosition_t& position) {
  constexpr double kHalfSemicircle = 0.5 / 11930464.711111112;  // degrees
  const double degrees = LongitudeDegrees(position);
  // 7.5 degrees is 89478485.33 semicircles and is stored as 89478485, about 2.8e-8 degrees short;
  // adding 4.2e-8 lifts it back over 7.5. copysign moves western longitudes away from zero in the
  // same way.
  return degrees + std::copysign(kHalfSemicircle, degrees);
}


}  // namespace geo::impl
