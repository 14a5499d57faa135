/*
 * Computes the numbers behind the profile dialogs, without any window. Distances run from the
 * start of the whole track or line, and a cut part keeps that origin. LoadTrackSamples prepares a
 * track's samples once, and ProfileBetween then cuts ranges out of them; CutPolyline does the same
 * for the geometry of a line. ZoomAround supplies the range to cut, and PlaceMarks sets symbols on
 * the resulting curve. The cutting functions expect ascending distances and `from` not above `to`.
 */
#include "dialogs/VD_VerticalProfile.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"

namespace vd {

namespace {

// Two points at the same place give exactly 0 without a distance calculation; altitude plays no
// part.
double ProfileLegLength(const geo::Position_t& a, const geo::Position_t& b) {
  if (a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude()) return 0.0;
  return geo::GreatCircleDistance(a, b);
}

// The point `distance` metres from a towards b, without altitude.
geo::Position_t PointAlong(const geo::Position_t& a, const geo::Position_t& b, double distance) {
  const geo::Vector_t leg{geo::Segment_t(a, b)};
  return geo::Vector_t(geo::Position_t(a.GetLatitude(), a.GetLongitude()), distance, leg.GetBearing()).GetEndPoint();
}

// Linear interpolation: between (100, 10) and (200, 30), x = 150 gives 20. Two samples at the same
// distance give y0, which avoids a division by zero.
double Between(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) return y0;
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

}  // namespace

double LoadTrackSamples(const vdb::Track_t& track, std::vector<double>& distances,
                        std::vector<mpl::ElevationSample>& elevations) {
  distances.clear();
  elevations.clear();
  const vdb::Track_t::Chunks_t& chunks = track.GetChunks();
  std::size_t n = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const std::size_t size = chunks[c].GetPoints().size();
    // The shared first point of a later chunk is not counted again, and max keeps an empty chunk
    // from wrapping below zero: chunks of 5, 4 and 0 points give 5 + 3 + 0 = 8.
    n += c == 0 ? size : std::max<std::size_t>(size, 1) - 1;
  }
  distances.reserve(n);
  elevations.reserve(n);
  // The legs as the track's statistics measured them, summed in order: the
  // same sums as measuring leg after leg here. Each chunk after the first
  // begins with the point the one before ends with.
  double length = 0.0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    const std::vector<vdb::Trackpoint_t>& points = chunks[c].GetPoints();
    const std::vector<double>& legs = chunks[c].GetLegLengths();
    for (std::size_t i = c == 0 ? 0 : 1; i < points.size(); ++i) {
      // legs[i] is the leg that ends at point i, so the running sum is that point's distance from
      // the start. Each chunk needs a leg length for every point read here.
      distances.push_back(length += legs[i]);
      const geo::OptionalDouble_t& altitude = points[i].position.GetAltitude();
      elevations.push_back(altitude.IsSet() ? mpl::ElevationSample{altitude.Get(), false}
                                            : mpl::ElevationSample{0.0, true});
    }
  }
  // The 0.0 stored for a missing altitude is a placeholder, so the gaps are filled before anyone
  // reads the samples.
  mpl::FillElevationGaps(distances, elevations);
  return length;
}

