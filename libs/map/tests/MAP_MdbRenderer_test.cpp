/*
 * Checks how the map renderer turns areas, lines, points, images and light sectors into drawing
 * calls. Each case builds a rig that holds the tile canvases, the record and style data and a log
 * of label offers, then constructs a renderer over it and draws a feature or two. Results are
 * judged three ways: pixels against a fixed colour or a reference drawn directly with the expected
 * pen or brush, the shapes recorded by the canvas renderer, and the strings left in the offer log.
 * Since pixels and logs accumulate within a rig, a case either takes a fresh rig or clears the
 * canvas or record before it draws again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MAP_FeatureRenderTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/render/MAP_BrushCache.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/MAP_MdbRenderer.h"
#include "map/render/MAP_PenCache.h"
#include "mat/MAT_Polygon.h"

namespace {

using maptest::NearColour;
using maptest::Reference;
using maptest::RenderRig_t;
using maptest::ExpectSameInside;
using maptest::FilledSquare;
using maptest::TypeOfCategory;

// Expected brushes and pens are fetched by number from caches built on the rig's own selection and
// scale, so these checks follow the numbering. The fixed colour for category 1 then pins one brush
// to an actual value.
TEST(MdbAreas, CategoryBrushesOutlinesAndLabels) {
  struct Case_t {
    std::uint32_t category;
    // Used for categories 33 and 36, whose brush is checked for one particular subtype; the other
    // rows take the subtype found in the category table, so their 0 is ignored.
    std::uint8_t subtype;
    std::int32_t brush;
  };
  const Case_t cases[] = {{1, 0, 6}, {33, 3, 24}, {10, 0, 8}, {36, 10, 44}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.category);
    RenderRig_t rig;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    const auto type = TypeOfCategory(map::GetAreaCategoryTable(), c.category);
    const std::uint8_t subtype = c.category == 33 || c.category == 36 ? c.subtype : type.second;
    // Guards the setup: if the type and subtype did not map back to the wanted category, the brush
    // comparison below would be testing another row of the table.
    ASSERT_EQ(map::LookupCategory(map::GetAreaCategoryTable(), type.first, subtype), c.category);
    renderer.DrawArea(rig.Square(type.first, subtype), rig.map, false, nullptr);
    map::BrushCache_t brushes(rig.products.selection, rig.scale);
    ExpectSameInside(rig.area, FilledSquare(brushes.GetBrush(c.brush)));
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"area"});
  }
  // Category 1 is brush 6, a light grey.
  RenderRig_t rig;
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  const auto town = TypeOfCategory(map::GetAreaCategoryTable(), 1);
  renderer.DrawArea(rig.Square(town.first, town.second), rig.map, false, nullptr);
  EXPECT_EQ(rig.area.Pixel(32, 32), 0xFFEBEBEBu);

  // Category 22 is not filled, and outlined with pen 6.
  RenderRig_t outlined;
  map::MdbRenderer_t r22(outlined.products.selection, outlined.scale, outlined.area.canvas, outlined.line.canvas,
                         outlined.offers, outlined.Sources());
  const auto t22 = TypeOfCategory(map::GetAreaCategoryTable(), 22);
  r22.DrawArea(outlined.Square(t22.first, t22.second), outlined.map, false, nullptr);
  // The centre stays fully transparent, which proves that no fill took place; the outline is
  // checked separately against the reference ring.
  EXPECT_EQ(outlined.area.Pixel(32, 32), 0u);
  map::PenCache_t pens(outlined.products.selection, outlined.scale);
  const gdi::DibSection_t outline = Reference([&](gdi::RenderIntf_t& r) {
    r.SetPen(pens.GetPen(6));
    gdi::PointBufferList_t rings;
    rings.push_back({{8, 8}, {56, 8}, {56, 56}, {8, 56}});
    r.DrawPolygons(rings);
  });
  // Samples the top, left and right edges, plus the row just above the top edge, where a wide pen
  // may still leave partial colour.
  for (const auto& [x, y] : {std::pair{32, 8}, {8, 30}, {56, 40}, {32, 7}}) {
    EXPECT_TRUE(NearColour(outlined.area.Pixel(x, y), outline.GetPixel(x, y))) << x << "," << y;
  }
  // Without this the comparison above would also pass if both the canvas and the reference were
  // blank.
  EXPECT_GT(outlined.area.Pixel(32, 8) >> 24, 0x40u);
}

TEST(MdbAreas, ColourCodesAndCustomTypes) {
  // Fill kind 5: the map colour of the colour code.
  {
    RenderRig_t rig;
    // The records set on the rig override the category lookup, so type 1 with subtype 0 serves
    // merely as a carrier here.
    rig.records.area.fillKind = 5;
    rig.records.area.colourCode = 3;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    renderer.DrawArea(rig.Square(1, 0), rig.map, false, nullptr);
    EXPECT_EQ(rig.area.Pixel(32, 32), map::GetMapColour(3).GetValue());
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"area"});
  }
  // A custom colour of transparency t has alpha 255 - t; a pattern fills
  // with its 32 x 32 picture.
  {
    RenderRig_t rig;
    map::CustomAreaStyle_t solid;
    // The top byte is transparency, not alpha: 0x40 is 64, and 255 - 64 = 191 = 0xBF, which gives
    // the 0xBF00C000 expected below.
    solid.colour = 0x4000C000u;
    rig.styles.areas[{0x4C, 0}] = solid;
    map::CustomAreaStyle_t pattern;
    pattern.flags = 2;
    pattern.pattern.assign(1024, 0x00FF0000u);
    // Even entries become blue and odd ones stay red. A row has 32 entries, an even number, so
    // each row starts with blue and the colours form vertical stripes; that is why the test
    // compares horizontal neighbours.
    for (int i = 0; i < 1024; i += 2) pattern.pattern[std::size_t(i)] = 0x000000FFu;
    rig.styles.areas[{0x4D, 1}] = pattern;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    renderer.DrawArea(rig.Square(0x4C, 0), rig.map, false, nullptr);
    EXPECT_EQ(rig.area.Pixel(32, 32) >> 24, 0xBFu);
    ExpectSameInside(rig.area, FilledSquare(gdi::BrushDescriptor_t(gdi::Color_t(0xBF00C000u))));
    // Wipes the half-transparent green square, so the pattern is read on an empty canvas and not
    // on top of the earlier fill.
    rig.area.Renderer().Clear(gdi::Color_t(0));
    renderer.DrawArea(rig.Square(0x4D, 1), rig.map, false, nullptr);
    // Neighbouring pixels alternate between the two opaque colours.
    const std::uint32_t a = rig.area.Pixel(32, 32), b = rig.area.Pixel(33, 32);
    EXPECT_NE(a, b);
    for (std::uint32_t p : {a, b}) EXPECT_TRUE(p == 0xFFFF0000u || p == 0xFF0000FFu) << std::hex << p;
    EXPECT_EQ(rig.offers.ops, (std::vector<std::string>{"custom area", "custom area"}));
  }
}

// The background takes brush 46 unless a custom style exists for type 75 subtype 0 or type 141
// subtype 1. The test needs both the right colour and the right blending state, during the fill
// and after it.
TEST(MdbAreas, BackgroundFillsWithoutBlending) {
  struct Case_t {
    std::optional<std::pair<int, int>> custom;
    std::uint32_t expected;
  };
  const Case_t cases[] = {
      {std::nullopt, 0xFFFFFFE6u},  // brush 46
      {std::pair{75, 0}, 0xFF123456u},
      {std::pair{141, 1}, 0xFF123456u},
  };
  for (const Case_t& c : cases) {
    RenderRig_t rig;
    if (c.custom) {
      map::CustomAreaStyle_t style;
      // A top byte of 0 means no transparency, hence the opaque 0xFF123456 in the table.
      style.colour = 0x00123456u;
      rig.styles.areas[*c.custom] = style;
    }
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    // Starts from opaque red so that the pixel at 2,2, outside the polygon, can show that the fill
    // stayed within its shape.
    rig.area.Renderer().Clear(gdi::Color_t(0xFFFF0000u));
    renderer.FillBackground(mat::Polygon_t(mat::RectF_t{8, 8, 48, 48}));
    EXPECT_EQ(rig.area.Pixel(32, 32), c.expected) << std::hex << rig.area.Pixel(32, 32);
    EXPECT_EQ(rig.area.Pixel(2, 2), 0xFFFF0000u);
    // The fill copies its pixels (blending off), and blending comes back.
    EXPECT_EQ(rig.area.Renderer().fillBlending, std::vector<bool>{false});
    // The recorded list holds one entry per fill, made while the fill ran; this line looks at the
    // state left behind. Blending left off would make later partly transparent drawing overwrite
    // what lies under it.
    EXPECT_TRUE(rig.area.Renderer().GetBlending());
  }
  // Blending comes back also when the fill fails.
  struct FailingAgg_t : maptest::RecordingAgg_t {
    using RecordingAgg_t::RecordingAgg_t;
    // Throws in the middle of the fill, at the point where blending has been switched off, so the
    // restore has to happen on the exception path too.
    void FillPolygonSet(const gdi::PointBufferList_t&) override { throw gdi::RenderFailed_t(__FILE__, __LINE__); }
  };
  RenderRig_t rig;
  // The canvas obtains its renderer through this factory, which is how the failing one is put in
  // place of the usual recorder.
  map::TileCanvas_t failing(std::make_unique<gdi::Layer_t>(
      gdi::Size_t(64, 64), [](gdi::DibSection_t& t) -> std::unique_ptr<gdi::RenderIntf_t> {
        return std::make_unique<FailingAgg_t>(t);
      }));
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, failing, rig.line.canvas, rig.offers, rig.Sources());
  EXPECT_THROW(renderer.FillBackground(mat::Polygon_t(mat::RectF_t{8, 8, 48, 48})), gdi::RenderFailed_t);
  // The exception still reaches the caller, yet the canvas must be left as it was found.
  EXPECT_TRUE(failing.GetRenderer().GetBlending());
}

// Areas cut along a shared edge (a sea cut per bin) fill as one: along the
// edge every pixel is the fill's own opaque colour, never a blend with what
// lay under. Each area anti-aliased alone leaves the edge's pixels part
// covered twice, the colour under showing through.
TEST(MdbAreas, AbuttingAreasOfOneBrushLeaveNoSeam) {
  struct Edge_t {
    const char* name;
    gdi::Point_t top, bottom;  // the shared edge, from y 8 to y 56
    // Whether both rings run the same way round. Joining areas into one fill must not depend on
    // this, since opposite windings could cancel under some fill rules.
    bool sameWinding;
  };
  const Edge_t edges[] = {
      {"upright between pixels' centres", {31.6f, 8}, {31.6f, 56}, true},
      {"slanted", {29.3f, 8}, {35.7f, 56}, true},
      {"slanted, the rings wound opposite ways", {29.3f, 8}, {35.7f, 56}, false},
  };
  struct Look_t {
    const char* name;
    bool custom;
    std::uint32_t colour;  // opaque, as the canvas holds it
  };
  // Category 1 is brush 6, a light grey; the custom one is the type's own.
  const Look_t looks[] = {{"category brush", false, 0xFFEBEBEBu}, {"custom type", true, 0xFF123456u}};
  // Two backgrounds expose a seam differently: over black it shows as a darker pixel, over an
  // empty canvas as a pixel whose alpha falls short of 0xFF.
  const std::uint32_t unders[] = {0xFF000000u, 0x00000000u};
  for (const Edge_t& edge : edges) {
    for (const Look_t& look : looks) {
      for (const std::uint32_t under : unders) {
        SCOPED_TRACE(std::string(edge.name) + ", " + look.name + (under == 0 ? ", over nothing" : ", over black"));
        RenderRig_t rig;
        std::pair<std::uint16_t, std::uint8_t> type = TypeOfCategory(map::GetAreaCategoryTable(), 1);
        if (look.custom) {
          type = {0x28, 0};
          map::CustomAreaStyle_t style;
          // Drops the alpha byte because a custom style stores transparency there; keeping 0xFF
          // would make the fill fully transparent.
          style.colour = look.colour & 0xFFFFFFu;
          rig.styles.areas[{type.first, type.second}] = style;
        }
        map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas,
                                    rig.offers, rig.Sources());
        rig.area.Renderer().Clear(gdi::Color_t(under));
        // With the upright edge at x 31.6, the west area covers 0.6 of pixel column 31 and the
        // east area 0.4. Blended one after the other they would leave 0.4 * 0.6 = 0.24 of the
        // background showing, which is the seam this test looks for.
        std::vector<gdi::Point_t> west{{8, 8}, edge.top, edge.bottom, {8, 56}};
        std::vector<gdi::Point_t> east{edge.top, {56, 8}, {56, 56}, edge.bottom};
        // As listed, both rings run clockwise on the screen and pass along the shared edge in
        // opposite directions. Reversing one makes them pass along it in the same direction.
        if (!edge.sameWinding) std::reverse(east.begin(), east.end());
        renderer.BeginAreas();
        renderer.DrawArea(rig.Feature<mpl::Area_t>(type.first, type.second, west), rig.map, true, nullptr);
        renderer.DrawArea(rig.Feature<mpl::Area_t>(type.first, type.second, east), rig.map, true, nullptr);
        // The pixels are read after this call, because the areas drawn since BeginAreas are to be
        // judged as one joined fill.
        renderer.EndAreas();
        int seam = 0;
        std::uint32_t first = 0;
        // The scan stays clear of the outer border at 8 and 56, where anti-aliased pixels are
        // legitimate, so a mismatch can come from the shared edge alone.
        for (int y = 10; y < 54; ++y) {
          for (int x = 12; x < 52; ++x) {
            const std::uint32_t p = rig.area.Pixel(x, y);
            if (NearColour(p, look.colour, 1)) continue;
            // Keeps the first wrong colour for the failure message while still counting the rest.
            if (seam++ == 0) first = p;
          }
        }
        EXPECT_EQ(seam, 0) << "pixels along the edge not the fill's colour, the first " << std::hex << first;
        EXPECT_EQ(rig.offers.ops.size(), 2u) << "each area still offered to the labels";
      }
    }
  }
}

// The row of a horizontal line at y 32.5 compared with the pen drawn alone.
void ExpectPen(maptest::TestCanvas_t& canvas, const gdi::PenDescriptor_t& pen) {
  // The reference line has the same end points as the rig's default line, so equal pens should
  // give equal pixels.
  const gdi::DibSection_t reference = Reference([&](gdi::RenderIntf_t& r) {
    r.SetPen(pen);
    r.DrawPolyline({{8, 32.5f}, {56, 32.5f}});
  });
  int same = 0;
  for (int x = 10; x < 54; ++x)
    for (int y = 28; y < 37; ++y) same += NearColour(canvas.Pixel(x, y), reference.GetPixel(x, y), 3) ? 1 : 0;
  // Columns 10 to 53 and rows 28 to 36 make 44 * 9 = 396 pixels, and each must match within a
  // tolerance of 3. The columns stop short of the line's ends; the empty rows beside the line
  // matter too, since a pen that is too wide would colour them.
  EXPECT_EQ(same, 44 * 9);
}

// A line is drawn in up to two passes. DrawLine returns true when it wants to be called again with
// pass 1, which lets a caller lay down casings first and put the inner lines over them.
TEST(MdbLines, PensCasingsAndPasses) {
  const auto road = TypeOfCategory(map::GetLineCategoryTable(), 4);
  const auto street = TypeOfCategory(map::GetLineCategoryTable(), 1);
  // Category 4: casing pen 17 in pass 0 (a second pass is wanted), then 16.
  {
    RenderRig_t rig;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    map::PenCache_t pens(rig.products.selection, rig.scale);
    EXPECT_TRUE(renderer.DrawLine(rig.Line(road.first, road.second), rig.map, nullptr, 0, false, false, false));
    ExpectPen(rig.line, pens.GetPen(17));
    // Removes the casing, so that the second pass is compared with pen 16 alone; otherwise
    // leftover pixels of pen 17 could spoil the match.
    rig.line.Renderer().Clear(gdi::Color_t(0));
    EXPECT_FALSE(renderer.DrawLine(rig.Line(road.first, road.second), rig.map, nullptr, 1, false, false, false));
    ExpectPen(rig.line, pens.GetPen(16));
    // Labels only in the first pass, detailed below scale 350.
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"line"});
    EXPECT_EQ(rig.offers.detailed, std::vector<bool>{false});
  }
  // Category 1 away from fine scales: pen 25 at once, no second pass.
  {
    RenderRig_t rig(30000.0);
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    map::PenCache_t pens(rig.products.selection, rig.scale);
    // The single-pass result holds away from fine scales, so the test stops here if 30000 ever
    // counts as fine.
    ASSERT_FALSE(pens.IsFineScale());
    EXPECT_FALSE(renderer.DrawLine(rig.Line(street.first, street.second), rig.map, nullptr, 0, false, false, false));
    ExpectPen(rig.line, pens.GetPen(25));
  }
  // In pass 1 a pen narrower than a pixel draws nothing.
  {
    RenderRig_t rig(100000.0);
    map::PenCache_t pens(rig.products.selection, rig.scale);
    std::uint32_t category = 0;
    // Pairs of road category and pen number. The loop below picks the first whose pen is under one
    // pixel wide at this scale, so the test does not depend on which pen that happens to be.
    const std::pair<std::uint32_t, std::int32_t> narrow[] = {{1, 25}, {2, 23}, {3, 19}, {4, 16}, {5, 3},
                                                              {6, 7},  {7, 9},  {8, 31}, {9, 13}, {11, 11}};
    for (const auto& [c, pen] : narrow)
      if (category == 0 && pens.GetPen(pen).GetWidth() < 1.0f) category = c;
    // Stops the test from passing without having tried a narrow pen.
    ASSERT_NE(category, 0u) << "no road pen narrows below a pixel";
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    const auto type = TypeOfCategory(map::GetLineCategoryTable(), category);
    EXPECT_FALSE(renderer.DrawLine(rig.Line(type.first, type.second), rig.map, nullptr, 1, false, false, false));
    // Row 32 spans y 32 to 33 and so contains the line at 32.5; even a faint hairline would show
    // there.
    for (int x = 0; x < maptest::kTileSize; ++x) EXPECT_EQ(rig.line.Pixel(x, 32), 0u);
    EXPECT_TRUE(rig.offers.ops.empty());
  }
}

// For category 22 the minor flag, the fifth argument of DrawLine, decides both things at once:
// set, it selects pen 18 and offers a label; clear, it selects pen 5 and offers none.
TEST(MdbLines, ContoursAndExplicitStyles) {
  const auto contour = TypeOfCategory(map::GetLineCategoryTable(), 22);
  struct Case_t {
    bool minor;
    std::int32_t pen;
    bool labelled;
  };
  for (const Case_t& c : {Case_t{true, 18, true}, Case_t{false, 5, false}}) {
    RenderRig_t rig;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    map::PenCache_t pens(rig.products.selection, rig.scale);
    EXPECT_FALSE(renderer.DrawLine(rig.Line(contour.first, contour.second), rig.map, nullptr, 0, c.minor, false, false));
    ExpectPen(rig.line, pens.GetPen(c.pen));
    EXPECT_EQ(rig.offers.ops.size(), c.labelled ? 1u : 0u);
  }
  // An explicit style with a pattern code of 4 or more is solid, width 1, in
  // the colour of its code.
  RenderRig_t rig;
  // Style kind 4 makes the record's own colour and pattern apply in place of the category's pen.
  rig.records.line.styleKind = 4;
  rig.records.line.colourCode = 2;
  rig.records.line.patternCode = 7;
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  renderer.DrawLine(rig.Line(1, 0), rig.map, nullptr, 0, false, false, false);
  ExpectPen(rig.line, gdi::PenDescriptor_t(map::GetMapColour(2), 1.0f));
}

TEST(MdbLines, TicksEveryEightPixelsOnBothSides) {
  const auto ticked = TypeOfCategory(map::GetLineCategoryTable(), 13);
  RenderRig_t rig;
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  renderer.DrawLine(rig.Line(ticked.first, ticked.second), rig.map, nullptr, 0, false, false, false);
  // 48 pixels: 6 ticks from 4 pixels in, each 3 pixels to either side.
  const auto& lines = rig.line.Renderer().lines;
  // Ticks start 4 pixels after the line's start at 8 and repeat every 8: 12, 20, 28, 36, 44 and
  // 52. The next would be at 60, past the end at 56. This must hold before the entries are
  // indexed.
  ASSERT_EQ(lines.size(), 6u);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_NEAR(lines[k].from.x, 12.0f + 8.0f * float(k), 0.01f);
    EXPECT_NEAR(lines[k].to.x, lines[k].from.x, 0.01f);
    EXPECT_NEAR(lines[k].from.y, 32.5f - 3.0f, 0.01f);
    EXPECT_NEAR(lines[k].to.y, 32.5f + 3.0f, 0.01f);
  }
  // On the canvas: a tick's pixel is drawn, the pixel between two is not.
  EXPECT_GT(rig.line.Pixel(12, 30) >> 24, 0x40u);
  // Column 16 lies midway between the ticks at 12 and 20. Row 30 is within a tick's reach of 29.5
  // to 35.5 but above the line itself, so colour here could come only from a misplaced tick or a
  // line that is too wide.
  EXPECT_EQ(rig.line.Pixel(16, 30), 0u);

  // A one-point polyline has no ticks.
  rig.line.Renderer().lines.clear();
  // One point has no direction to set a tick against, so the list must stay empty.
  renderer.DrawLine(rig.Line(ticked.first, ticked.second, {{20, 20}}), rig.map, nullptr, 0, false, false, false);
  EXPECT_TRUE(rig.line.Renderer().lines.empty());

  // An explicit style ticks on its own side, 4 pixels long: right of a line
  // running east is below it on the screen.
  RenderRig_t styled;
  styled.records.line.styleKind = 4;
  styled.records.line.tickSide = 1;
  map::MdbRenderer_t r2(styled.products.selection, styled.scale, styled.area.canvas, styled.line.canvas,
                        styled.offers, styled.Sources());
  r2.DrawLine(styled.Line(1, 0), styled.map, nullptr, 0, false, false, false);
  const auto& side = styled.line.Renderer().lines;
  ASSERT_EQ(side.size(), 6u);
  // A one-sided tick starts on the line itself, unlike the category ticks above, which start 3
  // pixels to one side and cross it.
  EXPECT_NEAR(side[0].from.y, 32.5f, 0.01f);
  EXPECT_NEAR(side[0].to.y, 36.5f, 0.01f);
}

// The work must depend on the visible part of a segment and not on its length. Ticking the whole
// line here would take 8000064 / 8, about a million strokes, where the canvas shows around eight.
TEST(MdbLines, TicksOnlyWhereTheSegmentCrossesTheCanvas) {
  const auto ticked = TypeOfCategory(map::GetLineCategoryTable(), 13);
  RenderRig_t rig(10.0);
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  // Some eight million pixels long, with the same tick places as a short one.
  renderer.DrawLine(rig.Line(ticked.first, ticked.second, {{-4000000.0f, 32.5f}, {4000064.0f, 32.5f}}), rig.map,
                    nullptr, 0, false, false, false);
  const auto& lines = rig.line.Renderer().lines;
  // A canvas 64 pixels wide holds 8 ticks at a spacing of 8; the range allows for one missed or
  // added at the borders.
  EXPECT_GE(lines.size(), 7u);
  EXPECT_LE(lines.size(), 10u);
  for (const auto& l : lines) {
    // Measures from the segment's start and takes off the first 4 pixels, leaving a multiple of 8
    // for a tick in its proper place. A tick at x 4 gives 4 + 4000000 - 4 = 4000000, with
    // remainder 0.
    const double d = std::fmod(double(l.from.x) + 4000000.0 - 4.0, 8.0);
    // Takes the distance to the nearest multiple, so a remainder of 7.9 counts as 0.1 off. The
    // tolerance is wide because single-precision values near 4000000 lie 0.25 apart.
    EXPECT_LT(std::min(std::fabs(d), 8.0 - std::fabs(d)), 0.3) << l.from.x;
  }
  // A segment wholly off the canvas has none.
  rig.line.Renderer().lines.clear();
  renderer.DrawLine(rig.Line(ticked.first, ticked.second, {{-9000000.0f, -500.0f}, {9000000.0f, -500.0f}}), rig.map,
                    nullptr, 0, false, false, false);
  EXPECT_TRUE(rig.line.Renderer().lines.empty());
}

// An icon is scaled by the size setting and centred on its point, and its label is offered only
// once the icon has been drawn.
TEST(MdbPoints, IconsBySizeAndImagesByCanvas) {
  struct Case_t {
    std::int32_t iconSize;
    float factor;
  };
  for (const Case_t& c : {Case_t{1, 1.0f}, Case_t{3, 1.5f}, Case_t{-1, 0.5f}}) {
    SCOPED_TRACE(c.iconSize);
    RenderRig_t rig;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources(c.iconSize));
    renderer.DrawPoint(rig.Point(0x2F, 0, 30, 20), rig.map);
    const auto& images = rig.line.Renderer().images;
    ASSERT_EQ(images.size(), 1u);
    // The icon is 24 pixels wide at factor 1. At size 3 it is 24 * 1.5 = 36, so its corner lies at
    // 30 - 18 = 12 and 20 - 18 = 2.
    const float w = 24 * c.factor;
    EXPECT_NEAR(images[0].width, w, 1e-3);
    EXPECT_NEAR(images[0].x, 30 - w / 2, 0.01);
    EXPECT_NEAR(images[0].y, 20 - w / 2, 0.01);
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"point"});
  }
  // A custom point type with label information goes to the custom label.
  {
    RenderRig_t rig;
    map::CustomPointStyle_t style;
    style.label.hasLabelInfo = true;
    rig.styles.points[{0x2F, 0}] = style;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    renderer.DrawPoint(rig.Point(0x2F, 0, 30, 20), rig.map);
    EXPECT_EQ(rig.offers.ops, std::vector<std::string>{"custom point"});
  }
  // An icon that cannot be drawn leaves the point unlabelled.
  {
    RenderRig_t rig;
    rig.line.Renderer().failImages = true;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    // The drawing failure is absorbed inside DrawPoint, so one bad icon does not end the caller's
    // drawing.
    EXPECT_NO_THROW(renderer.DrawPoint(rig.Point(0x2F, 0, 30, 20), rig.map));
    EXPECT_TRUE(rig.offers.ops.empty());
  }
  // Bitmaps: a negative side follows from the other; canvas 1 is the area
  // canvas, 0 the line canvas, others are out of range.
  RenderRig_t rig;
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  const gdi::DibSection_t image(100, 25);
  // The image is 100 by 25, four times as wide as high. A height of 50 therefore gives a width of
  // 200, and a width of 50 on the next line gives a height of 12.5. With both sides negative the
  // image keeps its own size.
  renderer.DrawImage(image, 1, 2, -1, 50, 1);
  renderer.DrawImage(image, 1, 2, 50, -1, 0);
  renderer.DrawImage(image, 1, 2, -1, -1, 0);
  ASSERT_EQ(rig.area.Renderer().images.size(), 1u);
  EXPECT_EQ(rig.area.Renderer().images[0], gdi::Rect_t(1, 2, 200, 50));
  ASSERT_EQ(rig.line.Renderer().images.size(), 2u);
  EXPECT_EQ(rig.line.Renderer().images[0], gdi::Rect_t(1, 2, 50, 12.5f));
  EXPECT_EQ(rig.line.Renderer().images[1], gdi::Rect_t(1, 2, 100, 25));
  EXPECT_THROW(renderer.DrawImage(image, 0, 0, 10, 10, 2), glo::OutOfRange_t);
  EXPECT_THROW(renderer.DrawImage(image, 0, 0, 10, 10, -1), glo::OutOfRange_t);
}

TEST(MdbLightSectors, RadiusBearingsAndHalo) {
  struct Case_t {
    std::uint8_t range;
    std::uint8_t colour;
    // The expected radii fit four times the range, held between 20 and 100: range 3 gives 12,
    // raised to 20; range 10 gives 40; range 30 gives 120, cut to 100.
    float radius;
    // The halo goes with the colour code and not with the colour drawn: codes 3 and 9 are both
    // white, yet only 3 has one.
    bool halo;
    std::uint32_t argb;
  };
  const Case_t cases[] = {
      {3, 1, 20, false, 0xFFFF0000u}, {30, 3, 100, true, 0xFFFFFFFFu}, {10, 5, 40, true, 0xFFFFFF00u},
      {4, 8, 20, true, 0xFFFF8000u},  {6, 6, 24, false, 0xFF8040C0u},  {6, 9, 24, false, 0xFFFFFFFFu},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(int(c.colour));
    RenderRig_t rig;
    map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                                rig.Sources());
    // Bearings are in tenths of a degree, so this sector runs from 350 through north to 10. Both
    // are turned by 180, giving 530 and 190; the end then gains 360 to become 550, so it follows
    // the start and the sweep is 20 degrees, not 340 the other way.
    renderer.DrawLightSector(rig.Point(0x10A, 0, 32, 32), {3500, 100, c.colour, c.range});
    const auto& arcs = rig.line.Renderer().arcs;
    ASSERT_EQ(arcs.size(), c.halo ? 2u : 1u);
    for (const auto& arc : arcs) {
      EXPECT_EQ(arc.radius, c.radius);
      EXPECT_FLOAT_EQ(arc.start, 530.0f);
      EXPECT_FLOAT_EQ(arc.end, 550.0f);
      EXPECT_NEAR(arc.centre.x, 32, 0.01);
    }
    if (c.halo) {
      // Order matters here: the black arc goes first and the narrower coloured one over it, which
      // leaves a black rim of (4 - 2) / 2 = 1 pixel on each side. Drawn the other way round, the
      // black would hide the colour.
      EXPECT_EQ(arcs[0].colour, 0xFF000000u);
      EXPECT_EQ(arcs[0].width, 4.0f);
      EXPECT_EQ(arcs[1].colour, c.argb);
      EXPECT_EQ(arcs[1].width, 2.0f);
    } else {
      EXPECT_EQ(arcs[0].colour, c.argb);
      EXPECT_EQ(arcs[0].width, 3.0f);
    }
  }
  // On the canvas the sector is south of the light: 170 to 190 degrees.
  RenderRig_t rig;
  map::MdbRenderer_t renderer(rig.products.selection, rig.scale, rig.area.canvas, rig.line.canvas, rig.offers,
                              rig.Sources());
  // Range 3 gives a radius of 20, so from a light at y 10 the arc crosses the column below it at y
  // 30, the pixel read next. An arc drawn without the half turn would lie to the north and leave
  // that pixel empty.
  renderer.DrawLightSector(rig.Point(0x10A, 0, 32, 10), {3500, 100, 1, 3});
  EXPECT_GT(rig.line.Pixel(32, 30) >> 24, 0x40u);
  EXPECT_EQ(rig.line.Pixel(32, 30) & 0x00FFFFFFu, 0xFF0000u);
}

}  // namespace
