// What the command line's file argument, or the current folder in the
// automatic mode, offers the candidates, and the messages when it offers
// nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PWY_UpdateFiles.h"
#include "support/TestEnv.h"
#include "win/WIN_Error.h"

namespace {

namespace fs = std::filesystem;

// Drives the file collector against real folders in a temporary directory and checks the
// candidates it fills and the messages it shows. The usual path is Make to create files, Collect
// to run the collector, then For to ask which path a given product and version would get.
// Candidates and shown messages live in the fixture and carry over between calls within a test, so
// a message once recorded stays in m_shown until the test clears it.
struct Shown_t {
  unsigned message;
  std::string argument;
  unsigned flags;
  bool operator==(const Shown_t&) const = default;
};

class UpdateFiles : public testing::Test {
 protected:
  void SetUp() override { m_folder = vdtest::MakeTempDir("update-files"); }

  // Missing parent folders are created first, so the name may hold slashes. The content is a
  // single "x", so acceptance in these tests rests on names and not on valid file data.
  std::string Make(const std::string& relative) {
    const fs::path path = m_folder / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
    return path.string();
  }

  bool Collect(const std::string& argument, const app::CommandLineInfo_t& commandLine = {},
               const std::string& current = ".") {
    // The callback records messages in place of a display, which lets a test check count, order,
    // text and flags in one comparison.
    return app::CollectUpdateFiles(
        argument, commandLine, m_candidates, "Pellworthy",
        [this](unsigned message, const std::string& text, unsigned flags) { m_shown.push_back({message, text, flags}); },
        current);
  }

  // The file a unit of product 123 at the version is given, or "".
  std::string For(int product, int version) const {
    std::string path;
    // Any result other than kFound becomes the empty string, so "" does not tell why there was no
    // file.
    return m_candidates.Find(product, version, path) == app::Candidates_t::kFound ? path : std::string();
  }

