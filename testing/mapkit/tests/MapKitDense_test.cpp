// The dense generated product: the same seed gives the same bytes, and the
// installed product opens through the map layer with the objects it states.

#include "mapkit/MapKitDense.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>
#include <memory>
#include <optional>
#include <utility>

#include "mpl/MDB_pub_dem.h"
#include "mpl/MDB_pub_light.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_Navaid.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

const mapkit::DenseProduct& DenseOnce() {
  static const mapkit::DenseProduct product = mapkit::GenerateDense({});
  return product;
}

TEST(MapKitDense, TheSameSeedAndDensityGiveTheSameBytes) {
  const mapkit::DenseProduct again = mapkit::GenerateDense({});
  const mapkit::DenseProduct& once = DenseOnce();
  EXPECT_EQ(again.productFile, once.productFile);
  EXPECT_EQ(again.marineProductFile, once.marineProductFile);
  EXPECT_EQ(again.basemap.image, once.basemap.image);
  EXPECT_EQ(again.marine.image, once.marine.image);
  ASSERT_EQ(again.details.size(), once.details.size());
  for (std::size_t i = 0; i < once.details.size(); ++i) EXPECT_EQ(again.details[i].image, once.details[i].image) << i;

  mapkit::DenseOptions other;
  other.seed = 2;
  EXPECT_NE(mapkit::GenerateDense(other).details[0].image, once.details[0].image);
  other.seed = 1;
  other.density = 0.5;
  const mapkit::DenseProduct half = mapkit::GenerateDense(other);
  EXPECT_LT(half.details[0].level0.lines * 3, once.details[0].level0.lines * 2);
}

TEST(MapKitDense, EveryCellHoldsATilesWorthOfObjects) {
  const mapkit::DenseProduct& p = DenseOnce();
  ASSERT_EQ(p.details.size(), 4u);
  int withElevation = 0;
  for (const mapkit::DenseMap& m : p.details) {
    ASSERT_EQ(m.cells.size(), 4u);
    for (const mapkit::DenseCounts& c : m.cells) {
      // Objects that the level's rounding shrinks to nothing are dropped.
      EXPECT_GE(c.areas, 280u);
      EXPECT_LE(c.areas, 300u);
      EXPECT_GE(c.lines, 580u);
      EXPECT_LE(c.lines, 600u);
      EXPECT_EQ(c.points, 150u);
    }
    EXPECT_GT(m.level1.lines, 0u);
    EXPECT_LT(m.level1.lines, m.level0.lines / 4);
    withElevation += m.elevation ? 1 : 0;
  }
  EXPECT_EQ(withElevation, 1);
  // Twice as dense still fits a subdivision; a single map is its own centre.
  const mapkit::DenseProduct dense = mapkit::GenerateDense({3, 2.0, 1, 1});
  ASSERT_EQ(dense.details.size(), 1u);
  EXPECT_GE(dense.details[0].cells.at(0).lines, 1160u);
  EXPECT_EQ(dense.details[0].cells.at(0).points, 300u);
  EXPECT_TRUE(dense.details[0].elevation);
  EXPECT_THROW(mapkit::GenerateDense({1, 0.0, 2, 2}), std::invalid_argument);
  EXPECT_THROW(mapkit::GenerateDense({1, 1.0, 0, 2}), std::invalid_argument);
}

// The dense products installed in a private machine store.
class DenseInstalled : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new std::filesystem::path(vdtest::MakeTempDir("dense"));
    mapkit::InstallDense(DenseOnce(), *s_dir / "maps", *s_dir / "machine.sqlite");
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    std::shared_ptr<win::RegStore_t> store;
    ASSERT_EQ(win::RegStore_t::Open((*s_dir / "machine.sqlite").wstring(), true, store), 0u);
    const win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
    tdb::ProductDir_t::ResetInstance(&root);
  }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  static geo::Box_t BoxOf(const mapkit::DenseBox& b) { return geo::Box_t(b.north, b.south, b.east, b.west); }

  struct Found {
    std::map<std::uint16_t, int> areas, lines, points;
    int areaCount = 0, lineCount = 0, pointCount = 0;
  };
  static Found Enumerate(mpl::Map_t& map, std::uint8_t bits, const geo::Box_t& box) {
    Found f;
    mpl::Criteria_t c;
    c.resolution = bits;
    c.searchArea = box;
    for (const mpl::Area_t& a : map.FindAreas(c)) {
      ++f.areas[a.type];
      ++f.areaCount;
    }
    for (const mpl::Line_t& l : map.FindLines(c)) {
      ++f.lines[l.type];
      ++f.lineCount;
    }
    for (const mpl::Point_t& p : map.FindPoints(c)) {
      ++f.points[p.type];
      ++f.pointCount;
    }
    return f;
  }

  static std::filesystem::path* s_dir;
};
std::filesystem::path* DenseInstalled::s_dir = nullptr;

