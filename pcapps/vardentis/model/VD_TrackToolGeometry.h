#pragma once
// What the track tools work out for the pointer without a window: which
// track point lies under it, which end of a track lies nearer, and the
// window points of a run of track points for an overlay. The projector is
// the map window's; benchmarks hand one of their own.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/GDI_Types.h"
#include "geo/GEO_Box.h"
#include "geo/GEO_Position.h"
#include "vdb/records/VDB_Track.h"

namespace map {
class ProjectorIntf_t;
}

namespace vd {

// The pixels around the pointer that pick a track point (the window's
// tolerance for tracks).
inline constexpr std::uint32_t kTrackPickPixels = 6;

// The point of the track nearest to the area's centre whose own position
// lies within the area; the point count when none does. The track's own
// search also answers for a leg that passes near, whose ends may lie
// farther away.
std::size_t FindTrackpointWithin(const vdb::Track_t& track, const geo::Circle_t& area);

// The track's first point lies nearer to the position than its last (a
// tie counts as nearer to the finish); false for a track without points.
bool IsNearerToStart(const vdb::Track_t& track, const geo::Position_t& position);

// The window points of the track's points first to last (both included,
// both below the point count), in track order or reversed; points on the
// pixel of the one before, or within a quarter pixel of it, are left out,
// so a long track seen whole gives a polyline of the pixels it crosses.
// The last point is always there.
std::vector<gdi::Point_t> GetTrackWindowPoints(const map::ProjectorIntf_t& projector, const vdb::Track_t& track,
                                               std::size_t first, std::size_t last, bool reversed = false);

// A second position the pick radius away from the centre along its
// meridian: northwards, or southwards where north would pass the pole.
geo::Position_t OffsetAlongMeridian(const geo::Position_t& centre, std::uint32_t radius);

}  // namespace vd
