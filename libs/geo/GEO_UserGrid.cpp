/*
 * Implements a transverse Mercator grid whose four parameters are checked whenever they are set.
 * The constructor goes through the same setters, so no instance is built with a non-finite
 * parameter or a scale that is not positive. Project and Unproject apply the parameters in
 * opposite order around TmForward and TmInverse, with the central meridian kept in radians.
 */
#include "geo/GEO_UserGrid.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Returns the value so that a check can sit inside an assignment. The throw comes before the
// assignment, and a refused setter call keeps the old parameter.
double Finite(double value, const char* sourceFile, unsigned line) {
  if (!std::isfinite(value)) throw glo::OutOfRange_t(sourceFile, line);
  return value;
}

}  // namespace

UserGrid_t::UserGrid_t(Grids_t id, double centralMeridianDegrees, double scaleFactor, double falseEasting,
                       double falseNorthing)
    : m_centralMeridian(0.0), m_scaleFactor(1.0), m_falseEasting(0.0), m_falseNorthing(0.0), m_id(id) {
  // The argument is in degrees, but the setter takes radians.
  SetCentralMeridian(Finite(centralMeridianDegrees, __FILE__, __LINE__) / kDegreesPerRadian);
  SetScaleFactor(scaleFactor);
  SetFalseEasting(falseEasting);
  SetFalseNorthing(falseNorthing);
}

double UserGrid_t::GetCentralMeridianDegrees() const { return m_centralMeridian * kDegreesPerRadian; }

void UserGrid_t::SetCentralMeridian(double radians) { m_centralMeridian = Finite(radians, __FILE__, __LINE__); }

void UserGrid_t::SetScaleFactor(double scaleFactor) {
  if (!(Finite(scaleFactor, __FILE__, __LINE__) > 0.0)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_scaleFactor = scaleFactor;
}

void UserGrid_t::SetFalseEasting(double metres) { m_falseEasting = Finite(metres, __FILE__, __LINE__); }
void UserGrid_t::SetFalseNorthing(double metres) { m_falseNorthing = Finite(metres, __FILE__, __LINE__); }

bool UserGrid_t::operator==(const UserGrid_t& other) const {
  // Exact comparison, the identifier included: two grids with equal parameters but different ids
  // are unequal.
  return m_id == other.m_id && m_centralMeridian == other.m_centralMeridian &&
         m_scaleFactor == other.m_scaleFactor && m_falseEasting == other.m_falseEasting &&
         m_falseNorthing == other.m_falseNorthing;
}

double UserGrid_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  // Only the central meridian matters here; scale and false origin shift or stretch the grid
  // without turning it.
  return Convergence(r.longitude - m_centralMeridian, r.latitude, datum.GetEllipsoid());
}

void UserGrid_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
                         std::uint32_t& northing) const {
  double x = 0.0;
  double y = 0.0;
  // The longitude difference is normalized for grids near the 180 degree meridian: with the
  // central meridian at 177, a point at -179 gives -356, though it lies only 4 degrees east.
  TmForward(ellipsoid, m_scaleFactor, position.latitude, NormalizeLongitude(position.longitude - m_centralMeridian), x,
            y);
  SetCoordinates(m_falseEasting + x, m_falseNorthing + y, easting, northing, "GEO_UserGrid", 62);
}

void UserGrid_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                           double northing) const {
  // The false origin comes off before the inverse, and the meridian is added after it and
  // normalized, because the sum can pass 180 degrees.
  const RadianPosition_t r = TmInverse(ellipsoid, m_scaleFactor, easting - m_falseEasting, northing - m_falseNorthing);
  position = RadianPosition_t(r.latitude, NormalizeLongitude(r.longitude + m_centralMeridian));
}

}  // namespace geo