TEST_F(DenseInstalled, TheBasemapIndexesEveryDetailMapAndTheMapsOpen) {
  const mapkit::DenseProduct& p = DenseOnce();
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseProductKey);
  const mapkit::DenseBox& grid = p.details.front().box;
  factory.OpenBaseMap(geo::Position_t(grid.south, grid.east), 20, L"");
  ASSERT_TRUE(factory.GetBaseMap().IsOpen());
  EXPECT_EQ(factory.GetBaseMap().GetMapId(), mapkit::kDenseBasemapId);
  EXPECT_EQ(factory.GetMapIndex().GetSize(), p.details.size());

  // The whole basemap: its background, a definition area per detail map,
  // and roads, rivers and cities.
  const Found base = Enumerate(factory.GetBaseMap(), 20, BoxOf(p.box));
  EXPECT_EQ(base.areas.at(0x4B), 1);
  EXPECT_EQ(base.areas.at(0x4A), static_cast<int>(p.details.size()) + 1);  // and the chart's
  EXPECT_GT(base.lines.at(0x01) + base.lines.at(0x02), 20);
  EXPECT_GT(base.lines.at(0x1F), 10);
  EXPECT_EQ(base.pointCount, static_cast<int>(p.basemap.level0.points));

  factory.SetViewBox(BoxOf(p.box));
  EXPECT_EQ(factory.GetMapsInView().size(), p.details.size());
  for (const mapkit::DenseMap& d : p.details) {
    mpl::Map_t map;
    factory.OpenMapAt(map, geo::Position_t(d.box.south + mapkit::kDenseCell / 2, d.box.west + mapkit::kDenseCell / 2), L"", 24);
    ASSERT_TRUE(map.IsOpen());
    EXPECT_EQ(map.GetMapId(), d.id);
    EXPECT_EQ(map.HasElevationData(), d.elevation) << d.id;
    // One cell is one 512 x 512 tile at 128 units per pixel; its objects keep
    // a unit inside it, so half a unit less finds them and no neighbour's.
    const mapkit::DenseBox cell{d.box.north, d.box.west + mapkit::kDenseCell, d.box.north - mapkit::kDenseCell, d.box.west};
    const Found f = Enumerate(map, 24, geo::Box_t(cell.north - 0x80, cell.south + 0x80, cell.east - 0x80, cell.west + 0x80));
    EXPECT_EQ(f.areaCount, static_cast<int>(d.cells[0].areas)) << d.id;
    EXPECT_EQ(f.lineCount, static_cast<int>(d.cells[0].lines)) << d.id;
    EXPECT_EQ(f.pointCount, static_cast<int>(d.cells[0].points)) << d.id;
    // Many area categories, roads of seven classes, contours of all three.
    EXPECT_GE(f.areas.size(), 30u);
    for (std::uint16_t t : {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x20, 0x21, 0x22}) EXPECT_GT(f.lines.count(t), 0u) << t;
    EXPECT_EQ(f.areas.at(0x4B), 1);
    // The upper level holds fewer.
    const Found upper = Enumerate(map, 22, BoxOf(d.box));
    EXPECT_EQ(upper.lineCount, static_cast<int>(d.level1.lines));
    EXPECT_LT(upper.lineCount, f.lineCount);
  }
}

