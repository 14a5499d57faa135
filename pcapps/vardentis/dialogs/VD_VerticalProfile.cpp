#include "dialogs/VD_VerticalProfile.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "geo/GEO_Position.h"
#include "geo/GEO_Vector.h"
#include "win/WIN_System.h"

namespace vd {

namespace {

double ProfileLegLength(const geo::Position_t& a, const geo::Position_t& b) {
  if (a.GetLatitude() == b.GetLatitude() && a.GetLongitude() == b.GetLongitude()) return 0.0;
  return geo::GreatCircleDistance(a, b);
}

// The point `distance` metres from a towards b, without altitude.
geo::Position_t PointAlong(const geo::Position_t& a, const geo::Position_t& b, double distance) {
  const geo::Vector_t leg{geo::Segment_t(a, b)};
  return geo::Vector_t(geo::Position_t(a.GetLatitude(), a.GetLongitude()), distance, leg.GetBearing()).GetEndPoint();
}

double Between(double x0, double y0, double x1, double y1, double x) {
  if (x1 == x0) return y0;
  return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

// The track's points one after another from the point at an index on:
// each chunk after the first begins with the point the one before ends
// with. starts: where each chunk's own points begin.
class TrackPointCursor_t {
 public:
  TrackPointCursor_t(const vdb::Track_t::Chunks_t& chunks, const std::vector<std::size_t>& starts,
                     std::size_t index)
      : m_chunks(chunks) {
    m_chunk = std::size_t(std::upper_bound(starts.begin(), starts.end(), index) - starts.begin()) - 1;
    m_point = index - starts[m_chunk] + (m_chunk == 0 ? 0 : 1);
  }
  const geo::Position_t& Position() const { return m_chunks[m_chunk].GetPoints()[m_point].position; }
  void Next() {
    ++m_point;
    while (m_point >= m_chunks[m_chunk].GetPoints().size() && m_chunk + 1 < m_chunks.size()) {
      ++m_chunk;
      m_point = 1;
    }
  }

 private:
  const vdb::Track_t::Chunks_t& m_chunks;
  std::size_t m_chunk = 0, m_point = 0;
};

}  // namespace

double LoadTrackSamples(const vdb::Track_t& track, std::vector<double>& distances,
                        std::vector<mpl::ElevationSample>& elevations) {
  distances.clear();
  elevations.clear();
  // Where each chunk's own points begin in the track's order: each chunk
  // after the first begins with the point the one before ends with. The
  // threads that measure the legs read the points straight from the chunks.
  const vdb::Track_t::Chunks_t& chunks = track.GetChunks();
  std::vector<std::size_t> starts;
  starts.reserve(chunks.size());
  std::size_t n = 0;
  for (std::size_t c = 0; c < chunks.size(); ++c) {
    starts.push_back(n);
    const std::size_t size = chunks[c].GetPoints().size();
    n += c == 0 ? size : std::max<std::size_t>(size, 1) - 1;
  }
  distances.assign(n, 0.0);
  elevations.resize(n);
  // The legs first, each on its own (a long track's legs on a few threads),
  // then summed in order: the same sums as leg after leg.
  const auto legs = [&](std::size_t from, std::size_t to) {
    if (from >= to) return;
    TrackPointCursor_t point(chunks, starts, from);
    const geo::Position_t* previous = from == 0 ? nullptr : &TrackPointCursor_t(chunks, starts, from - 1).Position();
    // Each point is turned into its unit vector once.
    geo::UnitVectorCache_t legEnd;
    for (std::size_t i = from; i < to; ++i, point.Next()) {
      const geo::Position_t& b = point.Position();
      const geo::OptionalDouble_t& altitude = b.GetAltitude();
      elevations[i] = altitude.IsSet() ? mpl::ElevationSample{altitude.Get(), false} : mpl::ElevationSample{0.0, true};
      const geo::Position_t* a = std::exchange(previous, &b);
      if (a == nullptr || (a->GetLatitude() == b.GetLatitude() && a->GetLongitude() == b.GetLongitude())) continue;
      const geo::UnitVector_t start = legEnd.Of(*a);
      distances[i] = geo::GreatCircleDistance(start, legEnd.Keep(b));
    }
  };
  constexpr std::size_t kLegsPerThread = 100000;
  const std::size_t threads =
      std::min<std::size_t>({n / kLegsPerThread, win::GetUsableProcessorCount(), 8});
  if (threads < 2) {
    legs(0, n);
  } else {
    std::vector<std::thread> workers;
    const std::size_t share = n / threads;
    for (std::size_t t = 1; t < threads; ++t)
      workers.emplace_back(legs, t * share, t + 1 == threads ? n : (t + 1) * share);
    legs(0, share);
    for (std::thread& w : workers) w.join();
  }
  double length = 0.0;
  for (double& d : distances) d = length += d;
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
    if (x0 - x0 / 1000 <= d && d <= x1 + x1 / 1000)
      out.push_back({d, mpl::ElevationAtDistance(distances, elevations, d), mark.symbol});
  }
  return out;
}

bool HasProfileLength(const geo::Polyline_t& line) {
  const std::vector<geo::Position_t>& points = line.GetPoints();
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].GetLatitude() != points[0].GetLatitude() || points[i].GetLongitude() != points[0].GetLongitude())
      return true;
  return false;
}

}  // namespace vd
