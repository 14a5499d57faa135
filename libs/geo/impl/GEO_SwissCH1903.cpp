/*
 * Turns positions into Swiss eastings and northings and back in two steps: from the ellipsoid to a
 * conformal sphere, then from that sphere, turned so that the centre point lies on its equator, to
 * the plane. Project tries a shorter forward first and runs the full formulas when that one
 * declines or its results are not accepted. Unproject takes the steps in reverse and finds the
 * latitude by iteration. The sphere is built afresh from the ellipsoid in each call, so nothing is
 * kept between calls.
 */
#include "geo/impl/GEO_SwissCH1903.h"

#include <cmath>

#include "geo/impl/GEO_ConformalSphere.h"
#include "geo/impl/GEO_ProjectionMath.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Stays in degrees because ConformalSphereOf is given degrees; the longitude below is already in
// radians, ready to subtract from a position.
constexpr double kSwissCentreLatitude = 46.95240556;  // degrees
constexpr double kSwissOriginLongitude = 7.43958333 / kDegreesPerRadian;
constexpr double kSwissFalseEasting = 600000.0;   // Y
constexpr double kSwissFalseNorthing = 200000.0;  // X

// The forward with half the library calls, within 1e-8 m of the formulas'
// Y and X within half a radian of the centre: ln tan(pi/4 + phi/2) is
// atanh(sin phi); the sphere latitude b is the Gudermannian of S, so sin b
// = tanh S and cos b = 1 / cosh S from one exp; and the turned point (Xs,
// Ys, Z) is a unit vector, so sin b-bar is its third part Z. False when the
// position lies farther out.
bool QuickSwissForward(const RadianPosition_t& position, const impl::ConformalSphere_t& sphere, double e, double& y,
                       double& x) {
  const double l = sphere.B * (position.longitude - kSwissOriginLongitude);
  // Written as a negated "less than" so that NaN is turned away too. On false, y and x are left as
  // they were.
  if (!(std::fabs(position.latitude - sphere.centreLatitude) < 0.5 && std::fabs(l) < 0.5)) return false;
  const double s = std::sin(position.latitude);
  const double es = e * s;
  const double bigS = sphere.B * 0.5 * std::log((1.0 + s) / (1.0 - s)) -
                      (sphere.B * e / 2.0) * std::log((1.0 + es) / (1.0 - es)) + sphere.K;
  const double expS = std::exp(bigS);
  const double sinB = (expS * expS - 1.0) / (expS * expS + 1.0);
  const double cosB = 2.0 * expS / (expS * expS + 1.0);
  const double cosL = std::cos(l);
  const double xs = sinB * sphere.sinB0 + cosB * sphere.cosB0 * cosL;
  const double ys = cosB * std::sin(l);
  const double z = sinB * sphere.cosB0 - cosB * sphere.sinB0 * cosL;
  // On the origin meridian l is 0, so ys is 0 and y is exactly the false easting, 600000.
  y = sphere.radius * std::atan(ys / xs) + kSwissFalseEasting;
  x = sphere.radius / 2.0 * std::log((1.0 + z) / (1.0 - z)) + kSwissFalseNorthing;
  return true;
}

}  // namespace

using impl::kQuarterPi;

