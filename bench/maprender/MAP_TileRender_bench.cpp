// One 512 x 512 tile of the generated dense product rendered on one core by
// the land map renderer, its map cache warm, at 64, 128 and 512 map units
// per pixel (128: one cell of the product, about 300 areas, 600 lines and
// 150 points); and the same features, decoded and projected once, drawn by
// plain anti-aliased cairo calls with the same colours and widths.
//
// The time is per tile (ms); the counter "features" is the number of fills,
// strokes and images drawn per tile.

#include <benchmark/benchmark.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <unistd.h>

#include "VD_DenseRunFolder.h"
#include "agg/AGG_Renderer.h"
#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_Layer.h"
#include "gdi/GDI_PenDescriptor.h"
#include "map/geometry/MAP_Scale.h"
#include "map/maps/MAP_MapCache.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/tiles/MAP_TileCanvas.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_ResourceModule.h"

namespace {

// The renderer's own tile is timed against a cairo replay of what it drew. TileRig_t sets up
// product, scale and map cache once, and its Render makes fresh canvases, labeler and renderer for
// each tile. Given MakeRecordingRenderer, the same Render also appends its fills, strokes and
// images to the list behind g_recorded. BM_MapRendererTile records after its timed loop, just to
// count features, while BM_PlainCairoTile records first and times Replay over the list. g_recorded
// must point to a live vector during a recording render.
constexpr int kTile = 512;

const std::filesystem::path& RunFolder() { return benchdense::RunFolder("maprender"); }

// What the feature renderers ask of the drawing, kept to be drawn again.
struct Op_t {
  enum Kind_t { kFill, kStroke, kImage } kind;
  // Colour parts run from 0 to 1, and width matters to strokes alone. The recorder fills the
  // members by position, so their order must not change.
  double a, r, g, b, width;
  gdi::PointBufferList_t paths;
  // Read for strokes only; the replay closes the paths of a fill in any case.
  bool closed = false;
  std::shared_ptr<cairo_surface_t> image{};
  gdi::Rect_t dest{};
};

// Copies the pixels into a surface of its own, so that a recorded image can be drawn after the
// source is gone.
std::shared_ptr<cairo_surface_t> SurfaceOf(const gdi::DibSection_t& image) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.GetWidth(), image.GetHeight());
  cairo_surface_flush(s);
  unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.GetHeight(); ++y) {
    // The stride is in bytes, so the row is found before the cast to 32-bit pixels.
    auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
    for (int x = 0; x < image.GetWidth(); ++x) {
      // Premultiplied, as cairo keeps it.
      const std::uint32_t p = image.GetPixel(x, y), alpha = p >> 24;
      // Scales one channel by alpha and puts it back in place: 0x80FF0000 has alpha 128, red
      // becomes 255 * 128 / 255 = 128, and the pixel is stored as 0x80800000.
      const auto c = [&](int shift) { return (((p >> shift) & 0xFF) * alpha / 255) << shift; };
      row[x] = (alpha << 24) | c(16) | c(8) | c(0);
    }
  }
  // Tells cairo that the pixels were written directly, as it may otherwise rely on what it knew of
  // the surface before.
  cairo_surface_mark_dirty(s);
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

