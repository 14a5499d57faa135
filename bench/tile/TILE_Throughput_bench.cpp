// Tiles per second through the tile engine: the factory queues a job per
// tile, the workers render it (or read its file) and the factory takes it
// back into its caches.
//
// The map renderer of the generated product arrives with the map-renderer
// issue (82); until then each job draws a stand-in load of filled areas and
// lines into the tile's 512 x 512 layer, growing with the zoom level as a
// map's detail does. Cold runs start with no tile files, warm runs with
// every tile's file present and an empty memory cache.
//
// Counters: items_per_second (tiles/s); for the memory run the resident
// memory after the first 64 tiles, after 128 and after 2,000 with the memory
// cache held at 64 tiles, and the growth from the first and the second
// level.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include <unistd.h>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_PenDescriptor.h"
#include "map/MAP_CanvasIntf.h"
#include "map/MAP_TileCaches.h"
#include "map/MAP_TileFactory.h"
#include "map/MAP_TileFiles.h"
#include "map/MAP_TileWorker.h"
#include "thr/THR_Thread.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_TickTimer.h"

namespace {

// Everything the run writes goes below a folder of its own.
const bool g_privateDataFolder = [] {
  char pattern[] = "/tmp/vd-tile-bench-XXXXXX";
  if (const char* made = mkdtemp(pattern)) {
    setenv("XDG_DATA_HOME", made, 1);
    setenv("XDG_CONFIG_HOME", made, 1);
  }
  // The unit names come from the compiled-in string table.
  win::SetResourceModule(nullptr);
  return true;
}();

class LoadRenderer : public map::TileMapRendererIntf_t {
 public:
  LoadRenderer(map::TileRenderTarget_t& target, int shapes) : m_target(target), m_shapes(shapes) {}
  std::int32_t GetMinLabelPriority(double) const override { return 0; }
  std::uint8_t Render(bool, bool) override {
    gdi::RenderIntf_t& r = m_target.areaCanvas.GetRenderer();
    r.SetBrush(gdi::BrushDescriptor_t(0xFF80A060u));
    r.SetPen(gdi::PenDescriptor_t(0xFF203040u, 2.0f));
    unsigned seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return float((seed >> 8) % 512);
    };
    for (int i = 0; i < m_shapes; ++i) {
      gdi::PointBuffer_t ring;
      for (int k = 0; k < 6; ++k) ring.emplace_back(next(), next());
      r.FillPolygon(ring);
      r.DrawPolyline(ring);
    }
    return 24;
  }

 private:
  map::TileRenderTarget_t& m_target;
  int m_shapes;
};

int g_shapesPerTile = 50;

class LoadServices : public map::TileRenderServicesIntf_t {
 public:
  std::unique_ptr<map::TileMapRendererIntf_t> CreateRenderer(const map::TileRenderJob_t&,
                                                             map::TileRenderTarget_t& target,
                                                             const map::TileDrawSettings_t&,
                                                             thr::CancelRequested_t&) override {
    return std::make_unique<LoadRenderer>(target, g_shapesPerTile);
  }
  map::ElevationGrid_t BuildElevationGrid(const map::TileDescriptor_t&, map::Scale_t&,
                                          const map::ElevationGridParameters_t&, thr::CancelRequested_t&) override {
    return {};
  }
  std::uint32_t GetCurrentProduct() const override { return 1; }
  void DropProduct(std::uint32_t) override {}
  void ResetMapCache() override {}
};

class CountingRequester : public map::TileRequester_t {
 public:
  void OnTileReady(const map::ConstTilePtr_t&) override { ++done; }
  void OnTileFailed(const map::TileDescriptor_t&) override { ++done; }
  std::size_t done = 0;
};

void UseWorkers(unsigned workers) {
  map::SetTileRenderServicesMaker([] { return std::make_unique<LoadServices>(); });
  map::TileQueueManager_t::SetWorkerCountForNewQueues(workers);
  map::TileQueueManager_t::Instance();
}

