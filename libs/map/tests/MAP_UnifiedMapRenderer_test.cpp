// The map renderers over tiles of the generated dense product: which renderer
// a product gets, what is searched and drawn in which order, that the maps
// and the canvas are left as they were, and what the pixels show.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "MAP_DenseRenderSupport.h"
#include "MAP_MapCacheTestSupport.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "map/render/MAP_MarineMapRenderer.h"
#include "map/render/MAP_UnifiedMapRenderer.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapReference.h"

namespace {

using maptest::DenseCellCentre;
using maptest::DenseTileRig_t;
using maptest::kDenseTile;
using maptest::LayerOf;

// What the renderer searched and handed on, in order.
struct Recorder_t : map::RenderObserverIntf_t {
  struct Event_t {
    char kind;  // 'S' search, 'G' line group, 'A' area, 'L' line, 'P' point, 'C' coverage, 'X' sector
    std::uint32_t map = 0;
    int value = 0;  // search kind, group, line pass
    bool again = false;
    std::uint32_t feature = 0;  // a line's id, a point's label
    geo::Box_t box;
    geo::Position_t position;
  };
  std::vector<Event_t> events;
  std::function<void(const Event_t&)> onEvent;

  void Add(Event_t e) {
    events.push_back(e);
    if (onEvent) onEvent(events.back());
  }
  void OnSearch(Search_t kind, const mpl::Map_t& map, const geo::Box_t& box) override {
    Add({'S', map.GetMapId(), int(kind), false, 0, box, {}});
  }
  void OnLineGroup(const mpl::Map_t& map, std::size_t group) override {
    Add({'G', map.GetMapId(), int(group), false, 0, {}, {}});
  }
  void OnArea(const mpl::Area_t&, const mpl::Map_t& map, bool) override { Add({'A', map.GetMapId(), 0, false, 0, {}, {}}); }
  void OnLine(const mpl::Line_t& line, const mpl::Map_t& map, int pass, bool again) override {
    Add({'L', map.GetMapId(), pass, again, line.id, {}, {}});
    points.push_back(line.polygon.size());
  }
  void OnPoint(const mpl::Point_t& point, const mpl::Map_t& map) override {
    Add({'P', map.GetMapId(), 0, false, std::uint32_t(point.label), {}, point.position});
  }
  void OnSector(const mpl::Point_t& point) override { Add({'X', 0, 0, false, std::uint32_t(point.label), {}, {}}); }
  void OnCoverage(const mpl::Area_t&) override { Add({'C', 0, 0, false, 0, {}, {}}); }

