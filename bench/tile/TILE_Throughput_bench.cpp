// Tiles per second through the tile engine: the factory queues a job per
// tile, the workers read the tile's file or draw it, and the factory takes
// it back into its caches.
//
// The throughput runs draw the generated dense product (testing/mapkit) with
// the map renderers, each worker over its thread's map cache, at three zoom
// levels of about 32, 64 and 128 map units a pixel: 64 tiles a run, nearest
// the middle of the detail maps (at 128 the 16 tiles of the detail maps and
// 48 of the basemap around them). Cold runs start with no tile files, warm
// runs with every tile's file present and an empty memory cache.
//
// The memory run needs 2,000 distinct tiles, more than the product has at
// one level: its workers draw a stand-in load of filled areas and lines into
// each 512 x 512 layer.
//
// Counters: items_per_second (tiles/s); for the throughput runs how busy
// the queue's thread and the workers were (Busy_t); for the memory run the resident
// memory after the first 64 tiles, after 128 and after 2,000 with the memory
// cache held at 64 tiles, and the growth from the first and the second
// level.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

#include "gdi/GDI_BrushDescriptor.h"
#include "gdi/GDI_PenDescriptor.h"
#include "map/geometry/MAP_Scale.h"
#include "map/render/MAP_CanvasIntf.h"
#include "map/style/MAP_DisplaySettings.h"
#include "map/tiles/MAP_TileCaches.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileFiles.h"
#include "map/tiles/MAP_TileWorker.h"
#include "mapkit/MapKitDense.h"
#include "tdb/TDB_Product.h"
#include "tdb/TDB_ProductSelection.h"
#include "thr/THR_Thread.h"
#include "VD_DenseRunFolder.h"
#include "win/WIN_TickTimer.h"

namespace {

// Everything the run writes goes below a folder of its own, made before
// anything reads the settings' places.
const std::filesystem::path& g_runFolder = benchdense::RunFolder("tile");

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

// Workers drawing the stand-in load, or (without a maker) the map renderers.
void UseWorkers(unsigned workers, bool load) {
  if (load) {
    map::SetTileRenderServicesMaker([] { return std::make_unique<LoadServices>(); });
  } else {
    map::SetTileRenderServicesMaker({});
  }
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

// ---- the generated product, drawn by the map renderers

// The product at its default size: two by two detail maps of two by two
// cells, in a basemap one map wider on every side (8 x 8 cells of 512 x 512
// pixels at 128 units a pixel), installed in the machine store of the run's
// folder.
const mapkit::DenseProduct& GeneratedProduct() { return benchdense::RunProduct("tile"); }

void UseDenseProduct() {
  if (mapkit::UseMachineStore(g_runFolder / "machine.sqlite") != 0) std::abort();
}

// The tiles of the generated product at about the given map units a pixel,
// at most 64, nearest the middle of its detail maps first, as detailed tiles
// of display mode 0; and the filters the display settings choose for it.
struct DenseRun_t {
  std::vector<map::TileDescriptor_t> tiles;
  std::vector<mpl::FeatureTypeFilter_t> areaGroups, lineGroups;
  mpl::FeatureTypeFilter_t pointFilter;
};

DenseRun_t DenseTiles(double unitsPerPixel) {
  UseDenseProduct();
  DenseRun_t run;
  tdb::ProductSelection_t selection;
  selection.Select(mapkit::kDenseProductKey);
  std::int32_t displayMode = 0;
  map::DisplaySettings_t::Instance().SelectFeatureFilters(selection, run.areaGroups, run.lineGroups, run.pointFilter,
                                                           displayMode);
  const tdb::Product_t& product = selection.GetProduct();
  map::Scale_t scale(0, 0, false);
  scale.SetScale(unitsPerPixel);
  const mapkit::DenseBox& b = GeneratedProduct().box;
  const geo::Box_t box(b.north, b.south, b.east, b.west);
  std::vector<map::TileDescriptor_t> all;
  geo::Box_t covered;
  map::ComputeViewTiles(box, scale.GetScale(), scale.GetZoomLevel(), 0, product, map::BasemapState_t{true, box}, all,
                        covered);
  const mapkit::DenseBox& first = GeneratedProduct().details.front().box;
  const mapkit::DenseBox& last = GeneratedProduct().details.back().box;
  const geo::Position_t middle((first.north + last.south) / 2, (first.west + last.east) / 2);
  std::vector<std::pair<double, map::TileDescriptor_t>> byDistance;
  for (map::TileDescriptor_t& d : all) {
    const map::TileDescriptor_t detailed(d.GetProduct(), d.GetBox(), d.GetColumn(), d.GetRow(), d.GetLevel(), true,
                                         d.GetWidth(), d.GetHeight(), d.GetDetail(), 0);
    byDistance.emplace_back(d.DistanceTo(middle), detailed);
  }
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < byDistance.size() && i < 64; ++i) run.tiles.push_back(byDistance[i].second);
  return run;
}

// Requests the run's tiles and serves the answers until all came.
void RunDenseTiles(map::TileFactory_t& factory, const DenseRun_t& run) {
  CountingRequester requester;
  for (const map::TileDescriptor_t& d : run.tiles) {
    factory.RequestTile(d, run.areaGroups, run.lineGroups, run.pointFilter, &requester, nullptr, 0);
  }
  while (requester.done < run.tiles.size()) thr::WaitUntil(win::GetTickCount() + 50);
}

constexpr double kUnitsPerPixel[] = {32.0, 64.0, 128.0};

double Seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The time each of the process's other threads (the workers) has waited,
// ready to run, for a processor: the second field of its schedstat.
std::map<std::string, double> OtherThreadsRunQueueSeconds() {
  const std::string self = std::to_string(gettid());
  std::map<std::string, double> waited;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const std::string id = task.path().filename().string();
    if (id == self) continue;
    std::ifstream in(task.path() / "schedstat");
    unsigned long long running = 0, waiting = 0;
    if (in >> running >> waiting) waited[id] = double(waiting) * 1e-9;
  }
  return waited;
}

