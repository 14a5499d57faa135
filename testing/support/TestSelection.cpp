#include "support/TestSelection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace vdtest {

namespace {

bool MatchesPattern(const char* name, const char* pattern, const char* end) {
  // Iterative glob match with back-tracking to the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != 0) {
    if (pattern != end && (*pattern == '?' || *pattern == *name)) {
      ++name;
      ++pattern;
    } else if (pattern != end && *pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (pattern != end && *pattern == '*') ++pattern;
  return pattern == end;
}

bool MatchesList(const std::string& name, const std::string& list) {
  std::size_t begin = 0;
  while (begin <= list.size()) {
    std::size_t end = list.find(':', begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin && MatchesPattern(name.c_str(), list.data() + begin, list.data() + end)) return true;
    begin = end + 1;
  }
  return false;
}

std::pair<std::size_t, std::size_t> ParseShard(const std::string& shard) {
  const std::size_t slash = shard.find('/');
  std::size_t index = 0, count = 0;
  try {
    if (slash == std::string::npos) throw std::invalid_argument("no slash");
    index = std::stoul(shard.substr(0, slash));
    count = std::stoul(shard.substr(slash + 1));
  } catch (const std::exception&) {
    throw std::invalid_argument("VD_TEST_SHARD is not k/n: " + shard);
  }
  if (count == 0 || index == 0 || index > count) throw std::invalid_argument("VD_TEST_SHARD out of range: " + shard);
  return {index - 1, count};
}

}  // namespace

bool MatchesFilter(const std::string& name, const std::string& filter) {
  const std::size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
  return MatchesList(name, positive.empty() ? std::string("*") : positive) && !MatchesList(name, negative);
}

std::vector<std::string> SelectTests(const std::vector<SuiteTests_t>& suites, const std::string& userFilter,
                                     const std::string& entryFilter, const std::string& shard) {
  std::size_t index = 0, count = 1;
  if (!shard.empty()) std::tie(index, count) = ParseShard(shard);
  // Shards take the suites the entry's filter leaves, whatever the user's
  // filter: a test stays in its shard however the run is narrowed.
  std::vector<std::size_t> load(count, 0);
  std::vector<std::string> chosen;
  for (const SuiteTests_t& suite : suites) {
    std::vector<const std::string*> kept;
    for (const std::string& name : suite.names)
      if (MatchesFilter(name, entryFilter)) kept.push_back(&name);
    if (kept.empty()) continue;
    std::size_t target = 0;
    for (std::size_t i = 1; i < count; ++i)
      if (load[i] < load[target]) target = i;
    load[target] += kept.size();
    if (target != index) continue;
    for (const std::string* name : kept)
      if (MatchesFilter(*name, userFilter)) chosen.push_back(*name);
  }
  return chosen;
}

void ApplyEntrySelection() {
  const char* select = std::getenv("VD_TEST_SELECT");
  const char* shard = std::getenv("VD_TEST_SHARD");
  if ((select == nullptr || *select == 0) && (shard == nullptr || *shard == 0)) return;
  const std::string entryFilter = select != nullptr && *select != 0 ? select : "*";
  const std::string shardText = shard != nullptr ? shard : "";
  // Children of this run (see TestChild) pick their own test.
  unsetenv("VD_TEST_SELECT");
  unsetenv("VD_TEST_SHARD");
  // Without shards one of the two filters is mostly all there is, and the
  // run's log shows it as it stands rather than as a list of names.
  const std::string userFilter = GTEST_FLAG_GET(filter);
  if (shardText.empty() && (userFilter == "*" || entryFilter == "*")) {
    if (userFilter == "*") GTEST_FLAG_SET(filter, entryFilter);
    return;
  }
  std::vector<SuiteTests_t> suites;
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < unit.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
    SuiteTests_t entry{suite.name(), {}};
    for (int j = 0; j < suite.total_test_count(); ++j)
      entry.names.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    suites.push_back(std::move(entry));
  }
  const std::vector<std::string> chosen = SelectTests(suites, userFilter, entryFilter, shardText);
  std::string filter;
  for (const std::string& name : chosen) filter += (filter.empty() ? "" : ":") + name;
  // No test at all: a name no test has, so that the run makes none.
  GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
}

}  // namespace vdtest
