/*
 * Projects positions onto a skewed conformal grid and writes them as two square letters, easting
 * and northing. Project goes from the ellipsoid to a conformal sphere, computes u and v along and
 * across a slanting line, and turns them into grid axes; Unproject undoes this in reverse order.
 * The slant has sine 0.6 and cosine 0.8, which is why these two numbers recur throughout and must
 * change together. Format and Parse wrap the pair with the datum shift and the text, and Parse
 * relies on the numbers alone.
 */
#include "geo/impl/GEO_WestMalaysian.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_ConformalSphere.h"
#include "geo/impl/GEO_GridSupport.h"
#include "geo/impl/GEO_NationalTm.h"
#include "geo/impl/GEO_ProjectionMath.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr double kRsoCentreLatitude = 4.0;  // degrees
constexpr double kRsoScale = 0.99984;
constexpr double kRsoOriginLongitude = 105.236442875 / kDegreesPerRadian;
constexpr double kRsoFalseEasting = 804671.299784;
// These two products are the false easting as seen along v and u, so Unproject can remove it after
// turning the axes back. They must follow any change of the value above.
constexpr double kRsoFalseEastingCos = 643737.0398272;  // 0.8 x false easting
constexpr double kRsoFalseEastingSin = 482802.7798704;  // 0.6 x false easting

// Unrounded coordinates below 0 or of 999999.5 or more lie outside the
// grid (NaN too); the others round into 0 to 999999.
std::uint32_t RsoLimit(double value, const char* sourceFile, unsigned line) {
  // The upper bound is 999999.5 because that value would round to 1000000, which has seven digits;
  // 999999.4 still gives 999999.
  if (!(value >= 0.0 && value < 999999.5)) throw glo::OutOfRange_t(sourceFile, line);
  return Zoneless_t::RoundCoordinate(value, sourceFile, line);
}

}  // namespace

// The results are assigned only after both limits have passed, so a position outside the grid
// throws and leaves the caller's values unchanged.
void WestMalaysian_t::Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::wstring& letters,
                              std::uint32_t& easting, std::uint32_t& northing) const {
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(ellipsoid, kRsoCentreLatitude, kRsoScale);
  const double e = impl::Eccentricity(ellipsoid);
  const double w = sphere.B * impl::SphereIsometricLatitude(position.latitude, e) + sphere.K;
  // Counted positive to the west, the opposite of longitude; Unproject therefore subtracts l from
  // the origin.
  const double l = sphere.B * (kRsoOriginLongitude - position.longitude);
  const double u = sphere.radius * std::atan((0.8 * std::sinh(w) + 0.6 * std::sin(l)) / std::cos(l));
  const double q = (0.6 * std::sinh(w) - 0.8 * std::sin(l)) / std::cosh(w);
  // This is radius times atanh(q). At w = 0 and l = 0 both u and v are 0, and the point lands on
  // the false easting with northing 0.
  const double v = 0.5 * sphere.radius * std::log((1.0 + q) / (1.0 - q));
  const std::uint32_t re = RsoLimit(0.8 * v - 0.6 * u + kRsoFalseEasting, __FILE__, __LINE__);
  const std::uint32_t rn = RsoLimit(0.8 * u + 0.6 * v, __FILE__, __LINE__);
  std::wstring l2;
  // The first letter names the 500 km square and the second the 100 km square in it, row before
  // column. Easting 612345 and northing 487654 give (0, 1), then (4, 1).
  l2 += impl::SquareLetter(static_cast<int>((rn / 500000) % 5), static_cast<int>((re / 500000) % 5));
  l2 += impl::SquareLetter(static_cast<int>((rn % 500000) / 100000), static_cast<int>((re % 500000) / 100000));
  letters = l2;
  easting = re;
  northing = rn;
}

