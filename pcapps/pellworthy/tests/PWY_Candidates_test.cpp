#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PWY_Candidates.h"
#include "support/TestEnv.h"

namespace {

app::Candidates_t::Result_t FindFor(const app::Candidates_t& candidates, int product, int version, std::string& path) {
  path.clear();
  return candidates.Find(product, version, path);
}

TEST(Candidates, TheFileThatUpgradesTheUnitsVersion) {
  app::Candidates_t candidates;
  for (const char* name : {"012302000250.rgn", "012302500300.rgn", "012303000250.rgn"}) {
    app::Candidate_t c;
    ASSERT_TRUE(app::Candidates_t::FromFileName(std::string("updates/") + name, c));
    candidates.Add(c);
  }
  struct Case_t {
    int product, version;
    app::Candidates_t::Result_t result;
    const char* path;
  };
  const Case_t cases[] = {
      {123, 260, app::Candidates_t::kFound, "updates/012302500300.rgn"},
      {123, 300, app::Candidates_t::kSame, "updates/012302500300.rgn"},
      {123, 320, app::Candidates_t::kOlder, "updates/012302500300.rgn"},
      {123, 200, app::Candidates_t::kFound, "updates/012302000250.rgn"},
      {123, 150, app::Candidates_t::kTooNew, ""},
      {124, 260, app::Candidates_t::kNoProduct, ""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.version);
    std::string path;
    EXPECT_EQ(FindFor(candidates, c.product, c.version, path), c.result);
    EXPECT_EQ(path, c.path);
  }
  // The explicit file suits every unit.
  app::Candidates_t only;
  only.SetExplicitFile("any.img");
  std::string path;
  EXPECT_EQ(FindFor(only, 9, 0, path), app::Candidates_t::kFound);
  EXPECT_EQ(path, "any.img");
}

TEST(Candidates, OneFilePerFromVersionTheHigherToVersionWhateverTheOrder) {
  for (bool higherFirst : {false, true}) {
    app::Candidates_t candidates;
    const app::Candidate_t low{"low", 7, 300, 200}, high{"high", 7, 350, 200};
    candidates.Add(higherFirst ? high : low);
    candidates.Add(higherFirst ? low : high);
    std::string path;
    EXPECT_EQ(FindFor(candidates, 7, 210, path), app::Candidates_t::kFound);
    EXPECT_EQ(path, "high");
  }
  app::Candidates_t downgrade;
  downgrade.Add({"down", 7, 250, 300});
  EXPECT_FALSE(downgrade.HasRuleNamedFiles());
}

TEST(Candidates, OnlyTwelveDigitTitlesFollowTheRule) {
  struct Case_t {
    const char* name;
    bool rule;
  };
  const Case_t cases[] = {{"012302000250.rgn", true}, {"01230200025.rgn", false}, {"0123020002A0.rgn", false},
                          {"0123020002500.rgn", false}, {"dir/000100020003.BIN", true}, {"update.rgn", false}};
  for (const Case_t& c : cases) {
    app::Candidate_t candidate;
    EXPECT_EQ(app::Candidates_t::FromFileName(c.name, candidate), c.rule) << c.name;
  }
  app::Candidate_t c;
  ASSERT_TRUE(app::Candidates_t::FromFileName("000100020003.bin", c));
  EXPECT_EQ(c.product, 1);
  EXPECT_EQ(c.fromVersion, 2);
  EXPECT_EQ(c.toVersion, 3);
}

TEST(Candidates, AFolderOffersItsRuleNamedFilesOfTheExtension) {
  const std::filesystem::path folder = vdtest::MakeTempDir("candidates");
  for (const char* name : {"012302000250.RGN", "012302500300.bin", "notes.rgn", "012399990000.rgn"})
    std::ofstream(folder / name) << "x";
  std::filesystem::create_directory(folder / "012301000200.rgn");
  app::Candidates_t candidates;
  EXPECT_EQ(candidates.AddFilesIn(folder.string(), "rgn"), 2u);
  std::string path;
  EXPECT_EQ(FindFor(candidates, 123, 210, path), app::Candidates_t::kFound);
  EXPECT_EQ(std::filesystem::path(path).filename(), "012302000250.RGN");
  EXPECT_EQ(FindFor(candidates, 123, 260, path), app::Candidates_t::kOlder);
}

}  // namespace
