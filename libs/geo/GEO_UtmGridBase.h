#pragma once
// The Universal Transverse Mercator zone system on top of the transverse
// Mercator series: latitude bands, zone numbers with their exceptions,
// conversion to and from zone coordinates, and grid lines built zone by zone.

#include <cstdint>

#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmBase.h"

namespace geo {

class UtmGridBase_t : public UtmBase_t {
 public:
  static constexpr double kScaleFactor = 0.9996;
  static constexpr std::int32_t kFalseEasting = 500000;
  static constexpr std::int32_t kFalseNorthingSouth = 10000000;

  virtual ~UtmGridBase_t() = default;

  // Appends the grid lines of one zone-and-band cell: its easting and
  // northing range (whole metres) and its box (in the datum).
  virtual void AddZoneGridLines(wchar_t band, int zone, std::int32_t step, std::int32_t westEasting,
                                std::int32_t eastEasting, std::int32_t southNorthing, std::int32_t northNorthing,
                                const Box_t& cell, const Datum_t& datum, GridLines_t& lines) const = 0;
  // How many lines AddZoneGridLines would make for the cell, at most; lets a
  // request be refused before any line is made.
  virtual std::uint64_t CountZoneGridLines(std::int32_t step, std::int32_t westEasting, std::int32_t eastEasting,
                                           std::int32_t southNorthing, std::int32_t northNorthing) const = 0;

  // Latitude band C to X of a latitude (radians); beyond 84 north or 80
  // south glo::OutOfRange_t. The limits themselves allow for the rounding of
  // stored positions (half a semicircle), so a position stored at 84 or -80
  // degrees is inside.
  static wchar_t BandLetter(double phi);
  // Zone 1 to 60 of a longitude (radians) within a band, with the Norway and
  // Svalbard exceptions.
  static int ZoneNumber(double lambda, wchar_t band);
  // Central meridian of a zone, radians.
  static double CentralMeridian(int zone);

  // UTM coordinates of a position in its own zone; glo::OutOfRange_t where
  // the zone system cannot express it.
  static void ToUtm(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, wchar_t& band, int& zone,
                    std::int32_t& easting, std::int32_t& northing);
  // Coordinates in a zone chosen by the caller; southern asks for the
  // southern false northing. An easting outside 0 to 1000000 throws.
  static void ProjectToZone(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, int zone,
                            std::int32_t& easting, std::int32_t& northing, bool southern);
  // The position of UTM coordinates; bands below N are southern. No height.
  static RadianPosition_t FromUtm(const Ellipsoid_t& ellipsoid, wchar_t band, int zone, double easting,
                                  double northing);

  // The round step in metres for a grid-line spacing in semicircles:
  // 25, 50, 100, 250, 500, 1000, 2500, ...
  static std::int32_t GridLineStepMetres(std::uint32_t spacing);
  // The grid lines of every cell that meets the box. A step above 890555 m
  // gives none; a request beyond the line bound throws glo::OutOfRange_t.
  void AddGridLines(std::int32_t step, const Box_t& box, const Datum_t& datum, GridLines_t& lines) const;
  // The grid lines of a request (GetGridLines of the zone grids): the step
  // of the spacing, then AddGridLines. A spacing of 0 throws
  // glo::OutOfRange_t.
  GridLines_t GridLinesAtSpacing(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const;

 protected:
  // A line from (e0, n0) to (e1, n1) in one zone, sampled at 31 points; points
  // whose longitude leaves the cell's range widened by widen times its width
  // are dropped, and a line with fewer than two points is not added.
  static void AddSampledLine(wchar_t band, int zone, double e0, double n0, double e1, double n1, const Box_t& cell,
                             double widen, const Datum_t& datum, std::wstring label, GridLines_t& lines);

 private:
  struct Cell_t;
  void CollectCells(std::int32_t step, const Box_t& box, const Datum_t& datum, std::vector<Cell_t>& cells) const;
};

}  // namespace geo
