// The marine renderer over tiles of the generated chart: fixed search
// margins, overlay charts after the others, the sectors of lights and
// navaids, and the coverage outlines of a chart card.

#include "map/render/MAP_MarineMapRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "MAP_DenseRenderSupport.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "mapkit/MapKitCard.h"
#include "mpl/MPL_CardProductCache.h"
#include "mpl/MPL_Map.h"
#include "prodkit/ProdKit.h"

namespace {

using maptest::DenseTileRig_t;

// Besides the letters below, kind takes 'a' and 'l' for an area and a line that were drawn. Only
// searches fill box, and only points and sectors fill label. Sectors and coverage name no map, so
// map stays 0 for them.
struct Seen_t {
  char kind;  // 'A', 'L', 'P' searches; 'p' point drawn; 'X' sector; 'C' coverage
  std::uint32_t map = 0;
  geo::Box_t box{};
  std::int32_t label = 0;
};

// Appends every callback in the order it arrives. The tests rely on this: a place in seen is a
// place in the drawing order, across searches, features and sectors alike.
struct MarineRecorder_t : map::RenderObserverIntf_t {
  std::vector<Seen_t> seen;
  void OnSearch(Search_t kind, const mpl::Map_t& map, const geo::Box_t& box) override {
    // The search kind indexes the string, so this depends on Search_t counting areas, lines and
    // points as 0, 1 and 2.
    seen.push_back({"ALP"[kind], map.GetMapId(), box});
  }
  void OnPoint(const mpl::Point_t& point, const mpl::Map_t& map) override {
    seen.push_back({'p', map.GetMapId(), {}, point.label});
  }
  void OnArea(const mpl::Area_t&, const mpl::Map_t& map, bool) override { seen.push_back({'a', map.GetMapId()}); }
  void OnLine(const mpl::Line_t&, const mpl::Map_t& map, int, bool) override { seen.push_back({'l', map.GetMapId()}); }
  void OnSector(const mpl::Point_t& point) override { seen.push_back({'X', 0, {}, point.label}); }
  void OnCoverage(const mpl::Area_t&) override { seen.push_back({'C'}); }
  std::size_t Count(char kind) const {
    return std::size_t(std::count_if(seen.begin(), seen.end(), [kind](const Seen_t& s) { return s.kind == kind; }));
  }
};

class MarineRenderer : public ::testing::Test {
 protected:
  // Display settings, card cache and product directory are shared by the whole process. Each test
  // changes at least one of them, so they are put back here even when an assertion ended the test
  // early.
  void TearDown() override {
    map::DisplaySettings_t::Instance().SetDisplaySectors(m_sectors);
    mpl::CardProductCache_t::ResetInstance();
    tdb::ProductDir_t::ResetInstance();
  }
  // The centre of a cell of the chart. Rows count southwards from the north edge and columns
  // eastwards from the west edge, so cell (0, 0) lies half a cell south and half a cell east of
  // the north-west corner.
  static geo::Position_t ChartCell(int row, int column) {
    const mapkit::DenseBox& b = maptest::DenseProductOnce().marine.box;
    return geo::Position_t(b.north - row * mapkit::kDenseCell - mapkit::kDenseCell / 2,
                           b.west + column * mapkit::kDenseCell + mapkit::kDenseCell / 2);
  }
  // Read while the fixture is constructed, which is before SetUp and the test body, so it holds
  // the value from before the test.
  bool m_sectors = map::DisplaySettings_t::Instance().GetDisplaySectors();
};

TEST_F(MarineRenderer, LinesAndPointsAreSearchedAFixedMarginBeyondTheAreas) {
  maptest::UseDenseProducts();
  for (const double scale : {64.0, 128.0, 1024.0}) {  // the chart covers the view at 64
    DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ChartCell(0, 0), true, scale);
    MarineRecorder_t recorder;
    rig.Make({{}, nullptr, &recorder})->Render(true, false);
    const map::ProjectorIntf_t& projector = rig.scale.Projector();
    // Each distance is converted on its own, and each conversion yields a whole number of
    // semicircles. Ten and ninety together can therefore differ slightly from a hundred, and the
    // boxes below are compared exactly.
    const std::int32_t ten = projector.PixelsToSemicircles(10), ninety = projector.PixelsToSemicircles(90),
                       hundred = projector.PixelsToSemicircles(100);
    const geo::Box_t view = rig.scale.GetVisibleBox();
    std::map<std::uint32_t, geo::Box_t> areaBoxes;
    int checked = 0;
    for (const Seen_t& s : recorder.seen) {
      // Kept by map, as later searches are measured from it. The at() below throws when a map's
      // line search, or the basemap's point search, comes without an area search before it.
      if (s.kind == 'A') areaBoxes[s.map] = s.box;
      if (s.kind != 'L' && s.kind != 'P') continue;
      const bool basemap = s.map == mapkit::kDenseBasemapId;
      // The chart's point search starts from the visible box itself. Line searches, and the
      // basemap's point search, start from the area box of the same map.
      geo::Box_t expected = s.kind == 'P' && !basemap ? view : areaBoxes.at(s.map);
      if (s.kind == 'L') expected.Inflate(ten, ten);
      if (s.kind == 'P' && basemap) {
        // The basemap's points are searched in the box already widened for its lines, widened once
        // more. The two steps are repeated here instead of one of a hundred pixels, to get the
        // same rounding.
        expected.Inflate(ten, ten);
        expected.Inflate(ninety, ninety);
      }
      if (s.kind == 'P' && !basemap) expected.Inflate(hundred, hundred);
      EXPECT_EQ(s.box, expected) << scale << " " << s.kind << " " << s.map;
      ++checked;
    }
    // The chart's lines and points; the basemap's where the chart leaves
    // some of the view uncovered.
    EXPECT_GE(checked, 2) << scale;
  }
}

