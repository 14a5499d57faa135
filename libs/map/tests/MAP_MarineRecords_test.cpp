// The marine records of the dense chart as the map reads them for its
// renderers and its feature properties, and drawn by the program's
// renderers: the records the map engine reads (an area's colour code, a
// line's linked record and style, a navaid's light sectors) reach the
// pixels, through one tile of the renderer and through a display whose
// tiles the tile queue's workers render. Damaged records leave their points
// without sectors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "MAP_DenseRenderSupport.h"
#include "MAP_DenseViewSupport.h"
#include "MAP_QueueLoopSupport.h"
#include "map/features/MAP_FeatureRecords.h"
#include "map/features/MAP_PropertyRecords.h"
#include "map/features/MAP_PropertyUtilities.h"
#include "map/geometry/MAP_ProjectorIntf.h"
#include "map/render/MAP_MapColourTables.h"
#include "map/render/MAP_MapRenderer.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"

namespace {

using PixelAt_t = std::function<std::uint32_t(int x, int y)>;

constexpr std::uint32_t kRgb = 0x00FFFFFFu;

// Sector colours of the renderer by colour kind: 1 red, 2 green, 4 blue.
constexpr std::uint32_t kRed = 0xFF0000u, kGreen = 0x00FF00u, kBlue = 0x0000FFu;

struct SeenSectors_t : map::RenderObserverIntf_t {
  std::vector<std::int32_t> labels;
  void OnSector(const mpl::Point_t& point) override { labels.push_back(point.label); }
};

// The pixel at a compass bearing (degrees clockwise from north) and a
// distance from a centre, as the renderer places a light's arc: a sector's
// arc lies opposite its bearings (seen from the sea).
gdi::Point_t AtBearing(const gdi::Point_t& centre, double degrees, double radius) {
  const double a = (degrees + 180.0) * std::numbers::pi / 180.0;
  return gdi::Point_t(float(centre.x + radius * std::sin(a)), float(centre.y - radius * std::cos(a)));
}

// Colours as the picture has them, opaque: anti-aliased pens mix with what
// lies beneath, so colours are compared by distance.
int Distance(std::uint32_t a, std::uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
  return d;
}

// A sector pixel: its colour's own channel well above the other two.
bool IsSectorColour(std::uint32_t p, std::uint32_t rgb) {
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  switch (rgb) {
    case kRed: return r > 90 && r > 2 * std::max(g, b);
    case kGreen: return g > 90 && g > 2 * std::max(r, b);
    default: return b > 90 && b > 2 * std::max(r, g);
  }
}

// Whether a pixel within one pixel of `at` has a sector's colour.
bool SectorNear(const PixelAt_t& pixel, const gdi::Point_t& at, std::uint32_t rgb) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (IsSectorColour(pixel(int(std::lround(at.x)) + dx, int(std::lround(at.y)) + dy), rgb)) return true;
  return false;
}

// Whether a one-pixel pen of colour `rgb` crosses column x near row y: a
// pixel there is clearly nearer the pen's colour than the ground beside it
// (a pen between two rows gives each half its colour).
bool PenNear(const PixelAt_t& pixel, int x, int y, std::uint32_t rgb) {
  const int ground = std::max(Distance(pixel(x, y - 7), rgb), Distance(pixel(x, y + 7), rgb));
  for (int dy = -1; dy <= 1; ++dy)
    if (Distance(pixel(x, y + dy), rgb) * 3 <= ground * 2) return true;
  return false;
}

