// The files the wizard's pages take: the offline folder's (outside input:
// the package names them), the licence text read from one, and the checks
// a downloaded unit update passes before it becomes the explicit file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PWY_WizardFiles.h"
#include "glo/GLO_StringConv.h"
#include "net/NET_Exception.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "upd/UPD_Installer.h"
#include "upd/UPD_Update.h"
#include "win/WIN_Md5.h"

namespace {

namespace fs = std::filesystem;

// Checks the file handling behind the wizard's pages with real files: locations resolved inside an
// offline folder, licence text read from disk, request paths cut from licence addresses, and
// downloaded updates placed or refused. Put writes bytes unchanged and FileBytes reads them back,
// so contents can be compared exactly. The PlaceUpdate tests get region files from a Python writer
// and pair them with an offer record whose sum or size decides whether the file passes.
void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so a match with non-empty content also
// proves that the file exists.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(WizardFiles, OfflineLocationsResolveOnlyInsideTheOfflineFolder) {
  const fs::path root = vdtest::MakeTempDir("offline-root");
  const fs::path folder = root / "offline";
  Put(folder / "Updates" / "a.rgn", "a");
  Put(root / "secret.txt", "secret");
  // Through this link the name out/secret.txt leaves the folder without containing any "..", so
  // the text of a location alone cannot decide.
  fs::create_directory_symlink(root, folder / "out");
  fs::create_symlink(root / "secret.txt", folder / "leak.rgn");
  // This link ends inside the folder and must be found: what counts is where the target lies, not
  // that a link is used.
  fs::create_symlink(folder / "Updates" / "a.rgn", folder / "inside.rgn");
  fs::create_directory(folder / "folder.rgn");
  struct Case_t {
    const char* location;
    bool found;
  };
  // Backslashes act as separators, so Updates\a.rgn finds the same file as Updates/a.rgn. The
  // names that climb with ".." point at a file that does exist, so their refusal is not merely a
  // failed lookup.
  for (const Case_t& c : {Case_t{"Updates\\a.rgn", true}, Case_t{"Updates/a.rgn", true}, Case_t{"./Updates/a.rgn", true},
                          Case_t{"inside.rgn", true}, Case_t{"..\\secret.txt", false}, Case_t{"Updates/../../secret.txt", false},
                          Case_t{"out/secret.txt", false}, Case_t{"leak.rgn", false}, Case_t{"/etc/passwd", false},
                          Case_t{"\\etc\\passwd", false}, Case_t{"C:\\secret.txt", false}, Case_t{"missing.rgn", false},
                          Case_t{"folder.rgn", false}, Case_t{"", false}}) {
    SCOPED_TRACE(c.location);
    const std::optional<std::string> path = app::ResolveOfflineFile(folder.string(), c.location);
    EXPECT_EQ(path.has_value(), c.found);
    if (path) {
      // The accepted names all lead to a.rgn, whose content is the single letter "a".
      EXPECT_EQ(FileBytes(*path), "a");
    }
  }
}

TEST(WizardFiles, ALicenceFileIsReadInTextModeUpToItsFirstZeroByte) {
  const fs::path folder = vdtest::MakeTempDir("licences");
  // The length is passed because a plain literal would end at the zero byte: 10 characters, the
  // line end, "second", the zero and "hidden" make 25.
  Put(folder / "zero.txt", std::string("First line\r\nsecond\0hidden", 25));
  Put(folder / "plain.txt", "one\r\ntwo\rthree\n");
  EXPECT_EQ(app::ReadLicenseFile((folder / "zero.txt").string()), std::optional<std::string>("First line\nsecond"));
  // A lone carriage return stays. Text mode turns just the pair into a newline.
  EXPECT_EQ(app::ReadLicenseFile((folder / "plain.txt").string()), std::optional<std::string>("one\ntwo\rthree\n"));
  // The limit counts bytes in the file, before line ends are converted: the five bytes "one\r\n"
  // give the four characters "one\n".
  EXPECT_EQ(app::ReadLicenseFile((folder / "plain.txt").string(), 5), std::optional<std::string>("one\n"));
  EXPECT_FALSE(app::ReadLicenseFile((folder / "missing.txt").string()));
}

