/*
 * Evaluates the New Zealand Map Grid with truncated power series, forward from latitude and
 * longitude and back from metres. Latitude first becomes a real isometric difference, which joins
 * the longitude difference in one complex number; a complex polynomial maps that to northing (real
 * part) and easting (imaginary part). The way back starts from an approximate inverse series and
 * sharpens the result with one Newton step on the forward polynomial.
 */
#include "geo/impl/GEO_NewZealand.h"

#include <cmath>
#include <complex>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

using Complex_t = std::complex<double>;

constexpr double kNzOriginLatitude = -41.0 / kDegreesPerRadian;
constexpr double kNzOriginLongitude = 173.0 / kDegreesPerRadian;
constexpr double kNzRadius = 6378388.0;
constexpr double kNzFalseEasting = 2510000.0;
constexpr double kNzFalseNorthing = 6023150.0;
// Radians to units of 10^5 seconds of arc.
constexpr double kLatitudeUnit = 2.062648062;

// The published coefficients of the New Zealand Map Grid.
constexpr double kA[10] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                           -0.0055161,   0.0026906,     -0.001333,   0.00067,     -0.00034};
const Complex_t kB[6] = {{0.7557853228, 0.0},         {0.249204646, 0.003371507}, {-0.001541739, 0.041058560},
                         {-0.10162907, 0.01727609},   {-0.26623489, -0.36249218}, {-0.6870983, -1.1651967}};
const Complex_t kC[6] = {{1.3231270439, 0.0},        {-0.577245789, -0.007809598}, {0.508307513, -0.112208952},
                         {-0.15094762, 0.18200602},  {1.01418179, 1.64497696},     {1.9660549, 2.5127645}};
constexpr double kD[9] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                          0.007317,     0.01220,      0.00394,     -0.0013};

// sum of c[n-1] x^n for n = 1 .. count
template <class T, std::size_t N>
T Series(const T (&c)[N], T x) {
  // There is no constant term, so x = 0 gives 0 and the grid's origin lands on the false easting
  // and northing.
  T sum{};
  T power = x;
  for (std::size_t n = 0; n < N; ++n) {
    sum += c[n] * power;
    power *= x;
  }
  return sum;
}

template <std::size_t N>
Complex_t Series(const Complex_t (&c)[N], Complex_t x) {
  Complex_t sum{};
  Complex_t power = x;
  for (std::size_t n = 0; n < N; ++n) {
    sum += c[n] * power;
    power *= x;
  }
  return sum;
}

std::uint32_t NzLimit(double value, const char* sourceFile, unsigned line) {
  // Tests the unrounded value, so -0.3 fails although it would round to 0, and NaN fails too.
  if (!(value >= 0.0 && value < 10000000.0)) throw glo::OutOfRange_t(sourceFile, line);
  return Zoneless_t::RoundCoordinate(value, sourceFile, line);
}

}  // namespace

void NewZealand_t::Project(const RadianPosition_t& position, const Ellipsoid_t&, std::uint32_t& easting,
                           std::uint32_t& northing) const {
  const double d = (position.latitude - kNzOriginLatitude) * kLatitudeUnit;
  const double psi = Series(kA, d);
  const Complex_t zeta(psi, position.longitude - kNzOriginLongitude);
  const Complex_t z = Series(kB, zeta);
  const std::uint32_t re = NzLimit(kNzFalseEasting + kNzRadius * z.imag(), __FILE__, __LINE__);
  const std::uint32_t rn = NzLimit(kNzFalseNorthing + kNzRadius * z.real(), __FILE__, __LINE__);
  easting = re;
  northing = rn;
}

void NewZealand_t::Unproject(RadianPosition_t& position, const Ellipsoid_t&, double easting, double northing) const {
  const Complex_t z((northing - kNzFalseNorthing) / kNzRadius, (easting - kNzFalseEasting) / kNzRadius);
  const Complex_t zeta0 = Series(kC, z);
  // One Newton step on z = sum Bn zeta^n.
  Complex_t numerator = z;
  Complex_t denominator{};
  Complex_t power{1.0, 0.0};  // zeta0^(n-1)
  // This is zeta0 - (f(zeta0) - z) / f'(zeta0) brought over one denominator. The denominator needs
  // zeta0^(n-1) and the numerator zeta0^n, so power must be multiplied between the two sums; for n
  // = 2 they gain 2 B2 zeta0 and B2 zeta0^2.
  for (int n = 1; n <= 6; ++n) {
    denominator += static_cast<double>(n) * kB[n - 1] * power;
    power *= zeta0;  // zeta0^n
    if (n >= 2) numerator += static_cast<double>(n - 1) * kB[n - 1] * power;
  }
  const Complex_t zeta = numerator / denominator;
  const double d = Series(kD, zeta.real());
  position = RadianPosition_t(d / kLatitudeUnit + kNzOriginLatitude, kNzOriginLongitude + zeta.imag());
}

double NewZealand_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  // Uses the transverse Mercator convergence about 173 E rather than the derivative of the
  // polynomial, and here the ellipsoid passed in does count.
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return UtmBase_t::Convergence(r.longitude - kNzOriginLongitude, r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
