/*
 * Exercises the icon list of the map renderer, from its fixed pictures to the icons it composes on
 * demand, and the caches beside it. A request for a composed icon turns the facts of a point into
 * an index: facts with the same outcome share one index, new ones append an image after the fixed
 * icons, and facts that cannot be composed give no value. The tests therefore follow the returned
 * index and the list's count together, then look at pixels to see which template colours were
 * replaced. The last tests check that each thread gets a list of its own and that releasing the
 * shared resources empties the process-wide cache.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <thread>
#include <vector>

#include "map/features/MAP_PointIconFacts.h"
#include "map/render/MAP_ImageList.h"
#include "map/render/MAP_ImageListCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/MAP_RoadShieldImages.h"
#include "map/render/MAP_TopmarkCache.h"
#include "map/style/MAP_SharedResources.h"

namespace {

// Composed icons are appended behind the fixed ones, so the first one made by a fresh list gets
// the fixed count as its index.
constexpr std::int32_t kFirstComposed = map::ImageList_t::kFixedIconCount;

// Fields not set here keep their defaults, so such a point has no linked navaid until a test
// assigns one.
map::PointIconFacts_t Light(int subtype, int pattern, int colour) {
  map::PointIconFacts_t point;
  point.type = 258;
  point.subtype = std::uint8_t(subtype);
  point.detailPatternCode = std::uint8_t(pattern);
  point.detailColourCode = std::uint8_t(colour);
  return point;
}

// The tests pass detailKind 9 for a point with light detail and 0 for one without; the colour code
// matters only in the first case.
map::PointIconFacts_t Marine(int subtype, int detailKind, int colour) {
  map::PointIconFacts_t point;
  point.type = 260;
  point.subtype = std::uint8_t(subtype);
  point.detailKind = std::uint8_t(detailKind);
  point.detailColourCode = std::uint8_t(colour);
  return point;
}

// The colours (low 24 bits with alpha) that occur in an image.
std::set<std::uint32_t> ColoursOf(const gdi::DibSection_t& image) {
  std::set<std::uint32_t> colours;
  for (int i = 0; i < image.GetPixelCount(); ++i) colours.insert(image.GetPixels()[i]);
  return colours;
}

// Pixels with alpha 0 do not count, so a marker colour left behind in a fully transparent pixel is
// not reported as visible.
bool HasRgb(const gdi::DibSection_t& image, std::uint32_t rgb) {
  for (int i = 0; i < image.GetPixelCount(); ++i)
    if ((image.GetPixels()[i] & 0xFFFFFFu) == rgb && (image.GetPixels()[i] >> 24) != 0) return true;
  return false;
}

// Each test gets a fresh list. That is what lets every one of them expect its first composed icon
// at kFirstComposed, whatever ran before.
class IconList : public ::testing::Test {
 protected:
  map::ImageList_t list;
};

TEST_F(IconList, FixedIconsAtTheirSizes) {
  ASSERT_EQ(list.GetCount(), std::size_t(kFirstComposed));
  const struct {
    int index, width, height;
  } cases[] = {{0, 24, 24},   {151, 24, 24}, {152, 64, 64}, {160, 64, 64}, {161, 24, 24}, {165, 41, 24},
               {173, 84, 24}, {197, 32, 24}, {202, 24, 21}, {205, 105, 24}, {269, 56, 56}, {286, 64, 64},
               {288, 80, 57}};
  for (const auto& c : cases) {
    EXPECT_EQ(list.GetImage(std::size_t(c.index)).GetWidth(), c.width) << c.index;
    EXPECT_EQ(list.GetImage(std::size_t(c.index)).GetHeight(), c.height) << c.index;
    // The cell stays 24 wide even where the image is wider, such as the 105 pixels of icon 205.
    EXPECT_EQ(list.GetCell(std::size_t(c.index)).GetWidth(), 24);
  }
  // Resource ids do not follow the index at one fixed distance: between 160 and 161 the id jumps
  // by 30. From 161 to 288 both grow by 127.
  EXPECT_EQ(map::ImageList_t::IconResourceId(160), 26170);
  EXPECT_EQ(map::ImageList_t::IconResourceId(161), 26200);
  EXPECT_EQ(map::ImageList_t::IconResourceId(288), 26327);
}

TEST_F(IconList, LightsWithTheSameCodesShareAnIcon) {
  const auto first = list.GetComposedIcon(Light(1, 7, 1));
  // Asserted because the optional is dereferenced on the next line and again further down.
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, kFirstComposed);
  EXPECT_EQ(list.GetComposedIcon(Light(1, 7, 1)), first);
  // Another pattern code: the next free index.
  EXPECT_EQ(list.GetComposedIcon(Light(1, 8, 1)), kFirstComposed + 1);
  // Subtypes 2 and 1 share the template, so the codes decide.
  EXPECT_EQ(list.GetComposedIcon(Light(2, 7, 1)), first);
  // Four requests, but only two different sets of codes, hence two new images.
  EXPECT_EQ(list.GetCount(), std::size_t(kFirstComposed + 2));
  // Pattern 7 is white, white, red, red; colour 1 red, black, white.
  const gdi::DibSection_t& icon = list.GetImage(std::size_t(*first));
  // The marker colours are placeholders of the template. Each must have been replaced by a colour
  // of the codes, so none may still be visible.
  for (const std::uint32_t marker : {0xFF00FFu, 0x0000FFu, 0x800000u, 0xFFFF00u, 0x00FFFFu, 0x00FF00u})
    EXPECT_FALSE(HasRgb(icon, marker)) << std::hex << marker;
  EXPECT_TRUE(HasRgb(icon, 0xFFFFFFu));
  EXPECT_TRUE(HasRgb(icon, 0xFF0000u));
  EXPECT_TRUE(HasRgb(icon, 0x000000u));
}

TEST_F(IconList, LightSubtypes23And24AreNeverComposed) {
  for (const int subtype : {23, 24})
    for (const int pattern : {0, 7, 47}) EXPECT_FALSE(list.GetComposedIcon(Light(subtype, pattern, 1)));
  EXPECT_EQ(list.GetCount(), std::size_t(kFirstComposed));
}

TEST_F(IconList, LightWithALinkedNavaidTakesItsCodes) {
  // The point's own codes are 0 and 0, and the linked navaid brings pattern 7 and colour 1. The
  // result is the very icon of a light that has those codes itself, so the linked record's index 5
  // does not split the cache for lights.
  map::PointIconFacts_t point = Light(1, 0, 0);
  point.navaid = map::NavaidCodes_t{5, 7, 1};
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed);
  EXPECT_EQ(list.GetComposedIcon(Light(1, 7, 1)), kFirstComposed);
}

TEST_F(IconList, UnknownCodesFromTheMapGiveTheFixedIcon) {
  // Each point has one unknown code beside a valid one: pattern 48 with colour 1, then pattern 0
  // with colour 9. Either is enough to refuse the icon without a throw, and the point falls back
  // to fixed icon 88.
  for (const auto& point : {Light(1, 48, 1), Light(1, 0, 9)}) {
    EXPECT_FALSE(list.GetComposedIcon(point));
    EXPECT_EQ(map::GetPointImageIndex(point, list), 88);
  }
  EXPECT_EQ(list.GetCount(), std::size_t(kFirstComposed));
}

TEST_F(IconList, MarinePointWithoutLightDetail) {
  const auto index = list.GetComposedIcon(Marine(10, 0, 5));
  ASSERT_TRUE(index);
  // Both references are taken after the icon has been composed, so the list does not grow while
  // they are in use.
  const gdi::DibSection_t& original = list.GetImage(130);
  const gdi::DibSection_t& icon = list.GetImage(std::size_t(*index));
  ASSERT_EQ(icon.GetPixelCount(), original.GetPixelCount());
  int blue = 0, green = 0, red = 0;
  for (int i = 0; i < icon.GetPixelCount(); ++i) {
    switch (original.GetPixels()[i] & 0xFFFFFFu) {
      case 0x0000FF:
        ++blue;
        // Without light detail blue turns opaque black, while green and red are erased to fully
        // transparent. Colour code 5 has no say here, although with light detail it would blacken
        // green.
        EXPECT_EQ(icon.GetPixels()[i], 0xFF000000u);
        break;
      case 0x00FF00:
        ++green;
        EXPECT_EQ(icon.GetPixels()[i], 0u);
        break;
      case 0xFF0000:
        ++red;
        EXPECT_EQ(icon.GetPixels()[i], 0u);
        break;
      default:
        EXPECT_EQ(icon.GetPixels()[i], original.GetPixels()[i]);
    }
  }
  // These counts prove that the template really holds all three marker colours; without them the
  // cases above might never have been reached.
  EXPECT_GT(blue, 0);
  EXPECT_GT(green, 0);
  EXPECT_GT(red, 0);
}

TEST_F(IconList, MarineColourCodes) {
  // Colour 2 blackens red; colour 5 green; icon 133 (subtype 2) loses blue instead.
  const struct {
    int subtype, colour;
    std::uint32_t blue, green, red;
  } cases[] = {{13, 2, 0xFF000000u, 0, 0xFF000000u}, {13, 5, 0xFF000000u, 0xFF000000u, 0},
               {2, 2, 0, 0, 0}, {13, 3, 0xFF000000u, 0, 0}};
  for (const auto& c : cases) {
    const auto index = list.GetComposedIcon(Marine(c.subtype, 9, c.colour));
    ASSERT_TRUE(index) << c.subtype << "/" << c.colour;
    // The style lookup names the fixed icon that served as the template, so every pixel of the
    // result can be judged by the marker colour at the same place.
    const std::size_t icon = std::size_t(map::LookupPointStyle(260, std::uint8_t(c.subtype)));
    const gdi::DibSection_t& original = list.GetImage(icon);
    const gdi::DibSection_t& made = list.GetImage(std::size_t(*index));
    for (int i = 0; i < made.GetPixelCount(); ++i) {
      const std::uint32_t rgb = original.GetPixels()[i] & 0xFFFFFFu;
      if (rgb == 0x0000FF) {
        EXPECT_EQ(made.GetPixels()[i], c.blue);
      } else if (rgb == 0x00FF00) {
        EXPECT_EQ(made.GetPixels()[i], c.green);
      } else if (rgb == 0xFF0000) {
        EXPECT_EQ(made.GetPixels()[i], c.red);
      }
    }
  }
}

TEST_F(IconList, MarineSubtypesWithLightDetailThatAreNotComposed) {
  for (const int subtype : {6, 9, 11, 12, 14}) EXPECT_FALSE(list.GetComposedIcon(Marine(subtype, 9, 1))) << subtype;
  // Subtype 3 is the opposite case: it is composed with light detail and refused without.
  EXPECT_FALSE(list.GetComposedIcon(Marine(3, 0, 0)));
  EXPECT_TRUE(list.GetComposedIcon(Marine(3, 9, 0)));
}

TEST_F(IconList, MarineSymbolIconsAreFittedInto32Pixels) {
  map::PointIconFacts_t point = Marine(10, 0, 0);
  point.symbolCode = 10;  // icon 275, 64 x 64
  const auto index = list.GetComposedIcon(point);
  ASSERT_TRUE(index);
  // A plain copy of the 64 x 64 source would fail here.
  EXPECT_LE(list.GetImage(std::size_t(*index)).GetWidth(), 32);
  EXPECT_LE(list.GetImage(std::size_t(*index)).GetHeight(), 32);
}

TEST_F(IconList, NavaidsByLinkedRecordAndColour) {
  map::PointIconFacts_t point;
  point.type = 257;
  point.recordKind = 4;
  EXPECT_FALSE(list.GetComposedIcon(point));  // no linked record
  point.navaid = map::NavaidCodes_t{12, 0, 4};
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed);
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed);
  // The linked record's index is part of what tells navaid icons apart: with 13 in place of 12 and
  // the same colour, a second image is made.
  point.navaid->linkedRecordIndex = 13;
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed + 1);
  // The record kind decides too: with 3 no icon is composed, though the linked record is still
  // there.
  point.recordKind = 3;
  EXPECT_FALSE(list.GetComposedIcon(point));
  const gdi::DibSection_t& icon = list.GetImage(std::size_t(kFirstComposed));
  EXPECT_TRUE(HasRgb(icon, 0x0000FFu));  // the flare in colour 4's blue
  EXPECT_FALSE(HasRgb(icon, 0xFF00FFu));
  EXPECT_FALSE(HasRgb(icon, 0x800000u));
}

TEST_F(IconList, AlternateNavaidTableByTheSetting) {
  // Switched before the first request, so the list cannot yet hold an icon drawn under the other
  // setting.
  list.GetComposer().SetAlternateNavaidIcons(true);
  const auto index = list.GetComposedIcon(Light(0, 0, 1));
  ASSERT_TRUE(index);
  // Table A draws subtype 0 from the 64 x 64 template 152, B from 274.
  EXPECT_EQ(list.GetImage(std::size_t(*index)).GetWidth(), list.GetImage(152).GetWidth());
}

// Counts its renders, so a test can tell a cached icon from one drawn again. The counter is
// mutable because rendering is const, and it goes up before the throw, so failed attempts count as
// well.
struct FakeCustomImages_t : map::CustomPointImagesIntf_t {
  mutable int renders = 0;
  bool fail = false;
  bool HasDefinitions() const override { return true; }
  bool HasPointImage(const map::PointIconFacts_t& point, int, int) const override { return point.type == 42; }
  gdi::DibSection_t RenderPointImage(const map::PointIconFacts_t&, int, int) const override {
    ++renders;
    if (fail) throw std::runtime_error("no picture");
    gdi::DibSection_t image(8, 6);
    image.Fill(0x40112233u);  // transparency 0x40
    return image;
  }
};

TEST_F(IconList, CustomIconsByFamilyTypeAndExtendedValue) {
  FakeCustomImages_t family1, family2;
  // The family is the upper half of the product id: 0x00010005 belongs to family 1, 0x00020001 to
  // family 2. The source captures both fakes by reference, so they have to live as long as icons
  // are requested.
  list.GetComposer().SetCustomImagesSource([&](std::uint16_t family) -> const map::CustomPointImagesIntf_t* {
    return family == 1 ? &family1 : (family == 2 ? &family2 : nullptr);
  });
  map::PointIconFacts_t point;
  point.type = 42;
  point.productId = 0x00010005u;
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed);
  // The picture stores transparency, the list alpha: 0xFF - 0x40 = 0xBF, with the colour
  // unchanged.
  EXPECT_EQ(list.GetImage(std::size_t(kFirstComposed)).GetPixel(0, 0), 0xBF112233u);
  point.productId = 0x00020001u;
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed + 1);
  point.productId = 0x00010007u;  // back to family 1: still cached
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed);
  EXPECT_EQ(family1.renders, 1);
  point.extendedValue = 3;
  EXPECT_EQ(list.GetComposedIcon(point), kFirstComposed + 2);
  // A failed picture gives none, caches nothing and is not replaced by a
  // fixed-template icon.
  family1.fail = true;
  point.extendedValue = 4;
  EXPECT_FALSE(list.GetComposedIcon(point));
  EXPECT_FALSE(list.GetComposedIcon(point));
  // One render for the first icon, one for extended value 3 and one for each of the two failures:
  // a failure is not remembered, so the next request tries again.
  EXPECT_EQ(family1.renders, 4);
  // Points the family has no picture for go on to the templates.
  map::PointIconFacts_t light = Light(1, 0, 1);
  light.productId = 0x00010000u;
  // The index follows directly on the last good icon, so the failed requests used up none.
  EXPECT_EQ(list.GetComposedIcon(light), kFirstComposed + 3);
}

TEST(TopmarkCache, CodesWithAndWithoutPicture) {
  const map::TopmarkCache_t cache;
  EXPECT_FALSE(cache.HasTopmark(57));
  EXPECT_THROW(cache.GetTopmark(57), map::ImageNotFoundException_t);
  EXPECT_FALSE(cache.HasTopmark(0));
  EXPECT_FALSE(cache.HasTopmark(171));
  // Codes 1 and 170 are the ends of the range, just inside the refused 0 and 171.
  for (const int code : {1, 56, 150, 170}) {
    EXPECT_TRUE(cache.HasTopmark(std::uint8_t(code)));
    EXPECT_EQ(cache.GetTopmark(std::uint8_t(code)).GetWidth(), 36);
    EXPECT_EQ(cache.GetTopmark(std::uint8_t(code)).GetHeight(), 39);
  }
  // Code 150 shows the picture of code 10 in an image of its own.
  const gdi::DibSection_t& a = cache.GetTopmark(150);
  const gdi::DibSection_t& b = cache.GetTopmark(10);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(ColoursOf(a), ColoursOf(b));
  // Equal colour sets say nothing about where the colours lie, so the pixels are compared in order
  // too.
  EXPECT_EQ(std::vector<std::uint32_t>(a.GetPixels(), a.GetPixels() + a.GetPixelCount()),
            std::vector<std::uint32_t>(b.GetPixels(), b.GetPixels() + b.GetPixelCount()));
}

TEST(RoadShieldImages, NineShieldsOf32Pixels) {
  const map::RoadShieldImages_t shields;
  ASSERT_EQ(shields.GetCount(), 9u);
  for (std::size_t kind = 0; kind < 9; ++kind) {
    EXPECT_EQ(shields.GetImage(kind).GetWidth(), 32);
    EXPECT_EQ(shields.GetImage(kind).GetHeight(), 32);
  }
}

TEST(ImageListCache, OneOfEachKindPerThread) {
  map::ImageListCache_t cache;
  map::ImageList_t& mine = cache.GetThreadImageList();
  EXPECT_EQ(&cache.GetThreadImageList(), &mine);
  EXPECT_EQ(&cache.GetThreadRoadShieldImages(), &cache.GetThreadRoadShieldImages());
  EXPECT_EQ(&cache.GetThreadTopmarkCache(), &cache.GetThreadTopmarkCache());
  // A composed icon grows the calling thread's list only. Another thread's
  // list goes with its thread, so it is looked at there.
  mine.GetComposedIcon(Light(1, 0, 1));
  EXPECT_EQ(mine.GetCount(), std::size_t(kFirstComposed + 1));
  bool theirsIsAnother = false;
  std::size_t theirCount = 0;
  // The thread is joined at once, so the results it writes through references are complete before
  // they are read. The checks run on the test's own thread.
  std::thread([&] {
    map::ImageList_t& theirs = cache.GetThreadImageList();
    theirsIsAnother = &theirs != &mine;
    theirCount = theirs.GetCount();
  }).join();
  EXPECT_TRUE(theirsIsAnother);
  EXPECT_EQ(theirCount, std::size_t(kFirstComposed));
  // Cleared, the cache makes a new list, and the old one stays this
  // thread's until it ends.
  cache.Clear();
  // The addresses are sure to differ because the old list is still alive and its memory cannot
  // have been reused.
  EXPECT_NE(&cache.GetThreadImageList(), &mine);
  EXPECT_EQ(mine.GetCount(), std::size_t(kFirstComposed + 1));
}

TEST(ImageListCache, TheExitsReleaseEmptiesTheProcessWideCache) {
  map::ImageListCache_t& cache = map::ImageListCache_t::Instance();
  map::ImageList_t& before = cache.GetThreadImageList();
  // Makes the list longer than a fresh one, so that the count at the end can show it was replaced.
  before.GetComposedIcon(Light(1, 0, 1));
  // Only the cache's own step runs: the other resources of this process stay.
  std::vector<std::function<void()>> had;
  for (int s = 0; s < map::kSharedResourceCount; ++s) {
    if (s != map::kReleaseImageListCache) {
      // Each step is swapped for an empty function, and the one it replaces is kept for putting
      // back.
      had.push_back(map::SetSharedResourceRelease(static_cast<map::SharedResource_t>(s), nullptr));
    }
  }
  map::ReleaseSharedResources();
  // The saved functions have no entry for the skipped step, so i counts separately from s: behind
  // the skipped step, s is one ahead of i.
  for (int s = 0, i = 0; s < map::kSharedResourceCount; ++s) {
    if (s != map::kReleaseImageListCache) {
      map::SetSharedResourceRelease(static_cast<map::SharedResource_t>(s), had[std::size_t(i++)]);
    }
  }
  EXPECT_EQ(cache.GetThreadImageList().GetCount(), std::size_t(kFirstComposed));
}

}  // namespace