// Each override notes the call and forwards it, so the tile is still drawn by the base class.
// Setters only remember the current colour and width; a draw call stores them with its geometry,
// so later changes of pen or brush do not touch earlier entries. A draw call not overridden here
// is drawn but not recorded. The list is held by reference and must outlive the renderer.
class RecordingAgg_t : public agg::Renderer_t {
 public:
  RecordingAgg_t(gdi::DibSection_t& target, std::vector<Op_t>& ops) : agg::Renderer_t(target), m_ops(ops) {}
  void SetPen(const gdi::PenDescriptor_t& pen) override {
    m_pen = pen.GetColour().GetValue();
    m_width = pen.GetWidth();
    agg::Renderer_t::SetPen(pen);
  }
  void SetSolidPen(const gdi::Color_t& colour, float width) override {
    m_pen = colour.GetValue();
    m_width = width;
    agg::Renderer_t::SetSolidPen(colour, width);
  }
  void SetBrush(const gdi::BrushDescriptor_t& brush) override {
    m_brush = brush.GetColour().GetValue();
    agg::Renderer_t::SetBrush(brush);
  }
  void SetSolidBrush(const gdi::Color_t& colour) override {
    m_brush = colour.GetValue();
    agg::Renderer_t::SetSolidBrush(colour);
  }
  void FillPolygon(const gdi::PointBuffer_t& ring) override {
    Fill({ring});
    agg::Renderer_t::FillPolygon(ring);
  }
  void FillPolygons(const gdi::PointBufferList_t& rings) override {
    Fill(rings);
    agg::Renderer_t::FillPolygons(rings);
  }
  // All contours go into one entry, just as for FillPolygons, and the even-odd rule of the replay
  // then decides which of them are holes.
  void FillPolygonSet(const gdi::PointBufferList_t& contours) override {
    Fill(contours);
    agg::Renderer_t::FillPolygonSet(contours);
  }
  void DrawPolyline(const gdi::PointBuffer_t& points) override {
    Stroke({points}, false);
    agg::Renderer_t::DrawPolyline(points);
  }
  void DrawPolylines(const gdi::PointBufferList_t& lines) override {
    Stroke(lines, false);
    agg::Renderer_t::DrawPolylines(lines);
  }
  void DrawPolygons(const gdi::PointBufferList_t& rings) override {
    Stroke(rings, true);
    agg::Renderer_t::DrawPolygons(rings);
  }
  void DrawLine(const gdi::Point_t& from, const gdi::Point_t& to) override {
    Stroke({{from, to}}, false);
    agg::Renderer_t::DrawLine(from, to);
  }
  void DrawImage(const gdi::Rect_t& dest, const gdi::DibSection_t& image) override {
    Image(dest, image);
    agg::Renderer_t::DrawImage(dest, image);
  }
  void DrawImage(const gdi::Point_t& dest, const gdi::DibSection_t& image) override {
    // Without a target size the image keeps its own, which makes both scale factors of the replay
    // 1.
    Image(gdi::Rect_t(dest.x, dest.y, float(image.GetWidth()), float(image.GetHeight())), image);
    agg::Renderer_t::DrawImage(dest, image);
  }

 private:
  // Splits a colour into cairo's fractions without premultiplying: 0x80FF4000 gives a = 0.502, r =
  // 1, g = 0.251 and b = 0.
  static void Split(std::uint32_t argb, Op_t& op) {
    op.a = ((argb >> 24) & 0xFF) / 255.0;
    op.r = ((argb >> 16) & 0xFF) / 255.0;
    op.g = ((argb >> 8) & 0xFF) / 255.0;
    op.b = (argb & 0xFF) / 255.0;
  }
  void Fill(const gdi::PointBufferList_t& paths) {
    Op_t op{Op_t::kFill, 0, 0, 0, 0, 0, paths};
    Split(m_brush, op);
    m_ops.push_back(std::move(op));
  }
  void Stroke(const gdi::PointBufferList_t& paths, bool closed) {
    Op_t op{Op_t::kStroke, 0, 0, 0, 0, m_width, paths};
    op.closed = closed;
    Split(m_pen, op);
    m_ops.push_back(std::move(op));
  }
  void Image(const gdi::Rect_t& dest, const gdi::DibSection_t& image) {
    // Replay divides by the width and height of the surface, so an empty image must not become an
    // entry.
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0) return;
    Op_t op{Op_t::kImage, 1, 0, 0, 0, 0, {}};
    op.image = SurfaceOf(image);
    op.dest = dest;
    m_ops.push_back(std::move(op));
  }

  std::vector<Op_t>& m_ops;
  // A draw call before any setter is recorded as opaque black, with a width of 1.
  std::uint32_t m_pen = 0xFF000000u, m_brush = 0xFF000000u;
  float m_width = 1.0f;
};

