/*
 * Turns positions into "easting northing" text and back for grids whose projection a subclass
 * supplies. Format shifts the position into the datum before it calls Project; Parse reads two
 * numbers, calls Unproject and shifts the result back to WGS 84. The two static helpers round and
 * range-check projected metres on behalf of the projections.
 */
#include "geo/GEO_Zoneless.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {

PositionText_t Zoneless_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  std::uint32_t easting = 0;
  std::uint32_t northing = 0;
  Project(r, datum.GetEllipsoid(), easting, northing);
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << easting << L' ' << northing;
  return PositionText_t(out.str(), r.height);
}

std::wstring Zoneless_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t("GEO_Zoneless", 43);
}

std::wstring Zoneless_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t("GEO_Zoneless", 54);
}

Position_t Zoneless_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  // Reading order fixes which message the user gets: a bad easting is reported before the northing
  // is looked at.
  const double easting = in.ReadCoordinate(5249, 5250, kMaxCoordinate);
  const double northing = in.ReadCoordinate(5251, 5252, kMaxCoordinate);
  RadianPosition_t r;
  Unproject(r, datum.GetEllipsoid(), easting, northing);
  return impl::PositionFromText(r, text.altitude, datum, 5252);
}

std::uint32_t Zoneless_t::RoundCoordinate(double metres, const char* sourceFile, unsigned line) {
  // Adding the half and truncating lets -0.4 through as 0, which is why SetCoordinates tests the
  // sign before rounding.
  const double rounded = std::trunc(metres >= 0.0 ? metres + 0.5 : metres - 0.5);
  if (!(rounded >= 0.0 && rounded <= kMaxCoordinate)) throw glo::OutOfRange_t(sourceFile, line);
  return static_cast<std::uint32_t>(rounded);
}

void Zoneless_t::SetCoordinates(double e, double n, std::uint32_t& easting, std::uint32_t& northing,
                                const char* sourceFile, unsigned line) {
  // On the unrounded values, written so that NaN fails too.
  if (!(e >= 0.0) || !(n >= 0.0)) throw glo::OutOfRange_t(sourceFile, line);
  // Both go into locals first, so a northing that throws leaves the caller's easting untouched.
  const std::uint32_t re = RoundCoordinate(e, sourceFile, line);
  const std::uint32_t rn = RoundCoordinate(n, sourceFile, line);
  easting = re;
  northing = rn;
}

}  // namespace geo
