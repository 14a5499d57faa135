/*
 * Tests file size texts, the documents folder, temporary files, output streams that replace their
 * target on completion, and file times. Most tests work on real files in a fresh folder and check
 * contents, access bits and the number of entries left behind. Temporary files and output streams
 * do their last step when their owner goes away, so the inner blocks decide when the checks may
 * run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>

#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"
#include "win/WIN_FileSearch.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_PathSave.h"
#include "win/WIN_ResourceModule.h"
#include "win/WIN_TempFile.h"

namespace fs = std::filesystem;

namespace {

// Fixture for functions whose texts come from the resource module, which must be set before they
// are called.
class WithStrings : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(win::SetResourceModule(nullptr)); }
};

TEST_F(WithStrings, FormatFileSize) {
  // Sizes below 1 MB are rounded to whole KB, with the half going up: 511 bytes give 0 and 512
  // give 1. The unit is chosen from the unrounded size, so 1048575 stays "1024 KB". From 1 MB on,
  // three digits are shown: 1.50, then 10.0.
  struct Case {
    std::uint64_t bytes;
    const wchar_t* text;
  } cases[] = {
      {0, L"0 KB"},
      {511, L"0 KB"},
      {512, L"1 KB"},
      {1048575, L"1024 KB"},
      {1048576, L"1.00 MB"},
      {1572864, L"1.50 MB"},
      {10485760, L"10.0 MB"},
      {1073741824, L"1.00 GB"},
      {10ull << 30, L"10.0 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(win::FormatFileSize(c.bytes), c.text) << c.bytes;
}

TEST_F(WithStrings, AppDocumentsFolder) {
  std::wstring docs = win::GetMyDocumentsFolder();
  EXPECT_EQ(win::GetAppDocumentsFolder(), docs + L"My Korvex/");
  EXPECT_EQ(win::GetAppDocumentsFolder(L"Maps"), docs + L"My Korvex/Maps/");
  EXPECT_TRUE(win::FolderExists(docs + L"My Korvex/Maps/"));
}

TEST(SmartTempFile, CreatesExclusivelyAndDeletesWithTheLastHolder) {
  std::wstring path;
  {
    win::SmartTempFileList_t list;
    // Number 0 asks for a unique name and creates the file at once. Only the first three
    // characters of the prefix are used, so "gpxex" gives "gpx".
    path = win::CreateSmartTempFile(list, L"gpxex", 0);
    std::wstring name = win::SplitPath_t(path).GetFullFileName();
    EXPECT_EQ(name.substr(0, 3), L"gpx");
    EXPECT_EQ(win::SplitPath_t(path).GetExtension(), L".tmp");
    EXPECT_EQ(win::SplitPath_t(path).GetDirectory(), win::GetAppTempFolder());
    struct stat st;
    ASSERT_EQ(stat(glo::ToUtf8(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(win::CreateSmartTempFile(list, L"gpxex", 0), path);
  }
  // The list was the last holder, so the end of its block deleted the file.
  EXPECT_FALSE(win::FileExists(path));

  // A given number only forms the name.
  glo::SmartPtr_t<win::SmartTempFile_t> named(new win::SmartTempFile_t(L"tmp", 0x1A2F));
  EXPECT_EQ(named->GetPath(), win::GetAppTempFolder() + L"tmp1A2F.tmp");
  EXPECT_FALSE(win::FileExists(named->GetPath()));
}

TEST(SmartTempFile, RepairsAReadOnlyFolder) {
  const std::string folder = glo::ToUtf8(win::GetAppTempFolder());
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  // Made writable again when needed (an administrator may write anyway).
  glo::SmartPtr_t<win::SmartTempFile_t> file(new win::SmartTempFile_t(L"tmp", 0));
  EXPECT_TRUE(win::FileExists(file->GetPath()));
  chmod(folder.c_str(), 0700);
}

TEST(OutputFileStream, ReplacesTheFileOnlyWhenComplete) {
  auto dir = vdtest::MakeTempDir("ostream");
  auto target = dir / "out.gpx";
  vdtest::WriteFileBytes(target, "old");
  chmod(target.c_str(), 0600);
  {
    auto out = win::CreateOutputFileStream(target.wstring());
    *out << "<gpx>";
    // The text is not in the target while the stream is open; the swap comes when the stream is
    // destroyed.
    EXPECT_EQ(vdtest::ReadFileBytes(target), "old");
  }
  EXPECT_EQ(vdtest::ReadFileBytes(target), "<gpx>");
  struct stat st;
  ASSERT_EQ(stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  try {
    auto out = win::CreateOutputFileStream(target.wstring());
    *out << "<half";
    // The stream is destroyed during unwinding here, and that must discard the text instead of
    // replacing the target.
    throw std::runtime_error("writer failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(vdtest::ReadFileBytes(target), "<gpx>");
  // One entry means that the abandoned text left no temporary file beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  auto bad = win::CreateOutputFileStream((dir / "no" / "such" / "x.gpx").wstring());
  // A target that cannot be opened shows as a failed stream, not as an exception.
  EXPECT_TRUE(bad->fail());
}

TEST(FileSearch, LastWriteTime) {
  auto dir = vdtest::MakeTempDir("time");
  vdtest::WriteFileBytes(dir / "f", "");
  // The file clock may count from another epoch than the system clock, hence the conversion before
  // the time is set.
  fs::last_write_time(dir / "f", fs::file_time_type::clock::from_sys(std::chrono::sys_seconds{std::chrono::seconds{347155200}}));
  win::FoundFile_t found((dir / "f").wstring());
  ASSERT_TRUE(found.IsFound());
  EXPECT_EQ(found.GetLastWriteTime().GetSeconds(), 347155200);
}

}  // namespace
