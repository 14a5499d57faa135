// The nearest query over the maps of the dense product: points in growing
// passes, lines one per name, the nearest junction and the area under the
// position, each read from the maps through the access layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "geo/GEO_Box.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_Exception.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "map/features/MAP_NearestMap.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_Event.h"

namespace {

class NearestQuery : public ::testing::Test {
 protected:
  void SetUp() override { maptest::UseDenseProducts(); }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // A position inside the first detail map's first cell.
  static geo::Position_t InFirstCell(std::int32_t dlat, std::int32_t dlon) {
    return geo::Position_t(mapkit::kDenseNorth - mapkit::kDenseCell / 2 + dlat,
                           mapkit::kDenseWest + mapkit::kDenseCell / 2 + dlon);
  }
  mpl::Map_t OpenDetail(const geo::Position_t& at) {
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(at, 20, L"");
    mpl::Map_t map;
    m_factory.OpenMapAt(map, at, L"", 24);
    return map;
  }
  map::Nearest_t Query(const geo::Position_t& at, std::uint32_t radius) {
    return map::Nearest_t(geo::Circle_t{at, radius}, {map::Nearest_t::SearchMap_t{OpenDetail(at)}}, 24);
  }

  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
};

// The great-circle distance in map units.
double UnitsBetween(const geo::Position_t& a, const geo::Position_t& b) {
  return geo::GreatCircleDistance(a, b) / (40075016.68557844 / 4294967296.0);
}

// Metres from the position to the nearest point of the polyline.
double UnitsToPolyline(const std::vector<geo::Position_t>& points, const geo::Position_t& at) {
  double best = 1e300;
  for (std::size_t i = 0; i < points.size(); ++i) {
    best = std::min(best, UnitsBetween(points[i], at));
    if (i + 1 == points.size()) break;
    double across = 0.0;
    geo::Position_t foot;
    geo::LegPlace_t where = geo::LegPlace_t::kBeforeStart;
    geo::NearestPointOnLeg(geo::Segment_t(points[i], points[i + 1]), at, across, foot, where);
    if (where == geo::LegPlace_t::kOnLeg) best = std::min(best, UnitsBetween(foot, at));
  }
  return best;
}

// How far out in the circle's box the position lies: 1 on its edge.
double BoxShare(const geo::Position_t& p, const geo::Position_t& centre, std::uint32_t radius) {
  const double dlat = std::abs(static_cast<double>(p.GetLatitude()) - centre.GetLatitude());
  const double dlon = std::abs(static_cast<double>(p.GetLongitude()) - centre.GetLongitude());
  return std::max(dlat, dlon) / radius;
}

TEST_F(NearestQuery, EveryKindIsFoundAndNamedFromTheMap) {
  const map::Nearest_t query = Query(InFirstCell(0, 0), 8000);
  const map::Nearest_t::Results_t results(query, mpl::FeatureTypeFilter_t());
  ASSERT_FALSE(results.points.empty());
  for (const map::Nearest_t::NearestPoint_t& point : results.points) {
    EXPECT_FALSE(point.name.empty());
    EXPECT_LE(point.distance, 8000u);
    ASSERT_TRUE(point.ref.map.IsSet());
    EXPECT_EQ(point.ref.index, static_cast<std::int32_t>(point.point.id));
    EXPECT_EQ(point.ref.objectRef[0], point.ref.map.Get().GetMapId());
  }
  ASSERT_FALSE(results.lines.empty());
  std::set<std::wstring> names;
  bool contour = false;
  for (const map::Nearest_t::NearestLine_t& line : results.lines) {
    EXPECT_TRUE(names.insert(line.name).second) << "one line per name";
    EXPECT_LE(line.distance, 8000u);
    // The dense maps label their land contours with the height in feet.
    if (line.line.type >= 0x20 && line.line.type <= 0x22) {
      contour = true;
      EXPECT_TRUE(line.elevation.IsSet()) << line.name;
      EXPECT_NE(line.name.find(L"height"), std::wstring::npos) << line.name;
    }
  }
  EXPECT_TRUE(contour);
  // The top area, then the areas of the marine types under the position
  // (the dense product has no custom draw types).
  ASSERT_FALSE(results.areas.empty());
  EXPECT_TRUE(results.areas[0].ref.map.IsSet());
  EXPECT_EQ(results.GetCount(), static_cast<int>(results.points.size() + results.type29Points.size() +
                                                 results.lines.size() + results.areas.size()) +
                                    (results.intersection.IsSet() ? 1 : 0));
}

TEST_F(NearestQuery, PassesNeverReportAPointTwiceAndLeaveTheMapAsItWas) {
  mpl::Map_t map = OpenDetail(InFirstCell(0, 0));
  const geo::Box_t searchBefore = map.GetSearchArea();
  const std::uint8_t resolutionBefore = map.GetResolution();
  const map::Nearest_t query(geo::Circle_t{InFirstCell(0, 0), 20000}, {map::Nearest_t::SearchMap_t{map}}, 24);
  const win::Event_t stop(true, false);
  const std::vector<map::Nearest_t::NearestPoint_t> points =
      query.FindNearestPoints(mpl::FeatureTypeFilter_t(), std::wstring(), 1000, stop);
  ASSERT_GT(points.size(), 20u);
  std::set<std::uint32_t> ids;
  for (const map::Nearest_t::NearestPoint_t& point : points) EXPECT_TRUE(ids.insert(point.point.id).second);
  EXPECT_EQ(map.GetSearchArea(), searchBefore);
  EXPECT_FALSE(map.GetExclusionBox().IsSet());
  EXPECT_EQ(map.GetResolution(), resolutionBefore);
}

TEST_F(NearestQuery, ASignalledStopEventEndsThePointSearch) {
  const map::Nearest_t query = Query(InFirstCell(0, 0), 8000);
  win::Event_t stop(true, false);
  stop.Set();
  EXPECT_THROW(query.FindNearestPoints(mpl::FeatureTypeFilter_t(), std::wstring(), 25, stop), glo::Terminate_t);
}

TEST_F(NearestQuery, AnEmptyListOfMapsFindsNothing) {
  const map::Nearest_t query(geo::Circle_t{InFirstCell(0, 0), 8000}, {}, 24);
  const map::Nearest_t::Results_t results(query, mpl::FeatureTypeFilter_t());
  EXPECT_EQ(results.GetCount(), 0);
}

TEST_F(NearestQuery, TwoMapsNamingALineAlikeKeepTheFirstMapsLine) {
  mpl::Map_t map = OpenDetail(InFirstCell(0, 0));
  const geo::Circle_t circle{InFirstCell(0, 0), 8000};
  const map::Nearest_t once(circle, {map::Nearest_t::SearchMap_t{map}}, 24);
  const map::Nearest_t twice(circle, {map::Nearest_t::SearchMap_t{map}, map::Nearest_t::SearchMap_t{map}}, 24);
  const auto a = once.FindNearestLines(false, mpl::FeatureTypeFilter_t());
  const auto b = twice.FindNearestLines(false, mpl::FeatureTypeFilter_t());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].name, b[i].name);
    EXPECT_EQ(a[i].distance, b[i].distance);
  }
}

