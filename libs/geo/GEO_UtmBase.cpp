/*
 * Turns latitude and longitude difference into transverse Mercator metres and back by truncated
 * power series. Both directions take their coefficients from LatitudeTerms and their meridian
 * length from MeridianArc: TmForward evaluates the arc once, TmInverse solves it for the latitude
 * whose arc matches the northing. ProjectTm sends the forward result through RoundMetres. Zones
 * and false origins are left to the caller, who also subtracts the central meridian before
 * projecting and adds it back after the inverse.
 */
#include "geo/GEO_UtmBase.h"

#include <cmath>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

struct EllipsoidTerms_t {
  double e2;       // first eccentricity squared, 2f - f^2
  double ePrime2;  // second eccentricity squared, e^2 / (1 - e^2)
};

EllipsoidTerms_t Terms(const Ellipsoid_t& ellipsoid) {
  const double e2 = 2.0 * ellipsoid.f - ellipsoid.f * ellipsoid.f;
  return {e2, e2 / (1.0 - e2)};
}

// The terms of a latitude that both series use.
struct LatitudeTerms_t {
  double s, c, t;
  double tt;  // T = tan^2
  double cc;  // C = e'^2 cos^2
  // W equals T times C, so the products of T and C in both series are written with w.
  double w;   // W = e'^2 sin^2
  double n;   // prime-vertical radius
};

LatitudeTerms_t LatitudeTerms(const Ellipsoid_t& ellipsoid, const EllipsoidTerms_t& e, double phi) {
  LatitudeTerms_t l{};
  l.s = std::sin(phi);
  l.c = std::cos(phi);
  l.t = std::tan(phi);
  l.tt = l.t * l.t;
  l.cc = e.ePrime2 * l.c * l.c;
  l.w = e.ePrime2 * l.s * l.s;
  l.n = ellipsoid.a / std::sqrt(1.0 - e.e2 * l.s * l.s);
  return l;
}

}  // namespace

const std::wstring& UtmBase_t::GridAlphabet() {
  static const std::wstring alphabet = L"ABCDEFGHJKLMNPQRSTUVWXYZ";
  return alphabet;
}

double UtmBase_t::MeridianArc(const Ellipsoid_t& ellipsoid, double phi) {
  // Third flattening, the variable of the series. The first term left out, 35/48 n^3 sin 6phi,
  // comes to about 2 cm of arc at a flattening near 1/298.
  const double n = ellipsoid.f / (2.0 - ellipsoid.f);
  const double n2 = n * n;
  const double s = std::sin(phi);
  const double c = std::cos(phi);
  const double sin2 = 2.0 * s * c;
  const double sin4 = 2.0 * (c * c - s * s) * sin2;
  return ellipsoid.a / (1.0 + n) *
         ((1.0 + n2 / 4.0 + n2 * n2 / 64.0) * phi - 1.5 * n * (1.0 - n2 / 8.0) * sin2 +
          (15.0 / 16.0) * n2 * (1.0 - n2 / 4.0) * sin4);
}

void UtmBase_t::TmForward(const Ellipsoid_t& ellipsoid, double k0, double phi, double dLambda, double& x,
                          double& y) {
  const LatitudeTerms_t l = LatitudeTerms(ellipsoid, Terms(ellipsoid), phi);
  const double t = l.t;
  const double tt = l.tt;
  const double cc = l.cc;
  const double w = l.w;
  const double n = l.n;
  // x holds only odd powers of a1 and y only even ones, so points mirrored in the central meridian
  // get opposite x and the same y.
  const double a1 = dLambda * l.c;
  const double a2 = a1 * a1;

  x = k0 * n *
      (a1 + (1.0 - tt + cc) * a1 * a2 / 6.0 + (5.0 - 18.0 * tt + tt * tt + 14.0 * cc - 58.0 * w) * a1 * a2 * a2 / 120.0);
  y = k0 * MeridianArc(ellipsoid, phi) +
      k0 * n * t *
          (a2 / 2.0 + (5.0 - tt + 9.0 * cc + 4.0 * cc * cc) * a2 * a2 / 24.0 +
           (61.0 - 58.0 * tt + tt * tt + 270.0 * cc - 330.0 * w) * a2 * a2 * a2 / 720.0);
}