TEST_F(DenseInstalled, RoadsCarryShieldCodesAndPointsLabels) {
  const mapkit::DenseProduct& p = DenseOnce();
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseProductKey);
  const mapkit::DenseBox& d = p.details.front().box;
  factory.OpenBaseMap(geo::Position_t(d.south, d.east), 20, L"");
  mpl::Map_t map;
  factory.OpenMapAt(map, geo::Position_t(d.north - 0x100, d.west + 0x100), L"", 24);
  ASSERT_TRUE(map.IsOpen());
  mpl::Criteria_t c;
  c.searchArea = BoxOf(d);
  int shields = 0, named = 0, contourValues = 0;
  for (const mpl::Line_t& l : map.FindLines(c)) {
    const std::wstring raw = map.GetLabelText(l.label, 0);
    if (l.type <= 3 && !raw.empty() && raw[0] == static_cast<wchar_t>(l.type)) ++shields;
    if (l.type >= 4 && l.type <= 7 && raw.size() > 3) ++named;
    if (l.type >= 0x20 && l.type <= 0x22 && !raw.empty() && raw.find_first_not_of(L"0123456789") == std::wstring::npos) ++contourValues;
  }
  EXPECT_GT(shields, 100);
  EXPECT_GT(named, 100);
  EXPECT_GT(contourValues, 100);
  int labelled = 0;
  for (const mpl::Point_t& pt : map.FindPoints(c)) labelled += map.GetLabelText(static_cast<std::uint32_t>(pt.label), 0).empty() ? 0 : 1;
  EXPECT_EQ(labelled, static_cast<int>(p.details.front().level0.points));
}

TEST_F(DenseInstalled, TheElevationMapHoldsAHill) {
  const mapkit::DenseProduct& p = DenseOnce();
  const auto it = std::find_if(p.details.begin(), p.details.end(), [](const mapkit::DenseMap& m) { return m.elevation; });
  ASSERT_NE(it, p.details.end());
  const mapkit::DenseBox& b = it->box;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseProductKey);
  factory.OpenBaseMap(geo::Position_t(b.south, b.east), 20, L"");
  mpl::Map_t map;
  const std::int32_t midLat = b.south + (b.north - b.south) / 2, midLon = b.west + (b.east - b.west) / 2;
  factory.OpenMapAt(map, geo::Position_t(midLat, midLon), L"", 24);
  ASSERT_TRUE(map.HasElevationData());
  MDB_work_area_tag_type* ctx = map.GetMdbContext();
  std::vector<std::uint8_t> buffer(MDB_dem_buffer_size(ctx, 0) + 0x10000);
  std::uint32_t used = 0;
  ASSERT_EQ(MDB_dem_begin(ctx, 0, buffer.data(), static_cast<std::uint32_t>(buffer.size()), &used), MDB_OK);
  // From the top down the slope towards the north-west corner.
  std::int32_t previous = INT32_MAX, top = 0;
  for (int step = 0; step <= 4; ++step) {
    const std::int32_t span = (b.north - b.south) / 2 - 0x400;
    const scposn_type at{midLat + span * step / 4, midLon - span * step / 4};
    std::int32_t e = 0;
    ASSERT_EQ(MDB_dem_elevation_at(ctx, &at, 0, &e), MDB_OK) << step;
    EXPECT_LT(e, previous) << step;
    // About 1450 m at the top and 60 m at the foot, in the engine's unit.
    if (step == 0) top = e;
    if (step == 4) {
      EXPECT_GT(e, 0);
      EXPECT_GT(top, 15 * e);
    }
    previous = e;
  }
}