// What the marine records of the chart look like in a picture of it; the
// projector places map positions on the picture, all of them inside it.
void ExpectMarineRecordsDrawn(const PixelAt_t& pixel, const map::ProjectorIntf_t& projector, const char* how) {
  const mapkit::DenseMarineRecords& r = maptest::DenseProductOnce().records;
  // The navaid's three sectors at radius 100 (range 25): red 100-1200,
  // green 1200-2400, blue 2400-100 (tenths of a degree).
  const gdi::Point_t navaid = projector.MapToScreen(geo::Position_t(r.navaidLat, r.navaidLon));
  struct Bearing_t {
    double degrees;
    std::uint32_t rgb;
  };
  for (const Bearing_t& b : {Bearing_t{30, kRed}, Bearing_t{65, kRed}, Bearing_t{100, kRed}, Bearing_t{150, kGreen},
                             Bearing_t{180, kGreen}, Bearing_t{220, kGreen}, Bearing_t{270, kBlue},
                             Bearing_t{320, kBlue}, Bearing_t{355, kBlue}}) {
    EXPECT_TRUE(SectorNear(pixel, AtBearing(navaid, b.degrees, 100), b.rgb)) << how << ": bearing " << b.degrees;
    // Only the sector's own colour on its arc.
    for (const std::uint32_t other : {kRed, kGreen, kBlue})
      if (other != b.rgb) {
        EXPECT_FALSE(SectorNear(pixel, AtBearing(navaid, b.degrees, 100), other)) << how << ": bearing " << b.degrees;
      }
  }

  // The area in the map colour of its code, over most of its inside.
  const std::uint32_t areaRgb = map::GetMapColour(r.areaColour).GetValue() & kRgb;
  const gdi::Point_t ne = projector.MapToScreen(geo::Position_t(r.areaBox[0], r.areaBox[1]));
  const gdi::Point_t sw = projector.MapToScreen(geo::Position_t(r.areaBox[2], r.areaBox[3]));
  int inside = 0, coloured = 0;
  for (float y = ne.y + 6; y < sw.y - 6; y += 7)
    for (float x = sw.x + 6; x < ne.x - 6; x += 7, ++inside)
      coloured += Distance(pixel(int(x), int(y)), areaRgb) < 24 ? 1 : 0;
  EXPECT_GT(inside, 50) << how;
  EXPECT_GT(coloured, inside * 2 / 3) << how << ": the area's colour";

  // The linked line in the colour of its linked record, without ticks; the
  // same style without the link in its own colour, with ticks.
  const std::uint32_t linkedRgb = map::GetMapColour(r.linkedColour).GetValue() & kRgb;
  const std::uint32_t ownRgb = map::GetMapColour(r.lineColour).GetValue() & kRgb;
  const gdi::Point_t west = projector.MapToScreen(geo::Position_t(r.lineLat[0], r.lineWest));
  const gdi::Point_t east = projector.MapToScreen(geo::Position_t(r.lineLat[0], r.lineEast));
  const int linkedY = int(west.y);
  const int ownY = int(projector.MapToScreen(geo::Position_t(r.lineLat[1], r.lineWest)).y);
  int along = 0, linkedOn = 0, linkedBeside = 0, ownOn = 0, ownBeside = 0;
  for (int x = int(west.x) + 4; x < int(east.x) - 4; ++x, ++along) {
    linkedOn += PenNear(pixel, x, linkedY, linkedRgb) ? 1 : 0;
    ownOn += PenNear(pixel, x, ownY, ownRgb) ? 1 : 0;
    // Ticks reach 4 pixels to either side: 3 pixels off the line a tick's
    // pixel is clearly nearer the pen's colour than the row's ground a few
    // pixels along (a tick between two columns gives each half its colour).
    for (const int dy : {-3, 3}) {
      const auto tick = [&](int y, std::uint32_t rgb) {
        const std::uint32_t p = pixel(x, y + dy);
        int ground = 0;
        std::uint32_t groundPixel = 0;
        for (const int dx : {-3, -2, 2, 3}) {
          const std::uint32_t g = pixel(x + dx, y + dy);
          if (Distance(g, rgb) > ground) {
            ground = Distance(g, rgb);
            groundPixel = g;
          }
        }
        return Distance(p, rgb) * 3 <= ground * 2 && Distance(p, rgb) <= Distance(p, groundPixel);
      };
      // The linked line's colour lies near the sea's: there even a tick
      // that gives a pixel half its colour comes within 80 of it, and the
      // ground does not.
      linkedBeside += Distance(pixel(x, linkedY + dy), linkedRgb) < 80 ? 1 : 0;
      ownBeside += tick(ownY, ownRgb) ? 1 : 0;
    }
  }
  EXPECT_GT(along, 80) << how;
  EXPECT_GT(linkedOn, along * 3 / 4) << how << ": the linked line's pen";
  EXPECT_GT(ownOn, along * 3 / 4) << how << ": the own style's pen";
  EXPECT_EQ(linkedBeside, 0) << how << ": ticks on the linked line";
  EXPECT_GT(ownBeside, 4) << how << ": ticks on the line of its own style";
}

class MarineRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    maptest::UseDenseProducts();
    map::DisplaySettings_t::Instance().SetDisplaySectors(true);
  }
  void TearDown() override {
    map::DisplaySettings_t::Instance().SetDisplaySectors(m_sectors);
    tdb::ProductDir_t::ResetInstance();
  }
  static geo::Position_t ViewCentre() {
    const mapkit::DenseMarineRecords& r = maptest::DenseProductOnce().records;
    // Half a pixel off the level's grid, so that one-pixel pens cover whole
    // pixels at the tile's scale.
    return geo::Position_t(r.navaidLat - 50 * 256 + 64, r.navaidLon - 60 * 256);
  }
  // The chart, opened through a factory of the fixture's own.
  mpl::Map_t& OpenChart() {
    m_factory.SetProduct(mapkit::kDenseMarineProductKey);
    m_factory.OpenBaseMap(ViewCentre(), 20, L"");
    m_factory.OpenMapAt(m_chart, ViewCentre(), L"", 24);
    return m_chart;
  }
  bool m_sectors = map::DisplaySettings_t::Instance().GetDisplaySectors();
  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  mpl::Map_t m_chart;
};

TEST_F(MarineRecords, TheFeatureRecordsAreTheMapsOwn) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const mapkit::DenseMarineRecords& r = dense.records;
  mpl::Map_t& chart = OpenChart();
  ASSERT_EQ(chart.GetMapId(), mapkit::kDenseMarineId);
  const map::FeatureRecordsIntf_t& records = map::MapFeatureRecords_t::Instance();
  EXPECT_EQ(records.GetProductCode(chart), 0);
  mpl::Criteria_t c;
  c.searchArea = geo::Box_t(dense.marine.box.north, dense.marine.box.south, dense.marine.box.east,
                            dense.marine.box.west);
  int areas = 0, linked = 0, own = 0, depths = 0, navaids = 0;
  for (const mpl::Area_t& a : chart.FindAreas(c)) {
    // The coloured area (the chart's coverage is subtype 4).
    if (a.type != 0x81 || a.subtype != 5) continue;
    const map::AreaRecord_t record = records.ReadArea(chart, a);
    EXPECT_EQ(record.fillKind, 5);
    EXPECT_EQ(record.colourCode, r.areaColour);
    EXPECT_FALSE(record.colourClass);
    ++areas;
  }
  for (const mpl::Line_t& l : chart.FindLines(c)) {
    if (l.type != 0x4D) continue;
    const map::LineRecord_t record = records.ReadLine(chart, l);
    if (record.linked) {
      EXPECT_EQ(record.linked->colourCode, r.linkedColour);
      EXPECT_EQ(record.linked->patternCode, r.linkedPattern);
      ++linked;
    } else if (record.styleKind == 4) {
      EXPECT_EQ(record.tickSide, 3);
      EXPECT_EQ(record.StyleWord(), r.lineColour | (r.linePattern << 8));
      ++own;
    } else {
      ASSERT_TRUE(record.depth);
      EXPECT_EQ(record.depth->flags, r.depthFlags);
      EXPECT_EQ(record.depth->value, std::uint32_t(r.depthValue));
      ++depths;
    }
  }
  for (const mpl::Point_t& p : chart.FindPoints(c)) {
    if (p.label != std::int32_t(r.navaidLabel)) continue;
    const map::PointRecord_t record = records.ReadPoint(chart, p);
    ASSERT_TRUE(record.HasLinkedRecord());
    ASSERT_TRUE(record.navaid);
    EXPECT_EQ(record.navaid->patternCode, r.navaidPattern);
    EXPECT_EQ(record.navaid->colourCode, r.navaidColour);
    EXPECT_EQ(record.navaid->topmark, std::optional<std::uint8_t>(r.navaidTopmark));
    const map::PointIconFacts_t facts = map::MakePointIconFacts(chart, p, record, 0);
    ASSERT_TRUE(facts.navaid);
    EXPECT_EQ(facts.navaid->linkedRecordIndex, r.navaidRecord);
    ++navaids;
  }
  EXPECT_EQ(std::vector<int>({areas, linked, own, depths, navaids}), std::vector<int>({1, 1, 1, 1, 1}));
}

