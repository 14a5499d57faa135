/*
 * Works out distances, bearings, end points and great-circle lines on unit vectors, which need no
 * special case at the 180 degree meridian. The sphere has the equatorial radius; AndoyerTerm
 * supplies the flattening correction that GreatCircleDistance and Vector_t add and GetEndPoint
 * takes off again, while NearestPointOnLeg and the polyline stay purely spherical. GetLocalAxes
 * gives the east and north directions in which bearings and steps are measured.
 */
#include "geo/GEO_Vector.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

UnitVector_t Cross(const UnitVector_t& a, const UnitVector_t& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const UnitVector_t& a, const UnitVector_t& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Norm(const UnitVector_t& a) { return std::sqrt(Dot(a, a)); }
UnitVector_t Scaled(const UnitVector_t& a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
UnitVector_t Sum(const UnitVector_t& a, const UnitVector_t& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// Central angle between two unit vectors.
double CentralAngle(const UnitVector_t& a, const UnitVector_t& b) {
  // atan2 of sine and cosine stays accurate for tiny angles: at 1 mm of arc the dot product rounds
  // to 1, and an arc cosine would return 0.
  return std::atan2(Norm(Cross(a, b)), Dot(a, b));
}

// The unit normal of the great circle through a and b; for coincident or
// antipodal points the normal of the meridian plane through a, and at a
// pole (0, z, 0).
UnitVector_t GreatCircleNormal(const UnitVector_t& a, const UnitVector_t& b) {
  // The order of the factors puts the normal to the left of travel: eastward along the equator it
  // points north. The sign of the cross-track distance rests on this.
  const UnitVector_t n = Cross(a, b);
  const double length = Norm(n);
  if (length > kDegenerateAngle) return Scaled(n, 1.0 / length);
  const double meridian = std::sqrt(a[0] * a[0] + a[1] * a[1]);
  if (meridian < kDegenerateAngle) return {0.0, a[2], 0.0};
  return {a[1] / meridian, -a[0] / meridian, 0.0};
}

}  // namespace

UnitVector_t ToUnitVector(const Position_t& position) {
  const double lat = position.GetLatitudeRadians();
  const double lon = position.GetLongitudeRadians();
  const double c = std::cos(lat);
  return {c * std::cos(lon), c * std::sin(lon), std::sin(lat)};
}

Position_t FromUnitVector(const UnitVector_t& v, const OptionalDouble_t& altitude) {
  Position_t position;
  position.SetLongitudeRadians(std::atan2(v[1], v[0]));
  position.SetLatitudeRadians(std::atan2(v[2], std::sqrt(v[0] * v[0] + v[1] * v[1])));
  position.SetAltitude(altitude);
  return position;
}

void GetLocalAxes(const UnitVector_t& at, UnitVector_t& east, UnitVector_t& north) {
  const double x = at[0], y = at[1], z = at[2];
  const double squared = 1.0 - z * z;
  // Rounding can push z * z slightly past 1; the square root would then be NaN and slip through
  // the pole test below.
  const double c = squared < 0.0 ? 0.0 : std::sqrt(squared);
  if (c < kDegenerateAngle) {
    east = {1.0, 0.0, 0.0};
    north = {0.0, z, 0.0};
    return;
  }
  east = {-y / c, x / c, 0.0};
  north = {-x * z / c, -y * z / c, c};
}

double AndoyerTerm(double z1, double z2, double s) {
  // sin(s) <= s for s >= 0: short arcs, the common case, skip the sine.
  if (s >= 0.0 && s <= kAndoyerThreshold) return 0.0;
  const double sinS = std::sin(s);
  if (sinS <= kAndoyerThreshold) return 0.0;
  const double cosS = std::cos(s);
  // The threshold on the sine keeps both divisors away from 0. From the equator to a pole f and g
  // are both 1 and the term is -pi/4 times the flattening, about 16.8 km less; along the equator
  // it is 0.
  const double f = (z1 + z2) * (z1 + z2) / (1.0 + cosS);
  const double g = (z1 - z2) * (z1 - z2) / (1.0 - cosS);
  return kFlattening / 4.0 * (3.0 * sinS * (f - g) - s * (f + g));
}

double Distance3D(const UnitVector_t& a, const UnitVector_t& b) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double GreatCircleDistance(const Position_t& start, const Position_t& end) {
  return GreatCircleDistance(ToUnitVector(start), ToUnitVector(end));
}

double GreatCircleDistance(const UnitVector_t& a, const UnitVector_t& b) {
  const double s = CentralAngle(a, b);
  return (s + AndoyerTerm(a[2], b[2], s)) * kEarthRadius;
}

double InitialBearing(const UnitVector_t& from, const UnitVector_t& to) {
  if (!(Norm(Cross(from, to)) > kDegenerateAngle)) return 0.0;
  UnitVector_t east, north;
  GetLocalAxes(from, east, north);
  // Both dot products carry the same factor, the sine of the central angle, which cancels in
  // atan2. A result of -90 becomes 270.
  return NormalizeDegrees(std::atan2(Dot(to, east), Dot(to, north)) * kDegreesPerRadian);
}

Vector_t::Vector_t(const Segment_t& segment) : m_origin(segment.GetStart()) {
  const UnitVector_t a = ToUnitVector(segment.GetStart());
  const UnitVector_t b = ToUnitVector(segment.GetEnd());
  const double s = CentralAngle(a, b);
  m_distance = kEarthRadius * s + kEarthRadius * AndoyerTerm(a[2], b[2], s);
  m_bearing = InitialBearing(a, b);
}

Vector_t::Vector_t(const Position_t& origin, double distance, double bearing)
    : m_origin(origin), m_distance(distance), m_bearing(NormalizeDegrees(bearing)) {}

void Vector_t::SetBearing(double bearing) { m_bearing = NormalizeDegrees(bearing); }

Position_t Vector_t::GetEndPoint() const {
  const UnitVector_t a = ToUnitVector(m_origin);
  UnitVector_t east, north;
  GetLocalAxes(a, east, north);
  const double b = m_bearing / kDegreesPerRadian;
  const UnitVector_t t = Sum(Scaled(north, std::cos(b)), Scaled(east, std::sin(b)));
  // The stored distance includes the flattening term, which must come off before moving along the
  // sphere. Due north from the equator, 10001959 m gives 1.5682; the term, about -0.0026, brings
  // it to 1.5708, the pole.
  const double s0 = m_distance / kEarthRadius;
  const UnitVector_t u0 = Sum(Scaled(a, std::cos(s0)), Scaled(t, std::sin(s0)));
  // One correction, with the term taken at the uncorrected end point.
  const double s1 = s0 - AndoyerTerm(a[2], u0[2], s0);
  return FromUnitVector(Sum(Scaled(a, std::cos(s1)), Scaled(t, std::sin(s1))));
}

Segment_t::Segment_t(const Vector_t& vector) : m_start(vector.GetOrigin()), m_end(vector.GetEndPoint()) {}

Polyline_t Segment_t::GreatCirclePolyline() const {
  Polyline_t line;
  line.Append(m_start);
  if (m_start == m_end) return line;

  static const double kCosStep = std::cos(kGreatCircleStep);
  static const double kSinStep = std::sin(kGreatCircleStep);
  // Half a turn holds about 1114 steps; the cap only guards the loop.
  constexpr int kMaxSteps = 2000;

  const UnitVector_t e = ToUnitVector(m_end);
  UnitVector_t b = ToUnitVector(m_start);
  for (int i = 0; i < kMaxSteps; ++i) {
    const double q = Norm(Cross(b, e));
    // q is the sine of the arc still to go. A 50 km leg gets points at 18 and 36 km and stops with
    // 14 km left. The bound also keeps q large enough to divide by below.
    if (!(q > kGreatCircleStep)) break;
    UnitVector_t east, north;
    GetLocalAxes(b, east, north);
    const UnitVector_t d = Sum(Scaled(north, Dot(e, north) / q), Scaled(east, Dot(e, east) / q));
    // Carry the unrounded vector on, not the stored position.
    b = Sum(Scaled(b, kCosStep), Scaled(d, kSinStep));
    line.Append(FromUnitVector(b));
  }
  line.Append(m_end);
  return line;
}

void NearestPointOnLeg(const Segment_t& leg, const Position_t& point, double& crossTrack, Position_t& foot,
                       LegPlace_t& where) {
  const UnitVector_t a = ToUnitVector(leg.GetStart());
  const UnitVector_t b = ToUnitVector(leg.GetEnd());
  const UnitVector_t p = ToUnitVector(point);
  const UnitVector_t n = GreatCircleNormal(a, b);

  // s and c are the sine and cosine of the cross-track angle, so taking s along n away from p
  // leaves a vector of length c in the plane of the circle.
  const double s = Dot(p, n);
  const double c = Norm(Cross(p, n));
  crossTrack = kEarthRadius * std::atan2(s, c);

  UnitVector_t r = a;
  // With c near 0 the point is a pole of the circle, equally far from all of it, and the start
  // serves as the foot.
  if (c >= kDegenerateAngle) r = Scaled(Sum(p, Scaled(n, -s)), 1.0 / c);

  // Positive when the start lies ahead of the foot. For a leg on the equator from 0 to 10 east, a
  // point at 5 north, 12 east has its foot at 12 east: beyond the end, about 556.6 km to the left.
  if (Dot(Cross(r, a), n) > 0.0) {
    where = LegPlace_t::kBeforeStart;
  } else if (Dot(Cross(r, b), n) < 0.0) {
    where = LegPlace_t::kBeyondEnd;
  } else {
    where = LegPlace_t::kOnLeg;
  }
  foot = FromUnitVector(r);
}

}  // namespace geo
