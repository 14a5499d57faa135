/*
 * Places positions in the UTM system of zones and latitude bands and builds grid lines over a box.
 * ToUtm derives the band, then the zone, then rounded coordinates; FromUtm goes back in doubles.
 * For lines, AddGridLines has CollectCells cut the box into zone-and-band cells, adds up the
 * derived grid's CountZoneGridLines, and calls AddZoneGridLines only once the total has passed the
 * check. AddSampledLine turns a straight line in a zone into positions. The zone exceptions stand
 * both in ZoneNumber and in CollectCells and must agree.
 */
#include "geo/GEO_UtmGridBase.h"

#include <algorithm>
#include <cmath>

#include "geo/impl/GEO_GridSupport.h"
#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Half a semicircle in degrees: a position stored at a band limit may lie
// this far beyond it after rounding to semicircles.
constexpr double kStoredLimitSlack = 0.5 / kSemicirclesPerDegree;
constexpr double kNorthLimit = 84.0;
constexpr double kSouthLimit = -80.0;
// Eight degrees of longitude at the equator, truncated: no cell is wider.
constexpr std::int32_t kLargestStep = 890555;

double Degrees(std::int32_t semicircles) { return semicircles / kSemicirclesPerDegree; }

Box_t BoxFromDegrees(double north, double south, double east, double west) {
  return Box_t(LatitudeFromDegrees(north), LatitudeFromDegrees(south), LongitudeFromDegrees(east),
               LongitudeFromDegrees(west));
}

}  // namespace

// A piece of one zone and band, clipped to the requested box. The metre ranges come from its
// projected corners, southern northings include the false northing, and push_back fills the
// members by position, so their order matters.
struct UtmGridBase_t::Cell_t {
  wchar_t band;
  int zone;
  std::int32_t westEasting, eastEasting, southNorthing, northNorthing;
  Box_t box;
};

wchar_t UtmGridBase_t::BandLetter(double phi) {
  const double degrees = phi * kDegreesPerRadian;
  if (!(degrees <= kNorthLimit + kStoredLimitSlack && degrees >= kSouthLimit - kStoredLimitSlack)) {
    throw glo::OutOfRange_t("GEO_UtmGridBase", 228);
  }
  // Band X is twelve degrees high. Without this exit 80 degrees would give 77 + 10 = 87, which the
  // two skips below raise to 89, Y.
  if (degrees >= 80.0) return L'X';
  // 'M' + floor(degrees / 8): the sum is positive, so truncating it floors
  // the quotient. A stored -80 may lie a hair below; it is band C.
  int k = static_cast<int>(77.0 + std::max(degrees, kSouthLimit) / 8.0);
  if (k > L'H') ++k;  // no I
  // Tests the value already moved past I, so the order of the two skips counts. At 47.5 degrees 82
  // becomes 83 and then 84, T; at -1 degree 76 becomes 77, M, and stays there.
  if (k > L'N') ++k;  // no O
  if (k < L'C' || k > L'X') throw glo::OutOfRange_t("GEO_UtmGridBase", 257);
  return static_cast<wchar_t>(k);
}

int UtmGridBase_t::ZoneNumber(double lambda, wchar_t band) {
  const double degrees = lambda * kDegreesPerRadian;
  // With 31 added the sum is positive for longitudes from -180 up, so trunc acts as floor: 3
  // degrees gives 31.5, zone 31. Exactly 180 gives 61 and throws, so the caller must pass
  // longitudes normalized to below 180.
  const double z = std::trunc(degrees / 6.0 + 31.0);
  if (!(z >= 1.0 && z <= 60.0)) throw glo::OutOfRange_t("GEO_UtmGridBase", 290);
  int zone = static_cast<int>(z);
  // In band V zone 32 takes over the eastern half of zone 31, so 5 degrees east is zone 32 there
  // and zone 31 in the other bands.
  if (band == L'V') {
    if (zone == 31 && degrees >= 3.0) zone = 32;
  } else if (band == L'X') {
    if (zone == 32) zone = degrees < 9.0 ? 31 : 33;
    else if (zone == 34) zone = degrees < 21.0 ? 33 : 35;
    else if (zone == 36) zone = degrees < 33.0 ? 35 : 37;
  }
  return zone;
}

