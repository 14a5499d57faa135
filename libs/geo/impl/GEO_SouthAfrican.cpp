/*
 * Writes and reads South African grid text: a zone number, then Y with the westing and X with the
 * southing. The zone number is itself the central meridian in degrees east, and SaZone picks it
 * from the longitude when writing. The projection counts metres east and north, so Format and
 * Parse both negate the two coordinates, and a change of sign in one must be made in the other.
 */
#include "geo/impl/GEO_SouthAfrican.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "geo/impl/GEO_NationalTm.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// The odd zone (15 to 33) of a position in the datum: the whole degrees of
// its longitude, plus one when even.
int SaZone(const RadianPosition_t& r) {
  const double whole = std::trunc(impl::ZoneLongitudeDegrees(r));
  // Tested as a double before the cast, so a huge value never reaches int. 14.2 gives 14 and then
  // zone 15, while 34.1 is refused.
  if (!(whole >= 14.0 && whole <= 33.0)) throw glo::OutOfRange_t(__FILE__, __LINE__);
  int zone = static_cast<int>(whole);
  if (zone % 2 == 0) ++zone;
  if (zone < 15 || zone > 33) throw glo::OutOfRange_t(__FILE__, __LINE__);
  return zone;
}

double SaCentralMeridian(int zone) { return zone / kDegreesPerRadian; }

}  // namespace

Grids_t SouthAfrican_t::GetId() const { return kGridSouthAfrican; }

PositionText_t SouthAfrican_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  const int zone = SaZone(r);
  std::int32_t x = 0;
  std::int32_t y = 0;
  impl::ProjectAbout(r, datum.GetEllipsoid(), SaCentralMeridian(zone), 1.0, x, y);
  if (y > 0) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // Widened before the negation, since the lowest 32-bit value has no positive counterpart in 32
  // bits.
  const std::int64_t westing = -std::int64_t{x};
  const std::int64_t southing = -std::int64_t{y};
  std::wostringstream out;
  out.imbue(std::locale::classic());
  // std::internal puts the padding after the sign, so a westing of -12345 is written Y-012345. The
  // width applies to the westing alone.
  out << zone << L" Y" << std::internal << std::setfill(L'0') << std::setw(7) << westing << L" X" << southing;
  return PositionText_t(out.str(), r.height);
}

std::wstring SouthAfrican_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring SouthAfrican_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

Position_t SouthAfrican_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  int zone = 0;
  if (!in.ReadInt(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  if (zone < 15 || zone > 33) impl::ThrowInvalidInput(5366, __FILE__, __LINE__);
  std::wstring word;
  if (!in.ReadWord(word)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  if (word[0] != L'Y' && word[0] != L'y') impl::ThrowInvalidInput(5369, __FILE__, __LINE__);
  double westing = 0.0;
  // The letter test above also turns away an empty word, for which substr(1) would throw.
  if (!impl::ReadNumber(word.substr(1), westing)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  if (!(westing >= -999999.0 && westing <= 999999.0)) impl::ThrowInvalidInput(5367, __FILE__, __LINE__);
  if (!in.ReadWord(word)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (word[0] != L'X' && word[0] != L'x') impl::ThrowInvalidInput(5370, __FILE__, __LINE__);
  double southing = 0.0;
  if (!impl::ReadNumber(word.substr(1), southing)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (!(southing >= 0.0)) impl::ThrowInvalidInput(5252, __FILE__, __LINE__);
  if (southing > 9999999.0) impl::ThrowInvalidInput(5368, __FILE__, __LINE__);
  return impl::PositionFromTm(-westing, -southing, SaCentralMeridian(zone), 1.0, text, datum, 5252);
}

double SouthAfrican_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  // The zone comes from the position in the datum, as in Format, so both measure from the same
  // meridian.
  const int zone = SaZone(impl::PositionInDatum(position, datum));
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return Convergence(r.longitude - SaCentralMeridian(zone), r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
