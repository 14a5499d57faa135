/*
 * Writes and reads "zone easting northing" text for a grid of six zones, each projected about its
 * own meridian at scale 1. Format picks the zone from the longitude in the datum, projects about
 * that zone's meridian and adds the false easting. Parse takes the zone from the text instead and
 * reverses the steps.
 */
#include "geo/impl/GEO_GaussKrueger.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "geo/impl/GEO_NationalTm.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// The same in each zone: the zone number is a separate word of the text, not part of the easting.
constexpr double kGkFalseEasting = 500000.0;

// The zone (0 to 5) of a position in the datum: its longitude over 3
// degrees, rounded half away from zero.
int GkZone(const RadianPosition_t& r) {
  // Example: longitude 10.4 gives 3.47, then 3.97, truncated to zone 3. Longitudes strictly
  // between -1.5 and 16.5 find a zone.
  const double third = impl::ZoneLongitudeDegrees(r) / 3.0;
  const double zone = std::trunc(third >= 0.0 ? third + 0.5 : third - 0.5);
  // Tested as a double, so NaN and huge values throw before the conversion to int.
  if (!(zone >= 0.0 && zone <= 5.0)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return static_cast<int>(zone);
}

// In radians; zone 3 lies about 9 degrees east.
double GkCentralMeridian(int zone) { return 3.0 * zone / kDegreesPerRadian; }

}  // namespace

Grids_t GaussKrueger_t::GetId() const { return kGridGaussKrueger; }

PositionText_t GaussKrueger_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  const int zone = GkZone(r);
  std::int32_t x = 0;
  std::int32_t y = 0;
  impl::ProjectAbout(r, datum.GetEllipsoid(), GkCentralMeridian(zone), 1.0, x, y);
  const std::int64_t e = x + static_cast<std::int64_t>(kGkFalseEasting);
  const std::int64_t n = y;
  // Parse refuses negative numbers, so none may be written.
  if (e < 0 || n < 0) throw glo::OutOfRange_t(__FILE__, __LINE__);
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << zone << L' ' << e << L' ' << n;
  return PositionText_t(out.str(), r.height);
}

std::wstring GaussKrueger_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring GaussKrueger_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

Position_t GaussKrueger_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  int zone = 0;
  // Reading stops at the first character that cannot belong to an integer: "3.5" gives zone 3 and
  // leaves ".5" to be read as the easting.
  if (!in.ReadInt(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  if (zone < 0 || zone > 5) impl::ThrowInvalidInput(5257, __FILE__, __LINE__);
  double e = 0.0;
  if (!in.ReadDouble(e)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  if (!(e >= 0.0)) impl::ThrowInvalidInput(5250, __FILE__, __LINE__);
  double n = 0.0;
  if (!in.ReadDouble(n)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (!(n >= 0.0)) impl::ThrowInvalidInput(5252, __FILE__, __LINE__);
  // The easting has no upper bound here, so a text may name a point beyond its zone's edge;
  // formatting that point again can give the neighbouring zone.
  return impl::PositionFromTm(e - kGkFalseEasting, n, GkCentralMeridian(zone), 1.0, text, datum, 5252);
}

double GaussKrueger_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  // The zone comes from the shifted position, as in Format, so the angle refers to the meridian of
  // the zone that the text shows. Outside the zones this throws.
  const int zone = GkZone(impl::PositionInDatum(position, datum));
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return Convergence(r.longitude - GkCentralMeridian(zone), r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
