/*
 * Converts between positions and MGRS references, and cuts a zone's grid lines at the 100 km
 * squares so that each piece can carry its square's letters. Latitudes strictly between -80 and 84
 * go through UTM, the rest through the polar projection; in Parse the band letter makes that
 * choice. Format, Parse and the grid lines all take the row shift from RowLetterOffset, and they
 * must keep doing so, or a written reference would read back in another square.
 */
#include "geo/GEO_Mgrs.h"

#include <cmath>
#include <cwchar>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

constexpr std::int32_t kSquare = 100000;

// Built-in division cuts towards zero, which would merge the squares on both sides of 0. Here -1 /
// 100000 gives -1, so squares left of the false easting get their own numbers.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Rounds up by flooring the negated value: 250000 / 100000 floors -2.5 to -3 and returns 3.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

// "%05d" of the value within its square, appended. The digits are written
// by hand: the wide printf's set-up took most of a reference's time.
void AppendFiveDigits(std::wstring& text, std::int32_t value) {
  // Drops the part that the square letters already express: 1234567 leaves 34567, and 500042
  // leaves 42, written 00042.
  const int v = static_cast<int>(value % kSquare);
  // The remainder keeps the sign of the value, and the digit loop below works for non-negative
  // numbers alone.
  if (v < 0) {
    wchar_t signed_[8];
    std::swprintf(signed_, 8, L"%05d", v);
    text += signed_;
    return;
  }
  wchar_t digits[5];
  int rest = v;
  for (int i = 4; i >= 0; --i, rest /= 10) digits[i] = static_cast<wchar_t>(L'0' + rest % 10);
  text.append(digits, 5);
}

// A and B are the southern polar letters, Y and Z the northern ones. These bands have no zone
// number.
bool IsPolarZone(wchar_t band) { return band == L'A' || band == L'B' || band == L'Y' || band == L'Z'; }

// The value of a half of the digit group in metres: n digits name a square
// of 10^(5 - n) metres, so "48" is 48000; more than five digits are
// fractions of a metre.
double DigitsValue(const std::wstring& digits) {
  // A reference may stop after its letters; it then names the south-west corner of the square.
  if (digits.empty()) return 0.0;
  if (digits.find_first_not_of(L"0123456789") != std::wstring::npos) {
    impl::ThrowInvalidInput(5277, __FILE__, __LINE__);
  }
  double whole = 0.0;
  const std::size_t wholeDigits = std::min<std::size_t>(digits.size(), 5);
  for (std::size_t i = 0; i < wholeDigits; ++i) whole = whole * 10.0 + (digits[i] - L'0');
  // Pads short groups to metres. A group of seven digits such as "1234567" skips this and becomes
  // 12345 plus 0.67.
  for (std::size_t i = wholeDigits; i < 5; ++i) whole *= 10.0;
  // Only the first few extra digits can matter to a double.
  double fraction = 0.0;
  double unit = 0.1;
  for (std::size_t i = 5; i < digits.size() && i < 20; ++i, unit /= 10.0) fraction += (digits[i] - L'0') * unit;
  return whole + fraction;
}

// The next character after blanks, as an upper-case letter: case carries no
// meaning in a reference, and a lower-case band must not read as polar.
void NextLetter(impl::TextReader_t& in, wchar_t& c, unsigned missing, unsigned notLetter) {
  if (!in.ReadChar(c)) impl::ThrowInvalidInput(missing, __FILE__, __LINE__);
  if (!impl::IsAsciiLetter(c)) impl::ThrowInvalidInput(notLetter, __FILE__, __LINE__);
  c = impl::ToAsciiUpper(c);
}

// The band's lowest northing in units of 100 km: the row of the band's
// southern edge where it lies lowest in any zone (on the central meridian in
// the north, at a zone's edge in the south), bands C to X. Bands are 8 degrees
// but the rows they span are not evenly spread: towards the poles a degree
// holds more northing, so W and X begin a row lower than an even spread says.
std::int64_t BandLowestRow(wchar_t band) {
  static constexpr std::int8_t kLowest[] = {11, 20, 28, 37, 46, 55, 64, 73, 82, 91,
                                            0,  8,  17, 26, 35, 44, 53, 62, 70, 79};
  // The first ten entries are the southern bands C to M, whose rows include the false northing of
  // 10000 km, so M starts at 91. N starts again at 0 on the equator.
  return kLowest[UtmBase_t::GridLetterIndex(band) - UtmBase_t::GridLetterIndex(L'C')];
}

}  // namespace

