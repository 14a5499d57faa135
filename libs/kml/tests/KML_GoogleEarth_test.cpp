/*
 * Checks the Google Earth settings kept in the registry and the starting of the program they name.
 * Small recording programs in temporary folders take the place of the real one and report the
 * arguments they were given. The registry key, the GoogleEarth_t instance and the URL opener are
 * shared by the process, so a test that writes a value or swaps the opener puts the usual one back
 * before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "KmlTestSupport.h"
#include "kml/KML_GoogleEarth.h"
#include "kml/KML_Settings.h"
#include "net/NET_OpenUrl.h"
#include "support/RecordingProgram.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

TEST(GoogleEarthSettings, DefaultsAreWrittenOnceAndChangesKept) {
  const win::RegKey_t key = kmltest::GoogleEarthKey();
  // With the values gone, what is read from the key after the construction below can only have
  // been written by the Settings_t constructor.
  for (const wchar_t* name : {L"WebSite", L"MapIconServer", L"StartIconServer"})
    if (key.HasValue(name)) key.DeleteValue(name);
  kml::Settings_t defaults;
  EXPECT_EQ(key.GetStringValue(L"WebSite"), L"https://www.google.com/earth/");
  EXPECT_EQ(key.GetStringValue(L"MapIconServer"), L"https://maps.google.com");
  EXPECT_EQ(defaults.GetPushpinIconAddress(), L"https://maps.google.com/mapfiles/kml/pushpin/blue-pushpin.png");
  EXPECT_EQ(defaults.GetStartIconAddress(), L"https://earth.google.com/image/main/icons/kml/grn-play.png");
  EXPECT_EQ(defaults.GetProgramCandidates().front(), L"google-earth-pro");

  // The server ends in "/" here and the default does not: the address must come out with a single
  // slash between host and path, while the stored value keeps its own.
  key.SetStringValue(L"MapIconServer", L"http://icons.example.org/");
  kml::Settings_t changed;
  EXPECT_EQ(changed.GetViaPointIconAddress(), L"http://icons.example.org/mapfiles/kml/pal4/icon57.png");
  EXPECT_EQ(key.GetStringValue(L"MapIconServer"), L"http://icons.example.org/");
  key.SetStringValue(L"MapIconServer", L"https://maps.google.com");
}

TEST(GoogleEarth, IsInstalledWhenTheProgramOfTheSettingsExists) {
  const fs::path folder = vdtest::MakeTempDir("bin");
  const vdtest::RecordingProgram_t program(folder, "globe");
  vdtest::WriteFileBytes(folder / "plain", "not a program");
  struct Case_t {
    fs::path setting;
    bool installed;
  };
  // A folder usually has execute permission as well, so a check of the permission bits alone would
  // take the last case for a program.
  for (const Case_t& c : {Case_t{program.GetPath(), true}, Case_t{folder / "missing", false},
                          Case_t{folder / "plain", false}, Case_t{folder, false}}) {
    kmltest::GoogleEarthProgram_t named(c.setting);
    EXPECT_EQ(kml::GoogleEarth_t::GetInstance().IsInstalled(), c.installed) << c.setting;
  }
}

TEST(GoogleEarth, TheUsualCommandNameIsFoundOnThePath) {
  const fs::path folder = vdtest::MakeTempDir("bin");
  // The file has the name that the settings list as their first candidate, so a search along PATH
  // can find it.
  const vdtest::RecordingProgram_t program(folder, "google-earth-pro");
  vdtest::PathPrefix_t path(folder);
  kmltest::GoogleEarthProgram_t unnamed(L"");
  EXPECT_TRUE(kml::GoogleEarth_t::GetInstance().IsInstalled());
  kml::GoogleEarth_t::GetInstance().OpenFile(L"/tmp/view.kml");
  // The program runs as a process of its own, so its arguments have to be waited for.
  const auto arguments = program.WaitForArguments();
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, std::vector<std::string>{"/tmp/view.kml"});
}

TEST(GoogleEarth, OpenFileHandsThePathOverAsOneArgument) {
  const vdtest::RecordingProgram_t program(vdtest::MakeTempDir("bin"), "globe");
  kmltest::GoogleEarthProgram_t named(program.GetPath());
  kmltest::CaughtBoxes_t boxes;
  // A shell would act on the blanks, the quote, the "$(...)" and the semicolon; the path arriving
  // whole shows that none splits or expands it. All characters are ASCII, so widening them one by
  // one is correct.
  const std::string path = "/tmp/a folder/it's $(not) a command;.kml";
  kml::GoogleEarth_t::GetInstance().OpenFile(std::wstring(path.begin(), path.end()));
  const auto arguments = program.WaitForArguments();
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, std::vector<std::string>{path});
  EXPECT_TRUE(boxes.Get().empty());
}

TEST(GoogleEarth, AProgramThatCannotStartIsReported) {
  const fs::path folder = vdtest::MakeTempDir("bin");
  // The literal below is split after its hex escape because the "E" of "ELF" is a hex digit too
  // and would be read as part of it. One byte and ten characters give the length of 11.
  const fs::path broken = folder / "globe";
  // Executable, but no system can run it.
  vdtest::WriteFileBytes(broken, std::string("\x7f" "ELF broken", 11));
  fs::permissions(broken, fs::perms(0755));
  // The first setting names no file at all; the second exists and is executable, so it fails only
  // when the system tries to run it. Both must give the same single warning.
  for (const fs::path& setting : {folder / "missing", broken}) {
    kmltest::GoogleEarthProgram_t named(setting);
    kmltest::CaughtBoxes_t boxes;
    kml::GoogleEarth_t::GetInstance().OpenFile(L"/tmp/view.kml");
    ASSERT_EQ(boxes.Get().size(), 1u) << setting;
    EXPECT_EQ(boxes.Get()[0].first, L"There was an error viewing in Google Earth");
    EXPECT_EQ(boxes.Get()[0].second, win::kMbIconWarning);
  }
}

TEST(GoogleEarth, TheSiteOfTheSettingsIsOpened) {
  std::vector<std::wstring> opened;
  // The replacement notes the URL and reports success, so no browser starts. It refers to the
  // local vector, so the old function has to be back in place before the test returns.
  const net::OpenUrlFunction_t old = net::SetOpenUrlFunction([&opened](const std::wstring& url) {
    opened.push_back(url);
    return true;
  });
  kmltest::GoogleEarthKey().SetStringValue(L"WebSite", L"https://globe.example.org/");
  kml::OpenGoogleEarthSite();
  kmltest::GoogleEarthKey().SetStringValue(L"WebSite", L"https://www.google.com/earth/");
  net::SetOpenUrlFunction(old);
  EXPECT_EQ(opened, std::vector<std::wstring>{L"https://globe.example.org/"});
}

}  // namespace
