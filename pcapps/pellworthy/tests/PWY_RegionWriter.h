#pragma once
// Unit update files ("ZqHt", ".rgn") for the updater's tests, written by the
// region writer of the device library's tests, which shares nothing with
// the readers: the records as the writer takes them ("R:id:delay:size", ...),
// its options first when there are any.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestProcess.h"
#include "support/TestEnv.h"

namespace pwytest {

inline std::string WriteRegionFile(const std::filesystem::path& path, const std::vector<std::string>& records) {
  std::vector<std::string> args{PWY_PYTHON3, vdtest::SourcePath(PWY_RGN_WRITER).string(), path.string(), "--signature", "5A714874"};
  args.insert(args.end(), records.begin(), records.end());
  const vdtest::ProgramResult_t run = vdtest::RunProgram(args);
  EXPECT_TRUE(run.started && run.exitCode == 0) << run.errors;
  return path.string();
}

}  // namespace pwytest
