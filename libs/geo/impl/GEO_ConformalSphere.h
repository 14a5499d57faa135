#pragma once
// The conformal sphere through which the West Malaysian and Swiss grids
// project, worked out from the ellipsoid, the centre latitude and the scale
// (ConformalSphereOf keeps the last one of each thread).

#include "geo/GEO_Datum.h"

namespace geo::impl {

struct ConformalSphere_t {
  double centreLatitude;  // radians
  double scale;
  double B;
  double K;
  double b0;
  double sinB0, cosB0;
  double radius;  // scale x R

  ConformalSphere_t(const Ellipsoid_t& ellipsoid, double centreLatitudeDegrees, double k0);
};

// The sphere of the last equal arguments on this thread, else made anew.
ConformalSphere_t ConformalSphereOf(const Ellipsoid_t& ellipsoid, double centreLatitudeDegrees, double k0);

// 1/2 [ln((1 + sin phi) / (1 - sin phi)) - e ln((1 + e sin phi) / (1 - e sin phi))].
double SphereIsometricLatitude(double phi, double e);

}  // namespace geo::impl
