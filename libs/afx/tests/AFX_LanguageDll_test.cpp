/*
 * Runs the language pack loader against pack files placed in a new temporary folder, with message
 * boxes recorded instead of shown. A fixture test describes the program path and the two interface
 * languages, puts packs beside that path, and then checks which resource module was set or which
 * box came up. The box function, the resource module and the box list belong to the whole process,
 * so set-up and tear-down reset them around each fixture test. The last test needs no fixture: it
 * changes the locale variables and restores them itself.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "WIN_TestSupport.h"
#include "afx/AFX_LanguageDll.h"
#include "support/TestEnv.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_MessageBox.h"

namespace {

// Text and style of the boxes in the order they came. It is global because RecordBox has no way to
// reach the fixture.
std::vector<std::pair<std::wstring, unsigned>> g_boxes;

// Answers OK at once, so a test never waits for a user; the caption is dropped because no test
// checks it.
int RecordBox(void*, const std::wstring& text, const std::wstring&, unsigned style) {
  g_boxes.emplace_back(text, style);
  return win::kIdOk;
}

class LanguageDll : public testing::Test {
 protected:
  // With these values the loader looks for DEU before ENU. No program file is created at the path;
  // only its folder and name matter for finding packs.
  void SetUp() override {
    g_boxes.clear();
    win::SetMessageBoxFunction(&RecordBox);
    m_folder = vdtest::MakeTempDir("lang");
    m_environment.programPath = (m_folder / "vardentis").wstring();
    m_environment.userUiLanguage = 0x0407;    // German (Germany)
    m_environment.systemUiLanguage = 0x0409;  // English (United States)
  }
  void TearDown() override {
    win::SetMessageBoxFunction(nullptr);
    win::SetResourceModule(nullptr);
  }
  // The default version is the program's own, which the loader accepts; another one makes a pack
  // it refuses. copy_file throws when the target exists, so a test that places the same
  // abbreviation twice must remove the first file in between.
  void Place(const char* abbreviation, const std::string& version = wintest::ProgramVersionText()) {
    std::filesystem::copy_file(wintest::WritePack("1\tOne\n", version),
                               m_folder / (std::string("vardentis") + abbreviation + ".dll"));
  }
  std::wstring PackPath(const char* abbreviation) const {
    return (m_folder / (std::string("vardentis") + abbreviation + ".dll")).wstring();
  }

  std::filesystem::path m_folder;
  afx::LanguageEnvironment_t m_environment;
};

}  // namespace

// 0x0C07 is sublanguage 3 of primary language 0x07. The candidates are DEA for the language
// itself, then DEU for its primary language, 0x0407. The system's 0x0409 already is the default
// form of English, so ENU stands twice: duplicates are kept. The program's extension is dropped
// before the abbreviation is added.
TEST_F(LanguageDll, CandidatesFollowUserThenSystemLanguageEachWithItsPrimaryThenLoc) {
  m_environment.programPath = L"/opt/korvex/vardentis.bin";
  m_environment.userUiLanguage = 0x0C07;  // German (Austria)
  EXPECT_EQ(afx::GetLanguagePackCandidates(m_environment),
            (std::vector<std::wstring>{L"/opt/korvex/vardentisDEA.dll", L"/opt/korvex/vardentisDEU.dll",
                                       L"/opt/korvex/vardentisENU.dll", L"/opt/korvex/vardentisENU.dll",
                                       L"/opt/korvex/vardentisLOC.dll"}));
}

// The low ten bits of 0x0C0A are 0x0A; with the default sublanguage that makes 0x040A, the
// traditional sort, hence ESP after ESN.
TEST_F(LanguageDll, SpanishAsAPrimaryLanguageTakesTheTraditionalSort) {
  m_environment.programPath = L"/p/v";
  m_environment.userUiLanguage = 0x0C0A;  // Spanish (Spain, modern sort)
  const auto candidates = afx::GetLanguagePackCandidates(m_environment);
  ASSERT_GE(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], L"/p/vESN.dll");
  EXPECT_EQ(candidates[1], L"/p/vESP.dll");
}

// The path has 266 characters and the ending 7, so 273 still passes and 274 does not. The five
// endings are equally long, so one more character drops all the names together.
TEST_F(LanguageDll, ANameLongerThanTheLimitIsSkipped) {
  m_environment.programPath = L"/" + std::wstring(265, L'a');  // + "DEU.dll" = 273: kept
  EXPECT_EQ(afx::GetLanguagePackCandidates(m_environment).size(), 5u);
  m_environment.programPath += L"a";
  EXPECT_TRUE(afx::GetLanguagePackCandidates(m_environment).empty());
}

TEST_F(LanguageDll, TheUsersLanguageWinsOverTheNeutralPack) {
  Place("DEU");
  Place("LOC");
  win::ModuleHandle_t loaded;
  ASSERT_TRUE(afx::LoadLanguageDll(&loaded, m_environment));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(win::GetResourceModulePath(), PackPath("DEU"));
  EXPECT_TRUE(g_boxes.empty());
}

// Missing DEU and ENU files are passed over without an error, unlike a file that exists but cannot
// be read.
TEST_F(LanguageDll, WithoutAPackForAnyLanguageTheNeutralPackLoads) {
  Place("LOC");
  win::ModuleHandle_t loaded;
  ASSERT_TRUE(afx::LoadLanguageDll(&loaded, m_environment));
  EXPECT_EQ(win::GetResourceModulePath(), PackPath("LOC"));
}

TEST_F(LanguageDll, WithoutAnyPackTheProgramsOwnResourcesAreUsed) {
  // Starts from the program's module instead of an empty handle, so the null check below tests
  // what the loader wrote. Finding no pack counts as success.
  win::ModuleHandle_t loaded = win::GetProgramModule();
  ASSERT_TRUE(afx::LoadLanguageDll(&loaded, m_environment));
  EXPECT_EQ(loaded, nullptr);
  EXPECT_TRUE(g_boxes.empty());
}

TEST_F(LanguageDll, APackOfAnotherVersionIsRefusedWithTheReinstallMessage) {
  Place("DEU", "1.0.0.0");
  win::ModuleHandle_t loaded;
  EXPECT_FALSE(afx::LoadLanguageDll(&loaded, m_environment));
  // A fatal check, because the next lines index the first box.
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].first,
            L"Incorrect language dll file.  Please reinstall " + win::GetAppMetaData().GetProductName() + L".");
  EXPECT_EQ(g_boxes[0].second, win::kMbIconError);
}

// Only a missing pack lets the search go on. Each case puts something unusable under the DEU name
// and a good LOC pack behind it; the loader must stop at the first instead of falling through to
// the second.
TEST_F(LanguageDll, APackThatIsThereButCannotBeReadStopsWithTheInitializationError) {
  const std::wstring expected =
      L"There was an error initializing this Korvex application.\nPlease contact Customer Support for assistance.";
  struct Case_t {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  // The dangling link is the subtle case: a test for existence that follows links would report no
  // file there, yet the loader has to treat it as present.
  const Case_t cases[] = {
      {"damaged bytes", [](const std::filesystem::path& p) { std::ofstream(p) << "PK\x03\x04 not a zip"; }},
      {"link to a pack that is gone",
       [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.string() + ".gone", p); }},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    g_boxes.clear();
    const std::filesystem::path pack = m_folder / "vardentisDEU.dll";
    // Clears what the previous case left, be it a file, a link or a folder. In the first round
    // there is nothing to remove, which is no error.
    std::filesystem::remove_all(pack);
    c.make(pack);
    Place("LOC");
    win::ModuleHandle_t loaded;
    EXPECT_FALSE(afx::LoadLanguageDll(&loaded, m_environment));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].first, expected);
    EXPECT_EQ(g_boxes[0].second, win::kMbIconError);
    // Without this the next round's Place would throw on the existing file.
    std::filesystem::remove(m_folder / "vardentisLOC.dll");
  }
}

TEST_F(LanguageDll, ThisProcessesEnvironmentNamesTheProgramFile) {
  const afx::LanguageEnvironment_t e = afx::GetLanguageEnvironment();
  EXPECT_FALSE(e.programPath.empty());
  EXPECT_EQ(e.programPath.front(), L'/');
}

TEST(LanguageEnvironment, LcAllOverLcMessagesOverLang) {
  // Every variable set names another language, so only the right order of
  // precedence gives the expected one; the variables are put back afterwards.
  const char* const names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  // An optional keeps an unset variable apart from one set to empty text, so each gets back its
  // exact state.
  std::vector<std::optional<std::string>> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
  }
  // An empty value counts as unset and passes the choice to the next variable. With none set the
  // result is 0x0409, English (United States).
  const struct {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    unsigned expected;
  } cases[] = {
      {"de_DE.UTF-8", "fr_FR.UTF-8", "ja_JP.UTF-8", 0x0407},
      {nullptr, "fr_FR.UTF-8", "ja_JP.UTF-8", 0x040C},
      {"", "fr_FR.UTF-8", "ja_JP.UTF-8", 0x040C},
      {nullptr, nullptr, "ja_JP.UTF-8", 0x0411},
      {nullptr, "", "ja_JP.UTF-8", 0x0411},
      {nullptr, nullptr, nullptr, 0x0409},
  };
  for (const auto& c : cases) {
    const char* const values[] = {c.lcAll, c.lcMessages, c.lang};
    for (std::size_t i = 0; i < 3; ++i) {
      if (values[i])
        setenv(names[i], values[i], 1);
      else
        unsetenv(names[i]);
    }
    // A non-fatal check on purpose: a fatal one would return from here and skip putting the
    // variables back.
    EXPECT_EQ(afx::GetLanguageEnvironment().userUiLanguage, c.expected) << c.expected;
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (saved[i])
      setenv(names[i], saved[i]->c_str(), 1);
    else
      unsetenv(names[i]);
  }
}
