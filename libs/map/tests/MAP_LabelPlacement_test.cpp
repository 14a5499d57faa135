/*
 * Follows labels from their selection for a tile to the drawn text. SimpleLabeler_t keeps the best
 * labels up to a capacity and writes them as a block that ReadLabelBlock reads back. Dymo_t
 * spreads labels over a grid of cells, settles overlaps by priority and hands the survivors to a
 * renderer. Most placement tests use a projector that maps coordinates straight to pixels and a
 * renderer with fixed text sizes, so positions can be worked out by hand. The last tests draw with
 * the real renderer and inspect the pixels of the layer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "MAP_DrawingTestSupport.h"
#include "bin/BIN_memstream.h"
#include "bin/BIN_stringstream.h"
#include "gdi/GDI_Layer.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_Dymo.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/tiles/MAP_TileCanvas.h"

namespace {

// An id of 0 makes a label unranked for SimpleLabeler_t; any other id lets it compete for the
// capacity. The position takes latitude first.
map::Label_t MakeLabel(std::uint32_t id, std::uint32_t priority, const std::wstring& text = L"X",
                       const geo::Position_t& at = geo::Position_t(0, 0)) {
  map::Label_t label;
  label.id = id;
  label.priority = priority;
  label.text = text;
  label.position = at;
  return label;
}

// Capacity falls with the square of the font height: doubling 12 to 24 cuts 28 to 7. One step of
// quantity multiplies or divides by four, giving 112 or 7. Heights 0 and -12 count like 12, and
// even a 10 x 10 box has room for one label.
TEST(SimpleLabeler, CapacityFromBoxFontAndQuantity) {
  const gdi::Rect_t tile(0, 0, 256, 256);
  const struct {
    gdi::Rect_t box;
    std::int32_t fontHeight, quantity;
    std::uint32_t capacity;
  } cases[] = {{tile, 12, 0, 28}, {tile, 12, -1, 7}, {tile, 12, 1, 112}, {tile, 0, 0, 28}, {tile, -12, 0, 28},
               {tile, 24, 0, 7},  {{0, 0, 10, 10}, 12, 0, 1}, {{0, 0, 10, 10}, 12, -1, 1}};
  for (const auto& c : cases)
    EXPECT_EQ(map::SimpleLabeler_t::Capacity(c.box, c.fontHeight, c.quantity), c.capacity)
        << c.box.width << " " << c.fontHeight << " " << c.quantity;
}

class SimpleLabelerFixture : public ::testing::Test {
 protected:
  const geo::Box_t box{1000, -1000, 1000, -1000};
  // Capacity 1 (a 10 x 10 box).
  map::SimpleLabeler_t labeler{gdi::Rect_t(0, 0, 10, 10), box, 12, 0};
};

TEST_F(SimpleLabelerFixture, KeepsTheBestRankedAndEveryUnrankedLabel) {
  labeler.AddLabel(MakeLabel(4, 10, L"LOW"));
  labeler.AddLabel(MakeLabel(0, 1, L"FREE1"));
  labeler.AddLabel(MakeLabel(5, 30, L"HIGH"));
  labeler.AddLabel(MakeLabel(0, 2, L"FREE2"));
  labeler.AddLabel(MakeLabel(6, 20, L"MID"));
  // With priority 99 this label would win, but latitude 2000 lies beyond the box's 1000, so it is
  // dropped before ranks are compared.
  labeler.AddLabel(MakeLabel(7, 99, L"OUT", geo::Position_t(2000, 0)));  // outside the box
  labeler.SortLabels();
  ASSERT_EQ(labeler.GetRankedLabels().size(), 1u);
  EXPECT_EQ(labeler.GetRankedLabels()[0].text, L"HIGH");
  // The capacity of 1 binds ranked labels only; both labels with id 0 stay.
  EXPECT_EQ(labeler.GetUnrankedLabels().size(), 2u);

  bin::stringstream stream;
  labeler.WriteLabels(stream);
  bin::imemstream in(stream.GetData().data(), stream.GetData().size());
  std::vector<map::Label_t> read;
  ASSERT_TRUE(map::ReadLabelBlock(in, read));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].text, L"HIGH");
  // Unranked labels follow the ranked ones in the order they were added: FREE1 comes first despite
  // its lower priority.
  EXPECT_EQ(read[1].text, L"FREE1");
  EXPECT_EQ(read[2].text, L"FREE2");
}

TEST_F(SimpleLabelerFixture, TransfersRankedThenUnranked) {
  // A box this large has room for all three labels, so only the order is at stake here.
  map::SimpleLabeler_t roomy(gdi::Rect_t(0, 0, 1000, 1000), box, 12, 0);
  for (const auto& l : {MakeLabel(0, 5, L"A"), MakeLabel(3, 1, L"B"), MakeLabel(9, 2, L"C")}) roomy.AddLabel(l);
  struct Order_t : map::Labeler_t {
    std::wstring seen;
    void Clear() override {}
    void AddLabel(const map::Label_t& l) override { seen += l.text; }
    void DrawLabels(std::uint32_t) override {}
  } target;
  roomy.TransferLabels(target);
  // The ranked labels go first, the higher priority leading: C with 2, then B with 1. A comes last
  // because it is unranked, though its priority of 5 is the highest.
  EXPECT_EQ(target.seen, L"CBA");
}

TEST(SimpleLabeler, AnEmptyBoxKeepsNothing) {
  // A default geo::Box_t contains no position, not even (0, 0), and that shuts out unranked labels
  // as well.
  map::SimpleLabeler_t labeler(gdi::Rect_t(0, 0, 256, 256), geo::Box_t(), 12, 0);
  labeler.AddLabel(MakeLabel(1, 1));
  labeler.AddLabel(MakeLabel(0, 1));
  EXPECT_TRUE(labeler.GetRankedLabels().empty());
  EXPECT_TRUE(labeler.GetUnrankedLabels().empty());
}

TEST(LabelBlock, DamagedBlocksFailTheStream) {
  // A count that the bytes left cannot hold.
  const std::uint8_t hugeCount[] = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  // One record whose text runs to the end without its zero byte.
  std::vector<std::uint8_t> unterminated = {1, 0, 0, 0, 1};
  unterminated.resize(4 + 19, 0);
  // Nineteen bytes of the record come before its text. The 20 letters make it longer than the
  // whole 35-byte records below, so it is the missing zero byte that must be noticed.
  unterminated.insert(unterminated.end(), 20, std::uint8_t('a'));
  // Whole records whose latitude lies beyond the north pole, whose font kind
  // is 17, whose angle is not a number.
  std::vector<std::uint8_t> beyondPole = {1, 0, 0, 0, 1, 7, 0, 0, 0, 0, 0, 0, 0x41};
  beyondPole.resize(4 + 35, 0);
  // A record of zeros after a count of 1; the 4 in the indexes skips that count. Only the font
  // kind at offset 14 is spoiled, so no other field can cause the failure.
  std::vector<std::uint8_t> unknownFont(4 + 35, 0);
  unknownFont[0] = 1;
  unknownFont[4 + 14] = 17;
  std::vector<std::uint8_t> noAngle(4 + 35, 0);
  noAngle[0] = 1;
  // A quiet NaN as a little-endian 32-bit float, copied over the angle at offset 25 of the record.
  const std::uint8_t nan[] = {0x00, 0x00, 0xC0, 0x7F};
  std::memcpy(&noAngle[4 + 25], nan, 4);
  const struct {
    const std::uint8_t* data;
    std::size_t size;
  } cases[] = {{hugeCount, sizeof hugeCount},
               {unterminated.data(), unterminated.size()},
               {hugeCount, 2},
               {beyondPole.data(), beyondPole.size()},
               {unknownFont.data(), unknownFont.size()},
               {noAngle.data(), noAngle.size()}};
  for (const auto& c : cases) {
    bin::imemstream in(c.data, c.size);
    // Starts with one label in it, so the check below also proves that a failed read empties the
    // vector.
    std::vector<map::Label_t> labels(1);
    EXPECT_FALSE(map::ReadLabelBlock(in, labels));
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(labels.empty());
  }
}

// Screen points straight from the map coordinates: x = longitude / 1000,
// y = latitude / 1000.
struct PlainProjector_t : map::CosProjector_t {
  PlainProjector_t(float width, float height)
      : map::CosProjector_t(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, width, height), 0.0) {}
  // Latitude is not negated, so y grows with it and tests can think in screen coordinates. The
  // scale and centre given to the base class have no part in this.
  gdi::Point_t MapToScreen(const geo::Position_t& p) const override {
    return {float(p.GetLongitude()) / 1000.0f, float(p.GetLatitude()) / 1000.0f};
  }
};

// The inverse of PlainProjector_t: At(20, 60) is latitude 60000 and longitude 20000, which
// projects back to (20, 60).
geo::Position_t At(float x, float y) { return geo::Position_t(std::int32_t(y * 1000.0f), std::int32_t(x * 1000.0f)); }

// Every text is 10 pixels a character wide and 10 high; drawing is recorded.
struct FakeLabelRenderer_t : map::LabelRendererIntf_t {
  std::vector<std::wstring> drawn;
  gdi::Size_t MeasureText(const std::wstring& text, const map::FontKey_t&) override {
    return {10.0f * float(text.size()), 10.0f};
  }
  void DrawLabel(map::Label_t& label, const gdi::Point_t&, const map::GenericScreenBox_t&, float) override {
    drawn.push_back(label.GetText());
  }
};

// The labeler is declared last because it is built from the scale, projector and renderer above
// it.
struct DymoFixture : ::testing::Test {
  map::Scale_t scale{0, 0, false};
  PlainProjector_t projector{500, 300};
  FakeLabelRenderer_t renderer;
  map::Dymo_t dymo{scale, projector, renderer};
  // Walks the grid row by row and each row from left to right, so the expected lists in the tests
  // are in cell order, not in the order of adding.
  std::vector<std::wstring> Placed() const {
    std::vector<std::wstring> texts;
    for (int r = 0; r < dymo.GetRows(); ++r)
      for (int c = 0; c < dymo.GetColumns(); ++c)
        for (const auto& placed : dymo.GetCell(c, r).GetLabels()) texts.push_back(placed.GetLabel().text);
    return texts;
  }
  static map::Label_t Point(std::uint32_t id, std::uint32_t priority, const std::wstring& text, float x, float y) {
    map::Label_t label = MakeLabel(id, priority, text, At(x, y));
    label.labelClass = map::Label_t::kPointLabel;
    return label;
  }
};

TEST_F(DymoFixture, GridOfCellsAbout200PixelsSquare) {
  // 500 / 200 = 2.5 gives 3 columns and 300 / 200 = 1.5 gives 2 rows. The cells then share the
  // area evenly: 500 / 3 = 166.667 and 300 / 2 = 150.
  EXPECT_EQ(dymo.GetColumns(), 3);
  EXPECT_EQ(dymo.GetRows(), 2);
  EXPECT_NEAR(dymo.GetCellWidth(), 166.667f, 0.001f);
  EXPECT_EQ(dymo.GetCellHeight(), 150.0f);
  EXPECT_EQ(dymo.GetCell(2, 1).GetRect().x, dymo.GetCellWidth() * 2);
}

TEST_F(DymoFixture, CellsByTruncationAndNothingOutsideTheGrid) {
  // The column is -0.5 / 166.667, about -0.003, which truncates to 0. EDGE gives column 3 and UP
  // row -1, both outside the grid, and a label without text is not placed at all.
  dymo.AddLabel(Point(0, 1, L"LEFT", -0.5f, 10));
  dymo.AddLabel(Point(0, 1, L"EDGE", 500.0f, 10));
  dymo.AddLabel(Point(0, 1, L"UP", 250.0f, -150.0f));
  dymo.AddLabel(Point(0, 1, L"TOP", 250.0f, -1.0f));  // row -0.007 is row 0
  dymo.AddLabel(Point(0, 1, L"", 100.0f, 100.0f));
  EXPECT_EQ(Placed(), (std::vector<std::wstring>{L"LEFT", L"TOP"}));
  EXPECT_EQ(dymo.GetCell(0, 0).GetLabels().size(), 1u);
}

TEST_F(DymoFixture, OverlapsKeepTheHigherPriorityWhateverTheOrder) {
  for (const bool highFirst : {true, false}) {
    dymo.Clear();
    const auto high = Point(0, 9, L"HIGH", 100, 100), low = Point(0, 3, L"LOWER", 105, 102);
    dymo.AddLabel(highFirst ? high : low);
    dymo.AddLabel(highFirst ? low : high);
    EXPECT_EQ(Placed(), (std::vector<std::wstring>{L"HIGH"}));
  }
  dymo.Clear();
  // At equal priority the label already placed stays, so here the order of adding does decide.
  dymo.AddLabel(Point(0, 5, L"FIRST", 100, 100));
  dymo.AddLabel(Point(0, 5, L"SECOND", 105, 102));
  EXPECT_EQ(Placed(), (std::vector<std::wstring>{L"FIRST"}));
}

TEST_F(DymoFixture, SameRoadNameOnceIn200Pixels) {
  auto road = [](float x, float y) {
    map::Label_t label = MakeLabel(42, 5, L"ELM", At(x, y));
    label.labelClass = map::Label_t::kAreaLabel;
    return label;
  };
  dymo.AddLabel(road(10, 10));
  dymo.AddLabel(road(100, 100));  // same cell
  EXPECT_EQ(Placed().size(), 1u);
  dymo.AddLabel(road(180, 20));  // next cell, 170 pixels away
  EXPECT_EQ(Placed().size(), 1u);
  // The distance is exactly 200 from the first label, which is enough. The refused label at (180,
  // 20) is only about 32 pixels away but does not count, since it was never placed.
  dymo.AddLabel(road(210, 10));  // 200 pixels away
  EXPECT_EQ(Placed().size(), 2u);
  // Point labels are never dropped for nearness alone.
  dymo.Clear();
  dymo.AddLabel(Point(42, 5, L"ELM", 10, 10));
  // About 177 pixels from its twin with the same id and text: as a road name it would be dropped.
  dymo.AddLabel(Point(42, 5, L"ELM", 180, 60));
  EXPECT_EQ(Placed().size(), 2u);
}

TEST_F(DymoFixture, ARefusedCandidateEvictsNothing) {
  // A low label in the candidate's cell it would push out, and a high one in
  // the next cell that refuses it.
  dymo.AddLabel(Point(0, 2, L"LOW", 150, 100));
  dymo.AddLabel(Point(0, 9, L"HIGH", 200, 100));
  ASSERT_EQ(Placed().size(), 2u);
  // Priority 5 beats LOW's 2 but not HIGH's 9. All collisions, in neighbouring cells too, must be
  // known before anything is removed; evicting LOW at once would leave only HIGH.
  dymo.AddLabel(Point(0, 5, L"MIDDLEWIDE", 110, 100));
  EXPECT_EQ(Placed(), (std::vector<std::wstring>{L"LOW", L"HIGH"}));
}

TEST_F(DymoFixture, DrawsPerCellDownToTheMinimum) {
  dymo.AddLabel(Point(0, 7, L"SEVEN", 10, 10));
  dymo.AddLabel(Point(0, 4, L"FOUR", 10, 60));
  dymo.AddLabel(Point(0, 5, L"FIVE", 10, 110));
  // All three labels are in cell (0, 0), since 110 is less than the cell height of 150. The
  // minimum is inclusive: FIVE is drawn, FOUR is not.
  dymo.DrawLabels(5);
  EXPECT_EQ(renderer.drawn, (std::vector<std::wstring>{L"SEVEN", L"FIVE"}));
}

// The map's rotation is subtracted from the label's angle: 10 - 30 gives 340. Angles between 90
// and 270 are turned by half a circle, 200 to 20 and 135 to -45, while 90 and 270 themselves are
// left alone.
TEST(PlacedLabel, LineLabelsNeverReadUpsideDown) {
  FakeLabelRenderer_t renderer;
  const struct {
    float angle;
    double rotation;
    float textAngle;
  } cases[] = {{135, 0, -45}, {90, 0, 90}, {10, 30, 340}, {270, 0, 270}, {200, 0, 20}, {0, 0, 0}};
  for (const auto& c : cases) {
    map::Label_t label = MakeLabel(1, 1, L"ROAD");
    label.labelClass = map::Label_t::kLineLabel;
    label.angle = c.angle;
    map::PlacedLabel_t placed(label, {100, 100});
    placed.Layout(renderer, c.rotation);
    EXPECT_NEAR(placed.GetTextAngle(), c.textAngle, 1e-3) << c.angle << " " << c.rotation;
  }
}

// The text is 40 x 10 and the anchor is the upper left corner of its box. Horizontal 0, 1 and 2
// move it left by 40, 20 and 0 pixels, vertical 0, 1 and 2 up by 10, 5 and 0. The offset is then
// added to x: 100 + 12 = 112.
TEST(PlacedLabel, AlignmentsAndOffsetPlaceTheBox) {
  FakeLabelRenderer_t renderer;
  const struct {
    int h, v, offset;
    gdi::Point_t anchor;
  } cases[] = {{0, 0, 0, {60, 90}}, {1, 1, 0, {80, 95}}, {2, 2, 0, {100, 100}}, {2, 0, 12, {112, 90}}};
  for (const auto& c : cases) {
    map::Label_t label = MakeLabel(1, 1, L"ABCD");
    label.labelClass = map::Label_t::kPointLabel;
    label.horizontalAlignment = c.h;
    label.verticalAlignment = c.v;
    label.xOffset = c.offset;
    map::PlacedLabel_t placed(label, {100, 100});
    placed.Layout(renderer, 0);
    EXPECT_EQ(placed.GetAnchor(), c.anchor);
    EXPECT_EQ(placed.GetBox().GetBoundingRect(), gdi::Rect_t(c.anchor.x, c.anchor.y, 40, 10));
    EXPECT_EQ(placed.GetTextAngle(), 0.0f);
    // A second layout changes nothing.
    placed.Layout(renderer, 45);
    EXPECT_EQ(placed.GetAnchor(), c.anchor);
  }
}

// A shield is at least 32 wide, which a text of 26 just fills with its margin of 6. The margin
// still holds at 52 (58), but a text of 60 gets 16 (76).
TEST(LabelRenderer, ShieldWidthsAroundTheirText) {
  const struct {
    float text, shield;
  } cases[] = {{20, 32}, {26, 32}, {40, 46}, {52, 58}, {60, 76}};
  for (const auto& c : cases) EXPECT_EQ(map::LabelRenderer_t::ShieldWidth(c.text), c.shield) << c.text;
}

// Dark pixels (text) inside a rectangle of the image.
int DarkPixels(const gdi::DibSection_t& image, const gdi::Rect_t& r) {
  int dark = 0;
  for (int y = int(r.y); y < int(r.Bottom()) && y < image.GetHeight(); ++y)
    for (int x = int(r.x); x < int(r.Right()) && x < image.GetWidth(); ++x) {
      const std::uint32_t p = image.GetPixel(x, y);
      if ((p >> 24) > 128 && ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100) ++dark;
    }
  return dark;
}

TEST(LabelRenderer, DrawsTheLabelsOfTheMinimumPriority) {
  maptest::MapFontStore_t font;
  maptest::Products_t products;
  map::TileCanvas_t canvas(std::make_unique<gdi::Layer_t>(gdi::Size_t(400, 200), 1));
  map::Scale_t scale(0, 0, false);
  PlainProjector_t projector(400, 200);
  map::LabelRenderer_t renderer(products.selection, *font.mapFont, projector, canvas);
  map::Dymo_t dymo(scale, projector, renderer);
  map::Label_t high = MakeLabel(0, 5, L"HIGH", At(20, 60));
  // Placed 200 pixels to the right of HIGH, so the two do not collide and LOW can be missing only
  // because of its priority.
  map::Label_t low = MakeLabel(0, 4, L"LOW", At(220, 60));
  high.labelClass = low.labelClass = map::Label_t::kPointLabel;
  dymo.AddLabel(high);
  dymo.AddLabel(low);
  // Text is opaque on a transparent tile in key mode, as tiles draw it.
  canvas.GetRenderer().SetTextAntiAlias();
  dymo.DrawLabels(5);
  // Flushed before the layer's image is read, so that the drawing has reached the pixels.
  canvas.GetRenderer().Flush();
  const gdi::DibSection_t& image = gdi::GetLayerImage(canvas.GetLayer(), __FILE__, __LINE__);
  EXPECT_GT(DarkPixels(image, {20, 35, 120, 30}), 20);
  EXPECT_EQ(DarkPixels(image, {200, 0, 200, 200}), 0);
  // The text is measured through the font cache: wider for more characters.
  EXPECT_GT(renderer.MeasureText(L"HIGHER", {0, 0}).width, renderer.MeasureText(L"HIGH", {0, 0}).width);
}

TEST(LabelRenderer, RoadShieldBehindItsNumber) {
  maptest::MapFontStore_t font;
  maptest::Products_t products;
  map::TileCanvas_t canvas(std::make_unique<gdi::Layer_t>(gdi::Size_t(100, 100), 1));
  PlainProjector_t projector(100, 100);
  map::LabelRenderer_t renderer(products.selection, *font.mapFont, projector, canvas);
  map::Label_t shield = MakeLabel(0, 5, L"95");
  shield.kind = 5;  // blue box, white text
  const gdi::Size_t size = renderer.MeasureText(L"95", {0, 1});
  shield.fontKind = 1;
  // Calls the renderer directly, without a labeler, so the test supplies the text box itself, in
  // the size just measured with font kind 1.
  renderer.DrawLabel(shield, {40, 40}, map::GenericScreenBox_t(gdi::Rect_t(40, 40, size.width, size.height)), 0);
  canvas.GetRenderer().Flush();
  const gdi::DibSection_t& image = gdi::GetLayerImage(canvas.GetLayer(), __FILE__, __LINE__);
  // The 32-pixel shield is centred on the text box: for a text 18 wide it would start at 40 - (32
  // - 18) / 2 = 33. Going 3 pixels inwards from its corner avoids the edge.
  const float left = 40 - (32 - size.width) / 2;
  // The shield's blue fills its corner area; outside it nothing is drawn.
  const std::uint32_t corner = image.GetPixel(int(left) + 3, int(40 - (32 - size.height) / 2) + 3);
  EXPECT_EQ(corner >> 24, 0xFFu);
  // Only asks for more blue than red, so the exact shade is left open.
  EXPECT_GT(corner & 0xFF, (corner >> 16) & 0xFF);
  EXPECT_EQ(image.GetPixel(2, 2), 0u);
}

}  // namespace
