#pragma once
// Lambert conformal conic grids: one standard parallel (the India zones and
// the Indonesian Irian and South grids) and two standard parallels (the
// Hungarian and Icelandic grids). Written "easting northing".

#include "geo/GEO_Zoneless.h"

namespace geo {

class LambertConical_t : public Zoneless_t {
 public:
  // Angles in degrees.
  LambertConical_t(Grids_t id, double originLatitude, double centralMeridian, double falseEasting,
                   double falseNorthing, double scaleFactor);

  Grids_t GetId() const override { return m_id; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  // A negative unrounded coordinate throws glo::OutOfRange_t (-0.3 fails).
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;

 private:
  double m_originLatitude;
  double m_centralMeridian;
  double m_falseEasting;
  double m_falseNorthing;
  double m_scaleFactor;
  Grids_t m_id;
};

class TwoParallelLambertConicConformal_t : public Zoneless_t {
 public:
  // Angles in degrees.
  TwoParallelLambertConicConformal_t(Grids_t id, double originLatitude, double centralMeridian,
                                     double firstParallel, double secondParallel, double falseEasting,
                                     double falseNorthing);

  Grids_t GetId() const override { return m_id; }
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  // A coordinate in (-0.5, 0) is written 0; -0.5 or less, or 999999.5 or
  // more, throws glo::OutOfRange_t.
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;

 private:
  struct Cone_t {
    double e, n, aF, rho0;
  };
  Cone_t MakeCone(const Ellipsoid_t& ellipsoid) const;
  // The cone of the last ellipsoid and parallels this thread asked for.
  Cone_t ConeOf(const Ellipsoid_t& ellipsoid) const;

  Grids_t m_id;
  double m_originLatitude;
  double m_centralMeridian;
  double m_firstParallel;
  double m_secondParallel;
  double m_falseEasting;
  double m_falseNorthing;
};

// The Indonesian equatorial grid: Mercator with scale 0.997 on the equator
// about 110 E, false origin 3900000, 900000.
class IndoEquat_t : public Zoneless_t {
 public:
  Grids_t GetId() const override { return kGridIndonesianEquatorial; }
  // Always 0.
  double GetConvergence(const Position_t& position, const Datum_t& datum) const override;
  void Unproject(RadianPosition_t& position, const Ellipsoid_t& ellipsoid, double easting,
                 double northing) const override;
  void Project(const RadianPosition_t& position, const Ellipsoid_t& ellipsoid, std::uint32_t& easting,
               std::uint32_t& northing) const override;
};

}  // namespace geo
