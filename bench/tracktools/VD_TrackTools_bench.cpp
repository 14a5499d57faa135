// What the track tools work out for each pointer move over a track of a
// million points in one segment, at the zoom that shows the whole track
// on a 1280 x 800 map: the 6-pixel pick area, the track point within it,
// and the window points of the overlay. The divide preview from the first
// interior point runs over the whole track, the worst case; the join
// preview runs over the whole second track. The tracks are as the
// database stores them; one more run reads a working copy changed since.
// The target is under 16 ms a step.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "VD_TrackToolGeometry.h"
#include "geo/GEO_Box.h"
#include "map/features/MAP_PickIntf.h"
#include "map/geometry/MAP_CosProjector.h"
#include "vdb/records/VDB_Track.h"

namespace {

constexpr std::size_t kTrackPoints = 1000000;
const gdi::Rect_t kMapScreen(0, 0, 1280, 800);
// Half a degree of meanders around 47 degrees north.
constexpr double kSemicirclesPerDegree = 11930464.711111112;
const std::int32_t kSouth = std::int32_t(47.0 * kSemicirclesPerDegree);
const std::int32_t kWest = std::int32_t(8.0 * kSemicirclesPerDegree);
const std::int32_t kSpan = std::int32_t(0.5 * kSemicirclesPerDegree);

geo::Position_t PointOf(std::size_t i) {
  const double t = double(i) / double(kTrackPoints);
  // Forty crossings of the box from south to north while it goes east.
  const double lat = 0.5 + 0.45 * std::sin(t * 2.0 * 3.141592653589793 * 20.0);
  return geo::Position_t(kSouth + std::int32_t(lat * kSpan), kWest + std::int32_t(t * kSpan));
}

const vdb::Track_t& Track() {
  static const vdb::Track_t track = [] {
    vdb::Track_t t;
    for (std::size_t i = 0; i < kTrackPoints; ++i) t.AppendTrackpoint(vdb::Trackpoint_t(PointOf(i)));
    t.GetSummary();
    // As the database stores it, with its drawing polyline.
    t.Finalize();
    return t;
  }();
  return track;
}

// The whole track on the screen.
const map::CosProjector_t& Projector() {
  static const map::CosProjector_t projector = [] {
    const double scale = 1.1 * double(kSpan) / double(kMapScreen.height);
    const geo::Position_t centre(kSouth + kSpan / 2, kWest + kSpan / 2);
    return map::CosProjector_t(scale, centre, kMapScreen, 47.25);
  }();
  return projector;
}

gdi::Point_t Over(std::size_t ordinal) { return Projector().MapToScreen(PointOf(ordinal)); }

// The pointer over a point: the pick area and the point in it.
std::size_t PointUnder(const gdi::Point_t& pointer) {
  const geo::Circle_t area = map::GetPickArea(Projector(), pointer, vd::kTrackPickPixels);
  return vd::FindTrackpointWithin(Track(), area);
}

void BM_EraseHover(benchmark::State& state) {
  const vdb::Track_t& track = Track();
  const gdi::Point_t pointer = Over(kTrackPoints / 2);
  std::size_t vertices = 0;
  for (auto _ : state) {
    const std::size_t at = PointUnder(pointer);
    // The highlight from the neighbour before to the neighbour after.
    const std::vector<gdi::Point_t> run = vd::GetTrackWindowPoints(Projector(), track, at - 1, at + 1);
    vertices = run.size();
    benchmark::DoNotOptimize(run.data());
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_EraseHover)->Unit(benchmark::kMillisecond);

void BM_PointHover(benchmark::State& state) {
  const vdb::Track_t& track = Track();
  const gdi::Point_t pointer = Over(kTrackPoints / 3);
  for (auto _ : state) {
    const std::size_t at = PointUnder(pointer);
    const std::vector<gdi::Point_t> run = vd::GetTrackWindowPoints(Projector(), track, at, at + 1);
    benchmark::DoNotOptimize(run.data());
  }
}
BENCHMARK(BM_PointHover)->Unit(benchmark::kMillisecond);

void BM_DivideHoverFromTheFirstInteriorPoint(benchmark::State& state) {
  const vdb::Track_t& track = Track();
  const gdi::Point_t pointer = Over(1);
  std::size_t vertices = 0, at = 0;
  for (auto _ : state) {
    at = PointUnder(pointer);
    const std::vector<gdi::Point_t> part = vd::GetTrackWindowPoints(Projector(), track, at, track.GetPointCount() - 1);
    vertices = part.size();
    benchmark::DoNotOptimize(part.data());
  }
  state.counters["division point"] = double(at);
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_DivideHoverFromTheFirstInteriorPoint)->Unit(benchmark::kMillisecond);

// The same over a working copy changed since it was stored (its drawing
// polyline no longer fits): the points themselves are read.
void BM_DivideHoverOverAnEditedCopy(benchmark::State& state) {
  vdb::Track_t copy = Track();
  copy.AppendTrackpoint(vdb::Trackpoint_t(PointOf(kTrackPoints - 1)));
  const gdi::Point_t pointer = Over(1);
  for (auto _ : state) {
    const std::size_t at = PointUnder(pointer);
    const std::vector<gdi::Point_t> part = vd::GetTrackWindowPoints(Projector(), copy, at, copy.GetPointCount() - 1);
    benchmark::DoNotOptimize(part.data());
  }
}
BENCHMARK(BM_DivideHoverOverAnEditedCopy)->Unit(benchmark::kMillisecond);

void BM_JoinPreview(benchmark::State& state) {
  const vdb::Track_t& second = Track();
  const gdi::Point_t pointer = Over(kTrackPoints - 10);
  std::size_t vertices = 0;
  for (auto _ : state) {
    const geo::Circle_t area = map::GetPickArea(Projector(), pointer, vd::kTrackPickPixels);
    const bool fromStart = vd::IsNearerToStart(second, area.centre);
    const std::vector<gdi::Point_t> preview =
        vd::GetTrackWindowPoints(Projector(), second, 0, second.GetPointCount() - 1, !fromStart);
    vertices = preview.size();
    benchmark::DoNotOptimize(preview.data());
  }
  state.counters["vertices"] = double(vertices);
}
BENCHMARK(BM_JoinPreview)->Unit(benchmark::kMillisecond);

}  // namespace