TEST_F(DenseInstalled, TheMarineChartHasLightsWithSectorsAndNavaids) {
  const mapkit::DenseProduct& p = DenseOnce();
  EXPECT_EQ(tdb::ProductDir_t::Instance().Find(mapkit::kDenseMarineProductKey).GetMapKind(), 0u);
  EXPECT_EQ(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey).GetMapKind(), 2u);
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseMarineProductKey);
  const mapkit::DenseBox& b = p.marine.box;
  factory.OpenBaseMap(geo::Position_t(b.south, b.east), 20, L"");
  mpl::Map_t chart;
  factory.OpenMapAt(chart, geo::Position_t(b.south + 0x100, b.east - 0x100), L"", 24);
  ASSERT_TRUE(chart.IsOpen());
  EXPECT_EQ(chart.GetMapId(), mapkit::kDenseMarineId);

  std::map<std::uint32_t, const mapkit::DenseLight*> byLabel;
  for (const mapkit::DenseLight& l : p.lights) byLabel[l.label] = &l;
  mpl::Criteria_t c;
  c.searchArea = BoxOf(b);
  int lights = 0, navaids = 0, wedges = 0, sectors = 0, navaidsWithoutLight = 0;
  for (const mpl::Point_t& pt : chart.FindPoints(c)) {
    if (pt.type == 0x107 && pt.subtype == 13) ++wedges;
    if (pt.type != 0x101 && pt.type != 0x102) continue;
    const auto it = byLabel.find(static_cast<std::uint32_t>(pt.label));
    if (it == byLabel.end()) continue;  // the records' own points (below)
    const mapkit::DenseLight& l = *it->second;
    EXPECT_EQ(pt.position.GetLatitude(), l.lat);
    EXPECT_EQ(pt.position.GetLongitude(), l.lon);
    (l.navaid ? navaids : lights) += 1;
    // A light names its record as its detail record, a buoy as its
    // linked navaid record.
    EXPECT_EQ(pt.HasLinkedRecord(), l.navaid) << pt.label;
    EXPECT_EQ(l.navaid ? std::uint32_t(pt.linkedRecord) : pt.detailReference, l.aux) << pt.label;
    const mpl::Navaid_t navaid(chart, pt);
    if (l.kind == 0) {
      EXPECT_TRUE(navaid.GetLights().empty());
      ++navaidsWithoutLight;
      continue;
    }
    ASSERT_EQ(navaid.GetLights().size(), 1u);
    std::size_t coloured = 0;
    for (const MDB_light_sctr_type& s : navaid.GetLights()[0].sectors) coloured += s.colour != 0 ? 1 : 0;
    EXPECT_EQ(coloured, l.sectorCount) << pt.label;
    sectors += static_cast<int>(coloured);
  }
  EXPECT_EQ(lights + navaids, static_cast<int>(p.lights.size()));
  EXPECT_GT(lights, 5);
  EXPECT_GT(navaids, 5);
  EXPECT_GT(navaidsWithoutLight, 0);
  EXPECT_GT(sectors, 20);
  EXPECT_EQ(wedges, 1);
  const Found f = Enumerate(chart, 24, BoxOf(b));
  EXPECT_GT(f.areas.at(0x28), 0);
  EXPECT_GT(f.lines.at(0x15), 0);
}