TEST_F(MarineRecords, ThePropertyReadsAreTheMapsOwn) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const mapkit::DenseMarineRecords& r = dense.records;
  mpl::Map_t& chart = OpenChart();
  std::map<std::int32_t, mpl::Point_t> points;
  mpl::Criteria_t c;
  for (const mpl::Point_t& p : chart.FindPoints(c)) points[p.label] = p;
  map::MapPropertyReads_t reads(chart);

  const map::PropertyPoint_t buoy = map::MakePropertyPoint(points.at(std::int32_t(r.navaidLabel)));
  EXPECT_TRUE(buoy.HasLinkedRecord());
  EXPECT_EQ(buoy.linkedRecord, std::int32_t(r.navaidRecord));
  EXPECT_EQ(buoy.marine.kind, 0);
  const mpl::Clearance_t clearance = reads.GetClearance(buoy.clearance);
  const mpl::Clearance_t expected(r.clearanceFlags, r.clearance[0], r.clearance[1], r.clearance[2], r.clearance[3]);
  EXPECT_DOUBLE_EQ(clearance.vertical, expected.vertical);
  EXPECT_DOUBLE_EQ(clearance.open, expected.open);

  // A light's detail record is its marine record; it has no clearance.
  const mapkit::DenseLight* light = nullptr;
  for (const mapkit::DenseLight& l : dense.lights)
    if (!l.navaid) light = &l;
  ASSERT_NE(light, nullptr);
  const map::PropertyPoint_t lit = map::MakePropertyPoint(points.at(std::int32_t(light->label)));
  EXPECT_EQ(lit.marine.kind, 7);
  EXPECT_EQ(lit.marine.index, light->aux);
  EXPECT_FALSE(lit.HasLinkedRecord());
  EXPECT_THROW(reads.GetClearance(lit.clearance), mpl::MdbException_t);
}

TEST_F(MarineRecords, TheLightsAndTheNavaidListTheirRecordsProperties) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const mapkit::DenseMarineRecords& r = dense.records;
  mpl::Map_t& chart = OpenChart();
  std::map<std::int32_t, mpl::Point_t> points;
  for (const mpl::Point_t& p : chart.FindPoints(mpl::Criteria_t{})) points[p.label] = p;
  map::MapPropertyReads_t reads(chart);

  const map::PropertyPoint_t buoy = map::MakePropertyPoint(points.at(std::int32_t(r.navaidLabel)));
  EXPECT_EQ(map::GetNavaidProperties(buoy, reads),
            (map::PropertyList_t{{L"Foundation Color", map::GetFoundationColorName(r.navaidColour)},
                                 {L"Light Type", map::GetLightTypeName(r.navaidPattern)},
                                 {L"Light Sector", L"Red, 25nm, 10.0\u00B0 - 120.0\u00B0"},
                                 {L"Light Sector", L"Green, 25nm, 120.0\u00B0 - 240.0\u00B0"},
                                 {L"Light Sector", L"Blue, 25nm, 240.0\u00B0 - 10.0\u00B0"}}));

  // Each light point: its character, then one line per coloured sector, or
  // the colour and range of the light without a sector list.
  int listed = 0, single = 0;
  for (const mapkit::DenseLight& light : dense.lights) {
    if (light.navaid) continue;
    SCOPED_TRACE(light.label);
    const map::PropertyPoint_t lit = map::MakePropertyPoint(points.at(std::int32_t(light.label)));
    ASSERT_EQ(lit.marine.kind, 7);
    const map::PropertyList_t list = map::GetLightProperties(lit.marine, reads);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), (std::pair<std::wstring, std::wstring>(L"Light Type", L"Unknown")));
    if (light.sectorCount == 1) {
      EXPECT_EQ(std::vector(list.begin() + 1, list.end()),
                (map::PropertyList_t{{L"Color", map::GetLightColorName(light.colour)},
                                     {L"Range", std::to_wstring(light.range) + L" nm"}}));
      ++single;
      continue;
    }
    // The three coloured sectors and the gap between the second and the
    // last, which the light leaves unlit.
    ASSERT_EQ(light.sectorCount, 3u);
    ASSERT_EQ(list.size(), 5u);
    const wchar_t* const starts[] = {L"Red, 8nm, ", L"Green, 10nm, ", L"Unlit, ", L"White, 12nm, "};
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(list[1 + i].first, L"Light Sector");
      EXPECT_EQ(list[1 + i].second.rfind(starts[i], 0), 0u) << list[1 + i].second;
    }
    ++listed;
  }
  EXPECT_GT(listed, 0);
  EXPECT_GT(single, 0);
}

