/*
 * Writes a position as two square letters and two five-digit numbers, and reads such text back.
 * Format shifts into the datum, projects, moves the origin and splits each coordinate into a 500
 * km square, a 100 km square and a remainder. Parse adds the same parts up again and undoes the
 * origin shift before the inverse projection. Both directions share the constants below, so they
 * must stay in step.
 */
#include "geo/impl/GEO_BritNational.h"

#include <iomanip>
#include <string_view>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "geo/impl/GEO_NationalTm.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr double kCentralMeridian = -2.0 / kDegreesPerRadian;
constexpr double kScale = 0.9996012717;
// 64 bits wide, so that adding it to a 32-bit projected value cannot overflow.
constexpr std::int64_t kFalseEasting = 400000;
// Fixed: the same whatever the datum passed in.
constexpr std::int64_t kNorthingOffset = 5527064;

// The only first letters whose 500 km squares hold land of the grid.
constexpr wchar_t kFirstLetters[] = L"HJNOST";

// Remainder from 0 to 4 for negative values too, where % alone keeps the sign: -2 gives -2 + 5 =
// 3.
int Mod5(int value) { return ((value % 5) + 5) % 5; }

}  // namespace

Grids_t BritNational_t::GetId() const { return kGridBritishNational; }

PositionText_t BritNational_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  std::int32_t x = 0;
  std::int32_t y = 0;
  impl::ProjectAbout(r, datum.GetEllipsoid(), kCentralMeridian, kScale, x, y);
  const std::int64_t e = x + kFalseEasting;
  const std::int64_t n = y - kNorthingOffset;
  // The sign is tested first because integer division truncates towards zero: -1 / 500000 is 0 and
  // would pass as the first square. What remains is two squares east by three north.
  if (e < 0 || n < 0 || e / 500000 > 1 || n / 500000 > 2) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const int eSquare = static_cast<int>(e / 500000);
  const int nSquare = static_cast<int>(n / 500000);
  // Example: e = 651409 and n = 313177 give eSquare 1 and nSquare 0, so the first letter is at row
  // 1, column 3. The remainders 151409 and 313177 put the second at row 3, column 1, and the
  // digits are 51409 13177.
  const wchar_t first = impl::SquareLetter((nSquare + 1) % 5, (eSquare + 2) % 5);
  const wchar_t second =
      impl::SquareLetter(static_cast<int>((n % 500000) / 100000), static_cast<int>((e % 500000) / 100000));
  std::wostringstream out;
  out.imbue(std::locale::classic());
  // The fill character stays set but the width lasts for one number, so setw is repeated; 42 m is
  // written 00042.
  out << first << second << L' ' << std::setfill(L'0') << std::setw(5) << e % 100000 << L' ' << std::setw(5)
      << n % 100000;
  return PositionText_t(out.str(), r.height);
}

std::wstring BritNational_t::FormatLatitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

std::wstring BritNational_t::FormatLongitude(const Position_t&, const Datum_t&) const {
  throw glo::Assert_t(__FILE__, __LINE__);
}

Position_t BritNational_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  std::wstring zone;
  if (!in.ReadWord(zone)) impl::ThrowInvalidInput(5247, __FILE__, __LINE__);
  if (zone.size() != 2) impl::ThrowInvalidInput(5248, __FILE__, __LINE__);
  // Case matters here: a lower-case first letter is refused.
  if (std::wstring_view(kFirstLetters).find(zone[0]) == std::wstring_view::npos) {
    impl::ThrowInvalidInput(5284, __FILE__, __LINE__);
  }
  double e = 0.0;
  if (!in.ReadDouble(e)) impl::ThrowInvalidInput(5249, __FILE__, __LINE__);
  if (!(e >= 0.0)) impl::ThrowInvalidInput(5250, __FILE__, __LINE__);
  double n = 0.0;
  if (!in.ReadDouble(n)) impl::ThrowInvalidInput(5251, __FILE__, __LINE__);
  if (!(n >= 0.0)) impl::ThrowInvalidInput(5252, __FILE__, __LINE__);
  // Tested only after both numbers are read, so an unreadable northing is reported ahead of an
  // easting that is too large. 100000 itself belongs to the next square.
  if (e >= 100000.0) impl::ThrowInvalidInput(5253, __FILE__, __LINE__);
  if (n >= 100000.0) impl::ThrowInvalidInput(5254, __FILE__, __LINE__);
  int r = 0;
  int c = 0;
  if (!impl::FindSquareLetter(zone[0], r, c)) impl::ThrowInvalidInput(5255, __FILE__, __LINE__);
  // Undoes the letter shift of Format: row 1, column 3 gives e0 = 500000 and n0 = 0. This must
  // come before the second lookup, which reuses r and c.
  double e0 = Mod5(c - 2) * 500000.0;
  double n0 = Mod5(r - 1) * 500000.0;
  if (!impl::FindSquareLetter(zone[1], r, c)) impl::ThrowInvalidInput(5256, __FILE__, __LINE__);
  e0 += c * 100000.0;
  n0 += r * 100000.0;
  return impl::PositionFromTm(e0 + e - kFalseEasting, n0 + n + kNorthingOffset, kCentralMeridian, kScale, text, datum,
                              5252);
}

double BritNational_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  return Convergence(r.longitude - kCentralMeridian, r.latitude, datum.GetEllipsoid());
}

}  // namespace geo
