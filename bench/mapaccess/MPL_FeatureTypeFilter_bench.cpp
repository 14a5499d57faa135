// Accepts of an empty filter and of the largest filter the program builds
// (the range of types 1 to 315), over a spread of types and subtypes.
#include <benchmark/benchmark.h>

#include "mpl/MPL_FeatureTypeFilter.h"

namespace {

void RunAccepts(benchmark::State& state, const mpl::FeatureTypeFilter_t& filter) {
  std::uint32_t i = 0;
  std::uint32_t passed = 0;
  for (auto _ : state) {
    const std::uint16_t type = static_cast<std::uint16_t>((i * 37u) % 400u);
    passed += filter.Accepts(type, i & 31) ? 1 : 0;
    ++i;
  }
  benchmark::DoNotOptimize(passed);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_AcceptsEmptyFilter(benchmark::State& state) {
  RunAccepts(state, mpl::FeatureTypeFilter_t(mpl::FeatureTypeFilter_t::kInclude));
}

void BM_AcceptsRangeFilter315(benchmark::State& state) {
  RunAccepts(state, mpl::FeatureTypeFilter_t(1, 315, mpl::FeatureTypeFilter_t::kExclude));
}

}  // namespace

BENCHMARK(BM_AcceptsEmptyFilter);
BENCHMARK(BM_AcceptsRangeFilter315);
