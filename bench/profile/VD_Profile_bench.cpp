// Elevation profiles. BM_TrackProfile: a walk of a million points with
// altitudes: its samples (distances along the track, missing altitudes
// filled in), the profile of the whole track as plot series, and the first
// draw of the track profile graph into a 1280 x 720 picture, all together
// and each alone. BM_RouteProfile: one 400-sample profile of a line across
// the hill of the generated dense product, through the vertical profiler
// (the maps it needs opened on demand). BM_TrackVerticalProfile: the
// vertical profiler's 400 samples of the million-point walk laid from the
// hill's south-west corner northwards, over the dense product.
//
// The track profile's picture is checked against the hash of the one the
// draw made before it was made faster: a faster draw paints the same bits.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "VDB_Walk.h"
#include "VD_DenseRunFolder.h"
#include "dialogs/VD_VerticalProfile.h"
#include "dialogs/VD_VerticalProfileDialog.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "geo/GEO_Polyline.h"
#include "mapkit/MapKitDense.h"
#include "mat/MAT_Units.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_VerticalProfiler.h"
#include "plt/PLT_Series.h"
#include "plt/PLT_VerticalProfileGraph.h"
#include "vdb/records/VDB_Track.h"

namespace {

using Series_t = plt::ConverterSeries_t<plt::ConverterDataType_t>;

const vdb::Track_t& WalkTrack() {
  static const vdb::Track_t track = [] {
    vdb::Track_t t;
    for (const vdb::Trackpoint_t& p : benchwalk::Walk()) t.AppendTrackpoint(p);
    return t;
  }();
  return track;
}

void SetUpOnce() { benchdense::RunFolder("profile"); }

// FNV-1a over the picture's pixels, row by row, each pixel's bytes from the
// lowest.
std::uint64_t PictureHash(const gdi::DibSection_t& picture) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const std::uint32_t* pixels = picture.GetPixels();
  for (int i = 0; i < picture.GetPixelCount(); ++i)
    for (int b = 0; b < 4; ++b) {
      h ^= (pixels[i] >> (8 * b)) & 0xFFu;
      h *= 0x100000001b3ull;
    }
  return h;
}

// The 1280 x 720 draw of the million-point walk's whole profile.
constexpr std::uint64_t kTrackProfilePicture = 0x75a18e4fb12ae8a1ull;

// 0 all three steps, 1 loading, 2 the whole track's series, 3 the draw.
void BM_TrackProfile(benchmark::State& state) {
  SetUpOnce();
  const vdb::Track_t& track = WalkTrack();
  const int step = static_cast<int>(state.range(0));
  const mat::Units_t& units = mat::GetUnitSettings();
  std::vector<double> distances, x, y;
  std::vector<mpl::ElevationSample> elevations;
  double length = vd::LoadTrackSamples(track, distances, elevations);
  Series_t xs, ys;
  gdi::DibSection_t picture(1280, 720);
  for (auto _ : state) {
    if (step == 0 || step == 1) length = vd::LoadTrackSamples(track, distances, elevations);
    if (step == 0 || step == 2) {
      vd::ProfileBetween(distances, elevations, 0, length, x, y);
      xs.Assign(x, &units.GetDistanceConverter());
      ys.Assign(y, &units.GetElevationConverter());
    }
    if (step == 0 || step == 3) {
      if (step == 3 && xs.IsEmpty()) {
        vd::ProfileBetween(distances, elevations, 0, length, x, y);
        xs.Assign(x, &units.GetDistanceConverter());
        ys.Assign(y, &units.GetElevationConverter());
      }
      state.PauseTiming();
      auto graph = std::make_unique<plt::VerticalTrackProfileGraph_t>(vd::MakeTrackProfileGraphSettings(), &xs, &ys,
                                                                      nullptr);
      state.ResumeTiming();
      gdi::GdiPlusRenderer_t renderer(picture);
      graph->Update();
      graph->Resize({1280, 720});
      benchmark::DoNotOptimize(graph->Draw({0, 0, 1280, 720}, renderer, true));
      state.PauseTiming();
      graph.reset();
      state.ResumeTiming();
    }
  }
  state.counters["points"] = static_cast<double>(track.GetPointCount());
  if (step == 0 || step == 3) {
    const std::uint64_t drawn = PictureHash(picture);
    if (drawn != kTrackProfilePicture) {
      char message[96];
      std::snprintf(message, sizeof message, "picture hash %016llx, not %016llx", static_cast<unsigned long long>(drawn),
                    static_cast<unsigned long long>(kTrackProfilePicture));
      state.SkipWithError(message);
    }
  }
}
BENCHMARK(BM_TrackProfile)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(5);

