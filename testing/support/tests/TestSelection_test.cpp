#include "support/TestSelection.h"

#include <gtest/gtest.h>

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

TEST(TestSelection, AMalformedShardIsRefused) {
  for (const char* shard : {"2", "0/2", "3/2", "a/b", "1/0"})
    EXPECT_THROW(vdtest::SelectTests(kSuites, "*", "*", shard), std::invalid_argument) << shard;
}

}  // namespace
