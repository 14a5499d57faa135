// Milliseconds per full drawing of a document's user data (10,000 waypoints
// and 100 tracks of 10,000 points, all inside a 1920 x 1080 view)
// onto an anti-aliased layer; the target is under 100 ms. Also the parts:
// the waypoints alone, the tracks alone, a selected track with its outline
// and arrows, and labelled waypoints at a closer scale (where labels show).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/render/MAP_VdbRenderer.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

constexpr float kWidth = 1920.0f;
constexpr float kHeight = 1080.0f;
// About 110 m a pixel, so that the whole document fits the view: the view
// spans about 210 x 120 km, a track of 10,000 points recorded every 10 m
// wanders about 100 km. At this scale unselected waypoints carry no label
// and lines no vertex markers.
constexpr double kScale = 12000.0;
// One recorded step of a track, in pixels (10 m).
constexpr double kStep = 10.0 / (kScale * 40075016.68557844 / 4294967296.0);

class BenchCanvas_t : public map::CanvasIntf_t {
 public:
  BenchCanvas_t() : m_image(int(kWidth), int(kHeight)), m_renderer(m_image) { m_renderer.SetTextAntiAlias(); }
  bool NeedsRedraw() const override { return true; }
  gdi::RenderIntf_t& GetRenderer() override { return m_renderer; }
  const gdi::RenderIntf_t& GetRenderer() const override { return m_renderer; }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {kWidth, kHeight}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {}; }
  void Clear() { m_renderer.Clear(0u); }

 private:
  gdi::DibSection_t m_image;
  agg::Renderer_t m_renderer;
};

struct Document_t {
  map::CosProjector_t projector{kScale, geo::Position_t(0, 0), gdi::Rect_t(0, 0, kWidth, kHeight), 0.0};
  std::vector<vdb::Waypoint_t> waypoints;
  std::vector<std::wstring> names;
  std::vector<vdb::Track_t> tracks;

  Document_t() {
    // Waypoints on a jittered grid over the view.
    for (int i = 0; i < 10000; ++i) {
      const float x = 20.0f + float((i * 7919) % 1880);
      const float y = 20.0f + float((i * 104729) % 1040);
      vdb::Waypoint_t waypoint(projector.ScreenToMap({x, y}));
      waypoint.displayMode = 1;
      waypoint.symbol = i % 249;
      waypoints.push_back(waypoint);
      names.push_back(L"WPT" + std::to_wstring(i));
    }
    // Tracks wander across the view, 10 m a point.
    for (int t = 0; t < 100; ++t) {
      vdb::Track_t track;
      track.color = std::uint32_t(t % 18);
      double x = 100.0 + (t * 17) % 1700;
      double y = 100.0 + (t * 37) % 880;
      double heading = t * 0.7;
      for (int i = 0; i < 10000; ++i) {
        heading += 0.02 * std::sin(i * 0.003 + t);
        x += kStep * std::cos(heading);
        y += kStep * std::sin(heading);
        if (x < 5 || x > kWidth - 5) heading = 3.14159265 - heading, x = std::clamp(x, 5.0, kWidth - 5.0);
        if (y < 5 || y > kHeight - 5) heading = -heading, y = std::clamp(y, 5.0, kHeight - 5.0);
        track.AppendTrackpoint(vdb::Trackpoint_t(projector.ScreenToMap({float(x), float(y)})));
      }
      tracks.push_back(std::move(track));
    }
  }
};

Document_t& TheDocument() {
  static Document_t document;
  return document;
}

void DrawWaypoints(map::VdbRenderer_t& renderer, const Document_t& doc) {
  for (std::size_t i = 0; i < doc.waypoints.size(); ++i) renderer.DrawWaypoint(doc.waypoints[i], false, false, doc.names[i]);
}

void DrawTracks(map::VdbRenderer_t& renderer, const Document_t& doc) {
  for (const auto& track : doc.tracks) renderer.DrawTrack(track, false, false);
}

void BM_FullDrawing(benchmark::State& state) {
  const Document_t& doc = TheDocument();
  BenchCanvas_t canvas;
  map::VdbRenderer_t renderer(doc.projector, canvas);
  for (auto _ : state) {
    canvas.Clear();
    DrawTracks(renderer, doc);
    DrawWaypoints(renderer, doc);
  }
}
BENCHMARK(BM_FullDrawing)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Waypoints(benchmark::State& state) {
  const Document_t& doc = TheDocument();
  BenchCanvas_t canvas;
  map::VdbRenderer_t renderer(doc.projector, canvas);
  for (auto _ : state) DrawWaypoints(renderer, doc);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.waypoints.size()));
}
BENCHMARK(BM_Waypoints)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Tracks(benchmark::State& state) {
  const Document_t& doc = TheDocument();
  BenchCanvas_t canvas;
  map::VdbRenderer_t renderer(doc.projector, canvas);
  for (auto _ : state) DrawTracks(renderer, doc);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 100 * 10000);
}
BENCHMARK(BM_Tracks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectedTrack(benchmark::State& state) {
  const Document_t& doc = TheDocument();
  BenchCanvas_t canvas;
  map::VdbRenderer_t renderer(doc.projector, canvas);
  for (auto _ : state) renderer.DrawTrack(doc.tracks.front(), true, true);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_SelectedTrack)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same waypoints at a twelfth of the scale (about 9 m a pixel), where
// each carries its label: milliseconds per 10,000 labelled waypoints.
void BM_LabelledWaypoints(benchmark::State& state) {
  const Document_t& doc = TheDocument();
  map::CosProjector_t closer(kScale / 12.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, kWidth, kHeight), 0.0);
  closer.CopyView(doc.projector);
  closer.SetScale(kScale / 12.0);
  BenchCanvas_t canvas;
  map::VdbRenderer_t renderer(closer, canvas);
  for (auto _ : state) DrawWaypoints(renderer, doc);
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(doc.waypoints.size()));
}
BENCHMARK(BM_LabelledWaypoints)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // A private registry and home, so that the settings and the custom symbol
  // folder the drawing reads are made there and not in the user's own.
  std::string root = (std::filesystem::temp_directory_path() / "vdbench-XXXXXX").string();
  if (mkdtemp(root.data()) == nullptr) return 1;
  setenv("KORVEX_USER_ROOT", root.c_str(), 1);
  setenv("HOME", root.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(root);
  return 0;
}
