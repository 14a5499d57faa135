#pragma once
// Which tests a run of a test program makes, when CTest runs the program as
// one entry (or one shard of it): VD_TEST_SELECT holds the entry's filter
// and VD_TEST_SHARD "k/n" the shard; the user's own --gtest_filter or
// GTEST_FILTER narrows that further.
#include <cstddef>
#include <string>
#include <vector>

namespace vdtest {

// GoogleTest's filter syntax: positive patterns, then "-" and negative ones,
// each list separated by ':', '*' and '?' as wildcards.
bool MatchesFilter(const std::string& name, const std::string& filter);

struct SuiteTests_t {
  std::string suite;
  std::vector<std::string> names;  // "Suite.Case"
};

// The tests of a shard (1-based "k/n"; empty: all): whole suites, each given
// to the shard that holds the fewest tests so far, in the suites' order.
std::vector<std::string> SelectTests(const std::vector<SuiteTests_t>& suites, const std::string& userFilter,
                                     const std::string& entryFilter, const std::string& shard);

// Narrows the registered tests to the entry's when the environment names
// one; call after InitGoogleTest. Throws on a malformed shard.
void ApplyEntrySelection();

}  // namespace vdtest
