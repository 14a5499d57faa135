// The selected-feature layer and its renderer: which map features are
// highlighted, how an area looks, the found item and the crosshair.

#include "map/display/MAP_SelectedFeatureDisplayLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MAP_UserDataTestSupport.h"
#include "gdi/GDI_DibSection.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_SelectedFeatureRenderer.h"

namespace {

using maptest::At;
using maptest::DrawCall_t;
using maptest::RecordingCanvas_t;
using maptest::RecordingRenderer_t;
using maptest::ScreenProjector;

constexpr double kScale = 1000.0;

// A feature of the kind, type and subtype; areas get the outline of the
// screen rectangle.
map::NrstFeature_t Feature(const map::ProjectorIntf_t& p, std::int32_t kind, std::uint16_t type,
                           std::uint8_t subtype, const gdi::Rect_t& rect = {100, 100, 80, 60}) {
  map::NrstFeature_t f;
  f.kind = kind;
  f.type = type;
  f.subtype = subtype;
  if (kind == map::NrstFeature_t::kArea) {
    map::NrstFeature_t::Outline_t outline;
    for (const gdi::Point_t& corner : {gdi::Point_t{rect.x, rect.y}, gdi::Point_t{rect.Right(), rect.y},
                                       gdi::Point_t{rect.Right(), rect.Bottom()}, gdi::Point_t{rect.x, rect.Bottom()}}) {
      const geo::Position_t at = At(p, corner.x, corner.y);
      outline.points.push_back({at.GetLatitude(), at.GetLongitude()});
    }
    const geo::Position_t ne = At(p, rect.Right(), rect.y), sw = At(p, rect.x, rect.Bottom());
    outline.northEast = {ne.GetLatitude(), ne.GetLongitude()};
    outline.southWest = {sw.GetLatitude(), sw.GetLongitude()};
    f.outline.Set(outline);
  }
  return f;
}

// Logs the renderer it was drawn with.
class LoggingItem_t : public map::ResultItemIntf_t {
 public:
  explicit LoggingItem_t(std::vector<std::string>& log) : m_log(log) {}
  void Draw(gdi::RenderIntf_t& renderer) const override {
    m_log.push_back("item");
    drawnWith = &renderer;
  }
  mutable const gdi::RenderIntf_t* drawnWith = nullptr;

 private:
  std::vector<std::string>& m_log;
};

class Window_t : public map::SelectedFeatureIntf_t {
 public:
  const map::NrstFeature_t& GetHoverFeature() const override { return hover; }
  const map::NrstFeature_t& GetSelectedFeature() const override { return selected; }
  const map::ResultItemIntf_t& GetResultItem() const override { return item; }
  bool ShowCrosshair() const override { return crosshair; }
  map::NrstFeature_t hover;
  map::NrstFeature_t selected;
  std::vector<std::string> log;
  LoggingItem_t item{log};
  bool crosshair = false;
};

std::size_t AreaFills(const RecordingRenderer_t& r) {
  std::size_t n = 0;
  for (const DrawCall_t& c : r.Of("FillPolygons")) n += c.colour == map::SelectedFeatureRenderer_t::kAreaFill;
  return n;
}

TEST(SelectedFeatureLayer, AHoveredFeatureIsHighlightedOnlyWhenItIsAPickableArea) {
  struct Case_t {
    std::int32_t kind;
    std::uint16_t type;
    std::uint8_t subtype;
    bool highlighted;
  };
  const Case_t cases[] = {
      {7, 147, 7, true},  {7, 147, 8, true},   {7, 147, 10, true}, {7, 147, 6, false},
      {7, 147, 11, false}, {7, 146, 8, false}, {3, 147, 8, false}, {8, 0, 0, false},
  };
  for (const Case_t& c : cases) {
    const auto p = ScreenProjector(kScale);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    Window_t window;
    window.hover = Feature(p, c.kind, c.type, c.subtype);
    map::SelectedFeatureDisplayLayer_t(window, p, canvas).Draw();
    EXPECT_EQ(AreaFills(r), c.highlighted ? 1u : 0u) << c.kind << " " << c.type << " " << int(c.subtype);
  }
}

TEST(SelectedFeatureLayer, OnlyASelectedAreaGetsTheGreenArea) {
  for (const std::int32_t kind : {3, 4, 5, 6, 7, 8}) {
    const auto p = ScreenProjector(kScale);
    RecordingRenderer_t r;
    RecordingCanvas_t canvas(r);
    Window_t window;
    window.selected = Feature(p, kind, 0x50, 0);
    map::SelectedFeatureDisplayLayer_t(window, p, canvas).Draw();
    if (kind != 7) {
      EXPECT_TRUE(r.calls.empty()) << kind;
      continue;
    }
    const auto fills = r.Of("FillPolygons");
    const auto outlines = r.Of("DrawPolygons");
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(fills[0].colour, 0x60CFF2B3u);
    EXPECT_EQ(outlines[0].colour, 0xFFD6EFA0u);
    EXPECT_EQ(outlines[0].width, 3.0f);
    // Light green inside, the opaque outline on the edge, nothing outside.
    const std::uint32_t inside = r.PixelAt(140, 130);
    EXPECT_EQ(inside >> 24, 0x60u);
    EXPECT_EQ(r.PixelAt(100, 130), 0xFFD6EFA0u);
    EXPECT_EQ(r.PixelAt(60, 130) >> 24, 0u);
  }
}

TEST(SelectedFeatureLayer, AnAreaWithoutItsOutlineIsAFaultAndAnEmptyOutlineDrawsNothing) {
  const auto p = ScreenProjector(kScale);
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  map::SelectedFeatureRenderer_t renderer(p, canvas);
  map::NrstFeature_t f = Feature(p, 7, 0x50, 0);
  f.outline.Get().points.clear();
  renderer.DrawSelectedArea(f);
  EXPECT_TRUE(r.calls.empty());
  f.outline.Reset();
  EXPECT_THROW(renderer.DrawSelectedArea(f), glo::Assert_t);
}

TEST(SelectedFeatureLayer, DrawsHoverThenSelectedThenTheItemThenTheCrosshair) {
  const auto p = ScreenProjector(kScale);
  RecordingRenderer_t r;
  RecordingCanvas_t canvas(r);
  Window_t window;
  window.hover = Feature(p, 7, 147, 9, {20, 20, 40, 40});
  window.selected = Feature(p, 7, 0x4E, 0, {300, 200, 40, 40});
  window.crosshair = true;
  map::SelectedFeatureDisplayLayer_t layer(window, p, canvas);
  layer.Draw();
  EXPECT_EQ(window.log, std::vector<std::string>{"item"});
  EXPECT_EQ(window.item.drawnWith, &r);  // the canvas's renderer
  std::vector<std::string> ops;
  for (const DrawCall_t& c : r.calls) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"FillPolygons", "DrawPolygons", "FillPolygons", "DrawPolygons",
                                           "DrawImagePoint"}));
  EXPECT_NE(r.PixelAt(40, 40), 0u);
  EXPECT_NE(r.PixelAt(320, 220), 0u);
  EXPECT_EQ(layer.GetLayerOrder(), 0);
  EXPECT_EQ(layer.GetCanvasGroup(), 2);
  map::NearestResultList_t results;
  layer.FindNearest({{40, 40}}, results);
  EXPECT_EQ(results.GetCount(), 0u);
}

