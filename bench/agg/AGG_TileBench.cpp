// Tiles per second: a 512 x 512 map tile of 2000 anti-aliased polylines and
// 200 labels, drawn by the anti-aliased renderer and by the cairo renderer
// in the same run, on the same scene. And tiles per second placed unscaled
// on a screen picture, as the map window composes its view, opaque and with
// a transparent border round the land.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"

namespace {

constexpr int kTile = 512;

struct Scene_t {
  std::vector<gdi::PointBuffer_t> lines;
  std::vector<float> widths;
  std::vector<std::uint32_t> colours;
  std::vector<gdi::Point_t> labelAt;
  std::vector<std::wstring> labels;
};

const Scene_t& GetScene() {
  static const Scene_t scene = [] {
    Scene_t s;
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> pos(-20.0f, kTile + 20.0f), step(-30.0f, 30.0f);
    std::uniform_int_distribution<int> count(2, 12), width(1, 4), colour(0, 0xFFFFFF), word(0, 7);
    for (int i = 0; i < 2000; ++i) {
      gdi::PointBuffer_t line;
      gdi::Point_t p(pos(random), pos(random));
      const int n = count(random);
      for (int k = 0; k < n; ++k) {
        line.push_back(p);
        p = gdi::Point_t(p.x + step(random), p.y + step(random));
      }
      s.lines.push_back(std::move(line));
      s.widths.push_back(float(width(random)));
      s.colours.push_back(0xFF000000u | std::uint32_t(colour(random)));
    }
    static const wchar_t* kWords[] = {L"Hamburg", L"Elbe", L"Altona", L"Harburg",
                                      L"Wilhelmsburg", L"Blankenese", L"Alster", L"Hafen"};
    for (int i = 0; i < 200; ++i) {
      s.labelAt.emplace_back(pos(random), pos(random));
      s.labels.emplace_back(kWords[word(random)]);
    }
    return s;
  }();
  return scene;
}

void DrawTile(gdi::RenderIntf_t& r, const Scene_t& s) {
  r.Clear(gdi::Color_t(0xFFF2EFE9u));
  for (std::size_t i = 0; i < s.lines.size(); ++i) {
    r.SetSolidPen(gdi::Color_t(s.colours[i]), s.widths[i]);
    r.DrawPolyline(s.lines[i]);
  }
  r.SetSolidBrush(gdi::Color_t(0xFF202020u));
  for (std::size_t i = 0; i < s.labels.size(); ++i) r.DrawText(s.labelAt[i], s.labels[i], i % 2 == 0);
  r.Flush();
}

void BM_AggRendererTile(benchmark::State& state) {
  const Scene_t& scene = GetScene();
  gdi::DibSection_t tile(kTile, kTile);
  for (auto _ : state) {
    agg::Renderer_t r(tile);
    DrawTile(r, scene);
    benchmark::DoNotOptimize(tile.GetPixels());
  }
  state.counters["tiles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AggRendererTile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CairoRendererTile(benchmark::State& state) {
  const Scene_t& scene = GetScene();
  gdi::DibSection_t tile(kTile, kTile);
  for (auto _ : state) {
    gdi::GdiPlusRenderer_t r(tile);
    DrawTile(r, scene);
    benchmark::DoNotOptimize(tile.GetPixels());
  }
  state.counters["tiles/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CairoRendererTile)->Unit(benchmark::kMillisecond)->UseRealTime();

// 12 tiles onto a 1920 x 1080 picture, the opaque case a full tile of land,
// the other a tile whose outer 64 pixels are clear.
void BM_AggPlaceTiles(benchmark::State& state) {
  gdi::DibSection_t tile(kTile, kTile);
  tile.Fill(0xFF6A8F4Cu);
  if (state.range(0) == 1) {
    for (int y = 0; y < kTile; ++y) {
      for (int x = 0; x < kTile; ++x) {
        if (x < 64 || y < 64 || x >= kTile - 64 || y >= kTile - 64) tile.SetPixel(x, y, 0u);
      }
    }
  }
  gdi::DibSection_t screen(1920, 1080);
  agg::Renderer_t r(screen);
  for (auto _ : state) {
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 4; ++column) {
        r.DrawBitmap(gdi::Point_t(float(column * kTile - 100), float(row * kTile - 40)), tile);
      }
    }
    benchmark::DoNotOptimize(screen.GetPixels());
  }
  state.SetItemsProcessed(state.iterations() * 12);
}
BENCHMARK(BM_AggPlaceTiles)->ArgName("clearBorder")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