TEST_F(NearestQuery, MapsWhoseSwitchesAreOffAreSkipped) {
  map::Nearest_t::SearchMap_t entry{OpenDetail(InFirstCell(0, 0))};
  entry.areas = entry.lines = entry.points = false;
  const map::Nearest_t query(geo::Circle_t{InFirstCell(0, 0), 8000}, {entry}, 24);
  EXPECT_EQ(map::Nearest_t::Results_t(query, mpl::FeatureTypeFilter_t()).GetCount(), 0);
}

// At 200 positions the points found are those a scan of every point of the
// map puts within the radius and the circle's box, and the nearest line is the one a scan of
// every line's segments finds nearest. Near the radius the engine's and the
// great-circle measure may differ by a little: points within 2 % of it are
// not judged.
TEST_F(NearestQuery, PointsAndTheNearestLineAgreeWithAScanOfTheMap) {
  mpl::Map_t map = OpenDetail(InFirstCell(0, 0));
  const geo::Box_t bounds = map.GetBounds();
  std::mt19937 random(158);
  const std::uint32_t radius = 6000;
  std::uniform_int_distribution<std::int32_t> lat(bounds.GetSouth() + 4 * radius, bounds.GetNorth() - 4 * radius);
  std::uniform_int_distribution<std::int32_t> lon(bounds.GetWest() + 4 * radius, bounds.GetEast() - 4 * radius);
  const win::Event_t stop(true, false);
  int judgedLines = 0;
  for (int i = 0; i < 200; ++i) {
    const geo::Position_t at(lat(random), lon(random));
    SCOPED_TRACE(i);
    const map::Nearest_t query(geo::Circle_t{at, radius}, {map::Nearest_t::SearchMap_t{map}}, 24);
    std::set<std::uint32_t> found;
    for (const auto& point : query.FindNearestPoints(mpl::FeatureTypeFilter_t(), std::wstring(), 1000, stop))
      found.insert(point.point.id);

    mpl::Criteria_t criteria;
    criteria.searchArea = geo::Box_t(geo::Circle_t{at, 2 * radius});
    std::set<std::uint32_t> scanned, unsure;
    for (const mpl::Point_t& point : map.FindPoints(criteria)) {
      // The search area is the circle's box in map units, whose longitudes
      // span less than the radius away from the equator.
      const double d = std::max(UnitsBetween(point.position, at) / radius, BoxShare(point.position, at, radius));
      if (d < 0.98) scanned.insert(point.id);
      else if (d <= 1.02) unsure.insert(point.id);
    }
    for (std::uint32_t id : unsure) found.erase(id);
    EXPECT_EQ(found, scanned);

    const auto lines = query.FindNearestLines(false, mpl::FeatureTypeFilter_t());
    double nearest = 1e300, second = 1e300;
    std::uint32_t nearestId = 0;
    for (const mpl::Line_t& line : map.FindLines(criteria)) {
      const double d = UnitsToPolyline(line.polygon, at);
      if (d < nearest) {
        second = nearest;
        nearest = d;
        nearestId = line.id;
      } else {
        second = std::min(second, d);
      }
    }
    // The engine measures only the parts of lines inside the circle's box:
    // a line nearer than 0.7 of the radius lies inside it at these
    // latitudes.
    if (nearest > 0.7 * radius) continue;
    ASSERT_FALSE(lines.empty());
    // Lines nearly as near as each other are not judged.
    if (second - nearest < 0.02 * nearest + 2) continue;
    ++judgedLines;
    EXPECT_EQ(lines.front().line.id, nearestId);
    EXPECT_NEAR(lines.front().distance, nearest, 0.02 * nearest + 4);
  }
  EXPECT_GT(judgedLines, 100);
}

}  // namespace