void RemoveTileFiles() {
  for (const auto& entry : std::filesystem::directory_iterator(map::GetTileCacheFolder())) {
    std::filesystem::remove(entry.path());
  }
}

map::TileDescriptor_t BenchTile(std::uint32_t level, std::int32_t index) {
  const std::int32_t column = index % 64, row = index / 64;
  const geo::Box_t box((row + 1) * 4096, row * 4096, (column + 1) * 4096, column * 4096);
  return map::TileDescriptor_t(1, box, column, row, level, true, 512, 512, 0, 0);
}

// Requests the tiles first..last-1 and serves the answers until all came.
void RunTiles(map::TileFactory_t& factory, std::uint32_t level, std::int32_t first, std::int32_t last) {
  CountingRequester requester;
  for (std::int32_t i = first; i < last; ++i) {
    factory.RequestTile(BenchTile(level, i), {}, {}, mpl::FeatureTypeFilter_t(), &requester, nullptr, 0);
  }
  const std::size_t wanted = std::size_t(last - first);
  while (requester.done < wanted) thr::WaitUntil(win::GetTickCount() + 50);
}

constexpr std::int32_t kTilesPerRun = 64;
constexpr std::uint32_t kLevels[] = {8, 16, 24};

void BM_TilesCold(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  const std::uint32_t level = kLevels[state.range(1)];
  g_shapesPerTile = 40 * int(state.range(1) + 1);
  UseWorkers(workers);
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTileFiles();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    state.ResumeTiming();
    RunTiles(factory, level, 0, kTilesPerRun);
  }
  state.SetItemsProcessed(state.iterations() * kTilesPerRun);
  map::TileQueueManager_t::Instance().Shutdown();
}
BENCHMARK(BM_TilesCold)
    ->ArgsProduct({{1, std::max(1, int(std::thread::hardware_concurrency()))}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TilesWarm(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  const std::uint32_t level = kLevels[state.range(1)];
  g_shapesPerTile = 40 * int(state.range(1) + 1);
  UseWorkers(workers);
  RemoveTileFiles();
  {
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    RunTiles(factory, level, 0, kTilesPerRun);
  }
  for (auto _ : state) {
    state.PauseTiming();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    state.ResumeTiming();
    RunTiles(factory, level, 0, kTilesPerRun);
  }
  state.SetItemsProcessed(state.iterations() * kTilesPerRun);
  map::TileQueueManager_t::Instance().Shutdown();
}
BENCHMARK(BM_TilesWarm)
    ->ArgsProduct({{1, std::max(1, int(std::thread::hardware_concurrency()))}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_TileCacheMemoryCeiling(benchmark::State& state) {
  g_shapesPerTile = 10;
  UseWorkers(std::max(1u, std::thread::hardware_concurrency()));
  for (auto _ : state) {
    RemoveTileFiles();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 64, 64);
    RunTiles(factory, kLevels[1], 0, 64);
    const double first = ResidentMegabytes();
    // After the first turnover of the cache the allocator's slack (freed
    // tiles each worker's arena keeps for reuse) is in; growth from there on
    // would be tiles held beyond the capacity.
    RunTiles(factory, kLevels[1], 64, 128);
    const double turned = ResidentMegabytes();
    for (std::int32_t i = 128; i < 2000; i += 64) RunTiles(factory, kLevels[1], i, std::min(i + 64, 2000));
    const double last = ResidentMegabytes();
    state.counters["rss_after_64_MB"] = first;
    state.counters["rss_after_128_MB"] = turned;
    state.counters["rss_after_2000_MB"] = last;
    state.counters["growth_percent"] = (last - first) / first * 100.0;
    state.counters["growth_after_128_percent"] = (last - turned) / turned * 100.0;
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  map::TileQueueManager_t::Instance().Shutdown();
}
BENCHMARK(BM_TileCacheMemoryCeiling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