TEST_F(MarineRenderer, AnOverlayChartIsDrawnAfterTheOthersAndDoesNotCount) {
  struct Case_t {
    bool overlay;
    std::uint8_t result;
  };
  // Render's result shows whether the chart counted: 24 as an ordinary chart, 20 when the same
  // chart is an overlay. The drawing order checked below must hold in both cases.
  for (const Case_t& c : {Case_t{false, 24}, Case_t{true, 20}}) {
    maptest::UseDenseProducts(c.overlay);
    DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ChartCell(0, 0));
    MarineRecorder_t recorder;
    EXPECT_EQ(rig.Make({{}, nullptr, &recorder})->Render(true, false), c.result) << c.overlay;
    // The chart's areas and lines, then the points.
    const auto isChart = [](const Seen_t& s) { return s.map == mapkit::kDenseMarineId; };
    const auto firstPoint = std::find_if(recorder.seen.begin(), recorder.seen.end(),
                                         [&](const Seen_t& s) { return isChart(s) && s.kind == 'p'; });
    // This has to stop the test: with firstPoint at the end, the last check would pass over an
    // empty range.
    ASSERT_NE(firstPoint, recorder.seen.end()) << c.overlay;
    EXPECT_GT(std::count_if(recorder.seen.begin(), firstPoint, [&](const Seen_t& s) { return isChart(s) && s.kind == 'a'; }), 0);
    EXPECT_GT(std::count_if(recorder.seen.begin(), firstPoint, [&](const Seen_t& s) { return isChart(s) && s.kind == 'l'; }), 0);
    // Unlike the two counts before it, this one looks at every map: once the chart's first point
    // is drawn, no area or line of the basemap may follow either.
    EXPECT_EQ(std::count_if(firstPoint, recorder.seen.end(), [&](const Seen_t& s) { return s.kind == 'a' || s.kind == 'l'; }), 0);
  }
}

TEST_F(MarineRenderer, LightsDrawTheirSectorsUnderTheSymbolAndNavaidsWithoutALightNone) {
  maptest::UseDenseProducts();
  map::DisplaySettings_t::Instance().SetDisplaySectors(true);
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  std::map<std::int32_t, const mapkit::DenseLight*> lights;
  // Keyed by label, since the label is what the recorder keeps of a point or a sector.
  for (const mapkit::DenseLight& l : dense.lights) lights[std::int32_t(l.label)] = &l;
  map::MapRendererSources_t sources;
  std::map<std::int32_t, int> sectors;
  std::map<std::int32_t, bool> drawn;
  const mapkit::DenseBox& chart = dense.marine.box;
  const int rows = int((chart.north - chart.south) / mapkit::kDenseCell);
  // Widened to 64 bits before subtracting, because the difference of two longitudes in semicircles
  // can exceed 32 bits.
  const int columns = int((std::int64_t(chart.east) - chart.west) / mapkit::kDenseCell);
  // One tile is rendered for each cell, so that the lights are met wherever they lie on the chart.
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ChartCell(row, column));
      MarineRecorder_t recorder;
      // The recorder is new for each tile, so the observer must be set again before the renderer
      // is made.
      sources.observer = &recorder;
      rig.Make(sources)->Render(true, false);
      std::map<std::int32_t, int> here;
      for (const Seen_t& s : recorder.seen) {
        // Counts the sectors of this tile up to the current entry. If one of three sectors came
        // after the symbol, the count taken at the symbol would be 2 and the comparison with
        // sectorCount would fail.
        if (s.kind == 'X') ++here[s.label];
        // A light can show in several tiles, and only its first symbol is taken. The lookup in
        // lights comes first, so that drawn never gains a label that lights.at() below would not
        // find.
        if (s.kind != 'p' || !lights.count(s.label) || drawn[s.label]) continue;
        // The sectors came before the symbol.
        drawn[s.label] = true;
        sectors[s.label] = here[s.label];
      }
    }
  }
  int withoutLight = 0, lightPoints = 0;
  for (const auto& [label, done] : drawn) {
    const mapkit::DenseLight& l = *lights.at(label);
    // Kind 0 must give no sectors at all, whatever sectorCount says.
    if (l.kind == 0) {
      ++withoutLight;  // a navaid record without lights
      EXPECT_EQ(sectors[label], 0) << label;
      continue;
    }
    lightPoints += l.navaid ? 0 : 1;
    EXPECT_EQ(sectors[label], int(l.sectorCount)) << label << (l.navaid ? " navaid" : " light");
  }
  // Lights that were never drawn are missing from drawn and are passed over silently. These two
  // checks make sure that both sorts were met.
  EXPECT_GT(withoutLight, 0);
  EXPECT_GT(lightPoints, 0);
}

