#pragma once
// A zoneless transverse Mercator grid with four parameters: central
// meridian, scale factor, false easting and false northing (the equator is
// the latitude of origin). Serves for the built-in grids of that kind and,
// with identifier 27, as the user's own grid. A value: copied freely.

#include "geo/GEO_UtmBase.h"
#include "geo/GEO_Zoneless.h"

namespace geo {

class UserGrid_t : public Zoneless_t, public UtmBase_t {
 public:
  // The central meridian in degrees. Parameters that are not finite, or a
  // scale factor that is not above 0, throw glo::OutOfRange_t: every
  // coordinate of such a grid would be meaningless.
  UserGrid_t(Grids_t id, double centralMeridianDegrees, double scaleFactor, double falseEasting,
             double falseNorthing);
  UserGrid_t(const UserGrid_t&) = default;
  UserGrid_t& operator=(const UserGrid_t&) = default;

  Grids_t GetId() const override { return m_id; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  // Negative coordinates throw glo::OutOfRange_t (zero is allowed), and so
  // do coordinates of 2^32 metres or more, which only huge false origins
  // give.
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;

  // Radians.
  double GetCentralMeridian() const { return m_centralMeridian; }
  double GetCentralMeridianDegrees() const;
  double GetScaleFactor() const { return m_scaleFactor; }
  double GetFalseEasting() const { return m_falseEasting; }
  double GetFalseNorthing() const { return m_falseNorthing; }

  // Radians; the same checks as the constructor.
  void SetCentralMeridian(double radians);
  void SetScaleFactor(double scaleFactor);
  void SetFalseEasting(double metres);
  void SetFalseNorthing(double metres);

  bool operator==(const UserGrid_t& other) const;

 private:
  double m_centralMeridian;
  double m_scaleFactor;
  double m_falseEasting;
  double m_falseNorthing;
  Grids_t m_id;
};

}  // namespace geo