double UtmGridBase_t::CentralMeridian(int zone) { return (6.0 * zone - 183.0) / kDegreesPerRadian; }

void UtmGridBase_t::ToUtm(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, wchar_t& band, int& zone,
                          std::int32_t& easting, std::int32_t& northing) {
  const wchar_t b = BandLetter(position.latitude);
  const int z = ZoneNumber(position.longitude, b);
  std::int32_t x = 0;
  std::int32_t y = 0;
  ProjectTm(ellipsoid, kScaleFactor, position.latitude, NormalizeLongitude(position.longitude - CentralMeridian(z)), x,
            y);
  // Summed in 64 bits, since an x near the 32-bit limit would overflow when the false easting is
  // added.
  const std::int64_t e = std::int64_t{x} + kFalseEasting;
  if (e < 0 || e > INT32_MAX) throw glo::OutOfRange_t("GEO_UtmGridBase", 154);
  // The southern false northing goes with the southern bands, as the reader
  // takes it: a point a few centimetres south of the equator whose northing
  // rounds to 0 is written 10000000 in band M, not 0 (which would read back
  // near the south pole).
  std::int64_t n = y;
  if (n < 0 || b < L'N') n += kFalseNorthingSouth;
  if (n < 0) throw glo::OutOfRange_t("GEO_UtmGridBase", 166);
  band = b;
  zone = z;
  easting = static_cast<std::int32_t>(e);
  northing = static_cast<std::int32_t>(n);
}

void UtmGridBase_t::ProjectToZone(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, int zone,
                                  std::int32_t& easting, std::int32_t& northing, bool southern) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  ProjectTm(ellipsoid, kScaleFactor, position.latitude,
            NormalizeLongitude(position.longitude - CentralMeridian(zone)), x, y);
  const std::int64_t e = std::int64_t{x} + kFalseEasting;
  if (e < 0 || e > 1000000) throw glo::OutOfRange_t("GEO_UtmGridBase", 199);
  std::int64_t n = y;
  // The flag settles what the sign of y cannot: on the equator y is 0, and a southern cell ending
  // there needs 10000000 as its north edge, or its northing range would run backwards.
  if (n < 0 || southern) n += kFalseNorthingSouth;
  if (n < 0 || n > INT32_MAX) throw glo::OutOfRange_t("GEO_UtmGridBase", 211);
  easting = static_cast<std::int32_t>(e);
  northing = static_cast<std::int32_t>(n);
}

RadianPosition_t UtmGridBase_t::FromUtm(const Ellipsoid_t& ellipsoid, wchar_t band, int zone, double easting,
                                        double northing) {
  const double x = easting - kFalseEasting;
  const double y = band < L'N' ? northing - kFalseNorthingSouth : northing;
  RadianPosition_t r = TmInverse(ellipsoid, kScaleFactor, x, y);
  // Zone 60 is centred on 177 degrees, so a point 4 degrees east of that wraps from 181 to -179.
  r.longitude = NormalizeLongitude(r.longitude + CentralMeridian(zone));
  return r;
}

std::int32_t UtmGridBase_t::GridLineStepMetres(std::uint32_t spacing) {
  const auto b = static_cast<std::int64_t>(spacing * kMetresPerSemicircle);
  // 25, 50, 100, 250, ...: a value reached by doubling must exceed b, the
  // others need only reach it.
  std::int64_t step = 25;
  if (step >= b) return static_cast<std::int32_t>(step);
  for (int i = 0;; i = (i + 1) % 3) {
    if (i < 2) {
      step *= 2;
      if (step > b) break;
    } else {
      // Multiplying before halving keeps the factor 2.5 exact in integers. A b of 50 ends at 100,
      // because 50 does not exceed it, while a b of 250 ends at 250.
      step = step * 5 / 2;
      if (step >= b) break;
    }
  }
  return static_cast<std::int32_t>(step);
}

