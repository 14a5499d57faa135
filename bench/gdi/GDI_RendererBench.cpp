// Fill and stroke throughput of the cairo renderer on a 512 x 512 map tile,
// in polygons per second, beside the same work done with cairo directly (the
// cost of our layer: state, caches, the 1-pixel outline of filled polygons).
// Also what giving the spare tile-sized pixel buffers back to the system
// costs the thread that does it when a burst of tiles is over.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cmath>
#include <random>
#include <vector>

#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_PenDescriptor.h"

namespace {

using namespace gdi;

constexpr int kTile = 512;
constexpr int kShapes = 1000;

// Map-like shapes: irregular rings of 6 to 24 vertices, 8 to 60 pixels across,
// scattered over the tile and a little beyond it.
const std::vector<PointBuffer_t>& Shapes() {
  static const std::vector<PointBuffer_t> shapes = [] {
    std::mt19937 random(20261217);
    std::uniform_real_distribution<float> position(-20, kTile + 20), size(4, 30), jitter(0.6f, 1.0f);
    std::uniform_int_distribution<int> count(6, 24);
    std::vector<PointBuffer_t> out;
    for (int i = 0; i < kShapes; ++i) {
      const float cx = position(random), cy = position(random), r = size(random);
      const int n = count(random);
      PointBuffer_t ring;
      for (int k = 0; k < n; ++k) {
        const float a = 6.2831853f * float(k) / float(n);
        const float rr = r * jitter(random);
        ring.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
      }
      out.push_back(std::move(ring));
    }
    return out;
  }();
  return shapes;
}

void Fill(benchmark::State& state) {
  DibSection_t tile(kTile, kTile);
  GdiPlusRenderer_t r(tile);
  const auto& shapes = Shapes();
  std::size_t i = 0;
  for (auto _ : state) {
    r.SetSolidBrush(Color_t(0xFF000000u | std::uint32_t(i * 2654435761u >> 8)));
    r.FillPolygon(shapes[i++ % shapes.size()]);
  }
  r.Flush();
  state.SetItemsProcessed(state.iterations());
}

void Stroke(benchmark::State& state) {
  DibSection_t tile(kTile, kTile);
  GdiPlusRenderer_t r(tile);
  const float width = float(state.range(0));
  const bool dashed = state.range(1) != 0;
  PenDescriptor_t pen(Color_t(0xFF3050A0u), width);
  if (dashed) pen.SetDashKind(1);
  r.SetPen(pen);
  const auto& shapes = Shapes();
  std::size_t i = 0;
  for (auto _ : state) r.DrawPolygon(shapes[i++ % shapes.size()]);
  r.Flush();
  state.SetItemsProcessed(state.iterations());
}

void Flush(benchmark::State& state) {
  DibSection_t tile(kTile, kTile);
  GdiPlusRenderer_t r(tile);
  r.SetSolidBrush(Color_t(0xFF808080u));
  for (auto _ : state) {
    r.FillRectangle(Rect_t(0, 0, 1, 1));  // marks the image as drawn on
    r.Flush();
  }
  state.SetItemsProcessed(state.iterations());
}

// The peer: cairo straight on a premultiplied surface, no outline.
void CairoFill(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
  cairo_t* cr = cairo_create(surface);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  const auto& shapes = Shapes();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& ring = shapes[i++ % shapes.size()];
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
    cairo_move_to(cr, ring[0].x, ring[0].y);
    for (std::size_t k = 1; k < ring.size(); ++k) cairo_line_to(cr, ring[k].x, ring[k].y);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations());
}

void CairoStroke(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_width(cr, double(state.range(0)));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const auto& shapes = Shapes();
  std::size_t i = 0;
  for (auto _ : state) {
    const auto& ring = shapes[i++ % shapes.size()];
    cairo_set_source_rgb(cr, 0.2, 0.3, 0.6);
    cairo_move_to(cr, ring[0].x, ring[0].y);
    for (std::size_t k = 1; k < ring.size(); ++k) cairo_line_to(cr, ring[k].x, ring[k].y);
    cairo_close_path(cr);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations());
}

// 64 spare tile layers (the tile cache's capacity in the memory benchmark),
// each drawn on, then released; the time is the release alone.
void ReleaseSpareBuffers(benchmark::State& state) {
  const int buffers = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      std::vector<gdi::DibSection_t> images;
      images.reserve(std::size_t(buffers));
      for (int i = 0; i < buffers; ++i) {
        images.emplace_back(kTile, kTile);
        images.back().Fill(0xFF336699u);
      }
    }
    state.ResumeTiming();
    gdi::ReleaseSparePixelBuffers();
  }
  state.SetItemsProcessed(state.iterations() * buffers);
}

BENCHMARK(Fill)->Name("GdiPlusRenderer/FillPolygon");
BENCHMARK(Stroke)->Name("GdiPlusRenderer/DrawPolygon")->ArgNames({"width", "dashed"})
    ->Args({1, 0})->Args({3, 0})->Args({3, 1});
BENCHMARK(Flush)->Name("GdiPlusRenderer/Flush512");
BENCHMARK(CairoFill)->Name("cairo/fill");
BENCHMARK(CairoStroke)->Name("cairo/stroke")->ArgName("width")->Arg(1)->Arg(3);
BENCHMARK(ReleaseSpareBuffers)->Name("DibSection/ReleaseSpareBuffers")->ArgName("buffers")->Arg(8)->Arg(64)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
