#pragma once
// Datums: the reference systems in which the user reads and types positions.
// Every stored position is WGS 84; a datum names an ellipsoid and a
// translation from WGS 84, and shifts positions into and out of WGS 84 at the
// text boundary (abridged Molodensky, one step).

#include <cstdint>
#include <string>
#include <vector>

#include "geo/GEO_RadianPosition.h"

namespace geo {

// Identifier of a datum: a row of the datum table, 0 to 129. Settings and
// lists keep these numbers.
enum Datums_t : std::int32_t {
  kDatumFirst = 0,
  kDatumCH1903 = 25,
  kDatumEuropean1950 = 34,
  kDatumGda = 39,
  kDatumNad27First = 69,  // NAD27 Alaska; the NAD27 datums run to 79
  kDatumNad27Conus = 75,
  kDatumNad27Last = 79,
  kDatumNad83 = 80,
  kDatumOsgb = 95,
  kDatumPotsdam = 99,
  kDatumTokyo = 119,
  kDatumWgs84 = 124,
  kDatumUser = 127,  // the user's own datum, kept by the settings
  kDatumEtrs89 = 129,
  kDatumLast = 129,
};

// An ellipsoid as the pair every projection takes: semi-major axis a in
// metres and flattening f (not its inverse).
struct Ellipsoid_t {
  double a = 0.0;
  double f = 0.0;
};

// A plain value record, copied freely.
class Datum_t {
 public:
  Datum_t(Datums_t id, double semiMajorAxis, double flattening, double dx, double dy, double dz,
          bool shiftsHeight = false)
      : m_id(id), m_a(semiMajorAxis), m_f(flattening), m_dx(dx), m_dy(dy), m_dz(dz), m_shiftsHeight(shiftsHeight) {}

  Datums_t GetId() const { return m_id; }
  double GetSemiMajorAxis() const { return m_a; }
  double GetFlattening() const { return m_f; }
  Ellipsoid_t GetEllipsoid() const { return {m_a, m_f}; }
  // Translation from WGS 84 to this datum, metres on the earth-centred axes
  // (X here = X in WGS 84 + dx).
  double GetDx() const { return m_dx; }
  double GetDy() const { return m_dy; }
  double GetDz() const { return m_dz; }
  // Whether the shifts change a height too; false for every built-in datum.
  bool ShiftsHeight() const { return m_shiftsHeight; }

  // The position, given in this datum, becomes the same point in WGS 84.
  // Nothing changes when this is the WGS 84 datum (by identifier).
  void ToWgs84(RadianPosition_t& position) const;
  // The position, given in WGS 84, becomes the same point in this datum.
  void FromWgs84(RadianPosition_t& position) const;

  // The datum's display text (GetDatumName of the identifier).
  std::wstring GetName() const;

  bool operator==(const Datum_t&) const = default;

 private:
  void Shift(RadianPosition_t& position, const Ellipsoid_t& source, const Ellipsoid_t& target, double tx, double ty,
             double tz) const;

  Datums_t m_id;
  double m_a;
  double m_f;
  double m_dx;
  double m_dy;
  double m_dz;
  bool m_shiftsHeight;
};

// The WGS 84 record: identifier 124, a = 6378137, f = 1/298.257223563.
const Datum_t& GetWgs84Datum();

// The 129 built-in datums, one per identifier in identifier order (127, the
// user datum, has no row).
const std::vector<Datum_t>& GetDatumTable();

// The table row of an identifier, with found = true; for the user datum (127)
// a copy of the WGS 84 record and found = false, so that the caller takes the
// settings' user datum. Any other identifier without a row is a failed
// internal check (glo::Assert_t).
Datum_t GetBuiltInDatum(Datums_t id, bool& found);

}  // namespace geo
