// Browsing the generated dense product (testing/mapkit) as the map window
// does, without a window: a display of a display collection over the
// program's tile queue and its workers, on a user interface thread of its
// own (a GLib loop). The display's repaint requests and its timer run on
// that loop, and every paint draws the display into a picture of the view's
// size, as the window's paint does.
//
// First complete view: from giving the collection the product at a view
// over the middle of its detail maps until a paint leaves the display
// complete, so that the picture shows the whole view.
//   cold: no tile files and no tiles in memory, a freshly started queue;
//   warm: every tile's file present, none in memory, a freshly started queue;
//   hot:  every tile in the tile factory's memory, a new display.
// The scripted browse drags the map in steps of 32 pixels every 16 ms (two
// strokes, east then south), turns the wheel three notches in and three out
// 150 ms apart, and then waits for the last view to complete; it starts
// with no tile files, or with the files of the whole route present.
//
// Counters: tiles_requested (render jobs handed to the queue),
// tiles_rendered (tiles the workers delivered, drawn or read from their
// files), tiles_cancelled (jobs taken back because the view moved on),
// longest_paint_ms (the longest paint on the user interface thread),
// views_completed and paints with their rates for the browse, peak_rss_MB
// (the process's peak resident memory so far) and cores.

#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dio/pc/DIO_UiLoopThread.h"
#include "gdi/GDI_Layer.h"
#include "map/display/MAP_Canvas.h"
#include "map/display/MAP_Display.h"
#include "map/display/MAP_DisplayCollection.h"
#include "map/display/MAP_DisplayRepaint.h"
#include "map/display/MAP_MapDisplayLayer.h"
#include "map/render/MAP_LayerFactory.h"
#include "map/tiles/MAP_Assembler.h"
#include "map/tiles/MAP_TileCaches.h"
#include "map/tiles/MAP_TileFactory.h"
#include "map/tiles/MAP_TileFiles.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "mapkit/MapKitDense.h"
#include "mpl/MPL_MapFactory.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_CallbackTimer.h"
#include "VD_DenseRunFolder.h"

