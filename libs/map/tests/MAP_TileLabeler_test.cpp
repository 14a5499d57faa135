/*
 * Feeds tiles with known labels to a tile labeler and checks which texts reach the renderer and
 * where. Label sets enter through OnTileReady or OnTilesChanged, RebuildGrid arranges them in
 * columns and rows, and DrawLabels sends the surviving labels to the recorder. The projector and
 * renderer use simple pixel arithmetic, so overlaps and shifts can be worked out by hand. The
 * recorder's measure count shows whether labels were placed afresh or merely moved. Tests change
 * the shared projector first and then notify the labeler, through MoveLabels or OnViewChanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "MAP_TileTestSupport.h"
#include "glo/GLO_Exception.h"
#include "map/geometry/MAP_CosProjector.h"
#include "map/render/MAP_LabelRenderer.h"
#include "map/render/MAP_SimpleLabeler.h"
#include "map/tiles/MAP_TileLabeler.h"

namespace {

// Screen points straight from map coordinates, x = longitude / 1000 and
// y = latitude / 1000, shifted by the pan; a tile of 100000 semicircles is
// 100 pixels wide.
struct PanningProjector_t : map::CosProjector_t {
  PanningProjector_t() : map::CosProjector_t(1000.0, geo::Position_t(0, 0), gdi::Rect_t(0, 0, 600, 400), 0.0) {}
  gdi::Point_t pan;
  // While wrapped, longitudes west of the seam lie one world
  // further east (300 pixels, inside the screen).
  bool wrapped = false;
  std::int32_t seam = 50000;
  bool IsWrapped() const override { return wrapped; }
  std::int32_t GetSeamLongitude() const override { return seam; }
  gdi::Point_t MapToScreen(const geo::Position_t& p) const override {
    // The comparison is strict and uses the raw longitude: with the seam at 50000, longitude 20000
    // lands at 20 + 300 = 320, while 70000 stays at 70.
    const float world = wrapped && p.GetLongitude() < seam ? 300.0f : 0.0f;
    return {float(p.GetLongitude()) / 1000.0f + pan.x + world, float(p.GetLatitude()) / 1000.0f + pan.y};
  }
};

// Every text is 10 pixels a character wide and 10 high; measures and
// drawings are recorded.
struct TileLabelRecorder_t : map::LabelRendererIntf_t {
  // Never reset, so tests compare the count before and after a step; an equal count means that no
  // text was measured in between.
  int measured = 0;
  std::vector<std::wstring> drawn;
  std::vector<gdi::Point_t> anchors;
  gdi::Size_t MeasureText(const std::wstring& text, const map::FontKey_t&) override {
    ++measured;
    return {10.0f * float(text.size()), 10.0f};
  }
  void DrawLabel(map::Label_t& label, const gdi::Point_t& anchor, const map::GenericScreenBox_t&, float) override {
    drawn.push_back(label.GetText());
    anchors.push_back(anchor);
  }
};

// Box_t takes north, south, east, west. The - 1 keeps neighbours from sharing an edge: column 0
// covers 0 to 99999 and column 1 starts at 100000.
map::TileDescriptor_t GridTile(std::int32_t column, std::int32_t row, bool detailed = false) {
  const geo::Box_t box((row + 1) * 100000 - 1, row * 100000, (column + 1) * 100000 - 1, column * 100000);
  return map::TileDescriptor_t(7, box, column, row, 20, detailed, 256.0f, 256.0f, 1, 0);
}

map::Label_t PointLabel(std::uint32_t id, std::uint32_t priority, const std::wstring& text, float x, float y) {
  map::Label_t label;
  label.id = id;
  label.priority = priority;
  label.text = text;
  // Reverses the projector's scaling, latitude first: x = 70 becomes longitude 70000, which is
  // drawn at 70 again while the pan is zero and the view is not wrapped.
  label.position = geo::Position_t(std::int32_t(y * 1000.0f), std::int32_t(x * 1000.0f));
  label.labelClass = map::Label_t::kPointLabel;
  // The box starts at the anchor and reaches right and down.
  label.horizontalAlignment = 2;
  label.verticalAlignment = 2;
  return label;
}

// A drawn tile carrying the given labels.
map::ConstTilePtr_t LabelledTile(const map::TileDescriptor_t& d, const std::vector<map::Label_t>& labels) {
  map::TilePtr_t tile(new map::Tile_t(d, nullptr));
  maptest::FakeTileRenderServices services;
  maptest::RenderWith(*tile, services, false);
  for (const map::Label_t& l : labels) tile->GetLabeler().AddLabel(l);
  return map::ConstTilePtr_t(tile);
}

struct TileLabelerFixture : ::testing::Test {
  PanningProjector_t projector;
  TileLabelRecorder_t renderer;
  map::HeldTiles_t held;
  // Built from the three members above, so it must stay below them: members are constructed in
  // order of declaration and destroyed in reverse.
  map::TileLabeler_t labeler{held, projector, renderer};

  // Holds the tile and tells the labeler, as the tile manager and the
  // assembler do.
  void Deliver(const map::ConstTilePtr_t& tile) {
    // A second delivery under an equal descriptor replaces the held tile instead of adding
    // another.
    held[tile->GetDescriptor()] = tile;
    labeler.OnTileReady(tile);
  }
  // Both lists are cleared together because tests pair a text with its anchor by index. The
  // measure count is left alone so that it can be compared across draws.
  std::vector<std::wstring> Drawn(std::uint32_t minimum = 0) {
    renderer.drawn.clear();
    renderer.anchors.clear();
    labeler.DrawLabels(minimum);
    return renderer.drawn;
  }
};

// Duplicates collapse and the rest come out west to east. Crossing zero is plain ascending order,
// -2 to 1, but a group on both sides of the seam starts with its large positive columns: 2146,
// 2147, then -2148, -2147.
TEST(TileLabeler, ColumnsKeepTheirOrderAlsoAcrossTheSeam) {
  const struct {
    std::vector<std::int32_t> columns, order;
  } cases[] = {{{7, 5, 6}, {5, 6, 7}},
               {{1, -2, 0, -1}, {-2, -1, 0, 1}},
               {{-2147, 2146, -2148, 2147}, {2146, 2147, -2148, -2147}},
               {{-3, -5, -4}, {-5, -4, -3}},
               {{6, 6, 5}, {5, 6}},
               {{}, {}}};
  for (const auto& c : cases) EXPECT_EQ(map::TileLabeler_t::OrderColumns(c.columns), c.order);
}

TEST_F(TileLabelerFixture, TileColumnsBecomeGridColumnsInOrder) {
  for (std::int32_t column : {7, 5, 6}) Deliver(LabelledTile(GridTile(column, 2), {}));
  Deliver(LabelledTile(GridTile(6, 1), {}));
  labeler.RebuildGrid();
  ASSERT_EQ(labeler.GetColumns(), 3);
  ASSERT_EQ(labeler.GetRows(), 2);
  // Grid indexes count from 0 in both directions: tile columns 5, 6, 7 become 0, 1, 2, and tile
  // rows 1, 2 become 0, 1.
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(labeler.GetSlot(c, 1), nullptr);
    EXPECT_EQ(labeler.GetSlot(c, 1)->GetTile().GetDescriptor().GetColumn(), 5 + c);
  }
  // Row 1 holds just the tile of column 6, so its neighbour in the grid is an empty slot, reported
  // as null.
  EXPECT_EQ(labeler.GetSlot(0, 0), nullptr);
  EXPECT_EQ(labeler.GetSlot(1, 0)->GetTile().GetDescriptor().GetRow(), 1);
}

TEST_F(TileLabelerFixture, LabelsAcrossATileBorderKeepTheHigherPriority) {
  // The western tile is placed first; its label reaches over the border
  // into the eastern tile's label.
  const struct {
    std::uint32_t west, east;
    std::wstring shown;
  } cases[] = {{30, 10, L"WEST"}, {10, 30, L"EAST"}};
  for (const auto& c : cases) {
    map::HeldTiles_t tiles;
    map::TileLabeler_t pair(tiles, projector, renderer);
    // WEST spans x 70 to 110 and y 50 to 60, EAST x 102 to 142 and y 52 to 62. They overlap by 8
    // by 8 pixels, so one of them has to give way.
    pair.OnTileReady(LabelledTile(GridTile(0, 0), {PointLabel(1, c.west, L"WEST", 70, 50)}));
    pair.OnTileReady(LabelledTile(GridTile(1, 0), {PointLabel(2, c.east, L"EAST", 102, 52)}));
    pair.RebuildGrid();
    renderer.drawn.clear();
    pair.DrawLabels(0);
    EXPECT_EQ(renderer.drawn, std::vector<std::wstring>{c.shown}) << c.west;
  }
}

TEST_F(TileLabelerFixture, PanningMovesPlacedLabelsWithoutPlacingThemAgain) {
  Deliver(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"A", 20, 20), PointLabel(2, 4, L"B", 60, 70)}));
  Deliver(LabelledTile(GridTile(1, 0), {PointLabel(3, 5, L"C", 150, 30)}));
  labeler.RebuildGrid();
  Drawn();
  const std::vector<gdi::Point_t> before = renderer.anchors;
  // Taken after the first draw, so that measuring done for the initial placement does not count
  // against the moves below.
  const int measured = renderer.measured;

  // Point 20, 20 now projects to 30, 15. The labeler learns of it only through MoveLabels.
  projector.pan = gdi::Point_t(10, -5);
  labeler.MoveLabels();
  ASSERT_EQ(Drawn().size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_FLOAT_EQ(renderer.anchors[i].x, before[i].x + 10.0f);
    EXPECT_FLOAT_EQ(renderer.anchors[i].y, before[i].y - 5.0f);
  }
  EXPECT_EQ(renderer.measured, measured);

  // A view change to another centre at the same rotation moves them too.
  projector.pan = gdi::Point_t(0, 0);
  // Scale and rotation equal the projector's own, so just the centre differs. MapToScreen here
  // ignores the centre and the pan is back at zero, hence the exact match with the first anchors.
  labeler.OnViewChanged(map::ProjectorView_t{1000.0, geo::Position_t(5000, 0), 0.0});
  Drawn();
  EXPECT_EQ(renderer.anchors, before);
  EXPECT_EQ(renderer.measured, measured);
}

TEST_F(TileLabelerFixture, LabelsOfATileAcrossTheSeamFollowTheirOwnSide) {
  Deliver(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"W", 20, 20), PointLabel(2, 5, L"E", 70, 60)}));
  labeler.RebuildGrid();
  // Keyed by text, so the comparison does not depend on the order in which the two labels are
  // drawn.
  auto anchors = [this] {
    Drawn();
    std::map<std::wstring, gdi::Point_t> at;
    for (std::size_t i = 0; i < renderer.drawn.size(); ++i) at[renderer.drawn[i]] = renderer.anchors[i];
    return at;
  };
  const auto before = anchors();
  ASSERT_EQ(before.size(), 2u);
  projector.wrapped = true;
  labeler.MoveLabels();
  auto wrapped = anchors();
  // The seam at 50000 cuts through this tile: W at 20000 moves a world east, E at 70000 stays. One
  // shift for the whole tile would misplace one of them.
  EXPECT_FLOAT_EQ(wrapped[L"W"].x, before.at(L"W").x + 300.0f);
  EXPECT_FLOAT_EQ(wrapped[L"E"].x, before.at(L"E").x);
  // Back from the seam every label returns to its place.
  projector.wrapped = false;
  labeler.MoveLabels();
  EXPECT_EQ(anchors(), before);
}

TEST_F(TileLabelerFixture, OnlyARotationToAnotherWholeDegreePlacesAgain) {
  const struct {
    double rotation;
    bool placesAgain;
  } cases[] = {{0.4, false}, {-0.4, false}, {0.6, true}, {-0.6, true}};
  for (const auto& c : cases) {
    map::HeldTiles_t tiles;
    // A fresh labeler for each case, so that each rotation is compared with a placement made at 0
    // degrees and not with the previous case.
    map::TileLabeler_t one(tiles, projector, renderer);
    one.OnTileReady(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"A", 20, 20)}));
    one.RebuildGrid();
    const int measured = renderer.measured;
    // 0.4 and -0.4 still round to 0 degrees, while 0.6 and -0.6 round to 1 and -1. Only the latter
    // two may measure the text again.
    one.OnViewChanged(map::ProjectorView_t{1000.0, geo::Position_t(0, 0), c.rotation});
    renderer.drawn.clear();
    one.DrawLabels(0);
    EXPECT_EQ(renderer.drawn, std::vector<std::wstring>{L"A"}) << c.rotation;
    EXPECT_EQ(renderer.measured > measured, c.placesAgain) << c.rotation;
  }
}

TEST_F(TileLabelerFixture, ClipModesDrawInsideOrOutsideTheInset) {
  Deliver(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"IN", 20, 20), PointLabel(2, 5, L"OUT", 60, 70)}));
  labeler.RebuildGrid();
  // IN covers x 20 to 40 and y 20 to 30, just fitting the inset with its right edge on the border.
  // OUT starts at 60, 70 and lies wholly outside.
  labeler.SetClipRect(gdi::Rect_t(0, 0, 40, 40));
  const struct {
    std::int32_t mode;
    std::vector<std::wstring> drawn;
  } cases[] = {{0, {L"IN", L"OUT"}}, {1, {L"IN"}}, {2, {L"OUT"}}};
  for (const auto& c : cases) {
    labeler.SetClipMode(c.mode);
    auto drawn = Drawn();
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, c.drawn) << c.mode;
  }
  // The minimum priority stops each tile's labels.
  labeler.SetClipMode(0);
  // Both labels have priority 5, one below the minimum asked for.
  EXPECT_TRUE(Drawn(6).empty());
  labeler.SetClipMode(3);
  // The unknown mode is accepted when set and raises the assertion at drawing.
  EXPECT_THROW(labeler.DrawLabels(0), glo::Assert_t);
}

TEST_F(TileLabelerFixture, FilteredTilesGetNoLabelSet) {
  const struct {
    std::int32_t filter;
    bool detailed;
    bool kept;
  } cases[] = {{0, true, true}, {0, false, true}, {1, true, true}, {1, false, false}, {2, true, false}, {2, false, true}};
  for (const auto& c : cases) {
    // The cases with the same detail flag reuse equal descriptors, so a set left from an earlier
    // case would make Find succeed wrongly.
    labeler.Clear();
    held.clear();
    labeler.SetTileFilter(c.filter);
    const map::TileDescriptor_t ready = GridTile(0, 0, c.detailed), added = GridTile(1, 0, c.detailed);
    Deliver(LabelledTile(ready, {}));
    // OnTilesChanged passes descriptors alone, so the tile must already be in the held map when
    // the labeler is told. This checks the filter on the second way in.
    held[added] = LabelledTile(added, {});
    labeler.OnTilesChanged({}, {added});
    EXPECT_EQ(labeler.Find(ready) != nullptr, c.kept) << c.filter << c.detailed;
    EXPECT_EQ(labeler.Find(added) != nullptr, c.kept) << c.filter << c.detailed;
  }
}

TEST_F(TileLabelerFixture, APlacementBeforeTheGridIsRebuiltUsesNoGoneLabelSet) {
  // The slots of a removed and of a re-delivered tile must not be used
  // once their sets are freed: a rotation while tiles are pending places
  // again before the next rebuild.
  Deliver(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"A", 20, 20)}));
  Deliver(LabelledTile(GridTile(1, 0), {PointLabel(2, 5, L"B", 120, 20)}));
  Deliver(LabelledTile(GridTile(2, 0), {PointLabel(3, 5, L"C", 220, 20)}));
  labeler.RebuildGrid();
  // From here to the draw there is no RebuildGrid: the grid was built from the three first tiles
  // while one set is replaced and another removed.
  Deliver(LabelledTile(GridTile(1, 0), {PointLabel(4, 5, L"B2", 120, 20)}));
  held.erase(GridTile(2, 0));
  labeler.OnTilesChanged({GridTile(2, 0)}, {});
  labeler.OnViewChanged(map::ProjectorView_t{1000.0, geo::Position_t(0, 0), 10.0});
  auto drawn = Drawn();
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::wstring>{L"A", L"B2"}));
  EXPECT_EQ(labeler.GetSlot(2, 0), nullptr);
}

TEST_F(TileLabelerFixture, ClearForgetsEveryTile) {
  Deliver(LabelledTile(GridTile(0, 0), {PointLabel(1, 5, L"A", 20, 20)}));
  labeler.RebuildGrid();
  // The held map still contains the tile, so what is empty afterwards is the labeler's own state.
  labeler.Clear();
  EXPECT_TRUE(labeler.GetTiles().empty());
  EXPECT_EQ(labeler.GetColumns(), 0);
  EXPECT_TRUE(Drawn().empty());
}

}  // namespace
