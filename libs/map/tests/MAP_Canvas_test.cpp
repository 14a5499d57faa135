/*
 * Checks the layers a map is drawn on, from the single CanvasLayer_t and the TileCanvas_t up to
 * the Canvas_t that stacks three layers. A drawing pass goes through BeginDraw, the base, user and
 * overlay layers in that order, and Blit, which puts the stage's layer on the screen. The tests
 * paint single pixels straight into a layer's image and read them back from a small screen layer.
 * Small subclasses count repaint requests or throw from CheckAbort, so the calls a canvas makes on
 * itself can be observed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "MAP_DrawingTestSupport.h"
#include "gdi/GDI_Layer.h"
#include "glo/GLO_Exception.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_CanvasLayer.h"
#include "map/geometry/MAP_Scale.h"
#include "map/tiles/MAP_TileCanvas.h"

namespace {

using maptest::RecordingLayerFactory_t;

// The anti-aliased renderer draws straight into a layer's image, so the
// tests may write and read that image directly.
gdi::DibSection_t& LayerPixels(const map::CanvasLayer_t& layer) {
  // The layer must have been resized before, because the pointer from GetLayer() is dereferenced
  // here.
  return const_cast<gdi::DibSection_t&>(gdi::GetLayerImage(*layer.GetLayer(), __FILE__, __LINE__));
}

// Throws a type of its own, so a test expecting the abort cannot be satisfied by some other
// failure.
struct AbortingCanvas_t : map::Canvas_t {
  struct Aborted_t {};
  bool abort = false;
  void CheckAbort() override {
    if (abort) throw Aborted_t();
  }
};

TEST(CanvasLayer, GrowsWithRoomToSpareAndNeverShrinks) {
  RecordingLayerFactory_t factory;
  map::CanvasLayer_t layer(nullptr, 0);
  struct Step_t {
    gdi::Size_t asked;
    gdi::Size_t bitmap;
    std::size_t layersMade;
  };
  // layersMade is a running total, so an unchanged number means the bitmap was reused. In the last
  // step the width 106 still fits, but the height 110 exceeds 105; the new bitmap adds five to
  // both sides and becomes 111 x 115.
  const Step_t steps[] = {
      {{100, 100}, {100, 100}, 1},  // the first bitmap has exactly the size
      {{101, 100}, {106, 105}, 2},  // wider: grows by five to spare each way
      {{103, 102}, {106, 105}, 2},  // fits the spare room
      {{40, 30}, {106, 105}, 2},    // smaller: kept
      {{106, 110}, {111, 115}, 3},  // both sides keep five to spare
  };
  for (const Step_t& step : steps) {
    // Cleared before each step so that the check at the end shows Resize setting the mark, even
    // where the bitmap is kept.
    layer.SetNeedsRedraw(false);
    layer.Resize(factory, step.asked);
    EXPECT_EQ(layer.GetSize(), step.asked);
    EXPECT_EQ(layer.GetBitmapSize(), step.bitmap);
    EXPECT_EQ(factory.made.size(), step.layersMade);
    EXPECT_EQ(layer.GetDrawingRect(), gdi::Rect_t(0, 0, step.asked.width, step.asked.height));
    EXPECT_TRUE(layer.NeedsRedraw());
  }
}

TEST(CanvasLayer, DrawingRectWithoutExtentMeansTheWholeLayer) {
  RecordingLayerFactory_t factory;
  map::CanvasLayer_t layer(nullptr, 1);
  layer.Resize(factory, {200, 150});
  const gdi::Rect_t whole(0, 0, 200, 150);
  // An extent of 1.1920929e-7 or less on either side counts as none, and the origin is then
  // dropped too: the result starts at 0, 0. A width of 2.4e-7 is already kept as asked.
  const struct {
    gdi::Rect_t asked;
    gdi::Rect_t kept;
  } cases[] = {
      {{10, 20, 0, 50}, whole},
      {{10, 20, 50, 0}, whole},
      {{10, 20, 1.1920929e-7f, 50}, whole},
      {{10, 20, 50, -3}, whole},
      {{10, 20, 2.4e-7f, 50}, {10, 20, 2.4e-7f, 50}},
      {{10, 20, 30, 40}, {10, 20, 30, 40}},
  };
  for (const auto& c : cases) {
    layer.SetDrawingRect(c.asked);
    EXPECT_EQ(layer.GetDrawingRect(), c.kept);
  }
}

TEST(CanvasLayer, CopyFromCopiesEveryByteBetweenEqualSizesOnly) {
  RecordingLayerFactory_t factory;
  map::CanvasLayer_t source(nullptr, 0), target(nullptr, 1), other(nullptr, 2);
  source.Resize(factory, {16, 9});
  target.Resize(factory, {16, 9});
  other.Resize(factory, {16, 10});
  // The alpha byte is x * 16 + y, from 0 to 248, which differs for each pixel. The colour sum
  // stays below 0x01000000 and so cannot spill into the alpha byte.
  gdi::DibSection_t& from = LayerPixels(source);
  // Every kind of pixel: opaque, translucent, transparent with colour bytes.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 16; ++x)
      from.SetPixel(x, y, std::uint32_t(0x01000000u * std::uint32_t(x * 16 + y)) | std::uint32_t(x * 0x10203 + y * 0x30201));
  // A different content beforehand, so that equal bytes afterwards can only come from the copy.
  LayerPixels(target).Fill(0xFF123456u);
  target.CopyFrom(source);
  const gdi::DibSection_t& to = LayerPixels(target);
  ASSERT_EQ(to.GetPixelCount(), from.GetPixelCount());
  EXPECT_EQ(std::memcmp(to.GetPixels(), from.GetPixels(), std::size_t(from.GetPixelCount()) * 4), 0);
  // One row of difference is enough to fail, whichever of the two is the larger.
  EXPECT_THROW(other.CopyFrom(source), glo::Assert_t);
  EXPECT_THROW(source.CopyFrom(other), glo::Assert_t);
}

TEST(CanvasLayer, WithoutBitmapRendererAndDrawingFail) {
  map::CanvasLayer_t layer(nullptr, 0);
  gdi::Layer_t screen({4, 4}, 1);
  EXPECT_THROW(layer.GetRenderer(), glo::Assert_t);
  // The cast selects the const overload, which has a check of its own to pass.
  EXPECT_THROW(static_cast<const map::CanvasLayer_t&>(layer).GetRenderer(), glo::Assert_t);
  EXPECT_THROW(layer.DrawOnto(screen.GetRenderer()), glo::Assert_t);
  EXPECT_EQ(layer.GetSize(), gdi::Size_t());
  EXPECT_TRUE(layer.NeedsRedraw());
}

TEST(CanvasLayer, DrawOntoBlendsOverAndRestoresTheRenderersMode) {
  RecordingLayerFactory_t factory;
  map::CanvasLayer_t layer(nullptr, 0);
  layer.Resize(factory, {4, 4});
  // Transparent but for one green pixel at 1, 1. Drawn at the offset 2, 3 it has to appear at 3,
  // 4.
  LayerPixels(layer).Fill(0x00000000u);
  LayerPixels(layer).SetPixel(1, 1, 0xFF00FF00u);
  // The cairo renderer has a copy mode to restore.
  gdi::Layer_t screen({8, 8}, 0);
  screen.GetRenderer().SetBlending(true);
  screen.GetRenderer().SetSolidBrush(0xFFFF0000u);
  screen.GetRenderer().FillRectangle({0, 0, 8, 8});
  // Blending is off when the layer is drawn, so DrawOnto has to switch it on for itself and put it
  // back to off. Without the first, the transparent pixels would overwrite the red; without the
  // second, the caller's later fills would blend.
  screen.GetRenderer().SetBlending(false);
  layer.DrawOnto(screen.GetRenderer(), {2, 3});
  EXPECT_FALSE(screen.GetRenderer().GetBlending());
  // Pending drawing has to reach the image before its pixels are read.
  screen.GetRenderer().Flush();
  const gdi::DibSection_t& pixels = screen.GetDibSection();
  EXPECT_EQ(pixels.GetPixel(3, 4), 0xFF00FF00u);  // the layer's pixel at its place
  EXPECT_EQ(pixels.GetPixel(2, 3), 0xFFFF0000u);  // transparent pixels blend over, leaving the screen
}

TEST(CanvasLayer, InvalidateMarksThenAsksTheCanvasToAbort) {
  AbortingCanvas_t canvas;
  map::CanvasLayer_t& layer = canvas.GetLayer(2);
  EXPECT_EQ(layer.GetIndex(), 2);
  layer.SetNeedsRedraw(false);
  // With abort unset CheckAbort returns, and only the mark remains.
  layer.Invalidate();
  EXPECT_TRUE(layer.NeedsRedraw());
  layer.SetNeedsRedraw(false);
  canvas.abort = true;
  EXPECT_THROW(layer.Invalidate(), AbortingCanvas_t::Aborted_t);
  // The mark is set although Invalidate threw, so it must be made before the canvas is asked. In
  // the other order an aborted drawing would leave the layer looking up to date.
  EXPECT_TRUE(layer.NeedsRedraw());
  // Valid indices are 0 to 2.
  EXPECT_THROW(canvas.GetLayer(3), glo::Assert_t);
  EXPECT_THROW(canvas.GetLayer(-1), glo::Assert_t);
}

TEST(CanvasLayer, PrintingIsAFlagOfItsOwn) {
  map::CanvasLayer_t layer(nullptr, 0);
  EXPECT_FALSE(layer.IsPrinting());
  layer.SetPrinting(true);
  EXPECT_TRUE(layer.IsPrinting());
  layer.SetPrinting(false);
  EXPECT_FALSE(layer.IsPrinting());
}

TEST(TileCanvas, KeepsTheRectangleAsGivenAndAlwaysNeedsDrawing) {
  map::TileCanvas_t canvas(std::make_unique<gdi::Layer_t>(gdi::Size_t(512, 256), 1));
  EXPECT_EQ(canvas.GetDrawingRect(), gdi::Rect_t());
  // Unlike CanvasLayer_t, an empty rectangle is not widened to the whole layer.
  canvas.SetDrawingRect({0, 0, 0, 0});
  EXPECT_EQ(canvas.GetDrawingRect(), gdi::Rect_t());
  canvas.SetDrawingRect({1, 2, 3, 4});
  EXPECT_EQ(canvas.GetDrawingRect(), gdi::Rect_t(1, 2, 3, 4));
  for (const bool printing : {true, false}) {
    // Setting the printing flag has no effect here: IsPrinting stays false for both values.
    canvas.SetPrinting(printing);
    EXPECT_FALSE(canvas.IsPrinting());
    EXPECT_TRUE(canvas.NeedsRedraw());
  }
  canvas.Invalidate();
  EXPECT_TRUE(canvas.NeedsRedraw());
  EXPECT_EQ(canvas.GetSize(), gdi::Size_t(512, 256));
  // Compares addresses: the canvas hands out its layer's own renderer.
  EXPECT_EQ(&canvas.GetRenderer(), &canvas.GetLayer().GetRenderer());
}

TEST(TileCanvas, WithoutLayerTheAccessorsFail) {
  // Construction accepts a null layer; the failure comes with the first access.
  map::TileCanvas_t canvas(nullptr);
  EXPECT_THROW(canvas.GetRenderer(), glo::Assert_t);
  EXPECT_THROW(static_cast<const map::TileCanvas_t&>(canvas).GetRenderer(), glo::Assert_t);
  EXPECT_THROW(canvas.GetSize(), glo::Assert_t);
  EXPECT_THROW(canvas.GetLayer(), glo::Assert_t);
}

// A canvas of 4 x 1 pixels whose repaint requests are counted.
struct CountingCanvas_t : map::Canvas_t {
  int repaints = 0;
  RecordingLayerFactory_t factory;
  // Runs in the constructor body, when the factory member already exists; Resize needs it to make
  // the three layers.
  CountingCanvas_t() { Resize(factory, {4, 1}); }
  void RequestRepaint() override { ++repaints; }
  // Writes into the layer's image without going through its renderer, and so without touching any
  // redraw mark.
  void Paint(int layer, int x, std::uint32_t colour) { LayerPixels(GetLayer(layer)).SetPixel(x, 0, colour); }
};

constexpr std::uint32_t kCanvasRed = 0xFFFF0000u;
constexpr std::uint32_t kCanvasGreen = 0xFF00FF00u;
constexpr std::uint32_t kCanvasBlue = 0xFF0000FFu;
constexpr std::uint32_t kCanvasWhite = 0xFFFFFFFFu;

// A screen of 4 x 1 white pixels.
struct CanvasScreen_t {
  gdi::Layer_t layer{gdi::Size_t(4, 1), 1};
  CanvasScreen_t() { LayerImage().Fill(kCanvasWhite); }
  gdi::DibSection_t& LayerImage() {
    return const_cast<gdi::DibSection_t&>(gdi::GetLayerImage(layer, __FILE__, __LINE__));
  }
  std::uint32_t At(int x) {
    // Flushed first, so that the pixel shows all drawing done up to now.
    layer.GetRenderer().Flush();
    return LayerImage().GetPixel(x, 0);
  }
};

TEST(Canvas, AWholePassShowsTheOverlayLayerBuiltOnCopiesOfTheLayersBelow) {
  CountingCanvas_t canvas;
  CanvasScreen_t screen;
  // The four pixels go from red, red, red, red in the base layer to red, green, red, red in the
  // user layer, and the overlay turns the third one blue. All three colours on the screen show
  // that each layer started from the one below.
  canvas.BeginDraw(screen.layer.GetRenderer());
  EXPECT_EQ(canvas.GetStage(), 0);
  for (int x = 0; x < 4; ++x) canvas.Paint(0, x, kCanvasRed);
  canvas.EndBaseLayer();
  canvas.BeginUserLayer(screen.layer.GetRenderer());
  EXPECT_EQ(canvas.GetStage(), 1);
  canvas.Paint(1, 1, kCanvasGreen);
  canvas.EndUserLayer();
  canvas.BeginOverlayLayer(screen.layer.GetRenderer());
  EXPECT_EQ(canvas.GetStage(), 2);
  canvas.Paint(2, 2, kCanvasBlue);
  canvas.Blit(screen.layer.GetRenderer());
  // Blit ends the pass: the stage moves on from 2 to 3.
  EXPECT_EQ(canvas.GetStage(), 3);
  EXPECT_EQ(screen.At(0), kCanvasRed);
  EXPECT_EQ(screen.At(1), kCanvasGreen);
  EXPECT_EQ(screen.At(2), kCanvasBlue);
  EXPECT_FALSE(canvas.GetLayer(0).NeedsRedraw());
  EXPECT_FALSE(canvas.IsUserLayerDirty());
  EXPECT_EQ(canvas.repaints, 0);

  // Touches the user layer alone; the base layer stays valid, so the map need not be drawn again.
  // InvalidateAll below marks the base as well. Each of the two asks for one repaint, which makes
  // 2.
  canvas.InvalidateUserLayer();
  EXPECT_TRUE(canvas.IsUserLayerDirty());
  EXPECT_FALSE(canvas.GetLayer(0).NeedsRedraw());
  canvas.InvalidateAll();
  EXPECT_TRUE(canvas.GetLayer(0).NeedsRedraw());
  EXPECT_EQ(canvas.repaints, 2);
}

TEST(Canvas, ADrawingCutShortInTheUserLayerShowsThatLayerAsFarAsItGot) {
  CountingCanvas_t canvas;
  CanvasScreen_t screen;
  canvas.BeginDraw(screen.layer.GetRenderer());
  for (int x = 0; x < 4; ++x) canvas.Paint(0, x, kCanvasRed);
  canvas.EndBaseLayer();
  canvas.BeginUserLayer(screen.layer.GetRenderer());
  // EndUserLayer is not called after this, which is why the user layer remains dirty while the
  // finished base layer does not.
  canvas.Paint(1, 0, kCanvasGreen);
  // Aborted here: the display blits what there is.
  canvas.Blit(screen.layer.GetRenderer());
  EXPECT_EQ(screen.At(0), kCanvasGreen);
  EXPECT_EQ(screen.At(3), kCanvasRed);
  // The next pass redraws the user layer, not the map below it.
  EXPECT_TRUE(canvas.IsUserLayerDirty());
  EXPECT_FALSE(canvas.GetLayer(0).NeedsRedraw());
}

TEST(Canvas, BlitRectRepairsFromTheLastLayerShownAndBeforeAnyDoesNothing) {
  CountingCanvas_t canvas;
  CanvasScreen_t screen;
  // No Blit has happened yet, so there is no layer to repair from and the screen stays white.
  canvas.BlitRect(screen.layer.GetRenderer(), gdi::Rect_t(0, 0, 4, 1));
  EXPECT_EQ(screen.At(0), kCanvasWhite);

  canvas.BeginDraw(screen.layer.GetRenderer());
  for (int x = 0; x < 4; ++x) canvas.Paint(0, x, kCanvasRed);
  canvas.Blit(screen.layer.GetRenderer());
  // Wipes the screen, so that red pixels can only come from the repair. The rectangle starts at 1
  // and is 2 wide, covering pixels 1 and 2.
  screen.LayerImage().Fill(kCanvasWhite);
  canvas.BlitRect(screen.layer.GetRenderer(), gdi::Rect_t(1, 0, 2, 1));
  EXPECT_EQ(screen.At(0), kCanvasWhite);
  EXPECT_EQ(screen.At(1), kCanvasRed);
  EXPECT_EQ(screen.At(2), kCanvasRed);
  EXPECT_EQ(screen.At(3), kCanvasWhite);
  // The clip ends with the repair.
  screen.layer.GetRenderer().SetSolidBrush(kCanvasBlue);
  // Fills the full width. Pixel 0 lies outside the repaired rectangle and would stay white if the
  // clip were still set.
  screen.layer.GetRenderer().FillRectangle({0, 0, 4, 1});
  EXPECT_EQ(screen.At(0), kCanvasBlue);
}

TEST(Canvas, PrintingMarksEveryLayerAndRedrawsWithinTheRectangle) {
  CountingCanvas_t canvas;
  // Marks are cleared first, so the one found after BeginPrinting was set by it.
  for (int i = 0; i < 3; ++i) canvas.GetLayer(i).SetNeedsRedraw(false);
  canvas.BeginPrinting(gdi::Rect_t(1, 0, 2, 1));
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(canvas.GetLayer(i).IsPrinting());
    EXPECT_EQ(canvas.GetLayer(i).GetDrawingRect(), gdi::Rect_t(1, 0, 2, 1));
  }
  EXPECT_TRUE(canvas.GetLayer(0).NeedsRedraw());
  EXPECT_EQ(canvas.repaints, 1);
  canvas.EndPrinting();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(canvas.GetLayer(i).IsPrinting());
    // The print rectangle is given up for the whole 4 x 1 layer again.
    EXPECT_EQ(canvas.GetLayer(i).GetDrawingRect(), gdi::Rect_t(0, 0, 4, 1));
  }
  // Still 1: ending the printing asks for no repaint of its own.
  EXPECT_EQ(canvas.repaints, 1);
}

// A canvas over a scale, counting repaint requests.
struct ScaledCanvas_t : map::Canvas_t {
  int repaints = 0;
  // Ties the canvas to the scale, whose changes then reach it as redraw marks and repaint
  // requests. Both arguments are passed by the caller and outlive the canvas in the test below.
  ScaledCanvas_t(map::Scale_t& scale, gdi::LayerFactoryIntf_t& factory) : map::Canvas_t(scale, factory) {}
  void RequestRepaint() override { ++repaints; }
};

TEST(Canvas, TheLayersTakeTheScreenBoxOfTheScaleAtTheNextDrawing) {
  map::Scale_t scale(0, 10);
  scale.SetScreenRect(gdi::Rect_t(0, 0, 6, 2));
  RecordingLayerFactory_t factory;
  CanvasScreen_t screen;
  {
    // The canvas lives in an inner scope so that it ends before the scale does.
    ScaledCanvas_t canvas(scale, factory);
    canvas.BeginDraw(screen.layer.GetRenderer());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.GetLayer(i).GetSize(), gdi::Size_t(6, 2));
    canvas.EndBaseLayer();

    scale.SetScreenRect(gdi::Rect_t(0, 0, 8, 3));
    // A change of the box only marks the layers and asks for a repaint; the new size is taken up
    // by the next BeginDraw, so a layer does not change size between drawings.
    EXPECT_EQ(canvas.GetLayer(0).GetSize(), gdi::Size_t(6, 2));  // not before the drawing
    EXPECT_TRUE(canvas.GetLayer(0).NeedsRedraw());
    EXPECT_EQ(canvas.repaints, 1);
    canvas.BeginDraw(screen.layer.GetRenderer());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(canvas.GetLayer(i).GetSize(), gdi::Size_t(8, 3));
    canvas.EndBaseLayer();
    const std::size_t made = factory.made.size();
    canvas.BeginDraw(screen.layer.GetRenderer());
    EXPECT_EQ(factory.made.size(), made);  // an unchanged box makes no layers

    canvas.EndBaseLayer();
    scale.ZoomOut();
    EXPECT_TRUE(canvas.GetLayer(0).NeedsRedraw());
    // One request for the new box and one for the zoom; the BeginDraw calls in between added none.
    EXPECT_EQ(canvas.repaints, 2);
  }
  // The canvas left the scale with its end.
  scale.SetScreenRect(gdi::Rect_t(0, 0, 9, 9));
  // Nothing is expected of these two calls but that they return: a scale still holding on to the
  // canvas would notify an object that is gone.
  scale.ZoomIn();
}

}  // namespace
