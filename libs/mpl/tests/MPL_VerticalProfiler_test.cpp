// The vertical profiler over installed maps with elevation tiles whose
// heights the test knows, its map index and its cache of open maps.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "geo/GEO_Polyline.h"
#include "geo/GEO_Position.h"
#include "glo/GLO_Exception.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_Exception.h"
#include "mpl/MPL_FeatureTypeFilter.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_VerticalProfiler.h"
#include "mpl/tests/InstalledMapsFixture.h"
#include "mpl/tests/SearchSnapshot.h"

namespace {

using mpl::ElevationSample;

// ---- the engine's samples as series ----

std::unique_ptr<mpl::ProfileSamples_t> SamplesOf(const std::vector<double>& metres, std::uint64_t step) {
  auto owned = std::make_unique<mpl::ProfileSamples_t>(static_cast<std::uint32_t>(metres.size()));
  mpl::ProfileSamples_t& samples = *owned;
  for (std::size_t i = 0; i < metres.size(); ++i)
    samples.GetBuffer()[i] = std::isnan(metres[i]) ? MDB_ELEV_UNKNOWN : static_cast<std::int32_t>(metres[i] * 256);
  samples.GetResult().used = static_cast<std::uint32_t>(metres.size());
  samples.GetResult().step = step;
  return owned;
}

TEST(ProfileSamples, GapsAreFilledAndFlagged) {
  const double gap = std::nan("");
  struct Case_t {
    const char* name;
    std::vector<double> in;
    std::vector<ElevationSample> out;
  } cases[] = {
      {"a gap between 100 and 140",
       {100, gap, gap, gap, 140},
       {{100, false}, {110, true}, {120, true}, {130, true}, {140, false}}},
      {"leading and trailing gaps repeat the ends",
       {gap, gap, 50, 60, gap},
       {{50, true}, {50, true}, {50, false}, {60, false}, {60, true}}},
      {"nothing measured", {gap, gap, gap}, {{0, true}, {0, true}, {0, true}}},
      {"fractions of a metre", {12.5, -3.25}, {{12.5, false}, {-3.25, false}}},
  };
  for (const Case_t& c : cases) {
    const auto samples = SamplesOf(c.in, 32768);
    std::vector<double> distances{1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<ElevationSample> elevations(9);
    samples->ToSeries(0, distances, elevations);
    ASSERT_EQ(elevations.size(), c.out.size()) << c.name;
    for (std::size_t i = 0; i < c.out.size(); ++i) {
      EXPECT_NEAR(elevations[i].elevation, c.out[i].elevation, 1e-9) << c.name << " " << i;
      EXPECT_EQ(elevations[i].interpolated, c.out[i].interpolated) << c.name << " " << i;
    }
    ASSERT_EQ(distances.size(), c.in.size()) << c.name;
  }
}

TEST(ProfileSamples, DistancesStepFromTheStart) {
  // A step of 1000 map units; a start of 2500 m shifts every distance.
  const auto samples = SamplesOf({1, 2, 3}, 1000 * 32768);
  std::vector<double> distances;
  std::vector<ElevationSample> elevations;
  samples->ToSeries(2500, distances, elevations);
  ASSERT_EQ(distances.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(distances[i], 2500 + static_cast<double>(i) * 1000 * geo::kMetresPerSemicircle);
}

TEST(ProfileSamples, ElevationAtDistanceInterpolatesAndHoldsTheEnds) {
  const std::vector<double> d{0, 100, 200};
  const std::vector<ElevationSample> e{{10, false}, {30, false}, {20, false}};
  EXPECT_DOUBLE_EQ(mpl::ElevationAtDistance(d, e, -5), 10);
  EXPECT_DOUBLE_EQ(mpl::ElevationAtDistance(d, e, 0), 10 + 20 * 1e-6 / 100);
  EXPECT_NEAR(mpl::ElevationAtDistance(d, e, 50), 20, 1e-6);
  EXPECT_NEAR(mpl::ElevationAtDistance(d, e, 150), 25, 1e-6);
  EXPECT_DOUBLE_EQ(mpl::ElevationAtDistance(d, e, 500), 20);
  EXPECT_DOUBLE_EQ(mpl::ElevationAtDistance({}, {}, 5), 0);
}

// ---- the box of a line ----

TEST(LineBounds, TheBoxGeoGivesTheLine) {
  const auto line = [](std::int32_t lat, std::int32_t lon, std::int32_t dlat, std::int32_t dlon, int steps,
                       double wiggle) {
    geo::Polyline_t l;
    for (int i = 0; i <= steps; ++i)
      l.Append(geo::Position_t(static_cast<std::int32_t>(lat + std::int64_t{i} * dlat) +
                                   static_cast<std::int32_t>(wiggle * std::sin(i)),
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(lon) +
                                                         static_cast<std::uint32_t>(std::int64_t{i} * dlon) +
                                                         static_cast<std::uint32_t>(static_cast<std::int64_t>(wiggle * std::cos(i / 3.0))))));
    return l;
  };
  const struct {
    const char* name;
    geo::Polyline_t line;
  } cases[] = {
      {"a wiggling track north-east", line(0x10000000, 0x0A000000, 150, 90, 2000, 4000)},
      {"south-west", line(0x10000000, 0x0A000000, -300, -500, 500, 100)},
      {"one place twice", line(-0x1000, 0x1000, 0, 0, 1, 0)},
      {"across the 180-degree meridian", line(0, 0x7FFF0000, 0, 0x4000, 200, 0)},
      {"steps of just under half the world", line(0, -0x3FFFFFFF, 10, 0x7FFFFFFF, 1, 0)},
      {"steps of half the world", line(0, -0x40000000, 10, INT32_MIN, 1, 0)},
      {"short steps over more than half the world", line(0, -0x60000000, 5, 0x01000000, 0xC0, 0)},
  };
  for (const auto& c : cases) {
    const geo::Box_t expected(c.line), got = mpl::LineBounds(c.line);
    ASSERT_FALSE(got.IsEmpty()) << c.name;
    EXPECT_EQ(got.GetNorth(), expected.GetNorth()) << c.name;
    EXPECT_EQ(got.GetSouth(), expected.GetSouth()) << c.name;
    EXPECT_EQ(got.GetEast(), expected.GetEast()) << c.name;
    EXPECT_EQ(got.GetWest(), expected.GetWest()) << c.name;
  }
  EXPECT_TRUE(mpl::LineBounds(geo::Polyline_t()).IsEmpty());
}

// ---- the map index ----

MDB_rect_type Rect(std::int32_t north, std::int32_t east, std::int32_t south, std::int32_t west) {
  return MDB_rect_type{north, east, south, west};
}

std::multiset<std::uint32_t> IndexKeysOf(const mpl::MapBoundsIndex_t::Results_t& results) {
  std::multiset<std::uint32_t> keys;
  for (const auto& r : results) keys.insert(r.first);
  return keys;
}

TEST(MapBoundsIndex, AMapAcrossTheMeridianIsFoundOnBothSidesAndListedOnce) {
  mpl::MapBoundsIndex_t index;
  // Map 1 from 178.6 degrees east across the meridian to 178.6 west; map 2
  // west of it, map 3 east of it.
  index.Insert(1, Rect(0x100000, -0x7F000000, -0x100000, 0x7F000000));
  index.Insert(2, Rect(0x100000, 0x7E000000, -0x100000, 0x7D000000));
  index.Insert(3, Rect(0x100000, -0x7D000000, -0x100000, -0x7E000000));
  struct Case_t {
    const char* name;
    geo::Box_t box;
    std::multiset<std::uint32_t> keys;
  } cases[] = {
      {"west of the meridian", geo::Box_t(0x1000, -0x1000, 0x7FF00000, 0x7F800000), {1}},
      {"east of the meridian", geo::Box_t(0x1000, -0x1000, -0x7F800000, -0x7FF00000), {1}},
      {"across the meridian", geo::Box_t(0x1000, -0x1000, -0x7FF00000, 0x7FF00000), {1}},
      {"across it, wide", geo::Box_t(0x1000, -0x1000, -0x7D800000, 0x7D800000), {1, 2, 3}},
      {"elsewhere", geo::Box_t(0x1000, -0x1000, 0x1000, -0x1000), {}},
  };
  for (const Case_t& c : cases) EXPECT_EQ(IndexKeysOf(index.Query(c.box)), c.keys) << c.name;
  // Removing takes both parts away.
  index.Remove(1);
  EXPECT_EQ(IndexKeysOf(index.Query(geo::Box_t(0x1000, -0x1000, -0x7F800000, -0x7FF00000))), std::multiset<std::uint32_t>{});
  EXPECT_EQ(index.GetTree().GetEntryCount(), 2u);
  index.Clear();
  EXPECT_TRUE(index.Query(geo::Box_t(0x1000, -0x1000, 0x1000, -0x1000)).empty());
}

// ---- the profiler over installed maps ----

constexpr std::int32_t kTileNorth = 0x11200000, kTileWest = 0x0A100000, kTileStep = 0x1000;

// Metres on the ground of one unit of longitude at a latitude: a profile's
// distances are the line's length, whose east-west part shrinks with the
// cosine of the latitude.
double MetresPerLongitudeUnit(std::int32_t latitude) {
  return geo::kMetresPerSemicircle * std::cos(latitude * (3.14159265358979323846 / 2147483648.0));
}

// Heights in metres at sample column x and row y: a tilted plane with a
// hill on it.
double ProfileTerrain(double x, double y) {
  const double r2 = (x - 32) * (x - 32) + (y - 30) * (y - 30);
  return 200 + 2 * x + 1.5 * y + 400 * std::exp(-r2 / (2 * 12.0 * 12.0));
}

std::vector<std::int16_t> TerrainSamples() {
  std::vector<std::int16_t> samples;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) samples.push_back(static_cast<std::int16_t>(std::lround(ProfileTerrain(x, y))));
  return samples;
}

geo::Polyline_t ProfileLine(std::initializer_list<geo::Position_t> points) {
  geo::Polyline_t line;
  for (const geo::Position_t& p : points) line.Append(p);
  return line;
}

// A profiler whose engine may be replaced, and whose callbacks may be watched.
class TestProfiler_t : public mpl::VerticalProfiler_t {
 public:
  using mpl::VerticalProfiler_t::VerticalProfiler_t;

