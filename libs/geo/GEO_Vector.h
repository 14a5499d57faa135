#pragma once
// Great-circle geometry on the sphere of the WGS 84 equatorial radius, with
// Andoyer's first-order flattening correction of distances.

#include <array>
#include <cstdint>

#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"

namespace geo {

inline constexpr double kEarthRadius = 6378137.0;
inline constexpr double kFlattening = 1.0 / 298.257223563;
// No flattening correction while the sine of the central angle is at most
// this (about 18524 m, and near the antipode).
inline constexpr double kAndoyerThreshold = 0.00290435536;
// One millimetre of arc: points closer than this coincide.
inline constexpr double kDegenerateAngle = 1.567855942887398e-10;
// Spacing of great-circle polylines: 18000 m of arc.
inline constexpr double kGreatCircleStep = 0.0028221406971973163;

// A point of the unit sphere: x toward (0, 0), y toward (0, 90E), z north.
using UnitVector_t = std::array<double, 3>;

UnitVector_t ToUnitVector(const Position_t& position);
// The position of a vector (which need not be of unit length), with the
// altitude given; the latitude is range-checked.
Position_t FromUnitVector(const UnitVector_t& v, const OptionalDouble_t& altitude = {});
// East and north unit vectors at a point; at a pole east is (1, 0, 0).
void GetLocalAxes(const UnitVector_t& at, UnitVector_t& east, UnitVector_t& north);
// The flattening correction in radians of the central angle between points
// whose unit vectors have the z components z1 and z2.
double AndoyerTerm(double z1, double z2, double centralAngle);
double Distance3D(const UnitVector_t& a, const UnitVector_t& b);

// Distance in metres between two positions, flattening corrected.
double GreatCircleDistance(const Position_t& a, const Position_t& b);
// The same distance between the unit vectors of two positions, for callers
// that measure many distances among the same points and convert each point
// once; the result equals the position form's bit for bit.
double GreatCircleDistance(const UnitVector_t& a, const UnitVector_t& b);
// The initial bearing (degrees clockwise from true north, in [0, 360)) from
// the first point to the second, as Vector_t gives it: 0 for coincident or
// antipodal points.
double InitialBearing(const UnitVector_t& from, const UnitVector_t& to);

// The unit vector of the last position kept, with its coordinates. Walking
// a line, each leg starts where the one before ended, so each point is
// converted once.
class UnitVectorCache_t {
 public:
  // The unit vector of a position: the kept one when it is the same place.
  UnitVector_t Of(const Position_t& position) const {
    if (position.GetLatitude() == m_latitude && position.GetLongitude() == m_longitude) return m_vector;
    return ToUnitVector(position);
  }
  // Converts a position and keeps it.
  const UnitVector_t& Keep(const Position_t& position) {
    m_vector = ToUnitVector(position);
    m_latitude = position.GetLatitude();
    m_longitude = position.GetLongitude();
    return m_vector;
  }

 private:
  // No latitude is this far south: nothing is kept yet.
  std::int32_t m_latitude = INT32_MIN;
  std::int32_t m_longitude = 0;
  UnitVector_t m_vector{};
};

class Segment_t;

// An origin with a distance (metres) and initial bearing (degrees clockwise
// from true north, in [0, 360)).
class Vector_t {
 public:
  // The distance and bearing from the segment's start to its end; coincident
  // or antipodal points get bearing 0.
  explicit Vector_t(const Segment_t& segment);
  // The bearing passes through NormalizeDegrees (a bearing that is not finite
  // throws glo::OutOfRange_t).
  Vector_t(const Position_t& origin, double distance, double bearing);

  const Position_t& GetOrigin() const { return m_origin; }
  double GetDistance() const { return m_distance; }
  double GetBearing() const { return m_bearing; }
  void SetBearing(double bearing);
  void SetDistance(double distance) { m_distance = distance; }

  // Where the vector ends, without altitude.
  Position_t GetEndPoint() const;

 private:
  Position_t m_origin;
  double m_distance = 0.0;
  double m_bearing = 0.0;
};

class Segment_t {
 public:
  Segment_t(const Position_t& start, const Position_t& end) : m_start(start), m_end(end) {}
  // From the vector's origin (with its altitude) to its end point.
  explicit Segment_t(const Vector_t& vector);

  const Position_t& GetStart() const { return m_start; }
  const Position_t& GetEnd() const { return m_end; }

  // Start, points every 18000 m of arc along the great circle, end (with
  // their altitudes); only the start when start equals end.
  Polyline_t GreatCirclePolyline() const;

 private:
  Position_t m_start;
  Position_t m_end;
};

// Where a leg passes a point.
enum class LegPlace_t : int {
  kBeforeStart = 0,
  kOnLeg = 1,
  kBeyondEnd = 2,
};

// Projects a point onto the great circle of a leg. crossTrack is the
// distance in metres, positive to the left of the direction of travel; foot
// is the projection (not moved to the nearer end); where tells whether it
// lies before the start, on the leg or beyond the end.
void NearestPointOnLeg(const Segment_t& leg, const Position_t& point, double& crossTrack, Position_t& foot,
                       LegPlace_t& where);

}  // namespace geo
