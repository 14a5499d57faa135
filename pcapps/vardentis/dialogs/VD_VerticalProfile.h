#pragma once
// What the route and track profile dialogs compute without windows: the
// track's samples from its stored altitudes, the part of a profile or of a
// line between two distances, the zoom window and the waypoint symbols
// placed on the curve.

#include <cstdint>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "mpl/MPL_VerticalProfiler.h"
#include "vdb/records/VDB_Track.h"

namespace vd {

// A waypoint of a route at its distance along the route, with the image
// index of its symbol.
struct WaypointMark_t {
  double distance = 0.0;
  std::int32_t symbol = 0;
};

// One sample per track point (across segments): the distance from the
// first point and the stored altitude; points without one are filled in
// and flagged (mpl::FillElevationGaps). Returns the track's length.
double LoadTrackSamples(const vdb::Track_t& track, std::vector<double>& distances,
                        std::vector<mpl::ElevationSample>& elevations);

// The stored samples between two distances, with interpolated end points
// where `from` or `to` falls inside a segment.
void ProfileBetween(const std::vector<double>& distances, const std::vector<mpl::ElevationSample>& elevations,
                    double from, double to, std::vector<double>& outDistances, std::vector<double>& outElevations);

// The piece of a line between two distances (metres along it); points
// inside a segment carry no altitude.
void CutPolyline(const geo::Polyline_t& line, double from, double to, geo::Polyline_t& piece);

// The shown span times the factor (at most the whole length) about the
// centre, kept within [0, length].
struct ZoomWindow_t {
  double span = 0.0, from = 0.0, to = 0.0;
};
ZoomWindow_t ZoomAround(double span, double length, double centre, double factor);

// The marks within the profile's distances (a thousandth beyond either end
// counts) as symbol series values: distance with symbol -1, and the curve's
// elevation there with the mark's symbol.
struct SymbolPoint_t {
  double x, y;
  std::int32_t symbol;
};
std::vector<SymbolPoint_t> PlaceMarks(const std::vector<WaypointMark_t>& marks, const std::vector<double>& distances,
                                      const std::vector<mpl::ElevationSample>& elevations);

// Whether a line can be profiled: two positions or more, not all at one
// place.
bool HasProfileLength(const geo::Polyline_t& line);

}  // namespace vd
