/*
 * Checks the pens and brushes that map drawing takes from its caches, and the pictures some of
 * them are made from. A test builds a scale and then a cache on the fixture's product selection,
 * and drives the cache through these two: a change of scale alters the pens' width factor, and a
 * change of product empties the entries added by type. Pens and brushes asked for by id are built
 * once and kept, so several tests compare addresses to see whether an object was rebuilt.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "MAP_DrawingTestSupport.h"
#include "gdi/GDI_Exception.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_BrushCache.h"
#include "map/render/MAP_PenCache.h"
#include "map/render/impl/MAP_MapPictures.h"

namespace {

// A scale whose projector shows the given scale value.
struct ScaleAt_t {
  map::Scale_t scale{0, 0, false};
  explicit ScaleAt_t(double value) { Set(value); }
  void Set(double value) {
    // Only the scale value is set; the rest of the view keeps its defaults.
    map::ProjectorView_t view;
    view.scale = value;
    scale.SetView(view);
  }
};

struct DrawingCaches : ::testing::Test {
  maptest::Products_t products;
};

TEST(PenWidthFactor, FollowsTheScaleBetweenItsLimits) {
  // The factor is 1 at 826 and grows as the scale value falls. It is held between 0.25, reached by
  // 1e6 and unchanged at 1e9, and 3, reached by 2 and unchanged at 1.
  const struct {
    double scale;
    float factor;
  } cases[] = {{826, 1.0f}, {100, 2.1266f}, {20000, 0.46f}, {1e6, 0.25f}, {1e9, 0.25f}, {2, 3.0f}, {1, 3.0f}};
  for (const auto& c : cases) EXPECT_NEAR(map::PenCache_t::WidthFactor(c.scale), c.factor, 2e-3) << c.scale;
}

TEST_F(DrawingCaches, TableWidthsColoursAndStyles) {
  // The scale collection snaps to its zoom steps, so the tests set the
  // factor through the notification the scale sends.
  ScaleAt_t at(826);
  map::PenCache_t pens(products.selection, at.scale);
  map::ProjectorView_t view;
  view.scale = 826;
  // At 826 the factor is 1, so even the scalable pens have exactly the widths of the table and can
  // be compared with it.
  pens.OnScaleChanged(view);
  for (std::int32_t id = 0; id < map::PenCache_t::kPenCount; ++id) {
    const map::PenSpec_t& spec = map::PenCache_t::GetPenSpec(id);
    const gdi::PenDescriptor_t& pen = pens.GetPen(id);
    // A pen with an image is drawn from its texture, so its width and colour are not compared with
    // the table.
    if (spec.imageId) {
      EXPECT_TRUE(pen.HasTexture()) << id;
    } else {
      EXPECT_FLOAT_EQ(pen.GetWidth(), spec.width) << id;
      EXPECT_EQ(pen.GetColour().GetValue(), spec.colour) << id;
    }
  }
  const gdi::PenDescriptor_t& none = pens.GetPen(0);
  EXPECT_EQ(none.GetWidth(), 0.0f);
  // Zero alpha as well as zero width: pen 0 is the one that draws nothing.
  EXPECT_EQ(none.GetColour().GetValue(), 0u);
  EXPECT_EQ(none.GetDashPattern().count, 0);
  EXPECT_GT(pens.GetPen(14).GetDashPattern().count, 0);  // long dash
  EXPECT_GT(pens.GetPen(44).GetDashPattern().count, 0);  // dots
  EXPECT_EQ(&pens.GetPen(4), &pens.GetPen(4));
}

TEST_F(DrawingCaches, ScalableWidthsAndTheirRebuild) {
  ScaleAt_t at(826);
  map::PenCache_t pens(products.selection, at.scale);
  map::ProjectorView_t view;
  view.scale = 100;
  pens.OnScaleChanged(view);
  // Pen 4 is 6 wide in the table and scales: 6 * 2.1266 = 12.76. Pen 1 does not scale and stays at
  // 1.
  EXPECT_NEAR(pens.GetPen(4).GetWidth(), 12.76f, 0.01f);
  EXPECT_FLOAT_EQ(pens.GetPen(1).GetWidth(), 1.0f);
  EXPECT_TRUE(pens.IsFineScale());
  const gdi::PenDescriptor_t* fixed = &pens.GetPen(1);
  // Both beyond the lower limit: the factor stays, no pen is dropped.
  view.scale = 2e6;
  pens.OnScaleChanged(view);
  // Fetched after the notification, because a changed factor rebuilds the scalable pens and a
  // pointer from before it would be stale. The width is now 6 * 0.25 = 1.5.
  const gdi::PenDescriptor_t* wide = &pens.GetPen(4);
  EXPECT_FLOAT_EQ(wide->GetWidth(), 1.5f);
  view.scale = 5e6;
  pens.OnScaleChanged(view);
  EXPECT_EQ(&pens.GetPen(4), wide);
  EXPECT_FALSE(pens.IsFineScale());
  // The fixed pen has come through every change of factor since the scale of 100 without being
  // rebuilt.
  EXPECT_EQ(&pens.GetPen(1), fixed);
}

TEST_F(DrawingCaches, ImagePensRecolourTheirLine) {
  ScaleAt_t at(826);
  map::PenCache_t pens(products.selection, at.scale);
  const struct {
    int id;
    std::uint32_t colour;
  } cases[] = {{71, 0xFFFF0000u}, {70, 0xFFB900AAu}};
  for (const auto& c : cases) {
    const gdi::PenDescriptor_t& pen = pens.GetPen(c.id);
    ASSERT_TRUE(pen.HasTexture());
    const gdi::DibSection_t& texture = pen.GetTextureBrush()->GetPattern();
    EXPECT_EQ(texture.GetWidth(), 32);
    int drawn = 0;
    for (int i = 0; i < texture.GetPixelCount(); ++i) {
      const std::uint32_t p = texture.GetPixels()[i];
      // No opaque black may be left in the texture: the picture's line has to be replaced by the
      // pen's colour, not merely mixed with it.
      EXPECT_NE(p, 0xFF000000u);
      if (p == c.colour) ++drawn;
    }
    EXPECT_GT(drawn, 0) << c.id;
  }
}

TEST_F(DrawingCaches, UnknownIdsAndTypePens) {
  ScaleAt_t at(826);
  map::PenCache_t pens(products.selection, at.scale);
  EXPECT_THROW(pens.GetPen(93), glo::Assert_t);
  EXPECT_THROW(pens.GetPen(-1), glo::Assert_t);
  const map::PenTypeKey_t key{300, 2, 1};
  // Looking up does not create: an unknown key gives the end position, and the caller then builds
  // the pen and hands it over with AddTypePen.
  EXPECT_EQ(pens.FindTypePen(key), pens.TypePensEnd());
  auto added = pens.AddTypePen(key, std::make_unique<gdi::PenDescriptor_t>(0xFF00FF00u, 2.0f));
  EXPECT_EQ(pens.FindTypePen(key), added);
  // Differs from the stored key in the last part only, so all of the key has to take part in the
  // comparison.
  EXPECT_NE(pens.FindTypePen({300, 2, 2}), added);
  const gdi::PenDescriptor_t* kept = &pens.GetPen(3);
  // The change of product empties the type pens, so the position held in added must not be used
  // from here on.
  products.selection.Select(1);
  EXPECT_EQ(pens.FindTypePen(key), pens.TypePensEnd());
  EXPECT_EQ(&pens.GetPen(3), kept);
}

TEST_F(DrawingCaches, TheScaleTellsTheCache) {
  ScaleAt_t at(826);
  map::PenCache_t pens(products.selection, at.scale);
  const float before = pens.GetWidthFactor();
  // OnScaleChanged is not called here: the new factor can only arrive through the cache's own
  // registration with the scale.
  at.scale.ZoomOutFully();
  EXPECT_LT(pens.GetWidthFactor(), before);
}

TEST_F(DrawingCaches, BrushTable) {
  ScaleAt_t at(826);
  map::BrushCache_t brushes(products.selection, at.scale);
  EXPECT_EQ(brushes.GetBrush(0).GetColour().GetValue(), 0u);
  EXPECT_FALSE(brushes.GetBrush(0).HasPattern());
  const struct {
    int first;
    std::uint32_t colours[5];
  } runs[] = {{23, {0xFF00BFFFu, 0xFF55D5FFu, 0xFF7BE8FFu, 0xFFA5F3FFu, 0xFFCEFFFFu}},
              {29, {0xFFA0A0FFu, 0xFFB0B0FFu, 0xFFC0C0FFu, 0xFFD0D0FFu, 0xFFE0E0FFu}}};
  // Each run covers five consecutive ids, so 29 + 2 = 31 is expected to be 0xFFC0C0FF.
  for (const auto& run : runs)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(brushes.GetBrush(run.first + i).GetColour().GetValue(), run.colours[i]);
  for (const int white : {1, 13, 39, 48}) EXPECT_EQ(brushes.GetBrush(white).GetColour().GetValue(), 0xFFFFFFFFu);
  const struct {
    int id, size;
  } textures[] = {{2, 128}, {42, 32}, {43, 128}, {51, 64}, {67, 64}, {68, 48}};
  for (const auto& t : textures) {
    ASSERT_TRUE(brushes.GetBrush(t.id).HasPattern()) << t.id;
    EXPECT_EQ(brushes.GetBrush(t.id).GetPattern().GetWidth(), t.size);
    EXPECT_EQ(brushes.GetBrush(t.id).GetPattern().GetHeight(), t.size);
  }
  // 66 lies between valid ids, as 67 and 68 have textures above. The table has a gap there, and a
  // check of the range alone would let it through.
  for (const int id : {66, -1, 69}) EXPECT_THROW(brushes.GetBrush(id), glo::Assert_t) << id;
  EXPECT_EQ(&brushes.GetBrush(2), &brushes.GetBrush(2));
}

TEST_F(DrawingCaches, AProductChangeEmptiesTheTypeBrushesOnly) {
  ScaleAt_t at(826);
  map::BrushCache_t brushes(products.selection, at.scale);
  const gdi::BrushDescriptor_t* kept = &brushes.GetBrush(7);
  const map::BrushTypeKey_t key{77, 1};
  brushes.AddTypeBrush(key, std::make_unique<gdi::BrushDescriptor_t>(gdi::Color_t(0xFF112233u)));
  EXPECT_NE(brushes.FindTypeBrush(key), brushes.TypeBrushesEnd());
  products.selection.Select(2);
  EXPECT_EQ(brushes.FindTypeBrush(key), brushes.TypeBrushesEnd());
  EXPECT_EQ(&brushes.GetBrush(7), kept);
}

// Pictures are decoded once per process; the caches recolour what they get,
// so each load must be a copy of its own.
TEST(MapPictures, EachLoadIsAFreshCopyAndAMissingOneFailsEveryTime) {
  const std::unique_ptr<gdi::DibSection_t> first = map::impl::LoadMapPicture(26010);
  ASSERT_GT(first->GetPixelCount(), 0);
  const std::vector<std::uint32_t> pixels(first->GetPixels(), first->GetPixels() + first->GetPixelCount());
  // Spoils the first copy after its pixels were saved. If the loader handed out its stored
  // picture, the second load would come back in this colour.
  first->Fill(0xFF123456u);
  const std::unique_ptr<gdi::DibSection_t> second = map::impl::LoadMapPicture(26010);
  ASSERT_EQ(second->GetPixelCount(), first->GetPixelCount());
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), second->GetPixels()));
  // Both pictures are still alive, so different addresses really mean separate buffers.
  EXPECT_NE(second->GetPixels(), first->GetPixels());
  // Tried twice because pictures are kept after decoding: a failure must not leave an entry behind
  // that the second call would return.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_THROW(map::impl::LoadMapPicture(25999), gdi::ImageLoadFailed_t) << attempt;
}

}  // namespace