namespace {

TEST_F(NearestQuery, TheWindowsQueryFillsItsFiveCategoriesFromTheSearch) {
  map::NearestMapQuery_t maps;
  maps.circle = geo::Circle_t{InFirstCell(0, 0), 8000};
  maps.entries.push_back(map::NearestMapEntry_t{OpenDetail(InFirstCell(0, 0))});
  maps.resolution = 24;
  map::NearestFeatureResults_t results;
  map::MapNearestFeatureQuery_t().FindNearest(maps, mpl::FeatureTypeFilter_t(), results);
  const map::Nearest_t::Results_t direct(map::MakeNearestQuery(maps), mpl::FeatureTypeFilter_t());
  using R = map::NearestFeatureResults_t;
  ASSERT_EQ(results.GetSize(R::kMapPoints), direct.points.size());
  ASSERT_EQ(results.GetSize(R::kLines), direct.lines.size());
  ASSERT_EQ(results.GetSize(R::kAreas), direct.areas.size());
  EXPECT_EQ(results.GetSize(R::kIntersection), direct.intersection.IsSet() ? 1u : 0u);
  for (std::size_t i = 0; i < direct.points.size(); ++i) {
    const map::NearestFeatureResult_t& point = results.Get(R::kMapPoints, i);
    EXPECT_EQ(point.label, direct.points[i].name);
    // The properties are shown from the point's own record.
    EXPECT_EQ(point.point.type, direct.points[i].point.type);
    EXPECT_EQ(point.point.position, direct.points[i].point.position);
    EXPECT_TRUE(point.map.IsSet());
  }
  EXPECT_EQ(results.Get(R::kLines, 0).label, direct.lines[0].name);
  EXPECT_EQ(results.Get(R::kLines, 0).position.Get(), direct.lines[0].position);
  EXPECT_TRUE(results.Get(R::kAreas, 0).outline.IsSet());
}

}  // namespace

namespace {

// The dense product has no custom draw types: beside the top area, found
// by the priority list, the areas of the marine types under the position
// are listed, also from maps later in the order.
TEST_F(NearestQuery, BesideTheTopAreaTheMarineTypesUnderThePositionAreListed) {
  mpl::Map_t map = OpenDetail(InFirstCell(0, 0));
  const geo::Circle_t circle{InFirstCell(0, 0), 1024};
  const auto once = map::Nearest_t(circle, {map::Nearest_t::SearchMap_t{map}}, 24).FindNearestAreas({});
  ASSERT_GE(once.size(), 2u);
  for (std::size_t i = 1; i < once.size(); ++i) {
    const std::uint16_t type = once[i].area.type;
    EXPECT_TRUE((type >= 77 && type <= 83 && type != 80) || type == 132 || type == 133) << type;
  }
  // A second map: the top area is the first map's alone, the marine areas
  // come from both.
  const auto twice =
      map::Nearest_t(circle, {map::Nearest_t::SearchMap_t{map}, map::Nearest_t::SearchMap_t{map}}, 24).FindNearestAreas({});
  EXPECT_EQ(twice.size(), 2 * once.size() - 1);
  EXPECT_EQ(twice[0].area.id, once[0].area.id);
}

}  // namespace