// Eighteen letters for the 100 km columns of one half of the polar grid. Format indexes the string
// and Parse searches it, so the order fixes the meaning.
const std::wstring& Mgrs_t::PolarColumnLetters() {
  static const std::wstring letters = L"ABCFGHJKLPQRSTUXYZ";
  return letters;
}

int Mgrs_t::RowLetterOffset(const Datum_t& datum, int zone) {
  const double a = datum.GetSemiMajorAxis();
  const double f = datum.GetFlattening();
  // Axis and flattening are compared exactly: a datum whose constants are rounded differently does
  // not match.
  const bool oldLettering = (datum.GetId() >= kDatumNad27First && datum.GetId() <= kDatumNad27Last) ||
                            (a == 6378249.145 && f == 0.003407561378699334) ||
                            (a == 6377397.155 && f == 0.003342773182174806) ||
                            (a == 6377483.865 && f == 0.003342773182174806);
  const bool odd = zone % 2 != 0;
  // Rows by which the lettering is shifted at northing 0: odd zones start at A and even ones at F,
  // or at L and R with the old lettering.
  return (oldLettering ? 10 : 0) + (odd ? 0 : 5);
}

void Mgrs_t::SquareLetters(int zone, std::int32_t easting, std::int32_t northing, int rowOffset, wchar_t& column,
                           wchar_t& row) {
  // Each zone set letters eight columns, from 100000 to 899999.
  const int columnInSet = easting / kSquare;
  // AddZoneGridLines relies on this exception to leave out squares without a letter.
  if (columnInSet < 1 || columnInSet > 8) throw glo::OutOfRange_t(__FILE__, __LINE__);
  // The letter sets repeat every three zones. Easting 500000 is column 5, so zone 31 gives E and
  // zone 32, eight letters on, gives N.
  column = GridLetter(columnInSet + 8 * ((zone - 1) % 3));
  // Row letters repeat every 20 squares, or 2000 km: northing 5300000 in zone 31 gives 53 % 20 + 1
  // = 14, which is P. Parse needs the band to undo this.
  row = GridLetter(static_cast<int>((northing / kSquare + rowOffset) % 20) + 1);
}

PositionText_t Mgrs_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  const double latitude = r.latitude * kDegreesPerRadian;
  std::wstring text;
  text.reserve(16);
  std::int32_t easting = 0;
  std::int32_t northing = 0;
  if (latitude >= 84.0 || latitude <= -80.0) {
    wchar_t zone = 0;
    Ups_t::Project(r.latitude, r.longitude, zone, easting, northing);
    // Each half restarts at the first letter: easting 2000000 gives index 0, and 1900000 gives 17,
    // the last letter of the western half.
    const int k = easting >= 2000000 ? easting / kSquare - 20 : easting / kSquare - 2;
    if (k < 0 || k > 17) throw glo::Assert_t("GEO_Mgrs", 106);
    // GridLetter counts from 1, so at the pole, northing 2000000, the north gets 20 - 12 = 8, H,
    // and the south 20 - 7 = 13, N.
    const int rowIndex = northing / kSquare - (zone == L'Y' || zone == L'Z' ? 12 : 7);
    text += zone;
    text += PolarColumnLetters()[static_cast<std::size_t>(k)];
    text += GridLetter(rowIndex);
  } else {
    wchar_t band = 0;
    int zone = 0;
    ToUtm(r, datum.GetEllipsoid(), band, zone, easting, northing);
    wchar_t column = 0;
    wchar_t row = 0;
    SquareLetters(zone, easting, northing, RowLetterOffset(datum, zone), column, row);
    if (zone < 0 || zone > 99) {
      text += std::to_wstring(zone);
    } else {
      // Zones below 10 get no leading zero.
      if (zone >= 10) text += static_cast<wchar_t>(L'0' + zone / 10);
      text += static_cast<wchar_t>(L'0' + zone % 10);
    }
    text += band;
    text += column;
    text += row;
  }
  AppendFiveDigits(text, easting);
  AppendFiveDigits(text, northing);
  return PositionText_t(text, r.height);
}