namespace {

using Clock_t = std::chrono::steady_clock;

// Everything the run writes goes below a folder of its own, made before
// anything reads the settings' places.
const std::filesystem::path& g_runFolder = benchdense::RunFolder("mapbrowse");

// The product at its default size: two by two detail maps of two by two
// cells (2048 pixels square at 128 map units a pixel) in a basemap one map
// wider on every side, installed in the machine store of the run's folder.
const mapkit::DenseProduct& GeneratedProduct() { return benchdense::RunProduct("mapbrowse"); }

void UseDenseProduct() {
  if (mapkit::UseMachineStore(g_runFolder / "machine.sqlite") != 0) std::abort();
}

map::ProjectorView_t StartView() {
  const mapkit::DenseBox& first = GeneratedProduct().details.front().box;
  const mapkit::DenseBox& last = GeneratedProduct().details.back().box;
  map::ProjectorView_t view;
  view.centre = geo::Position_t((first.north + last.south) / 2, (first.west + last.east) / 2);
  view.scale = 128.0;
  return view;
}

void RemoveTileFiles() {
  for (const auto& entry : std::filesystem::directory_iterator(map::GetTileCacheFolder())) {
    std::filesystem::remove(entry.path());
  }
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// What goes between the tile factory and the program's tile queue, counted.
struct Counts_t {
  std::size_t requested = 0, rendered = 0, cancelled = 0, failed = 0;
};

class CountingQueue_t : public map::TileJobQueueIntf_t, public map::TileDeliveryIntf_t {
 public:
  void AddRenderJob(const map::TileRenderJob_t& job, std::int32_t priority) override {
    ++counts.requested;
    map::TileQueueManager_t::Instance().AddRenderJob(job, priority);
  }
  void RequestElevation(const map::TileDescriptor_t& descriptor) override {
    map::TileQueueManager_t::Instance().RequestElevation(descriptor);
  }
  void CancelJob(const map::TileDescriptor_t& descriptor) override {
    ++counts.cancelled;
    map::TileQueueManager_t::Instance().CancelJob(descriptor);
  }
  void ClearJobs() override { map::TileQueueManager_t::Instance().ClearJobs(); }
  void DeliverTile(const map::TilePtr_t& tile) override {
    ++counts.rendered;
    if (factory != nullptr) factory->DeliverTile(tile);
  }
  void OnTileJobFailed(const map::TileDescriptor_t& descriptor) override {
    ++counts.failed;
    if (factory != nullptr) factory->OnTileJobFailed(descriptor);
  }
  map::TileFactory_t* factory = nullptr;
  Counts_t counts;
};

// The window's timer on the loop of the calling thread: the one-shot rule
// as the window keeps it, ticks through a GLib timeout.
class LoopTimer_t : public win::CallbackTimerIntf_t {
 public:
  ~LoopTimer_t() override { StopTimer(); }
  void SetReceiver(win::TimerEventIntf_t* receiver) override { m_receiver = receiver; }
  void StartTimer(std::uint32_t milliseconds) override {
    StopTimer();
    m_oneShot = true;
    Begin(milliseconds);
  }
  void RestartTimer(std::uint32_t milliseconds) override {
    if (m_source != nullptr && m_interval != milliseconds) StopTimer();
    if (m_source != nullptr) return;
    Begin(milliseconds);
  }
  void StopTimer() override {
    if (m_source != nullptr) {
      g_source_destroy(m_source);
      g_source_unref(m_source);
      m_source = nullptr;
    }
    m_oneShot = false;
  }

 private:
  void Begin(std::uint32_t milliseconds) {
    m_interval = milliseconds;
    m_source = g_timeout_source_new(milliseconds);
    g_source_set_callback(m_source, &LoopTimer_t::Tick, this, nullptr);
    g_source_attach(m_source, g_main_context_get_thread_default());
  }
  static gboolean Tick(gpointer data) {
    auto* timer = static_cast<LoopTimer_t*>(data);
    if (timer->m_oneShot) timer->StopTimer();
    if (timer->m_receiver != nullptr) timer->m_receiver->OnTimer();
    // A stopped timer's source is gone already; a running one repeats.
    return G_SOURCE_CONTINUE;
  }

  win::TimerEventIntf_t* m_receiver = nullptr;
  GSource* m_source = nullptr;
  std::uint32_t m_interval = 0;
  bool m_oneShot = false;
};

// The canvas asks for a paint as the window's does; the paint comes from
// the loop once it is idle.
class BenchCanvas_t : public map::Canvas_t {
 public:
  BenchCanvas_t(map::Scale_t& scale, gdi::LayerFactoryIntf_t& factory, std::function<void()> repaint)
      : map::Canvas_t(scale, factory), m_repaint(std::move(repaint)) {}
  void RequestRepaint() override { m_repaint(); }

 private:
  std::function<void()> m_repaint;
};

// The window's display with the program's renderers, whose map layer asks
// the benchmark's tile factory for its tiles.
class BenchDisplay_t : public map::Display_t {
 public:
  BenchDisplay_t(map::DisplayCollection_t& collection, mpl::MapFactory_t& factory, map::TileFactory_t& tiles,
                 std::function<void()> repaint)
      : map::Display_t(&collection.GetProductSelection(), &factory, collection.GetDisplayMapCache(),
                       &map::LayerFactory_t::Instance().CreateRenderer(1), map::Scale_t::kUnturned, 0, 0),
        m_tiles(tiles),
        m_repaint(std::move(repaint)) {}
  map::Canvas_t& GetCanvas() override { return *m_canvas; }
  const map::Canvas_t& GetCanvas() const override { return *m_canvas; }
  void CreateCanvas() override {
    m_canvas = std::make_unique<BenchCanvas_t>(GetScale(), *GetSharedRenderer(), m_repaint);
  }
  void CreateMapDisplayLayer() override {
    map::CanvasIntf_t& canvas = GetCanvas().GetLayer(0);
    auto mapLayer = std::make_unique<map::MapDisplayLayer_t>(
        *GetProductSelection(), GetScale(), *this, *GetMapFactory(), GetMapCache(), GetScreenMapCache(), canvas,
        *GetSharedRenderer(), GetMapLayerOption(), nullptr, &m_tiles);
    auto labelLayer = std::make_unique<map::LabelDisplayLayer_t>(canvas, *mapLayer);
    GetDisplayList().AddLayer(std::move(mapLayer));
    GetDisplayList().AddLayer(std::move(labelLayer));
  }
  win::CallbackTimerIntf_t* GetTimer() override { return &m_timer; }
  bool HasFocus() const override { return true; }

 private:
  map::TileFactory_t& m_tiles;
  std::function<void()> m_repaint;
  std::unique_ptr<BenchCanvas_t> m_canvas;
  LoopTimer_t m_timer;
};

// One map view of the given size, as a window holds it: its collection,
// display, picture and the paints the display asks for. Lives on the loop.
class BenchView_t : public map::MapListener_t {
 public:
  BenchView_t(map::TileFactory_t& tiles, int width, int height)
      : m_collection(std::make_unique<map::DisplayCollection_t>(m_factory)),
        m_picture(gdi::Size_t(float(width), float(height)), 1) {
    m_display = std::make_unique<BenchDisplay_t>(*m_collection, m_factory, tiles, [this] { AskForPaint(); });
    m_collection->AddDisplay(m_display.get());
    m_display->Initialize(gdi::Rect_t(0, 0, float(width), float(height)));
    m_display->AddMapListener(this);
  }
  ~BenchView_t() override {
    if (m_idle != nullptr) {
      g_source_destroy(m_idle);
      g_source_unref(m_idle);
    }
    m_display->RemoveMapListener(this);
    m_collection->RemoveDisplay(m_display.get());
    m_display.reset();
    m_collection.reset();
  }

  void ShowProduct() {
    m_collection->SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), StartView(), L"", L"",
                             0);
    ViewChanged();
  }
  // The scale the window's input moves, and where a point of the view is.
  map::ScaleIntf_t& GetScale() { return m_collection->GetScale(); }
  geo::Position_t ScreenToMap(const gdi::Point_t& point) const {
    return m_display->GetScale().Projector().ScreenToMap(point);
  }
  // The view was moved: what was shown complete is not any more.
  void ViewChanged() {
    completeAndPainted.store(false, std::memory_order_release);
    AskForPaint();
  }

