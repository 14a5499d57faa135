/*
 * Works out which registered tests this process runs and writes them into GoogleTest's filter
 * flag. ApplyEntrySelection reads the environment, lists the registered suites and passes them to
 * SelectTests, which gives whole suites to shards and then applies the user's filter. The shards
 * of an entry run as separate processes that do not talk to each other, so they divide the tests
 * cleanly only if each computes the same split from the same suites, entry filter and times.
 */
#include "support/TestSelection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace vdtest {

namespace {

// The pattern is the range up to end, not a terminated string. For "aab" and "*ab" the star first
// stands for nothing, 'b' fails against the second 'a', and the match resumes one character later
// with the star taking "a".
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

// Empty items are skipped, so an empty list matches nothing; MatchesFilter relies on that for a
// filter without negative patterns.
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

// Turns the 1-based text into a 0-based index: "2/3" gives {1, 3}. Numbers that std::stoul rejects
// end in the same exception as a missing slash.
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

// The first dash splits the filter. In "-*" the positive part is empty and stands for "*", and the
// negative part then takes out all names.
bool MatchesFilter(const std::string& name, const std::string& filter) {
  const std::size_t dash = filter.find('-');
  const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
  const std::string negative = dash == std::string::npos ? std::string() : filter.substr(dash + 1);
  return MatchesList(name, positive.empty() ? std::string("*") : positive) && !MatchesList(name, negative);
}

SuiteSeconds_t ReadSuiteSeconds(std::istream& in) {
  SuiteSeconds_t seconds;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string suite, rest;
    SuiteTime_t time;
    if (!(fields >> suite)) continue;
    bool good = (fields >> time.seconds) && time.seconds >= 0 && time.seconds <= 1e6;
    // A failed read means that there is no third field, and tests stays 0. The limit of six digits
    // keeps std::stoul from overflowing.
    if (good && !(fields >> rest).fail()) {
      // A count: digits only, and nothing after it.
      good = rest.size() <= 6 && rest.find_first_not_of("0123456789") == std::string::npos;
      if (good) time.tests = std::stoul(rest);
      good = good && time.tests > 0 && (fields >> rest).fail();
    }
    if (!good)
      throw std::invalid_argument("suite times, line " + std::to_string(number) + ": not \"Suite seconds [tests]\"");
    // A suite named twice keeps its last line.
    seconds[suite] = time;
  }
  return seconds;
}

std::vector<std::string> SelectTests(const std::vector<SuiteTests_t>& suites, const std::string& userFilter,
                                     const std::string& entryFilter, const std::string& shard,
                                     const SuiteSeconds_t& seconds) {
  std::size_t index = 0, count = 1;
  if (!shard.empty()) std::tie(index, count) = ParseShard(shard);
  // Shards take the suites the entry's filter leaves, whatever the user's
  // filter: a test stays in its shard however the run is narrowed.
  struct Kept_t {
    std::size_t order;
    std::vector<const std::string*> names;
    double weight;
  };
  std::vector<Kept_t> kept;
  double measured = 0, measuredTests = 0;
  for (const SuiteTests_t& suite : suites) {
    // The order is the suite's index in kept, as a suite left without tests is never pushed. The
    // weight -1 marks one that has no measured time yet.
    Kept_t k{kept.size(), {}, -1};
    for (const std::string& name : suite.names)
      if (MatchesFilter(name, entryFilter)) k.names.push_back(&name);
    if (k.names.empty()) continue;
    if (const auto it = seconds.find(suite.suite); it != seconds.end()) {
      const double tests = static_cast<double>(it->second.tests > 0 ? it->second.tests : suite.names.size());
      // A suite measured at 10 seconds for 20 tests, of which the entry keeps 5, weighs 2.5.
      k.weight = it->second.seconds * static_cast<double>(k.names.size()) / tests;
      measured += it->second.seconds;
      measuredTests += tests;
    }
    kept.push_back(std::move(k));
  }
  // Two suites of 10 seconds for 20 tests and 2 seconds for 4 give 0.5 a test, so an unmeasured
  // suite with 6 tests weighs 3. With nothing measured the weight is the number of tests.
  const double perTest = measuredTests > 0 ? measured / measuredTests : 1;
  for (Kept_t& k : kept)
    if (k.weight < 0) k.weight = perTest * static_cast<double>(k.names.size());
  // Measured: longest first, so that the short suites even out what the
  // long ones leave (equal ones in the suites' order). Unmeasured, in the
  // suites' order, so that a program's shards hold what they always held.
  std::vector<const Kept_t*> byWeight;
  for (const Kept_t& k : kept) byWeight.push_back(&k);
  if (!seconds.empty())
    std::stable_sort(byWeight.begin(), byWeight.end(),
                     [](const Kept_t* a, const Kept_t* b) { return a->weight > b->weight; });
  std::vector<double> load(count, 0);
  std::vector<bool> mine(kept.size(), false);
  // Each suite goes to the least loaded shard, the lowest index on a tie. Weights 5, 3, 3 on two
  // shards give 5 to the first and both 3s to the second. The loads of all shards are followed,
  // though only this one's suites are marked.
  for (const Kept_t* k : byWeight) {
    std::size_t target = 0;
    for (std::size_t i = 1; i < count; ++i)
      if (load[i] < load[target]) target = i;
    load[target] += k->weight;
    mine[k->order] = target == index;
  }
  std::vector<std::string> chosen;
  // Walks kept, not byWeight, so the names come out in the suites' order.
  for (const Kept_t& k : kept) {
    if (!mine[k.order]) continue;
    for (const std::string* name : k.names)
      if (MatchesFilter(*name, userFilter)) chosen.push_back(*name);
  }
  return chosen;
}

void ApplyEntrySelection() {
  const char* select = std::getenv("VD_TEST_SELECT");
  const char* shard = std::getenv("VD_TEST_SHARD");
  const char* times = std::getenv("VD_TEST_TIMES");
  SuiteSeconds_t seconds;
  // Read before the early return below, so a bad times file stops even a run that selects nothing.
  if (times != nullptr && *times != 0) {
    std::ifstream in(times);
    if (!in) throw std::invalid_argument(std::string("VD_TEST_TIMES names no readable file: ") + times);
    seconds = ReadSuiteSeconds(in);
  }
  if ((select == nullptr || *select == 0) && (shard == nullptr || *shard == 0)) return;
  // Copied into strings before unsetenv, after which the pointers from getenv may no longer be
  // valid.
  const std::string entryFilter = select != nullptr && *select != 0 ? select : "*";
  const std::string shardText = shard != nullptr ? shard : "";
  // Children of this run (see TestChild) pick their own test.
  unsetenv("VD_TEST_SELECT");
  unsetenv("VD_TEST_SHARD");
  unsetenv("VD_TEST_TIMES");
  // Without shards one of the two filters is mostly all there is, and the
  // run's log shows it as it stands rather than as a list of names.
  const std::string userFilter = GTEST_FLAG_GET(filter);
  // If the user's filter is "*", the entry's takes its place; if the entry's is "*", the user's
  // already says it all. Two real filters need the list of names, as one flag cannot hold the
  // overlap of both.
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
  const std::vector<std::string> chosen = SelectTests(suites, userFilter, entryFilter, shardText, seconds);
  // Full names joined by ':' form a list of positive patterns, such as "A.x:B.y".
  std::string filter;
  for (const std::string& name : chosen) filter += (filter.empty() ? "" : ":") + name;
  // No test at all: a name no test has, so that the run makes none.
  GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
}

}  // namespace vdtest