std::wstring Mgrs_t::FormatLatitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Mgrs", 44); }

std::wstring Mgrs_t::FormatLongitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Mgrs", 55); }

Position_t Mgrs_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  int zone = 0;
  // A leading letter means that no zone was given, which is accepted further down for polar bands
  // alone.
  const bool hasZone = !impl::IsAsciiLetter(in.PeekNonBlank());
  if (hasZone) {
    if (!in.ReadInt(zone)) impl::ThrowInvalidInput(5268, __FILE__, __LINE__);
    if (zone < 1 || zone > 60) impl::ThrowInvalidInput(5269, __FILE__, __LINE__);
  }
  wchar_t band = 0;
  wchar_t column = 0;
  wchar_t row = 0;
  NextLetter(in, band, 5270, 5271);
  if (!hasZone && !IsPolarZone(band)) impl::ThrowInvalidInput(5268, __FILE__, __LINE__);
  NextLetter(in, column, 5272, 5273);
  NextLetter(in, row, 5272, 5273);

  std::wstring digits;
  // Having no digits is fine at the end of the text; it is an error if something unreadable
  // follows the letters.
  if (!in.ReadWord(digits) && !in.AtEnd()) impl::ThrowInvalidInput(5274, __FILE__, __LINE__);
  // The first half of the digits is the easting and the second half the northing, so an odd count
  // can't be split.
  if (digits.size() % 2 != 0) impl::ThrowInvalidInput(5275, __FILE__, __LINE__);
  const double eastingDigits = DigitsValue(digits.substr(0, digits.size() / 2));
  const double northingDigits = DigitsValue(digits.substr(digits.size() / 2));

  RadianPosition_t r;
  if (!IsPolarZone(band)) {
    const int columnIndex = GridLetterIndex(column);
    // The remainder undoes the zone's letter set: E has index 4 and gives 500000.
    const double easting = ((columnIndex % 8) + 1) * double{kSquare} + eastingDigits;
    const std::int64_t lowest = BandLowestRow(band);
    // Finds the one row from lowest to lowest + 19 that bears this letter. In zone 31, band U,
    // lowest is 53: P gives 13 + 40 = 53 and stays, while A gives 40, lies below the band and is
    // raised by 20 to 60.
    std::int64_t b = GridLetterIndex(row) + 20 * (lowest / 20) - RowLetterOffset(datum, zone);
    if (b < lowest) b += 20 * CeilDiv(lowest - b, 20);
    const double northing = static_cast<double>(b) * kSquare + northingDigits;
    r = FromUtm(datum.GetEllipsoid(), band, zone, easting, northing);
  } else {
    const std::size_t t = PolarColumnLetters().find(column);
    if (t == std::wstring::npos) impl::ThrowInvalidInput(5276, std::wstring(1, column), __FILE__, __LINE__);
    const bool east = band == L'Z' || band == L'B';
    const bool south = band == L'A' || band == L'B';
    const double easting = (east ? 2000000.0 : 200000.0) + static_cast<double>(t) * kSquare + eastingDigits;
    // GridLetterIndex counts from 0, so the added 13 and 8 are one more than what Format
    // subtracts. H in the north gives 7 + 13 = 20, the pole again.
    const double northing = (GridLetterIndex(row) + (south ? 8 : 13)) * double{kSquare} + northingDigits;
    r = Ups_t::Unproject(band, easting, northing);
  }
  return impl::PositionFromText(r, text.altitude, datum, 5274);
}

double Mgrs_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const double latitude = position.GetLatitudeRadians() * kDegreesPerRadian;
  // The same limits as in Format: exactly -80 and 84 belong to the polar grid.
  if (latitude > -80.0 && latitude < 84.0) return m_utm.GetConvergence(position, datum);
  return m_ups.GetConvergence(position, datum);
}

GridLines_t Mgrs_t::GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const {
  return GridLinesAtSpacing(box, spacing, datum);
}