  // Results the replaced engine gives, one per call; empty: the real one.
  std::vector<int> results;
  std::vector<std::uint32_t> workSizes;
  // The contexts handed to the engine, and whether each was still open
  // (its map still had its elevation subfile) when the engine returned.
  std::set<MDB_work_area_tag_type*> handed;
  std::set<MDB_work_area_tag_type*> handedNow;
  // Their engine ids, read when handed out (the maps may be closed after
  // the calculation).
  std::set<std::uint32_t> handedIds;
  bool allOpenAtReturn = true;

 protected:
  int RunEngine(const MDB_profile_request_type& request, const std::vector<scposn_type>& points,
                MDB_profile_result_type& result) override {
    workSizes.push_back(request.work_size);
    if (!results.empty()) {
      const int r = results.front();
      if (results.size() > 1) results.erase(results.begin());
      return r;
    }
    // Only this run's contexts are looked at afterwards: earlier runs'
    // went with their maps.
    handedNow.clear();
    MDB_profile_request_type watched = request;
    m_inner = request;
    watched.map_data = watched.open_data = this;
    watched.map_fn = [](std::uint32_t after, const MDB_rect_type* rect, MDB_work_area_tag_type** ctx, void* user) {
      auto* self = static_cast<TestProfiler_t*>(user);
      const int st = self->m_inner.map_fn(after, rect, ctx, self->m_inner.map_data);
      if (st == MDB_OK) self->Handed(*ctx);
      return st;
    };
    watched.open_fn = [](std::uint32_t id, MDB_work_area_tag_type** ctx, void* user) {
      auto* self = static_cast<TestProfiler_t*>(user);
      const int st = self->m_inner.open_fn(id, ctx, self->m_inner.open_data);
      if (st == MDB_OK) self->Handed(*ctx);
      return st;
    };
    const int st = mpl::VerticalProfiler_t::RunEngine(watched, points, result);
    for (MDB_work_area_tag_type* ctx : handedNow)
      allOpenAtReturn = allOpenAtReturn && MDB_file_is_open(ctx->dem.file) && ctx->map_id != 0;
    return st;
  }

