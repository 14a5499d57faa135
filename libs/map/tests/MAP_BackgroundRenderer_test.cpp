/*
 * Checks how the background renderer fills the map and draws its grid of meridians and parallels,
 * using recorded calls instead of reference images. Each test builds a projector for a 400 x 300
 * view, hands it with a GridCanvas_t to a BackgroundRenderer_t, and reads back what the canvas's
 * recorder kept. The recorder passes lines and fills on to the real renderer, so pixels can be
 * checked as well. Projector, canvas size and image must agree on 400 x 300, or the expected pixel
 * distances no longer hold.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "agg/AGG_Renderer.h"
#include "gdi/GDI_DibSection.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_BackgroundRenderer.h"
#include "map/render/MAP_CanvasIntf.h"

namespace {

// The anti-aliased renderer over a real image, keeping the lines it was
// asked for and the blending state of every fill.
struct GridImage_t {
  gdi::DibSection_t m_image{400, 300};
};

// The image sits in a base class listed first because bases are constructed in order:
// agg::Renderer_t takes m_image in its constructor, and a plain member would not exist yet.
class GridRecorder_t : private GridImage_t, public agg::Renderer_t {
 public:
  GridRecorder_t() : agg::Renderer_t(m_image) {}
  using GridImage_t::m_image;
  struct Line_t {
    gdi::Point_t from, to;
  };
  std::vector<Line_t> lines;
  std::vector<bool> fillBlending;
  void DrawLine(const gdi::Point_t& from, const gdi::Point_t& to) override {
    lines.push_back({from, to});
    agg::Renderer_t::DrawLine(from, to);
  }
  // The anti-aliased renderer always blends; the recorder keeps the state
  // the caller asked for.
  bool blending = true;
  void SetBlending(bool on) override { blending = on; }
  bool GetBlending() const override { return blending; }
  void FillRectangle(const gdi::Rect_t& rect) override {
    // The state is noted at the time of the call, so a caller that restores blending afterwards
    // cannot hide what the fill was made with.
    fillBlending.push_back(blending);
    agg::Renderer_t::FillRectangle(rect);
  }
};

// Smallest canvas the renderer can draw on: a fixed size, no redraw logic, and the recorder as its
// renderer.
struct GridCanvas_t : map::CanvasIntf_t {
  GridRecorder_t renderer;
  bool NeedsRedraw() const override { return false; }
  gdi::RenderIntf_t& GetRenderer() override { return renderer; }
  const gdi::RenderIntf_t& GetRenderer() const override { return renderer; }
  void Invalidate() override {}
  gdi::Size_t GetSize() const override { return {400, 300}; }
  void SetDrawingRect(const gdi::Rect_t&) override {}
  gdi::Rect_t GetDrawingRect() const override { return {0, 0, 400, 300}; }
};

using geo::kSemicirclesPerDegree;

// A view of the given width in degrees across a 400 x 300 screen.
map::CosProjector_t ViewOfDegrees(double degrees, std::int32_t centreLongitude) {
  // The scale is semicircles per pixel. For 100 degrees that is about 2,982,616, so one degree
  // covers 4 of the 400 pixels.
  return map::CosProjector_t(degrees * kSemicirclesPerDegree / 400.0, geo::Position_t(0, centreLongitude),
                             gdi::Rect_t(0, 0, 400, 300), 0.0);
}

// With a meridian both ends share the same x, give or take half a pixel; a parallel runs across
// and fails this.
bool IsMeridian(const GridRecorder_t::Line_t& l) { return std::fabs(l.from.x - l.to.x) < 0.5f; }

TEST(BackgroundRenderer, TheGridStepFollowsTheWidthOfTheView) {
  struct Case_t {
    double degrees;
    std::int32_t step;
  };
  // The steps are 15, 5, 1 and half a degree in semicircles, with the fraction cut off: 15 *
  // 11930464.71 gives 178956970. On the screen they lie 60, 40, 40 and 100 pixels apart, so even
  // the widest spacing leaves room for the four meridians required below.
  const Case_t cases[] = {{100.0, 178956970}, {50.0, 59652323}, {10.0, 11930464}, {2.0, 5965232}};
  for (const Case_t& c : cases) {
    EXPECT_EQ(map::BackgroundRenderer_t::GridStep(static_cast<std::uint32_t>(c.degrees * kSemicirclesPerDegree)),
              c.step)
        << c.degrees;
    // The meridians drawn are one step apart on the screen.
    const map::CosProjector_t projector = ViewOfDegrees(c.degrees, 0);
    GridCanvas_t canvas;
    map::BackgroundRenderer_t(projector, canvas).DrawGrid();
    std::vector<float> xs;
    for (const auto& l : canvas.renderer.lines)
      if (IsMeridian(l)) xs.push_back(l.from.x);
    ASSERT_GE(xs.size(), 4u) << c.degrees;
    const double pixelsPerStep = c.step / projector.GetLongitudeScale();
    // The difference is signed, so this also demands that the meridians are drawn from left to
    // right.
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_NEAR(xs[i] - xs[i - 1], pixelsPerStep, 1.0) << c.degrees;
  }
}

TEST(BackgroundRenderer, AViewAcrossTheDateLineDrawsMeridiansOnBothSides) {
  // 0x80000000 as a signed value is the 180 degree meridian, so the view runs from 155 east across
  // it to 155 west.
  const map::CosProjector_t projector = ViewOfDegrees(50.0, static_cast<std::int32_t>(0x80000000u));
  GridCanvas_t canvas;
  map::BackgroundRenderer_t(projector, canvas).DrawGrid();
  // At 8 pixels per degree and a step of 5 degrees there is a line every 40 pixels, about five to
  // each half. A line at the centre itself, x = 200, counts as right.
  int left = 0, right = 0;
  for (const auto& l : canvas.renderer.lines) {
    if (!IsMeridian(l)) continue;
    // One pixel of slack allows for rounding. A meridian placed a full turn away would miss by
    // 2880 pixels.
    EXPECT_GE(l.from.x, -1.0f);
    EXPECT_LE(l.from.x, 401.0f);
    (l.from.x < 200.0f ? left : right)++;
  }
  EXPECT_GE(left, 4);
  EXPECT_GE(right, 4);
}

TEST(BackgroundRenderer, AnEmptyViewDrawsNoLine) {
  // Overrides only the visible box, so the scale and screen stay valid and the missing lines can
  // be due to nothing but the empty box.
  struct NothingVisible_t : map::CosProjector_t {
    NothingVisible_t() : map::CosProjector_t(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 400, 300), 0.0) {}
    geo::Box_t GetVisibleBox() const override { return geo::Box_t(); }
  } projector;
  GridCanvas_t canvas;
  map::BackgroundRenderer_t(projector, canvas).DrawGrid();
  EXPECT_TRUE(canvas.renderer.lines.empty());
}

TEST(BackgroundRenderer, TheFillReplacesWhatIsBelowAndRestoresBlending) {
  const map::CosProjector_t projector = ViewOfDegrees(10.0, 0);
  GridCanvas_t canvas;
  canvas.renderer.SetSolidBrush(gdi::Color_t(0x80FF0000u));
  canvas.renderer.FillRectangle({0, 0, 400, 300});
  // The red fill above went through the recorder too; its entry must go before the fill under test
  // is counted.
  canvas.renderer.fillBlending.clear();
  map::BackgroundRenderer_t(projector, canvas).FillBackground();
  // Exactly one fill, made with blending off. The flag is what proves the replacing, since the
  // pixel below would look the same if an opaque colour were blended.
  ASSERT_EQ(canvas.renderer.fillBlending, std::vector<bool>{false});
  EXPECT_TRUE(canvas.renderer.GetBlending());
  const std::uint32_t pixel = canvas.renderer.m_image.GetPixel(200, 150);
  EXPECT_EQ(pixel, 0xFFEBEBEBu);
}

}  // namespace
