// Prefix searches over a generated directory index of 100,000 streets and
// 20,000 cities (sorted under a sort file, with prefix sub-tables): a first
// step and 20 next steps per search, per second, for streets and for cities;
// beside each the same answer found by reading the records one after
// another through the same readers. Target: at least 100 times the scan.
// Then feature searches of two categories over 50,000 features.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_lib_eplt.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_LabelServices.h"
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

template <class Index_t, Index_t& (*Shared)(), int (*Search)(Index_t&, const std::string&)>
void RunOver(benchmark::State& state, const char* label) {
  Index_t& x = Shared();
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

template <int (*Search)(Index&, const std::string&)>
void Run(benchmark::State& state, const char* label) {
  RunOver<Index, SharedIndex, Search>(state, label);
}

void BM_StreetPrefixSearch(benchmark::State& state) { Run<StreetSearch>(state, "target 100 x BM_StreetScan"); }
void BM_StreetScan(benchmark::State& state) { Run<StreetScan>(state, "the same answers by scanning"); }
void BM_CityPrefixSearch(benchmark::State& state) { Run<CitySearch>(state, "target 100 x BM_CityScan"); }
void BM_CityScan(benchmark::State& state) { Run<CityScan>(state, "the same answers by scanning"); }

BENCHMARK(BM_StreetPrefixSearch);
BENCHMARK(BM_StreetScan);
BENCHMARK(BM_CityPrefixSearch);
BENCHMARK(BM_CityScan);

// --- features: 50,000 generated, two categories (types 3 and 9, subtypes 0
// to 2 of the second) after a typed prefix, map 2 excluded; the scan walks
// the category lists from their start through the same readers with the
// same filters. Target: at least 50 times the scan.

constexpr int kFeatureSteps = 20;
constexpr std::uint16_t kFeatureNameSize = 151;
constexpr std::uint8_t kTypes[2] = {3, 9};

struct FeatureIndex {
  mpl::MemoryFiles_t files{4096};
  MDB_mdr_ctx ctx{};
  std::vector<std::string> keys;
  bool ok = false;
  FeatureIndex() {
    const std::vector<mapkit::MdrFeatureSpec> features = mapkit::MdrGenerateFeatures(50000, 11, 7);
    files.Put("FEATURES.MDR", mapkit::WriteMdr(mapkit::MdrFeatureFamily(features)));
    MDB_mdr_ctx_clear(&ctx);
    ok = MDB_mdr_open(&ctx, "FEATURES", nullptr, files.GetPlatform()) == MDB_OK;
    for (std::size_t i = 0; i < features.size(); i += 1999) keys.push_back(features[i].name.substr(0, 3));
  }
  ~FeatureIndex() { MDB_mdr_close(&ctx); }
};

FeatureIndex& SharedFeatureIndex() {
  static FeatureIndex index;
  return index;
}

// Mode 1 after the typed text, types 3 (every subtype) and 9 (subtypes 0
// to 2), map 2 excluded.
const std::uint32_t kMaps[] = {1, 3};

int FeatureSearch(FeatureIndex& x, const std::string& key) {
  char name[kFeatureNameSize] = {};
  MDB_mdr_feature_category categories[2] = {};
  categories[0].type = kTypes[0];
  categories[1].type = kTypes[1];
  categories[1].mask = 7;
  MDB_mdr_feature_query q{};
  q.name = name;
  q.size = kFeatureNameSize;
  q.name_length = static_cast<std::uint8_t>(key.size());
  q.flags = 1;
  q.categories = categories;
  q.category_count = 2;
  q.maps = kMaps;
  q.map_count = 2;
  int found = 0;
  for (int st = MDB_mdr_feature_first(&x.ctx, key.c_str(), &q, 1); st == MDB_OK && found <= kFeatureSteps;
       st = MDB_mdr_feature_next(&x.ctx, &q))
    ++found;
  return found;
}

// The features after the typed text of each category, read from the start
// of its list; the 21 first of both.
int FeatureScan(FeatureIndex& x, const std::string& key) {
  std::vector<std::uint32_t> found;
  char name[kFeatureNameSize];
  const std::uint32_t entries = x.ctx.sections[10].count;
  const std::uint32_t top = 1u << (8 * (x.ctx.w10 - 1) - 1);
  const auto length = static_cast<std::uint32_t>(key.size());
  const std::uint8_t language = MDB_get_language();
  for (std::uint32_t n = 1; n <= entries; ++n) {
    MDB_mdr_feature_by_type_type e{};
    if (MDB_mdr_read_feature_by_type(&x.ctx, &e, n) != MDB_OK) break;
    // The type of an entry is that of the group it lies in.
    std::uint8_t type = 0;
    for (std::uint32_t g = 1; g <= x.ctx.sections[9].count; ++g) {
      MDB_mdr_feature_group_type group{};
      if (MDB_mdr_read_feature_group(&x.ctx, &group, g) != MDB_OK || group.first > n) break;
      type = group.type;
    }
    if (type != kTypes[0] && !(type == kTypes[1] && e.subtype < 3)) continue;
    std::uint32_t feature = e.number & ~top;
    if (MDB_mdr_read_record(&x.ctx, &feature, 0, name, kFeatureNameSize, MDB_TXT_NARROW) != MDB_OK) break;
    // Within the names of the key's prefix, after those of the key.
    if (MDB_srt_strncmp(&x.ctx.srt, key.c_str(), name, length - 1, 0) != 0 ||
        MDB_srt_strncmp(&x.ctx.srt, key.c_str(), name, length, 0) >= 0)
      continue;
    MDB_mdr_feature_type f{};
    if (MDB_mdr_read_feature_main(&x.ctx, &f, feature) != MDB_OK) break;
    if (f.map == 2 || (f.language != 0 && f.language != language && !(f.flag1 || f.flag2))) continue;
    found.push_back(feature);
  }
  std::sort(found.begin(), found.end());
  return static_cast<int>(std::min<std::size_t>(found.size(), kFeatureSteps + 1));
}

void BM_FeatureCategorySearch(benchmark::State& state) {
  RunOver<FeatureIndex, SharedFeatureIndex, FeatureSearch>(state, "target 50 x BM_FeatureScan");
}
void BM_FeatureScan(benchmark::State& state) {
  RunOver<FeatureIndex, SharedFeatureIndex, FeatureScan>(state, "the same answers by scanning");
}

BENCHMARK(BM_FeatureCategorySearch);
BENCHMARK(BM_FeatureScan);


}  // namespace
