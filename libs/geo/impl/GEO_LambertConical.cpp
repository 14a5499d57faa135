/*
 * Projects positions onto three kinds of conformal grid and back: a cone defined by one parallel,
 * a cone through two parallels, and a Mercator cylinder on the equator. Going forward, the
 * latitude becomes a distance through the isometric latitude or its exponential t, and the
 * longitude becomes an angle or an easting. Going back, t is recovered from the distance and
 * LatitudeFromT iterates from it to the latitude. The two-parallel grid fetches its constants
 * through ConeOf, which keeps the last cone on each thread.
 */
#include "geo/impl/GEO_LambertConical.h"

#include <cmath>
#include <tuple>

#include "geo/GEO_UtmBase.h"
#include "geo/impl/GEO_ProjectionMath.h"
#include "glo/GLO_Exception.h"

namespace geo {

using impl::kHalfPi;
using impl::kQuarterPi;

// --- one standard parallel -------------------------------------------------

LambertConical_t::LambertConical_t(Grids_t id, double originLatitude, double centralMeridian, double falseEasting,
                                   double falseNorthing, double scaleFactor)
    : m_originLatitude(originLatitude / kDegreesPerRadian),
      m_centralMeridian(centralMeridian / kDegreesPerRadian),
      m_falseEasting(falseEasting),
      m_falseNorthing(falseNorthing),
      m_scaleFactor(scaleFactor),
      m_id(id) {}

double LambertConical_t::GetConvergence(const Position_t& position, const Datum_t&) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return std::sin(m_originLatitude) * UtmBase_t::NormalizeLongitude(r.longitude - m_centralMeridian) *
         kDegreesPerRadian;
}

void LambertConical_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
                               std::uint32_t& northing) const {
  const double e = impl::Eccentricity(ellipsoid);
  const double e2 = e * e;
  // The cone constant. The origin latitude must not be 0, because n divides rho0 and the cone
  // would open into a cylinder, the case IndoEquat_t handles.
  const double n = std::sin(m_originLatitude);
  const double w0 = std::sqrt(1.0 - e2 * n * n);
  const double rho0 = m_scaleFactor * (ellipsoid.a / w0) * std::cos(m_originLatitude) / n;
  const double theta = n * (position.longitude - m_centralMeridian);
  // At the origin latitude the exponent is 0 and rho equals rho0, so on the central meridian the
  // origin lands on the false easting and northing.
  const double rho = rho0 * std::exp(-n * (impl::IsometricLatitude(position.latitude, e) -
                                           impl::IsometricLatitude(m_originLatitude, e)));
  const double x = m_falseEasting + rho * std::sin(theta);
  const double y = m_falseNorthing + rho0 - rho * std::cos(theta);
  // On the unrounded values: -0.3 fails although it would round to 0.
  SetCoordinates(x, y, easting, northing, __FILE__, __LINE__);
}

void LambertConical_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                                 double northing) const {
  const double e = impl::Eccentricity(ellipsoid);
  const double e2 = e * e;
  const double n = std::sin(m_originLatitude);
  const double w0 = std::sqrt(1.0 - e2 * n * n);
  const double rho0 = m_scaleFactor * (ellipsoid.a / w0) * std::cos(m_originLatitude) / n;
  const double x = easting - m_falseEasting;
  const double y = rho0 - (northing - m_falseNorthing);
  // The ratio stays right when n is negative for a southern origin, as x and y then both change
  // sign; atan2 would turn the angle by pi.
  const double theta = std::atan(x / y);
  const double lambda = m_centralMeridian + theta / n;
  const double psi = impl::IsometricLatitude(m_originLatitude, e) - std::log((y / std::cos(theta)) / rho0) / n;
  const double t = std::exp(psi);
  // phi = 2 atan(T ((1 + e sin phi) / (1 - e sin phi))^(e/2)) - pi/2 is the
  // shared round with t = 1 / T.
  position = RadianPosition_t(impl::LatitudeFromT(1.0 / t, e, ellipsoid.a, 0.0), lambda);
}

// --- two standard parallels ------------------------------------------------

namespace {

double M(double phi, double e2) { return std::cos(phi) / std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi)); }

