/*
 * Tests how programs are found and started. A RecordingProgram_t puts a small program into a
 * temporary folder and reports the arguments it was started with, which shows what StartProgram
 * really passed on. Tests that change PATH or the current folder put them back, as both belong to
 * the whole process.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RecordingProgram.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Process.h"

namespace {

namespace fs = std::filesystem;

TEST(Process, ProgramsAreFoundByPathOrOnThePathOnly) {
  const fs::path folder = vdtest::MakeTempDir("bin");
  const vdtest::RecordingProgram_t program(folder, "tool");
  // This file is on the path too but is not a program, so neither its name nor its full path may
  // be found.
  vdtest::WriteFileBytes(folder / "data", "x");
  vdtest::PathPrefix_t path(folder);
  struct Case_t {
    std::wstring name;
    std::wstring found;
  };
  const std::wstring tool = program.GetPath().wstring();
  for (const Case_t& c : {Case_t{L"tool", tool}, Case_t{tool, tool}, Case_t{L"data", L""},
                          Case_t{(folder / "data").wstring(), L""}, Case_t{folder.wstring(), L""},
                          Case_t{L"no-such-tool-here", L""}, Case_t{L"", L""}}) {
    EXPECT_EQ(win::FindProgram(c.name), c.found) << c.name;
  }
}

TEST(Process, TheCurrentFolderIsNeverSearched) {
  const fs::path folder = vdtest::MakeTempDir("cwd");
  const vdtest::RecordingProgram_t program(folder, "planted");
  const fs::path old = fs::current_path();
  fs::current_path(folder);
  const std::string oldPath = getenv("PATH");
  // An empty entry in PATH, here made by the leading colon, traditionally means the current
  // folder, just as "." does.
  setenv("PATH", (":" + oldPath + ":.").c_str(), 1);
  const std::wstring found = win::FindProgram(L"planted");
  setenv("PATH", oldPath.c_str(), 1);
  fs::current_path(old);
  EXPECT_EQ(found, L"");
}

TEST(Process, StartedProgramsGetTheirArgumentsUntouched) {
  const vdtest::RecordingProgram_t program(vdtest::MakeTempDir("bin"), "tool");
  // A shell would split, expand or run these texts, and an empty argument is easily lost.
  const std::vector<std::wstring> arguments = {program.GetPath().wstring(), L"a b", L"$(echo no)", L"'; rm -rf x", L""};
  ASSERT_TRUE(win::StartProgram(arguments));
  const auto recorded = program.WaitForArguments();
  ASSERT_TRUE(recorded);
  EXPECT_EQ(*recorded, (std::vector<std::string>{"a b", "$(echo no)", "'; rm -rf x", ""}));
}

TEST(Process, AProgramThatIsNotThereDoesNotStart) {
  EXPECT_FALSE(win::StartProgram({}));
  EXPECT_FALSE(win::StartProgram({L"/no/such/program"}));
  EXPECT_EQ(win::GetLastError(), win::kErrorFileNotFound);
}

}  // namespace
