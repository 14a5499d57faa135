/*
 * Checks dash patterns, pen and brush descriptors, pixel images and the glow table by value,
 * without drawing through a renderer. Descriptors are built from colours, images or each other and
 * then read back through their getters, including after their sources have changed or gone. The
 * image tests cover size limits, copying, block bounds and the pool of large pixel buffers. That
 * pool outlives a single image, so its tests dirty or drop buffers first and then look at what a
 * new image of the same size contains.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_DashPattern.h"
#include "gdi/GDI_DibSection.h"
#include "gdi/GDI_Exception.h"
#include "gdi/GDI_PenDescriptor.h"
#include "gdi/GDI_RenderIntf.h"
#include "glo/GLO_Exception.h"

namespace {

using namespace gdi;

// Copies exactly count values, so patterns compare by content and not by the address of their
// arrays.
std::vector<float> Values(const GdiPlusDashPattern_t& p) {
  return std::vector<float>(p.values, p.values + p.count);
}

TEST(DashPattern, TheThreeSharedPatterns) {
  EXPECT_EQ(Values(GetDashPattern()), (std::vector<float>{6, 6, 6, 6, 6, 6, 6, 6}));
  EXPECT_EQ(Values(GetDotPattern()), (std::vector<float>{2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Values(GetDashDotPattern()), (std::vector<float>{6, 2, 2, 2, 6, 2, 2, 2}));
}

TEST(PenDescriptor, DashKindsSelectTheSharedPatterns) {
  PenDescriptor_t pen(Color_t(0xFF0000FFu), 2.0f);
  EXPECT_TRUE(pen.GetDashPattern().IsSolid());
  struct Case {
    int kind;
    const GdiPlusDashPattern_t* pattern;
  } cases[] = {{1, &GetDashPattern()}, {2, &GetDotPattern()}, {3, &GetDashDotPattern()}};
  for (const auto& c : cases) {
    pen.SetDashKind(c.kind);
    EXPECT_EQ(Values(pen.GetDashPattern()), Values(*c.pattern)) << c.kind;
  }
  // Going back to kind 0 after kind 3 shows that the old dashes are cleared, not kept.
  pen.SetDashKind(0);
  EXPECT_TRUE(pen.GetDashPattern().IsSolid());
  EXPECT_THROW(pen.SetDashKind(4), glo::Assert_t);
  EXPECT_THROW(pen.SetDashKind(-1), glo::Assert_t);
}

TEST(PenDescriptor, KeepsItsOwnCopyOfACustomDashArray) {
  std::vector<float> dashes{3, 1};
  PenDescriptor_t pen(Color_t(0xFF000000u), GdiPlusDashPattern_t{dashes.data(), 2}, 1.0f);
  // Overwrites the source, and three values normally outgrow the storage of two, so a pen that had
  // kept the pointer would no longer read 3, 1.
  dashes.assign({9, 9, 9});
  EXPECT_EQ(Values(pen.GetDashPattern()), (std::vector<float>{3, 1}));
}

TEST(PenDescriptor, FromABrushWithoutImageIsASolidPenOfTheBrushColour) {
  const BrushDescriptor_t brush(Color_t(0xFF336699u));
  const PenDescriptor_t pen(brush, 3.0f);
  EXPECT_FALSE(pen.HasTexture());
  EXPECT_EQ(pen.GetColour(), Color_t(0xFF336699u));
  EXPECT_EQ(pen.GetWidth(), 3.0f);
}

TEST(PenDescriptor, FromAnImageBrushSharesTheImageBeyondTheBrushLife) {
  auto image = std::make_unique<DibSection_t>(4, 3);
  image->Fill(0xFF00FF00u);
  std::unique_ptr<PenDescriptor_t> pen;
  {
    // The brush takes over the image and ends with this block, so the pen alone must keep the
    // pixels alive for the read below.
    BrushDescriptor_t brush(std::move(image));
    pen = std::make_unique<PenDescriptor_t>(brush, 2.0f);
  }
  ASSERT_TRUE(pen->HasTexture());
  EXPECT_EQ(pen->GetTextureBrush()->GetPattern().GetPixel(3, 2), 0xFF00FF00u);
}

TEST(PenDescriptor, ImagePenPadsItsTextureAndTakesHeightPlusTwoAsWidth) {
  // The pen is two pixels wider than the image has rows, and the texture is at least that tall: 5
  // rows give width 7 and 8 texture rows, 6 rows give 8 and 8.
  struct Case {
    int rows, textureRows;
    float width;
  } cases[] = {{5, 8, 7.0f}, {6, 8, 8.0f}, {1, 4, 3.0f}};
  for (const auto& c : cases) {
    auto image = std::make_unique<DibSection_t>(3, c.rows);
    image->Fill(0xFFAA0000u);
    const PenDescriptor_t pen(std::move(image));
    ASSERT_TRUE(pen.HasTexture());
    const DibSection_t& texture = pen.GetTextureBrush()->GetPattern();
    EXPECT_EQ(texture.GetWidth(), 3);
    EXPECT_EQ(texture.GetHeight(), c.textureRows) << c.rows;
    EXPECT_EQ(pen.GetWidth(), c.width) << c.rows;
    EXPECT_EQ(pen.GetColour(), Color_t(0u));
    EXPECT_TRUE(pen.GetDashPattern().IsSolid());
    // Rows below the image must be transparent: with 5 rows, y 0 to 4 hold the fill and y 5 to 7
    // hold 0.
    for (int y = 0; y < c.textureRows; ++y) {
      EXPECT_EQ(texture.GetPixel(1, y), y < c.rows ? 0xFFAA0000u : 0u) << c.rows << " row " << y;
    }
  }
  EXPECT_THROW(PenDescriptor_t(std::unique_ptr<DibSection_t>()), glo::Assert_t);
}

TEST(BrushDescriptor, PatternOfAColourBrushIsACheckFailure) {
  const BrushDescriptor_t brush(Color_t(0xFF000000u));
  EXPECT_FALSE(brush.HasPattern());
  EXPECT_THROW(brush.GetPattern(), glo::Assert_t);
  const BrushDescriptor_t image(std::make_unique<DibSection_t>(2, 2));
  EXPECT_TRUE(image.HasPattern());
  EXPECT_EQ(image.GetColour(), Color_t(0u));
}

TEST(DibSection, SizeIsCheckedBeforeAllocation) {
  // 8192 x 8192 x 4 is 268435456 bytes, accepted, and one row more is refused. The sizes with 1 <<
  // 31 and 1 << 62 come to 2^64 bytes, which would wrap to 0 in 64 bits and pass a check made
  // after multiplying.
  struct Case {
    long long w, h;
    bool ok;
  } cases[] = {
      {512, 512, true},          {0, 0, true},
      {-1, 10, false},           {10, -1, false},
      {100000, 100000, false},   {1ll << 31, 1ll << 31, false},
      {1ll << 62, 4, false},     {8192, 8192, true},
      {8192, 8193, false},
  };
  for (const auto& c : cases) {
    std::size_t bytes = 1;
    EXPECT_EQ(CheckedImageBytes(c.w, c.h, bytes), c.ok) << c.w << "x" << c.h;
    if (c.ok) {
      EXPECT_EQ(bytes, std::size_t(c.w * c.h * 4));
    }
  }
  try {
    DibSection_t huge(100000, 100000);
    FAIL();
  } catch (const ResourcesUnavailable_t& e) {
    EXPECT_EQ(e.GetDetails(), "Width 100000, Height 100000");
  }
}

TEST(DibSection, NewImagesAreTransparentBlackAndCopiesAreDeep) {
  DibSection_t a(3, 2);
  EXPECT_EQ(a.GetPixel(2, 1), 0u);
  a.Fill(0x80112233u);
  DibSection_t b(a);
  // Changes the source after the copy; shared pixels would show 1 in b as well.
  a.SetPixel(0, 0, 1);
  EXPECT_EQ(b.GetPixel(0, 0), 0x80112233u);
  b.ReplaceColour(0x80112233u, 0xFF000000u);
  EXPECT_EQ(b.GetPixel(2, 1), 0xFF000000u);
  EXPECT_THROW(DibSection_t().Fill(0), glo::Assert_t);
  // Column 3 is one past the end of a row of 3.
  EXPECT_THROW(a.GetPixel(3, 0), glo::Assert_t);
}

// Tile-sized buffers are handed on between images: a new image must still
// start transparent black, also when it is made on another thread, and an
// adopted buffer of another size must never be handed on as one of its own.
TEST(DibSection, LargeImagesStartTransparentBlackWhenTheirMemoryIsReused) {
  for (int round = 0; round < 3; ++round) {
    {
      DibSection_t used(512, 512);
      used.Fill(0xFFFFFFFFu);
      DibSection_t adopted = DibSection_t::Adopt(512, 512, std::unique_ptr<std::uint32_t[]>(new std::uint32_t[512 * 512]));
      adopted.Fill(0xFFFFFFFFu);
    }
    // Collects the bits of all pixels by OR, so it stays 0 only if each pixel read is 0.
    std::uint32_t seen = 0;
    // Joined at once, so the two loops that write seen do not overlap.
    std::thread([&] {
      DibSection_t fresh(512, 512);
      for (int i = 0; i < fresh.GetPixelCount(); ++i) seen |= fresh.GetPixels()[i];
    }).join();
    DibSection_t here(512, 512);
    for (int i = 0; i < here.GetPixelCount(); ++i) seen |= here.GetPixels()[i];
    EXPECT_EQ(seen, 0u) << "round " << round;
  }
}

TEST(DibSection, ReleasingSpareBuffersLeavesLiveImagesAlone) {
  DibSection_t live(512, 512);
  live.Fill(0xFF123456u);
  { DibSection_t gone(512, 512); }
  // Without a spare buffer from the image just dropped there is nothing to release, and the checks
  // below would prove nothing.
  if (GetSparePixelBufferBytes() == 0) GTEST_SKIP() << "large buffers are not pooled in this build";
  ReleaseSparePixelBuffers();
  EXPECT_EQ(GetSparePixelBufferBytes(), 0u);
  EXPECT_EQ(live.GetPixel(0, 0), 0xFF123456u);
  EXPECT_EQ(live.GetPixel(511, 511), 0xFF123456u);
  DibSection_t fresh(512, 512);
  std::uint32_t seen = 0;
  for (int i = 0; i < fresh.GetPixelCount(); ++i) seen |= fresh.GetPixels()[i];
  EXPECT_EQ(seen, 0u);
  // A live image let go after the release is pooled again.
  live = DibSection_t();
  // One 512 x 512 image takes 1048576 bytes; the pool may hold more, hence at least.
  EXPECT_GE(GetSparePixelBufferBytes(), std::size_t(512 * 512 * 4));
  ReleaseSparePixelBuffers();
}

TEST(DibSection, CopyRectCopiesBlocksAndRefusesOnesThatLeaveAnImage) {
  DibSection_t src(4, 4), dst(4, 4);
  // Each value names its place: 23 is row 2, column 3.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) src.SetPixel(x, y, std::uint32_t(10 * y + x));
  // The target corner and size come first, then the source corner: (2, 1) lands on (1, 2), and (3,
  // 2) on (2, 3).
  dst.CopyRect(1, 2, 2, 2, src, 2, 1);
  EXPECT_EQ(dst.GetPixel(1, 2), 12u);
  EXPECT_EQ(dst.GetPixel(2, 3), 23u);
  EXPECT_EQ(dst.GetPixel(0, 0), 0u);
  // A block running off the right edge would wrap into the next row.
  EXPECT_THROW(dst.CopyRect(3, 0, 2, 1, src, 0, 0), glo::Assert_t);
  // Here the source runs out: columns 3 and 4 are asked of an image 4 wide.
  EXPECT_THROW(dst.CopyRect(0, 0, 2, 1, src, 3, 0), glo::Assert_t);
  EXPECT_THROW(dst.CopyRect(0, 0, 1, 1, src, -1, 0), glo::Assert_t);
  EXPECT_THROW(dst.CopyRect(0, 0, 1, 1, DibSection_t(), 0, 0), glo::Assert_t);
}

TEST(DibSection, InvertAlphaKeepsTheColour) {
  std::uint32_t p[2] = {0x00FF8040u, 0xC0010203u};
  // Alpha becomes 255 minus itself: 0xC0 (192) turns into 0x3F (63).
  InvertAlpha(p, 2);
  EXPECT_EQ(p[0], 0xFFFF8040u);
  EXPECT_EQ(p[1], 0x3F010203u);
}

}  // namespace

namespace {

TEST(GlowTable, PassesGrowOpaqueAndThin) {
  // Level 9 gives the values of level 4, so levels past the last entry use the last one.
  struct Case {
    int level;
    int alpha;
    float width;
  } cases[] = {{0, 5, 15}, {1, 10, 10}, {2, 30, 5}, {3, 100, 2}, {4, 255, 1}, {9, 255, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(gdi::GetGlowLevel(c.level).alpha, c.alpha) << c.level;
    EXPECT_EQ(gdi::GetGlowLevel(c.level).width, c.width) << c.level;
  }
}

}  // namespace
