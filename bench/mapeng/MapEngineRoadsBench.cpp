// Roads of a generated network of 10,000 routed classic roads with address
// blocks, read from memory: road records per second, and address intervals
// (postal code, city and both sides' house numbers) decoded per second.

#include <benchmark/benchmark.h>

#include "mapkit/MapKitRoads.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// Two read paths are timed over one in-memory map: fetching road records by reference, and
// stepping through the address streams of the same roads. Each benchmark builds its own
// RoadNetwork, checks ok before using the context, and walks refs in the order the roads were
// placed. Building and opening the map happen before the timed loop.
constexpr int kRoads = 10000;

struct RoadNetwork {
  // The context is opened on the platform of these files, so they must outlive it; the destructor
  // body closes the map before any member is destroyed.
  mpl::MemoryFiles_t files;
  MDB_work_area_tag_type ctx;
  std::vector<std::int32_t> refs;

  RoadNetwork() {
    std::vector<mapkit::PlacedRoad> placed;
    const mapkit::Map map = mapkit::GeneratedRoadMap(kRoads, 7, &placed);
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) files.Put(name, bytes);
    for (const mapkit::PlacedRoad& p : placed) refs.push_back(static_cast<std::int32_t>(p.reference));
    // Needed before the open, since the destructor closes the context whether or not the open
    // succeeded.
    MDB_init_map_ctx(&ctx);
    ok = MDB_open_map(&ctx, map.name.c_str(), nullptr, files.GetPlatform()) == MDB_OK;
    ctx.search.current_level = 0;
  }
  ~RoadNetwork() { MDB_close_map(&ctx); }
  bool ok = false;
};

void BM_ReadRoadRecords(benchmark::State& state) {
  RoadNetwork n;
  if (!n.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  MDB_ulnk_hdr_type road{};
  for (auto _ : state)
    for (std::int32_t ref : n.refs) {
      road.road_ref = ref;
      if (MDB_net_read_road(&n.ctx, &road, 0, nullptr, 0) != MDB_OK) {
        state.SkipWithError("a road does not read");
        return;
      }
      benchmark::DoNotOptimize(road.length);
    }
  // One item is one road: with 10,000 references, three iterations count as 30,000 items.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n.refs.size()));
  state.counters["roads/s"] = benchmark::Counter(static_cast<double>(state.iterations() * n.refs.size()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadRoadRecords)->Unit(benchmark::kMillisecond);

void BM_DecodeAddressIntervals(benchmark::State& state) {
  RoadNetwork n;
  if (!n.ok) {
    state.SkipWithError("the map does not open");
    return;
  }
  std::uint8_t buffer[16];
  MDB_byte_reader_type reader{};
  MDB_byte_reader_open(&reader, n.ctx.net.file, 0, buffer, sizeof buffer);
  MDB_ulnk_hdr_type road{};
  MDB_road_addr_type a{};
  std::int64_t intervals = 0;
  for (auto _ : state)
    for (std::int32_t ref : n.refs) {
      road.road_ref = ref;
      // The address block is read only once the record has been read, because it is found through
      // the road that call fills.
      if (MDB_net_read_road(&n.ctx, &road, 0, nullptr, 0) != MDB_OK ||
          MDB_road_read_address(&n.ctx, &road, &a, nullptr) != MDB_OK) {
        state.SkipWithError("an address block does not read");
        return;
      }
      // Each step advances the postal run, the city run and the number stream by one, so that all
      // three stay at the same interval.
      for (std::uint32_t i = 0; i < a.node_count; ++i) {
        MDB_addr_run_next(&a.postal, &reader);
        MDB_addr_run_next(&a.city, &reader);
        MDB_number_stream_next(&n.ctx, &a.stream1, &reader, 0);
        benchmark::DoNotOptimize(a.stream1.end_y);
      }
      // Summed over all iterations, so the rate below uses it as it is, while the road count is
      // multiplied by the iterations.
      intervals += a.node_count;
    }
  state.SetItemsProcessed(intervals);
  state.counters["intervals/s"] = benchmark::Counter(static_cast<double>(intervals), benchmark::Counter::kIsRate);
  state.counters["roads/s"] = benchmark::Counter(static_cast<double>(state.iterations() * n.refs.size()),
                                                 benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAddressIntervals)->Unit(benchmark::kMillisecond);

}  // namespace
