// The map window's nearest query over the generated dense product, as the
// window asks it under the pointer at 128 map units per pixel (a radius of
// 8 pixels): the five categories of the nearest-feature search and the
// display's collection step, at 200 pointer positions spread over the
// detail maps, each map opened once.
//
// The time is per pass over the 200 positions; the counters "median_ms" and
// "p95_ms" are of the single queries (the target: below 20 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <unistd.h>

#include "VD_DenseRunFolder.h"
#include "map/features/MAP_MapNearestResults.h"
#include "map/features/MAP_NearestFeatureResults.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "win/WIN_ResourceModule.h"

namespace {

constexpr std::uint32_t kRadius = 8 * 128;
constexpr int kPositions = 200;

void InstallOnce() { benchdense::RunFolder("nearest"); }

// One query: the detail map under the position and the circle round it.
struct Query_t {
  map::NearestMapQuery_t maps;
};

std::vector<Query_t> MakeQueries(mpl::MapFactory_t& factory) {
  const mapkit::DenseOptions options;
  const std::int32_t side = options.mapsAcross * options.cellsAcross * mapkit::kDenseCell;
  std::mt19937 random(158);
  std::uniform_int_distribution<std::int32_t> dlat(kRadius, side - static_cast<std::int32_t>(kRadius));
  std::uniform_int_distribution<std::int32_t> dlon(kRadius, side - static_cast<std::int32_t>(kRadius));
  std::vector<Query_t> queries;
  for (int i = 0; i < kPositions; ++i) {
    const geo::Position_t at(mapkit::kDenseNorth - dlat(random), mapkit::kDenseWest + dlon(random));
    Query_t query;
    mpl::Map_t map;
    factory.OpenMapAt(map, at, L"", 24);
    query.maps.entries.push_back(map::NearestMapEntry_t{map});
    query.maps.circle = geo::Circle_t{at, kRadius};
    query.maps.resolution = 24;
    queries.push_back(std::move(query));
  }
  return queries;
}

void BM_WindowNearestQuery(benchmark::State& state) {
  InstallOnce();
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(mapkit::kDenseProductKey);
  factory.OpenBaseMap(geo::Position_t(mapkit::kDenseNorth - mapkit::kDenseCell, mapkit::kDenseWest + mapkit::kDenseCell),
                      20, L"");
  const std::vector<Query_t> queries = MakeQueries(factory);
  map::MapNearestFeatureQuery_t window;
  std::vector<double> times;
  std::size_t found = 0;
  for (auto _ : state) {
    for (const Query_t& query : queries) {
      const auto start = std::chrono::steady_clock::now();
      map::NearestFeatureResults_t results;
      window.FindNearest(query.maps, mpl::FeatureTypeFilter_t(), results);
      map::NearestResultList_t list;
      map::CollectNearestMapFeatures(map::MakeNearestQuery(query.maps), query.maps.circle.centre, list, {}, {}, {});
      const auto end = std::chrono::steady_clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
      found += results.GetCount() + list.GetCount();
      benchmark::DoNotOptimize(results);
    }
  }
  std::sort(times.begin(), times.end());
  if (!times.empty()) {
    state.counters["median_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["features"] = double(found) / double(times.size());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(times.size()));
}
BENCHMARK(BM_WindowNearestQuery)->Unit(benchmark::kMillisecond);

}  // namespace
