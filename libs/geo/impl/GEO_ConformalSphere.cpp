/*
 * Derives the constants of a conformal sphere that touches an ellipsoid at a chosen centre
 * latitude, and keeps the last result for reuse.
 */
#include "geo/impl/GEO_ConformalSphere.h"

#include <cmath>
#include <tuple>

#include "geo/GEO_Position.h"
#include "geo/impl/GEO_ProjectionMath.h"

namespace geo::impl {

// Finite only between the poles, since a sine of 1 divides by zero. With e = 0 the second
// logarithm vanishes and the plain spherical value is left.
double SphereIsometricLatitude(double phi, double e) {
  const double s = std::sin(phi);
  return 0.5 * (std::log((1.0 + s) / (1.0 - s)) - e * std::log((1.0 + e * s) / (1.0 - e * s)));
}

ConformalSphere_t::ConformalSphere_t(const Ellipsoid_t& ellipsoid, double centreLatitudeDegrees, double k0)
    : centreLatitude(centreLatitudeDegrees / kDegreesPerRadian), scale(k0) {
  const double e = Eccentricity(ellipsoid);
  const double e2 = e * e;
  const double s0 = std::sin(centreLatitude);
  const double c0 = std::cos(centreLatitude);
  const double w = std::sqrt(1.0 - e2 * s0 * s0);
  const double n0 = ellipsoid.a / w;
  const double m0 = ellipsoid.a * (1.0 - e2) / (w * w * w);
  // Geometric mean of the meridian radius m0 and the prime vertical radius n0 at the centre.
  const double r = std::sqrt(m0 * n0);
  B = std::sqrt(1.0 + e2 / (1.0 - e2) * c0 * c0 * c0 * c0);
  const double d = B * r / (n0 * c0);
  // d equals 1 / cos b0, so for a northern centre the logarithm is the isometric latitude of b0 on
  // the sphere, and K makes the centre latitude map to b0.
  K = std::log(d + std::sqrt(d * d - 1.0)) - B * SphereIsometricLatitude(centreLatitude, e);
  const double s = s0 / B;
  b0 = std::atan(s / std::sqrt(1.0 - s * s));
  sinB0 = std::sin(b0);
  cosB0 = std::cos(b0);
  radius = k0 * r;
}

ConformalSphere_t ConformalSphereOf(const Ellipsoid_t& ellipsoid, double centreLatitudeDegrees, double k0) {
  // The key must hold every input of the constructor, or a call with other values would get the
  // earlier sphere.
  return MadeForTheLastKey(std::make_tuple(ellipsoid.a, ellipsoid.f, centreLatitudeDegrees, k0),
                           [&] { return ConformalSphere_t(ellipsoid, centreLatitudeDegrees, k0); });
}

}  // namespace geo::impl
