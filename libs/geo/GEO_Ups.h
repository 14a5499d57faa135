#pragma once
// The Universal Polar Stereographic grid north of 84 and south of 80
// degrees: "zone easting northing", zones A and B in the south, Y and Z in
// the north. The projection uses fixed series for the International 1924
// ellipsoid with scale 0.994 at the pole, whatever the datum: stored data
// relies on these numbers.

#include "geo/GEO_Grid.h"

namespace geo {

class Ups_t : public Grid_t {
 public:
  static constexpr double kFalseOrigin = 2000000.0;
  // The square a zone pair can hold; beyond it text is refused.
  static constexpr double kMaxCoordinate = 4000000.0;

  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  // Eastings and northings beyond 4000000 are refused with the messages for
  // negative values (5250, 5252).
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridUps; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;

  // Easting and northing in metres, unrounded, and the zone letter of a
  // position (radians); any latitude.
  static void ProjectExact(double phi, double lambda, wchar_t& zone, double& easting, double& northing);
  // The same rounded to whole metres, half away from zero (glo::OutOfRange_t
  // before any integer conversion of a value that does not fit).
  static void Project(double phi, double lambda, wchar_t& zone, std::int32_t& easting, std::int32_t& northing);
  // The position of UPS coordinates; a letter other than A, B, Y, Z counts
  // as northern and western. No height.
  static RadianPosition_t Unproject(wchar_t zone, double easting, double northing);
};

}  // namespace geo