// Gives an upper bound for the lines AddZoneGridLines adds by its two loops, as lines are cut at
// each square. An area of 200 by 100 km on square edges with step 10000 counts 23 x 1 + 12 x 2 =
// 47, where the loops run 43 times. The step must not be 0, and east and north must not lie below
// west and south, since the differences become unsigned.
std::uint64_t Mgrs_t::CountZoneGridLines(std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                                         std::int32_t southNorthing, std::int32_t northNorthing) const {
  const auto rows = static_cast<std::uint64_t>(CeilDiv(northNorthing, kSquare) - FloorDiv(southNorthing, kSquare));
  const auto columns = static_cast<std::uint64_t>(CeilDiv(eastEasting - std::int64_t{kFalseEasting}, kSquare) -
                                                  FloorDiv(westEasting - std::int64_t{kFalseEasting}, kSquare));
  const auto width = static_cast<std::uint64_t>(eastEasting - westEasting);
  const auto height = static_cast<std::uint64_t>(northNorthing - southNorthing);
  return (width / step + columns + 1) * rows + (height / step + rows + 1) * columns;
}

void Mgrs_t::AddZoneGridLines(wchar_t band, int zone, std::int32_t step, std::int32_t westEasting,
                              std::int32_t eastEasting, std::int32_t southNorthing, std::int32_t northNorthing,
                              const Box_t& cell, const Datum_t& datum, GridLines_t& lines) const {
  const int rowOffset = RowLetterOffset(datum, zone);
  const std::wstring zoneBand = std::to_wstring(zone) + band;
  const std::int64_t firstRow = FloorDiv(southNorthing, kSquare);
  // The last row is included: a northern edge at exactly 5400000 gives 53, not the square that
  // begins there.
  const std::int64_t lastRow = CeilDiv(northNorthing, kSquare) - 1;
  const std::int64_t firstColumn = FloorDiv(westEasting - std::int64_t{kFalseEasting}, kSquare);
  const std::int64_t lastColumn = CeilDiv(eastEasting - std::int64_t{kFalseEasting}, kSquare) - 1;
  for (std::int64_t r = firstRow; r <= lastRow; ++r) {
    for (std::int64_t c = firstColumn; c <= lastColumn; ++c) {
      const std::int64_t squareWest = kFalseEasting + c * kSquare;
      const std::int64_t squareSouth = r * kSquare;
      // Limits the square to the part inside the requested area; a square left with no width or
      // height is passed over.
      const std::int64_t west = std::max<std::int64_t>(westEasting, squareWest);
      const std::int64_t east = std::min<std::int64_t>(eastEasting, squareWest + kSquare);
      const std::int64_t south = std::max<std::int64_t>(southNorthing, squareSouth);
      const std::int64_t north = std::min<std::int64_t>(northNorthing, squareSouth + kSquare);
      if (west >= east || south >= north) continue;
      wchar_t column = 0;
      wchar_t row = 0;
      try {
        SquareLetters(zone, static_cast<std::int32_t>(squareWest), static_cast<std::int32_t>(squareSouth), rowOffset,
                      column, row);
      } catch (const glo::OutOfRange_t&) {
        continue;  // a square outside the lettered columns
      }
      const std::wstring prefix = zoneBand + L" " + column + row + L" ";
      // A line on the boundary of two squares belongs to the square east
      // (north) of it, unless the cell ends there.
      const std::int64_t eastLimit = east == eastEasting ? east : east - 1;
      const std::int64_t northLimit = north == northNorthing ? north : north - 1;
      // Starts at the first multiple of the step, counted from the false easting, that is not west
      // of the square's part. If that part begins 88000 m before the false easting and the step is
      // 10000, the first line lies 80000 m before it.
      for (std::int64_t e = kFalseEasting + step * CeilDiv(west - kFalseEasting, step); e <= eastLimit; e += step) {
        AddSampledLine(band, zone, static_cast<double>(e), static_cast<double>(south), static_cast<double>(e),
                       static_cast<double>(north), cell, 1.0 / 30.0, datum,
                       prefix + std::to_wstring(((e % kSquare) + kSquare) % kSquare), lines);
      }
      // Northings count from 0. The line at 5340000 in zone 31, band U, column E is labelled "31U
      // EP 40000"; labels are not padded, so a line on a square's edge reads 0.
      for (std::int64_t n = step * CeilDiv(south, step); n <= northLimit; n += step) {
        AddSampledLine(band, zone, static_cast<double>(west), static_cast<double>(n), static_cast<double>(east),
                       static_cast<double>(n), cell, 2.0 / 30.0, datum,
                       prefix + std::to_wstring(((n % kSquare) + kSquare) % kSquare), lines);
      }
    }
  }
}

}  // namespace geo
