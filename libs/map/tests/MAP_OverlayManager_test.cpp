// Ground overlays and their manager: the index across the antimeridian, the
// visibility rule by scale, the shared image cache and its eviction, bad
// images, the listeners' failures and rendering from several threads.

#include "map/render/MAP_OverlayManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "gdi/GDI_Exception.h"
#include "gdi/GDI_GdiPlusRenderer.h"
#include "gdi/GDI_ImageCodec.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "win/WIN_DebugServer.h"

namespace {

// Alpha, red, green, blue, from the high byte down. All three are fully opaque, so a drawn pixel
// can be compared for equality instead of allowing for blending.
constexpr std::uint32_t kOverlayRed = 0xFFFF0000u, kOverlayBlue = 0xFF0000FFu, kOverlayWhite = 0xFFFFFFFFu;

// A PNG of one colour in a fresh folder.
std::wstring OverlayImage(const std::string& name, int width, int height, std::uint32_t colour) {
  // Made at the first call and shared by all later ones, so each image needs a name of its own: a
  // repeated name would overwrite the earlier file.
  static const std::filesystem::path dir = vdtest::MakeTempDir("overlays");
  gdi::DibSection_t image(width, height);
  image.Fill(colour);
  const std::filesystem::path path = dir / (name + ".png");
  const std::vector<std::uint8_t> png = gdi::EncodeImage(image, gdi::ContainerFormat_t::kPng);
  vdtest::WriteFileBytes(path, std::string(png.begin(), png.end()));
  return path.wstring();
}

// A white target of 512 x 512 pixels with its renderer.
struct OverlayTarget {
  // Declared before the renderer, so it is destroyed after it; the renderer must not outlive the
  // image it draws on.
  gdi::DibSection_t image{512, 512};
  std::unique_ptr<gdi::GdiPlusRenderer_t> renderer;
  OverlayTarget() {
    image.Fill(kOverlayWhite);
    renderer = std::make_unique<gdi::GdiPlusRenderer_t>(image);
  }
  // The renderer writes back to the image when flushed.
  std::uint32_t At(int x, int y) {
    renderer->Flush();
    return image.GetPixel(x, y);
  }
  bool Untouched() {
    renderer->Flush();
    for (int i = 0; i < image.GetPixelCount(); ++i)
      if (image.GetPixels()[i] != kOverlayWhite) return false;
    return true;
  }
};

// A target box `width` semicircles wide and high, its north-west corner at (0x100000, 0).
geo::Box_t TargetBox(std::int32_t width) { return geo::Box_t(0x100000, 0x100000 - width, width, 0); }

TEST(OverlayManager, WithoutOverlaysNothingIsFoundOrDrawn) {
  map::OverlayManager_t manager;
  EXPECT_FALSE(manager.HasOverlaysIn(TargetBox(100000)));
  // Nearly the whole world, from just east of -180 degrees to 180. The cast turns the unsigned bit
  // pattern into the negative west edge.
  EXPECT_FALSE(manager.HasOverlaysIn(geo::Box_t(0x3FFFFFFF, -0x3FFFFFFF, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000001u))));
  OverlayTarget t;
  manager.Render(TargetBox(100000), 512, 512, *t.renderer);
  EXPECT_TRUE(t.Untouched());
  EXPECT_EQ(manager.GetCachedCount(), 0u);
}

