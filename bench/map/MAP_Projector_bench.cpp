// Points per second through the projectors: ProjectPoints (every point,
// unclipped) and ProjectPolyline (projected, then cut to the screen) on a
// line of 10,000 points that runs in and out of a 1024 x 768 view.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "map/geometry/MAP_AngledProjector.h"
#include "map/geometry/MAP_CosProjector.h"

namespace {

constexpr int kPoints = 10000;
const gdi::Rect_t kScreen(0, 0, 1024, 768);
constexpr double kScale = 2000.0;  // semicircles of latitude per pixel

struct Line_t {
  std::vector<map::MapLinePoint_t> points;
  geo::Polyline_t polyline;
  geo::Box_t bounds;
  map::MapLineView_t View() const {
    return {{bounds.GetNorth(), bounds.GetEast()}, {bounds.GetSouth(), bounds.GetWest()}, points};
  }
};

// A wave about twice as wide as the view, so that clipping cuts it often.
const Line_t& Wave() {
  static const Line_t line = [] {
    Line_t l;
    for (int i = 0; i < kPoints; ++i) {
      const double t = static_cast<double>(i) / kPoints;
      const auto lat = static_cast<std::int32_t>(std::sin(t * 60.0) * 900000.0);
      const auto lon = static_cast<std::int32_t>((t - 0.5) * 4000000.0);
      l.points.push_back({lat, lon});
      l.polyline.Append(geo::Position_t(lat, lon));
    }
    l.bounds = geo::Box_t(l.polyline);
    return l;
  }();
  return line;
}

std::unique_ptr<map::ProjectorIntf_t> MakeProjector(int kind) {
  if (kind == 0) return std::make_unique<map::CosProjector_t>(kScale, geo::Position_t(), kScreen, 35.0);
  return std::make_unique<map::AngledProjector_t>(30.0, kScale, geo::Position_t(), kScreen, 35.0);
}

void BM_ProjectPoints(benchmark::State& state) {
  const auto projector = MakeProjector(static_cast<int>(state.range(0)));
  const map::MapLineView_t view = Wave().View();
  gdi::PointBufferList_t out;
  for (auto _ : state) {
    projector->ProjectPoints(view, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(state.range(0) == 0 ? "cosine" : "angled");
}
BENCHMARK(BM_ProjectPoints)->Arg(0)->Arg(1);

void BM_ProjectPolyline(benchmark::State& state) {
  const auto projector = MakeProjector(static_cast<int>(state.range(0)));
  const Line_t& line = Wave();
  gdi::PointBufferList_t out;
  for (auto _ : state) {
    out.clear();
    projector->ProjectPolyline(line.polyline, line.bounds, out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  state.SetLabel(state.range(0) == 0 ? "cosine" : "angled");
}
BENCHMARK(BM_ProjectPolyline)->Arg(0)->Arg(1);

}  // namespace