// Both ways must give the same whole metres, so a change to one formula has to be made in the
// other as well.
void SwissCH1903_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
                            std::uint32_t& northing) const {
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(ellipsoid, kSwissCentreLatitude, 1.0);
  const double e = impl::Eccentricity(ellipsoid);
  double quickY = 0.0, quickX = 0.0;
  // Both coordinates must pass before either is written; if one fails, both are computed again
  // below.
  if (QuickSwissForward(position, sphere, e, quickY, quickX) &&
      impl::RoundsAsTheFormulas(quickY, 1.0, 9999998.0) && impl::RoundsAsTheFormulas(quickX, 1.0, 9999998.0)) {
    easting = RoundCoordinate(quickY, __FILE__, __LINE__);
    northing = RoundCoordinate(quickX, __FILE__, __LINE__);
    return;
  }
  const double alpha = sphere.B;
  const double phi = position.latitude;
  const double es = e * std::sin(phi);
  const double s = alpha * std::log(std::tan(kQuarterPi + phi / 2.0)) - (alpha * e / 2.0) * std::log((1.0 + es) / (1.0 - es)) +
                   sphere.K;
  const double b = 2.0 * (std::atan(std::exp(s)) - kQuarterPi);
  const double l = alpha * (position.longitude - kSwissOriginLongitude);
  // Each sine and cosine once: the library calls are most of the time.
  const double sinB = std::sin(b), cosB = std::cos(b), cosL = std::cos(l);
  const double xs = sinB * sphere.sinB0 + cosB * sphere.cosB0 * cosL;
  const double ys = cosB * std::sin(l);
  const double lBar = std::atan(ys / xs);
  // The quotient is the tangent of the turned latitude: height above the turned equator over
  // distance from the axis.
  const double bBar = std::atan((sinB * sphere.cosB0 - cosB * sphere.sinB0 * cosL) / std::sqrt(xs * xs + ys * ys));
  const double sinBBar = std::sin(bBar);
  const double y = sphere.radius * lBar + kSwissFalseEasting;
  const double x = sphere.radius / 2.0 * std::log((1.0 + sinBBar) / (1.0 - sinBBar)) + kSwissFalseNorthing;
  SetCoordinates(y, x, easting, northing, __FILE__, __LINE__);
}

// Takes unrounded coordinates, undoes the plane and the turning, then goes from sphere to
// ellipsoid. The height of the result is not set here.
void SwissCH1903_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                              double northing) const {
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(ellipsoid, kSwissCentreLatitude, 1.0);
  const double e = impl::Eccentricity(ellipsoid);
  const double alpha = sphere.B;
  // The forward x is radius times atanh(sin bBar), so tanh gives that sine back and the next line
  // its angle. Northing 200000 gives t = 0 and bBar = 0.
  const double t = std::tanh((northing - kSwissFalseNorthing) / sphere.radius);
  const double bBar = std::atan(t / std::sqrt(1.0 - t * t));
  const double lBar = (easting - kSwissFalseEasting) / sphere.radius;
  const double xv = sphere.cosB0 * std::cos(bBar) * std::cos(lBar) - sphere.sinB0 * std::sin(bBar);
  const double yv = std::cos(bBar) * std::sin(lBar);
  const double l = std::atan(yv / xv);
  const double b = std::atan((sphere.cosB0 * std::sin(bBar) + sphere.sinB0 * std::cos(bBar) * std::cos(lBar)) /
                             std::sqrt(xv * xv + yv * yv));
  // The ellipsoid's isometric latitude, got by undoing the scale B and the constant K of the
  // sphere.
  const double psi = (std::log(std::tan(kQuarterPi + b / 2.0)) - sphere.K) / alpha;
  const double lambda = kSwissOriginLongitude + l / alpha;
  // The sphere latitude is a close first guess. Each pass puts the last latitude into the small
  // eccentricity term, which shrinks the error by roughly e squared.
  double phi = b;
  for (int i = 0; i < 10; ++i) {
    const double es = e * std::sin(phi);
    const double next = 2.0 * std::atan(std::exp(psi + (e / 2.0) * std::log((1.0 + es) / (1.0 - es)))) - 2.0 * kQuarterPi;
    const double change = next - phi;
    phi = next;
    // Half a metre on the ground, in radians. The last change is already applied, so the error
    // left is far smaller than this limit.
    if (change > -0.5 / ellipsoid.a && change < 0.5 / ellipsoid.a) break;
  }
  position = RadianPosition_t(phi, lambda);
}

// Gives degrees: 0 on the origin meridian, where sin l is 0, and positive to the east of it in
// northern latitudes. The datum supplies only the ellipsoid; the position is not shifted.
double SwissCH1903_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(datum.GetEllipsoid(), kSwissCentreLatitude, 1.0);
  const double l = sphere.B * (r.longitude - kSwissOriginLongitude);
  return std::atan(std::sin(l) / (std::sin(r.latitude) * std::cos(l) +
                                  std::cos(r.latitude) * sphere.cosB0 / sphere.sinB0)) *
         kDegreesPerRadian;
}

}  // namespace geo
