// The spatial index of map areas against a linear scan over the same 100,000
// areas in one run (queries/s; the index should be 20 times faster), the map
// factory's search for the maps in a box over a product of 1,000 detail maps
// (queries/s), and a pan across 200 detail maps through a map cache that keeps
// 40 open (maps entering the view per second).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dense/VD_PrivateFolder.h"
#include "mpl/MPL_MapCaching.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_SpatialAreaIndex.h"
#include "mpl/tests/AreaMapFixture.h"
#include "prodkit/ProdKit.h"
#include "tdb/TDB_ProductDir.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_ResourceModule.h"

namespace {

namespace fs = std::filesystem;

// --- the index against a scan -------------------------------------------------------

struct AreaSet_t {
  std::vector<mpl::Area_t> areas;
  std::vector<geo::Box_t> queries;
};

const AreaSet_t& Areas() {
  static const AreaSet_t set = [] {
    AreaSet_t s;
    std::mt19937 random(11);
    std::uniform_int_distribution<std::int32_t> lat(-(1 << 29), 1 << 29), lon(-(1 << 30), 1 << 30), size(1, 1 << 21);
    for (std::uint32_t key = 1; key <= 100000; ++key) {
      mpl::Area_t a;
      a.id = key;
      const std::int32_t south = lat(random), west = lon(random);
      a.bounds = {south + size(random), west + size(random), south, west};
      s.areas.push_back(a);
    }
    for (int i = 0; i < 1000; ++i) {
      const std::int32_t south = lat(random), west = lon(random);
      s.queries.emplace_back(south + (1 << 23), south, west + (1 << 23), west);
    }
    return s;
  }();
  return set;
}

void BM_AreaIndexQueries(benchmark::State& state) {
  mpl::SpatialAreaIndex_t index;
  for (const mpl::Area_t& a : Areas().areas) index.Insert(a.id, a);
  std::size_t hits = 0, queries = 0;
  for (auto _ : state)
    for (const geo::Box_t& box : Areas().queries) {
      hits += index.Query(box).size();
      ++queries;
    }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<std::int64_t>(queries));
}
BENCHMARK(BM_AreaIndexQueries);

void BM_AreaLinearScanQueries(benchmark::State& state) {
  std::size_t hits = 0, queries = 0;
  for (auto _ : state)
    for (const geo::Box_t& box : Areas().queries) {
      for (const mpl::Area_t& a : Areas().areas)
        hits += a.bounds.south <= box.GetNorth() && box.GetSouth() <= a.bounds.north &&
                a.bounds.west <= box.GetEast() && box.GetWest() <= a.bounds.east;
      ++queries;
    }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<std::int64_t>(queries));
}
BENCHMARK(BM_AreaLinearScanQueries);

// --- an installed product -------------------------------------------------------------

constexpr std::uint32_t kProduct = 0x00090001;
constexpr int kColumns = 40, kRows = 25;  // 1,000 definition areas
constexpr std::uint32_t kPanMaps = 200;
constexpr std::int16_t kCell = 200;  // units of the basemap's 20-bit level

