/*
 * Tests the dump file that win::MiniDump_t writes while it is being constructed: its name, place,
 * access bits and text, and what happens when a link sits at the path or the folder cannot exist.
 * A failed glo::Assert meets the same code, since its exception carries the path of a dump. The
 * tests share one dump path, so each must cope with a file that an earlier one left there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "glo/GLO_Exception.h"
#include "WIN_TestSupport.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdres/Strings.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MiniDump.h"

namespace {

namespace fs = std::filesystem;


TEST(MiniDump, FileNamesFollowTheBuild) {
  struct Case_t {
    vdres::BuildInfo_t build;
    const wchar_t* name;
  };
  // Release names end in the version, 6.16.3, while Beta and Internal names end in 1234. Only the
  // first case drops builder, date and configuration. Characters that file names cannot hold, and
  // the space, become '-', so "Var den:tis" gives "Var-den-tis".
  const Case_t cases[] = {
      {wintest::MakeBuild("Release", "KORVEX-Build", "Vardentis"), L"Vardentis_6.16.3.dmp"},
      {wintest::MakeBuild("Release", "jo", "Vardentis"), L"Vardentis_jo_Oct-14-2010_Release_6.16.3.dmp"},
      {wintest::MakeBuild("Beta", "korvex-build", "Vardentis"), L"Vardentis_korvex-build_Oct-14-2010_Beta_1234.dmp"},
      {wintest::MakeBuild("Internal", "jo", "Vardentis"), L"Vardentis_jo_Oct-14-2010_Internal_1234.dmp"},
      {wintest::MakeBuild("Release", "a\"b*c/d<e>f?g\\h|i", "Var den:tis"),
       L"Var-den-tis_a-b-c-d-e-f-g-h-i_Oct-14-2010_Release_6.16.3.dmp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(glo::ToUtf8(c.name));
    EXPECT_EQ(win::GetMiniDumpFileName(win::AppMetaData_t(c.build)), c.name);
  }
}

TEST(MiniDump, DumpIsAPrivateFileInTheApplicationTemporaryFolder) {
  win::MiniDump_t dump;
  ASSERT_TRUE(dump.IsWritten());
  EXPECT_EQ(dump.GetPath(), win::GetAppTempFolder() + win::GetMiniDumpFileName(win::GetAppMetaData()));
  struct stat st;
  ASSERT_EQ(lstat(glo::ToUtf8(dump.GetPath()).c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text = vdtest::ReadFileBytes(glo::ToUtf8(dump.GetPath()));
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind("Vardentis dump 1\n", 0), 0u);
  EXPECT_NE(text.find("\nBacktrace:\n"), std::string::npos);
  EXPECT_NE(text.find("\nMemory map:\n"), std::string::npos);
  EXPECT_EQ(text.find("\nSignal:"), std::string::npos);
}

TEST(MiniDump, ASymbolicLinkAtTheDumpPathIsReplacedNotFollowed) {
  const fs::path target = vdtest::MakeTempDir("victim") / "precious.txt";
  vdtest::WriteFileBytes(target, "keep");
  const fs::path path = glo::ToUtf8(win::GetMiniDumpPath());
  // create_symlink throws if the path exists, and an earlier test may have left a dump there.
  fs::remove(path);
  fs::create_symlink(target, path);
  win::MiniDump_t dump;
  EXPECT_TRUE(dump.IsWritten());
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(vdtest::ReadFileBytes(target), "keep");
}

TEST(MiniDump, FailedCheckCarriesTheDumpPath) {
  try {
    glo::Assert(false, "GLO_Optional", 106);
    FAIL() << "no exception";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "GLO_Optional");
    EXPECT_EQ(e.GetLine(), 106);
    EXPECT_EQ(e.GetMiniDumpPath(), win::GetMiniDumpPath());
    EXPECT_TRUE(fs::exists(glo::ToUtf8(e.GetMiniDumpPath())));
  }
}

TEST(MiniDump, NoUsableFolderMeansNoDumpAndNoFailure) {
  // The per-user folder below a temporary folder that is a file cannot exist.
  const fs::path file = vdtest::MakeTempDir("nofolder") / "file";
  vdtest::WriteFileBytes(file, "");
  const std::string old = getenv("TMPDIR");
  setenv("TMPDIR", file.c_str(), 1);
  win::MiniDump_t dump;
  // Constructed without being thrown, and while TMPDIR is still unusable, because the path is
  // settled in the constructor.
  glo::Assert_t check("GLO_Optional", 106);
  // Restored before the checks so that later tests find the real folder again.
  setenv("TMPDIR", old.c_str(), 1);
  EXPECT_FALSE(dump.IsWritten());
  EXPECT_TRUE(check.GetMiniDumpPath().empty());
}

}  // namespace
