#include "VD_TrackToolGeometry.h"

#include <algorithm>
#include <cstdlib>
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
  // A point within a quarter pixel of the last one projected is not
  // projected at all: a long track seen whole has many points per pixel.
  const std::int64_t near = std::max<std::int32_t>(projector.PixelsToSemicircles(1) / 4, 0);
  std::int64_t lastLatitude = 0, lastLongitude = 0;
  // The chunks' points in place: a later chunk begins with the point that
  // ended the one before.
  const vdb::Track_t::point_iterator start = track.IteratorAt(first);
  const vdb::Track_t::Chunks_t& chunks = track.GetChunks();
  std::size_t remaining = last - first + 1;
  for (std::size_t c = start.GetChunk(), index = start.GetIndex(); remaining > 0 && c < chunks.size(); ++c, index = 1) {
    const std::vector<vdb::Trackpoint_t>& chunk = chunks[c].GetPoints();
    for (; index < chunk.size() && remaining > 0; ++index) {
      --remaining;
      const geo::Position_t& position = chunk[index].position;
      const std::int64_t latitude = position.GetLatitude(), longitude = position.GetLongitude();
      if (!points.empty() && remaining > 0 && std::llabs(latitude - lastLatitude) <= near &&
          std::llabs(longitude - lastLongitude) <= near) {
        continue;
      }
      lastLatitude = latitude;
      lastLongitude = longitude;
      const gdi::Point_t p = projector.MapToScreen(position);
      if (points.empty() || !SamePixel(points.back(), p)) points.push_back(p);
    }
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
