// The dense product's maps carry a traffic subfile generated here at 20 MB
// or more; the trimmer cuts it to half the maps. Reports the source's bytes a
// second (target 20 MB/s) and the estimate's error against the written size.
//
// The dense product's search index over 400 detail maps is trimmed to half
// of them and the trimmed index's MD2 built: the source's bytes a second
// (target 10 MB/s) and the estimate's error against the written size.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitMdrSets.h"
#include "mdr/MDR_Md2Builder.h"
#include "mdr/MDR_Trimmer.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "mapkit/MapKitTraffic.h"
#include "mpl/MDB_pub_trf.h"
#include "trf/TRF_Trimmer.h"

namespace {

struct Source {
  std::filesystem::path path;
  std::uint64_t size = 0;
  std::vector<std::uint32_t> half;
};

const Source& TrafficSource() {
  static const Source source = [] {
    Source s;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < 16; ++i) ids.push_back(mapkit::kDenseFirstDetailId + i);
    const std::string bytes = mapkit::WriteTraffic(mapkit::GenerateTraffic(ids, 3750, 13, 5));
    s.path = std::filesystem::temp_directory_path() / "vd-bench-trim-source.trf";
    std::ofstream(s.path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    s.size = bytes.size();
    for (std::size_t i = 0; i < ids.size(); i += 2) s.half.push_back(ids[i]);
    return s;
  }();
  return source;
}

void BM_TrimHalfTheMaps(benchmark::State& state) {
  const Source& source = TrafficSource();
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "vd-bench-trim-out.trf";
  MDB_trf_info_type context{};
  if (MDB_trf_open(&context, source.path.string().c_str(), nullptr) != 0) {
    state.SkipWithError("cannot open the source");
    return;
  }
  trf::Trimmer_t trimmer(context);
  const double estimate = trimmer.EstimateSize(source.half);
  for (auto _ : state) trimmer.Trim(out.wstring(), source.half, nullptr, nullptr);
  const double written = static_cast<double>(std::filesystem::file_size(out));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size));
  state.counters["source_MB"] = static_cast<double>(source.size) / 1e6;
  state.counters["written_MB"] = written / 1e6;
  state.counters["estimate_error_pct"] = (estimate - written) / written * 100.0;
  MDB_trf_close(&context);
  std::filesystem::remove(out);
}
BENCHMARK(BM_TrimHalfTheMaps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The dense product's search index over 20 x 20 detail maps of one cell:
// 25 streets, cities and points of interest a map (the basemap's one
// subdivision passes 64 KiB at 2 x 2 cells).
struct IndexSource {
  std::string bytes;
  std::vector<std::uint32_t> half;
  std::size_t maps = 0;
};
const IndexSource& SearchIndexSource() {
  static const IndexSource source = [] {
    const mapkit::DenseProduct product = mapkit::GenerateDense(mapkit::WideIndexedDenseOptions());
    IndexSource s;
    s.bytes = product.searchIndex;
    s.maps = product.details.size();
    for (std::size_t i = 0; i < product.details.size(); i += 2) s.half.push_back(product.details[i].id);
    return s;
  }();
  return source;
}

// An engine context over index bytes held in memory.
struct OpenIndex {
  explicit OpenIndex(const std::string& bytes) {
    MDB_mdr_ctx_clear(&ctx);
    files.Put("INDEX.MDR", bytes);
    files.Put("INDEX.SRT", mapkit::MdrFoldingSortFile(1, 1, {}));
    status = MDB_mdr_open(&ctx, "INDEX", "INDEX", files.GetPlatform());
  }
  ~OpenIndex() { MDB_mdr_close(&ctx); }
  mpl::MemoryFiles_t files;
  MDB_mdr_ctx ctx;
  int status = 1;
};

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_TrimIndexAndBuildMd2ForHalfTheMaps(benchmark::State& state) {
  const IndexSource& source = SearchIndexSource();
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "vd-bench-trim-out.mdr";
  const std::filesystem::path md2 = std::filesystem::temp_directory_path() / "vd-bench-trim-out.md2";
  if (source.maps < 400) {
    state.SkipWithError("the dense product has fewer than 400 detail maps");
    return;
  }
  OpenIndex index(source.bytes);
  if (index.status != MDB_OK) {
    state.SkipWithError("cannot open the source index");
    return;
  }
  const double estimate = mdr::trimmer_t(index.ctx).estimate_size(source.half);
  for (auto _ : state) {
    mdr::trimmer_t(index.ctx).trim(out.wstring(), source.half, nullptr, nullptr);
    OpenIndex trimmed(ReadAll(out));
    md2::builder_t(trimmed.ctx).build(md2.wstring(), nullptr, nullptr);
  }
  const double written = static_cast<double>(std::filesystem::file_size(out));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.bytes.size()));
  state.counters["source_MB"] = static_cast<double>(source.bytes.size()) / 1e6;
  state.counters["written_MB"] = written / 1e6;
  state.counters["maps"] = static_cast<double>(source.maps);
  state.counters["md2_kB"] = static_cast<double>(std::filesystem::file_size(md2)) / 1e3;
  state.counters["estimate_error_pct"] = (estimate - written) / written * 100.0;
  std::filesystem::remove(out);
  std::filesystem::remove(md2);
}
BENCHMARK(BM_TrimIndexAndBuildMd2ForHalfTheMaps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same index as a version-2 index in country mode (no regions), trimmed
// for half its maps. The written file is larger than the source: it holds
// the city name filter, whose 23 bits always take 4 MiB, while the source
// has none; the names themselves (MDR15) are not carried, and as the index
// has no countries, neither are its streets.
const IndexSource& Version2IndexSource() {
  static const IndexSource source = [] {
    IndexSource s;
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 0; i < 400; ++i) ids.push_back(mapkit::kDenseFirstDetailId + i);
    mapkit::Mdr m = mapkit::MdrTileIndex(ids, false, 100);
    m.mapFlags |= 2;
    m.byRegion.flags |= 0x800;
    m.byCountry.flags &= ~0x800u;
    m.groups = {{1, 1}};  // the points of interest of type group 1
    s.bytes = mapkit::WriteMdr(m);
    for (std::size_t i = 0; i < ids.size(); i += 2) s.half.push_back(ids[i]);
    return s;
  }();
  return source;
}

void BM_TrimVersion2IndexInCountryModeForHalfTheMaps(benchmark::State& state) {
  const IndexSource& source = Version2IndexSource();
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "vd-bench-trim-out-v2.mdr";
  OpenIndex index(source.bytes);
  if (index.status != MDB_OK) {
    state.SkipWithError("cannot open the source index");
    return;
  }
  for (auto _ : state) mdr::trimmer_t(index.ctx).trim(out.wstring(), source.half, nullptr, nullptr);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.bytes.size()));
  state.counters["source_MB"] = static_cast<double>(source.bytes.size()) / 1e6;
  state.counters["written_MB"] = static_cast<double>(std::filesystem::file_size(out)) / 1e6;
  std::filesystem::remove(out);
}
BENCHMARK(BM_TrimVersion2IndexInCountryModeForHalfTheMaps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
