/*
 * Turns angles in degrees or radians into 32-bit semicircles and guards the range of a position.
 * Longitudes are reduced to one turn, scaled, then rounded with wraparound; latitudes go through a
 * check that rejects instead of wrapping. The setters assign only after the conversion has
 * returned, so a throw leaves the old value in place.
 */
#include "geo/GEO_Position.h"

#include <cmath>

#include "glo/GLO_Exception.h"

namespace geo {
namespace {

// Below this bound the rounded value fits a 64-bit integer, which keeps the cast in
// RoundSemicircles defined.
constexpr double kRoundLimit = 4611686018427387904.0;  // 2^62

void RequireFinite(double angle, unsigned line) {
  if (!std::isfinite(angle)) throw glo::OutOfRange_t(__FILE__, line);
}

double RoundHalfAway(double s) { return std::trunc(s >= 0.0 ? s + 0.5 : s - 0.5); }

// A latitude in semicircles is never wrapped: a value beyond the poles is an
// error, not another latitude (270 degrees is not -90).
std::int32_t CheckedLatitude(double semicircles, unsigned line) {
  RequireFinite(semicircles, line);
  const double rounded = RoundHalfAway(semicircles);
  // The test follows the rounding, so 1073741824.4 still counts as the pole (2^30), while
  // 1073741824.5 rounds to one more and throws.
  if (rounded < kMinLatitude || rounded > kMaxLatitude) throw glo::OutOfRange_t(__FILE__, line);
  return static_cast<std::int32_t>(rounded);
}

// Reduces an angle into [-half, half) by an exact remainder, so that even
// huge angles land in range.
double Reduce(double angle, double half, double full) {
  // fmod keeps the sign of the angle and stays within one turn, so a single correction is enough:
  // 270 becomes -90, 180 becomes -180 and -190 becomes 170.
  double r = std::fmod(angle, full);
  if (r >= half) {
    r -= full;
  } else if (r < -half) {
    r += full;
  }
  return r;
}

}  // namespace

std::int32_t RoundSemicircles(double semicircles) {
  if (!std::isfinite(semicircles) || std::fabs(semicircles) >= kRoundLimit) {
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  }
  const auto wide = static_cast<std::int64_t>(RoundHalfAway(semicircles));
  // Going through unsigned types keeps the low 32 bits. A longitude just short of +180 degrees can
  // round up to 2^31 and comes out as -2^31.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(wide)));
}

double NormalizeDegrees(double degrees) {
  RequireFinite(degrees, __LINE__);
  const double b = std::fmod(degrees, 360.0);
  if (-0.0001 < b && b < 0.00001) return 0.0;
  if (359.9999 < b && b < 360.00001) return 0.0;
  return b < 0.0 ? b + 360.0 : b;
}

std::int32_t LongitudeFromDegrees(double degrees) {
  RequireFinite(degrees, __LINE__);
  return RoundSemicircles(Reduce(degrees, 180.0, 360.0) * kSemicirclesPerDegree);
}

std::int32_t LatitudeFromDegrees(double degrees) {
  return CheckedLatitude(degrees * kSemicirclesPerDegree, __LINE__);
}

std::int32_t LongitudeFromRadians(double radians) {
  RequireFinite(radians, __LINE__);
  return RoundSemicircles(Reduce(radians, kPi, kTwoPi) * kSemicirclesPerRadian);
}

std::int32_t LatitudeFromRadians(double radians) {
  return CheckedLatitude(radians * kSemicirclesPerRadian, __LINE__);
}

Position_t::Position_t(std::int32_t latitude, std::int32_t longitude, const OptionalDouble_t& altitude)
    : m_longitude(longitude), m_altitude(altitude) {
  // Only the latitude needs a check, since every 32-bit longitude is a valid angle.
  SetLatitude(latitude);
}

void Position_t::SetLatitude(std::int32_t semicircles) {
  if (semicircles < kMinLatitude || semicircles > kMaxLatitude) throw glo::OutOfRange_t(__FILE__, __LINE__);
  m_latitude = semicircles;
}

void Position_t::SetLatitude(double degrees) { m_latitude = LatitudeFromDegrees(degrees); }
void Position_t::SetLongitude(double degrees) { m_longitude = LongitudeFromDegrees(degrees); }
void Position_t::SetLatitudeRadians(double radians) { m_latitude = LatitudeFromRadians(radians); }
void Position_t::SetLongitudeRadians(double radians) { m_longitude = LongitudeFromRadians(radians); }

bool Position_t::operator==(const Position_t& other) const {
  if (m_latitude != other.m_latitude || m_longitude != other.m_longitude) return false;
  if (m_altitude.IsSet() != other.m_altitude.IsSet()) return false;
  // The tolerance makes equality non-transitive: altitudes 10.0 and 10.8 match, as do 10.8 and
  // 11.6, but 10.0 and 11.6 do not.
  return !m_altitude.IsSet() || std::fabs(m_altitude.Get() - other.m_altitude.Get()) <= 1.0;
}

}  // namespace geo
