// The download folder of the updates in the private temporary folder: one
// test, since the unit update's path is worked out once per process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "win/WIN_Folders.h"

namespace {

namespace fs = std::filesystem;

TEST(UpdDownloadFolder, TheUnitUpdatesPathIsMadeOnceAndItsFileRemovedWhateverItsMode) {
  const fs::path folder = fs::path(win::GetTempFolder()) / "Korvex Software Updates";
  fs::remove_all(folder);
  // A file where the folder belongs: the path cannot be made, nothing is kept.
  { std::ofstream(folder) << "in the way"; }
  EXPECT_THROW(upd::GetUnitUpdateDownloadPath(), upd::UpdateFailure_t);
  fs::remove(folder);
  const std::wstring path = upd::GetUnitUpdateDownloadPath();
  EXPECT_EQ(fs::path(path), folder / "Update.RGN");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  // Nothing there: the clean-up does nothing; a read-only file goes.
  upd::DeleteUnitUpdateDownload();
  { std::ofstream(fs::path(path)) << "old update"; }
  ::chmod(fs::path(path).c_str(), 0400);
  upd::DeleteUnitUpdateDownload();
  EXPECT_FALSE(fs::exists(path));
  // A second call answers the same without making the folder again.
  fs::remove_all(folder);
  EXPECT_EQ(upd::GetUnitUpdateDownloadPath(), path);
  EXPECT_FALSE(fs::exists(folder));
  // The installer's lies beside it, named by the program.
  EXPECT_EQ(fs::path(upd::GetInstallerPath()).parent_path(), folder);
}

}  // namespace
