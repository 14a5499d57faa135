// A generated map's areas, lines and points enumerated through mpl::Map_t
// search ranges over the test maps database, against the engine's own
// first/next loops over mpl::MemoryFiles_t in the same run (objects/s).
#include <benchmark/benchmark.h>

#include "mapkit/MapKitGenerate.h"
#include "mapsdb/MemoryMapsDatabase.h"
#include "mpl/MPL_Map.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// Enumerates one generated map in two ways, so that the cost of the ranges can be read against the
// engine's bare loops. Both benchmarks take the map from a shared static, made on the first call
// and before either timed loop, load it into memory, and count the areas, lines and points they
// visit.
const mapkit::GeneratedMap& BenchMap() {
  static const mapkit::GeneratedMap map = [] {
    mapkit::GenerateOptions o;
    o.parents = 8;
    o.children = 8;
    o.pointsPerSubdivision = 10;
    o.linesPerSubdivision = 10;
    o.areasPerSubdivision = 10;
    o.pointsPerLine = 8;
    return mapkit::Generate(o);
  }();
  return map;
}

void BM_EnumerateThroughMapRanges(benchmark::State& state) {
  glo::SmartPtr_t<mapsdb::MemoryMapsDatabase_t> db(new mapsdb::MemoryMapsDatabase_t);
  db->PutMap(BenchMap().map);
  mpl::Map_t map(1, mpl::MapsDatabase_t(db), L"12345678");
  mpl::Criteria_t criteria;
  // Grows over all passes, so it is already the total that SetItemsProcessed needs, with no
  // multiplying by the iterations.
  std::size_t objects = 0;
  for (auto _ : state) {
    for (const mpl::Area_t& a : map.FindAreas(criteria)) objects += a.polygon.size() > 0;
    for (const mpl::Line_t& l : map.FindLines(criteria)) objects += l.polygon.size() > 0;
    for (const mpl::Point_t& p : map.FindPoints(criteria)) objects += p.type != 0xFFFF;
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(objects));
}

void BM_EnumerateThroughEngineLoops(benchmark::State& state) {
  mpl::MemoryFiles_t files;
  for (auto& [name, bytes] : mapkit::SeparateFiles(BenchMap().map)) files.Put(name, bytes);
  MDB_work_area_tag_type ctx;
  MDB_init_map_ctx(&ctx);
  MDB_open_map(&ctx, "12345678", nullptr, files.GetPlatform());
  std::size_t objects = 0;
  // The same three records are refilled by every first and next call, across all passes, so they
  // start out zeroed.
  MDB_poly_type area{};
  MDB_uline_type line{};
  MDB_point_type point{};
  for (auto _ : state) {
    // Runs in each pass, so selecting the level is part of the measured time.
    MDB_select_level(&ctx, 24, 0);
    for (int st = MDB_first_area(&ctx, &area, 0x7FFF, nullptr); st == MDB_OK; st = MDB_next_area(&ctx, &area, 0x7FFF, nullptr))
      objects += area.count > 0;
    for (int st = MDB_first_line(&ctx, &line, 0x7FFF, nullptr); st == MDB_OK; st = MDB_next_line(&ctx, &line, 0x7FFF, nullptr))
      objects += line.poly.count > 0;
    for (int st = MDB_first_point(&ctx, &point, nullptr); st == MDB_OK; st = MDB_next_point(&ctx, &point, nullptr))
      objects += point.type != 0xFFFF;
  }
  // The area and the polygon inside the line are released once, after the last pass; the map is
  // closed while the files behind it still exist.
  MDB_poly_clear(&area);
  MDB_poly_clear(&line.poly);
  MDB_close_map(&ctx);
  state.SetItemsProcessed(static_cast<std::int64_t>(objects));
}

}  // namespace

BENCHMARK(BM_EnumerateThroughMapRanges);
BENCHMARK(BM_EnumerateThroughEngineLoops);
