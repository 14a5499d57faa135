/*
 * Checks how the application starts, fails and shuts down its helpers: the window's show command,
 * the first map product, the handling of exceptions, the tile workers and the installing of web
 * link files. Message boxes go to RecordBox, which fills the shared list behind g_boxes, and tests
 * read texts and styles from there. Failures are passed as exception pointers to
 * HandleStartupFailure or HandleLoopFailure, which either show a box or send a report that a
 * RecordingReporter_t collects. The box function and the no-products switch are global, so their
 * fixtures set them before each test and put them back after it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/VD_Application.h"
#include "VD_TestBoxes.h"
#include "WLX_TestLinks.h"
#include "err/ERR_RecordingReporter.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "support/TestEnv.h"
#include "support/TestVolume.h"
#include "tdb/TDB_ProductDir.h"
#include "tdb/TDB_Registry.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_StructuredException.h"
#include "wlx/WLX_Utilities.h"
#include "wlx/WLX_WebLinkFile.h"

namespace {

using vdapptest::RecordBox;
auto& g_boxes = vdapptest::Boxes();

class MessageBoxes : public testing::Test {
 protected:
  void SetUp() override {
    // The list outlives the single test, so it is emptied here; the checks on its size count from
    // zero.
    g_boxes.clear();
    win::SetMessageBoxFunction(&RecordBox);
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }
};

TEST(ShowCommand, MaximizedOnlyWhenStoredTrueAndNeitherHiddenNorMinimized) {
  for (int command = 0; command <= 11; ++command) {
    // Leaves out 0, 2, 6, 7 and, through the next line, 11: the hidden and minimized commands,
    // which a stored maximized state must not override. So 5 with true becomes 3, while 6 stays 6.
    const bool shows = command == 1 || command == 3 || command == 4 || command == 5 || command >= 8;
    const bool showsAndNot11 = shows && command != 11;
    EXPECT_EQ(vd::AdjustShowCommand(command, true), showsAndNot11 ? 3 : command) << command;
    EXPECT_EQ(vd::AdjustShowCommand(command, false), command) << command;
    // No stored value acts like a stored false: the command passes through unchanged.
    EXPECT_EQ(vd::AdjustShowCommand(command, {}), command) << command;
  }
}

// Lets a product directory be built from an empty list. The switch is global and has to be off
// again afterwards, because with it on the no-products failure would not be thrown.
class Products : public testing::Test {
 protected:
  void SetUp() override { tdb::AllowNoProducts(true); }
  void TearDown() override { tdb::AllowNoProducts(false); }
};

TEST_F(Products, WithNoProductInstalledNoMapIsTheOnlyEntryAndCurrent) {
  const tdb::ProductDir_t directory({});
  ASSERT_EQ(directory.GetCount(), 1u);
  EXPECT_EQ(directory.GetEntry(0).GetName(), L"No Map");
  EXPECT_EQ(vd::SelectStartProduct(directory, {}).GetName(), L"No Map");
  EXPECT_EQ(vd::SelectStartProduct(directory, tdb::ProductId_t(42)).GetName(), L"No Map");
}

TEST_F(Products, ARememberedProductThatIsGoneGivesTheFirstInstalledOne) {
  const tdb::ProductDir_t one({tdb::Product_t(7, L"Topo Land")});
  EXPECT_EQ(vd::SelectStartProduct(one, tdb::ProductId_t(42)).GetName(), L"Topo Land");
  // The products are given with 9 first, but the fallback for the missing 42 is 7, so it goes by
  // id and not by the order given.
  const tdb::ProductDir_t two({tdb::Product_t(9, L"City Roads"), tdb::Product_t(7, L"Topo Land")});
  EXPECT_EQ(vd::SelectStartProduct(two, tdb::ProductId_t(42)).GetName(), L"Topo Land");  // lowest id after 0
  EXPECT_EQ(vd::SelectStartProduct(two, tdb::ProductId_t(9)).GetName(), L"City Roads");
  // A remembered 0 is a real choice of No Map and does not fall back to an installed product.
  EXPECT_EQ(vd::SelectStartProduct(two, tdb::ProductId_t(0)).GetName(), L"No Map");
}

TEST(ProductsWithoutTheSwitch, AnEmptyInstallationIsTheNoProductsFailure) {
  tdb::AllowNoProducts(false);
  EXPECT_THROW(tdb::ProductDir_t({}), tdb::NoProductsInstalled_t);
  // With the switch off there is no extra No Map entry, so one product gives a count of 1.
  EXPECT_EQ(tdb::ProductDir_t({tdb::Product_t(7, L"Topo Land")}).GetCount(), 1u);
}

TEST_F(Products, TheRememberedProductIsReadFromTheSettings) {
  // The setting may remain from an earlier run, and the first check needs it absent. It is deleted
  // just when present.
  if (win::GetSettingsKey().HasValue(L"MRUProduct")) win::GetSettingsKey().DeleteValue(L"MRUProduct");
  EXPECT_FALSE(tdb::Registry_t::Instance().GetMRUProduct().IsSet());
  tdb::Registry_t::Instance().SetMRUProduct(7);
  ASSERT_TRUE(tdb::Registry_t::Instance().GetMRUProduct().IsSet());
  EXPECT_EQ(tdb::Registry_t::Instance().GetMRUProduct().Get(), 7u);
}

using StartupFailure = MessageBoxes;

TEST_F(StartupFailure, FilesAndProductsAreShownAndTheRestReported) {
  err::RecordingReporter_t reports;
  // Six failures are handled in turn and each shows one box, so g_boxes[i] belongs to the call
  // with the same position, counted from 0.
  vd::HandleStartupFailure(std::make_exception_ptr(fil::FileNotFound_t("Doc", 1, L"/home/u/trip.vdb")));
  vd::HandleStartupFailure(std::make_exception_ptr(glo::FileError_t("Doc", 2, L"old.vdt")));
  vd::HandleStartupFailure(std::make_exception_ptr(tdb::NoProductsInstalled_t("Dir", 3)));
  vd::HandleStartupFailure(std::make_exception_ptr(tdb::BadProductInstallation_t("Dir", 4, L"Topo Land")));
  // The optional last text is appended to the usual message as a paragraph of its own.
  vd::HandleStartupFailure(
      std::make_exception_ptr(tdb::BadProductInstallation_t("Dir", 5, L"Topo Land", L"Missing tile 12.")));
  vd::HandleStartupFailure(std::make_exception_ptr(glo::LocaleDoesNotExist_t("Locale", 6, L"fi-FI")));
  ASSERT_EQ(g_boxes.size(), 6u);
  EXPECT_EQ(g_boxes[5].text, L"System Locale Error for fi-FI\n\nPlease contact Korvex Support for further assistance.");
  EXPECT_EQ(g_boxes[5].style, win::kMbOk);
  EXPECT_EQ(g_boxes[0].text,
            L"Vardentis cannot find the following file:\n\n/home/u/trip.vdb\n\nVardentis will now exit.");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconWarning);
  // The general file error gives the same words as the missing file above.
  EXPECT_EQ(g_boxes[1].text, L"Vardentis cannot find the following file:\n\nold.vdt\n\nVardentis will now exit.");
  EXPECT_EQ(g_boxes[2].text,
            L"Vardentis could not find any installed Vardentis map products.\n\nPlease install one or more "
            L"Vardentis map products and start Vardentis again.");
  EXPECT_EQ(g_boxes[2].style, win::kMbIconError);
  EXPECT_EQ(g_boxes[3].text,
            L"There is a problem with the Topo Land installation.\n\nPlease re-install Topo Land and start "
            L"Vardentis again.");
  EXPECT_EQ(g_boxes[3].style, win::kMbIconError);
  EXPECT_EQ(g_boxes[4].text,
            L"There is a problem with the Topo Land installation.\n\nPlease re-install Topo Land and start "
            L"Vardentis again.\n\nMissing tile 12.");
  // A failure that the user is told about in a box is not reported as well.
  EXPECT_TRUE(reports.GetReports().empty());
}

TEST_F(StartupFailure, RegistryLibraryStandardAndUnknownFailuresGoToTheFatalReport) {
  err::RecordingReporter_t reports;
  // An exception that carries its own source and line is reported under them, here WIN_RegKey 88.
  // The standard exceptions and the plain int have none, so they appear under VD_Application,
  // where they are caught.
  vd::HandleStartupFailure(std::make_exception_ptr(win::RegError_t("WIN_RegKey", 88, L"\\Version", 0)));
  vd::HandleStartupFailure(std::make_exception_ptr(glo::Assert_t("Application", 300)));
  vd::HandleStartupFailure(std::make_exception_ptr(std::out_of_range("index 9")));
  vd::HandleStartupFailure(std::make_exception_ptr(std::bad_alloc()));
  vd::HandleStartupFailure(std::make_exception_ptr(42));
  vd::HandleStartupFailure(std::make_exception_ptr(win::StructuredException_t("Deep", 5, 0xC0000094u, nullptr)));
  EXPECT_TRUE(g_boxes.empty());
  const auto r = reports.GetReports();
  ASSERT_EQ(r.size(), 6u);
  EXPECT_EQ(r[0].sourceFile, "WIN_RegKey");
  EXPECT_EQ(r[0].line, 88u);
  EXPECT_EQ(r[1].sourceFile, "Application");
  EXPECT_EQ(r[1].line, 300u);
  EXPECT_EQ(r[2].sourceFile, "VD_Application");
  EXPECT_EQ(r[2].message, L"index 9");
  EXPECT_EQ(r[3].sourceFile, "VD_Application");
  EXPECT_EQ(r[4].sourceFile, "VD_Application");
  // A thrown int has no text to show, so the message stays empty.
  EXPECT_TRUE(r[4].message.empty());
  EXPECT_EQ(r[5].sourceFile, "VD_Application");  // the catch site, not the fault's
  for (const auto& report : r) EXPECT_EQ(report.severity, err::Severity_t::kFatal);
}

using LoopFailure = MessageBoxes;

TEST_F(LoopFailure, ReportsCarryTheProductDescriptionOrNoneWhenItCannotBeBuilt) {
  err::RecordingReporter_t reports;
  const auto describe = [] { return std::wstring(L"\nActive Map Product: No Map\nVersion: 0.00\nData Path: \n\n"); };
  // Stands for a description that cannot be built because there is no main frame. The handler must
  // catch this second exception and still send the report, with its extra text empty.
  const auto noFrame = []() -> std::wstring { throw glo::WindowDoesNotExist_t("MainFrame", 1); };
  vd::HandleLoopFailure(std::make_exception_ptr(glo::Exception_t("VDB_Track", 77, L"Broken track")), describe);
  vd::HandleLoopFailure(std::make_exception_ptr(win::RegError_t("WIN_RegKey", 88, L"\\X", 5)), describe);
  vd::HandleLoopFailure(std::make_exception_ptr(std::runtime_error("disk")), noFrame);
  vd::HandleLoopFailure(std::make_exception_ptr(3.5), noFrame);
  vd::HandleLoopFailure(std::make_exception_ptr(fil::FileNotFound_t("Doc", 1, L"gone.gpx")), describe);
  vd::HandleLoopFailure(std::make_exception_ptr(tdb::BadProductInstallation_t("Dir", 4, L"Topo Land")), describe);
  // The no-products failure has no entry of its own in the loop.
  vd::HandleLoopFailure(std::make_exception_ptr(tdb::NoProductsInstalled_t("Dir", 3)), describe);

  const auto r = reports.GetReports();
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0].sourceFile, "VDB_Track");
  EXPECT_EQ(r[0].line, 77u);
  EXPECT_EQ(r[0].extra, describe());
  // In the loop a registry failure is reported under the catching file, while at startup it keeps
  // its own source.
  EXPECT_EQ(r[1].sourceFile, "VD_Application");
  EXPECT_EQ(r[1].extra, describe());
  EXPECT_EQ(r[2].message, L"disk");
  EXPECT_TRUE(r[2].extra.empty());
  EXPECT_TRUE(r[3].extra.empty());
  EXPECT_EQ(r[4].sourceFile, "Dir");
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].text, L"Vardentis cannot find the following file:\n\ngone.gpx\n\nVardentis will now exit.");
  EXPECT_EQ(g_boxes[1].style, win::kMbIconError);
}

TEST(TileQueue, StartsItsWorkersOnFirstUseAndStopsThemOnShutdown) {
  EXPECT_FALSE(map::TileQueueManager_t::IsStarted());
  // The first Instance() call starts the workers, which is why IsStarted() is asked before it.
  map::TileQueueManager_t& queue = map::TileQueueManager_t::Instance();
  EXPECT_TRUE(map::TileQueueManager_t::IsStarted());
  EXPECT_GE(queue.GetWorkerCount(), 1u);
  queue.Shutdown();
  EXPECT_FALSE(map::TileQueueManager_t::IsStarted());
  EXPECT_EQ(queue.GetWorkerCount(), 0u);
  map::TileQueueManager_t::Instance();  // a new start after a shutdown
  // Asked through the reference taken before the shutdown: the restart brings the same object back
  // to work and does not make another.
  EXPECT_TRUE(queue.IsRunning());
  // Stops the restarted workers, so that no threads run on after the test.
  queue.Shutdown();
}

using WebLink = MessageBoxes;

TEST_F(WebLink, AValidFileIsCopiedAndAnnounced) {
  const auto folder = vdtest::MakeTempDir("wlx");
  const auto file = folder / "maps.wlx";
  vdtest::WriteFileBytes(file, wlxtest::MakeLink("3"));
  EXPECT_TRUE(wlx::InstallWebLinkFile(file.wstring(), true));
  const std::filesystem::path target = std::filesystem::path(wlx::GetWebLinksFolder()) / "maps.wlx";
  // The installed copy must match byte for byte.
  EXPECT_EQ(vdtest::ReadFileBytes(target), vdtest::ReadFileBytes(file));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            L"Korvex Web Link Extension file maps.wlx (version 3) was successfully installed and can now be used "
            L"in Korvex applications.");
  EXPECT_EQ(g_boxes[0].style, win::kMbIconInformation);

  g_boxes.clear();
  // Installing the file from the links folder itself finds it already in place: the result is
  // false, with a box that says so and no second copy.
  EXPECT_FALSE(wlx::InstallWebLinkFile(target.wstring(), true));
  ASSERT_EQ(g_boxes.size(), 1u);
  EXPECT_EQ(g_boxes[0].text,
            L"The Korvex Web Link Extension file maps.wlx had already been installed, so no further action was "
            L"taken.");
}

TEST_F(WebLink, AFileThatIsNoWebLinkOrIsMissingIsRefused) {
  const auto folder = vdtest::MakeTempDir("wlx");
  // The version element is closed by the wrong tag, so the file is not well-formed.
  vdtest::WriteFileBytes(folder / "bad.wlx", "<weblink><version>3</weblink>");
  // Well-formed, but outside the web-link schema.
  vdtest::WriteFileBytes(folder / "plain.wlx", "<weblink><version>3</version></weblink>");
  // none.wlx is not written anywhere, so it stands for the missing file. All three end in the same
  // message.
  for (const char* name : {"bad.wlx", "plain.wlx", "none.wlx"}) {
    g_boxes.clear();
    EXPECT_FALSE(wlx::InstallWebLinkFile((folder / name).wstring(), false));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"The file " + std::filesystem::path(name).wstring() +
                                   L" could not be installed. It is not a valid Korvex Web Link Extension file.");
    // A refused file must leave nothing behind in the links folder.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(wlx::GetWebLinksFolder()) / name));
  }
}

TEST_F(WebLink, HostileFilesAreRefusedWithoutHarm) {
  // Nested 140,000 deep within the size cap (the old reader overflowed its
  // stack), a DOCTYPE with entities, a FIFO (would block), a folder, and a
  // file over the size cap.
  const auto folder = vdtest::MakeTempDir("wlxhostile");
  std::string deep;
  // The two loops give 140000 * 3 + 140000 * 4 = 980000 bytes. The assertion below keeps this
  // under the cap, so that the file is refused for its depth and not its size.
  for (int i = 0; i < 140000; ++i) deep += "<a>";
  for (int i = 0; i < 140000; ++i) deep += "</a>";
  ASSERT_LT(deep.size(), wlx::kMaxWebLinkBytes);
  vdtest::WriteFileBytes(folder / "deep.wlx", deep);
  vdtest::WriteFileBytes(folder / "doctype.wlx",
                         "<!DOCTYPE w [<!ENTITY e \"x\">]><weblink><version>&e;</version></weblink>");
  // The blanks alone fill the cap, and the tags add 7 bytes to go over it.
  vdtest::WriteFileBytes(folder / "big.wlx", "<w>" + std::string(wlx::kMaxWebLinkBytes, ' ') + "</w>");
  // Opening a FIFO for reading waits until a writer appears, and there is none, so a reader that
  // simply opened it would hang the test here.
  ASSERT_EQ(mkfifo((folder / "fifo.wlx").c_str(), 0600), 0);
  std::filesystem::create_directory(folder / "dir.wlx");
  for (const char* name : {"deep.wlx", "doctype.wlx", "big.wlx", "fifo.wlx", "dir.wlx"}) {
    SCOPED_TRACE(name);
    g_boxes.clear();
    EXPECT_FALSE(wlx::InstallWebLinkFile((folder / name).wstring(), false));
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_EQ(g_boxes[0].text, L"The file " + std::filesystem::path(name).wstring() +
                                   L" could not be installed. It is not a valid Korvex Web Link Extension file.");
  }
}

TEST_F(WebLink, ReinstallingOnAFullDiskKeepsTheInstalledFile) {
  const std::filesystem::path links(wlx::GetWebLinksFolder());
  // Puts a volume of 64 KiB in place of the links folder, so that a larger file cannot be written
  // there in full.
  vdtest::SmallVolume_t volume(64 * 1024, links);
  VDTEST_REQUIRE_VOLUME(volume);
  const auto folder = vdtest::MakeTempDir("wlxfull");
  const std::string small = wlxtest::MakeLink("1");
  vdtest::WriteFileBytes(folder / "maps.wlx", small);
  // Version 1 fits and becomes the installed file that must survive.
  ASSERT_TRUE(wlx::InstallWebLinkFile((folder / "maps.wlx").wstring(), false));
  // A newer version, larger than the volume.
  vdtest::WriteFileBytes(folder / "maps.wlx", wlxtest::MakeLink("2") + "<!--" + std::string(200 * 1024, 'x') + "-->");
  g_boxes.clear();
  // Queues the answer to the question whether to replace the installed file. Without it the
  // install might stop at the question and not reach the full disk.
  vdapptest::BoxAnswers().push_back(win::kIdYes);  // replace it
  EXPECT_FALSE(wlx::InstallWebLinkFile((folder / "maps.wlx").wstring(), false));
  // First the question, then the warning that the copy failed.
  ASSERT_EQ(g_boxes.size(), 2u);
  EXPECT_EQ(g_boxes[0].style, win::kMbIconQuestion | win::kMbYesNo);
  EXPECT_EQ(g_boxes[1].style, win::kMbIconWarning);
  // The old bytes are still there, so the new version must not be written over the installed file
  // before it is known to fit.
  EXPECT_EQ(vdtest::ReadFileBytes(links / "maps.wlx"), small);
  // One entry in the folder means that no half-written copy was left beside the old file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(links), {}), 1);
}

}  // namespace