// Equals exp(-IsometricLatitude): 1 on the equator, towards 0 at the north pole and growing
// without bound towards the south pole.
double T(double phi, double e) {
  const double es = e * std::sin(phi);
  return std::tan(kQuarterPi - phi / 2.0) / std::pow((1.0 - es) / (1.0 + es), e / 2.0);
}

// rho = aF t(phi)^n by logarithms instead of tan and pow: ln t(phi) =
// -atanh(sin phi) + e atanh(e sin phi), each atanh(x) as ln((1 + x) /
// (1 - x)) / 2. Within 3e-8 m of the formulas' rho for latitudes within 80
// degrees of the equator (n ln t is then a few units and each logarithm
// within a unit in its last place).
double QuickConeRadius(double phi, double e, double n, double aF) {
  const double s = std::sin(phi);
  const double es = e * s;
  const double lnT = 0.5 * (e * std::log((1.0 + es) / (1.0 - es)) - std::log((1.0 + s) / (1.0 - s)));
  return aF * std::exp(n * lnT);
}

// The two-parallel limits: (-0.5, 0) is 0, -0.5 or less and 999999.5 or
// more are outside (NaN too).
std::uint32_t LambertLimit(double value, const char* sourceFile, unsigned line) {
  if (!(value > -0.5 && value < 999999.5)) throw glo::OutOfRange_t(sourceFile, line);
  return Zoneless_t::RoundCoordinate(value < 0.0 ? 0.0 : value, sourceFile, line);
}

}  // namespace

TwoParallelLambertConicConformal_t::TwoParallelLambertConicConformal_t(Grids_t id, double originLatitude,
                                                                       double centralMeridian, double firstParallel,
                                                                       double secondParallel, double falseEasting,
                                                                       double falseNorthing)
    : m_id(id),
      m_originLatitude(originLatitude / kDegreesPerRadian),
      m_centralMeridian(centralMeridian / kDegreesPerRadian),
      m_firstParallel(firstParallel / kDegreesPerRadian),
      m_secondParallel(secondParallel / kDegreesPerRadian),
      m_falseEasting(falseEasting),
      m_falseNorthing(falseNorthing) {}

// MakeCone may read nothing that the key lacks: the cache is shared by all objects of this class
// on a thread, so a missing input would hand one grid the cone of another. The central meridian
// and false origin stay out because the cone does not depend on them.
TwoParallelLambertConicConformal_t::Cone_t TwoParallelLambertConicConformal_t::ConeOf(
    const Ellipsoid_t& ellipsoid) const {
  // Keyed by what the cone is made of, so grids of the same cone share it.
  return impl::MadeForTheLastKey(
      std::make_tuple(ellipsoid.a, ellipsoid.f, m_originLatitude, m_firstParallel, m_secondParallel),
      [&] { return MakeCone(ellipsoid); });
}

TwoParallelLambertConicConformal_t::Cone_t TwoParallelLambertConicConformal_t::MakeCone(
    const Ellipsoid_t& ellipsoid) const {
  Cone_t c{};
  c.e = impl::Eccentricity(ellipsoid);
  const double e2 = c.e * c.e;
  const double m1 = M(m_firstParallel, e2);
  const double t1 = T(m_firstParallel, c.e);
  // The parallels must differ, since equal ones give 0 / 0, and must not mirror each other about
  // the equator, since n would then be 0 and aF is divided by it.
  c.n = (std::log(m1) - std::log(M(m_secondParallel, e2))) / (std::log(t1) - std::log(T(m_secondParallel, c.e)));
  // Sizes the cone so that n * rho at the first parallel is a * m1, the true radius of that
  // parallel. The scale is therefore 1 there and, by the choice of n, at the second parallel too.
  c.aF = ellipsoid.a * m1 / (c.n * std::pow(t1, c.n));
  c.rho0 = c.aF * std::pow(T(m_originLatitude, c.e), c.n);
  return c;
}

double TwoParallelLambertConicConformal_t::GetConvergence(const Position_t& position, const Datum_t&) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return std::sin(m_originLatitude) * UtmBase_t::NormalizeLongitude(r.longitude - m_centralMeridian) *
         kDegreesPerRadian;
}

