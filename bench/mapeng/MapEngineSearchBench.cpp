// Searches around positions and streets: the point-in-polygon test over a
// polygon of 10,000 vertices (edges per second), the areas at positions of
// a generated map (queries per second), and the house-number search on a
// street of 50 roads with 100 address intervals each (intervals evaluated
// per second).

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "mapkit/MapKitGenerate.h"
#include "mapkit/MapKitLabels.h"
#include "mapkit/MapKitPointInfo.h"
#include "mapkit/MapKitStreets.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mpl/tests/MapFixture.h"

namespace {

// A star of `n` vertices round (0, 0): radii alternate so that the edges
// cross every row of the queries.
std::vector<scposn_type> Star(int n) {
  std::vector<scposn_type> points;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    const double r = (i % 2 ? 0x80000 : 0x100000);
    points.push_back({static_cast<std::int32_t>(r * std::sin(a)), static_cast<std::int32_t>(r * std::cos(a))});
  }
  return points;
}

void BM_PointInPolygon(benchmark::State& state) {
  const std::vector<scposn_type> star = Star(10000);
  const scposn_type queries[] = {{0, 0}, {0x90000, 0x10}, {-0x7FFFF, 0x3000}, {0x200000, 0}};
  std::int64_t inside = 0;
  for (auto _ : state)
    for (const scposn_type& q : queries)
      inside += MDB_point_in_polygon(star.data(), static_cast<std::uint32_t>(star.size()), 0x100000, 0x100000,
                                     -0x100000, -0x100000, &q);
  benchmark::DoNotOptimize(inside);
  const double edges = static_cast<double>(state.iterations()) * 4 * static_cast<double>(star.size());
  state.counters["edges/s"] = benchmark::Counter(edges, benchmark::Counter::kIsRate);
  state.SetLabel("target 100 M edges/s");
}
BENCHMARK(BM_PointInPolygon);

struct OpenedMap {
  mpl::MemoryFiles_t files;
  MDB_work_area_tag_type ctx;
  bool ok = false;
  explicit OpenedMap(const mapkit::Map& map) {
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) files.Put(name, bytes);
    MDB_init_map_ctx(&ctx);
    ok = MDB_open_map(&ctx, map.name.c_str(), nullptr, files.GetPlatform()) == MDB_OK;
  }
  ~OpenedMap() { MDB_close_map(&ctx); }
};

