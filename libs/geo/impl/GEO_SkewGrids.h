#pragma once
// National grids with projections of their own: the West Malaysian skew
// Mercator grid with square letters, the Swiss grid (through a conformal
// sphere about a rotated pole), the New Zealand Map Grid (a complex
// polynomial) and the Dutch grid (a pair of real polynomials).

#include <string>

#include "geo/GEO_UtmBase.h"
#include "geo/GEO_Zoneless.h"

namespace geo {

// "WR 612345 123456": two square letters that repeat what the numbers say,
// then the full easting and northing.
class WestMalaysian_t : public Grid_t {
 public:
  PositionText_t Format(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLatitude(const Position_t& position, const Datum_t& datum) const override;
  std::wstring FormatLongitude(const Position_t& position, const Datum_t& datum) const override;
  Position_t Parse(const PositionText_t& text, const Datum_t& datum) const override;
  Grids_t GetId() const override { return kGridWestMalaysian; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;

  virtual void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                         double northing) const;
  // Coordinates below 0 or of 999999.5 or more throw glo::OutOfRange_t.
  virtual void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::wstring& letters,
                       std::uint32_t& easting, std::uint32_t& northing) const;
};

class SwissCH1903_t : public Zoneless_t {
 public:
  Grids_t GetId() const override { return kGridSwiss; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;
};

// The New Zealand Map Grid works in its own datum (Geodetic Datum '49) and
// ignores the ellipsoid passed in.
class NewZealand_t : public Zoneless_t {
 public:
  Grids_t GetId() const override { return kGridNewZealand; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  // Coordinates below 0 or of 10000000 or more throw glo::OutOfRange_t.
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;
};

// The Dutch grid works in its own datum and ignores the ellipsoid passed in.
class Dutch_t : public Zoneless_t, public UtmBase_t {
 public:
  Grids_t GetId() const override { return kGridDutch; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  // Coordinates below 0 or of 10000000 or more throw glo::OutOfRange_t.
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;
};

}  // namespace geo
