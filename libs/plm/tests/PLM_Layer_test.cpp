/*
 * Runs the layer's functions against a made-up desktop folder and checks their results, the
 * exception types and the files left in the queue. Tests that need the desktop create
 * DesktopFolder_t first and Libraries_t after it, so the libraries are released before the folder
 * is taken away. The folder's text files are filled before the call that reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plm/PLM_Conduit.h"
#include "plm/PLM_Exception.h"
#include "plm/PLM_Libraries.h"
#include "plm/PLM_Settings.h"
#include "plm/PLM_Utilities.h"
#include "plm/tests/PLM_DesktopFolder.h"

namespace {

using plm::test::DesktopFolder_t;

// A file that cannot be opened gives an empty string, so comparing with the expected text fails
// for a missing file too.
std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each block ends its own desktop before the next begins, so one removed library does not affect
// the following case.
TEST(Libraries, EachMissingLibraryHasItsOwnFailure) {
  {
    DesktopFolder_t desktop;
    EXPECT_NO_THROW(plm::Libraries_t());
    EXPECT_TRUE(plm::AreLibrariesPresent());
  }
  {
    DesktopFolder_t desktop;
    std::filesystem::remove(desktop.root / "UserData.dll");
    EXPECT_THROW(plm::Libraries_t(), plm::UserDataMissing_t);
    EXPECT_FALSE(plm::AreLibrariesPresent());
  }
  {
    DesktopFolder_t desktop;
    std::filesystem::remove(desktop.root / "InstAide.dll");
    EXPECT_THROW(plm::Libraries_t(), plm::InstaideMissing_t);
  }
  {
    DesktopFolder_t desktop;
    // Without this library the failure has the same type as with no desktop folder at all, the
    // last case below.
    std::filesystem::remove(desktop.root / "CondMgr.dll");
    EXPECT_THROW(plm::Libraries_t(), plm::PalmMissing_t);
  }
  // No folder configured: the desktop software is not installed.
  const auto previous = plm::SetDesktop(std::make_shared<plm::FolderDesktop_t>(std::string()));
  // An EXPECT lets the test go on after a failure, so the line that restores the previous desktop
  // still runs.
  EXPECT_THROW(plm::Libraries_t(), plm::PalmMissing_t);
  plm::SetDesktop(previous);
}

TEST(Users, NamesToIdsWithTheLastIdOfARepeatedName) {
  DesktopFolder_t desktop;
  desktop.AddUser(7, "Ann", "AnnF");
  desktop.AddUser(9, "Bob", "BobF");
  // The second Ann replaces id 7 with 11 in the map, which leaves two names for three users.
  desktop.AddUser(11, "Ann", "Ann2");
  plm::Libraries_t libraries;
  const auto users = plm::GetUsers();
  EXPECT_EQ(users, (std::map<std::wstring, std::uint32_t>{{L"Ann", 11}, {L"Bob", 9}}));
  EXPECT_EQ(plm::GetUserId(L"Bob"), 9u);
  // The folder name is joined on directly, so this match needs a desktop folder that ends in a
  // separator.
  EXPECT_EQ(plm::GetUserFolder(9), (desktop.root / "BobF").wstring());
  // Caught by hand because the message and details are checked as well; FAIL covers the case where
  // nothing is thrown.
  try {
    plm::GetUserId(L"Nobody");
    FAIL();
  } catch (const plm::Error_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Error code: " + std::to_wstring(plm::kErrNotFound));
    EXPECT_EQ(e.GetDetails(), std::to_string(plm::kErrNotFound));
  }
}

TEST(Users, AMalformedUserListIsAnErrorNotAGuess) {
  DesktopFolder_t desktop;
  // Two fields where AddUser writes three. The list then comes back empty, while the lookup by
  // name throws.
  desktop.Write("Users.txt", "7\tAnn\n");
  plm::Libraries_t libraries;
  EXPECT_TRUE(plm::GetUsers().empty());
  EXPECT_THROW(plm::GetUserId(L"Ann"), plm::Error_t);
}

TEST(StorageLocations, AUserWithoutCardsHasNone) {
  DesktopFolder_t desktop;
  // Creates the user's folder but no Locations.txt in it.
  desktop.AddUser(7, "Ann", "AnnF");
  plm::Libraries_t libraries;
  EXPECT_TRUE(plm::GetStorageLocations(L"Ann").empty());
  // By name the missing list is a failure.
  EXPECT_THROW(plm::GetStorageLocationId(7, L"Card"), plm::Exception_t);
}

TEST(StorageLocations, ListSkipsPoseAndPnpsButTheNameSearchFindsThem) {
  DesktopFolder_t desktop;
  desktop.AddUser(7, "Ann", "AnnF");
  // Far longer than the other names, to show that a name comes back whole and can be searched for.
  const std::string longName(300, 'x');
  desktop.AddLocation("AnnF", 1, "sdig", "Card A");
  desktop.AddLocation("AnnF", 2, "pnps", "Phone");
  desktop.AddLocation("AnnF", 3, "pose", "Emulator");
  desktop.AddLocation("AnnF", 4, "sdig", longName);
  plm::Libraries_t libraries;
  const auto locations = plm::GetStorageLocations(L"Ann");
  EXPECT_EQ(locations, (std::map<std::wstring, std::uint32_t>{{L"Card A", 1}, {std::wstring(300, L'x'), 4}}));
  // Id 2 is of type 'pnps', left out of the list above but still found by its name.
  EXPECT_EQ(plm::GetStorageLocationId(7, L"Phone"), 2u);
  EXPECT_EQ(plm::GetStorageLocationId(7, std::wstring(300, L'x')), 4u);
  // Upper and lower case count: "Card A" exists, "card a" does not.
  EXPECT_THROW(plm::GetStorageLocationId(7, L"card a"), plm::Exception_t);
}

TEST(Install, AFileAlreadyQueuedIsReplaced) {
  DesktopFolder_t desktop;
  desktop.AddUser(7, "Ann", "AnnF");
  desktop.AddLocation("AnnF", 5, "sdig", "Card");
  const auto staged = desktop.root / "stage" / "KMAPSUPP.PDB";
  desktop.Write("stage/KMAPSUPP.PDB", "first");
  plm::Libraries_t libraries;
  plm::InstallFile(L"Ann", staged.wstring());
  // Write appends, so without this removal the staged file would hold "firstsecond".
  std::filesystem::remove(staged);
  desktop.Write("stage/KMAPSUPP.PDB", "second");
  plm::InstallFile(L"Ann", staged.wstring());
  EXPECT_EQ(ReadWhole(desktop.Queue("AnnF") / "KMAPSUPP.PDB"), "second");
  // Nothing but the file itself is left in the queue.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(desktop.Queue("AnnF")), {}), 1);

  plm::InstallFileToCard(7, 5, staged.wstring());
  // Queuing the same file for the card again must succeed, as it does for the handheld's own
  // memory.
  plm::InstallFileToCard(7, 5, staged.wstring());
  EXPECT_EQ(ReadWhole(desktop.Queue("AnnF", 5) / "KMAPSUPP.PDB"), "second");
  try {
    // Only location 5 was added, so 6 is unknown and must give an error instead of a new queue
    // folder.
    plm::InstallFileToCard(7, 6, staged.wstring());
    FAIL();
  } catch (const plm::Error_t& e) {
    EXPECT_EQ(e.GetCode(), plm::kErrNotFound);
  }
}

TEST(Settings, TheTrackFileIsTheTrackConduitsFileName) {
  DesktopFolder_t desktop;
  desktop.AddUser(7, "Ann", "AnnF");
  desktop.AddUser(8, "Bob", "BobF");
  desktop.AddSetting("AnnF", "TrackConduit", "FileName", "/data/ann.trk");
  // Bob has the same key under another section, so a search by key alone would wrongly find his
  // file.
  desktop.AddSetting("BobF", "OtherConduit", "FileName", "/data/bob.trk");
  plm::Libraries_t libraries;
  EXPECT_EQ(plm::GetSettings(L"Ann").GetTrackFileName(), std::optional<std::wstring>(L"/data/ann.trk"));
  EXPECT_EQ(plm::GetSettings(L"Bob").GetTrackFileName(), std::nullopt);
  // Compares addresses: both calls must return the same object, not equal copies.
  EXPECT_EQ(&plm::GetSettings(L"Ann"), &plm::GetSettings(L"Ann"));
}

TEST(Conduits, InstalledWhenRegistered) {
  DesktopFolder_t desktop;
  desktop.AddConduit("IZST", "IZST", "PdaStatus.xml");
  plm::Libraries_t libraries;
  EXPECT_TRUE(plm::IsConduitInstalled("IZST"));
  // An unregistered conduit is a plain false here, while constructing Conduit_t for it below
  // throws.
  EXPECT_FALSE(plm::IsConduitInstalled("ZTRK"));
  try {
    plm::Conduit_t conduit("ZTRK");
    FAIL();
  } catch (const plm::ConError_t& e) {
    EXPECT_EQ(e.GetCode(), plm::kErrNotFound);
  }
}

// Only text is built, so neither a desktop folder nor the libraries are needed.
TEST(Names, QueueFileNames) {
  EXPECT_EQ(plm::GetMapPdbName(L"/tmp/app/"), L"/tmp/app/KMAPSUPP.PDB");
  EXPECT_EQ(plm::GetMapImgName(L"/tmp/app/"), L"/tmp/app/KMAPSUPP.IMG");
}

}  // namespace
