// Opening a map and selecting a level, as the map layer does for every tile
// it draws: maps per second, from memory and from files, for separate
// subfiles and for the container.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "mapkit/MapKit.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_DirectoryFiles.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// A tile with every header the engine reads on opening.
mapkit::Map Tile() {
  mapkit::Map m = mapkit::SmallMap();
  m.tre.extRecordSize = 4;
  m.tre.extFlags = 1u << 10;
  m.tre.extRecords.assign(5, mapkit::Bytes(4, '\x01'));
  m.tre.levelSelection = {0, 23};
  m.rgn.common.headerLength = 125;
  m.lbl.common.headerLength = 236;
  m.lbl.sections[59] = {"CITY", 2, 1};
  m.net = mapkit::Net{};
  m.net->roads = "ROADS";
  m.nod = mapkit::Nod{};
  m.nod->common.headerLength = 141;
  m.dem = mapkit::Dem{};
  mapkit::DemLevel level;
  level.level = 1;
  m.dem->levels = {level};
  return m;
}

void OpenAndSelect(benchmark::State& state, const MDB_platform_type* platform) {
  MDB_work_area_tag_type ctx;
  MDB_init_map_ctx(&ctx);
  std::uint8_t bits = 16;
  for (auto _ : state) {
    if (MDB_open_map(&ctx, "12345678", nullptr, platform) != MDB_OK) {
      state.SkipWithError("the map does not open");
      break;
    }
    benchmark::DoNotOptimize(MDB_select_level(&ctx, bits, 0));
    bits = bits == 24 ? 16 : bits + 1;
    MDB_close_map(&ctx);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("maps");
}

void BM_OpenFromMemory(benchmark::State& state) {
  mpl::MemoryFiles_t files;
  const mapkit::Map map = Tile();
  if (state.range(0))
    files.Put(map.name + ".KMP", mapkit::ContainerFile(map));
  else
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) files.Put(name, bytes);
  OpenAndSelect(state, files.GetPlatform());
}
BENCHMARK(BM_OpenFromMemory)->ArgName("container")->Arg(0)->Arg(1);

void BM_OpenFromFiles(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vd-bench-mapeng-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const mapkit::Map map = Tile();
  auto write = [&](const std::string& name, const mapkit::Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(),
                                                      static_cast<std::streamsize>(bytes.size()));
  };
  if (state.range(0))
    write(map.name + ".KMP", mapkit::ContainerFile(map));
  else
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) write(name, bytes);
  {
    mpl::DirectoryFiles_t files(dir);
    OpenAndSelect(state, files.GetPlatform());
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_OpenFromFiles)->ArgName("container")->Arg(0)->Arg(1);

}  // namespace
