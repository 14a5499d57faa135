#pragma once
// Steps shared by the national transverse Mercator grids: the projection
// about a central meridian, the way back to a WGS 84 position, and the
// 25-letter square table of the British, Irish and West Malaysian grids.

#include <cstdint>
#include <string>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"

namespace geo::impl {

// "VWXYZQRSTULMNOPFGHJKABCDE": five rows of five letters from south to north,
// each row from west to east; the letter at row r, column c is r * 5 + c.
inline constexpr wchar_t kSquareLetters[] = L"VWXYZQRSTULMNOPFGHJKABCDE";
// The letter at row, column (each 0 to 4).
wchar_t SquareLetter(int row, int column);
// The row and column of a letter; false when the table does not hold it.
bool FindSquareLetter(wchar_t letter, int& row, int& column);

// The transverse Mercator coordinates, in whole metres, of a position in the
// datum about the central meridian (radians).
void ProjectAbout(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double centralMeridian, double k0,
                  std::int32_t& x, std::int32_t& y);

// The WGS 84 position of transverse Mercator coordinates read from text: the
// inverse series, the central meridian added back, the text's altitude and
// the shift out of the datum. Coordinates beyond a pole fail as text with
// message.
Position_t PositionFromTm(double x, double y, double centralMeridian, double k0, const PositionText_t& text,
                          const Datum_t& datum, unsigned message);

// The longitude in degrees of a position in the datum; not finite throws
// glo::OutOfRange_t.
double LongitudeDegrees(const RadianPosition_t& position);
// The same moved away from zero by half a semicircle, for the zone rules: a
// stored longitude lies up to half a semicircle from the value it was set to
// (7.5 degrees is stored as 7.49999997), and a zone boundary typed exactly
// must pick the zone the rule names for that value.
double ZoneLongitudeDegrees(const RadianPosition_t& position);

}  // namespace geo::impl