  void OnMapComplete() override { ++completions; }

  // What the view waits for, for a report when it never comes.
  std::string Describe() {
    auto& layer = dynamic_cast<map::MapDisplayLayer_t&>(m_display->GetDisplayList().GetLayer(0, 0));
    return "completions " + std::to_string(completions) + ", paints " + std::to_string(paints) + ", complete " +
           std::to_string(m_display->IsComplete()) + ", assembled " +
           std::to_string(layer.GetAssembler().GetPercentComplete()) + "%, pending tiles " +
           std::to_string(layer.GetAssembler().GetTileManager().GetPending().size());
  }

  // Whether the last paint, since the view last moved, left the display
  // complete: its picture is the whole view. (A view whose tiles are all
  // in memory is complete without a new report.) Set on the loop, read by
  // the benchmark's thread.
  std::atomic<bool> completeAndPainted{false};
  int completions = 0;
  int paints = 0;
  double longestPaintMs = 0;

 private:
  void AskForPaint() {
    if (m_idle != nullptr) return;
    m_idle = g_idle_source_new();
    g_source_set_callback(m_idle, &BenchView_t::PaintNow, this, nullptr);
    g_source_attach(m_idle, g_main_context_get_thread_default());
  }
  static gboolean PaintNow(gpointer data) {
    auto* view = static_cast<BenchView_t*>(data);
    g_source_unref(view->m_idle);
    view->m_idle = nullptr;
    view->Paint();
    return G_SOURCE_REMOVE;
  }
  void Paint() {
    const Clock_t::time_point start = Clock_t::now();
    m_display->Draw(m_picture.GetRenderer());
    m_picture.GetRenderer().Flush();
    longestPaintMs = std::max(longestPaintMs, std::chrono::duration<double, std::milli>(Clock_t::now() - start).count());
    ++paints;
    completeAndPainted.store(m_display->IsComplete(), std::memory_order_release);
  }

  mpl::MapFactory_t m_factory;
  std::unique_ptr<map::DisplayCollection_t> m_collection;
  std::unique_ptr<BenchDisplay_t> m_display;
  gdi::Layer_t m_picture;
  GSource* m_idle = nullptr;
};

// The user interface thread with the program's tile queue and a tile
// factory over the tile-cache folder, all made on it.
class Browser_t {
 public:
  Browser_t() {
    UseDenseProduct();
    m_ui.Run([this] {
      map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
      StartQueue();
      NewFactory();
    });
  }
  ~Browser_t() {
    m_ui.Run([this] {
      m_view.reset();
      m_factory.reset();
      map::TileQueueManager_t::Instance().Shutdown();
    });
  }

