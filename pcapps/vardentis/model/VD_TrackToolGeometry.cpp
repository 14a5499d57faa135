#include "VD_TrackToolGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/GEO_Vector.h"
#include "map/geometry/MAP_ProjectorIntf.h"

namespace vd {

namespace {

// Latitudes beyond this pass the pole (90 degrees in semicircles).
constexpr std::int64_t kNorthPole = std::int64_t{1} << 30;

bool SamePixel(const gdi::Point_t& a, const gdi::Point_t& b) {
  return std::lround(a.x) == std::lround(b.x) && std::lround(a.y) == std::lround(b.y);
}

}  // namespace

std::size_t FindTrackpointWithin(const vdb::Track_t& track, const geo::Circle_t& area) {
  const auto nearest = track.FindNearestTrackpoint(area);
  if (nearest == track.EndPoints()) return track.GetPointCount();
  const bool near =
      geo::GreatCircleDistance(nearest->position, area.centre) < area.radius * geo::kMetresPerSemicircle;
  return near ? track.OrdinalOf(nearest) : track.GetPointCount();
}

bool IsNearerToStart(const vdb::Track_t& track, const geo::Position_t& position) {
  if (track.GetPointCount() == 0) return false;
  const double toFirst = geo::GreatCircleDistance(position, track.BeginPoints()->position);
  const double toLast = geo::GreatCircleDistance(position, track.GetLastTrackpoint().Get().position);
  return toLast > toFirst;
}

std::vector<gdi::Point_t> GetTrackWindowPoints(const map::ProjectorIntf_t& projector, const vdb::Track_t& track,
                                               std::size_t first, std::size_t last, bool reversed) {
  std::vector<gdi::Point_t> points;
  if (first > last || last >= track.GetPointCount()) return points;
  auto it = track.IteratorAt(first);
  for (std::size_t i = first; i <= last; ++i, ++it) {
    const gdi::Point_t p = projector.MapToScreen(it->position);
    if (points.empty() || !SamePixel(points.back(), p)) points.push_back(p);
  }
  if (reversed) std::reverse(points.begin(), points.end());
  return points;
}

geo::Position_t OffsetAlongMeridian(const geo::Position_t& centre, std::uint32_t radius) {
  const std::int64_t north = std::int64_t{centre.GetLatitude()} + radius;
  const std::int64_t latitude = north <= kNorthPole ? north : std::int64_t{centre.GetLatitude()} - radius;
  return geo::Position_t(static_cast<std::int32_t>(std::max<std::int64_t>(latitude, -kNorthPole)),
                         centre.GetLongitude());
}

}  // namespace vd