// Where the recording renderers of the layers put what they record (a
// layer takes a plain function to make its renderer).
std::vector<Op_t>* g_recorded = nullptr;
// g_recorded must be set when a layer calls this. The renderer keeps a reference to the vector
// itself, so clearing the pointer later does not affect it.
std::unique_ptr<gdi::RenderIntf_t> MakeRecordingRenderer(gdi::DibSection_t& target) {
  return std::make_unique<RecordingAgg_t>(target, *g_recorded);
}

// The tile of the densest cell, at a scale, over a warm map cache.
struct TileRig_t {
  // Settings and products before the scale reads its units.
  bool ready = !RunFolder().empty();
  map::MapCache_t cache{mpl::MapFactory_t::CreatePrivate(), 0};
  tdb::ProductSelection_t selection;
  map::Scale_t scale{0, 0, false};
  std::vector<mpl::FeatureTypeFilter_t> areaGroups, lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
  std::int32_t displayMode = 0;
  thr::CancelRequestedFunctor_t cancel;
  gdi::Rect_t rect{0, 0, kTile, kTile};

  explicit TileRig_t(double scaleValue) {
    selection.Select(mapkit::kDenseProductKey);
    map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, areaGroups, lineGroups, pointFilter, 0);
    // One and a half cells south and east of the corner: with cells of 1000 units the offset is
    // 1500, the middle of the second cell in both directions.
    const geo::Position_t centre(mapkit::kDenseNorth - 3 * mapkit::kDenseCell / 2,
                                 mapkit::kDenseWest + 3 * mapkit::kDenseCell / 2);
    scale.SetScreenRect(rect);
    scale.Projector().SetReferenceLatitude(selection.GetProduct().GetReferenceLatitude(nullptr));
    scale.Projector().SetScale(scaleValue);
    scale.Projector().SetCenter(centre);
    mpl::MapFactory_t& factory = cache.GetMapFactory();
    factory.SetProduct(mapkit::kDenseProductKey);
    factory.OpenBaseMap(centre, 20, L"");
    // Comes last, as the visible box depends on the screen rectangle, scale and centre set above.
    factory.SetViewBox(scale.GetVisibleBox());
  }

  // One tile: its two canvases, its labels, the renderer.
  std::uint8_t Render(gdi::Layer_t::RendererFactory_t factory) {
    map::TileCanvas_t area(std::make_unique<gdi::Layer_t>(gdi::Size_t(kTile, kTile), factory));
    map::TileCanvas_t line(std::make_unique<gdi::Layer_t>(gdi::Size_t(kTile, kTile), factory));
    area.SetDrawingRect(rect);
    line.SetDrawingRect(rect);
    area.GetRenderer().SetClipRect(rect);
    line.GetRenderer().SetClipRect(rect);
    map::SimpleLabeler_t labeler(rect, scale.GetVisibleBox());
    // The renderer is given the addresses of the locals above; declared after them, it is
    // destroyed before them.
    const auto renderer =
        map::CreateMapRenderer(&area, &line, &labeler, &cache, &selection, &scale, &areaGroups, &lineGroups,
                               &pointFilter, &map::DisplaySettings_t::Instance(), &displayMode, 1, &cancel);
    // The threshold comes from the renderer, so it can be set only now, and must be in place
    // before Render places labels.
    labeler.SetMinimumLabelPriority(renderer->GetMinLabelPriority(scale.GetScale()));
    return renderer->Render(true, false);
  }
};

void ReportPerTile(benchmark::State& state, std::size_t features) { state.counters["features"] = double(features); }

