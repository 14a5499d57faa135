// The transfer to a unit that is not on the USB link protocol but shows up
// as a drive: a folder of the test with Korvex/KorvexDevice.XML stands for
// the drive. Where the file goes, what of it, in which chunks, and that a
// copy that does not end well leaves the unit's old file.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "PWY_AutomaticTransfer.h"
#include "PWY_RegionFiles.h"
#include "PWY_RegionWriter.h"
#include "PWY_XferTestSupport.h"
#include "PWY_XferThread.h"
#include "devfile/DevFile.h"
#include "devsim/DevSimMassStorage.h"
#include "dio/DIO_AccessPoint.h"
#include "iou/IOU_FindDevices.h"
#include "kdx/devices/KDX_Drives.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "win/WIN_Error.h"

namespace {

namespace fs = std::filesystem;
using pwytest::Text;

constexpr std::uint32_t kUnitId = 3456;
constexpr const char* kPart = "006-B0777-00";

std::string Bytes(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((seed * 31 + i * 7) % 251);
  return bytes;
}

std::set<std::string> TempExtracts() {
  std::set<std::string> names;
  std::error_code error;
  const char* tmp = std::getenv("TMPDIR");
  for (const auto& entry : fs::directory_iterator(tmp && *tmp ? tmp : "/tmp", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("tmp", 0) == 0 && name.size() == 9) names.insert(name);
  }
  return names;
}

class MassStorage : public testing::Test {
 protected:
  void SetUp() override {
    pwytest::UseUpdaterTexts();
    drive = vdtest::MakeTempDir("drive");
    files = vdtest::MakeTempDir("files");
    m_paths = iou::SetDevicePathsProvider([] { return std::vector<std::wstring>{}; });
    const std::wstring root = glo::FromUtf8(drive.string() + "/");
    kdx::Drives_t::SetScanner([root](kdx::Drives_t& drives) {
      drives.Add(kdx::Drives_t::kKorvex, root, L"Removable Media");
    });
    kdx::Drives_t::Instance().Reset();
    m_delay = app::SetXferDelay([this](unsigned ms, thr::CancelRequested_t&) { waits.push_back(ms); });
    app::MassStorageIo_t io;
    io.write = [this](int fd, const char* data, std::size_t size) -> std::size_t {
      chunks.push_back(size);
      if (onWrite) return onWrite(fd, data, size);
      return static_cast<std::size_t>(::write(fd, data, size));
    };
    io.flushVolume = [this](int) {
      ++flushes;
      if (flushFails) throw win::Error_t(__FILE__, __LINE__, 16);
    };
    io.advanced = [this](unsigned position, unsigned total) { progress.emplace_back(position, total); };
    m_io = app::SetMassStorageIo(io);
  }
  void TearDown() override {
    app::SetMassStorageIo(std::move(m_io));
    app::SetXferDelay(std::move(m_delay));
    kdx::Drives_t::SetScanner({});
    kdx::Drives_t::Instance().Reset();
    iou::SetDevicePathsProvider(std::move(m_paths));
  }

  void Describe(const std::vector<devfile::UpdateFile>& updates, std::uint32_t unitId = kUnitId) {
    devfile::Description description;
    description.partNumber = kPart;
    description.unitId = unitId;
    description.displayName = "Blue Drive";
    description.updateFiles = updates;
    devsim::WriteMassStorageUnit(drive, description, "Korvex/KorvexDevice.XML");
  }
  std::string File(const std::string& name, const std::string& bytes) {
    const fs::path path = files / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string RegionFile(const std::vector<std::string>& records) {
    return pwytest::WriteRegionFile(files / "update.rgn", records);
  }

  // One transfer of the file to the unit, as the dialog's worker runs it.
  void Run(const std::string& file, const char* partNumber = kPart) {
    params.unit.kind = app::UnitConnection_t::Kind_t::kUsb;
    params.unit.unitId.Set(kUnitId);
    params.unit.description = "Blue Drive";
    if (partNumber != nullptr) params.options.partNumber.Set(partNumber);
    candidates.SetExplicitFile(file);
    params.candidates = &candidates;
    params.endedWell = [this] { endedWell = true; };
    dio::LocalAccessPoint_t accessPoint;
    app::XferThread_t::ThreadMain(params, accessPoint, stop, pwytest::Factory(recorders));
  }
  bool Done() const { return recorders->dialog.Done(); }
  std::vector<std::wstring> Messages() const { return recorders->Messages(); }
  // What of the drive's folder tree is there, files with their sizes.
  std::vector<std::string> DriveFiles() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(drive))
      if (!entry.is_symlink() && entry.is_regular_file() && entry.path().filename() != "KorvexDevice.XML")
        found.push_back(fs::relative(entry.path(), drive).generic_string());
    std::sort(found.begin(), found.end());
    return found;
  }

