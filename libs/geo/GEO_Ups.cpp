/*
 * Converts positions to and from polar grid text. Format shifts the position into the datum,
 * refuses latitudes that UTM covers, and lets Project round what ProjectExact computes. Parse runs
 * the other way: it checks the zone letter, reads two coordinates and passes them to Unproject.
 * The projection functions are static and work in radians, while the area test and GetConvergence
 * work in degrees.
 */
#include "geo/GEO_Ups.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/GEO_UtmBase.h"
#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr double kUpsHalfPi = 1.570796326794895;
constexpr double kRadiusDivisor = 12637640.0;
constexpr double kInternationalFlattening = 0.003367003367003367;  // 1/297

// Both comparisons are strict, so exactly 84 and exactly -80 degrees belong to this grid, and
// Format accepts them.
bool InUtmArea(double latitudeDegrees) { return latitudeDegrees > -80.0 && latitudeDegrees < 84.0; }

}  // namespace

void Ups_t::ProjectExact(double phi, double lambda, wchar_t& zone, double& easting, double& northing) {
  const bool north = phi >= 0.0;
  const double c = north ? kUpsHalfPi - phi : kUpsHalfPi + phi;
  const double c2 = c * c;
  // Radius from the pole as an odd series in the colatitude.
  const double rho =
      c * (6361536.988459 + c2 * (508600.09984 + c2 * (53122.087 + c2 * (5252.83 + c2 * (539.4 + c2 * 54.0)))));
  // At latitude 84 the series gives a radius of about 666763 m, so at longitude 0 the northing is
  // 2000000 - 666763 = 1333237. A point with x exactly 0 goes to the eastern zone, Z or B.
  const double x = rho * std::sin(lambda);
  const double y = rho * std::cos(lambda);
  easting = kFalseOrigin + x;
  northing = north ? kFalseOrigin - y : kFalseOrigin + y;
  if (x < 0.0) {
    zone = north ? L'Y' : L'A';
  } else {
    zone = north ? L'Z' : L'B';
  }
}

void Ups_t::Project(double phi, double lambda, wchar_t& zone, std::int32_t& easting, std::int32_t& northing) {
  double e = 0.0;
  double n = 0.0;
  wchar_t z = 0;
  ProjectExact(phi, lambda, z, e, n);
  // Both values are rounded before any output is assigned, so a throw leaves the caller's
  // variables untouched.
  const std::int32_t re = UtmBase_t::RoundMetres(e, __FILE__, __LINE__);
  const std::int32_t rn = UtmBase_t::RoundMetres(n, __FILE__, __LINE__);
  zone = z;
  easting = re;
  northing = rn;
}

RadianPosition_t Ups_t::Unproject(wchar_t zone, double easting, double northing) {
  const bool south = zone == L'A' || zone == L'B';
  const double x = easting - kFalseOrigin;
  const double y = south ? northing - kFalseOrigin : kFalseOrigin - northing;
  double lambda = 0.0;
  if (y != 0.0) {
    lambda = std::atan(x / y);
    // atan covers only the half plane with y above 0, hence the half turn. Zone Y with 1999000,
    // 2001000 gives x = y = -1000, so 45 + 180 = 225 degrees; longitudes here run from -90 to
    // below 270.
    if (y < 0.0) lambda += kPi;
  } else if (x > 0.0) {
    lambda = kUpsHalfPi;
  } else if (x < 0.0) {
    lambda = -kUpsHalfPi;
  }
  const double rho = std::sqrt(x * x + y * y);
  // This is the conformal latitude, and the sine series below turns it into the geodetic one. The
  // series is odd, so flipping the sign for the south is enough.
  double chi = kUpsHalfPi - 2.0 * std::atan(rho / kRadiusDivisor);
  if (south) chi = -chi;
  const double e2 = 2.0 * kInternationalFlattening - kInternationalFlattening * kInternationalFlattening;
  const double e4 = e2 * e2;
  const double e6 = e4 * e2;
  const double e8 = e4 * e4;
  const double phi = chi + (e2 / 2.0 + 5.0 * e4 / 24.0 + e6 / 12.0 + 13.0 * e8 / 360.0) * std::sin(2.0 * chi) +
                     (7.0 * e4 / 48.0 + 29.0 * e6 / 240.0 + 811.0 * e8 / 11520.0) * std::sin(4.0 * chi);
  return RadianPosition_t(phi, lambda);
}

PositionText_t Ups_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  if (InUtmArea(r.latitude * kDegreesPerRadian)) throw glo::OutOfRange_t("GEO_Ups", 236);
  wchar_t zone = 0;
  std::int32_t easting = 0;
  std::int32_t northing = 0;
  Project(r.latitude, r.longitude, zone, easting, northing);
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << zone << L' ' << easting << L' ' << northing;
  return PositionText_t(out.str(), r.height);
}

std::wstring Ups_t::FormatLatitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Ups", 50); }

std::wstring Ups_t::FormatLongitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Ups", 61); }

Position_t Ups_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  std::wstring zone;
  if (!in.ReadWord(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  if (zone.size() > 1) impl::ThrowInvalidInput(5282, __FILE__, __LINE__);
  const wchar_t z = zone[0];
  // An empty word would be refused here too, since its element 0 is the null character.
  if (z != L'A' && z != L'B' && z != L'Y' && z != L'Z') impl::ThrowInvalidInput(5298, __FILE__, __LINE__);
  const double easting = in.ReadCoordinate(5249, 5250, kMaxCoordinate);
  const double northing = in.ReadCoordinate(5251, 5252, kMaxCoordinate);
  return impl::PositionFromText(Unproject(z, easting, northing), text.altitude, datum, 5252);
}

double Ups_t::GetConvergence(const Position_t& position, const Datum_t& /*datum*/) const {
  const double latitude = position.GetLatitudeDegrees();
  if (InUtmArea(latitude)) throw glo::OutOfRange_t("GEO_Ups", 92);
  const double longitude = position.GetLongitudeDegrees();
  // In degrees: longitude 30 gives 30 near the north pole and -30 near the south pole.
  return latitude < 0.0 ? -longitude : longitude;
}

}  // namespace geo
