/*
 * Checks the debug log by writing through it and then comparing the bytes of the file it leaves.
 * Times and dates differ from run to run, so most content checks first pass the text through
 * Normalise, which turns them into fixed marks, and compare it with kBanner and literal lines.
 * Tests of a log with its own path build the object in an inner scope, so that it is gone before
 * the file is read. The death tests deal with the one default log of a process: a child sets
 * TMPDIR, triggers the log and exits, and the parent then looks for the file at the path
 * DefaultLogBelow gives.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "vdres/Strings.h"
#include "win/WIN_DebugServer.h"
#include "win/WIN_Diagnostics.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;

// The log with the time prefix of each line replaced by "T: " and the date
// of each banner by "D"; a line without a well-formed prefix stays as it is.
std::string Normalise(const std::string& text) {
  std::string out;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::string banner = "***************** New Run ****************************\n";
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    pos = end;
    // "9:05:07: " or "13:05:07: "
    std::size_t h = digit(line[0]) && digit(line[1]) ? 2 : 1;
    // The hour has one or two digits, so h is where the first colon must stand. In "9:05:07: x" h
    // is 1, the seconds end at index 6, ": " is at 7 and the text is kept from 9 on. The size test
    // comes first and keeps the later indexes inside the line.
    if (line.size() > h + 8 && digit(line[0]) && line[h] == ':' && digit(line[h + 1]) && digit(line[h + 2]) &&
        line[h + 3] == ':' && digit(line[h + 4]) && digit(line[h + 5]) && line.compare(h + 6, 2, ": ") == 0)
      line = "T: " + line.substr(h + 8);
    // This relies on the prefix having been replaced already. The size test asks for at least one
    // character of date between "T: " and the stars, and the first '*' must be the banner's own,
    // so a logged line with an earlier star is left alone.
    if (line.size() > banner.size() + 3 && line.compare(line.size() - banner.size(), banner.size(), banner) == 0 &&
        line.find('*') == line.size() - banner.size() && line.rfind("T: ", 0) == 0)
      line = "T: D" + banner;
    out += line;
  }
  return out;
}

const std::string kBanner = "T: D***************** New Run ****************************\n";

fs::path LogPath(const char* name) { return vdtest::MakeTempDir("log") / name; }

TEST(DebugServer, FirstWriteOfARunOpensWithTheBannerThenEveryLineHasItsPrefix) {
  const fs::path path = LogPath("Debug.txt");
  {
    win::DebugServer_t log(path.wstring(), true);
    log << "Error: GLO_Optional 106 \n";
    log << L"wide \u00e9 " << std::int32_t{-5} << " " << std::uint32_t{4000000000u} << " " << std::uint16_t{65535}
        << "\n";
  }
  EXPECT_EQ(Normalise(vdtest::ReadFileBytes(path)),
            kBanner + "T: Error: GLO_Optional 106 \nT: wide \xc3\xa9 -5 4000000000 65535\n");
}

TEST(DebugServer, EachRunAppendsItsOwnBanner) {
  const fs::path path = LogPath("Debug.txt");
  // Two objects, one after the other on the same path, stand for two runs. The second has to keep
  // the first one's text and still write a banner of its own.
  for (const char* line : {"one\n", "two\n"}) {
    win::DebugServer_t log(path.wstring(), true);
    log << line;
  }
  EXPECT_EQ(Normalise(vdtest::ReadFileBytes(path)), kBanner + "T: one\n" + kBanner + "T: two\n");
}

TEST(DebugServer, DisabledLogCreatesNothing) {
  const fs::path path = LogPath("Debug.txt");
  win::DebugServer_t log(path.wstring(), false);
  log << "nothing\n";
  EXPECT_FALSE(fs::exists(path));
  log.SetEnabled(true);
  // The file is looked for while the log is still open, so this write itself has to create it.
  log << "now\n";
  EXPECT_TRUE(fs::exists(path));
}

TEST(DebugServer, LogIsCreatedPrivateAndNeverWrittenThroughALink) {
  const fs::path dir = vdtest::MakeTempDir("log");
  {
    win::DebugServer_t log((dir / "Debug.txt").wstring(), true);
    log << "x\n";
  }
  struct stat st;
  // lstat does not follow a link, so the mode read is that of the entry itself.
  ASSERT_EQ(lstat((dir / "Debug.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  const fs::path target = vdtest::MakeTempDir("victim") / "precious.txt";
  vdtest::WriteFileBytes(target, "keep");
  // The link sits exactly where the log would be opened. Following it would add a banner and a
  // line to the target, which must still read "keep" afterwards.
  fs::create_symlink(target, dir / "DebugUsb.txt");
  {
    win::DebugServer_t log((dir / "DebugUsb.txt").wstring(), true);
    log << "must not arrive\n";
  }
  EXPECT_EQ(vdtest::ReadFileBytes(target), "keep");
}

TEST(DebugServer, LinesFromManyThreadsStayWhole) {
  const fs::path path = LogPath("Debug.txt");
  {
    win::DebugServer_t log(path.wstring(), true);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&log, t] {
        // The + operators bind tighter than <<, so each line is built first and handed over in a
        // single insertion. The test therefore promises whole lines for single insertions, not for
        // chains of them.
        for (int i = 0; i < 50; ++i) log << "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
      });
    // The threads hold a reference to log, so they must be joined before the scope destroys it.
    for (auto& th : threads) th.join();
  }
  std::string text = Normalise(vdtest::ReadFileBytes(path));
  ASSERT_EQ(text.rfind(kBanner, 0), 0u);
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 50; ++i) {
      // The leading newline ties the match to the start of a line. The first line matches too,
      // because the banner ends in a newline.
      std::string line = "\nT: thread " + std::to_string(t) + " line " + std::to_string(i) + "\n";
      EXPECT_NE(text.find(line), std::string::npos) << line;
    }
  // The sample line has 20 characters, and the ten lines numbered 0 to 9 are one shorter: 50 * 20
  // - 10 = 990 per thread, 3960 in all. An exact size rules out a second banner or stray text that
  // the searches above would miss.
  EXPECT_EQ(text.size(), kBanner.size() + 4 * (50 * std::string("T: thread 0 line 00\n").size() - 10));
}

TEST(DebugServer, PathsAreInTheApplicationTemporaryFolder) {
  EXPECT_EQ(win::GetDebugLogPath(L""), win::GetAppTempFolder() + L"Debug.txt");
  EXPECT_EQ(win::GetDebugLogPath(L"Usb"), win::GetAppTempFolder() + L"DebugUsb.txt");
}

// The default log is per process: these run in a child with its own
// temporary folder.
bool On() { return true; }

// The parent's own TMPDIR is not changed by the child, so the path is put together here by hand
// from the child's folder.
fs::path DefaultLogBelow(const fs::path& dir) {
  return dir / ("korvex-" + std::to_string(geteuid())) / vdres::kVardentisBuild.productName / "Debug.txt";
}

TEST(DebugServerDeathTest, WithShowDebugSetExceptionsWriteTheirLine) {
  const fs::path dir = vdtest::MakeTempDir("showdebug");
  // The exceptions are only constructed, not thrown, so it is their construction that must write
  // the line. TMPDIR is set before the first use of the log.
  EXPECT_EXIT(
      {
        setenv("TMPDIR", dir.c_str(), 1);
        win::InstallDiagnostics();
        win::SetShowDebugProvider(&On);
        glo::Exception_t("GLO_Test", 12, L"B\u00e4r");
        glo::Exception_t("GLO_Test", 13, L"");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  const fs::path log = DefaultLogBelow(dir);
  EXPECT_EQ(Normalise(vdtest::ReadFileBytes(log)),
            kBanner + "T: Error: GLO_Test 12 B\xc3\xa4r\nT: Error: GLO_Test 13 \n");
  struct stat st;
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(DebugServerDeathTest, WithShowDebugClearNoLogFileExists) {
  const fs::path dir = vdtest::MakeTempDir("nodebug");
  EXPECT_EXIT(
      {
        setenv("TMPDIR", dir.c_str(), 1);
        win::InstallDiagnostics();
        win::SetShowDebugProvider(nullptr);
        glo::Exception_t("GLO_Test", 12, L"message");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The child's temporary folder was this one, so a log written despite the null provider would be
  // found here.
  EXPECT_FALSE(fs::exists(DefaultLogBelow(dir)));
}

TEST(DebugServerDeathTest, TheDebugSwitchTurnsTheDefaultLogOn) {
  const fs::path dir = vdtest::MakeTempDir("switch");
  EXPECT_EXIT(
      {
        setenv("TMPDIR", dir.c_str(), 1);
        win::InstallDiagnostics();
        win::GetDebugServer().SetEnabled(true);
        glo::Exception_t("GLO_Test", 14, L"on");
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  // The raw text is searched, so neither the time prefix nor the banner matters here.
  EXPECT_NE(vdtest::ReadFileBytes(DefaultLogBelow(dir)).find("Error: GLO_Test 14 on\n"), std::string::npos);
}

}  // namespace
