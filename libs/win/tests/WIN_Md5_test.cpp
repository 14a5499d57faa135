/*
 * Checks the MD5 sum of files against the md5sum program, along with the progress reports and
 * cancelling. Recorder_t collects the byte counts reported during a sum, which shows how far the
 * work got.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "support/TestEnv.h"
#include "win/WIN_Error.h"
#include "win/WIN_Md5.h"

namespace {

// The output line starts with 32 hex digits, and the file name after them is cut off.
std::wstring Md5sumOf(const std::filesystem::path& path) {
  std::string command = "md5sum '" + path.string() + "'";
  FILE* p = popen(command.c_str(), "r");
  char line[64] = {};
  if (!p || !fgets(line, sizeof line, p)) return L"";
  pclose(p);
  return std::wstring(line, line + 32);
}

struct Recorder_t : win::BytesProcessedIntf_t {
  std::vector<std::uint64_t> blocks;
  void BytesProcessed(std::uint64_t count) override { blocks.push_back(count); }
};

TEST(Md5, EqualsMd5sum) {
  auto dir = vdtest::MakeTempDir("md5");
  struct Case {
    const char* name;
    // The last size is two full blocks of 32768 bytes and a tail of 17, so a partial block is
    // covered too.
    std::size_t size;
  } cases[] = {{"empty", 0}, {"small", 3}, {"blocks", 32768 * 2 + 17}};
  for (const auto& c : cases) {
    std::string bytes(c.size, '\0');
    for (std::size_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
    vdtest::WriteFileBytes(dir / c.name, bytes);
    Recorder_t progress;
    std::wstring sum = win::CreateMD5Sum((dir / c.name).wstring(), progress, [] { return false; });
    EXPECT_EQ(sum, Md5sumOf(dir / c.name)) << c.name;
    EXPECT_EQ(sum.size(), 32u);
    std::uint64_t total = 0;
    for (auto b : progress.blocks) total += b;
    EXPECT_EQ(total, c.size) << c.name;
  }
  // The digest of no data is a known constant, so this check does not need md5sum.
  EXPECT_EQ(win::CreateMD5Sum((dir / "empty").wstring()), L"d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, CancelEndsAfterTheCurrentBlock) {
  auto path = vdtest::MakeTempDir("md5") / "large";
  vdtest::WriteFileBytes(path, std::string(32768 * 4, 'x'));
  Recorder_t progress;
  try {
    win::CreateMD5Sum(path.wstring(), progress, [] { return true; });
    FAIL();
  } catch (const glo::Terminate_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "WIN_CreateMD5Sum");
    EXPECT_EQ(e.GetLine(), 88u);
  }
  // Cancel is requested from the start, yet one of the four blocks is reported: the request is
  // honoured only after a block is done.
  EXPECT_EQ(progress.blocks, (std::vector<std::uint64_t>{32768}));
  EXPECT_THROW(win::CreateMD5Sum((path.parent_path() / "none").wstring()), win::FileError_t);
}

}  // namespace