// The chart product says it has a card; the card cache may not know it.
class MarineCard : public MarineRenderer {
 protected:
  void SetUp() override {
    maptest::UseDenseProducts(false, true);
    m_cards = vdtest::MakeTempDir("marinecards");
  }
  // Replaces the card cache with one over the test's own folder. TearDown of the base fixture
  // drops it again.
  void UseCards() {
    const std::wstring folder = m_cards.wstring();
    mpl::CardProductCache_t::ResetInstance(&folder);
  }
  // Writes a card for the chart's product with the given outlines, and only then renews the cache,
  // so that the new cache finds the file.
  void PutCard(const std::vector<mapkit::CardArea>& coverage) {
    prodkit::Family family;
    // The family id is the upper half of the product key: a key of 0x00120003 would belong to
    // family 0x0012.
    family.id = std::uint16_t(mapkit::kDenseMarineProductKey >> 16);
    family.name = "Dense";
    prodkit::Product product;
    product.key = mapkit::kDenseMarineProductKey;
    product.name = "Dense Marine Chart";
    product.card = true;
    product.folder = (m_cards / "card.img").string();
    product.basemap = "00000001";
    mapkit::CardFile card;
    card.family = prodkit::FamilyBytes(family);
    card.product = prodkit::ProductBytes(product);
    card.areaList = coverage;
    const mapkit::Bytes bytes = mapkit::CardFileBytes(card);
    vdtest::WriteFileBytes(m_cards / "chart.card", std::string(bytes.begin(), bytes.end()));
    UseCards();
  }
  static mapkit::CardArea Outline(std::vector<std::pair<std::int32_t, std::int32_t>> points) {
    mapkit::CardArea a;
    a.type = 0x4B;
    for (const auto& [lat, lon] : points) {
      a.north = std::max(a.north, lat);
      // A south or west of 0 means that no point was taken yet. With latitudes 30 and then 10,
      // south goes from 0 to 30 to 10.
      a.south = a.south == 0 ? lat : std::min(a.south, lat);
      a.east = std::max(a.east, lon);
      a.west = a.west == 0 ? lon : std::min(a.west, lon);
    }
    // Moved only after the loop, which still reads the points.
    a.points = std::move(points);
    return a;
  }
  std::filesystem::path m_cards;
};

TEST_F(MarineCard, AProductWithoutACardEntryDrawsNoCoverage) {
  // No card was written, so the cache is built over an empty folder. The chart must still be drawn
  // and give its usual 24.
  UseCards();
  DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ChartCell(0, 0));
  MarineRecorder_t recorder;
  EXPECT_EQ(rig.Make({{}, nullptr, &recorder})->Render(true, false), 24);
  EXPECT_EQ(recorder.Count('C'), 0u);
}

TEST_F(MarineCard, OnlyCoverageOutlinesCrossingTheViewAreDrawn) {
  const geo::Position_t centre = ChartCell(0, 0);
  const std::int32_t lat = centre.GetLatitude(), lon = centre.GetLongitude(), far = 8 * mapkit::kDenseCell;
  // Only an outline with a segment through the view counts. The single point has no segment, and
  // the closed square holds the view inside it with each side eight cells from the centre.
  PutCard({
      Outline({{lat, lon}}),                                                                     // one point, in view
      Outline({{lat - far, lon - far}, {lat + far, lon - far}, {lat + far, lon + far}, {lat - far, lon + far},
               {lat - far, lon - far}}),                                                         // round the view
      Outline({{lat - far, lon - far}, {lat + far, lon + far}}),                                 // through it
      Outline({{lat + far, lon + far}, {lat + 2 * far, lon + far}}),                             // far away
  });
  DenseTileRig_t rig(mapkit::kDenseMarineProductKey, centre);
  MarineRecorder_t recorder;
  rig.Make({{}, nullptr, &recorder})->Render(true, false);
  // The recorder keeps nothing of the outline itself, so the count is all there is to compare. The
  // expected one is the diagonal, which passes through the centre of the view.
  EXPECT_EQ(recorder.Count('C'), 1u);
}

}  // namespace