  std::size_t Count(char kind, std::optional<std::uint32_t> map = {}) const {
    return std::size_t(std::count_if(events.begin(), events.end(), [&](const Event_t& e) {
      return e.kind == kind && (!map || e.map == *map);
    }));
  }
  std::set<std::uint32_t> MapsWith(char kind) const {
    std::set<std::uint32_t> maps;
    for (const Event_t& e : events)
      if (e.kind == kind) maps.insert(e.map);
    return maps;
  }
  std::vector<std::size_t> points;  // the point count of every line handed on
};

class DenseRenderer : public ::testing::Test {
 protected:
  void SetUp() override { maptest::UseDenseProducts(); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  static std::uint32_t ElevationMapIndex() {
    const auto& details = maptest::DenseProductOnce().details;
    for (std::size_t i = 0; i < details.size(); ++i)
      if (details[i].elevation) return std::uint32_t(i);
    return 0;
  }
};

TEST_F(DenseRenderer, TheProductsMapKindChoosesTheRendererAndItsLabelPriorities) {
  struct Case_t {
    std::uint32_t product;
    bool marine;
  };
  for (const Case_t& c : {Case_t{mapkit::kDenseProductKey, false}, Case_t{mapkit::kDenseMarineProductKey, true}}) {
    DenseTileRig_t rig(c.product, DenseCellCentre(1, 1));
    const auto renderer = rig.Make();
    EXPECT_EQ(dynamic_cast<map::MarineMapRenderer_t*>(renderer.get()) != nullptr, c.marine) << c.product;
    EXPECT_EQ(dynamic_cast<map::UnifiedMapRenderer_t*>(renderer.get()) != nullptr, !c.marine) << c.product;
    for (const auto& [scale, land] : std::vector<std::pair<double, int>>{{50000.5, 30}, {50000.0, 22}, {5000.0, 1}})
      EXPECT_EQ(renderer->GetMinLabelPriority(scale), c.marine ? 1 : land) << scale;
  }
}

TEST_F(DenseRenderer, AClosedBasemapDrawsNothingAndLeavesTheMapCacheAlone) {
  for (const std::uint32_t product : {mapkit::kDenseProductKey, mapkit::kDenseMarineProductKey}) {
    DenseTileRig_t rig(product, DenseCellCentre(1, 1), false);
    Recorder_t recorder;
    EXPECT_EQ(rig.Make({{}, nullptr, &recorder})->Render(true, true), 0) << product;
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(rig.cache.GetReferences().empty());
    EXPECT_FALSE(rig.cache.HasPendingUpdate());
    for (int y = 0; y < kDenseTile; y += 37)
      for (int x = 0; x < kDenseTile; x += 37) ASSERT_EQ(rig.AreaPixel(x, y) | rig.LinePixel(x, y), 0u) << x << "," << y;
  }
}

// A view inside the grid, one across its western edge, one beyond it.
TEST_F(DenseRenderer, TheBasemapIsDrawnOnlyWhereDetailMapsLeaveTheViewUncovered) {
  struct Case_t {
    const char* name;
    geo::Position_t centre;
    bool basemap, detail;
    std::uint8_t result;
  };
  const Case_t cases[] = {
      {"covered", DenseCellCentre(1, 1), false, true, 24},
      {"edge", geo::Position_t(DenseCellCentre(1, 0).GetLatitude(), mapkit::kDenseWest), true, true, 24},
      {"beyond", DenseCellCentre(1, -2), true, false, 20},
  };
  for (const Case_t& c : cases) {
    DenseTileRig_t rig(mapkit::kDenseProductKey, c.centre);
    Recorder_t recorder;
    EXPECT_EQ(rig.Make({{}, nullptr, &recorder})->Render(true, false), c.result) << c.name;
    const std::set<std::uint32_t> searched = recorder.MapsWith('S');
    EXPECT_EQ(searched.count(mapkit::kDenseBasemapId) != 0, c.basemap) << c.name;
    // Without a detail map taking part no detail point is searched or drawn.
    const std::set<std::uint32_t> pointMaps = recorder.MapsWith('P');
    const bool detailPoints = std::any_of(pointMaps.begin(), pointMaps.end(),
                                          [](std::uint32_t id) { return id != mapkit::kDenseBasemapId; });
    EXPECT_EQ(detailPoints, c.detail) << c.name;
    EXPECT_EQ(searched.size() > (c.basemap ? 1u : 0u), c.detail) << c.name;
    // A line reaches the feature renderer only with two points or more.
    EXPECT_FALSE(recorder.points.empty()) << c.name;
    for (std::size_t n : recorder.points) ASSERT_GE(n, 2u) << c.name;
  }
  // Without detail maps wanted the basemap's own resolution comes back.
  DenseTileRig_t rig(mapkit::kDenseProductKey, DenseCellCentre(1, 1));
  EXPECT_EQ(rig.Make()->Render(false, false), 20);
  EXPECT_TRUE(rig.cache.GetReferences().empty());
}

TEST_F(DenseRenderer, LinesWantingASecondPassAreDrawnAgainAtTheEndOfTheirGroup) {
  DenseTileRig_t rig(mapkit::kDenseProductKey, DenseCellCentre(1, 1));
  Recorder_t recorder;
  rig.Make({{}, nullptr, &recorder})->Render(true, false);
  std::size_t seconds = 0;
  // Per map: the group under way, its lines wanting a second pass, and
  // whether its second pass began.
  std::map<std::uint32_t, std::tuple<int, std::multiset<std::uint32_t>, bool>> state;
  for (const Recorder_t::Event_t& e : recorder.events) {
    auto& [group, waiting, second] = state[e.map];
    if (e.kind == 'G') {
      ASSERT_TRUE(waiting.empty()) << "group " << group << " of " << e.map << " left lines for later";
      group = e.value;
      second = false;
    }
    if (e.kind != 'L') continue;
    if (e.value == 0) {
      ASSERT_FALSE(second) << "a first pass after the second in group " << group;
      if (e.again) waiting.insert(e.feature);
    } else {
      second = true;
      const auto found = waiting.find(e.feature);
      ASSERT_NE(found, waiting.end()) << "a second pass of a line that did not ask for one";
      waiting.erase(found);
      ++seconds;
    }
  }
  for (const auto& [id, s] : state) EXPECT_TRUE(std::get<1>(s).empty()) << id;
  EXPECT_GT(seconds, 50u);
}

// Each map's resolution, search area and filters.
using MapState_t = std::tuple<std::uint8_t, geo::Box_t, mpl::FeatureTypeFilter_t, mpl::FeatureTypeFilter_t,
                              mpl::FeatureTypeFilter_t>;
std::map<std::uint32_t, MapState_t> StatesOf(DenseTileRig_t& rig) {
  std::map<std::uint32_t, MapState_t> states;
  const auto add = [&](mpl::Map_t& m) {
    if (!m.IsOpen()) return;
    states[m.GetMapId()] = {m.GetResolution(), m.GetSearchArea(), m.GetAreaFilter(), m.GetLineFilter(),
                            m.GetPointFilter()};
  };
  add(rig.cache.GetMapFactory().GetBaseMap());
  for (mpl::MapReference_t* reference : rig.cache.GetReferences()) add(reference->GetMap());
  return states;
}

TEST_F(DenseRenderer, MapsAndTheLineClipAreAsBeforeAfterRenderingAndAfterAnAbort) {
  const geo::Position_t edge(DenseCellCentre(1, 0).GetLatitude(), mapkit::kDenseWest);
  // Abort where the basemap pass has the line canvas clipped, in the middle
  // of the detail maps' areas, in their points; and no abort.
  struct Case_t {
    const char* name;
    char kind;
    bool basemap;
  };
  const Case_t cases[] = {{"basemap areas", 'A', true}, {"detail lines", 'L', false}, {"detail points", 'P', false},
                          {"none", 0, false}};
  for (const Case_t& c : cases) {
    DenseTileRig_t rig(mapkit::kDenseProductKey, edge);
    // Bring the maps in first, so that their states can be taken.
    rig.Make()->Render(true, false);
    LayerOf(rig.area).GetDibSection().Fill(0);
    LayerOf(rig.line).GetDibSection().Fill(0);
    const auto before = StatesOf(rig);
    ASSERT_GT(before.size(), 1u);
    Recorder_t recorder;
    int seen = 0;
    recorder.onEvent = [&](const Recorder_t::Event_t& e) {
      if (e.kind == c.kind && (e.map == mapkit::kDenseBasemapId) == c.basemap && ++seen == 3) rig.cancel.Signal();
    };
    auto renderer = rig.Make({{}, nullptr, &recorder});
    if (c.kind) {
      EXPECT_THROW(renderer->Render(true, false), map::RenderAborted_t) << c.name;
    } else {
      EXPECT_EQ(renderer->Render(true, false), 24);
    }
    EXPECT_EQ(StatesOf(rig), before) << c.name;
    // What was drawn stays; the line canvas draws everywhere again.
    EXPECT_NE(rig.AreaPixel(kDenseTile / 2, kDenseTile / 2), 0u) << c.name;
    gdi::RenderIntf_t& line = rig.line.GetRenderer();
    line.SetSolidBrush(gdi::Color_t(0xFF123456u));
    line.FillRectangle(gdi::Rect_t(0, 0, kDenseTile, kDenseTile));
    for (const int x : {2, kDenseTile / 2, kDenseTile - 3})
      EXPECT_EQ(rig.LinePixel(x, kDenseTile / 2) & 0xFF000000u, 0xFF000000u) << c.name << " at " << x;
  }
}

// Pixels of the tile across the grid's western edge: x below the middle is
// basemap only, above it detail maps.
TEST_F(DenseRenderer, DetailAreasCoverTheBasemapsAndBasemapLinesStayOutsideThem) {
  const geo::Position_t edge(DenseCellCentre(1, 0).GetLatitude(), mapkit::kDenseWest);
  DenseTileRig_t basemapOnly(mapkit::kDenseProductKey, edge);
  basemapOnly.Make()->Render(false, false);
  DenseTileRig_t rig(mapkit::kDenseProductKey, edge);
  Recorder_t recorder;
  // The line canvas as the basemap pass leaves it: before the first detail
  // map's areas.
  std::optional<gdi::DibSection_t> afterBasemap;
  recorder.onEvent = [&](const Recorder_t::Event_t& e) {
    if (!afterBasemap && e.kind == 'S' && e.map != mapkit::kDenseBasemapId)
      afterBasemap = LayerOf(rig.line).GetDibSection();
  };
  rig.Make({{}, nullptr, &recorder})->Render(true, false);
  ASSERT_TRUE(afterBasemap);
  const int middle = int(rig.scale.Projector().MapToScreen(edge).x);
  ASSERT_GT(middle, 100);
  ASSERT_LT(middle, kDenseTile - 100);
  int westSame = 0, westAll = 0, eastSame = 0, eastAll = 0, basemapEast = 0, basemapWest = 0;
  for (int y = 4; y < kDenseTile; y += 8) {
    for (int x = 4; x < kDenseTile; x += 8) {
      if (std::abs(x - middle) < 24) continue;
      const bool same = rig.AreaPixel(x, y) == basemapOnly.AreaPixel(x, y);
      const bool drawn = (afterBasemap->GetPixel(x, y) >> 24) != 0;
      if (x < middle) {
        ++westAll;
        westSame += same;
        basemapWest += drawn;
      } else {
        ++eastAll;
        eastSame += same;
        basemapEast += drawn;
      }
    }
  }
  EXPECT_GT(westSame * 100, westAll * 95);
  EXPECT_LT(eastSame * 100, eastAll * 50);
  EXPECT_GT(basemapWest, 10);
  EXPECT_EQ(basemapEast, 0);
}

TEST_F(DenseRenderer, ReliefShadingDarkensTheSlopesOfTheElevationMap) {
  const mapkit::DenseMap& hill = maptest::DenseProductOnce().details[ElevationMapIndex()];
  ASSERT_TRUE(hill.elevation);
  // The hill's top is the map's centre: the tile's north-western quarter
  // faces the light, its south-eastern quarter turns away from it.
  const geo::Position_t top(hill.box.south + (hill.box.north - hill.box.south) / 2,
                            hill.box.west + (hill.box.east - hill.box.west) / 2);
  const auto luminance = [](std::uint32_t p) { return int((p >> 16) & 0xFF) + int((p >> 8) & 0xFF) + int(p & 0xFF); };
  DenseTileRig_t flat(mapkit::kDenseProductKey, top);
  flat.Make()->Render(true, false);
  DenseTileRig_t shaded(mapkit::kDenseProductKey, top);
  shaded.Make()->Render(true, true);
  long lighter = 0, darkerNorthWest = 0, darkerSouthEast = 0;
  for (int y = 2; y < kDenseTile; y += 4) {
    for (int x = 2; x < kDenseTile; x += 4) {
      const int d = luminance(flat.AreaPixel(x, y)) - luminance(shaded.AreaPixel(x, y));
      lighter += d < 0;
      if (x < kDenseTile / 2 - 32 && y < kDenseTile / 2 - 32) darkerNorthWest += d;
      if (x > kDenseTile / 2 + 32 && y > kDenseTile / 2 + 32) darkerSouthEast += d;
    }
  }
  EXPECT_EQ(lighter, 0);
  EXPECT_GT(darkerSouthEast, 0);
  EXPECT_GT(darkerSouthEast, 2 * darkerNorthWest);
}

TEST_F(DenseRenderer, ASymbolAcrossTheTileEdgeIsDrawn) {
  DenseTileRig_t rig(mapkit::kDenseProductKey, DenseCellCentre(1, 1));
  // Points only: the line canvas then shows nothing but symbols.
  rig.areaGroups.clear();
  rig.lineGroups.clear();
  Recorder_t recorder;
  rig.Make({{}, nullptr, &recorder})->Render(true, false);
  const map::ProjectorIntf_t& projector = rig.scale.Projector();
  int across = 0;
  for (const Recorder_t::Event_t& e : recorder.events) {
    if (e.kind != 'P') continue;
    const gdi::Point_t at = projector.MapToScreen(e.position);
    // Its centre outside, within half a symbol of the edge.
    const bool east = at.x >= kDenseTile && at.x < kDenseTile + 5 && at.y > 8 && at.y < kDenseTile - 8;
    const bool south = at.y >= kDenseTile && at.y < kDenseTile + 5 && at.x > 8 && at.x < kDenseTile - 8;
    if (!east && !south) continue;
    ++across;
    int inked = 0;
    for (int d = -3; d <= 3; ++d) {
      const std::uint32_t p = east ? rig.LinePixel(kDenseTile - 1, int(at.y) + d) : rig.LinePixel(int(at.x) + d, kDenseTile - 1);
      inked += (p >> 24) != 0;
    }
    EXPECT_GT(inked, 0) << at.x << "," << at.y;
  }
  EXPECT_GT(across, 0);
}

// A detail map of a road of one point and one of two.
class OnePointLine : public maptest::MapCacheProducts {};

TEST_F(OnePointLine, ALineOfOnePointNeverReachesTheFeatureRenderer) {
  maptest::DetailSpec_t detail = Column(1, 1);
  mapkit::ClassicPoly single;
  single.type = 0x06;
  single.dlon = static_cast<std::int16_t>((0x0A200000 - maptest::kBaseLon) / 0x1000);
  mapkit::ClassicPoly pair = single;
  pair.dlat = 2;
  pair.deltas = {{1, 1}};
  detail.lines = {single, pair};
  InstallMaps({detail});
  const geo::Position_t centre(maptest::kBaseLat, 0x0A200000);
  DenseTileRig_t rig(kTopo, centre);
  Recorder_t recorder;
  rig.Make({{}, nullptr, &recorder})->Render(true, false);
  ASSERT_EQ(rig.cache.GetReferences().size(), 1u);
  // The map holds both; only the road of two points was handed on.
  mpl::Map_t& map = (*rig.cache.GetReferences().begin())->GetMap();
  std::vector<std::size_t> held;
  for (const mpl::Line_t& line : map.FindLines(mpl::Criteria_t{}))
    if (line.type == 0x06) held.push_back(line.polygon.size());
  std::sort(held.begin(), held.end());
  ASSERT_EQ(held, (std::vector<std::size_t>{1, 2}));
  ASSERT_FALSE(recorder.points.empty());
  for (std::size_t n : recorder.points) EXPECT_EQ(n, 2u);
}

}  // namespace
