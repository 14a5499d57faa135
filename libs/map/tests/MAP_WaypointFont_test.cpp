/*
 * Checks how a waypoint font tracks the map font and how a set of pictures is loaded, released and
 * reloaded. The font tests change the map font through the store and read the result back through
 * `GetFont`, on the same thread or another. Both classes go through the same cycle: usable once
 * constructed, throwing `glo::Assert_t` on reads after `Release`, and usable again after `Follow`
 * or `Reload`. Each test builds its own objects.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "MAP_DrawingTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_VdbImages.h"
#include "map/style/MAP_WaypointFont.h"

namespace {

using maptest::MapFontStore_t;

TEST(WaypointFont, FollowsTheMapFontOnEveryThread) {
  MapFontStore_t store;
  map::WaypointFont_t font(*store.mapFont);
  EXPECT_EQ(font.GetFont()->lfHeight, -13);
  const map::WaypointFont_t::Snapshot_t before = font.GetFont();
  store.mapFont->Set(MapFontStore_t::Font(-20));
  EXPECT_EQ(font.GetFont()->lfHeight, -20);
  // What a reader fetched before the change stays whole.
  EXPECT_EQ(before->lfHeight, -13);
  std::int32_t seen = 0;
  // The join comes before the check, so the plain integer is written and read without a race.
  std::thread([&] { seen = font.GetFont()->lfHeight; }).join();
  EXPECT_EQ(seen, -20);
}

TEST(WaypointFont, ReadersOnAnotherThreadWhileTheFontChangesOften) {
  MapFontStore_t store;
  map::WaypointFont_t font(*store.mapFont);
  std::atomic<bool> done{false};
  std::atomic<int> odd{0};
  // Mismatches are counted in an atomic and checked once after the join, so the loop itself makes
  // no test assertions.
  std::thread reader([&] {
    while (!done) {
      const auto snapshot = font.GetFont();
      const std::int32_t height = snapshot->lfHeight;
      // Yielding between the two reads gives the writer a chance to replace the font while this
      // snapshot is held.
      std::this_thread::yield();
      // The description read stays the same while the reader holds it.
      if (snapshot->lfHeight != height || height > -13 || height < -13 - 199) ++odd;
    }
  });
  // Heights run from -13 (i = 0, the starting height) down to -13 - 199 = -212, the range the
  // reader accepts.
  for (int i = 0; i < 200; ++i) store.mapFont->Set(MapFontStore_t::Font(-13 - i));
  done = true;
  // The reader uses locals of this test by reference, so it must end before they do; destroying a
  // joinable `std::thread` would also terminate the process.
  reader.join();
  EXPECT_EQ(odd, 0);
  EXPECT_EQ(font.GetFont()->lfHeight, -13 - 199);
}

TEST(WaypointFont, AfterTheReleaseReadsFailAndChangesAreNotFollowed) {
  MapFontStore_t store;
  map::WaypointFont_t font(*store.mapFont);
  font.Release();
  EXPECT_THROW(font.GetFont(), glo::Assert_t);
  store.mapFont->Set(MapFontStore_t::Font(-30));
  EXPECT_THROW(font.GetFont(), glo::Assert_t);
  font.Release();  // a second release does nothing
}

// A second main frame in one process draws waypoints after the first one's
// end released the font.
TEST(WaypointFont, FollowingAgainAfterTheReleaseTakesTheMapFontAndItsChanges) {
  MapFontStore_t store;
  map::WaypointFont_t font(*store.mapFont);
  font.Release();
  // Set while nothing follows the map font, so -25 can only be seen if `Follow` takes the current
  // font and doesn't just wait for the next change.
  store.mapFont->Set(MapFontStore_t::Font(-25));
  font.Follow(*store.mapFont);
  EXPECT_EQ(font.GetFont()->lfHeight, -25);
  font.Follow(*store.mapFont);  // a second call does nothing
  store.mapFont->Set(MapFontStore_t::Font(-30));
  EXPECT_EQ(font.GetFont()->lfHeight, -30);
  font.Release();
  EXPECT_THROW(font.GetFont(), glo::Assert_t);
}

TEST(VdbImages, AReloadAfterTheReleaseBringsTheSixPicturesBack) {
  map::VdbImages_t images;
  images.Release();
  images.Reload();
  EXPECT_EQ(images.GetArrow().GetWidth(), 16);
  EXPECT_EQ(images.GetOverlayIcon().GetWidth(), 19);
  EXPECT_EQ(images.GetPointMarker().GetHeight(), 42);
  // Comparing addresses shows that the second reload keeps the same picture object, which equal
  // sizes alone would not prove.
  const gdi::DibSection_t* arrow = &images.GetArrow();
  images.Reload();  // loaded: nothing changes
  EXPECT_EQ(&images.GetArrow(), arrow);
}

TEST(VdbImages, SixPicturesAtTheirSizesAndNoneAfterTheRelease) {
  map::VdbImages_t images;
  struct Case_t {
    map::VdbImages_t::Index_t index;
    int id, width, height;
  } const cases[] = {
      {map::VdbImages_t::kArrow, 26546, 16, 16},   {map::VdbImages_t::kRoute, 26549, 16, 16},
      {map::VdbImages_t::kTrack, 26550, 16, 16},   {map::VdbImages_t::kOverlay, 26551, 19, 17},
      {map::VdbImages_t::kRasterOverlay, 26552, 19, 19}, {map::VdbImages_t::kPointMarker, 26547, 41, 42},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(map::VdbImages_t::GetResourceId(c.index), c.id);
    EXPECT_EQ(images.Get(c.index).GetWidth(), c.width) << c.id;
    EXPECT_EQ(images.Get(c.index).GetHeight(), c.height) << c.id;
  }
  EXPECT_EQ(&images.GetArrow(), &images.Get(map::VdbImages_t::kArrow));
  EXPECT_EQ(&images.GetPointMarker(), &images.Get(map::VdbImages_t::kPointMarker));
  // The marker is an orange dot: orange in the middle, clear in the corners.
  const std::uint32_t centre = images.GetPointMarker().GetPixel(20, 14);
  // Pixels are read as 0xAARRGGBB: 0xFFFF8000, for example, gives red 0xFF, green 0x80 and blue
  // 0x00, which passes all three bounds.
  EXPECT_GT((centre >> 16) & 0xFF, 0xE0u);
  EXPECT_GT((centre >> 8) & 0xFF, 0x70u);
  EXPECT_LT(centre & 0xFF, 0x40u);
  EXPECT_EQ(images.GetPointMarker().GetPixel(0, 0) >> 24, 0u);

  images.Release();
  for (const auto& c : cases) EXPECT_THROW(images.Get(c.index), glo::Assert_t) << c.id;
  EXPECT_THROW(images.GetArrow(), glo::Assert_t);
  EXPECT_THROW(images.GetRouteIcon(), glo::Assert_t);
  EXPECT_THROW(images.GetTrackIcon(), glo::Assert_t);
  EXPECT_THROW(images.GetOverlayIcon(), glo::Assert_t);
  EXPECT_THROW(images.GetRasterOverlayIcon(), glo::Assert_t);
  EXPECT_THROW(images.GetPointMarker(), glo::Assert_t);
}

}  // namespace