void TwoParallelLambertConicConformal_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid,
                                                 std::uint32_t& easting, std::uint32_t& northing) const {
  const Cone_t c = ConeOf(ellipsoid);
  const double theta = c.n * (position.longitude - m_centralMeridian);
  // The quick route keeps to the latitudes for which QuickConeRadius states its error: 1.4 radians
  // is about 80 degrees.
  if (std::fabs(position.latitude) < 1.4 && std::fabs(theta) < 1.0) {
    const double rho = QuickConeRadius(position.latitude, c.e, c.n, c.aF);
    const double x = m_falseEasting + rho * std::sin(theta);
    const double y = m_falseNorthing + c.rho0 - rho * std::cos(theta);
    // Both clear of 0 too, below which the limits write 0.
    if (impl::RoundsAsTheFormulas(x, 1.0, 999998.0) && impl::RoundsAsTheFormulas(y, 1.0, 999998.0)) {
      easting = Zoneless_t::RoundCoordinate(x, __FILE__, __LINE__);
      northing = Zoneless_t::RoundCoordinate(y, __FILE__, __LINE__);
      return;
    }
  }
  // Reached for high latitudes, wide angles, values outside 1 to 999998 and values too near a half
  // metre: 500000.5000004 lies within a micrometre of one, so the quick route cannot tell which
  // way the formulas would round. Coordinates out of range come this way too, and LambertLimit
  // throws.
  const double rho = c.aF * std::pow(T(position.latitude, c.e), c.n);
  // Both coordinates pass their limits before either output is written, so a throw leaves the
  // caller's values as they were.
  const std::uint32_t re = LambertLimit(m_falseEasting + rho * std::sin(theta), __FILE__, __LINE__);
  const std::uint32_t rn = LambertLimit(m_falseNorthing + c.rho0 - rho * std::cos(theta), __FILE__, __LINE__);
  easting = re;
  northing = rn;
}

void TwoParallelLambertConicConformal_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid,
                                                   double easting, double northing) const {
  const Cone_t c = ConeOf(ellipsoid);
  const double x = easting - m_falseEasting;
  const double y = c.rho0 - (northing - m_falseNorthing);
  const double rho = std::sqrt(x * x + y * y);
  const double t = std::pow(rho / c.aF, 1.0 / c.n);
  const double theta = std::atan(x / y);
  const double lambda = theta / c.n + m_centralMeridian;
  // The rounds start from the latitude a sphere would have for this t, which is already close when
  // e is small.
  position = RadianPosition_t(impl::LatitudeFromT(t, c.e, ellipsoid.a, kHalfPi - 2.0 * std::atan(t)), lambda);
}

// --- Indonesian equatorial Mercator -----------------------------------------

namespace {

constexpr double kIndoScale = 0.997;
constexpr double kIndoCentralMeridian = 110.0 / kDegreesPerRadian;
constexpr double kIndoFalseEasting = 3900000.0;
constexpr double kIndoFalseNorthing = 900000.0;

}  // namespace

// Meridians are parallel vertical lines on this cylinder, so grid north and true north agree at
// every point.
double IndoEquat_t::GetConvergence(const Position_t&, const Datum_t&) const { return 0.0; }

void IndoEquat_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
                          std::uint32_t& northing) const {
  const double e = impl::Eccentricity(ellipsoid);
  // With a semi-major axis near 6378 km, 3900000 m is about 35.1 degrees of longitude, so x falls
  // below 0 west of about 74.9 E.
  const double x = kIndoScale * ellipsoid.a * (position.longitude - kIndoCentralMeridian) + kIndoFalseEasting;
  const double y = kIndoScale * ellipsoid.a * impl::IsometricLatitude(position.latitude, e) + kIndoFalseNorthing;
  SetCoordinates(x, y, easting, northing, __FILE__, __LINE__);
}

void IndoEquat_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                            double northing) const {
  const double e = impl::Eccentricity(ellipsoid);
  const double t = std::exp(-(northing - kIndoFalseNorthing) / (kIndoScale * ellipsoid.a));
  const double phi = impl::LatitudeFromT(t, e, ellipsoid.a, kHalfPi - 2.0 * std::atan(t));
  const double lambda = kIndoCentralMeridian + (easting - kIndoFalseEasting) / kIndoScale / ellipsoid.a;
  position = RadianPosition_t(phi, lambda);
}

}  // namespace geo