void WestMalaysian_t::Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                                double northing) const {
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(ellipsoid, kRsoCentreLatitude, kRsoScale);
  const double e = impl::Eccentricity(ellipsoid);
  const double e2 = e * e;
  // Turning back by the same angle separates v from u: 0.8 E + 0.6 N is v plus 0.8 times the false
  // easting, as the u terms cancel.
  const double v = (0.8 * easting + 0.6 * northing - kRsoFalseEastingCos) / sphere.radius;
  const double u = (0.8 * northing - 0.6 * easting + kRsoFalseEastingSin) / sphere.radius;
  const double l = std::atan((-0.8 * std::sinh(v) + 0.6 * std::sin(u)) / std::cos(u));
  const double lambda = kRsoOriginLongitude - l / sphere.B;
  const double q = (0.8 * std::sin(u) + 0.6 * std::sinh(v)) / std::cosh(v);
  const double psi = (0.5 * std::log((1.0 + q) / (1.0 - q)) - sphere.K) / sphere.B;
  // Near the equator isometric latitude and latitude are almost equal, so psi itself serves as the
  // first guess.
  double phi = psi;
  for (int i = 0; i < 10; ++i) {
    const double s = std::sin(phi);
    // A Newton step: the miss in isometric latitude divided by its derivative, (1 - e2) / ((1 - e2
    // sin^2 phi) cos phi).
    const double change = (psi - impl::SphereIsometricLatitude(phi, e)) * (1.0 - e2 * s * s) * std::cos(phi) / (1.0 - e2);
    phi += change;
    // Stops once a step is under about half a metre on the ground; that step has already been
    // added.
    if (change > -0.5 / ellipsoid.a && change < 0.5 / ellipsoid.a) break;
  }
  position = RadianPosition_t(phi, lambda);
}

PositionText_t WestMalaysian_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  std::wstring letters;
  std::uint32_t easting = 0;
  std::uint32_t northing = 0;
  Project(r, datum.GetEllipsoid(), letters, easting, northing);
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << letters << L' ' << easting << L' ' << northing;
  return PositionText_t(out.str(), r.height);
}

// The slant mixes latitude and longitude into both coordinates, so neither has a text of its own;
// Format gives the pair.
std::wstring WestMalaysian_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring WestMalaysian_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

// Expects the order that Format writes: letters, easting, northing. Fractions of a metre are
// accepted and used unrounded.
Position_t WestMalaysian_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  std::wstring zone;
  if (!in.ReadWord(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  // The letters only repeat what the numbers say: neither tested nor used.
  if (zone.size() != 2) impl::ThrowInvalidInput(5248, __FILE__, __LINE__);
  double easting = 0.0;
  if (!in.ReadDouble(easting)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  // The negated test catches NaN as well as negative values. Too large a value has its own number,
  // so the caller can tell the two apart.
  if (!(easting >= 0.0)) impl::ThrowInvalidInput(5250, __FILE__, __LINE__);
  if (easting >= 1000000.0) impl::ThrowInvalidInput(5308, __FILE__, __LINE__);
  double northing = 0.0;
  if (!in.ReadDouble(northing)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (!(northing >= 0.0)) impl::ThrowInvalidInput(5252, __FILE__, __LINE__);
  if (northing >= 1000000.0) impl::ThrowInvalidInput(5309, __FILE__, __LINE__);
  RadianPosition_t r;
  Unproject(r, datum.GetEllipsoid(), easting, northing);
  return impl::PositionFromText(r, text.altitude, datum, 5252);
}

// The second arctangent takes off the slant of the u and v axes, whose slope is 0.6 / 0.8 = 0.75.
// At w = 0 and l = 0 the two cancel and the result is 0 degrees.
double WestMalaysian_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  const Ellipsoid_t ellipsoid = datum.GetEllipsoid();
  const impl::ConformalSphere_t sphere = impl::ConformalSphereOf(ellipsoid, kRsoCentreLatitude, kRsoScale);
  const double w = sphere.B * impl::SphereIsometricLatitude(r.latitude, impl::Eccentricity(ellipsoid)) + sphere.K;
  const double l = sphere.B * (kRsoOriginLongitude - r.longitude);
  return (std::atan(-0.75 / (std::cosh(w) * std::cos(l)) - std::tanh(w) * std::tan(l)) - std::atan(-0.75)) *
         kDegreesPerRadian;
}

}  // namespace geo
