/*
 * Draws single features with the marine renderer onto small canvases and checks the pixels, the
 * recorded drawing calls and the labels offered. Each case builds its own MarineRig_t, sets the
 * fields of rig.records, and only then draws through Renderer(). Areas and backgrounds are read
 * back from rig.area, lines, symbols and sectors from rig.line, and label offers from rig.offers.
 * The canvases and offers gather what is drawn, so a rig is not shared between cases whose calls
 * are counted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MAP_FeatureRenderTestSupport.h"
#include "map/render/MAP_BrushCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/MAP_MarineMdbRenderer.h"
#include "map/render/MAP_TopmarkCache.h"
#include "mat/MAT_Polygon.h"
#include "mpl/MDB_pub_light.h"

namespace {

using maptest::NearColour;
using maptest::Reference;
using maptest::RenderRig_t;
using maptest::ExpectSameInside;
using maptest::FilledSquare;
using maptest::TypeOfCategory;

struct MarineRig_t : RenderRig_t {
  using RenderRig_t::RenderRig_t;
  // Declared in the derived struct, so it is destroyed before the products, scale and canvases of
  // the base that it was built from.
  std::unique_ptr<map::MarineMdbRenderer_t> renderer;
  // Makes the renderer on the first call and returns the same one afterwards. The topmarks of a
  // later call are therefore ignored: a test that needs them must pass them the first time.
  map::MarineMdbRenderer_t& Renderer(const map::TopmarkCache_t* topmarks = nullptr) {
    if (!renderer) {
      map::MdbSources_t sources = Sources();
      sources.topmarks = topmarks;
      renderer = std::make_unique<map::MarineMdbRenderer_t>(products.selection, scale, area.canvas, line.canvas,
                                                            offers, sources);
    }
    return *renderer;
  }
};

TEST(MarineAreas, ColourClassesAndSpecialProducts) {
  struct Case_t {
    std::optional<std::int32_t> colourClass;
    std::uint16_t productCode;
    std::uint32_t category;
    std::int32_t brush;
  };
  // With a colour class the class picks the brush: 1 gives 51 and 14 gives 64, which is the class
  // plus 50, while 27 gives 65 and 26 and 39 give the empty brush 0. Without a class, the same
  // category 2 gives brush 42 for product codes 29 and 31, but brush 1 for code 0.
  const Case_t cases[] = {
      {1, 0, 1, 51},  {14, 0, 1, 64}, {27, 0, 1, 65}, {26, 0, 1, 0},  {39, 0, 1, 0},
      {45, 0, 1, 0},  {31, 0, 1, 0},  // brush 66 does not exist: drawn empty, the tile goes on
      {std::nullopt, 29, 2, 42}, {std::nullopt, 31, 2, 42}, {std::nullopt, 0, 2, 1},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "class " << c.colourClass.value_or(-1) << " product " << c.productCode);
    MarineRig_t rig;
    rig.records.area.colourClass = c.colourClass;
    rig.records.productCode = c.productCode;
    const auto type = TypeOfCategory(map::GetAreaCategoryTable(), c.category);
    EXPECT_NO_THROW(rig.Renderer().DrawArea(rig.Square(type.first, type.second), rig.map, false, nullptr));
    // The expected picture comes from a brush cache of the test's own, over the same products and
    // scale, so the case fixes the brush number and not its colours.
    map::BrushCache_t brushes(rig.products.selection, rig.scale);
    ExpectSameInside(rig.area, FilledSquare(brushes.GetBrush(c.brush)));
    // The area is offered once in every case, also when its brush is empty and nothing shows on
    // the canvas.
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"area"});
  }
}

TEST(MarineAreas, BackgroundByTransparency) {
  struct Case_t {
    int transparency;
    std::uint32_t expected;
  };
  // Product 1 is of map kind 2: value 2 gives brush 35. Value 0 gives the
  // empty brush 0.
  for (const Case_t& c : {Case_t{0, 0x00000000u}, Case_t{1, 0xFFFFFFFFu}, Case_t{2, 0xFFE8E064u}}) {
    MarineRig_t rig;
    rig.Renderer().FillBackground(mat::Polygon_t(mat::RectF_t{8, 8, 48, 48}), c.transparency);
    EXPECT_EQ(rig.area.Pixel(32, 32), c.expected) << c.transparency;
    // Exactly one fill, with blending off: the fill replaces the pixels, alpha included, instead
    // of mixing with them.
    EXPECT_EQ(rig.area.Renderer().fillBlending, std::vector<bool>{false});
  }
}

TEST(MarineLines, StyledPensTicksAndLabels) {
  // Pattern 8 draws with the picture of pattern 6.
  {
    MarineRig_t six, eight;
    six.records.line.styleKind = eight.records.line.styleKind = 4;
    six.records.line.patternCode = 6;
    eight.records.line.patternCode = 8;
    six.Renderer().DrawLine(six.Line(1, 0), six.map, nullptr, 0, true, false, false, false);
    eight.Renderer().DrawLine(eight.Line(1, 0), eight.map, nullptr, 0, true, false, false, false);
    int drawn = 0;
    for (int x = 0; x < maptest::kTileSize; ++x)
      for (int y = 24; y < 42; ++y) {
        EXPECT_EQ(six.line.Pixel(x, y), eight.line.Pixel(x, y));
        drawn += six.line.Pixel(x, y) != 0 ? 1 : 0;
      }
    // Two empty pictures would also be equal, so some pixels must really have been drawn.
    EXPECT_GT(drawn, 10);
    EXPECT_EQ(map::MarineMdbRenderer_t::PatternResource(8), map::MarineMdbRenderer_t::PatternResource(6));
    // 0 stands for a pattern code without a picture.
    EXPECT_EQ(map::MarineMdbRenderer_t::PatternResource(3), 0);
    EXPECT_EQ(map::MarineMdbRenderer_t::PatternResource(31), 0);
  }
  // Style kind 4 ticks; with a linked record the same line has none.
  {
    // Both lines have the same style and tick side, so the linked record is the only difference
    // between them.
    MarineRig_t own, linked;
    own.records.line.styleKind = linked.records.line.styleKind = 4;
    own.records.line.tickSide = linked.records.line.tickSide = 3;
    linked.records.line.linked = map::LineRecord_t::Linked_t{2, 0};
    own.Renderer().DrawLine(own.Line(1, 0), own.map, nullptr, 0, true, false, false, false);
    linked.Renderer().DrawLine(linked.Line(1, 0), linked.map, nullptr, 0, true, false, false, false);
    // The six entries are the ticks. The linked line shows its pen in the picture and yet records
    // no entry, so the line itself does not pass through this list.
    EXPECT_EQ(own.line.Renderer().lines.size(), 6u);
    EXPECT_TRUE(linked.line.Renderer().lines.empty());
    // The linked record's colour code gives the pen.
    EXPECT_EQ(linked.line.Pixel(32, 32) & 0x00FFFFFFu, map::GetMapColour(2).GetValue() & 0x00FFFFFFu);
  }
  // Labels: pass 0 of the secondary display mode only.
  struct Case_t {
    int pass;
    bool secondary;
    std::size_t labels;
  };
  const auto road = TypeOfCategory(map::GetLineCategoryTable(), 4);
  // The first row meets both conditions for a label, and each of the others breaks just one of
  // them.
  for (const Case_t& c : {Case_t{0, true, 1}, Case_t{0, false, 0}, Case_t{1, true, 0}}) {
    MarineRig_t rig;
    rig.Renderer().DrawLine(rig.Line(road.first, road.second), rig.map, nullptr, c.pass, c.secondary, false, false,
                            false);
    EXPECT_EQ(rig.offers.ops.size(), c.labels) << c.pass << " " << c.secondary;
  }
  // Lines are clipped to the screen before drawing: nothing reaches past it.
  MarineRig_t rig;
  rig.Renderer().DrawLine(rig.Line(road.first, road.second, {{-100, 32.5f}, {164, 32.5f}}), rig.map, nullptr, 0, true,
                          false, false, false);
  // Both ends of this line lie outside the canvas. A pixel close to the left edge shows that
  // clipping keeps the part between them and does not drop the line.
  EXPECT_NE(rig.line.Pixel(2, 32), 0u);
}

TEST(MarinePoints, TopmarksDirectionalLightsAndSectors) {
  const map::TopmarkCache_t topmarks;
  std::optional<std::uint8_t> present, missing;
  // Looks for the first code with a topmark and the first without one, so the test depends on no
  // particular code. Both are dereferenced below, hence the assertion after the loop.
  for (int code = 0; code < 256; ++code) {
    if (!present && topmarks.HasTopmark(std::uint8_t(code))) present = std::uint8_t(code);
    if (!missing && !topmarks.HasTopmark(std::uint8_t(code))) missing = std::uint8_t(code);
  }
  ASSERT_TRUE(present && missing);
  for (const auto& [code, drawn] : {std::pair{*present, true}, std::pair{*missing, false}}) {
    MarineRig_t rig;
    rig.records.point.recordKind = 4;
    rig.records.point.linkedRecord = 7;
    rig.records.point.navaid = map::PointRecord_t::Navaid_t{0, 0, code};
    EXPECT_NO_THROW(rig.Renderer(&topmarks).DrawPoint(rig.Point(0x101, 1, 32, 32), rig.map));
    const auto& images = rig.line.Renderer().images;
    // The icon is drawn first and the topmark second. A code without a topmark leaves the icon
    // alone and is no error.
    ASSERT_EQ(images.size(), drawn ? 2u : 1u);
    if (drawn) {
      const gdi::Rect_t& icon = images[0];
      // The topmark has 0.4 of the icon's size and is centred on the middle of its top edge. For
      // an icon of 20 by 20 at (22, 22) it would be 8 by 8 at (28, 18).
      EXPECT_NEAR(images[1].width, 0.4f * icon.width, 1e-3);
      EXPECT_NEAR(images[1].height, 0.4f * icon.height, 1e-3);
      EXPECT_NEAR(images[1].x + images[1].width / 2, icon.x + icon.width / 2, 1e-3);
      EXPECT_NEAR(images[1].y + images[1].height / 2, icon.y, 1e-3);
    }
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"point"});
  }

  // A directional light at bearing 0: a wedge of radius 30 from -12.5 to
  // 12.5 degrees about north.
  {
    MarineRig_t rig;
    rig.records.point.detail.kind = 15;
    rig.records.point.detail.flag = 1;
    rig.Renderer().DrawDirectionalLight(rig.Point(0x107, 13, 32, 40), rig.map);
    const auto& r = rig.line.Renderer();
    ASSERT_EQ(r.arcs.size(), 1u);
    EXPECT_FLOAT_EQ(r.arcs[0].start, -12.5f);
    EXPECT_FLOAT_EQ(r.arcs[0].end, 12.5f);
    EXPECT_EQ(r.arcs[0].radius, 30.0f);
    EXPECT_EQ(r.arcs[0].colour, 0xFF00FFFFu);
    ASSERT_EQ(r.lines.size(), 2u);
    // Screen y grows downwards, so north is subtracted. s is about 6.49 and c about 29.29, which
    // puts the ends of the two sides at about (25.5, 10.7) and (38.5, 10.7).
    const double s = 30 * std::sin(12.5 * 3.14159265358979 / 180), c = 30 * std::cos(12.5 * 3.14159265358979 / 180);
    EXPECT_NEAR(r.lines[0].to.x, 32 - s, 0.01);
    EXPECT_NEAR(r.lines[0].to.y, 40 - c, 0.01);
    EXPECT_NEAR(r.lines[1].to.x, 32 + s, 0.01);
    EXPECT_NEAR(r.lines[1].to.y, 40 - c, 0.01);
    EXPECT_NE(rig.line.Pixel(32, 10), 0u);  // the arc, due north
  }
  // Flag byte 0, or a detail record of another kind: no wedge, no failure.
  for (const auto& [kind, flag] : {std::pair{15, 0}, std::pair{7, 1}, std::pair{0, 1}}) {
    // Each pair breaks one condition only: the first has the right kind with flag 0, the others
    // have flag 1 with a different kind.
    MarineRig_t rig;
    rig.records.point.detail.kind = std::uint8_t(kind);
    rig.records.point.detail.flag = std::uint8_t(flag);
    EXPECT_NO_THROW(rig.Renderer().DrawDirectionalLight(rig.Point(0x107, 13, 32, 40), rig.map));
    EXPECT_TRUE(rig.line.Renderer().arcs.empty());
    EXPECT_TRUE(rig.line.Renderer().lines.empty());
  }
  // Every sector gets the black halo, also from the search's sector record.
  MarineRig_t rig;
  // The bearings are in tenths of a degree, 0 to 90.0, and the arc lies opposite them: adding 180
  // gives the 180 to 270 expected below. Colour 1 is red, and a range of 5 gives a radius of 20.
  rig.Renderer().DrawLightSector(rig.Point(0x10A, 0, 32, 32), MDB_light_sctr_type{0, 900, 1, 5});
  const auto& arcs = rig.line.Renderer().arcs;
  ASSERT_EQ(arcs.size(), 2u);
  // The halo must come first: the coloured arc of width 2 then covers the middle of the black one
  // of width 4 and leaves a rim of one pixel on either side.
  EXPECT_EQ(arcs[0].colour, 0xFF000000u);
  EXPECT_EQ(arcs[0].width, 4.0f);
  EXPECT_EQ(arcs[1].colour, 0xFFFF0000u);
  EXPECT_EQ(arcs[1].width, 2.0f);
  EXPECT_FLOAT_EQ(arcs[1].start, 180.0f);
  EXPECT_FLOAT_EQ(arcs[1].end, 270.0f);
  EXPECT_EQ(arcs[1].radius, 20.0f);
}

}  // namespace