void UtmBase_t::ProjectTm(const Ellipsoid_t& ellipsoid, double k0, double phi, double dLambda, std::int32_t& x,
                          std::int32_t& y) {
  double fx = 0.0;
  double fy = 0.0;
  TmForward(ellipsoid, k0, phi, dLambda, fx, fy);
  // Both values are rounded before either output is written, so a throw leaves x and y as they
  // were.
  const std::int32_t rx = RoundMetres(fx, __FILE__, __LINE__);
  const std::int32_t ry = RoundMetres(fy, __FILE__, __LINE__);
  x = rx;
  y = ry;
}

RadianPosition_t UtmBase_t::TmInverse(const Ellipsoid_t& ellipsoid, double k0, double x, double y) {
  const EllipsoidTerms_t e = Terms(ellipsoid);
  const double m = y / k0;
  const double b = (1.0 - ellipsoid.f) * ellipsoid.a;
  double phi1 = m / b;
  // Dividing the miss by the polar radius, not by the true slope of the arc, still leaves under 1
  // percent of the error after each pass at Earth-like flattening. phi1 is updated before the
  // test, so a last miss below 0.5 m leaves only a few millimetres.
  for (int i = 0; i < 10; ++i) {
    const double d = m - MeridianArc(ellipsoid, phi1);
    phi1 += d / b;
    if (std::fabs(d) < 0.5) break;
  }
  const LatitudeTerms_t l = LatitudeTerms(ellipsoid, e, phi1);
  const double c = l.c;
  const double t = l.t;
  const double tt = l.tt;
  const double cc = l.cc;
  const double w = l.w;
  const double d = x / (l.n * k0);
  const double d2 = d * d;

  const double phi =
      phi1 - (1.0 + cc) * t *
                 (d2 / 2.0 - (5.0 + 3.0 * tt + cc - 4.0 * cc * cc - 9.0 * w) * d2 * d2 / 24.0 +
                  (61.0 + 90.0 * tt + 46.0 * cc + 45.0 * tt * tt - 252.0 * w - 3.0 * cc * cc) * d2 * d2 * d2 / 720.0);
  const double dLambda =
      (d - (1.0 + 2.0 * tt + cc) * d * d2 / 6.0 + (5.0 + 28.0 * tt + 6.0 * cc + 8.0 * w + 24.0 * tt * tt) * d * d2 * d2 / 120.0) /
      c;
  return RadianPosition_t(phi, dLambda);
}

double UtmBase_t::Convergence(double dLambda, double phi, const Ellipsoid_t& /*ellipsoid*/) {
  // Wrapping admits a plain difference of longitudes taken across the 180 degree meridian. Three
  // degrees east at 60 north gives 3 * 0.866, about 2.6 degrees; the sign flips west of the
  // meridian or south of the equator.
  const double l = NormalizeLongitude(dLambda);
  const double c = std::cos(phi);
  const double t = std::tan(phi);
  const double lc2 = l * l * c * c;
  return l * std::sin(phi) * (1.0 + lc2 / 3.0 + lc2 * lc2 * (2.0 - t * t) / 15.0) * kDegreesPerRadian;
}

wchar_t UtmBase_t::GridLetter(int index) {
  if (index < 1 || index > 24) throw glo::OutOfRange_t("GEO_UtmBase", 508);
  // Index 1 is A, 9 is J and 24 is Z. GridLetterIndex counts from 0, so its result needs 1 added
  // before it is passed here.
  return GridAlphabet()[static_cast<std::size_t>(index - 1)];
}

int UtmBase_t::GridLetterIndex(wchar_t letter) {
  const std::size_t at = GridAlphabet().find(letter);
  if (letter == L'\0' || at == std::wstring::npos) {
    impl::ThrowInvalidInput(5306, std::wstring(1, letter), __FILE__, __LINE__);
  }
  return static_cast<int>(at);
}

// In degrees, 190 becomes -170, and 180 becomes -180 because the upper end is excluded.
double UtmBase_t::NormalizeLongitude(double lambda) { return lambda - std::floor((lambda + kPi) / kTwoPi) * kTwoPi; }

std::int32_t UtmBase_t::RoundMetres(double metres, const char* sourceFile, unsigned line) {
  // Tested on the double, before any integer conversion: NaN fails both
  // comparisons.
  const double rounded = std::trunc(metres >= 0.0 ? metres + 0.5 : metres - 0.5);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) throw glo::OutOfRange_t(sourceFile, line);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace geo
