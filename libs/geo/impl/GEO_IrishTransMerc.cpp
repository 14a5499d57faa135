/*
 * Turns positions into Irish grid text and back. Format shifts the position into the datum,
 * projects it about 8 degrees west, moves the origin and splits the metres into a 100 km square
 * letter and remainders below 100000; Parse checks the text field by field and undoes those steps.
 * Both directions share the scale, meridian and offsets defined here, so changing one of them
 * moves the place that an existing text names.
 */
#include "geo/impl/GEO_IrishTransMerc.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "geo/impl/GEO_NationalTm.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr double kIrishCentralMeridian = -8.0 / kDegreesPerRadian;
constexpr double kIrishScale = 1.000035;
constexpr std::int64_t kIrishFalseEasting = 200000;
// Fixed: the same whatever the datum passed in. (The published false
// northing gives 5679822.876 here; stored texts rely on this value.)
constexpr std::int64_t kIrishNorthingOffset = 5679822;

}  // namespace

Grids_t IrishTransMerc_t::GetId() const { return kGridIrishNational; }

PositionText_t IrishTransMerc_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  std::int32_t x = 0;
  std::int32_t y = 0;
  impl::ProjectAbout(r, datum.GetEllipsoid(), kIrishCentralMeridian, kIrishScale, x, y);
  const std::int64_t e = x + kIrishFalseEasting;
  const std::int64_t n = y - kIrishNorthingOffset;
  // The sign tests must stay beside the divisions: -1 / 100000 truncates to 0 and would pass as
  // the first square. The limit of 5 matches the five rows and five columns of letters.
  if (e < 0 || n < 0 || e / 100000 >= 5 || n / 100000 >= 5) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // Easting 315904 and northing 234671 give column 3 and row 2, hence the letter O and the text
  // "IO 15904 34671".
  const wchar_t second = impl::SquareLetter(static_cast<int>(n / 100000), static_cast<int>(e / 100000));
  std::wostringstream out;
  out.imbue(std::locale::classic());
  out << L'I' << second << L' ' << std::setfill(L'0') << std::setw(5) << e % 100000 << L' ' << std::setw(5)
      << n % 100000;
  return PositionText_t(out.str(), r.height);
}

std::wstring IrishTransMerc_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring IrishTransMerc_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

Position_t IrishTransMerc_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  std::wstring zone;
  if (!in.ReadWord(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  if (zone.size() != 2) impl::ThrowInvalidInput(5248, __FILE__, __LINE__);
  if (zone[0] != L'I') impl::ThrowInvalidInput(5258, __FILE__, __LINE__);
  double e = 0.0;
  if (!in.ReadDouble(e)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  // Written as a negated comparison so that NaN is refused as well.
  if (!(e >= 0.0)) impl::ThrowInvalidInput(5250, __FILE__, __LINE__);
  if (e >= 100000.0) impl::ThrowInvalidInput(5253, __FILE__, __LINE__);
  double n = 0.0;
  if (!in.ReadDouble(n)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (!(n >= 0.0)) impl::ThrowInvalidInput(5252, __FILE__, __LINE__);
  if (n >= 100000.0) impl::ThrowInvalidInput(5254, __FILE__, __LINE__);
  int r = 0;
  int c = 0;
  if (!impl::FindSquareLetter(zone[1], r, c)) impl::ThrowInvalidInput(5256, __FILE__, __LINE__);
  // Message 5252, also used above for a negative northing, reports coordinates beyond a pole.
  return impl::PositionFromTm(c * 100000.0 + e - kIrishFalseEasting, r * 100000.0 + n + kIrishNorthingOffset, kIrishCentralMeridian,
                              kIrishScale, text, datum, 5252);
}

double IrishTransMerc_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return Convergence(r.longitude - kIrishCentralMeridian, r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