TEST_F(MarineRecords, TheChartsAreaNamesItsChartRecordWithUnitAndName) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const mapkit::DenseMarineRecords& r = dense.records;
  mpl::Map_t& chart = OpenChart();
  mpl::Criteria_t c;
  c.searchArea = geo::Box_t(r.chartBox[0], r.chartBox[2], r.chartBox[1], r.chartBox[3]);
  std::optional<map::PropertyFeature_t> coverage;
  for (const mpl::Area_t& a : chart.FindAreas(c))
    if (a.type == 0x81 && a.subtype == 4) coverage = map::MakePropertyFeature(a);
  ASSERT_TRUE(coverage);
  EXPECT_EQ(coverage->marine.kind, 11);
  EXPECT_EQ(coverage->marine.index, r.chartRecord);
  map::MapPropertyReads_t reads(chart);
  const map::ChartInfo_t info = reads.GetChartInfo(coverage->marine.index);
  EXPECT_EQ(info.name, std::int32_t(r.chartLabel));
  EXPECT_EQ(info.soundingUnit, 2);
  const map::PropertyList_t list = map::GetMarineChartProperties(info, reads);
  EXPECT_EQ(list.front(), (std::pair<std::wstring, std::wstring>(L"Chart Name", reads.GetLabelText(r.chartLabel, 0x800))));
  // A record that is not there is the map's error.
  EXPECT_THROW(reads.GetChartInfo(0xFFFFF0u), mpl::MdbException_t);
}

TEST_F(MarineRecords, OneTileOfTheRendererDrawsTheRecordsOfTheMap) {
  maptest::DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ViewCentre());
  rig.Make()->Render(true, false);
  // The line picture (premultiplied) over the area picture.
  const PixelAt_t pixel = [&](int x, int y) -> std::uint32_t {
    if (x < 0 || y < 0 || x >= maptest::kDenseTile || y >= maptest::kDenseTile) return 0;
    const std::uint32_t line = rig.LinePixel(x, y), area = rig.AreaPixel(x, y);
    const std::uint32_t a = line >> 24;
    std::uint32_t out = 0;
    for (int shift : {0, 8, 16})
      out |= std::min<std::uint32_t>(255, ((line >> shift) & 0xFF) + ((area >> shift) & 0xFF) * (255 - a) / 255)
             << shift;
    return out;
  };
  ExpectMarineRecordsDrawn(pixel, rig.scale.Projector(), "one tile");
}

TEST_F(MarineRecords, DamagedRecordsLeaveTheirPointsWithoutSectors) {
  const mapkit::DenseProduct& dense = maptest::DenseProductOnce();
  const mapkit::DenseMarineRecords& r = dense.records;
  maptest::DenseTileRig_t rig(mapkit::kDenseMarineProductKey, ViewCentre());
  SeenSectors_t seen;
  map::MapRendererSources_t sources;
  sources.observer = &seen;
  rig.Make(sources)->Render(true, false);
  int navaid = 0;
  for (const std::int32_t label : seen.labels) {
    EXPECT_NE(label, std::int32_t(r.badReferenceLabel));
    EXPECT_NE(label, std::int32_t(r.tooManyLightsLabel));
    navaid += label == std::int32_t(r.navaidLabel) ? 1 : 0;
  }
  EXPECT_EQ(navaid, 3);
}

TEST_F(MarineRecords, TheTileQueueDrawsTheRecordsOfTheMap) {
  std::unique_ptr<maptest::DenseView_t> view;
  maptest::QueueLoop_t loop(2, [&] { maptest::EndTileQueue(view); });
  loop.ui.Run([&] {
    view = std::make_unique<maptest::DenseView_t>(mapkit::kDenseMarineProductKey, ViewCentre(), 800, 700);
    view->Paint();  // asks for the tiles
  });
  const bool complete = maptest::WaitForTiles(loop.ui, *view);
  loop.ui.Run([&] {
    ASSERT_TRUE(complete);
    view->Paint();
    ExpectMarineRecordsDrawn([&](int x, int y) { return view->Pixel(x, y); }, view->display.GetScale().Projector(),
                             "tile queue");
  });
}

}  // namespace