// Where a run's time goes: the share of the wall time the queue's thread
// (this one, which dispatches and takes the answers) was busy, and how the
// workers spent theirs on average: busy, waiting for a processor (the
// machine's other work), and the rest, blocked or idle (waiting for a job,
// a lock or the disk). Workers blocked or idle while tiles are still queued
// would be the queue holding them back; waiting for a processor is the load.
struct Busy_t {
  double wall = 0, process = 0, thread = 0, runQueue = 0;
  double startWall = 0, startProcess = 0, startThread = 0;
  std::map<std::string, double> startRunQueue;
  void Start() {
    startRunQueue = OtherThreadsRunQueueSeconds();
    startWall = Seconds(CLOCK_MONOTONIC);
    startProcess = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    startThread = Seconds(CLOCK_THREAD_CPUTIME_ID);
  }
  void Stop() {
    wall += Seconds(CLOCK_MONOTONIC) - startWall;
    process += Seconds(CLOCK_PROCESS_CPUTIME_ID) - startProcess;
    thread += Seconds(CLOCK_THREAD_CPUTIME_ID) - startThread;
    // Threads that came or went meanwhile are left out.
    for (const auto& [id, waited] : OtherThreadsRunQueueSeconds()) {
      const auto start = startRunQueue.find(id);
      if (start != startRunQueue.end()) runQueue += waited - start->second;
    }
  }
  void Report(benchmark::State& state, unsigned workers) const {
    if (wall <= 0) return;
    const double busy = (process - thread) / (wall * workers) * 100.0;
    const double ready = runQueue / (wall * workers) * 100.0;
    state.counters["queue_thread_busy_percent"] = thread / wall * 100.0;
    state.counters["workers_busy_percent"] = busy;
    state.counters["workers_ready_percent"] = ready;
    state.counters["workers_blocked_percent"] = 100.0 - busy - ready;
  }
};

// 1, 2, 4 and 8 workers to show the scaling, and one per core beyond.
std::vector<std::int64_t> WorkerCounts() {
  std::vector<std::int64_t> counts{1, 2, 4, 8};
  const std::int64_t cores = std::max(1, int(std::thread::hardware_concurrency()));
  if (cores > 8) counts.push_back(cores);
  return counts;
}

void BM_TilesCold(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  const DenseRun_t run = DenseTiles(kUnitsPerPixel[state.range(1)]);
  UseWorkers(workers, false);
  Busy_t busy;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveTileFiles();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    state.ResumeTiming();
    busy.Start();
    RunDenseTiles(factory, run);
    busy.Stop();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(run.tiles.size()));
  state.counters["tiles"] = double(run.tiles.size());
  busy.Report(state, workers);
  map::TileQueueManager_t::Instance().Shutdown();
}
BENCHMARK(BM_TilesCold)
    ->ArgsProduct({WorkerCounts(), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_TilesWarm(benchmark::State& state) {
  const unsigned workers = unsigned(state.range(0));
  const DenseRun_t run = DenseTiles(kUnitsPerPixel[state.range(1)]);
  UseWorkers(workers, false);
  RemoveTileFiles();
  {
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    RunDenseTiles(factory, run);
  }
  Busy_t busy;
  for (auto _ : state) {
    state.PauseTiming();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 512, 4096);
    state.ResumeTiming();
    busy.Start();
    RunDenseTiles(factory, run);
    busy.Stop();
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(run.tiles.size()));
  state.counters["tiles"] = double(run.tiles.size());
  busy.Report(state, workers);
  map::TileQueueManager_t::Instance().Shutdown();
}
BENCHMARK(BM_TilesWarm)
    ->ArgsProduct({WorkerCounts(), {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr std::uint32_t kMemoryLevel = 16;

void BM_TileCacheMemoryCeiling(benchmark::State& state) {
  g_shapesPerTile = 10;
  // Each busy worker holds the tile it draws on top of the cache's: the
  // growth over the first level is shown with one worker and with all.
  UseWorkers(unsigned(state.range(0)), true);
  for (auto _ : state) {
    RemoveTileFiles();
    map::TileFactory_t factory(map::GetTileCacheFolder(), map::TileQueueManager_t::Instance(), 64, 64);
    RunTiles(factory, kMemoryLevel, 0, 64);
    const double first = ResidentMegabytes();
    // Both levels are taken when the queue has run dry, so the buffers of
    // the tiles that were in flight on top of the cache are given back;
    // growth from the second level on would be tiles held beyond the
    // capacity.
    RunTiles(factory, kMemoryLevel, 64, 128);
    const double turned = ResidentMegabytes();
    for (std::int32_t i = 128; i < 2000; i += 64) RunTiles(factory, kMemoryLevel, i, std::min(i + 64, 2000));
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
BENCHMARK(BM_TileCacheMemoryCeiling)
    ->Arg(1)
    ->Arg(std::max(1, int(std::thread::hardware_concurrency())))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
