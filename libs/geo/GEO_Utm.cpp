/*
 * Writes and reads UTM text and draws the lines of the grid. Format and Parse mirror each other
 * around ToUtm and FromUtm, with the datum's ellipsoid used in both directions. GetGridLines hands
 * the box to GridLinesAtSpacing, while AddZoneGridLines and CountZoneGridLines deal with the lines
 * inside a single zone.
 */
#include "geo/GEO_Utm.h"

#include <cmath>
#include <locale>
#include <sstream>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {

PositionText_t Utm_t::Format(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = impl::PositionInDatum(position, datum);
  wchar_t band = 0;
  int zone = 0;
  std::int32_t easting = 0;
  std::int32_t northing = 0;
  ToUtm(r, datum.GetEllipsoid(), band, zone, easting, northing);
  std::wostringstream out;
  // The classic locale keeps digit grouping out of the numbers, which a user's locale could add.
  out.imbue(std::locale::classic());
  out << zone << L' ' << band << L' ' << easting << L' ' << northing;
  return PositionText_t(out.str(), r.height);
}

std::wstring Utm_t::FormatLatitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Utm", 50); }

std::wstring Utm_t::FormatLongitude(const Position_t&, const Datum_t&) const { throw glo::Assert_t("GEO_Utm", 61); }

Position_t Utm_t::Parse(const PositionText_t& text, const Datum_t& datum) const {
  impl::TextReader_t in(text.text);
  int zone = 0;
  if (!in.ReadInt(zone)) impl::ThrowInvalidInput(5268, __FILE__, __LINE__);
  if (zone < 1 || zone > 60) impl::ThrowInvalidInput(5302, __FILE__, __LINE__);
  std::wstring band;
  if (!in.ReadWord(band)) impl::ThrowInvalidInput(5270, __FILE__, __LINE__);
  if (band.size() > 1) impl::ThrowInvalidInput(5303, __FILE__, __LINE__);
  // Compared by character code, so a lower-case letter is refused: c (99) lies above X (88).
  if (band[0] < L'C' || band[0] > L'X') impl::ThrowInvalidInput(5304, __FILE__, __LINE__);
  const double easting = in.ReadCoordinate(5249, 5250, kMaxEasting);
  const double northing = in.ReadCoordinate(5251, 5252, kMaxNorthing);
  return impl::PositionFromText(FromUtm(datum.GetEllipsoid(), band[0], zone, easting, northing), text.altitude, datum,
                                5252);
}

double Utm_t::GetConvergence(const Position_t& position, const Datum_t& datum) const {
  const RadianPosition_t r = RadianPosition_t::FromPosition(position);
  // The band is needed as well as the longitude, because UTM zones are not equally wide
  // everywhere: in band V, zone 32 reaches west to 3 degrees east.
  const int zone = ZoneNumber(r.longitude, BandLetter(r.latitude));
  return Convergence(r.longitude - CentralMeridian(zone), r.latitude, datum.GetEllipsoid());
}

GridLines_t Utm_t::GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const {
  return GridLinesAtSpacing(box, spacing, datum);
}

std::uint64_t Utm_t::CountZoneGridLines(std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                                        std::int32_t southNorthing, std::int32_t northNorthing) const {
  // Whole steps that fit, plus one, in each direction: 448251 to 551749 at step 10000 gives 10 + 1
  // = 11. The step must not be 0, and east and north must not lie below west and south, as a
  // negative difference would become a huge unsigned number.
  return static_cast<std::uint64_t>(eastEasting - westEasting) / step + 1 +
         static_cast<std::uint64_t>(northNorthing - southNorthing) / step + 1;
}

void Utm_t::AddZoneGridLines(wchar_t band, int zone, std::int32_t step, std::int32_t westEasting,
                             std::int32_t eastEasting, std::int32_t southNorthing, std::int32_t northNorthing,
                             const Box_t& cell, const Datum_t& datum, GridLines_t& lines) const {
  const std::wstring zoneText = std::to_wstring(zone);
  // Lines are counted from the false easting, which puts one on the central meridian if the range
  // includes it. With 500000, a west edge of 448251 and step 1000, 51 steps fit and the first line
  // is 449000. The 64-bit type keeps the last increment from overflowing.
  for (std::int64_t e = kFalseEasting - std::int64_t{step} * ((kFalseEasting - westEasting) / step); e <= eastEasting;
       e += step) {
    AddSampledLine(band, zone, static_cast<double>(e), southNorthing, static_cast<double>(e), northNorthing, cell,
                   1.0 / 30.0, datum, zoneText + L" " + std::to_wstring(e), lines);
  }
  // Only the northing lines are skipped; the easting lines have already been added.
  if (westEasting > 999999) return;
  // Starts at the first multiple above the south edge: 5411932 at step 1000 gives 5412000, and an
  // edge exactly on 5411000 gives 5412000 too.
  for (std::int64_t n = std::int64_t{step} * (southNorthing / step + 1); n <= northNorthing; n += step) {
    // The label includes the band because the same northing number occurs in both hemispheres.
    AddSampledLine(band, zone, westEasting, static_cast<double>(n), eastEasting, static_cast<double>(n), cell,
                   2.0 / 30.0, datum, zoneText + L" " + band + L" " + std::to_wstring(n), lines);
  }
}

}  // namespace geo