 private:
  void Handed(MDB_work_area_tag_type* ctx) {
    handed.insert(ctx);
    handedNow.insert(ctx);
    handedIds.insert(ctx->map_id);
  }
  MDB_profile_request_type m_inner{};
};

class VerticalProfiler : public maptest::MapCacheProducts {
 protected:
  // A family of its own in this program (see SetProductKey).
  void SetUp() override {
    maptest::MapCacheProducts::SetUp();
    SetProductKey(0x01680001);
  }

  // Map 1 holds the terrain tile, map 2 (east of it) no elevation data.
  void InstallTerrain() {
    maptest::DetailSpec_t terrain = Column(1, 1);
    maptest::FlatElevation_t e;
    e.north = kTileNorth;
    e.west = kTileWest;
    e.latStep = e.lonStep = kTileStep;
    e.samples = TerrainSamples();
    terrain.elevation = e;
    InstallMaps({terrain, Column(2, 2)});
  }
  static geo::Position_t AtSample(double x, double y) {
    return geo::Position_t(static_cast<std::int32_t>(std::lround(kTileNorth - y * kTileStep)),
                           static_cast<std::int32_t>(std::lround(kTileWest + x * kTileStep)));
  }
  // HasElevationCoverage of each box, on a thread of its own: the thread's
  // shared factory (and the map directory it opens) go with the thread.
  std::vector<bool> CoverageOf(const std::vector<geo::Box_t>& boxes) const {
    std::vector<bool> answers;
    std::thread([&answers, &boxes, key = GetProductKey()] {
      mpl::MapFactory_t shared;
      shared.SetProduct(key);
      shared.OpenBaseMap(geo::Position_t(maptest::kBaseLat, maptest::kBaseLon), 20, L"");
      for (const geo::Box_t& box : boxes) answers.push_back(mpl::HasElevationCoverage(box));
      shared.SetProduct(0);
    }).join();
    return answers;
  }
  std::vector<double> distances;
  std::vector<ElevationSample> elevations;
};

TEST_F(VerticalProfiler, TheSamplesFollowTheTerrainAtTheirDistances) {
  InstallTerrain();
  TestProfiler_t profiler(Factory());
  const double row = 30;
  const geo::Position_t from = AtSample(2, row), to = AtSample(60, row);
  for (const double start : {0.0, 2500.0}) {
    profiler.Calculate(ProfileLine({from, to}), start, distances, elevations);
    ASSERT_EQ(distances.size(), 400u);
    ASSERT_EQ(elevations.size(), 400u);
    EXPECT_EQ(profiler.workSizes.back(), 1u << 20);
    EXPECT_DOUBLE_EQ(distances.front(), start);
    const double metres = MetresPerLongitudeUnit(from.GetLatitude());
    const double length = (to.GetLongitude() - from.GetLongitude()) * metres;
    EXPECT_NEAR(distances.back() - start, length, 1.0);
    for (std::size_t i = 0; i < 400; ++i) {
      // Along the row from the line's start, at the sample's distance.
      const double units = (distances[i] - start) / metres;
      const double x = (from.GetLongitude() + units - kTileWest) / kTileStep;
      // Whole metres in the tile and the bilinear reading between them.
      EXPECT_NEAR(elevations[i].elevation, ProfileTerrain(x, row), 1.0) << i << " at " << x;
      EXPECT_FALSE(elevations[i].interpolated) << i;
    }
  }
}

TEST_F(VerticalProfiler, ALineWithoutDataGivesZeroesAllInterpolated) {
  InstallTerrain();
  mpl::VerticalProfiler_t profiler(Factory());
  // In map 1, south of its tile.
  profiler.Calculate(ProfileLine({AtSample(2, 200), AtSample(60, 210)}), 0, distances, elevations);
  ASSERT_EQ(elevations.size(), 400u);
  for (const ElevationSample& e : elevations) EXPECT_EQ(e, (ElevationSample{0, true}));
}

TEST_F(VerticalProfiler, EngineOutcomes) {
  InstallTerrain();
  const geo::Polyline_t line = ProfileLine({AtSample(2, 30), AtSample(60, 30)});
  // No room even in 8 MiB, and no profile: the series stay as they were.
  for (const int result : {MDB_NO_ROOM, MDB_ABSENT}) {
    TestProfiler_t profiler(Factory());
    profiler.results = {result};
    distances = {7};
    elevations = {{8, false}};
    profiler.Calculate(line, 0, distances, elevations);
    EXPECT_EQ(distances, std::vector<double>{7}) << result;
    EXPECT_EQ(elevations, (std::vector<ElevationSample>{{8, false}})) << result;
    if (result == MDB_NO_ROOM)
      EXPECT_EQ(profiler.workSizes, (std::vector<std::uint32_t>{1u << 20, 2u << 20, 4u << 20, 8u << 20}));
    else
      EXPECT_EQ(profiler.workSizes, std::vector<std::uint32_t>{1u << 20});
  }
  // Room at the second try.
  TestProfiler_t twice(Factory());
  twice.results = {MDB_NO_ROOM, MDB_OK};
  twice.Calculate(line, 0, distances, elevations);
  EXPECT_EQ(twice.workSizes, (std::vector<std::uint32_t>{1u << 20, 2u << 20}));
  // An engine failure, and the engine's failure for a line of one place.
  TestProfiler_t failing(Factory());
  failing.results = {MDB_FAIL};
  EXPECT_THROW(failing.Calculate(line, 0, distances, elevations), mpl::MdbException_t);
  mpl::VerticalProfiler_t real(Factory());
  EXPECT_THROW(real.Calculate(ProfileLine({AtSample(5, 5), AtSample(5, 5)}), 0, distances, elevations),
               mpl::MdbException_t);
  EXPECT_THROW(real.Calculate(ProfileLine({AtSample(5, 5)}), 0, distances, elevations), glo::Assert_t);
}

TEST_F(VerticalProfiler, WithoutElevationMapsNothingIsCalculated) {
  InstallTerrain();
  TestProfiler_t profiler(Factory());
  // Beyond every detail map, and the basemap has no elevation data.
  const geo::Polyline_t off = ProfileLine({geo::Position_t(0x0F800000, 0x0C800000), geo::Position_t(0x0F900000, 0x0C900000)});
  EXPECT_THROW(profiler.Calculate(off, 0, distances, elevations), mpl::NoElevationMaps_t);
  EXPECT_TRUE(profiler.workSizes.empty());
  // No basemap open.
  mpl::MapFactory_t closed = mpl::MapFactory_t::CreatePrivate();
  mpl::VerticalProfiler_t without(closed);
  EXPECT_THROW(without.Calculate(off, 0, distances, elevations), mpl::NoElevationMaps_t);
}

TEST_F(VerticalProfiler, NineMapsStayOpenThroughTheCalculationAndTheCacheKeepsEight) {
  std::vector<maptest::DetailSpec_t> maps;
  for (std::uint32_t k = 1; k <= 9; ++k) {
    maptest::DetailSpec_t d = Column(k, k);
    maptest::FlatElevation_t e;
    e.metres = static_cast<std::int16_t>(10 * k);
    // 64 x 64 samples of 0x10000: the map's width, around the line.
    e.north = 0x11200000;
    e.west = d.west;
    d.elevation = e;
    maps.push_back(d);
  }
  InstallMaps(maps);
  TestProfiler_t profiler(Factory());
  const geo::Position_t from(0x11000000, Column(1, 1).west + 0x20000), to(0x11000000, Column(9, 9).east - 0x20000);
  profiler.Calculate(ProfileLine({from, to}), 0, distances, elevations);
  ASSERT_EQ(elevations.size(), 400u);
  // Nine maps, some opened again after the cache let them go.
  EXPECT_EQ(profiler.handedIds, (std::set<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_GT(profiler.handed.size(), 9u);
  EXPECT_TRUE(profiler.allOpenAtReturn);
  // Each map's flat height where the line crosses it.
  for (std::size_t i = 0; i < 400; i += 7) {
    const double lon = from.GetLongitude() + distances[i] / MetresPerLongitudeUnit(from.GetLatitude());
    const auto k = static_cast<int>((lon - Column(1, 1).west) / 0x400000) + 1;
    const double inMap = std::fmod(lon - Column(1, 1).west, 0x400000);
    if (inMap < 0x10000 || inMap > 0x400000 - 0x20000) continue;  // next to a map's edge
    EXPECT_NEAR(elevations[i].elevation, 10.0 * k, 1e-9) << i;
  }
  EXPECT_EQ(profiler.GetOpenMapCount(), 8u);
  std::uint32_t evicted = 0;
  for (std::uint32_t k = 1; k <= 9; ++k)
    if (!profiler.IsMapCached(k)) evicted = k;
  ASSERT_NE(evicted, 0u);
  // The engine reaches it again by its id.
  MDB_work_area_tag_type* ctx = nullptr;
  ASSERT_EQ(mpl::VerticalProfiler_t::GetMapContextById(evicted, &ctx, &profiler), MDB_OK);
  ASSERT_NE(ctx, nullptr);
  EXPECT_EQ(ctx->map_id, evicted);
  EXPECT_TRUE(profiler.IsMapCached(evicted));
  EXPECT_EQ(profiler.GetOpenMapCount(), 8u);
  EXPECT_EQ(mpl::VerticalProfiler_t::GetMapContextById(12345, &ctx, &profiler), MDB_FAIL);
}

TEST_F(VerticalProfiler, CoverageIsTrueOverTheTileAndFalseAwayFromIt) {
  InstallTerrain();
  const maptest::DetailSpec_t two = Column(2, 2);
  EXPECT_EQ(CoverageOf({geo::Box_t(ProfileLine({AtSample(10, 10), AtSample(20, 20)})),
                        // Over map 2, which has no elevation data, and beyond the detail maps.
                        geo::Box_t(two.north - 0x100000, two.north - 0x200000, two.east - 0x100000, two.west + 0x100000),
                        geo::Box_t(0x0F900000, 0x0F800000, 0x0C900000, 0x0C800000), geo::Box_t()}),
            (std::vector<bool>{true, false, false, false}));
}

// ---- contours where no elevation data lies ----

// Map 1, without elevation data: north-south contours of 100, 300, 400 and
// 700 feet, 5 units of 0x1000 apart from 4000 units west of the basemap's
// centre; map 2 a road labelled like a contour; map 3 a spot height; map 4
// nothing.
constexpr int kContourWest = -4000, kContourSpacing = 5;
constexpr int kContourFeet[] = {100, 300, 400, 700};

mapkit::ClassicPoly NorthSouth(std::uint8_t type, int x) {
  mapkit::ClassicPoly l;
  l.type = type;
  l.dlon = static_cast<std::int16_t>(x);
  l.dlat = -100;
  l.deltas = {{0, 200}};
  return l;
}

class ProfileOverContours : public VerticalProfiler {
 protected:
  void InstallContours() {
    maptest::DetailSpec_t contours = Column(1, 1);
    for (std::size_t i = 0; i < std::size(kContourFeet); ++i) {
      contours.lines.push_back(NorthSouth(0x20, kContourWest + kContourSpacing * static_cast<int>(i)));
      contours.lineLabels.push_back(std::to_string(kContourFeet[i]));
    }
    maptest::DetailSpec_t road = Column(2, 2);
    road.lines = {NorthSouth(0x01, -3000)};
    road.lineLabels = {"300"};
    maptest::DetailSpec_t spot = Column(3, 3);
    mapkit::PointRecord height;
    height.type = 0x63;
    height.dlon = -2000;
    spot.points = {height};
    InstallMaps({contours, road, spot, Column(4, 4)});
  }
  // x in units of 0x1000 east of the basemap's centre, on its latitude.
  static geo::Position_t AtUnits(double x) {
    return geo::Position_t(maptest::kBaseLat, static_cast<std::int32_t>(std::lround(maptest::kBaseLon + x * 0x1000)));
  }
};

TEST_F(ProfileOverContours, HasContourDataForContourLinesAndSpotHeightsOnly) {
  InstallContours();
  const struct {
    std::uint32_t map;
    bool contours;
  } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}};
  for (const auto& c : cases) {
    mpl::Map_t map;
    Factory().OpenMap(map, c.map, glo::Optional_t<std::uint32_t>(), L"");
    ASSERT_TRUE(map.IsOpen()) << c.map;
    EXPECT_FALSE(map.HasElevationData()) << c.map;
    // What the test set stays set.
    map.SetResolution(18);
    const geo::Box_t area(0x11000100, 0x11000000, 0x0A000100, 0x0A000000);
    map.SetSearchArea(area);
    map.SetLineFilter(mpl::GetCityPointFilter());
    const std::uint8_t resolution = map.GetResolution();
    EXPECT_EQ(map.HasContourData(), c.contours) << c.map;
    EXPECT_EQ(map.GetResolution(), resolution) << c.map;
    EXPECT_EQ(map.GetSearchArea().GetNorth(), area.GetNorth()) << c.map;
    EXPECT_EQ(map.GetSearchArea().GetWest(), area.GetWest()) << c.map;
    EXPECT_EQ(map.GetLineFilter().GetEntries(), mpl::GetCityPointFilter().GetEntries()) << c.map;
    EXPECT_TRUE(map.GetPointFilter().IsEmpty()) << c.map;
  }
  EXPECT_THROW(mpl::Map_t().HasContourData(), glo::Assert_t);
}

TEST_F(ProfileOverContours, HeightsBetweenContoursFollowTheirDistances) {
  InstallContours();
  mpl::VerticalProfiler_t profiler(Factory());
  const double first = kContourWest, last = kContourWest + kContourSpacing * (std::size(kContourFeet) - 1.0);
  profiler.Calculate(ProfileLine({AtUnits(first), AtUnits(last)}), 0, distances, elevations);
  ASSERT_EQ(elevations.size(), 400u);
  const double unitMetres = 0x1000 * MetresPerLongitudeUnit(maptest::kBaseLat);
  for (std::size_t i = 0; i < 400; ++i) {
    // Between the two contours around it, linear in the distances to them.
    const double x = first + distances[i] / unitMetres;
    const auto k = std::min<std::size_t>(static_cast<std::size_t>((x - first) / kContourSpacing), 2);
    const double t = (x - (first + kContourSpacing * static_cast<double>(k))) / kContourSpacing;
    const double feet = kContourFeet[k] + t * (kContourFeet[k + 1] - kContourFeet[k]);
    EXPECT_NEAR(elevations[i].elevation, feet * 0.3048, 0.05) << i << " at " << x;
    EXPECT_FALSE(elevations[i].interpolated) << i;
  }
  EXPECT_NEAR(elevations.front().elevation, 100 * 0.3048, 1.0 / 256);
  EXPECT_NEAR(elevations.back().elevation, 700 * 0.3048, 1.0 / 256);
}

// The estimate borrows the map's line search and leaves it as it was.
TEST_F(ProfileOverContours, TheEstimateLeavesTheMapsSearchAsItWas) {
  InstallContours();
  mpl::Map_t map;
  Factory().OpenMap(map, 1, glo::Optional_t<std::uint32_t>(), L"");
  ASSERT_TRUE(map.IsOpen());
  MDB_work_area_tag_type* ctx = map.GetMdbContext();
  MDB_search_state_type& s = ctx->search;
  s.rect = {0x11000100, 0x0A000100, 0x11000000, 0x0A000000};
  s.exclusion = {0x11000080, 0x0A000080, 0x11000040, 0x0A000040};
  s.current_level = ctx->tre.highest_level;
  s.line_filter = mpl::GetCityPointFilter();
  s.line_state = {0x12345, 1};
  const mpltest::SearchSnapshot_t before = mpltest::SearchSnapshot_t::Of(*ctx);
  MDB_profile_request_type r{};
  r.fallback_radius = static_cast<std::uint32_t>(std::lround(500 / geo::kMetresPerSemicircle));
  r.fallback_lines = 20;
  r.fallback_contours = 2;
  r.fallback_weighting = 1;
  r.open_data = ctx;
  r.open_fn = [](std::uint32_t, MDB_work_area_tag_type** out, void* user) -> int {
    *out = static_cast<MDB_work_area_tag_type*>(user);
    return MDB_OK;
  };
  const geo::Position_t at = AtUnits(kContourWest + 1);
  const scposn_type p{at.GetLatitude(), at.GetLongitude()};
  std::int32_t elevation = 0;
  ASSERT_EQ(MDB_profile_fallback(&r, 0, &p, ctx->map_id, &elevation), MDB_OK);
  // A fifth of the way from the 100-foot contour to the 300-foot one.
  EXPECT_NEAR(elevation / 256.0, 140 * 0.3048, 0.05);
  mpltest::ExpectSameSearch(mpltest::SearchSnapshot_t::Of(*ctx), before);
}

TEST_F(ProfileOverContours, NoHeightsWithoutContoursNearby) {
  InstallContours();
  mpl::VerticalProfiler_t profiler(Factory());
  // Over the road that reads like a contour, and in map 1 farther than
  // 500 m west of its contours.
  for (const geo::Polyline_t& line : {ProfileLine({AtUnits(-3010), AtUnits(-2990)}),
                                      ProfileLine({AtUnits(-4090), AtUnits(-4020)})}) {
    profiler.Calculate(line, 0, distances, elevations);
    ASSERT_EQ(elevations.size(), 400u);
    for (const ElevationSample& e : elevations) EXPECT_EQ(e, (ElevationSample{0, true}));
  }
}

// A contour's label is its height in feet; a map of one contour gives its
// height everywhere near it, a label that is no height gives none.
TEST_F(ProfileOverContours, ContourLabelsAreHeightsInFeet) {
  const struct {
    const char* label;
    std::optional<double> metres;
  } cases[] = {{"250", 250 * 0.3048}, {" -40 ", -40 * 0.3048}, {"12.5", 12.5 * 0.3048}, {"+8", 8 * 0.3048},
               {"", std::nullopt},     {"abc", std::nullopt},   {"12 m", std::nullopt},  {"1.2.3", std::nullopt},
               {"99999999", std::nullopt}};
  std::vector<maptest::DetailSpec_t> maps;
  for (std::uint32_t k = 1; k <= std::size(cases); ++k) {
    maptest::DetailSpec_t d = Column(k, k);
    const int x = (d.west - maptest::kBaseLon) / 0x1000 + 500;
    d.lines = {NorthSouth(0x20, x)};
    d.lineLabels = {cases[k - 1].label};
    maps.push_back(d);
  }
  InstallMaps(maps);
  mpl::VerticalProfiler_t profiler(Factory());
  for (std::uint32_t k = 1; k <= std::size(cases); ++k) {
    const double x = (Column(k, k).west - maptest::kBaseLon) / 0x1000 + 500;
    profiler.Calculate(ProfileLine({AtUnits(x - 3), AtUnits(x + 3)}), 0, distances, elevations);
    ASSERT_EQ(elevations.size(), 400u) << cases[k - 1].label;
    for (const ElevationSample& e : elevations) {
      if (cases[k - 1].metres) {
        EXPECT_NEAR(e.elevation, *cases[k - 1].metres, 1.0 / 256) << cases[k - 1].label;
        EXPECT_FALSE(e.interpolated) << cases[k - 1].label;
      } else {
        EXPECT_EQ(e, (ElevationSample{0, true})) << cases[k - 1].label;
      }
    }
  }
}

TEST_F(ProfileOverContours, CoverageCountsContours) {
  InstallContours();
  std::vector<geo::Box_t> boxes;
  for (const std::uint32_t k : {1u, 2u, 3u, 4u}) {
    const maptest::DetailSpec_t d = Column(k, k);
    boxes.emplace_back(d.north - 0x100000, d.south + 0x100000, d.east - 0x100000, d.west + 0x100000);
  }
  EXPECT_EQ(CoverageOf(boxes), (std::vector<bool>{true, false, true, false}));
}

}  // namespace
