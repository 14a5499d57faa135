// Elevation tiles: decoding a 1024 x 1024 level in 64 x 64 tiles of
// generated terrain at NEAR 0 and 2 (samples per second), next to the
// standard JPEG-LS decoder of libcharls on the same samples coded as
// standard JPEG-LS in the same run; a 512 x 512 grid over the level through
// a warm tile cache (output points per second); a 400-sample profile across
// 16 tiles (profiles per second).

#include <benchmark/benchmark.h>

#include <charls/charls.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitDem.h"
#include "mpl/MDB_pub_dem.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// 16 tiles of 64 samples give a side of 1024. The sizes, bounds and item counts below are all
// derived from these constants.
constexpr std::uint32_t kDemTile = 64, kDemTiles = 16, kDemSide = kDemTile * kDemTiles;
constexpr std::int32_t kDemStep = 0x1000, kDemWest = 0x100000, kDemNorth = 0x2000000;

// Hills and valleys with a little roughness, 0 to about 3000 metres.
std::uint16_t DemTerrain(std::uint32_t x, std::uint32_t y) {
  // Depends on x and y alone, so both decoders get identical samples. The waves reach at most 1200
  // + 700 + 400 + 200 = 2500, and the roughness adds up to 15, which stays below the highest value
  // of 4000 given to the level.
  const double fx = x / 97.0, fy = y / 131.0;
  const double hills = 1200 + 700 * std::sin(fx) * std::cos(fy) + 400 * std::sin(fx * 0.37 + fy * 0.53) +
                       200 * std::cos(fx * 2.9 - fy * 1.7);
  // Unsigned arithmetic wraps by definition; the top four bits of the result give a roughness of 0
  // to 15.
  const std::uint32_t h = (x * 2654435761u) ^ (y * 40503u);
  return static_cast<std::uint16_t>(hills + (h >> 28));
}

// A tile is held as its lowest sample and the differences from it. Samples from 1000 to 1300 give
// base 1000, range 300 and codes from 0 to 300.
struct DemTileSamples {
  std::uint16_t base = 0, range = 0;
  std::vector<std::uint16_t> codes;
};

// Tiles come row by row, and so do the samples within a tile, so tile column tc of tile row tr has
// index tr * 16 + tc.
std::vector<DemTileSamples> DemTilesOfTerrain() {
  std::vector<DemTileSamples> tiles;
  for (std::uint32_t tr = 0; tr < kDemTiles; ++tr)
    for (std::uint32_t tc = 0; tc < kDemTiles; ++tc) {
      DemTileSamples t;
      for (std::uint32_t y = 0; y < kDemTile; ++y)
        for (std::uint32_t x = 0; x < kDemTile; ++x) t.codes.push_back(DemTerrain(tc * kDemTile + x, tr * kDemTile + y));
      const auto [lo, hi] = std::minmax_element(t.codes.begin(), t.codes.end());
      t.base = *lo;
      // lo and hi point into t.codes, so base and range must both be read before the next loop
      // overwrites the samples.
      t.range = static_cast<std::uint16_t>(*hi - *lo);
      for (auto& c : t.codes) c = static_cast<std::uint16_t>(c - t.base);
      tiles.push_back(std::move(t));
    }
  return tiles;
}

mapkit::Map DemTerrainMap(std::uint16_t nearBound) {
  mapkit::DemLevel l;
  l.tileWidth = l.tileHeight = kDemTile;
  // The last column and row are full tiles as well: 63 stands for 64 samples, just as 15 stands
  // for 16 tiles in the next line.
  l.lastColWidthMinus1 = l.lastRowHeightMinus1 = kDemTile - 1;
  l.columnsMinus1 = l.rowsMinus1 = kDemTiles - 1;
  l.nearBound = nearBound;
  l.tileFlags = 3 | 4 | 8;  // four-byte offsets, two-byte bases and ranges
  l.west = kDemWest;
  l.north = kDemNorth;
  l.latStep = l.lonStep = kDemStep;
  l.lowest = 0;
  l.highest = 4000;
  std::vector<mapkit::DemTileSpec> specs;
  for (const DemTileSamples& t : DemTilesOfTerrain())
    specs.push_back({static_cast<std::int16_t>(t.base), t.range, {}, t.codes});
  mapkit::SetDemTiles(l, specs);
  mapkit::Map m = mapkit::SmallMap();
  m.dem = mapkit::Dem{};
  m.dem->levels = {l};
  m.tre.north = kDemNorth;
  m.tre.west = kDemWest;
  // The map bounds are set to what the level covers: 1024 steps of 0x1000 are 0x400000 units, so
  // south is 0x1C00000 and, below, east is 0x500000.
  m.tre.south = kDemNorth - static_cast<std::int32_t>(kDemSide) * kDemStep;
  m.tre.east = kDemWest + static_cast<std::int32_t>(kDemSide) * kDemStep;
  return m;
}

