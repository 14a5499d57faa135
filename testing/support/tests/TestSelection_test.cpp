#include "support/TestSelection.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(TestSelection, FiltersMatchAsGoogleTestsDo) {
  struct Case_t {
    const char* name;
    const char* filter;
    bool matches;
  };
  const Case_t cases[] = {
      {"Suite.Case", "*", true},
      {"Suite.Case", "", true},
      {"Suite.Case", "Suite.Case", true},
      {"Suite.Case", "Suite.Cas", false},
      {"Suite.Case", "Suite.*", true},
      {"Suite.Case", "Other.*:Suite.C?se", true},
      {"Suite.Case", "*-Suite.*", false},
      {"Suite.Case", "-Suite.Case", false},
      {"Suite.Case", "-Other.*", true},
      {"Suite.Case", "*.Case-Other.*:*Ca*", false},
      {"Suite.Case", "S*e.C*e", true},
      {"Suite.Casement", "S*e.C*e", false},
      {"Suite/0.Case", "Suite/*", true},
  };
  for (const Case_t& c : cases)
    EXPECT_EQ(vdtest::MatchesFilter(c.name, c.filter), c.matches) << c.name << " against " << c.filter;
}

const std::vector<vdtest::SuiteTests_t> kSuites = {
    {"A", {"A.1", "A.2", "A.3", "A.4"}},
    {"B", {"B.1"}},
    {"C", {"C.1", "C.2"}},
    {"D", {"D.1", "D.2"}},
};

TEST(TestSelection, ShardsTakeWholeSuitesAndTogetherEveryTestOnce) {
  const auto first = vdtest::SelectTests(kSuites, "*", "*", "1/2");
  const auto second = vdtest::SelectTests(kSuites, "*", "*", "2/2");
  EXPECT_EQ(first, (std::vector<std::string>{"A.1", "A.2", "A.3", "A.4"}));
  EXPECT_EQ(second, (std::vector<std::string>{"B.1", "C.1", "C.2", "D.1", "D.2"}));
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*", "").size(), 9u);
}

TEST(TestSelection, TheUsersFilterNarrowsAShardButMovesNoSuite) {
  // Narrowed to C, the second shard still holds it and the first makes none.
  EXPECT_TRUE(vdtest::SelectTests(kSuites, "C.*", "*", "1/2").empty());
  EXPECT_EQ(vdtest::SelectTests(kSuites, "C.*", "*", "2/2"), (std::vector<std::string>{"C.1", "C.2"}));
}

TEST(TestSelection, TestsThatRunAloneLeaveTheShards) {
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*-A.*:C.2", ""), (std::vector<std::string>{"B.1", "C.1", "D.1", "D.2"}));
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "A.*", ""), (std::vector<std::string>{"A.1", "A.2", "A.3", "A.4"}));
}

TEST(TestSelection, MeasuredSecondsBalanceTheShardsAndAnUnmeasuredSuiteCountsItsTests) {
  // B is one test of 30 s; C, not measured, two of the measured suites' mean
  // (50 s over 7 tests): B alone weighs about what the rest do together.
  const vdtest::SuiteSeconds_t seconds{{"A", {10, 0}}, {"B", {30, 0}}, {"D", {10, 0}}, {"Gone", {99, 0}}};
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*", "1/2", seconds), (std::vector<std::string>{"B.1"}));
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*", "2/2", seconds),
            (std::vector<std::string>{"A.1", "A.2", "A.3", "A.4", "C.1", "C.2", "D.1", "D.2"}));
  // Times of part of a suite: A's 10 s are of two tests, so the two the
  // entry's filter leaves of it weigh 10 s, and B (30 s) then A (10 s) and
  // D (10 s) even out against C (two tests of the mean, 50 s over 5: 20 s).
  const vdtest::SuiteSeconds_t part{{"A", {10, 2}}, {"B", {30, 0}}, {"D", {10, 0}}};
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*-A.1:A.2", "1/3", part), (std::vector<std::string>{"B.1"}));
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*-A.1:A.2", "2/3", part), (std::vector<std::string>{"C.1", "C.2"}));
  EXPECT_EQ(vdtest::SelectTests(kSuites, "*", "*-A.1:A.2", "3/3", part),
            (std::vector<std::string>{"A.3", "A.4", "D.1", "D.2"}));
}

TEST(TestSelection, SuiteSecondsAreReadLineByLineAndABadLineIsRefused) {
  std::istringstream good("# measured on two cores\nA 12.5\n\n  Table/B 3 2  # of two of its tests\nA 14\n");
  EXPECT_EQ(vdtest::ReadSuiteSeconds(good), (vdtest::SuiteSeconds_t{{"A", {14, 0}}, {"Table/B", {3, 2}}}));
  for (const char* bad : {"A\n", "A x\n", "A 1 2 3\n", "A 1 0\n", "A 1 -2\n", "A 1 2x\n", "A -1\n", "A nan\n",
                          "A 1e9\n"}) {
    std::istringstream in(bad);
    EXPECT_THROW(vdtest::ReadSuiteSeconds(in), std::invalid_argument) << bad;
  }
}

TEST(TestSelection, AMalformedShardIsRefused) {
  for (const char* shard : {"2", "0/2", "3/2", "a/b", "1/0"})
    EXPECT_THROW(vdtest::SelectTests(kSuites, "*", "*", shard), std::invalid_argument) << shard;
}

}  // namespace
