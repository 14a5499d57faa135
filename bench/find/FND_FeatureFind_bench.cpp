// Feature finds by name over a generated directory index of 50,000
// features (names of one to seven letters A to E, four types, three maps):
// the walk of the Find Places feature search up to 50 results, for typed
// prefixes of one to four letters. Counters: queries per second and the
// milliseconds from the start of a find to its first result. Targets on
// this machine: at least 20 queries a second and the first result within
// 100 ms.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fndw/FND_NameTasks.h"
#include "mapkit/MapKitMdr.h"
#include "mpl/MPL_CscFilter.h"
#include "mpl/MPL_MapDirectory.h"
#include "mpl/MPL_OpenMapsDatabase.h"
#include "win/WIN_Event.h"

namespace {

constexpr std::size_t kMaxResults = 50;
constexpr unsigned kEnglish = 0x0409;

struct FeatureDirectory {
  std::filesystem::path folder;
  std::unique_ptr<mpl::MapDirectory_t> directory;
  std::vector<std::string> names;
  FeatureDirectory() {
    folder = std::filesystem::temp_directory_path() / ("bench-find-" + std::to_string(::getpid()));
    const std::vector<mapkit::MdrFeatureSpec> features = mapkit::MdrGenerateFeatures(50000, 11, 7);
    for (std::size_t i = 0; i < features.size(); i += 997) names.push_back(features[i].name);
    mapkit::WriteMdrIndexFolder(folder, "FAMILY01", mapkit::MdrFeatureFamily(features), true);
    directory = std::make_unique<mpl::MapDirectory_t>(7, mpl::OpenBundleDatabase(folder.wstring()), L"FAMILY01");
  }
  ~FeatureDirectory() {
    directory.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

FeatureDirectory& Shared() {
  static FeatureDirectory index;
  return index;
}

void BM_FeatureFindByName(benchmark::State& state) {
  FeatureDirectory& x = Shared();
  const auto length = static_cast<std::size_t>(state.range(0));
  const mpl::CscFilter_t every(*x.directory);
  const win::Event_t quiet(true, false);
  std::size_t query = 0, results = 0, queries = 0;
  double firstSeconds = 0, worstFirst = 0;
  for (auto _ : state) {
    const std::string& name = x.names[query++ % x.names.size()];
    const std::wstring prefix(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(std::min(length, name.size())));
    const auto start = std::chrono::steady_clock::now();
    bool first = true;
    mpl::FeatureCriteria_t criteria(prefix, kEnglish, x.directory->GetCodePage(),
                                    mpl::CategorySelectionList_t::Range(1, 20), 3);
    fnd::CollectFeatures(*x.directory, criteria, every, kMaxResults, quiet.Get(), [&](const mpl::FoundFeature_t&) {
      if (first) {
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        firstSeconds += s;
        worstFirst = std::max(worstFirst, s);
        first = false;
      }
      ++results;
    });
    ++queries;
  }
  state.counters["queries_per_s"] = benchmark::Counter(static_cast<double>(queries), benchmark::Counter::kIsRate);
  state.counters["first_result_ms"] = queries ? 1000.0 * firstSeconds / static_cast<double>(queries) : 0.0;
  state.counters["worst_first_ms"] = 1000.0 * worstFirst;
  state.counters["results_per_query"] = queries ? static_cast<double>(results) / static_cast<double>(queries) : 0.0;
  state.SetLabel("targets: 20 queries/s, first result within 100 ms");
}

BENCHMARK(BM_FeatureFindByName)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

}  // namespace