// The terrain map opened with its level begun.
class DemBenchMap {
 public:
  // Either failure leaves m_ok false instead of throwing, so callers have to test ok() before
  // using the context.
  explicit DemBenchMap(std::uint16_t nearBound) {
    const mapkit::Map map = DemTerrainMap(nearBound);
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) m_files.Put(name, bytes);
    MDB_init_map_ctx(&m_ctx);
    if (MDB_open_map(&m_ctx, map.name.c_str(), nullptr, m_files.GetPlatform()) != MDB_OK) return;
    // The buffer must not be resized or replaced after MDB_dem_begin, which is given its address.
    m_buffer.assign(MDB_dem_buffer_size(&m_ctx, 0) + 0x10000, 0);
    std::uint32_t used = 0;
    m_ok = MDB_dem_begin(&m_ctx, 0, m_buffer.data(), static_cast<std::uint32_t>(m_buffer.size()), &used) == MDB_OK;
  }
  // Runs before the members are destroyed, so the files and the buffer still exist while the map
  // closes. It also runs after a failed open, when the context has been initialised at least.
  ~DemBenchMap() { MDB_close_map(&m_ctx); }
  // A copied context would still refer to the files and buffer of the first object, and both
  // destructors would close the same map.
  DemBenchMap(const DemBenchMap&) = delete;
  DemBenchMap& operator=(const DemBenchMap&) = delete;

  bool ok() const { return m_ok; }
  MDB_work_area_tag_type* get() { return &m_ctx; }

 private:
  mpl::MemoryFiles_t m_files;
  MDB_work_area_tag_type m_ctx;
  std::vector<std::uint8_t> m_buffer;
  bool m_ok = false;
};

