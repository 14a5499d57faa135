// Prefix searches over a generated directory index of 100,000 streets and
// 20,000 cities (sorted under a sort file, with prefix sub-tables): a first
// step and 20 next steps per search, per second, for streets and for cities;
// beside each the same answer found by reading the records one after
// another through the same readers. Target: at least 100 times the scan.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MPL_MemoryFiles.h"

namespace {

constexpr int kNextSteps = 20;
constexpr std::uint16_t kNameSize = 151;

struct Index {
  mpl::MemoryFiles_t files{4096};
  MDB_mdr_ctx ctx{};
  std::vector<std::string> keys;
  bool ok = false;
  Index() {
    const mapkit::MdrNames streets = mapkit::MdrGenerateNames(100000, 3, 9);
    const mapkit::MdrNames cities = mapkit::MdrGenerateNames(20000, 5, 9);
    files.Put("FAMILY.MDR", mapkit::WriteMdr(mapkit::MdrNameFamily(streets, cities)));
    files.Put("FAMSORT.SRT", mapkit::MdrFoldingSortFile(1, 1, {{0xC9, 'E'}}));
    MDB_mdr_ctx_clear(&ctx);
    ok = MDB_mdr_open(&ctx, "FAMILY", "FAMSORT", files.GetPlatform()) == MDB_OK;
    for (std::size_t i = 0; i < streets.names.size(); i += 997) keys.push_back(streets.names[i].substr(0, 3));
  }
  ~Index() { MDB_mdr_close(&ctx); }
};

Index& SharedIndex() {
  static Index index;
  return index;
}

int StreetSearch(Index& x, const std::string& key) {
  char name[kNameSize] = {};
  std::strcpy(name, key.c_str());
  MDB_mdr_street_query q{};
  q.name = name;
  q.name_length = static_cast<std::uint8_t>(key.size());
  q.size = kNameSize;
  int found = 0;
  for (int st = MDB_mdr_street_first(&x.ctx, key.c_str(), &q, 0); st == MDB_OK && found <= kNextSteps;
       st = MDB_mdr_street_next(&x.ctx, &q))
    ++found;
  return found;
}

int CitySearch(Index& x, const std::string& key) {
  char name[kNameSize] = {};
  MDB_mdr_city_sws_type r{};
  r.name = name;
  r.size = kNameSize;
  r.key_length = static_cast<std::uint8_t>(key.size());
  r.scope_number = 0xFFFFFFFFu;
  int found = 0;
  for (int st = MDB_mdr_city_first(&x.ctx, key.c_str(), &r, 0); st == MDB_OK && found <= kNextSteps;
       st = MDB_mdr_city_next(&x.ctx, &r))
    ++found;
  return found;
}

// The first entry whose name agrees with the key, and the 20 runs after it,
// read one record after another.
template <typename Read>
int Scan(Index& x, const std::string& key, std::uint32_t count, Read read) {
  char name[kNameSize];
  const auto length = static_cast<std::uint32_t>(key.size());
  int found = 0;
  std::string last;
  for (std::uint32_t n = 1; n <= count && found <= kNextSteps; ++n) {
    if (read(n, name) != MDB_OK) break;
    if (found == 0 && MDB_srt_strncmp(&x.ctx.srt, key.c_str(), name, length, 0) > 0) continue;
    if (found && MDB_srt_strncmp(&x.ctx.srt, last.c_str(), name, kNameSize, 0) == 0) continue;
    last = name;
    ++found;
  }
  return found;
}

int StreetScan(Index& x, const std::string& key) {
  return Scan(x, key, x.ctx.sections[7].count, [&](std::uint32_t n, char* name) {
    MDB_mdr_street_type s{};
    if (int st = MDB_mdr_read_name_entry(&x.ctx, &s, n, 0, false, nullptr)) return st;
    return MDB_mdr_read_record(&x.ctx, &s, 8, name, kNameSize, MDB_TXT_NARROW | MDB_TXT_SHIELD | MDB_TXT_SHORT);
  });
}

int CityScan(Index& x, const std::string& key) {
  return Scan(x, key, x.ctx.sections[5].count, [&](std::uint32_t n, char* name) {
    MDB_mdr_city_type c{};
    if (int st = MDB_mdr_read_city(&x.ctx, &c, n)) return st;
    return MDB_mdr_read_record(&x.ctx, &c, 1, name, kNameSize, MDB_TXT_NARROW);
  });
}

template <int (*Search)(Index&, const std::string&)>
void Run(benchmark::State& state, const char* label) {
  Index& x = SharedIndex();
  if (!x.ok) {
    state.SkipWithError("the index does not open");
    return;
  }
  std::size_t k = 0;
  std::int64_t results = 0;
  for (auto _ : state) results += Search(x, x.keys[k++ % x.keys.size()]);
  benchmark::DoNotOptimize(results);
  state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(label);
}

void BM_StreetPrefixSearch(benchmark::State& state) { Run<StreetSearch>(state, "target 100 x BM_StreetScan"); }
void BM_StreetScan(benchmark::State& state) { Run<StreetScan>(state, "the same answers by scanning"); }
void BM_CityPrefixSearch(benchmark::State& state) { Run<CitySearch>(state, "target 100 x BM_CityScan"); }
void BM_CityScan(benchmark::State& state) { Run<CityScan>(state, "the same answers by scanning"); }

BENCHMARK(BM_StreetPrefixSearch);
BENCHMARK(BM_StreetScan);
BENCHMARK(BM_CityPrefixSearch);
BENCHMARK(BM_CityScan);

}  // namespace
