/*
 * Tests how the texts of AppMetaData_t depend on the build's type and account, using builds made
 * by hand, and then checks the program's own metadata against the values the build configuration
 * passes in as macros.
 */
#include <gtest/gtest.h>

#include "WIN_TestSupport.h"
#include "glo/GLO_StringConv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"

namespace {


TEST(AppMetaData, TextsFollowTheBuildType) {
  using Opt = glo::Optional_t<std::wstring>;
  // Null stands for no text.
  auto opt = [](const wchar_t* text) { return text ? Opt(std::wstring(text)) : Opt(); };
  // A null stamp, account or revision means the getter must return an unset optional, which is not
  // the same as an empty text.
  struct Case_t {
    const char* type;
    const wchar_t* version;
    const wchar_t *stamp, *account, *revision;
  };
  const Case_t cases[] = {
      {"Release", L"6.16.3", nullptr, nullptr, nullptr},
      {"Beta", L"6.16.3.1234 Beta", nullptr, nullptr, L"1234"},
      {"Alpha", L"6.16.3.1234 Alpha", L"Oct 14 2010 08:33:45", nullptr, L"1234"},
      {"Internal", L"6.16.3.1234 Internal", L"Oct 14 2010 08:33:45", L"(jo)", L"1234"},
      // Build types compare exactly: anything else is treated as no release.
      {"release", L"6.16.3.1234 release", nullptr, nullptr, nullptr},
  };
  // The last row differs from the first only in case, yet it gets the long version text and does
  // not count as a release.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    win::AppMetaData_t meta(wintest::MakeBuild(c.type, "jo"));
    EXPECT_EQ(meta.GetVersionText(), c.version);
    EXPECT_EQ(meta.GetBuildStamp(), opt(c.stamp));
    EXPECT_EQ(meta.GetBuildAccountText(), opt(c.account));
    EXPECT_EQ(meta.GetRevisionText(), opt(c.revision));
    EXPECT_EQ(meta.IsRelease(), std::string(c.type) == "Release");
  }
}

// Case is ignored but the whole name must match: the last check adds one character to the official
// name and must fail.
TEST(AppMetaData, OfficialBuildsAreMadeByTheOfficialAccountInAnyCase) {
  EXPECT_TRUE(win::AppMetaData_t(wintest::MakeBuild("Release", "korvex-build")).IsOfficialBuild());
  EXPECT_TRUE(win::AppMetaData_t(wintest::MakeBuild("Release", "Korvex-BUILD")).IsOfficialBuild());
  EXPECT_FALSE(win::AppMetaData_t(wintest::MakeBuild("Release", "jo")).IsOfficialBuild());
  EXPECT_FALSE(win::AppMetaData_t(wintest::MakeBuild("Release", "korvex-build2")).IsOfficialBuild());
}

TEST(AppMetaData, TheProgramsMetadataComesFromTheConfiguredBuild) {
  const win::AppMetaData_t& meta = win::GetAppMetaData();
  EXPECT_EQ(meta.GetBuildType(), glo::FromUtf8(VD_TEST_BUILD_TYPE));
  EXPECT_EQ(meta.GetProductName(), L"Vardentis");
  const auto& v = meta.GetVersion();
  // The fourth version part is left out because the configured version has three.
  EXPECT_EQ(std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build),
            VD_TEST_VERSION);
  // Other build types append more to the text, so only a release equals the bare version.
  if (meta.IsRelease()) {
    EXPECT_EQ(meta.GetVersionText(), glo::FromUtf8(VD_TEST_VERSION));
  }
  // Dates as the compiler writes them ("Oct 14 2010") and times "08:33:45".
  EXPECT_EQ(meta.GetBuildDateText().size(), 11u);
  // Both lengths are fixed because the compiler pads: a one-digit day gets a blank, an hour a
  // zero.
  EXPECT_EQ(meta.GetBuildTimeText().size(), 8u);
  EXPECT_FALSE(meta.GetClassNameGuid().empty());
}

}  // namespace