TEST(WizardFiles, ALicenceIsAskedOfTheSessionsServerByItsPathWhateverHostItNames) {
  EXPECT_EQ(app::LicensePath("http://other.example.com/licences/unit/la.txt"), "/licences/unit/la.txt");
  // Scheme, host and port are dropped, while the query stays part of the path.
  EXPECT_EQ(app::LicensePath("https://127.0.0.1:8443/l/b.txt?lang=en"), "/l/b.txt?lang=en");
  EXPECT_EQ(app::LicensePath("/l/c.txt"), "/l/c.txt");
}

class PlaceUpdate : public testing::Test {
 protected:
  // A unit update file of one region, as the device library's writer makes
  // it.
  std::string Write(const std::string& name, const std::vector<std::string>& records) {
    const fs::path path = m_folder / name;
    std::vector<std::string> args{PWY_PYTHON3, vdtest::SourcePath(PWY_RGN_WRITER).string(), path.string(), "--signature", "5A714874"};
    args.insert(args.end(), records.begin(), records.end());
    const vdtest::ProgramResult_t run = vdtest::RunProgram(args);
    // An ASSERT cannot be used in a function that returns a value, so a failed writer run is
    // reported and the path is still returned.
    EXPECT_TRUE(run.started && run.exitCode == 0) << run.errors;
    return path.string();
  }
  upd::UnitUpdateFile_t Offer(const std::string& path) const {
    upd::UnitUpdateFile_t file;
    file.location = "https://127.0.0.1/u/006-B0150-00.rgn";
    // The byte count is rounded up to whole kilobytes: 3072 bytes give 3 and 3073 give 4. The
    // offered size is thus less than a kilobyte above the file's length, within the accepted
    // distance.
    file.size = static_cast<std::uint32_t>((fs::file_size(path) + 1023) / 1024);
    return file;
  }
  fs::path m_folder = vdtest::MakeTempDir("downloads");
};

TEST_F(PlaceUpdate, AnUpperCaseSumMatchesADifferentOneIsAReadFailure) {
  const std::string path = Write("good.rgn", {"R:14:0:3000"});
  const std::string content = FileBytes(path);
  upd::UnitUpdateFile_t file = Offer(path);
  // The sum must be taken before placing, because a successful call removes the file from this
  // path.
  std::string sum = glo::ToUtf8(win::CreateMD5Sum(glo::FromUtf8(path)));
  // The cast to unsigned char is needed because toupper is undefined for negative values.
  for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  file.md5Sum.Set(sum);
  file.size = 1;  // the sum decides, not the size
  const std::string placed = app::PlaceUnitUpdate(path, file);
  EXPECT_EQ(fs::path(placed), fs::path(upd::GetUnitUpdateDownloadPath()));
  EXPECT_EQ(FileBytes(placed), content);
  EXPECT_FALSE(fs::exists(path));

  const std::string other = Write("other.rgn", {"R:14:0:3000"});
  file.md5Sum.Set("00112233445566778899AABBCCDDEEFF");
  EXPECT_THROW(app::PlaceUnitUpdate(other, file), net::HttpReadFailure_t);
  // A refused download stays where it was, and the file placed earlier is not touched.
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(FileBytes(placed), content);  // the old update stays until one passes
}