// The dense product's factory with its basemap open over the hill's centre,
// and the hill's box; false (the benchmark skipped) when no map has
// elevation data.
bool OpenOverHill(benchmark::State& state, mpl::MapFactory_t& factory, mapkit::DenseBox& hill) {
  SetUpOnce();
  const mapkit::DenseProduct dense = mapkit::GenerateDense({});
  const mapkit::DenseMap* found = nullptr;
  for (const mapkit::DenseMap& m : dense.details)
    if (m.elevation) found = &m;
  if (found == nullptr) {
    state.SkipWithError("no elevation map");
    return false;
  }
  hill = found->box;
  factory.SetProduct(mapkit::kDenseProductKey);
  factory.OpenBaseMap(geo::Position_t(hill.south / 2 + hill.north / 2, hill.west / 2 + hill.east / 2), 20, L"");
  return true;
}

// The profile of the line, once per iteration.
void ProfileEach(benchmark::State& state, const mpl::MapFactory_t& factory, const geo::Polyline_t& line,
                 std::vector<double>& distances, std::vector<mpl::ElevationSample>& elevations) {
  mpl::VerticalProfiler_t profiler(factory);
  for (auto _ : state) {
    profiler.Calculate(line, 0, distances, elevations);
    benchmark::DoNotOptimize(elevations.data());
  }
}

void BM_RouteProfile(benchmark::State& state) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mapkit::DenseBox hill{};
  if (!OpenOverHill(state, factory, hill)) return;
  const std::int32_t midLat = hill.south / 2 + hill.north / 2;
  // Across the hill, from edge to edge, with a bend.
  geo::Polyline_t line;
  line.Append(geo::Position_t(midLat - 0x8000, hill.west + 0x100));
  line.Append(geo::Position_t(midLat + 0x8000, hill.west / 2 + hill.east / 2));
  line.Append(geo::Position_t(midLat, hill.east - 0x100));
  std::vector<double> distances;
  std::vector<mpl::ElevationSample> elevations;
  ProfileEach(state, factory, line, distances, elevations);
  state.counters["samples"] = static_cast<double>(elevations.size());
  double highest = 0;
  for (const mpl::ElevationSample& e : elevations) highest = std::max(highest, e.elevation);
  state.counters["highest_m"] = highest;
}
BENCHMARK(BM_RouteProfile)->Unit(benchmark::kMillisecond);

void BM_TrackVerticalProfile(benchmark::State& state) {
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  mapkit::DenseBox hill{};
  if (!OpenOverHill(state, factory, hill)) return;
  geo::Polyline_t line;
  for (const vdb::Trackpoint_t& p : benchwalk::Walk())
    line.Append(geo::Position_t(hill.south + 0x100 + p.position.GetLatitude(),
                                hill.west + 0x100 + p.position.GetLongitude()));
  std::vector<double> distances;
  std::vector<mpl::ElevationSample> elevations;
  ProfileEach(state, factory, line, distances, elevations);
  std::size_t measured = 0;
  for (const mpl::ElevationSample& e : elevations) measured += e.interpolated ? 0 : 1;
  state.counters["points"] = static_cast<double>(line.Size());
  state.counters["samples"] = static_cast<double>(elevations.size());
  state.counters["measured"] = static_cast<double>(measured);
}
BENCHMARK(BM_TrackVerticalProfile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
