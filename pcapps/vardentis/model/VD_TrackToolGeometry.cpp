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

namespace {

// Gathers the window points of a run of positions, once per pixel. A
// position within a quarter pixel of the last one projected is not
// projected at all: a long track seen whole has many points per pixel.
class WindowPoints_t {
 public:
  explicit WindowPoints_t(const map::ProjectorIntf_t& projector)
      : m_projector(projector), m_near(std::max<std::int32_t>(projector.PixelsToSemicircles(1) / 4, 0)) {}

  void Add(const geo::Position_t& position, bool final) {
    const std::int64_t latitude = position.GetLatitude(), longitude = position.GetLongitude();
    if (!points.empty() && !final && std::llabs(latitude - m_latitude) <= m_near &&
        std::llabs(longitude - m_longitude) <= m_near) {
      return;
    }
    m_latitude = latitude;
    m_longitude = longitude;
    const gdi::Point_t p = m_projector.MapToScreen(position);
    if (points.empty() || !SamePixel(points.back(), p)) points.push_back(p);
  }

  std::vector<gdi::Point_t> points;

 private:
  const map::ProjectorIntf_t& m_projector;
  std::int64_t m_near;
  std::int64_t m_latitude = 0, m_longitude = 0;
};

// The drawing polyline holds every chunk's points in a row (a later chunk
// begins again with the point that ended the one before) as the database
// built it when it stored the track; a working copy changed since has
// another count or other ends.
bool HasFreshPolyline(const vdb::Track_t& track) {
  const std::vector<geo::Position_t>& line = track.polyline.GetPoints();
  if (track.GetPointCount() == 0 || line.size() != track.GetPointCount() + track.GetChunks().size() - 1) return false;
  return line.front() == track.BeginPoints()->position && line.back() == track.GetLastTrackpoint().Get().position;
}

// Where a point stands in the drawing polyline: each chunk before its own
// repeats one point.
std::size_t PolylineIndexOf(const vdb::Track_t& track, std::size_t ordinal) {
  return ordinal + track.IteratorAt(ordinal).GetChunk();
}

}  // namespace

std::vector<gdi::Point_t> GetTrackWindowPoints(const map::ProjectorIntf_t& projector, const vdb::Track_t& track,
                                               std::size_t first, std::size_t last, bool reversed) {
  WindowPoints_t gathered(projector);
  if (first > last || last >= track.GetPointCount()) return {};
  const vdb::Track_t::point_iterator start = track.IteratorAt(first);
  if (HasFreshPolyline(track)) {
    // A fifth of the memory of the points themselves: the whole of a long
    // track is read at each pointer move.
    const std::vector<geo::Position_t>& line = track.polyline.GetPoints();
    const std::size_t from = first + start.GetChunk();
    const std::size_t to = PolylineIndexOf(track, last);
    for (std::size_t i = from; i <= to; ++i) gathered.Add(line[i], i == to);
  } else {
    // The chunks' points in place.
    const vdb::Track_t::Chunks_t& chunks = track.GetChunks();
    std::size_t remaining = last - first + 1;
    for (std::size_t c = start.GetChunk(), index = start.GetIndex(); remaining > 0 && c < chunks.size();
         ++c, index = 1) {
      const std::vector<vdb::Trackpoint_t>& chunk = chunks[c].GetPoints();
      for (; index < chunk.size() && remaining > 0; ++index) gathered.Add(chunk[index].position, --remaining == 0);
    }
  }
  if (reversed) std::reverse(gathered.points.begin(), gathered.points.end());
  return std::move(gathered.points);
}

geo::Position_t OffsetAlongMeridian(const geo::Position_t& centre, std::uint32_t radius) {
  const std::int64_t north = std::int64_t{centre.GetLatitude()} + radius;
  const std::int64_t latitude = north <= kNorthPole ? north : std::int64_t{centre.GetLatitude()} - radius;
  return geo::Position_t(static_cast<std::int32_t>(std::max<std::int64_t>(latitude, -kNorthPole)),
                         centre.GetLongitude());
}

}  // namespace vd