void UtmGridBase_t::CollectCells(std::int32_t step, const Box_t& box, const Datum_t& datum,
                                 std::vector<Cell_t>& cells) const {
  if (box.IsEmpty()) return;
  const std::int32_t north = box.GetNorth();
  const std::int32_t south = box.GetSouth();
  if (north > 0 && south < 0) {
    // One metre south of the equator ends the southern part, so no cell
    // straddles the change of false northing.
    const std::int32_t oneMetreSouth = -static_cast<std::int32_t>(std::lround(1.0 / kMetresPerSemicircle));
    // Neither part meets this condition again, and the split at the 180 degree meridian below
    // yields parts that do not cross it, so the recursion stops after two levels with at most four
    // boxes.
    CollectCells(step, Box_t(north, 0, box.GetEast(), box.GetWest()), datum, cells);
    CollectCells(step, Box_t(oneMetreSouth, south, box.GetEast(), box.GetWest()), datum, cells);
    return;
  }
  if (box.GetEast() < box.GetWest()) {
    CollectCells(step, Box_t(north, south, kMaxLongitude, box.GetWest()), datum, cells);
    CollectCells(step, Box_t(north, south, box.GetEast(), kMinLongitude), datum, cells);
    return;
  }
  const double n = std::min(Degrees(north), kNorthLimit);
  const double s = std::max(Degrees(south), kSouthLimit);
  const double e = Degrees(box.GetEast());
  const double w = Degrees(box.GetWest());
  if (s >= n || w >= e) return;

  const int firstBand = std::max(static_cast<int>(std::floor(s / 8.0)), -10);
  // Subtracting 1 from the ceiling leaves out a band the box only touches: 40 to 48 degrees gives
  // 5 for both ends, band T alone.
  const int lastBand = std::min(static_cast<int>(std::ceil(n / 8.0)) - 1, 9);
  // One zone more on each side: the widened cells of bands V and X reach
  // into their neighbours' longitudes.
  const int firstZone = std::max(static_cast<int>(std::floor(w / 6.0)) + 31 - 1, 1);
  // In band V a box from 4 to 5 degrees needs zone 32, and in band X one from 7 to 8 needs zone
  // 31; the plain quotients would miss both. Zones added needlessly fail the overlap test below.
  const int lastZone = std::min(static_cast<int>(std::ceil(e / 6.0)) + 30 + 1, 60);
  const Ellipsoid_t ellipsoid = datum.GetEllipsoid();

  for (int i = firstBand; i <= lastBand; ++i) {
    const wchar_t band = GridLetter(i + 13);
    const double bandSouth = 8.0 * i;
    const double bandNorth = band == L'X' ? 84.0 : bandSouth + 8.0;
    for (int zone = firstZone; zone <= lastZone; ++zone) {
      double zoneWest = 6.0 * zone - 186.0;
      double zoneEast = zoneWest + 6.0;
      if (band == L'V' && zone == 31) zoneEast = 3.0;
      if (band == L'V' && zone == 32) zoneWest = 3.0;
      if (band == L'X' && zone >= 31 && zone <= 37) {
        // Both tables are indexed by zone - 31. The zeros belong to the even zones and are never
        // read, because the continue comes before the lookup.
        static constexpr double kWest[] = {0.0, 0.0, 9.0, 0.0, 21.0, 0.0, 33.0};
        static constexpr double kEast[] = {9.0, 0.0, 21.0, 0.0, 33.0, 0.0, 42.0};
        if (zone % 2 == 0) continue;  // 32, 34 and 36 are not used
        zoneWest = kWest[zone - 31];
        zoneEast = kEast[zone - 31];
      }
      const double cs = std::max(bandSouth, s);
      const double cn = std::min(bandNorth, n);
      const double cw = std::max(zoneWest, w);
      const double ce = std::min(zoneEast, e);
      if (cs >= cn || cw >= ce) continue;
      const bool southern = band < L'N';
      std::int32_t corner[4][2];  // sw, nw, se, ne: easting, northing
      const double lat[4] = {cs, cn, cs, cn};
      const double lon[4] = {cw, cw, ce, ce};
      try {
        for (int c = 0; c < 4; ++c) {
          ProjectToZone(RadianPosition_t(lat[c] / kDegreesPerRadian, lon[c] / kDegreesPerRadian), ellipsoid, zone,
                        corner[c][0], corner[c][1], southern);
        }
      } catch (const glo::OutOfRange_t&) {
        continue;  // a corner the zone cannot hold: no lines for this cell
      }
      // Meridians slant in the grid, so the two corners of one side differ in easting, and
      // likewise in northing along a parallel; the outer value of each pair is kept.
      cells.push_back({band, zone, std::min(corner[0][0], corner[1][0]), std::max(corner[2][0], corner[3][0]),
                       std::min(corner[0][1], corner[2][1]), std::max(corner[1][1], corner[3][1]),
                       BoxFromDegrees(cn, cs, ce, cw)});
    }
  }
}