  fs::path drive, files;
  app::XferParams_t params;
  app::Candidates_t candidates;
  std::shared_ptr<pwytest::XferRecorders_t> recorders = std::make_shared<pwytest::XferRecorders_t>();
  win::Event_t stop{true, false};
  bool endedWell = false;
  std::vector<unsigned> waits;
  std::vector<std::size_t> chunks;
  std::vector<std::pair<unsigned, unsigned>> progress;
  std::function<std::size_t(int, const char*, std::size_t)> onWrite;
  int flushes = 0;
  bool flushFails = false;

 private:
  iou::DevicePathsProvider_t m_paths;
  app::XferDelay_t m_delay;
  app::MassStorageIo_t m_io;
};

TEST_F(MassStorage, AKcdDestinationTwoFoldersDeepGetsTheWholeFileTheFoldersMadeFirst) {
  devfile::UpdateFile entry;
  entry.partNumber = kPart;
  entry.path = "Updates/Unit";
  entry.fileName = "firmware.kcd";
  devfile::UpdateFile other;
  other.partNumber = "006-B0999-00";
  Describe({other, entry});
  const std::string bytes = Bytes(5000, 1);
  Run(File("anything.bin", bytes));
  EXPECT_TRUE(Done()) << (Messages().empty() ? "" : glo::ToUtf8(Messages()[0]));
  EXPECT_TRUE(endedWell);
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"Updates/Unit/firmware.kcd"});
  EXPECT_EQ(vdtest::ReadFileBytes(drive / "Updates/Unit/firmware.kcd"), bytes);
  EXPECT_EQ(flushes, 1);
  EXPECT_TRUE(waits.empty());
  // The completion display.
  EXPECT_EQ(recorders->dialog.Title(), Text(app::kIdsCompleteTitle));
  EXPECT_EQ(recorders->dialog.Line(tui::kIdcText3), Text(app::kIdsComplete));
}

TEST_F(MassStorage, WithoutUpdateEntriesTheFirstRegionBut12GoesToKorvexUpdateRgnAndTheExtractIsDeleted) {
  Describe({});
  const std::string file = RegionFile({"R:12:0:700", "R:49:0:2500", "R:50:0:10"});
  const std::set<std::string> before = TempExtracts();
  Run(file);
  ASSERT_TRUE(Done());
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"Korvex/Update.RGN"});
  // The writer's region bytes, as the extraction test reads them.
  const std::string extract = (files / "expected.bin").string();
  pwytest::UseUpdaterTexts();
  ASSERT_TRUE(app::ExtractRegion(file, extract, [](unsigned, unsigned) {}));
  EXPECT_EQ(vdtest::ReadFileBytes(drive / "Korvex/Update.RGN"), vdtest::ReadFileBytes(extract));
  EXPECT_EQ(fs::file_size(drive / "Korvex/Update.RGN"), 2500u);
  EXPECT_EQ(TempExtracts(), before);
}

TEST_F(MassStorage, ThreeMebibytesGoInThreeChunksWithTheFileSizeAsTotal) {
  Describe({});
  const std::string bytes = Bytes(3 * 1048576, 2);
  devfile::UpdateFile entry;
  entry.partNumber = kPart;
  entry.fileName = "big.kcd";
  Describe({entry});
  Run(File("big.bin", bytes));
  ASSERT_TRUE(Done());
  EXPECT_EQ(chunks, (std::vector<std::size_t>{1048576, 1048576, 1048576}));
  const unsigned total = 3 * 1048576;
  EXPECT_EQ(progress, (std::vector<std::pair<unsigned, unsigned>>{{1048576, total}, {2097152, total}, {total, total}}));
  // A listed part without a folder gets the default folder.
  EXPECT_EQ(vdtest::ReadFileBytes(drive / "Korvex/big.kcd"), bytes);
}