// The chart's coloured area, styled lines and navaid, read through the
// access layer: exactly what was written.
TEST_F(DenseInstalled, TheChartsMarineRecordsReadAsWritten) {
  const mapkit::DenseProduct& p = DenseOnce();
  const mapkit::DenseMarineRecords& r = p.records;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseMarineProductKey);
  const mapkit::DenseBox& b = p.marine.box;
  factory.OpenBaseMap(geo::Position_t(b.south, b.east), 20, L"");
  mpl::Map_t chart;
  factory.OpenMapAt(chart, geo::Position_t(b.south + 0x100, b.east - 0x100), L"", 24);
  ASSERT_TRUE(chart.IsOpen());
  mpl::Criteria_t c;
  c.searchArea = BoxOf(b);

  int areas = 0, charts = 0;
  for (const mpl::Area_t& a : chart.FindAreas(c)) {
    if (a.type == 0x81 && a.subtype == 4) {
      // The chart's coverage, linked to its chart record.
      ++charts;
      EXPECT_EQ(a.linkedRecord, std::int32_t(r.chartRecord));
      EXPECT_EQ(a.label, r.chartLabel);
      EXPECT_EQ(a.value.kind, 11);
      EXPECT_EQ(a.value.unit, 2);
      EXPECT_EQ(a.value.second, r.chartLabel);
      EXPECT_EQ(a.bounds.north, r.chartBox[0]);
      EXPECT_EQ(a.bounds.east, r.chartBox[1]);
      EXPECT_EQ(a.bounds.south, r.chartBox[2]);
      EXPECT_EQ(a.bounds.west, r.chartBox[3]);
      continue;
    }
    if (a.type != 0x81) {
      EXPECT_EQ(a.fillKind, 0) << a.type;
      EXPECT_EQ(a.linkedRecord, -1) << a.type;
      continue;
    }
    ++areas;
    EXPECT_EQ(a.fillKind, 5);
    EXPECT_EQ(a.colourCode, r.areaColour);
    EXPECT_EQ(a.linkedRecord, -1);
    EXPECT_EQ(a.bounds.north, r.areaBox[0]);
    EXPECT_EQ(a.bounds.east, r.areaBox[1]);
    EXPECT_EQ(a.bounds.south, r.areaBox[2]);
    EXPECT_EQ(a.bounds.west, r.areaBox[3]);
  }
  EXPECT_EQ(areas, 1);
  EXPECT_EQ(charts, 1);

  std::map<std::int32_t, mpl::Line_t> lines;
  for (const mpl::Line_t& l : chart.FindLines(c)) {
    if (l.type == 0x4D) lines[l.polygon.at(0).GetLatitude()] = l;
  }
  ASSERT_EQ(lines.size(), 3u);
  const mpl::Line_t& linked = lines.at(r.lineLat[0]);
  const mpl::Line_t& own = lines.at(r.lineLat[1]);
  const mpl::Line_t& depth = lines.at(r.lineLat[2]);
  for (const mpl::Line_t* l : {&linked, &own}) {
    EXPECT_EQ(l->styleKind, 4);
    EXPECT_EQ(l->tickSide, 3);
    EXPECT_EQ(l->colourCode, r.lineColour);
    EXPECT_EQ(l->patternCode, r.linePattern);
    EXPECT_FALSE(chart.HasDepthRecord(*l));
  }
  EXPECT_EQ(linked.linkedRecord, std::int32_t(r.linkedRecord));
  EXPECT_EQ(own.linkedRecord, -1);
  EXPECT_EQ(chart.GetLinkedLineCodes(linked), std::make_optional(std::make_pair(r.linkedColour, r.linkedPattern)));
  EXPECT_EQ(chart.GetLinkedLineCodes(own), std::nullopt);
  EXPECT_EQ(depth.styleKind, 0);
  EXPECT_EQ(depth.detailKind, 2);
  EXPECT_EQ(depth.detailIndex, std::int32_t(r.depthRecord));
  ASSERT_TRUE(chart.HasDepthRecord(depth));
  EXPECT_EQ(chart.GetDepthRecord(depth), std::make_pair(r.depthFlags, std::uint32_t(r.depthValue)));

  std::map<std::int32_t, mpl::Point_t> points;
  for (const mpl::Point_t& pt : chart.FindPoints(c)) points[pt.label] = pt;
  const mpl::Point_t& buoy = points.at(std::int32_t(r.navaidLabel));
  EXPECT_EQ(buoy.type, 0x102);
  EXPECT_EQ(buoy.position, geo::Position_t(r.navaidLat, r.navaidLon));
  EXPECT_TRUE(buoy.HasLinkedRecord());
  EXPECT_EQ(buoy.linkedRecord, std::int32_t(r.navaidRecord));
  const mpl::Navaid_t navaid(chart, buoy);
  EXPECT_EQ(navaid.GetAuxReference(), r.navaidRecord);
  EXPECT_EQ(navaid.GetPrimaryAttribute(), 8);
  EXPECT_EQ(navaid.GetAuxInfo().pattern, r.navaidPattern);
  EXPECT_EQ(navaid.GetAuxInfo().colour_code, r.navaidColour);
  EXPECT_EQ(navaid.GetAuxInfo().topmark, r.navaidTopmark);
  ASSERT_EQ(navaid.GetLights().size(), 1u);
  std::vector<std::vector<int>> sectors;
  for (const MDB_light_sctr_type& s : navaid.GetLights()[0].sectors) sectors.push_back({s.start, s.end, s.colour, s.range});
  EXPECT_EQ(sectors, (std::vector<std::vector<int>>{{100, 1200, 1, 25}, {1200, 2400, 2, 25}, {2400, 100, 4, 25}}));
  EXPECT_EQ(navaid.GetFirstSectorColour(), 1);
  mpl::Clearance_t clearance(0, 0, 0, 0, 0);
  chart.GetClearance(buoy, clearance);
  const mpl::Clearance_t expected(r.clearanceFlags, r.clearance[0], r.clearance[1], r.clearance[2], r.clearance[3]);
  EXPECT_DOUBLE_EQ(clearance.vertical, expected.vertical);
  EXPECT_DOUBLE_EQ(clearance.maxVertical, expected.maxVertical);
  EXPECT_DOUBLE_EQ(clearance.horizontal, expected.horizontal);
  EXPECT_DOUBLE_EQ(clearance.open, expected.open);

  // The damaged records: the point is found, its record is none, and a
  // navaid of it fails with the engine's status.
  for (const std::uint32_t label : {r.badReferenceLabel, r.tooManyLightsLabel}) {
    const mpl::Point_t& bad = points.at(std::int32_t(label));
    EXPECT_EQ(bad.detail.kind, 0) << label;
    EXPECT_NE(bad.detailReference, 0xFFFFFFFFu) << label;
    try {
      const mpl::Navaid_t none(chart, bad);
      ADD_FAILURE() << "a navaid of a damaged record was built";
    } catch (const mpl::MdbException_t& e) {
      EXPECT_EQ(e.GetCode(), MDB_FAIL) << label;
    }
  }
}

}  // namespace