  // On the loop: a queue whose workers have all registered (none of the
  // previous one's maps, caches or jobs).
  void RestartQueue() {
    m_ui.Run([this] {
      m_view.reset();
      map::TileQueueManager_t::Instance().Shutdown();
      StartQueue();
      m_queue.factory = m_factory.get();
    });
  }
  void NewFactory() {
    m_ui.Run([this] {
      m_view.reset();
      m_factory.reset();
      m_queue.factory = nullptr;
      NewFactoryOnLoop();
    });
  }
  void NewView(int width, int height) {
    m_ui.Run([&] {
      m_view.reset();
      m_view = std::make_unique<BenchView_t>(*m_factory, width, height);
    });
  }
  // Shows the product in the view and waits for the view to be complete
  // and painted; false (and what the view waits for) when that takes
  // longer than a minute.
  bool ShowAndWait(std::string* failure = nullptr) {
    m_ui.Run([this] { m_view->ShowProduct(); });
    return WaitForView(failure);
  }
  bool WaitForView(std::string* failure = nullptr) {
    const Clock_t::time_point end = Clock_t::now() + std::chrono::minutes(1);
    while (!m_view->completeAndPainted.load(std::memory_order_acquire)) {
      if (Clock_t::now() > end) {
        if (failure != nullptr) m_ui.Run([&] { *failure = m_view->Describe(); });
        return false;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
  }
  void Run(const std::function<void(BenchView_t&)>& step) {
    m_ui.Run([&] { step(*m_view); });
  }
  Counts_t TakeCounts() {
    Counts_t counts;
    m_ui.Run([&] { counts = std::exchange(m_queue.counts, {}); });
    return counts;
  }

 private:
  void StartQueue() {
    map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
    queue.SetDelivery(&m_queue);
    // The workers register through the loop: it runs until they all have.
    GMainContext* context = g_main_context_get_thread_default();
    while (queue.GetImpl() != nullptr && queue.GetImpl()->GetEntries().size() < queue.GetWorkerCount()) {
      g_main_context_iteration(context, TRUE);
    }
  }
  void NewFactoryOnLoop() {
    m_factory = std::make_unique<map::TileFactory_t>(map::GetTileCacheFolder(), m_queue, map::GetMemoryCacheSize(),
                                                     map::GetDiskCacheSize());
    m_queue.factory = m_factory.get();
  }

  dio::UiLoopThread_t m_ui;
  CountingQueue_t m_queue;
  std::unique_ptr<map::TileFactory_t> m_factory;
  std::unique_ptr<BenchView_t> m_view;
};

// Made by the first benchmark that needs it, shut down before exit.
std::unique_ptr<Browser_t> g_browser;

Browser_t& TheBrowser() {
  if (!g_browser) g_browser = std::make_unique<Browser_t>();
  return *g_browser;
}

constexpr int kSizes[][2] = {{1280, 800}, {1920, 1080}};

void SetCounters(benchmark::State& state, const Counts_t& counts, double longestPaintMs) {
  const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["tiles_requested"] = double(counts.requested) / runs;
  state.counters["tiles_rendered"] = double(counts.rendered) / runs;
  state.counters["tiles_cancelled"] = double(counts.cancelled) / runs;
  state.counters["longest_paint_ms"] = longestPaintMs;
  state.counters["peak_rss_MB"] = PeakResidentMegabytes();
  state.counters["cores"] = double(std::thread::hardware_concurrency());
}

void AddCounts(Counts_t& total, const Counts_t& more) {
  total.requested += more.requested;
  total.rendered += more.rendered;
  total.cancelled += more.cancelled;
  total.failed += more.failed;
}

enum Cache_t : int { kCold = 0, kWarm = 1, kHot = 2 };

void BM_FirstCompleteView(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  const auto cache = Cache_t(state.range(1));
  Browser_t& browser = TheBrowser();
  std::string failure;
  // The files, or the tiles in memory, of the view.
  if (cache != kCold) {
    RemoveTileFiles();
    browser.NewFactory();
    browser.NewView(width, height);
    if (!browser.ShowAndWait(&failure)) {
      state.SkipWithError(("the view did not complete: " + failure).c_str());
      return;
    }
  }
  browser.TakeCounts();
  Counts_t counts;
  double longestPaintMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (cache == kCold) RemoveTileFiles();
    if (cache != kHot) {
      browser.RestartQueue();
      browser.NewFactory();
    }
    browser.NewView(width, height);
    browser.TakeCounts();
    state.ResumeTiming();
    const bool complete = browser.ShowAndWait(&failure);
    state.PauseTiming();
    if (!complete) {
      state.SkipWithError(("the view did not complete: " + failure).c_str());
      break;
    }
    AddCounts(counts, browser.TakeCounts());
    browser.Run([&](BenchView_t& view) { longestPaintMs = std::max(longestPaintMs, view.longestPaintMs); });
    state.ResumeTiming();
  }
  SetCounters(state, counts, longestPaintMs);
}
BENCHMARK(BM_FirstCompleteView)
    ->ArgNames({"size", "cache"})
    ->ArgsProduct({{0, 1}, {kCold, kWarm, kHot}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The browse: drag strokes of 32-pixel steps every 16 ms, then wheel
// notches 150 ms apart about the view's centre; false when the last view
// did not complete.
bool Browse(Browser_t& browser, int width, int height, std::string& failure) {
  auto drag = [&](int dx, int dy) {
    browser.Run([&](BenchView_t& view) {
      const gdi::Point_t to(float(width / 2 + dx), float(height / 2 + dy));
      view.GetScale().SetCenter(view.ScreenToMap(to));
      view.ViewChanged();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  };
  for (int i = 0; i < 16; ++i) drag(32, 0);
  for (int i = 0; i < 16; ++i) drag(0, 32);
  for (const bool in : {true, true, true, false, false, false}) {
    browser.Run([&](BenchView_t& view) {
      map::ScaleIntf_t& scale = view.GetScale();
      if (in) {
        scale.ZoomInAt(scale.GetCenter());
      } else {
        scale.ZoomOutAt(scale.GetCenter());
      }
      view.ViewChanged();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  return browser.WaitForView(&failure);
}

void BM_ScriptedBrowse(benchmark::State& state) {
  const int width = kSizes[state.range(0)][0], height = kSizes[state.range(0)][1];
  const bool filesPresent = state.range(1) != 0;
  Browser_t& browser = TheBrowser();
  std::string failure;
  if (filesPresent) {
    RemoveTileFiles();
    browser.NewFactory();
    browser.NewView(width, height);
    if (!browser.ShowAndWait(&failure) || !Browse(browser, width, height, failure)) {
      state.SkipWithError(("the view did not complete: " + failure).c_str());
      return;
    }
  }
  Counts_t counts;
  double longestPaintMs = 0, seconds = 0;
  int completions = 0, paints = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!filesPresent) RemoveTileFiles();
    browser.RestartQueue();
    browser.NewFactory();
    browser.NewView(width, height);
    if (!browser.ShowAndWait(&failure)) {
      state.SkipWithError(("the view did not complete: " + failure).c_str());
      break;
    }
    browser.TakeCounts();
    browser.Run([](BenchView_t& view) {
      view.completions = 0;
      view.paints = 0;
      view.longestPaintMs = 0;
    });
    state.ResumeTiming();
    const Clock_t::time_point start = Clock_t::now();
    const bool complete = Browse(browser, width, height, failure);
    seconds += std::chrono::duration<double>(Clock_t::now() - start).count();
    state.PauseTiming();
    if (!complete) {
      state.SkipWithError(("the browse did not complete: " + failure).c_str());
      break;
    }
    AddCounts(counts, browser.TakeCounts());
    browser.Run([&](BenchView_t& view) {
      completions += view.completions;
      paints += view.paints;
      longestPaintMs = std::max(longestPaintMs, view.longestPaintMs);
    });
    state.ResumeTiming();
  }
  SetCounters(state, counts, longestPaintMs);
  const double runs = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["views_completed"] = double(completions) / runs;
  state.counters["paints"] = double(paints) / runs;
  state.counters["views_per_second"] = seconds > 0 ? double(completions) / seconds : 0;
  state.counters["paints_per_second"] = seconds > 0 ? double(paints) / seconds : 0;
}
BENCHMARK(BM_ScriptedBrowse)
    ->ArgNames({"size", "files"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

// The tile queue and its workers end before the process does, and before
// the run's folder (the product and the tile files) goes with it.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  g_browser.reset();
  benchmark::Shutdown();
  return 0;
}
