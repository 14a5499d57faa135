// Opening a map and selecting a level, as the map layer does for every tile
// it draws: maps per second, from memory and from files, for separate
// subfiles and for the container. Enumerating the points of a level:
// points per second. Full enumeration of a generated map of 100,000 points,
// lines and areas in two levels: objects per second and decoded points per
// second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "mapkit/MapKit.h"
#include "mapkit/MapKitGenerate.h"
#include "mapkit/MapKitObjects.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_DirectoryFiles.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

// A tile with every header the engine reads on opening.
mapkit::Map Tile() {
  // Starts from SmallMap and switches on the optional parts, so an open has more headers to read
  // than the plain map would give it.
  mapkit::Map m = mapkit::SmallMap();
  m.tre.extRecordSize = 4;
  m.tre.extFlags = 1u << 10;
  // Five records of four bytes each, the size set in extRecordSize above; the two have to change
  // together.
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

// One level of 64 subdivisions, each with 16 indexed and 48 classic points
// (every fourth with a subtype byte) and a precision stream of 2 bits.
mapkit::Map PointTile() {
  mapkit::Map m = mapkit::SmallMap();
  // The points that SmallMap brings are dropped so that only the ones generated below are counted.
  m.tre.points.records.clear();
  constexpr int kSubdivisions = 64;
  m.tre.levels = {{0, 24, kSubdivisions}};
  m.rgn.common.headerLength = 125;
  m.rgn.flags = 1;
  m.rgn.postWords = std::vector<std::uint32_t>{0, 0, 0};
  m.tre.extFlags = (2u << 11) | (1u << 16);
  m.tre.extRecordSize = 4;
  mapkit::Bytes data;
  // Collects one pair per point over all subdivisions in the order the points are written: 16
  // indexed, then 48 classic, then the next subdivision.
  std::vector<std::pair<int, int>> corrections;
  for (int s = 0; s < kSubdivisions; ++s) {
    mapkit::ObjectData d;
    d.indexed = mapkit::Bytes();
    d.points = mapkit::Bytes();
    for (int i = 0; i < 16; ++i)
      *d.indexed += mapkit::IndexedPoint({0x2A, static_cast<std::uint32_t>(i), false, std::nullopt,
                                          static_cast<std::int16_t>(i), static_cast<std::int16_t>(-i)});
    for (int i = 0; i < 48; ++i) {
      mapkit::PointRecord p{static_cast<std::uint8_t>(0x20 + i % 16), static_cast<std::uint32_t>(i)};
      // Sets a subtype on 12 of the 48 points. At i = 0 and i = 32 its value is 0, but it is still
      // set, which differs from leaving it unset.
      if (i % 4 == 0) p.subtype = static_cast<std::uint8_t>(i % 32);
      p.dlon = static_cast<std::int16_t>(i * 3);
      p.dlat = static_cast<std::int16_t>(i * 2);
      *d.points += mapkit::ClassicPoint(p);
    }
    mapkit::Subdivision sub;
    sub.lat = 0x100000;
    sub.lon = 0x100000 + s * 0x8000;
    sub.halfWidth = sub.halfHeight = 0x40;
    // True only for s = 63, so the whole level forms one chain.
    sub.lastInChain = s + 1 == kSubdivisions;
    // Must be taken before this subdivision's bytes are appended at the end of the loop body,
    // because the size so far is where they will start.
    sub.rgnOffset = static_cast<std::uint32_t>(data.size());
    sub.kinds = mapkit::Kinds(d);
    m.tre.subdivisions.push_back(sub);
    mapkit::ExtRecord r;
    // Byte offset into the shared precision stream: 64 records x 6 bits = 384 bits = 48 bytes per
    // subdivision, so subdivision 2 starts at byte 96. A change to the number of points or to the
    // correction width has to be carried through here and in the closing record.
    r.precision[5] = static_cast<std::uint32_t>(s * 48);  // 64 records of 6 bits
    m.tre.extRecords.push_back(mapkit::ExtRecordBytes(r, m.tre.extFlags));
    // One pair for each of the 16 + 48 points, cycling through -3 to 3 and 3 down to -1, so both
    // signs and zero occur.
    for (int i = 0; i < 64; ++i) corrections.emplace_back(i % 7 - 3, 3 - i % 5);
    data += mapkit::SubdivisionData(d);
  }
  // A 65th record with no subdivision of its own. Its offset, 64 x 48 = 3072, marks where the data
  // of the last subdivision ends, as each following record does for the one before it.
  mapkit::ExtRecord closing;
  closing.precision[5] = kSubdivisions * 48;
  m.tre.extRecords.push_back(mapkit::ExtRecordBytes(closing, m.tre.extFlags));
  // The total size closes the last subdivision's data, which has no following rgnOffset to end it.
  m.tre.endWord = static_cast<std::uint32_t>(data.size());
  m.rgn.data = data;
  m.rgn.precision = mapkit::PrecisionStream(2, corrections);
  return m;
}

// Building and opening the map stay outside the timed loop, so only the walk over the points is
// measured. One pass covers 64 x 64 = 4,096 points.
void BM_EnumeratePoints(benchmark::State& state) {
  mpl::MemoryFiles_t files;
  const mapkit::Map map = PointTile();
  for (auto& [name, bytes] : mapkit::SeparateFiles(map)) files.Put(name, bytes);
  MDB_work_area_tag_type ctx;
  MDB_init_map_ctx(&ctx);
  if (MDB_open_map(&ctx, map.name.c_str(), nullptr, files.GetPlatform()) != MDB_OK) {
    state.SkipWithError("the map does not open");
    return;
  }
  // The level is set directly in the context; 0 is the only level PointTile defines.
  ctx.search.current_level = 0;
  std::int64_t points = 0;
  for (auto _ : state) {
    MDB_point_type p{};
    int st = MDB_first_point(&ctx, &p, nullptr);
    while (st == MDB_OK) {
      ++points;
      benchmark::DoNotOptimize(p.lat);
      st = MDB_next_point(&ctx, &p, nullptr);
    }
    // The inner loop stops on any status but MDB_OK. MDB_ABSENT is the normal end of the points;
    // anything else is an error and must not pass as a short but fast run.
    if (st != MDB_ABSENT) {
      state.SkipWithError("the enumeration failed");
      // SkipWithError does not leave the loop by itself, so the break is needed; the map is still
      // closed below.
      break;
    }
  }
  MDB_close_map(&ctx);
  // The count has been summed over all iterations, so it must not be multiplied by the iteration
  // count.
  state.SetItemsProcessed(points);
  state.SetLabel("points");
}
BENCHMARK(BM_EnumeratePoints);

// 400 subdivisions of level 0 under 20 of level 1, each with 100 points, 100
// lines and 50 areas of 8 points: 105,000 objects.
void BM_EnumerateGeneratedMap(benchmark::State& state) {
  // The 20 parents carry objects of their own: (400 + 20) subdivisions x (100 + 100 + 50) objects
  // = 105,000 per pass.
  mapkit::GenerateOptions o;
  o.parents = 20;
  o.children = 20;
  o.pointsPerSubdivision = 100;
  o.linesPerSubdivision = 100;
  o.areasPerSubdivision = 50;
  o.pointsPerLine = 8;
  const mapkit::GeneratedMap generated = mapkit::Generate(o);
  mpl::MemoryFiles_t files;
  for (auto& [name, bytes] : mapkit::SeparateFiles(generated.map)) files.Put(name, bytes);
  MDB_work_area_tag_type ctx;
  MDB_init_map_ctx(&ctx);
  if (MDB_open_map(&ctx, generated.map.name.c_str(), nullptr, files.GetPlatform()) != MDB_OK) {
    state.SkipWithError("the map does not open");
    return;
  }
  // The second and fourth values span the whole signed 32-bit range, so the box cuts nothing off.
  // The cast is needed because the literal 0x80000000 is unsigned and would not convert implicitly
  // inside the braces.
  const MDB_rect_type world{0x3FFFFFFF, 0x7FFFFFFF, -0x40000000,
                            static_cast<std::int32_t>(0x80000000u)};
  MDB_set_search_box(&ctx, &world);
  std::int64_t objects = 0, decoded = 0;
  bool failed = false;
  // Zeroed once, reused by every line and area call, and cleared only after the loop, which keeps
  // the clearing out of the measured time.
  MDB_uline_type line{};
  MDB_poly_type area{};
  for (auto _ : state) {
    for (std::uint8_t level : {0, 1}) {
      // Has to be set before the first calls below. Points, lines and areas all use the same
      // context, so each enumeration runs to its end before the next one begins.
      ctx.search.current_level = level;
      MDB_point_type p{};
      int st = MDB_first_point(&ctx, &p, nullptr);
      // The comma joins both increments into one loop body: a point counts as one object and one
      // decoded point, while lines and areas add their own point counts.
      for (; st == MDB_OK; st = MDB_next_point(&ctx, &p, nullptr)) ++objects, ++decoded;
      // Only MDB_ABSENT counts as a proper end. The flag gathers the result of all six
      // enumerations and is tested once per pass.
      failed |= st != MDB_ABSENT;
      st = MDB_first_line(&ctx, &line, 0x7FFF, nullptr);
      for (; st == MDB_OK; st = MDB_next_line(&ctx, &line, 0x7FFF, nullptr))
        ++objects, decoded += line.poly.count;
      failed |= st != MDB_ABSENT;
      st = MDB_first_area(&ctx, &area, 0x7FFF, nullptr);
      for (; st == MDB_OK; st = MDB_next_area(&ctx, &area, 0x7FFF, nullptr))
        ++objects, decoded += area.count;
      failed |= st != MDB_ABSENT;
    }
    if (failed) {
      state.SkipWithError("the enumeration failed");
      break;
    }
  }
  MDB_poly_clear(&line.poly);
  MDB_poly_clear(&area);
  MDB_close_map(&ctx);
  state.SetItemsProcessed(objects);
  // kIsRate divides the total by the measured time. This rate matches items per second; the next
  // counter shows the decoded points, which grow with the length of lines and areas.
  state.counters["objects"] = benchmark::Counter(static_cast<double>(objects), benchmark::Counter::kIsRate);
  state.counters["points"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
  state.SetLabel("objects of a generated map");
}
BENCHMARK(BM_EnumerateGeneratedMap)->Unit(benchmark::kMillisecond);

// Shared by the memory and file benchmarks, so that they differ only in the platform behind the
// reads. That platform's owner has to stay alive until this returns.
void OpenAndSelect(benchmark::State& state, const MDB_platform_type* platform) {
  MDB_work_area_tag_type ctx;
  // Initialised once; every iteration then reopens the context that the previous one closed.
  MDB_init_map_ctx(&ctx);
  std::uint8_t bits = 16;
  for (auto _ : state) {
    // The fixed name has to match the map name under which both callers store the tile, otherwise
    // the run is skipped with an error.
    if (MDB_open_map(&ctx, "12345678", nullptr, platform) != MDB_OK) {
      state.SkipWithError("the map does not open");
      break;
    }
    benchmark::DoNotOptimize(MDB_select_level(&ctx, bits, 0));
    // Cycles through the nine values 16 to 24, so the selection is not repeated with one constant
    // argument.
    bits = bits == 24 ? 16 : bits + 1;
    // Closing is part of the measured time: an item is one open, one selection and one close.
    MDB_close_map(&ctx);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("maps");
}

// Argument 1 stores a single container, 0 the separate subfiles; the map content is the same in
// both cases.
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
  // The process id keeps runs that overlap on one machine out of each other's directories.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vd-bench-mapeng-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const mapkit::Map map = Tile();
  auto write = [&](const std::string& name, const mapkit::Bytes& bytes) {
    // The stream is a temporary, so it is closed at the end of the statement and the file is
    // complete before the map is opened.
    std::ofstream(dir / name, std::ios::binary).write(bytes.data(),
                                                      static_cast<std::streamsize>(bytes.size()));
  };
  if (state.range(0))
    write(map.name + ".KMP", mapkit::ContainerFile(map));
  else
    for (auto& [name, bytes] : mapkit::SeparateFiles(map)) write(name, bytes);
  {
    // The inner scope destroys the file access object before the directory beneath it is removed.
    mpl::DirectoryFiles_t files(dir);
    OpenAndSelect(state, files.GetPlatform());
  }
  std::error_code ec;
  // With the error code overload a failed removal is reported in ec instead of being thrown, so it
  // cannot end the benchmark run.
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_OpenFromFiles)->ArgName("container")->Arg(0)->Arg(1);

}  // namespace
