// The temporary folder the updater refuses, and what it tells of it.
#include "PWY_TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "PWY_XferTestSupport.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

TEST(TempFolder, ALinkAFileOrNothingAmissIsToldAsItIs) {
  pwytest::UseUpdaterTexts();
  const char* old = std::getenv("TMPDIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  const struct {
    const char* name;
    int plant;  // 0 nothing, 1 a link to a folder elsewhere, 2 a file
    unsigned reason;
  } cases[] = {{"a folder of our own", 0, 0}, {"a link", 1, 195}, {"a file", 2, 196}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = vdtest::MakeTempDir("tempfolder");
    const fs::path ours = base / ("korvex-" + std::to_string(geteuid()));
    const fs::path elsewhere = vdtest::MakeTempDir("elsewhere");
    if (c.plant == 1) fs::create_directory_symlink(elsewhere, ours);
    if (c.plant == 2) std::ofstream(ours) << "x";
    setenv("TMPDIR", base.c_str(), 1);
    const std::wstring text = app::TempFolderTrouble();
    if (c.reason == 0) {
      EXPECT_TRUE(text.empty()) << glo::ToUtf8(text);
      continue;
    }
    EXPECT_NE(text.find(glo::FromUtf8(ours.string())), std::wstring::npos) << glo::ToUtf8(text);
    EXPECT_NE(text.find(pwytest::Text(c.reason)), std::wstring::npos) << glo::ToUtf8(text);
    // Nothing went through the link.
    EXPECT_TRUE(fs::is_empty(elsewhere));
  }
  if (saved) setenv("TMPDIR", saved->c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
