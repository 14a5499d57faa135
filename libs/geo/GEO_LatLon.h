#pragma once
// Latitude and longitude with hemisphere letters, in three styles: decimal
// degrees, degrees and minutes, degrees minutes and seconds. The reader does
// not depend on the style: any of the three reads what any of them writes,
// and signed decimal degrees as well.

#include <string>

#include "geo/GEO_Grid.h"

namespace geo {

class LatLon_t : public Grid_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  double GetConvergence(const Position_t&, const Datum_t&) const override { return 0.0; }
  bool HasGridLines() const override { return true; }
  GridLines_t GetGridLines(const Box_t& box, std::uint32_t spacing, const Datum_t& datum) const override;

  // The text of one angle in degrees (signed): hemisphere letter, then the
  // style's number. 0 is written with S or W.
  virtual std::wstring FormatLatitudeDegrees(double degrees) const = 0;
  virtual std::wstring FormatLongitudeDegrees(double degrees) const = 0;
  // Degrees between grid lines for a spacing in semicircles (not 0).
  virtual double GridLineStep(std::uint32_t spacing) const = 0;

  // Reads one hemisphere-prefixed (or suffixed) coordinate from the front of
  // text: the signed value in degrees, whether it is a latitude (N or S),
  // and the rest of the text from the next hemisphere letter on.
  // glo::InvalidInput_t with the reader's messages.
  static double ReadLetteredCoordinate(const std::wstring& text, bool& isLatitude, std::wstring& rest);
  // Reads degrees, optional minutes and optional seconds (a decimal point
  // only in the last one given); the minus sign only when allowed.
  static double ReadAngle(const std::wstring& text, bool allowMinus);

 protected:
  // The step for a style whose smallest step is unit degrees.
  static double StepForUnit(std::uint32_t spacing, double unit);
};

class LatLonDegrees_t : public LatLon_t {
 public:
  Grids_t GetId() const override { return kGridLatLonDegrees; }
  std::wstring FormatLatitudeDegrees(double degrees) const override;
  std::wstring FormatLongitudeDegrees(double degrees) const override;
  double GridLineStep(std::uint32_t spacing) const override;
};

class LatLonDegMins_t : public LatLon_t {
 public:
  Grids_t GetId() const override { return kGridLatLonDegMins; }
  std::wstring FormatLatitudeDegrees(double degrees) const override;
  std::wstring FormatLongitudeDegrees(double degrees) const override;
  double GridLineStep(std::uint32_t spacing) const override;
};

class LatLonDMS_t : public LatLon_t {
 public:
  Grids_t GetId() const override { return kGridLatLonDMS; }
  std::wstring FormatLatitudeDegrees(double degrees) const override;
  std::wstring FormatLongitudeDegrees(double degrees) const override;
  double GridLineStep(std::uint32_t spacing) const override;
};

}  // namespace geo