TEST_F(PlaceUpdate, WithoutASumTheLengthMustLieWithinAKilobyteOfTheOfferedSize) {
  const std::string path = Write("sized.rgn", {"R:14:0:5000"});
  const std::uintmax_t length = fs::file_size(path);
  struct Case_t {
    std::int64_t difference;
    bool passes;
  };
  // The offer is 8 KB, or 8192 bytes. Lengths of 9216 and 7168 still pass, while 9217 and 7167 are
  // refused, so both bounds are inclusive.
  for (const Case_t& c : {Case_t{0, true}, Case_t{1024, true}, Case_t{-1024, true}, Case_t{1025, false},
                          Case_t{-1025, false}}) {
    SCOPED_TRACE(c.difference);
    // The offer's kilobytes, with the file padded or cut to the difference.
    upd::UnitUpdateFile_t file;
    file.location = "u.rgn";
    file.size = 8;
    const std::string copy = (m_folder / "copy.bin").string();
    std::string bytes(static_cast<std::size_t>(8 * 1024 + c.difference), 'x');
    // The file is written anew in each round, since a round that passes moves it away.
    Put(copy, bytes);
    if (c.passes) {
      EXPECT_NO_THROW(app::PlaceUnitUpdate(copy, file));
    } else {
      EXPECT_THROW(app::PlaceUnitUpdate(copy, file), net::HttpReadFailure_t);
    }
  }
  (void)length;
}

TEST_F(PlaceUpdate, ARegionFileThatRunsPastItsEndIsRefusedAndAnUnreadableOneCannotBeSummed) {
  const std::string path = Write("cut.rgn", {"R:14:0:3000"});
  fs::resize_file(path, fs::file_size(path) - 100);
  // The offer is built after the cut, so its size agrees with the shortened file. The refusal
  // therefore comes from the region data running past the end and not from the length check.
  upd::UnitUpdateFile_t file = Offer(path);
  EXPECT_THROW(app::PlaceUnitUpdate(path, file), net::HttpReadFailure_t);
  file.md5Sum.Set("00112233445566778899aabbccddeeff");
  // A sum that cannot be computed raises a different exception from a sum that differs. The
  // licence page turns the first into error 6 and the second into error 2.
  EXPECT_THROW(app::PlaceUnitUpdate((m_folder / "gone.rgn").string(), file), upd::UpdateFailure_t);
}

// Unit software fetched only where nobody could change it unseen: HTTPS,
// or plain HTTP with the MD5 sum of a reply that came over HTTPS.
TEST(WizardFiles, AnUpdateFileIsFetchedOverHttpsOrOverHttpOnlyWithTheSumOfASecureReply) {
  struct Case_t {
    const char* location;
    const char* md5;  // nullptr: none
    bool secureReply;
    bool checkable;
  };
  // HTTPS in any letter case passes without a sum. Plain HTTP needs both a non-empty sum and a
  // secure reply, and another scheme or a bare path is refused even when it has both.
  const Case_t cases[] = {
      {"https://127.0.0.1/u/a.rgn", nullptr, true, true},
      {"HTTPS://127.0.0.1/u/a.rgn", nullptr, true, true},
      {"https://127.0.0.1/u/a.rgn", nullptr, false, true},
      {"http://127.0.0.1/u/a.rgn", "00112233445566778899aabbccddeeff", true, true},
      {"Http://127.0.0.1/u/a.rgn", "00112233445566778899aabbccddeeff", true, true},
      {"http://127.0.0.1/u/a.rgn", nullptr, true, false},
      {"http://127.0.0.1/u/a.rgn", "", true, false},
      {"http://127.0.0.1/u/a.rgn", "00112233445566778899aabbccddeeff", false, false},
      {"ftp://127.0.0.1/u/a.rgn", "00112233445566778899aabbccddeeff", true, false},
      {"/u/a.rgn", "00112233445566778899aabbccddeeff", true, false},
      {"", nullptr, true, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::string(c.location) + (c.md5 ? " with a sum" : "") + (c.secureReply ? "" : ", reply over HTTP"));
    upd::UnitUpdateFile_t file;
    file.location = c.location;
    // A null pointer leaves the sum unset, while "" sets it to an empty text. Over HTTP both count
    // as no sum.
    if (c.md5 != nullptr) file.md5Sum.Set(c.md5);
    EXPECT_EQ(app::IsCheckableUpdateSource(file, c.secureReply), c.checkable);
  }
}

}  // namespace