  fs::path m_folder;
  app::Candidates_t m_candidates;
  std::vector<Shown_t> m_shown;
};

TEST_F(UpdateFiles, AFileArgumentIsRuleNamedExplicitOrNothing) {
  const std::string rule = Make("012301250130.rgn");
  EXPECT_TRUE(Collect(rule));
  EXPECT_TRUE(m_candidates.HasRuleNamedFiles());
  EXPECT_TRUE(m_candidates.GetExplicitFile().empty());
  // The twelve digits read as 0123, 0125 and 0130: product 123, from version 125 to 130. Asking
  // for 125 itself shows that the lower end is included.
  EXPECT_EQ(For(123, 125), rule);
  EXPECT_EQ(For(124, 125), "");

  // Any other title of the four extensions, in any case, is the explicit file.
  for (const char* name : {"Update.RGN", "map.img", "unit.Bin", "card.kcd", "123.rgn"}) {
    SCOPED_TRACE(name);
    const std::string file = Make(name);
    EXPECT_TRUE(Collect(file));
    // The rule-named file from the previous Collect is gone, so each call starts the candidates
    // afresh.
    EXPECT_FALSE(m_candidates.HasRuleNamedFiles());
    EXPECT_EQ(m_candidates.GetExplicitFile(), file);
    // An explicit file is given to whatever product and version asks, here 9 at version 0.
    EXPECT_EQ(For(9, 0), file);
  }
  // A rule-named file the rule refuses (from 300 to 250) is the user's file.
  const std::string backwards = Make("012303000250.rgn");
  EXPECT_TRUE(Collect(backwards));
  EXPECT_EQ(m_candidates.GetExplicitFile(), backwards);
  EXPECT_TRUE(m_shown.empty());

  // A text file gives 155 with the program's name; the candidates stay empty.
  const std::string text = Make("readme.txt");
  EXPECT_FALSE(Collect(text));
  EXPECT_EQ(m_shown, (std::vector<Shown_t>{{155, "Pellworthy", 0x10}}));
  EXPECT_FALSE(m_candidates.HasRuleNamedFiles());
  EXPECT_TRUE(m_candidates.GetExplicitFile().empty());
}

TEST_F(UpdateFiles, AMissingArgumentShows154WithIt) {
  // The second path runs through a regular file, so the system reports a wrong folder component
  // instead of a missing entry. Both count as missing.
  for (const std::string& missing : {(m_folder / "gone.rgn").string(), Make("plain.txt") + "/inside.rgn"}) {
    m_shown.clear();
    EXPECT_FALSE(Collect(missing));
    EXPECT_EQ(m_shown, (std::vector<Shown_t>{{154, missing, 0x30}}));
  }
}

TEST_F(UpdateFiles, AFolderWithoutTrailingSlashOffersItsBinAndRgnFiles) {
  const std::string bin = Make("updates/012300000100.bin");
  const std::string rgn = Make("updates/045600000100.RGN");
  Make("updates/078900000100.img");
  Make("updates/notes.txt");
  // This is a folder whose name reads as product 123 from 50 to 600. It would compete with the
  // .bin file for version 50 if folders were taken for files.
  fs::create_directories(m_folder / "updates" / "012300500600.rgn");
  for (const std::string& folder : {(m_folder / "updates").string(), (m_folder / "updates").string() + "/"}) {
    SCOPED_TRACE(folder);
    EXPECT_TRUE(Collect(folder));
    EXPECT_EQ(For(123, 50), bin);
    EXPECT_EQ(For(456, 50), rgn);
    // The .img name follows the rule and would cover version 50, but a folder argument does not
    // offer that extension.
    EXPECT_EQ(For(789, 50), "");
    EXPECT_TRUE(m_candidates.GetExplicitFile().empty());
  }
  Make("empty/notes.txt");
  EXPECT_FALSE(Collect((m_folder / "empty").string()));
  EXPECT_EQ(m_shown, (std::vector<Shown_t>{{155, "Pellworthy", 0x10}}));
}

TEST_F(UpdateFiles, WithoutAnArgumentOnlyTheAutomaticModeLooksInTheCurrentFolder) {
  const std::string current = (m_folder / "current").string();
  const std::string rule = Make("current/012301000200.rgn");
  const std::string image = Make("current/maps.img");
  // Another folder posing as a file. The last step expects maps.img, so this one must be passed
  // over.
  fs::create_directories(m_folder / "current" / "folder.img");

  app::CommandLineInfo_t plain;
  EXPECT_FALSE(Collect("", plain, current));
  EXPECT_FALSE(m_candidates.HasRuleNamedFiles());

  app::CommandLineInfo_t automatic;
  automatic.ParseParam("Autorun", true);
  automatic.ParseParam("USB", false);
  EXPECT_TRUE(Collect("", automatic, current));
  EXPECT_EQ(For(123, 150), rule);
  // maps.img lies in the same folder, but without an upload region it is not picked up.
  EXPECT_TRUE(m_candidates.GetExplicitFile().empty());

  // An upload region with its path: the user's file wins over the folder's.
  app::CommandLineInfo_t upload = automatic;
  upload.ParseParam("Upload_file", true);
  upload.ParseParam("path=/media/unit.img", false);
  upload.ParseParam("rgn=49", false);
  EXPECT_TRUE(Collect("", upload, current));
  EXPECT_TRUE(m_candidates.HasRuleNamedFiles());
  // Version 150 still fits the rule-named range 100 to 200, so both files apply and the explicit
  // one is preferred by Find.
  EXPECT_EQ(For(123, 150), "/media/unit.img");

  // Without the path the folder's .img files serve only while no rule-named
  // file is there.
  app::CommandLineInfo_t images = automatic;
  images.uploadRegion.Set(49);
  EXPECT_TRUE(Collect("", images, current));
  EXPECT_TRUE(m_candidates.GetExplicitFile().empty());
  fs::remove(rule);
  EXPECT_TRUE(Collect("", images, current));
  EXPECT_EQ(m_candidates.GetExplicitFile(), image);
  EXPECT_TRUE(m_shown.empty());
}

TEST_F(UpdateFiles, AFolderListsItsFilesAndNotItsFolders) {
  const std::string a = Make("offline/a.rgn");
  const std::string b = Make("offline/b.txt");
  fs::create_directories(m_folder / "offline" / "sub");
  std::vector<std::string> files = app::ListFolderFiles((m_folder / "offline").string());
  // Directory iteration has no specified order, so the list is sorted before it is compared.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(app::ListFolderFiles((m_folder / "none").string()).empty());
  EXPECT_EQ(app::JoinPath("/x/", "Package.XML"), "/x/Package.XML");
  EXPECT_EQ(app::JoinPath("/x", "Package.XML"), "/x/Package.XML");
}

TEST_F(UpdateFiles, AnArgumentThatCannotBeLookedAtIsAFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "the superuser reads every folder";
  const std::string locked = (m_folder / "locked").string();
  fs::create_directories(locked);
  Make("locked/012300000100.rgn");
  // With no permissions on the folder the lookup inside it is denied, which is different from not
  // found: it must throw and not show message 154.
  fs::permissions(locked, fs::perms::none);
  EXPECT_THROW(Collect(locked + "/012300000100.rgn"), win::Error_t);
  // Access is restored so that the temporary folder can be removed afterwards.
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_TRUE(m_shown.empty());
}

}  // namespace