TEST(OverlayManager, ATargetAcrossTheAntimeridianFindsOverlaysOnBothSides) {
  map::OverlayManager_t manager;
  const std::wstring redPath = OverlayImage("east", 8, 8, kOverlayRed), bluePath = OverlayImage("west", 8, 8, kOverlayBlue);
  // Just west of 180 degrees, and just east of -180 degrees.
  manager.Add(1, new map::GroundOverlay_t(redPath, geo::Box_t(0x100000, 0, 0x7FFFF000, 0x7FFF0000), 0, true));
  // Box edges run north, south, east, west. As signed numbers both longitudes here are close to
  // the lowest 32-bit value, while the red overlay's are close to the highest, so the two
  // neighbours lie at opposite ends of the number range.
  manager.Add(2, new map::GroundOverlay_t(bluePath, geo::Box_t(0x100000, 0, static_cast<std::int32_t>(0x80010000u),
                                                           static_cast<std::int32_t>(0x80001000u)), 0, true));
  // The east edge is negative and the west edge positive, which is how a box across the
  // antimeridian looks. Its width comes out right only with wraparound: 0x80020000 - 0x7FFE0000 =
  // 0x40000.
  const geo::Box_t across(0x100000, 0, static_cast<std::int32_t>(0x80020000u), 0x7FFE0000);
  const geo::Box_t eastOnly(0x100000, 0, 0x7FFFFFFF, 0x7FFE0000);
  EXPECT_TRUE(manager.HasOverlaysIn(across));
  EXPECT_TRUE(manager.HasOverlaysIn(eastOnly));
  // Far from both overlays. An index that took the crossing for a box around the rest of the world
  // would answer wrongly here.
  EXPECT_FALSE(manager.HasOverlaysIn(geo::Box_t(0x100000, 0, 0x10000000, 0x0F000000)));
  OverlayTarget t;
  // 0x40000 semicircles over 512 pixels: the red box lies at x 128-248, the
  // blue one beyond the antimeridian at x 264-384.
  manager.Render(across, 512, 512, *t.renderer);
  int red = 0, blue = 0;
  t.renderer->Flush();
  for (int i = 0; i < t.image.GetPixelCount(); ++i) {
    red += t.image.GetPixels()[i] == kOverlayRed ? 1 : 0;
    blue += t.image.GetPixels()[i] == kOverlayBlue ? 1 : 0;
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(blue, 0);
}

TEST(OverlayManager, AnOverlayIsDrawnWhileTheTargetScaleIsBelowItsLevel) {
  // 1000 pixels over 100000 semicircles: resolution 100; the level
  // (S - 199) / 4 + 64 reaches 100 at S = 343 semicircles per pixel.
  const std::wstring path = OverlayImage("level", 1000, 4, kOverlayRed);
  struct Case {
    double s;
    bool alwaysDraw, drawn;
  };
  // At 342 the level is 143 / 4 + 64 = 99.75, still under the resolution of 100, so the overlay is
  // drawn; at 343 it is 144 / 4 + 64 = 100 and the overlay is left out. The last case is far
  // beyond the limit and is drawn only because of its flag.
  for (const Case& c : {Case{342, false, true}, Case{343, false, false}, Case{100, false, true},
                        Case{10000, true, true}}) {
    // A new manager and overlay for each case, so that the cache count and the loaded state come
    // from this one rendering.
    map::OverlayManager_t manager;
    map::GroundOverlayPtr_t o = new map::GroundOverlay_t(path, geo::Box_t(0x100000, 0x100000 - 100000, 100000, 0), 0, c.alwaysDraw);
    manager.Add(7, o);
    OverlayTarget t;
    // The target is 512 pixels wide, so this width gives exactly s semicircles per pixel: 342 *
    // 512 = 175104.
    const auto width = static_cast<std::int32_t>(c.s * 512);
    manager.Render(TargetBox(width), 512, 512, *t.renderer);
    // Known even when the overlay is not drawn: rendering needs the image's width to decide, and
    // the value stays after the image has been let go.
    ASSERT_TRUE(o->GetResolution().IsSet());
    EXPECT_DOUBLE_EQ(o->GetResolution().Get(), 100.0);
    // The overlay's north-west corner is the target's: pixel (1, 1) is inside it.
    EXPECT_EQ(t.At(1, 1) == kOverlayRed, c.drawn) << c.s;
    EXPECT_EQ(manager.GetCachedCount(), c.drawn ? 1u : 0u) << c.s;
    // Not drawn and not cached: its image is let go.
    EXPECT_EQ(o->IsLoaded(), c.drawn) << c.s;
  }
}

TEST(OverlayManager, OverlaysOfOneImageShareACacheEntryThatTakesTheLaterBox) {
  map::OverlayManager_t manager;
  const std::wstring path = OverlayImage("shared", 16, 16, kOverlayBlue);
  // At 8 semicircles per pixel the first box covers pixels 0 to 125 both ways and the second 250
  // to 375. That puts (10, 10) and (300, 300) inside the boxes and (200, 200) in the gap between
  // them.
  const geo::Box_t first(0x100000, 0x100000 - 1000, 1000, 0), second(0x100000 - 2000, 0x100000 - 3000, 3000, 2000);
  map::GroundOverlayPtr_t a = new map::GroundOverlay_t(path, first, 1, true);
  map::GroundOverlayPtr_t b = new map::GroundOverlay_t(path, second, 2, true);
  manager.Add(1, a);
  manager.Add(2, b);
  OverlayTarget t;
  manager.Render(TargetBox(512 * 8), 512, 512, *t.renderer);
  EXPECT_EQ(manager.GetCachedCount(), 1u);
  const map::GroundOverlayPtr_t cached = manager.PeekCached(path);
  ASSERT_NE(cached.Get(), nullptr);
  // The entry is the first overlay itself, not a copy. Once both are drawn, its box is the second
  // one's, so after a rendering GetBox() on an overlay with a shared image need not return the box
  // it was added with.
  EXPECT_EQ(cached.Get(), a.Get());
  EXPECT_EQ(cached->GetBox(), second);
  // Both places were drawn: the cached overlay drew itself at each box in turn.
  EXPECT_EQ(t.At(10, 10), kOverlayBlue);
  EXPECT_EQ(t.At(300, 300), kOverlayBlue);
  EXPECT_EQ(t.At(200, 200), kOverlayWhite);
}

TEST(OverlayManager, The601stImageEvictsAndUnloadsTheLeastRecentlyUsed) {
  map::OverlayManager_t manager;
  std::vector<map::GroundOverlayPtr_t> overlays;
  // Each overlay has an image of its own and i as its drawing order, so image 0 is loaded first
  // and is the oldest when image 600 needs a place.
  for (int i = 0; i <= 600; ++i) {
    overlays.push_back(new map::GroundOverlay_t(OverlayImage("many" + std::to_string(i), 2, 2, kOverlayRed),
                                                TargetBox(1000), i, true));
    manager.Add(static_cast<std::uint32_t>(i), overlays.back());
  }
  OverlayTarget t;
  manager.Render(TargetBox(512 * 4), 512, 512, *t.renderer);
  EXPECT_EQ(manager.GetCachedCount(), 600u);
  EXPECT_EQ(manager.PeekCached(overlays[0]->GetImagePath()).Get(), nullptr);
  EXPECT_FALSE(overlays[0]->IsLoaded());
  // Exactly one image had to go: the second oldest is still loaded.
  EXPECT_TRUE(overlays[1]->IsLoaded());
  EXPECT_TRUE(overlays[600]->IsLoaded());
  EXPECT_NE(manager.PeekCached(overlays[600]->GetImagePath()).Get(), nullptr);
}

TEST(OverlayManager, AMissingImageIsLoggedAndTheOthersAreStillDrawn) {
  win::DebugServer_t& log = win::GetDebugServer();
  log.SetEnabled(true);
  map::OverlayManager_t manager;
  const std::wstring missing = vdtest::MakeTempDir("nothing").wstring() + L"/absent.png";
  // Its order is lower than that of the good overlay, so it comes first and its failure must not
  // end the rendering.
  manager.Add(1, new map::GroundOverlay_t(missing, TargetBox(1000), 1, true));
  manager.Add(2, new map::GroundOverlay_t(OverlayImage("present", 4, 4, kOverlayRed), TargetBox(1000), 2, true));
  OverlayTarget t;
  manager.Render(TargetBox(512 * 4), 512, 512, *t.renderer);
  log.SetEnabled(false);
  EXPECT_EQ(t.At(5, 5), kOverlayRed);
  const std::string text = vdtest::ReadFileBytes(log.GetFileName());
  // Searched for within the log, which may hold other messages; the newline at the end makes sure
  // that nothing follows the path.
  EXPECT_NE(text.find("Couldn't render invalid overlay with image path: " + glo::ToUtf8(missing) + "\n"), std::string::npos);
  // Loading says why.
  map::GroundOverlay_t lone(missing, TargetBox(10));
  try {
    lone.Load();
    FAIL();
  } catch (const vdb::InvalidOverlay_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Image not valid: " + missing);
  }
  // The last argument changes how the image is loaded, and with it the message: "not found" in
  // place of "not valid".
  map::GroundOverlay_t decoded(missing, TargetBox(10), 0, false, true);
  try {
    decoded.Load();
    FAIL();
  } catch (const vdb::InvalidOverlay_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Image not found: " + missing);
  }
}

struct OverlayThrowingListener : map::OverlayManager_t::Listener_t {
  int added = 0;
  geo::Box_t removed;
  bool gdiFailure = true, otherFailure = false;
  void OnOverlayAdded(const geo::Box_t&) override { ++added; }
  void OnOverlayRemoved(const geo::Box_t& area) override {
    // Noted before anything is thrown, so the test can check the area even when the call fails.
    removed = area;
    // Tested first, so setting otherFailure is enough even though gdiFailure stays true.
    if (otherFailure) throw std::runtime_error("other");
    if (gdiFailure) throw gdi::Exception_t("GDI_Here.cpp", 77, L"drawing failed");
  }
};

TEST(OverlayManager, ClearTellsTheListenersAndWrapsTheirDrawingFailures) {
  map::OverlayManager_t manager;
  OverlayThrowingListener listener;
  // The manager gets a plain pointer, so the listener has to stay alive as long as it is
  // registered.
  manager.AddListener(&listener);
  const std::wstring path = OverlayImage("clear", 2, 2, kOverlayRed);
  manager.Add(1, new map::GroundOverlay_t(path, geo::Box_t(0x2000, 0x1000, 0x2000, 0x1000)));
  manager.Add(2, new map::GroundOverlay_t(path, geo::Box_t(0x4000, 0x3000, 0x4000, 0x3000)));
  EXPECT_EQ(listener.added, 2);
  try {
    manager.Clear();
    FAIL();
  } catch (const map::OverlayRemovedListenerException_t& e) {
    // The original message, the source file's name without its extension and the line number,
    // joined without separators.
    EXPECT_EQ(e.GetMessage(), L"Original exception: drawing failedGDI_Here77");
    // One notice covers both overlays: the boxes 0x1000-0x2000 and 0x3000-0x4000 give
    // 0x1000-0x4000 each way, including the gap.
    EXPECT_EQ(e.GetArea(), geo::Box_t(0x4000, 0x1000, 0x4000, 0x1000));
  }
  EXPECT_EQ(listener.removed, geo::Box_t(0x4000, 0x1000, 0x4000, 0x1000));
  // The overlays are gone although Clear threw: a failing listener does not bring them back.
  EXPECT_FALSE(manager.HasOverlaysIn(geo::Box_t(0x4000, 0x1000, 0x4000, 0x1000)));
  // Cleared again: nothing to tell.
  listener.removed = geo::Box_t();
  manager.Clear();
  EXPECT_TRUE(listener.removed.IsEmpty());
  // Other failures pass unchanged.
  manager.Add(3, new map::GroundOverlay_t(path, geo::Box_t(0x2000, 0x1000, 0x2000, 0x1000)));
  listener.otherFailure = true;
  EXPECT_THROW(manager.Clear(), std::runtime_error);
  // The listener would still throw, so the quiet Clear below proves that it is no longer called.
  manager.RemoveListener(&listener);
  manager.Add(4, new map::GroundOverlay_t(path, geo::Box_t(0x2000, 0x1000, 0x2000, 0x1000)));
  EXPECT_NO_THROW(manager.Clear());
}

TEST(OverlayManager, RenderIsSafeFromSeveralWorkers) {
  map::OverlayManager_t manager;
  // More images than the cache holds, so the workers load and evict.
  for (int i = 0; i < 620; ++i)
    manager.Add(static_cast<std::uint32_t>(i), new map::GroundOverlay_t(OverlayImage("busy" + std::to_string(i), 2, 2,
                                                                                     i % 2 ? kOverlayRed : kOverlayBlue),
                                                                        TargetBox(100 + i), i, true));
  // The workers only count, and the total is checked on the main thread once all have finished.
  std::atomic<int> right{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w) {
    // Everything is captured by reference, which holds only because the threads are joined before
    // these locals go out of scope.
    workers.emplace_back([&] {
      for (int round = 0; round < 3; ++round) {
        // Each round draws on its own target, so the manager and its overlays are all that the
        // workers share.
        OverlayTarget t;
        manager.Render(TargetBox(512 * 4), 512, 512, *t.renderer);
        // The last overlay drawn (order 619, red) covers the corner.
        if (t.At(2, 2) == kOverlayRed) ++right;
      }
    });
  }
  for (std::thread& w : workers) w.join();
  // 4 workers times 3 rounds. A round whose last overlay was missing would show order 618, which
  // is blue, at the corner and lower the count.
  EXPECT_EQ(right.load(), 12);
  EXPECT_EQ(manager.GetCachedCount(), 600u);
}

TEST(OverlayManager, TheProcessWideManagerHoldsNothing) {
  // This relies on the other tests building managers of their own; an overlay left in the shared
  // instance within this box would make it fail.
  EXPECT_FALSE(map::OverlayManager_t::Instance().HasOverlaysIn(TargetBox(1 << 30)));
  EXPECT_EQ(&map::OverlayManager_t::Instance(), &map::OverlayManager_t::Instance());
}

}  // namespace