void BM_MapRendererTile(benchmark::State& state) {
  TileRig_t rig(double(state.range(0)));
  rig.Render(&agg::MakeRenderer);  // the map cache warm
  for (auto _ : state) benchmark::DoNotOptimize(rig.Render(&agg::MakeRenderer));
  std::vector<Op_t> ops;
  g_recorded = &ops;
  // An extra tile outside the timed loop, so that copying paths and images does not count towards
  // the time.
  rig.Render(&MakeRecordingRenderer);
  // The vector is local, so the global must not keep pointing to it after the return.
  g_recorded = nullptr;
  ReportPerTile(state, ops.size());
}

// Two surfaces as the tile has two layers; fills on the first, strokes and
// images on the second.
void Replay(cairo_t* area, cairo_t* line, const std::vector<Op_t>& ops) {
  // Entries are drawn in recorded order, so that on each surface later ones cover earlier ones.
  for (const Op_t& op : ops) {
    cairo_t* cr = op.kind == Op_t::kFill ? area : line;
    if (op.kind == Op_t::kImage) {
      cairo_save(cr);
      cairo_translate(cr, op.dest.x, op.dest.y);
      const double sx = op.dest.width / cairo_image_surface_get_width(op.image.get());
      const double sy = op.dest.height / cairo_image_surface_get_height(op.image.get());
      // Scaling after the translation leaves the offset in tile pixels. An image 32 pixels wide
      // with a target of 16 gets sx = 0.5.
      cairo_scale(cr, sx, sy);
      cairo_set_source_surface(cr, op.image.get(), 0, 0);
      cairo_paint(cr);
      // Drops the translation and scale, which would otherwise shift the entries that follow.
      cairo_restore(cr);
      continue;
    }
    cairo_new_path(cr);
    // All paths of an entry form one cairo path that is painted once; filled one by one, inner
    // rings would be painted over instead of left as holes.
    for (const gdi::PointBuffer_t& path : op.paths) {
      // path[0] below needs at least one point.
      if (path.empty()) continue;
      cairo_move_to(cr, path[0].x, path[0].y);
      for (std::size_t i = 1; i < path.size(); ++i) cairo_line_to(cr, path[i].x, path[i].y);
      // For a stroke this adds the edge back to the first point and joins it there, where an open
      // line gets two caps.
      if (op.kind == Op_t::kFill || op.closed) cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, op.r, op.g, op.b, op.a);
    if (op.kind == Op_t::kFill) {
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, op.width);
      cairo_stroke(cr);
    }
  }
}

void BM_PlainCairoTile(benchmark::State& state) {
  TileRig_t rig(double(state.range(0)));
  std::vector<Op_t> ops;
  g_recorded = &ops;
  // Loading the maps falls into this untimed render, so the rig needs no separate warming here.
  rig.Render(&MakeRecordingRenderer);
  g_recorded = nullptr;
  for (auto _ : state) {
    // Surfaces are made anew in every iteration, as Render makes new canvases for every tile, so
    // their cost is in both times.
    cairo_surface_t* areaSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
    cairo_surface_t* lineSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTile, kTile);
    cairo_t* area = cairo_create(areaSurface);
    cairo_t* line = cairo_create(lineSurface);
    for (cairo_t* cr : {area, line}) {
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    }
    Replay(area, line, ops);
    cairo_surface_flush(lineSurface);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(lineSurface));
    // A context holds a reference to its surface, so both must be released in each iteration for
    // the pixels to be freed.
    cairo_destroy(area);
    cairo_destroy(line);
    cairo_surface_destroy(areaSurface);
    cairo_surface_destroy(lineSurface);
  }
  ReportPerTile(state, ops.size());
}

}  // namespace

// The argument reaches the scale through state.range(0). Both benchmarks take the same three
// values, so their results can be compared pair by pair.
BENCHMARK(BM_MapRendererTile)->Arg(64)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainCairoTile)->Arg(64)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);