// The argument is the NEAR bound: 0 is lossless, while 2 lets each decoded sample differ from its
// source by up to 2.
void BM_DemDecodeLevel(benchmark::State& state) {
  DemBenchMap map(static_cast<std::uint16_t>(state.range(0)));
  if (!map.ok()) {
    state.SkipWithError("the map does not open");
    return;
  }
  std::uint64_t sum = 0;
  for (auto _ : state) {
    // Rows are requested from top to bottom, since JPEG-LS predicts a sample from the row above
    // it. One iteration loads 256 tiles x 64 rows.
    for (std::uint32_t tile = 0; tile < kDemTiles * kDemTiles; ++tile)
      for (std::uint32_t row = 0; row < kDemTile; ++row) {
        if (MDB_dem_load_row(map.get(), tile, row) != MDB_OK) {
          state.SkipWithError("a row does not decode");
          return;
        }
        // Takes one value from each row, index 1 for row 0 up to 64 for row 63, so the decoded
        // data is used at little cost.
        sum += map.get()->dem.cur_row[1 + row];
      }
    benchmark::DoNotOptimize(sum);
  }
  // The product starts with the 64-bit iteration count, so it is computed in 64 bits; each
  // iteration adds 1,048,576 samples.
  state.SetItemsProcessed(state.iterations() * kDemSide * kDemSide);
}
BENCHMARK(BM_DemDecodeLevel)->ArgName("near")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The same tiles coded as standard JPEG-LS, decoded by libcharls.
void BM_DemDecodeLevelCharls(benchmark::State& state) {
  const std::int32_t nearBound = static_cast<std::int32_t>(state.range(0));
  // All encoding happens before the timed loop, which then only decodes.
  std::vector<std::vector<std::uint8_t>> coded;
  for (const DemTileSamples& t : DemTilesOfTerrain()) {
    // Smallest width that holds 0 to range: 255 gives 8 bits and 256 gives 9. A flat tile gives
    // log2(1) = 0 and is raised to 2, the least precision JPEG-LS allows.
    const std::int32_t bits = std::max(2, static_cast<std::int32_t>(std::ceil(std::log2(t.range + 1.0))));
    charls::jpegls_encoder encoder;
    encoder.frame_info({kDemTile, kDemTile, bits, 1}).near_lossless(nearBound);
    // Sized by the encoder's estimate first, then cut to the bytes that encode reports as written.
    std::vector<std::uint8_t> out(encoder.estimated_destination_size());
    encoder.destination(out);
    std::vector<std::uint16_t> samples = t.codes;
    // CharLS takes samples of up to 8 bits as single bytes and wider ones as two bytes, hence the
    // narrowed copy.
    if (bits <= 8) {
      std::vector<std::uint8_t> narrow(samples.begin(), samples.end());
      out.resize(encoder.encode(narrow));
    } else {
      out.resize(encoder.encode(samples));
    }
    coded.push_back(std::move(out));
  }
  std::vector<std::uint16_t> decoded(kDemTile * kDemTile);
  std::uint64_t sum = 0;
  for (auto _ : state) {
    for (const auto& c : coded) {
      // Passing true makes the constructor read the header, so header parsing is timed for every
      // tile along with the decoding.
      charls::jpegls_decoder decoder(c, true);
      // The size is in bytes: 4,096 for tiles of up to 8 bits and 8,192 for wider ones, which
      // exactly fills the shared buffer.
      decoder.decode(decoded.data(), decoder.destination_size());
      sum += decoded[0];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kDemSide * kDemSide);
}
BENCHMARK(BM_DemDecodeLevelCharls)->ArgName("near")->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// Stands in for the map layer: the engine's callbacks receive this object as user data and hand
// back its single, already open map.
struct DemBenchCallbacks {
  MDB_work_area_tag_type* ctx;
  std::uint64_t values = 0;

  static int Map(std::uint32_t after, const MDB_rect_type*, MDB_work_area_tag_type** ctx, void* user) {
    // Offers the one map when after is 0 and ends the list on any other value.
    if (after) return MDB_ABSENT;
    *ctx = static_cast<DemBenchCallbacks*>(user)->ctx;
    return MDB_OK;
  }
  // Ignores the number it is given, as there is only one map to return.
  static int Open(std::uint32_t, MDB_work_area_tag_type** ctx, void* user) {
    *ctx = static_cast<DemBenchCallbacks*>(user)->ctx;
    return MDB_OK;
  }
  static int Chunk(const std::int32_t*, std::uint32_t count, void* user) {
    // Only counts the values delivered; the output itself is not kept.
    static_cast<DemBenchCallbacks*>(user)->values += count;
    return MDB_OK;
  }
};

void BM_DemGridWarmCache(benchmark::State& state) {
  DemBenchMap map(0);
  // Sized for 264 tiles against the 256 of the level, so no tile should have to make room for
  // another once the cache is warm.
  MDB_dem_cache_type cache{};
  // The test short-circuits: if the map failed, the cache was never initialised, so this return
  // has nothing to free.
  if (!map.ok() || MDB_dem_cache_init(&cache, kDemTiles * kDemTiles + 8) != MDB_OK) {
    state.SkipWithError("no map or cache");
    return;
  }
  constexpr std::uint32_t kSide = 512;
  std::vector<std::int32_t> chunk(kSide * 3 * 16), window(4096);
  DemBenchCallbacks cb{map.get()};
  MDB_dem_grid_request_type r{};
  r.chunk = chunk.data();
  // Given in bytes, four per value, whereas window_capacity below is given in elements.
  r.chunk_capacity = static_cast<std::uint32_t>(chunk.size() * 4);
  r.window = window.data();
  r.window_capacity = static_cast<std::uint32_t>(window.size());
  r.columns = r.rows = kSide;
  r.north_west = {kDemNorth, kDemWest};
  // Ends at sample 1022 in both directions, one short of the last sample, 1023, so the grid stays
  // inside the level.
  r.south_east = {kDemNorth - static_cast<std::int32_t>(kDemSide - 2) * kDemStep,
                  kDemWest + static_cast<std::int32_t>(kDemSide - 2) * kDemStep};
  r.chunk_fn = DemBenchCallbacks::Chunk;
  r.map_fn = DemBenchCallbacks::Map;
  r.user_data = &cb;
  r.cache = &cache;
  // An untimed first pass loads the tiles into the cache, so the loop measures a warm cache from
  // its first iteration.
  if (MDB_dem_fill_grid(&r) != MDB_OK) {
    state.SkipWithError("the grid fails");
    MDB_dem_cache_free(&cache);
    return;
  }
  for (auto _ : state) {
    if (MDB_dem_fill_grid(&r) != MDB_OK) {
      state.SkipWithError("the grid fails");
      break;
    }
  }
  benchmark::DoNotOptimize(cb.values);
  // Computed from the iterations and not from cb.values, which also includes the untimed pass.
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
  // The cache has no destructor to rely on, so each path after its initialisation frees it, while
  // the map is still open.
  MDB_dem_cache_free(&cache);
}
BENCHMARK(BM_DemGridWarmCache)->Unit(benchmark::kMillisecond);

// The line runs from sample column 5 to 1015, which is tile column 0 to 15, and from row 100 to
// 120, which stays within tile row 1 (rows 64 to 127). It therefore touches 16 tiles.
void BM_DemProfileAcrossTiles(benchmark::State& state) {
  DemBenchMap map(0);
  if (!map.ok()) {
    state.SkipWithError("the map does not open");
    return;
  }
  DemBenchCallbacks cb{map.get()};
  std::vector<std::uint8_t> work(1 << 20);
  std::vector<std::int32_t> out(400);
  MDB_profile_request_type r{};
  r.work = work.data();
  r.work_size = static_cast<std::uint32_t>(work.size());
  r.map_fn = DemBenchCallbacks::Map;
  r.map_data = &cb;
  r.open_fn = DemBenchCallbacks::Open;
  r.open_data = &cb;
  // Across the sixteen tile columns of one tile row, slightly slanted.
  const scposn_type line[] = {{kDemNorth - 100 * kDemStep, kDemWest + 5 * kDemStep},
                              {kDemNorth - 120 * kDemStep, kDemWest + 1015 * kDemStep}};
  for (auto _ : state) {
    // Built afresh for each call, since the engine gets a writable pointer to it; the request and
    // the work buffer are reused.
    MDB_profile_result_type res{};
    res.wanted = 400;
    res.elevations = out.data();
    if (MDB_calc_profile(&r, line, 2, &res) != MDB_OK) {
      state.SkipWithError("the profile fails");
      break;
    }
    benchmark::DoNotOptimize(out[200]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DemProfileAcrossTiles)->Unit(benchmark::kMicrosecond);

}  // namespace