TEST(SelectedFeatureLayer, TheCrosshairStaysInTheMiddleOfTheView) {
  struct Case_t {
    gdi::Rect_t screen;
  };
  auto p = ScreenProjector(kScale);
  RecordingRenderer_t r(500, 400);
  RecordingCanvas_t canvas(r);
  Window_t window;
  window.crosshair = true;
  map::SelectedFeatureDisplayLayer_t layer(window, p, canvas);
  for (const Case_t& c : {Case_t{{0, 0, 400, 300}}, Case_t{{0, 0, 250, 180}}, Case_t{{10, 20, 481, 377}}}) {
    p.SetScreenRect(c.screen);
    r.calls.clear();
    layer.Draw();
    const auto images = r.Of("DrawImagePoint");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect.width, 66);
    EXPECT_EQ(images[0].rect.height, 66);
    EXPECT_FLOAT_EQ(images[0].point.x, c.screen.x + c.screen.width / 2 - 33);
    EXPECT_FLOAT_EQ(images[0].point.y, c.screen.y + c.screen.height / 2 - 33);
  }
  // Without the window's wish, no crosshair.
  window.crosshair = false;
  r.calls.clear();
  layer.Draw();
  EXPECT_TRUE(r.Of("DrawImagePoint").empty());
}

TEST(SelectedFeatureLayer, TheCrosshairIsARedRingWithFourTicks) {
  const auto p = ScreenProjector(kScale, 66, 66);
  RecordingRenderer_t r(66, 66);
  RecordingCanvas_t canvas(r);
  map::SelectedFeatureRenderer_t renderer(p, canvas);
  ASSERT_EQ(renderer.GetCrosshair().GetWidth(), 66);
  ASSERT_EQ(renderer.GetCrosshair().GetHeight(), 66);
  renderer.DrawCrosshair();
  const auto isRed = [&](int x, int y) {
    const std::uint32_t c = r.PixelAt(x, y);
    return (c >> 24) > 0xC0 && ((c >> 16) & 0xFF) > 0xB0 && ((c >> 8) & 0xFF) < 0x60 && (c & 0xFF) < 0x60;
  };
  // The ring at 20 pixels from the centre, the ticks between 10 and 30
  // along both axes; clear in the middle and between ticks and ring.
  for (const auto& [x, y] : {std::pair{53, 33}, std::pair{13, 33}, std::pair{33, 13}, std::pair{33, 53},
                             std::pair{33, 7}, std::pair{33, 59}, std::pair{7, 33}, std::pair{59, 33}})
    EXPECT_TRUE(isRed(x, y)) << x << "," << y;
  EXPECT_EQ(r.PixelAt(33, 33) >> 24, 0u);
  EXPECT_FALSE(isRed(48, 18));
}

}  // namespace