std::wstring ImageNameOfId(std::uint32_t id) { return mpl::ImageNameOf(id); }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// A basemap of 40 x 25 definition areas around its centre, detail maps 1 to
// 200 (a row of neighbours), installed in a machine store of their own.
class BenchProduct_t {
 public:
  BenchProduct_t() {
    // The texts of the opening functions come from the compiled-in table.
    win::SetResourceModule(nullptr);
    const fs::path maps = m_dir / "maps";
    fs::create_directories(maps);
    mpltest::AreaMap_t basemap;
    for (int row = 0; row < kRows; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const std::uint32_t id = static_cast<std::uint32_t>(row * kColumns + column + 1);
        basemap.areas.push_back({Narrow(ImageNameOfId(id)),
                                 static_cast<std::int16_t>((column - kColumns / 2) * kCell),
                                 static_cast<std::int16_t>((row - kRows / 2) * kCell),
                                 {{0, kCell}, {kCell, 0}, {0, -kCell}}});
      }
    Write(maps / "basemap.img", mpltest::AreaMapImage(basemap));
    for (std::uint32_t id = 1; id <= kPanMaps; ++id) {
      mpltest::AreaMap_t m;
      m.name = Narrow(ImageNameOfId(id));
      m.mapId = id;
      m.type = 0x4B;
      m.centreLon = static_cast<std::int32_t>(id) << 20;
      m.east = m.centreLon + (1 << 19);
      m.west = m.centreLon - (1 << 19);
      m.areas = {{"Wood", -100, -100, {{0, 200}, {200, 0}, {0, -200}}}};
      Write(maps / (m.name + ".img"), mpltest::AreaMapImage(m));
    }
    prodkit::ProductFile file;
    file.family.id = static_cast<std::uint16_t>(kProduct >> 16);
    file.product.key = kProduct;
    file.product.name = "Bench Topo";
    file.product.folder = maps.string();
    file.product.basemap = (maps / "basemap.img").string();
    for (std::uint32_t id = 1; id <= kColumns * kRows; ++id) {
      prodkit::Region r;
      r.id = id;
      r.name = "Tile " + std::to_string(id);
      r.productId = kProduct;
      file.regions.push_back(r);
    }
    const fs::path store = m_dir / "machine.sqlite", path = m_dir / "bench.prd";
    prodkit::WriteProductFile(path, file);
    prodkit::RegisterProduct(store, kProduct, file.product.name, path);
    std::shared_ptr<win::RegStore_t> regStore;
    win::RegStore_t::Open(store.wstring(), true, regStore);
    const win::RegKey_t root = win::RegKey_t::MakeRoot(regStore, L"HKEY_LOCAL_MACHINE", false);
    tdb::ProductDir_t::ResetInstance(&root);
  }
  ~BenchProduct_t() {
    tdb::ProductDir_t::ResetInstance();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

 private:
  static void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const fs::path m_dir = benchdense::ProcessFolder("mapaccess") / "product";
};

void BM_FindMapsInBox(benchmark::State& state) {
  const BenchProduct_t product;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kProduct);
  factory.OpenBaseMap(geo::Position_t(0x11000000, 0x0B000000), 20, L"");
  if (factory.GetMapIndex().GetSize() != kColumns * kRows) state.SkipWithError("the basemap's index is incomplete");
  // Views of about 4 x 4 maps at random over the grid.
  std::mt19937 random(5);
  const std::int32_t cell = kCell << 12, south = 0x11000000 - kRows / 2 * cell, west = 0x0B000000 - kColumns / 2 * cell;
  std::uniform_int_distribution<std::int32_t> row(0, kRows - 4), column(0, kColumns - 4);
  std::vector<geo::Box_t> views;
  for (int i = 0; i < 256; ++i) {
    const std::int32_t s = south + row(random) * cell, w = west + column(random) * cell;
    views.emplace_back(s + 4 * cell, s, w + 4 * cell, w);
  }
  mpl::MapsInView_t maps;
  std::size_t queries = 0, found = 0;
  for (auto _ : state)
    for (const geo::Box_t& view : views) {
      factory.FindMapsInBox(view, maps);
      found += maps.size();
      ++queries;
    }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(static_cast<std::int64_t>(queries));
}
BENCHMARK(BM_FindMapsInBox)->Unit(benchmark::kMicrosecond);

// A view 12 maps wide moves across the row of 200 maps one map at a time: the
// map entering it is revived or made, inserted and drawn, the one leaving is
// removed; every map in view is drawn at each step.
void BM_PanAcrossMaps(benchmark::State& state) {
  const BenchProduct_t product;
  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  factory.SetProduct(kProduct);
  const tdb::Product_t& record = tdb::ProductDir_t::Instance().Find(kProduct);
  constexpr std::uint32_t kView = 12;
  std::size_t entered = 0;
  for (auto _ : state) {
    mpl::MapCaching_t cache(factory, mpl::MapCaching_t::kOpenLimit);
    std::vector<mpl::MapReference_t*> inView;
    for (std::uint32_t id = 1; id <= kPanMaps; ++id) {
      mpl::MapReference_t* ref = cache.ReviveByMapId(id);
      if (ref == nullptr) {
        mpl::Area_t definition;
        definition.bounds = {0x12000000, (static_cast<std::int32_t>(id) << 20) + (1 << 19), 0x10000000,
                             (static_cast<std::int32_t>(id) << 20) - (1 << 19)};
        ref = *cache.Insert(std::make_unique<mpl::MapReference_t>(cache, record, id, definition, 20), false).first;
      }
      inView.push_back(ref);
      if (inView.size() > kView) {
        cache.Remove(*inView.front());
        inView.erase(inView.begin());
      }
      for (mpl::MapReference_t* r : inView) benchmark::DoNotOptimize(r->GetMap().GetMdbContext());
      ++entered;
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(entered));
}
BENCHMARK(BM_PanAcrossMaps)->Unit(benchmark::kMillisecond);

}  // namespace