// 100 subdivisions of level 0, each with 50 areas of 8 points; the nearest
// three areas (containing ones first) around positions spread over the map.
void BM_AreasAt(benchmark::State& state) {
  mapkit::GenerateOptions o;
  o.parents = 25;
  o.children = 4;  // children stay inside their parents
  o.pointsPerSubdivision = 0;
  o.linesPerSubdivision = 0;
  o.areasPerSubdivision = 50;
  o.pointsPerLine = 8;
  const mapkit::GeneratedMap generated = mapkit::Generate(o);
  OpenedMap m(generated.map);
  if (!m.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  std::vector<scposn_type> queries;
  for (const mapkit::GeneratedObject& a : generated.areas[0])
    if (queries.size() < 64) queries.push_back({a.points[0].first, a.points[0].second});
  MDB_poly_type area{};
  std::uint32_t ids[3];
  std::int64_t found = 0;
  for (auto _ : state)
    for (const scposn_type& q : queries) {
      // The areas within about 150 m, as a tap on the map asks.
      MDB_reset_search(&m.ctx);
      const MDB_rect_type near{q.lat + 0x4000, q.lon + 0x4000, q.lat - 0x4000, q.lon - 0x4000};
      MDB_set_search_box(&m.ctx, &near);
      found += MDB_areas_at(&m.ctx, &q, &area, 0x8000 | 0x7FFF, ids, nullptr, 3) == MDB_OK;
    }
  MDB_poly_clear(&area);
  benchmark::DoNotOptimize(found);
  state.counters["queries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(queries.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AreasAt)->Unit(benchmark::kMillisecond);

constexpr int kStreetRoads = 50;
constexpr int kIntervals = 100;

// One street of 50 roads in a row, each of 100 intervals numbered 10 apart
// on both sides.
mapkit::Map LongStreet() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.levels = {{0, 24, 1}};
  m.tre.subdivisions = {mpltest::Sub(0x100000, 0x200000, 0x4000, true)};
  m.tre.lines.records = {{0x05, 0}};
  m.rgn.data = mapkit::Bytes(16, '\0');
  std::vector<mapkit::Street> streets;
  for (int r = 0; r < kStreetRoads; ++r) {
    mapkit::NetworkRoad road;
    mapkit::RoadPolyline line{1, {}, {}};
    for (int i = 0; i <= kIntervals; ++i) {
      line.points.push_back({0x100000 + r * 0x1000, 0x1C0000 + i * 0x100});
      line.nodeMarks.push_back(true);
    }
    road.levels = {{line}};
    road.flagBits = 0x20;
    mapkit::ClassicAddress a;
    a.nodeCount = kIntervals;
    a.postal.form = 2;
    a.postal.single = 1;
    a.city.form = 2;
    a.city.single = 1;
    mapkit::NumberStreamWriter w(false);
    w.Header(0, 8, 0, 8, static_cast<std::uint32_t>(r * 2000), 17);
    for (int i = 0; i < kIntervals; ++i) w.BothSides(0x01, 0, 0, 10, 1, 10);
    a.stream1 = w.bytes();
    road.address = a;
    streets.push_back({{"MAIN ST"}, road});
  }
  mapkit::PlaceNames places;
  places.cities = {{"SPRINGFIELD", 0}};
  places.postalCodes = {"10001"};
  mapkit::AddStreets(m, streets, places);
  m.net->addressOption = 1;
  m.net->addressGateBase = 15;
  return m;
}

void BM_FindHouseNumber(benchmark::State& state) {
  OpenedMap m(LongStreet());
  if (!m.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  m.ctx.search.current_level = 0;
  MDB_addr_query_type q{};
  // A number on none of the roads: every interval is scored in both passes.
  q.number = "999999";
  q.street_label = 0;
  q.postal = -1;
  MDB_addr_match_type results[3];
  MDB_uline_type line{};
  // The street's label: the index's first entry names it.
  MDB_road_index_entry_type e{};
  MDB_road_index_read(&m.ctx, m.ctx.net.file2, 0, &e);
  MDB_net_road_label(&m.ctx, static_cast<std::int32_t>(e.reference), -1, 0, &q.street_label, nullptr);
  for (auto _ : state) {
    if (MDB_addr_find_number(&m.ctx, &q, &line, 0x7FFF, results, 3, 0, nullptr, 0) != MDB_OK ||
        results[0].found == -1) {
      state.SkipWithError("the search failed");
      break;
    }
  }
  MDB_poly_clear(&line.poly);
  state.counters["intervals/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * 2 * kStreetRoads * kIntervals, benchmark::Counter::kIsRate);
  state.SetLabel("target 5 M intervals/s");
}
BENCHMARK(BM_FindHouseNumber)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// 400 subdivisions of level 0 with 250 points each (100,000 points; four
// children a parent keep them inside their parents), every point with an
// information reference to one of 64 properties records (label, further
// label, one-byte trailing value; half of them named CAFE).
struct PointsMap {
  mapkit::Map map;
  std::vector<scposn_type> queries;
  PointsMap() {
    mapkit::GenerateOptions o;
    o.parents = 100;
    o.children = 4;
    o.pointsPerSubdivision = 250;
    o.linesPerSubdivision = 0;
    o.areasPerSubdivision = 0;
    o.infoReferences = 64;
    mapkit::GeneratedMap g = mapkit::Generate(o);
    mapkit::LabelData labels;
    mapkit::Bytes props;
    for (std::uint32_t i = 0; i < 64; ++i) {
      const std::uint32_t name = labels.Add(mapkit::EightBitLabel((i % 2 ? "BAR " : "CAFE ") + std::to_string(i)));
      mapkit::PointProperties p;
      p.label = name;
      p.further = name;
      p.trailing = i;
      mapkit::Bytes r = mapkit::PointPropertiesRecord(p);
      r.resize(8, '\0');
      props += r;
    }
    map = g.map;
    map.lbl.labels = labels.bytes();
    map.lbl.encoding = 9;
    map.lbl.codePage = 1252;
    map.lbl.pointProps = props;
    map.lbl.pointPropsShift = 3;
    map.lbl.pointPropsFlags = 0x2000 | 0x80000;
    for (std::size_t i = 0; i < g.points[0].size(); i += 997)
      queries.push_back({g.points[0][i].points[0].first, g.points[0][i].points[0].second});
  }
};

void NearestPoints(benchmark::State& state, const MDB_point_criteria_type* criteria) {
  const PointsMap pm;
  OpenedMap m(pm.map);
  if (!m.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  MDB_nearest_point_type results[10];
  MDB_point_type point{};
  std::int64_t found = 0;
  for (auto _ : state)
    for (const scposn_type& q : pm.queries) {
      // The points within about 600 m, as the map layer asks for them.
      const MDB_rect_type near{q.lat + 0x10000, q.lon + 0x10000, q.lat - 0x10000, q.lon - 0x10000};
      MDB_set_search_box(&m.ctx, &near);
      m.ctx.search.current_level = m.ctx.tre.lowest_level;
      if (MDB_nearest_points(&m.ctx, &q, &point, results, 10, criteria) != MDB_OK) {
        state.SkipWithError("the query failed");
        return;
      }
      found += results[9].id != 0;
    }
  benchmark::DoNotOptimize(found);
  state.counters["queries/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * static_cast<double>(pm.queries.size()), benchmark::Counter::kIsRate);
}

void BM_NearestPoints(benchmark::State& state) {
  NearestPoints(state, nullptr);
  state.SetLabel("target 5,000 queries/s");
}
BENCHMARK(BM_NearestPoints)->Unit(benchmark::kMillisecond);

void BM_NearestPointsByName(benchmark::State& state) {
  char buffer[64];
  MDB_point_criteria_type c{};
  c.kind = 2;
  c.name = {"CAFE", buffer, sizeof buffer, 0};
  NearestPoints(state, &c);
}
BENCHMARK(BM_NearestPointsByName)->Unit(benchmark::kMillisecond);

}  // namespace