TEST_F(MassStorage, AFlushThatFailsGivesTheCompletionAfterTwentySeconds) {
  Describe({});
  flushFails = true;
  Run(RegionFile({"R:49:0:100"}));
  EXPECT_TRUE(Done());
  EXPECT_EQ(waits, std::vector<unsigned>{app::kFlushFailedWait});
  EXPECT_EQ(fs::file_size(drive / "Korvex/Update.RGN"), 100u);
}

// A copy that does not end well: the unit keeps its old file, no temporary
// file stays, no completion and no ended-well flag.
TEST_F(MassStorage, AStopAShortWriteOrAFailureLeavesTheOldFileAndNoCompletion) {
  struct Case_t {
    const char* name;
    std::function<std::size_t(int, const char*, std::size_t)> write;
    bool missingSource;
    bool quiet;
  };
  const Case_t cases[] = {
      {"stop between chunks",
       [this](int fd, const char* data, std::size_t size) -> std::size_t {
         stop.Set();
         return static_cast<std::size_t>(::write(fd, data, size));
       },
       false, true},
      {"short write (a full drive)",
       [](int fd, const char* data, std::size_t size) -> std::size_t {
         return static_cast<std::size_t>(::write(fd, data, size / 2));
       },
       false, true},
      {"source that cannot be read", {}, true, false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    stop.Reset();
    recorders = std::make_shared<pwytest::XferRecorders_t>();
    endedWell = false;
    devfile::UpdateFile entry;
    entry.partNumber = kPart;
    entry.fileName = "firmware.kcd";
    Describe({entry});
    fs::create_directories(drive / "Korvex");
    std::ofstream(drive / "Korvex/firmware.kcd", std::ios::binary) << "old software";
    onWrite = c.write;
    const std::string source = c.missingSource ? (files / "gone.bin").string() : File("new.bin", Bytes(2500000, 3));
    Run(source);
    EXPECT_FALSE(Done());
    EXPECT_FALSE(endedWell);
    EXPECT_TRUE(recorders->dialog.Closed() || c.name[0] == 's');
    EXPECT_EQ(vdtest::ReadFileBytes(drive / "Korvex/firmware.kcd"), "old software");
    EXPECT_EQ(DriveFiles(), std::vector<std::string>{"Korvex/firmware.kcd"});
    EXPECT_EQ(Messages().empty(), c.quiet);
    EXPECT_EQ(flushes, 0);
  }
}

TEST_F(MassStorage, ADestinationOutsideTheDriveIsRefusedBeforeAnythingIsWritten) {
  const fs::path outside = vdtest::MakeTempDir("outside");
  fs::create_symlink(outside, drive / "Link");
  // A name with a wildcard is no name the folder is searched for: only the
  // whole path, resolved, shows where it leads.
  fs::create_symlink(outside, drive / "Up?");
  struct Case_t {
    const char* name;
    std::optional<std::string> path;
    std::string fileName;
    const char* partNumber;
  };
  const Case_t cases[] = {
      {"part number not listed", std::string("Korvex"), "a.kcd", "006-B0123-00"},
      {"a .. step", std::string("Korvex/../../up"), "a.kcd", kPart},
      {"a drive letter", std::string("C:/Korvex"), "a.kcd", kPart},
      {"a link leading out", std::string("Link/in"), "a.kcd", kPart},
      {"a link leading out under a wildcard name", std::string("Up?/in"), "a.kcd", kPart},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    recorders = std::make_shared<pwytest::XferRecorders_t>();
    devfile::UpdateFile entry;
    entry.partNumber = kPart;
    entry.path = c.path;
    entry.fileName = c.fileName;
    Describe({entry});
    Run(File("new.kcd", "new"), c.partNumber);
    EXPECT_FALSE(Done());
    EXPECT_EQ(Messages(), std::vector<std::wstring>{Text(app::kIdsNoUnitPath)});
    EXPECT_TRUE(DriveFiles().empty());
    EXPECT_TRUE(fs::is_empty(outside));
    EXPECT_TRUE(chunks.empty());
  }
}

// The file's SHA-256 by the system's own tool: what a link may not change.
std::string Sha256(const fs::path& file) {
  const vdtest::ProgramResult_t run = vdtest::RunProgram({"sha256sum", file.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  return run.output.substr(0, run.output.find(' '));
}

// A hostile drive plants links where the copy writes: at the temporary name
// beside the destination, or at the destination itself, pointing at a file
// outside the drive or at another file of the drive. The copy is refused and
// the file the link names is untouched.
TEST_F(MassStorage, ALinkAtTheTemporaryNameOrAtTheDestinationIsRefusedAndWhatItNamesIsUntouched) {
  const fs::path outside = vdtest::MakeTempDir("outside") / "precious.txt";
  vdtest::WriteFileBytes(outside, "the user's own file");
  const std::string before = Sha256(outside);
  struct Case_t {
    const char* name;
    const char* link;
    bool toOutside;
  };
  const Case_t cases[] = {
      {"the temporary name, to a file outside", "Korvex/~firmware.kcd.part", true},
      {"the destination, to a file outside", "Korvex/firmware.kcd", true},
      {"the temporary name, to the description file", "Korvex/~firmware.kcd.part", false},
      {"the destination, to the description file", "Korvex/firmware.kcd", false},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    recorders = std::make_shared<pwytest::XferRecorders_t>();
    endedWell = false;
    fs::remove_all(drive / "Korvex");
    devfile::UpdateFile entry;
    entry.partNumber = kPart;
    entry.fileName = "firmware.kcd";
    Describe({entry});
    const fs::path description = drive / "Korvex/KorvexDevice.XML";
    const std::string descriptionBefore = Sha256(description);
    fs::create_symlink(c.toOutside ? outside : description, drive / c.link);
    Run(File("new.kcd", Bytes(4000, 7)));
    EXPECT_FALSE(Done());
    EXPECT_FALSE(endedWell);
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Sha256(outside), before);
    EXPECT_EQ(Sha256(description), descriptionBefore);
    EXPECT_TRUE(DriveFiles().empty());
    EXPECT_EQ(flushes, 0);
  }
}

TEST_F(MassStorage, AnEntryWithoutAFileNameTakesTheDefaultNameAndAFileInTheFoldersPlaceIsTheSystemsError) {
  devfile::UpdateFile entry;
  entry.partNumber = kPart;
  entry.path = "Sub/Deeper";
  Describe({entry});
  const std::string file = RegionFile({"R:3:0:64"});
  Run(file);
  EXPECT_TRUE(Done());
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"Sub/Deeper/Update.RGN"});
  // A file where the folder should be: the folder cannot be made, the
  // system's text is shown and nothing else changes.
  fs::remove_all(drive / "Sub");
  vdtest::WriteFileBytes(drive / "Sub", "a file");
  recorders = std::make_shared<pwytest::XferRecorders_t>();
  endedWell = false;
  Run(file);
  EXPECT_FALSE(Done());
  EXPECT_FALSE(endedWell);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0], Text(app::kIdsNoUnitPath));
  EXPECT_EQ(DriveFiles(), std::vector<std::string>{"Sub"});
  EXPECT_EQ(vdtest::ReadFileBytes(drive / "Sub"), "a file");
}

// The automatic mode's own finder sees the drive unit the wizard's chooser
// sees: its unit id, its name and its drive; none without a description.
TEST_F(MassStorage, TheAutomaticModeFindsTheDriveUnitByItsDescriptionFile) {
  const app::UnitFinders_t previous = app::SetUnitFinders({});
  EXPECT_FALSE(app::GetUnitFinders().massStorageUnit().has_value());
  Describe({});
  kdx::Drives_t::Instance().Reset();
  const std::optional<app::MassStorageUnit_t> unit = app::GetUnitFinders().massStorageUnit();
  app::SetUnitFinders(previous);
  ASSERT_TRUE(unit.has_value());
  EXPECT_EQ(unit->unitId, kUnitId);
  EXPECT_EQ(unit->description, "Blue Drive");
  EXPECT_EQ(unit->drivePath, drive.string() + "/");
}

TEST_F(MassStorage, UnitsFoundButNoneWithTheUnitIdStopWith118) {
  Describe({}, 999);
  Run(File("new.kcd", "new"));
  EXPECT_FALSE(Done());
  EXPECT_EQ(Messages(), std::vector<std::wstring>{Text(app::kIdsNoAnswer)});
  EXPECT_TRUE(DriveFiles().empty());
}

}  // namespace
