// Labels placed per second by the Dymo placer over a 1280 x 1024 view (every
// text 60 x 12 pixels, priorities mixed), and point icons chosen per second
// once their composed icons are cached.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "map/features/MAP_PointIconFacts.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/MAP_ScaleIntf.h"
#include "map/render/MAP_Dymo.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_MapColourTables.h"

namespace {

// Times two steps of drawing a map: placing labels and choosing point icons. The first benchmark
// hands prepared labels to a placer whose renderer and scale are stubs, so real text measuring and
// drawing stay out of the figure. The second fills an image list before its timed loop and then
// asks for the same icons again.
struct FixedSizeRenderer_t : map::LabelRendererIntf_t {
  gdi::Size_t MeasureText(const std::wstring&, const map::FontKey_t&) override { return {60.0f, 12.0f}; }
  void DrawLabel(map::Label_t&, const gdi::Point_t&, const map::GenericScreenBox_t&, float) override {}
};

// The placer only registers with its scale; a real scale would need the
// program's strings and unit settings.
struct IdleScale_t : map::ScaleIntf_t {
  void AddListener(map::ScaleListener_t*) override {}
  void RemoveListener(map::ScaleListener_t*) override {}
  void SetView(const map::ProjectorView_t&) override {}
  void ZoomIn() override {}
  void ZoomInAt(const geo::Position_t&) override {}
  void ZoomOut() override {}
  void ZoomOutAt(const geo::Position_t&) override {}
  void ZoomToBox(const geo::Box_t&) override {}
  void ZoomToMapBox(const map::GenericMapBox_t&) override {}
  void SetZoomLevel(unsigned) override {}
  unsigned GetZoomLevel() const override { return 0; }
  void ZoomInFully() override {}
  void ZoomOutFully() override {}
  bool CanZoomIn() const override { return false; }
  bool CanZoomOut() const override { return false; }
  void SetRotation(const double&) override {}
  double GetRotation() const override { return 0.0; }
  void SetCenter(const geo::Position_t&) override {}
  geo::Position_t GetCenter() const override { return {}; }
  geo::Box_t GetVisibleBox() const override { return {}; }
  glo::SmartPtr_t<geo::Region_t> GetVisibleRegion() const override { return {}; }
  // Matches the scale given to the projector in BM_DymoAddLabels, so that the two agree.
  double GetScale() const override { return 1000.0; }
  void SetScale(const double&) override {}
  void SetReferenceLatitude(const double&) override {}
  double GetReferenceLatitude() const override { return 0.0; }
  bool IsVisible(const geo::Position_t&) const override { return true; }
  void BeginUpdate() override {}
  void EndUpdate() override {}
};

void BM_DymoAddLabels(benchmark::State& state) {
  IdleScale_t scale;
  const map::CosProjector_t projector(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 1280, 1024), 0.0);
  FixedSizeRenderer_t renderer;
  // The fixed seed repeats the same labels in every run of a build, which keeps its figures
  // comparable.
  std::mt19937 random(7);
  std::vector<map::Label_t> labels(std::size_t(state.range(0)));
  for (std::size_t i = 0; i < labels.size(); ++i) {
    map::Label_t& label = labels[i];
    label.text = L"LABEL";
    // Ids repeat after 50 labels, so 1,000 labels share 50 ids, 20 labels to each.
    label.id = std::uint32_t(i % 50);
    label.priority = random() % 250;
    label.labelClass = map::Label_t::Class_t(random() % 3);
    label.position = projector.ScreenToMap(gdi::Point_t(float(random() % 1280), float(random() % 1024)));
  }
  for (auto _ : state) {
    // A new placer for each pass carries over no labels from the last one; making and destroying
    // it is timed too.
    map::Dymo_t dymo(scale, projector, renderer);
    for (const map::Label_t& label : labels) dymo.AddLabel(label);
    benchmark::DoNotOptimize(dymo.GetCell(0, 0).GetLabels().size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// At 60 x 12 pixels, 1,000 labels cover at most 720,000 of the view's 1,310,720 pixels; 10,000
// would need 7,200,000, so the larger size cannot fit without overlaps.
BENCHMARK(BM_DymoAddLabels)->Arg(1000)->Arg(10000);

void BM_CachedLightIcons(benchmark::State& state) {
  map::ImageList_t list;
  std::vector<map::PointIconFacts_t> points(64);
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i].type = 258;
    // The three remainders repeat together only after 720 points, so all 64 differ; point 50 gets
    // subtype 10, pattern 2 and colour 5.
    points[i].subtype = std::uint8_t(i % 20);
    points[i].detailPatternCode = std::uint8_t(i % 48);
    points[i].detailColourCode = std::uint8_t(i % 9);
    // Without this untimed first call, the first 64 timed calls would have to compose the icons.
    map::GetPointImageIndex(points[i], list);
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(map::GetPointImageIndex(points[i++ % points.size()], list));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CachedLightIcons);

}  // namespace