void ProfileBetween(const std::vector<double>& distances, const std::vector<mpl::ElevationSample>& elevations,
                    double from, double to, std::vector<double>& outDistances, std::vector<double>& outElevations) {
  outDistances.clear();
  outElevations.clear();
  const std::size_t n = std::min(distances.size(), elevations.size());
  if (n == 0) return;
  // The whole track is the common case: every sample within the range is
  // taken as it is, none cut, so the samples are copied at once.
  if (std::all_of(distances.begin(), distances.begin() + std::ptrdiff_t(n),
                  [&](double d) { return from <= d && d <= to; })) {
    outDistances.assign(distances.begin(), distances.begin() + std::ptrdiff_t(n));
    outElevations.resize(n);
    for (std::size_t i = 0; i < n; ++i) outElevations[i] = elevations[i].elevation;
    return;
  }
  // Room for two interpolated ends besides the samples.
  outDistances.reserve(n + 2);
  outElevations.reserve(n + 2);
  const auto add = [&](double x, double y) {
    outDistances.push_back(x);
    outElevations.push_back(y);
  };
  const auto at = [&](std::size_t i, double x) {
    return Between(distances[i - 1], elevations[i - 1].elevation, distances[i], elevations[i].elevation, x);
  };
  if (from <= distances[0]) add(distances[0], elevations[0].elevation);
  for (std::size_t i = 1; i < n; ++i) {
    const double x0 = distances[i - 1], x1 = distances[i];
    // A range ending on a sample takes the sample alone, not a copy of it.
    if (x0 < from && from < x1) {
      // With samples at 0, 100 and 200, the range 50 to 150 gives 50 and 100 here and 150 on the
      // next segment; the range 120 to 180 lies inside one segment and gives both its ends at
      // once.
      add(from, at(i, from));
      if (x1 <= to)
        add(x1, elevations[i].elevation);
      else
        add(to, at(i, to));
    } else if (from <= x1 && x1 <= to) {
      add(x1, elevations[i].elevation);
    } else if (x0 < to && to < x1) {
      add(to, at(i, to));
    }
    if (x1 > to) break;
  }
}

void CutPolyline(const geo::Polyline_t& line, double from, double to, geo::Polyline_t& piece) {
  piece.GetPoints().clear();
  const std::vector<geo::Position_t>& points = line.GetPoints();
  if (points.empty()) return;
  if (from <= 0) piece.Append(points.front());
  double m = 0.0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const geo::Position_t& a = points[i - 1];
    const geo::Position_t& b = points[i];
    const double h = ProfileLegLength(a, b);
    // m is the distance of a from the start of the line and m + h that of b. With two legs of 100,
    // the range 50 to 150 gives a point at 50, the corner at 100 and a point at 150.
    if (m < from && from <= m + h) {
      const geo::Position_t start = PointAlong(a, b, from - m);
      piece.Append(start);
      if (m + h <= to)
        piece.Append(b);
      else
        piece.Append(PointAlong(start, b, to - from));
    } else if (from <= m + h && m + h <= to) {
      piece.Append(b);
    } else if (m <= to && to < m + h) {
      piece.Append(PointAlong(a, b, to - m));
    }
    m += h;
    if (m > to) break;
  }
}

ZoomWindow_t ZoomAround(double span, double length, double centre, double factor) {
  ZoomWindow_t w;
  // The span never exceeds the length, so moving the centre away from one end cannot push the
  // window over the other. Span 1000, length 10000, centre 200 and factor 0.75 give a span of 750;
  // the centre moves to 375 and the window is 0 to 750.
  w.span = std::min(span * factor, length);
  const double half = w.span / 2;
  double c = centre;
  if (c - half < 0)
    c = half;
  else if (c + half > length)
    c = length - half;
  w.from = c - half;
  w.to = c + half;
  return w;
}

std::vector<SymbolPoint_t> PlaceMarks(const std::vector<WaypointMark_t>& marks, const std::vector<double>& distances,
                                      const std::vector<mpl::ElevationSample>& elevations) {
  std::vector<SymbolPoint_t> out;
  if (distances.empty() || elevations.empty()) return out;
  const double x0 = distances.front(), x1 = distances.back();
  for (const WaypointMark_t& mark : marks) {
    const double d = mark.distance;
    // The tolerance is a thousandth of each end's own distance, not of the range: a profile from
    // 5000 to 10000 takes marks from 4995 to 10010, while one starting at 0 has no slack there.
    if (x0 - x0 / 1000 <= d && d <= x1 + x1 / 1000)
      out.push_back({d, mpl::ElevationAtDistance(distances, elevations, d), mark.symbol});
  }
  return out;
}

// Comparing with the first point is enough, since any point elsewhere gives the line a length.
// Empty and single-point lines skip the loop and return false.
bool HasProfileLength(const geo::Polyline_t& line) {
  const std::vector<geo::Position_t>& points = line.GetPoints();
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].GetLatitude() != points[0].GetLatitude() || points[i].GetLongitude() != points[0].GetLongitude())
      return true;
  return false;
}

}  // namespace vd
