#pragma once
// Places on the Earth held as two 32-bit integer angles in semicircles
// (2^31 per 180 degrees) with an optional altitude in metres.

#include <cstdint>

#include "glo/GLO_Optional.h"

namespace geo {

// Altitudes and other optional measures of positions and boxes.
using OptionalDouble_t = glo::Optional_t<double>;

inline constexpr double kSemicirclesPerDegree = 11930464.711111112;  // 2^31 / 180
inline constexpr double kDegreesPerSemicircle = 180.0 / 2147483648.0;
// Radian conversions use pi written to 15 significant digits; stored data and
// every derived factor rely on this value, not on the full double pi.
inline constexpr double kPi = 3.14159265358979;
inline constexpr double kTwoPi = 6.28318530717958;
inline constexpr double kSemicirclesPerRadian = 683565275.5764323;  // 2^31 / kPi
inline constexpr double kDegreesPerRadian = 57.29577951308238;

inline constexpr std::int32_t kMinLatitude = -(1 << 30);
inline constexpr std::int32_t kMaxLatitude = 1 << 30;
inline constexpr std::int32_t kMinLongitude = INT32_MIN;  // -180 degrees
inline constexpr std::int32_t kMaxLongitude = INT32_MAX;  // one semicircle short of +180

// Metric length of one semicircle along the equator.
inline constexpr double kEarthCircumference = 40075016.68557844;  // 2 x kPi x 6378137 m
inline constexpr double kMetresPerSemicircle = kEarthCircumference / 4294967296.0;

// A semicircle value rounded half away from zero and wrapped into 32 bits
// (a value of +2^31, +180 degrees, becomes -2^31). The value must be finite
// and within +-2^62; outside that glo::OutOfRange_t is thrown.
std::int32_t RoundSemicircles(double semicircles);

// Degrees brought into [0, 360), with values within a hair of 0 or 360 taken
// as 0 (from -0.0001 to +0.00001 and from 359.9999 to 360.00001). A value that
// is not finite throws glo::OutOfRange_t.
double NormalizeDegrees(double degrees);

class Position_t {
 public:
  // Latitude 0, longitude 0, no altitude.
  Position_t() = default;
  // A latitude outside [-2^30, +2^30] throws glo::OutOfRange_t.
  Position_t(std::int32_t latitude, std::int32_t longitude, const OptionalDouble_t& altitude = {});

  std::int32_t GetLatitude() const { return m_latitude; }
  std::int32_t GetLongitude() const { return m_longitude; }
  const OptionalDouble_t& GetAltitude() const { return m_altitude; }

  double GetLatitudeDegrees() const { return m_latitude / kSemicirclesPerDegree; }
  double GetLongitudeDegrees() const { return m_longitude / kSemicirclesPerDegree; }
  double GetLatitudeRadians() const { return m_latitude / kSemicirclesPerRadian; }
  double GetLongitudeRadians() const { return m_longitude / kSemicirclesPerRadian; }

  // Semicircles; a latitude outside [-2^30, +2^30] throws glo::OutOfRange_t
  // and leaves the position unchanged.
  void SetLatitude(std::int32_t semicircles);
  void SetLongitude(std::int32_t semicircles) { m_longitude = semicircles; }

  // Degrees. A longitude is wrapped into [-180, 180) first. A latitude is
  // never wrapped: beyond +-90 degrees (after rounding to semicircles) it
  // throws glo::OutOfRange_t. Angles that are not finite throw as well; a
  // throw leaves the position unchanged.
  void SetLatitude(double degrees);
  void SetLongitude(double degrees);
  // The same in radians.
  void SetLatitudeRadians(double radians);
  void SetLongitudeRadians(double radians);

  void SetAltitude(const OptionalDouble_t& altitude) { m_altitude = altitude; }
  // The same for a present altitude and for none; a held altitude's cell is
  // reused, so boxes that grow point by point allocate nothing.
  void SetAltitudeMetres(double metres) { m_altitude.Set(metres); }
  void ResetAltitude() { m_altitude.Reset(); }

  // Equal latitude and longitude, and either no altitude on both sides or
  // altitudes within 1 m of each other.
  bool operator==(const Position_t& other) const;
  bool operator!=(const Position_t& other) const { return !(*this == other); }

 private:
  std::int32_t m_latitude = 0;
  std::int32_t m_longitude = 0;
  OptionalDouble_t m_altitude;
};

// Semicircles of an angle in degrees or radians: a longitude wrapped into
// [-180, 180), a latitude range-checked without wrapping (see SetLatitude).
std::int32_t LongitudeFromDegrees(double degrees);
std::int32_t LatitudeFromDegrees(double degrees);
std::int32_t LongitudeFromRadians(double radians);
std::int32_t LatitudeFromRadians(double radians);

// A position from a map-engine point (any record with 32-bit members lat and
// lon in semicircles), without altitude; the latitude is tested.
template <class MapPoint>
Position_t ToPosition(const MapPoint& point) {
  return Position_t(point.lat, point.lon);
}

}  // namespace geo
