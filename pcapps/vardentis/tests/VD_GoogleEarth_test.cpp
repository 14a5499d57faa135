// "View in Google Earth" as the document runs it: the prompt without Google
// Earth, else the view file of the document handed to the program.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_TestBoxes.h"
#include "VD_TestHost.h"
#include "support/RecordingProgram.h"
#include "support/TestEnv.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_RegKey.h"

namespace {

namespace fs = std::filesystem;

// Names the Google Earth program of the settings for one test.
class GoogleEarthSetting_t {
 public:
  // The setting outlives a test, so the destructor resets it, which also happens when a failed
  // ASSERT leaves the test early.
  explicit GoogleEarthSetting_t(const fs::path& program) { Key().SetStringValue(L"Program", program.wstring()); }
  ~GoogleEarthSetting_t() { Key().SetStringValue(L"Program", L""); }

 private:
  static win::RegKey_t Key() { return win::RegKey_t(win::GetSettingsKey(), L"GoogleEarth"); }
};

// Message boxes recorded for one test.
class RecordedBoxes_t {
 public:
  RecordedBoxes_t() {
    // The list of boxes is shared between tests and is emptied before recording starts, so a count
    // in a test covers that test alone.
    vdapptest::Boxes().clear();
    win::SetMessageBoxFunction(&vdapptest::RecordBox);
  }
  ~RecordedBoxes_t() { win::SetMessageBoxFunction(nullptr); }
};

// The view file has one fixed name in the program's temporary folder. A file left by an earlier
// run would mislead the checks, so the fixture removes it first.
fs::path ViewFile() { return fs::path(win::ToSystemPath(win::GetAppTempFolder())) / "temp.kml"; }

struct ViewInGoogleEarth : ::testing::Test {
  ViewInGoogleEarth() {
    fs::remove_all(ViewFile());
    document.GetDatabase().InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"Summit")),
                                          vdb::Waypoint_t(geo::Position_t(1 << 28, 1 << 29)));
    document.GetDatabase().EndTransaction();
    // The order is north, south, east, west, in units where 1 << 31 is 180 degrees: 1 << 28 is
    // 22.5 and 1 << 29 is 45. The view looks at the middle, latitude 11.25 and longitude 22.5.
    host.visibleMapBox = geo::Box_t(1 << 28, 0, 1 << 29, 0);
  }
  // The document is built on the host, so the host is declared first and destroyed after it.
  vdapptest::FakeHost_t host;
  vd::Document_t document{host};
  RecordedBoxes_t boxes;
};

TEST_F(ViewInGoogleEarth, WithoutGoogleEarthThePromptShowsAndNothingIsWritten) {
  // The folder exists but no program is put into it, so the setting names a file that is not
  // there.
  GoogleEarthSetting_t missing(vdtest::MakeTempDir("bin") / "google-earth");
  document.OnViewInGoogleEarth();
  EXPECT_EQ(host.googleEarthPrompts, 1);
  EXPECT_FALSE(fs::exists(ViewFile()));
  EXPECT_TRUE(vdapptest::Boxes().empty());
  EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(ViewInGoogleEarth, TheViewFileOfTheDocumentIsHandedToGoogleEarth) {
  const vdtest::RecordingProgram_t program(vdtest::MakeTempDir("bin"), "globe");
  GoogleEarthSetting_t named(program.GetPath());
  document.OnViewInGoogleEarth();
  EXPECT_EQ(host.googleEarthPrompts, 0);
  // The program runs as a process of its own, so its arguments arrive some time after the call
  // returns.
  const auto arguments = program.WaitForArguments();
  ASSERT_TRUE(arguments);
  EXPECT_EQ(*arguments, std::vector<std::string>{ViewFile().string()});
  const std::string view = vdtest::ReadFileBytes(ViewFile());
  EXPECT_NE(view.find("<name><![CDATA[Summit]]></name>"), std::string::npos);
  // The map window's area is the view: 22.5 degrees north, 45 degrees east.
  EXPECT_NE(view.find("<LookAt><longitude>22.5</longitude><latitude>11.25</latitude>"), std::string::npos);
  EXPECT_TRUE(vdapptest::Boxes().empty());
  EXPECT_EQ(host.busyDepth, 0);
}

TEST_F(ViewInGoogleEarth, AViewFileThatCannotBeWrittenIsReportedOnceAndNotOpened) {
  const vdtest::RecordingProgram_t program(vdtest::MakeTempDir("bin"), "globe");
  GoogleEarthSetting_t named(program.GetPath());
  fs::create_directories(ViewFile());  // a folder where the file should go
  document.OnViewInGoogleEarth();
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, L"There was an error viewing in Google Earth");
  // That nothing was started can only be checked by waiting a while; 300 ms bounds the wait.
  EXPECT_FALSE(program.WaitForArguments(std::chrono::milliseconds(300)));
  EXPECT_EQ(host.busyDepth, 0);
  fs::remove_all(ViewFile());
}

}  // namespace
