#pragma once
// Which tests a run of a test program makes, when CTest runs the program as
// one entry (or one shard of it): VD_TEST_SELECT holds the entry's filter
// and VD_TEST_SHARD "k/n" the shard; the user's own --gtest_filter or
// GTEST_FILTER narrows that further.
#include <cstddef>
#include <istream>
#include <map>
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

// A suite's measured seconds and the number of its tests they are of (0:
// all of them), by its name.
struct SuiteTime_t {
  double seconds = 0;
  std::size_t tests = 0;
  bool operator==(const SuiteTime_t&) const = default;
};
using SuiteSeconds_t = std::map<std::string, SuiteTime_t>;

// "Suite seconds [tests]" lines; '#' starts a comment. Throws on a malformed
// line.
SuiteSeconds_t ReadSuiteSeconds(std::istream& in);

// The tests of a shard (1-based "k/n"; empty: all): whole suites, each given
// to the shard that is shortest so far. With measured seconds, the longest
// suite first; a suite's tests the entry's filter leaves last its measured
// seconds a test, one not measured the measured suites' mean. Without, in the suites' order, a
// test lasting as long as any other.
std::vector<std::string> SelectTests(const std::vector<SuiteTests_t>& suites, const std::string& userFilter,
                                     const std::string& entryFilter, const std::string& shard,
                                     const SuiteSeconds_t& seconds = {});

// Narrows the registered tests to the entry's when the environment names
// one; call after InitGoogleTest. Throws on a malformed shard.
void ApplyEntrySelection();

}  // namespace vdtest