void UtmGridBase_t::AddGridLines(std::int32_t step, const Box_t& box, const Datum_t& datum,
                                 GridLines_t& lines) const {
  // The round steps run 250000, 500000, 1000000, so 500000 is the largest from GridLineStepMetres
  // that passes. A wider spacing gives an empty result, not an error.
  if (step <= 0 || step > kLargestStep) return;
  std::vector<Cell_t> cells;
  CollectCells(step, box, datum, cells);
  std::uint64_t expected = 0;
  for (const Cell_t& c : cells) {
    expected += CountZoneGridLines(step, c.westEasting, c.eastEasting, c.southNorthing, c.northNorthing);
  }
  // Checked on the total of all cells before the first line is made, so a refused request leaves
  // lines as it was.
  impl::CheckGridLineCount(expected);
  for (const Cell_t& c : cells) {
    AddZoneGridLines(c.band, c.zone, step, c.westEasting, c.eastEasting, c.southNorthing, c.northNorthing, c.box,
                     datum, lines);
  }
}

GridLines_t UtmGridBase_t::GridLinesAtSpacing(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const {
  impl::CheckGridLineSpacing(spacing);
  GridLines_t lines;
  AddGridLines(GridLineStepMetres(spacing), box, datum, lines);
  return lines;
}

void UtmGridBase_t::AddSampledLine(wchar_t band, int zone, double e0, double n0, double e1, double n1,
                                   const Box_t& cell, double widen, const Datum_t& datum, std::wstring label,
                                   GridLines_t& lines) {
  constexpr int kSteps = 30;
  const double west = Degrees(cell.GetWest());
  const double east = Degrees(cell.GetEast());
  const double margin = (east - west) * widen;
  const Ellipsoid_t ellipsoid = datum.GetEllipsoid();
  GridLine_t line;
  for (int i = 0; i <= kSteps; ++i) {
    // Multiplying before dividing keeps this in doubles; i / kSteps on its own would be an integer
    // division, 0 until the last point.
    const double e = e0 + (e1 - e0) * i / kSteps;
    const double n = n0 + (n1 - n0) * i / kSteps;
    const RadianPosition_t r = FromUtm(ellipsoid, band, zone, e, n);
    const double longitude = r.longitude * kDegreesPerRadian;
    // Tested before the datum conversion, because the cell's box is in the datum. The negated form
    // also drops a NaN longitude.
    if (!(longitude >= west - margin && longitude <= east + margin)) continue;
    try {
      line.line.Append(impl::PositionFromDatum(r, OptionalDouble_t(), datum));
    } catch (const glo::OutOfRange_t&) {
      // A point the conversion cannot place is left out of the line.
    }
  }
  if (line.line.Size() < 2) return;
  line.label = std::move(label);
  lines.push_back(std::move(line));
}

}  // namespace geo
