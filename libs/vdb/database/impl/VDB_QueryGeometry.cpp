#include "vdb/database/impl/VDB_QueryGeometry.h"

#include <algorithm>
#include <cmath>

#include "geo/GEO_Box.h"
#include "geo/GEO_Vector.h"
#include "vdb/database/impl/VDB_Extent.h"

namespace vdb::impl {

namespace {
// The circumference 2 pi a over the 2^32 units of a full turn.
constexpr double kMetresPerUnit = 40075016.68557844 / 4294967296.0;
}  // namespace

double RadiusMetres(std::uint32_t radius) { return radius * kMetresPerUnit; }

double WholeUnits(double metres) { return std::trunc(metres / kMetresPerUnit); }

bool LegPassesWithin(const geo::Position_t& a, const geo::Position_t& b, const geo::Position_t& centre,
                     double radiusMetres) {
  double crossTrack = 0.0;
  geo::Position_t foot;
  geo::LegPlace_t where = geo::LegPlace_t::kBeforeStart;
  geo::NearestPointOnLeg(geo::Segment_t(a, b), centre, crossTrack, foot, where);
  return where == geo::LegPlace_t::kOnLeg && std::fabs(crossTrack) <= radiusMetres;
}

Extent_t NearExtent(const geo::Circle_t& circle) {
  // The distance carries a flattening correction well below a percent, and
  // a longitude span widens towards the poles.
  constexpr double kHalfPi = 1.5707963267948966;
  const double angle = RadiusMetres(circle.radius) / geo::kEarthRadius * 1.01 + 1e-9;
  const double latitude = std::fabs(circle.centre.GetLatitudeRadians());
  if (angle >= 1.0 || latitude + angle >= kHalfPi - 1e-6) return Extent_t::World();
  const double ratio = std::sin(angle) / std::cos(latitude);
  if (ratio >= 0.99) return Extent_t::World();
  const double lonAngle = std::asin(ratio) * 1.01 + 1e-9;
  const auto latMargin = static_cast<std::int64_t>(angle * geo::kSemicirclesPerRadian) + 16;
  const auto lonMargin = static_cast<std::int64_t>(lonAngle * geo::kSemicirclesPerRadian) + 16;
  const std::int64_t centreLatitude = circle.centre.GetLatitude();
  Extent_t e;
  e.south = static_cast<std::int32_t>(std::max<std::int64_t>(geo::kMinLatitude, centreLatitude - latMargin));
  e.north = static_cast<std::int32_t>(std::min<std::int64_t>(geo::kMaxLatitude, centreLatitude + latMargin));
  e.west = std::int64_t{circle.centre.GetLongitude()} - lonMargin;
  e.east = std::int64_t{circle.centre.GetLongitude()} + lonMargin;
  return e;
}

std::size_t SliceCount(std::size_t leafCount) {
  return static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(leafCount))));
}

}  // namespace vdb::impl
