// The mass-storage unit: its map images and map memory, the drive and
// mobile-PC strategies over folders standing for drives (paths, searches,
// free space, copies that never cut the file they replace, the directory
// file of a map image), the application started through the launcher seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_File.h"
#include "dsk/DSK_Media.h"
#include "fil/FIL_MemoryFile.h"
#include "glo/GLO_Exception.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_KMPDTransfer.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/transfer/KDX_MSDTransfer.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "thr/THR_CancelRequested.h"
#include "win/WIN_Error.h"
#include "win/WIN_File.h"

namespace {

namespace fs = std::filesystem;
using kdxtest::Drive_t;
using kdxtest::FaultyFiles_t;
using kdxtest::ImageFile;
using kdxtest::WidePath;

// Sets only the data types. Tests change other fields, such as version or displayName, on the
// returned copy before the description is written to the drive.
devfile::Description Unit(std::vector<devfile::DataType> dataTypes = {}) {
  devfile::Description d;
  d.dataTypes = std::move(dataTypes);
  return d;
}

// The unit reads its description from the file that Describe writes, so d must be complete before
// this call. The files pointer is passed on bare and not owned here, so a caller declares its
// FaultyFiles_t before the unit and it outlives the unit.
std::unique_ptr<kdx::KorvexMassStorage_t> OpenUnit(const Drive_t& drive, const devfile::Description& d,
                                               FaultyFiles_t* files = nullptr, const std::string& name = "Unit") {
  const std::wstring path = drive.Describe(d);
  return std::make_unique<kdx::KorvexMassStorage_t>(drive.Root(), glo::FromUtf8(name), path,
                                                     kdx::KorvexDeviceFileFactory_t(), files);
}

// ---------------------------------------------------------------------------
// Map images and map memory.

TEST(MassStorageImages, ASupplementaryImageBringsItsNumberedVariantsThatArePresentInOrder) {
  Drive_t drive;
  // The names are written out of order so that the order expected below has to come from the unit.
  // Numbers 0 and 10 are there to be left out, since variants run from 1 to 9.
  for (const char* name : {"KMAPSUPP.IMG", "KMAPSUPP9.IMG", "KMAPSUPP1.IMG", "KMAPSUPP0.IMG", "KMAPSUPP10.IMG"})
    drive.Write(std::string("KORVEX/") + name, "img");
  devfile::Description d = Unit({{"SupplementalMaps", {ImageFile("IMG", "/Korvex/", "kmapsupp")}}});
  const auto unit = OpenUnit(drive, d);
  // Variants 2 to 8 are absent and simply skipped. The description says kmapsupp, but the result
  // carries the upper-case names found on the drive.
  EXPECT_EQ(unit->GetMapImages(),
            (std::vector<std::wstring>{drive.Root() + L"KORVEX/KMAPSUPP.IMG", drive.Root() + L"KORVEX/KMAPSUPP1.IMG",
                                       drive.Root() + L"KORVEX/KMAPSUPP9.IMG"}));
  // A supplementary image must not show up among the base map images as well.
  EXPECT_TRUE(unit->GetBaseMapImages().empty());
}

TEST(MassStorageImages, AnImageIsFoundWithoutCaseAndGivenInTheDrivesSpelling) {
  Drive_t drive;
  drive.Write("Korvex/kmapsupp.img", "img");
  const auto unit = OpenUnit(drive, Unit({{"SupplementalMaps", {ImageFile("IMG", "/Korvex/", "kmapsupp")}}}));
  EXPECT_EQ(unit->GetMapImages(), (std::vector<std::wstring>{drive.Root() + L"Korvex/kmapsupp.img"}));
  // An image that is a link to a file elsewhere is not the drive's.
  Drive_t outside("outside");
  outside.Write("KMAPSUPP1.IMG", "img");
  // The link bears the name of variant 1, which would be listed if it were a regular file, so only
  // its being a link can keep it out of the result.
  fs::create_symlink(outside.dir / "KMAPSUPP1.IMG", drive.dir / "Korvex/KMAPSUPP1.IMG");
  EXPECT_EQ(unit->GetMapImages(), (std::vector<std::wstring>{drive.Root() + L"Korvex/kmapsupp.img"}));
}

TEST(MassStorageImages, ABuiltInPathKeepsItsCaseAndTwoFormatsOfOnePathGiveOneCandidate) {
  Drive_t drive;
  drive.Write("Korvex/kmapBltn.img", "img");
  drive.Write("Korvex/kmapBltn1.img", "img");
  // Both formats lead to Korvex/kmapBltn.img, so a list with a single entry shows that equal
  // candidates are merged and not reported once per format.
  const auto unit = OpenUnit(drive, Unit({{"BuiltInMaps",
                                       {ImageFile("IMG", "/Korvex/", "kmapBltn"),
                                        ImageFile("IMG-Format1", "/Korvex/", "kmapBltn")}}}));
  // No numbered variants for the built-in map.
  EXPECT_EQ(unit->GetMapImages(), (std::vector<std::wstring>{drive.Root() + L"Korvex/kmapBltn.img"}));
}

TEST(MassStorageImages, NumberedVariantsOfAPath) {
  // The root holds lower-case letters and comes back unchanged in the expected names, while the
  // part after it is put in upper case. Upper-casing the root too would break paths on a file
  // system that tells case apart.
  const std::wstring root = L"/media/u/CARD/";
  const struct {
    // A path without the extension is its own stem: Korvex/maps stays KORVEX/MAPS as the plain
    // name, and the extension is added only to the numbered ones, as in KORVEX/MAPS1.IMG.
    std::wstring path;
    std::vector<std::wstring> first;  // the path itself, then variant 1
    std::wstring ninth;
  } cases[] = {
      {root + L"Korvex/kmapsupp.img", {root + L"KORVEX/KMAPSUPP.IMG", root + L"KORVEX/KMAPSUPP1.IMG"},
       root + L"KORVEX/KMAPSUPP9.IMG"},
      {root + L"Korvex/maps", {root + L"KORVEX/MAPS", root + L"KORVEX/MAPS1.IMG"}, root + L"KORVEX/MAPS9.IMG"},
      // The first ".IMG" ends the stem.
      {root + L"a.img/b.img", {root + L"A.IMG/B.IMG", root + L"A1.IMG"}, root + L"A9.IMG"},
  };
  for (const auto& c : cases) {
    std::set<std::wstring> names;
    kdx::KorvexMassStorage_t::AddNumberedImageNames(root, c.path, L".IMG", names);
    // Ten names are the path itself and variants 1 to 9. Because names is a set, the count also
    // shows that no two of them coincide.
    EXPECT_EQ(names.size(), 10u);
    for (const std::wstring& name : c.first) EXPECT_EQ(names.count(name), 1u) << glo::ToUtf8(name);
    EXPECT_EQ(names.count(c.ninth), 1u);
  }
  // An empty path must add nothing at all; otherwise bare names such as 1.IMG directly under the
  // root would become candidates.
  std::set<std::wstring> none;
  kdx::KorvexMassStorage_t::AddNumberedImageNames(root, L"", L".IMG", none);
  EXPECT_TRUE(none.empty());
}

TEST(MassStorageMemory, TheRoomIsTheFreeSpaceAndTheImageAlreadyThere) {
  Drive_t drive;
  FaultyFiles_t files;
  // The rig reports this fixed figure as free space, so the sums below do not depend on the disk
  // the test runs on.
  files.freeSpace = 50'000'000;
  devfile::Description d = Unit({{"SupplementalMaps", {ImageFile("IMG", "/Korvex/", "kmapsupp")}}});
  const auto unit = OpenUnit(drive, d, &files);
  // With no image present yet, nothing is added to the free space. The value is optional, so it is
  // asserted to be set before Get is called.
  const glo::Optional_t<std::uint64_t> empty = unit->GetMapMemorySize();
  ASSERT_TRUE(empty.IsSet());
  EXPECT_EQ(empty.Get(), 50'000'000u);
  // A new image replaces the old one, so the old one's size counts as room: 50,000,000 + 1,234 =
  // 50,001,234. The file name differs in case from the description and is still found.
  drive.Write("Korvex/KMAPSUPP.IMG", std::string(1234, 'x'));
  EXPECT_EQ(unit->GetMapMemorySize().Get(), 50'001'234u);
}

TEST(MassStorageMemory, WithoutASupplementaryLocationItFailsWithAnEmptyMessage) {
  Drive_t drive;
  // The only location described is for GPS data, so there is no place for a supplementary map
  // whose room could be measured.
  const auto unit = OpenUnit(drive, Unit({{"GPSData", {ImageFile("GPX", "/Korvex/GPX/", "Current")}}}));
  try {
    unit->GetMapMemorySize();
    FAIL() << "no failure";
  } catch (const glo::CommunicationsError_t& e) {
    // The handler also takes classes derived from CommunicationsError_t, so the cast is needed to
    // show that this is not the mass-storage exception.
    EXPECT_EQ(dynamic_cast<const kdx::MSTORException_t*>(&e), nullptr);
    EXPECT_EQ(e.GetMessage(), L"");
  }
}

TEST(MassStorageDevice, NameOptionsAndAMissingDescription) {
  Drive_t drive;
  devfile::Description named = Unit();
  // The display name in the description wins over the name "Unit" that OpenUnit passes to the
  // constructor.
  named.displayName = "Trail Unit Blue";
  const auto blue = OpenUnit(drive, named);
  EXPECT_EQ(blue->GetName(), L"Trail Unit Blue");
  EXPECT_EQ(blue->GetUnitId(), 12345u);
  // Without the device extension the description gives no display name.
  devfile::Description plain = Unit();
  // With no display name to read, the unit falls back to the name it was constructed with, here
  // one with an apostrophe that must come through unchanged.
  plain.version = 3;
  plain.deviceExtension = false;
  const auto unit = OpenUnit(drive, plain, nullptr, "Finder's name");
  EXPECT_EQ(unit->GetName(), L"Finder's name");
  // The answer is no for the empty set, for a single kind and for several kinds together.
  for (const kdx::TransferKinds_t& kinds : {kdx::TransferKinds_t{}, kdx::TransferKinds_t{0}, kdx::TransferKinds_t{0, 2, 5, 14, 19}})
    EXPECT_FALSE(unit->HasTransferOptions(kinds));
  EXPECT_FALSE(unit->HasTransferOptions(kdx::TransferKind_t{2}));
  EXPECT_FALSE(unit->OptionsDialogIsEmpty());
  EXPECT_EQ(unit->GetDeviceRoot(), drive.Root());
  // A unit cannot exist without its description: the constructor itself throws when the file is
  // not there, so no half-built unit is left to handle.
  EXPECT_THROW(kdx::KorvexMassStorage_t(drive.Root(), L"Unit", drive.Root() + L"Korvex/Missing.xml",
                                        kdx::KorvexDeviceFileFactory_t()),
               glo::Assert_t);
}

TEST(MassStorageDevice, LocationsThatLeaveTheDriveAreRefusedAndNeverListed) {
  Drive_t outside("outside");
  outside.Write("KMAPSUPP.IMG", "img");
  Drive_t drive;
  // The climb names the outside folder as a sibling of the drive's folder. KMAPSUPP.IMG really
  // exists there, so a unit that followed the path would have an image to list.
  const std::string climb = "/../" + outside.dir.filename().string() + "/";
  devfile::File anyName = ImageFile("GPX", "/Korvex/GPX/", "");
  // Without a base name of its own, this location takes the name the caller passes, which opens a
  // second way for a path to climb.
  anyName.baseName.reset();
  const auto unit = OpenUnit(drive, Unit({{"SupplementalMaps", {ImageFile("IMG", climb, "kmapsupp")}},
                                      {"GPSData", {ImageFile("GPX", "/Korvex/GPX/", "Current")}},
                                      {"CustomPOI", {anyName}}}));
  // The one bad location shows in three ways: asking for its path throws, listing images leaves it
  // out without failing, and the memory size fails because no usable location remains.
  EXPECT_THROW(unit->GetLocationPath(L"SupplementalMaps", L"IMG", L"Korvex", L"Temp", 0), kdx::MSTORException_t);
  EXPECT_TRUE(unit->GetMapImages().empty());
  EXPECT_THROW(unit->GetMapMemorySize(), glo::CommunicationsError_t);
  // The description's base name Current wins over the caller's Temp. The format GPX selects the
  // location but does not supply the extension, which is why the path ends in .img.
  EXPECT_EQ(unit->GetLocationPath(L"GPSData", L"GPX", L"Korvex", L"Temp", 0), drive.Root() + L"Korvex/GPX/Current.img");
  // A caller's base name cannot climb either.
  EXPECT_EQ(unit->GetLocationPath(L"CustomPOI", L"GPX", L"Korvex", L"Lake", 0), drive.Root() + L"Korvex/GPX/Lake.img");
  EXPECT_THROW(unit->GetLocationPath(L"CustomPOI", L"GPX", L"Korvex", L"../../Lake", 0), kdx::MSTORException_t);
  // The outside folder still holds just the file put there at the start, so none of the refused
  // calls created anything in it.
  EXPECT_TRUE(outside.List("").size() == 1);
}

// ---------------------------------------------------------------------------
// Paths and searches of the strategies.

TEST(DriveStrategy, DevicePathsUnderTheRoot) {
  Drive_t drive;
  // These folders exist in upper case so that the cases below can tell a component found on the
  // drive, which takes the drive's spelling, from one kept as the caller wrote it.
  fs::create_directories(drive.dir / "KORVEX/GPX");
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit");
  const std::wstring root = drive.Root();
  // The root ends in a slash, so a location's first leading separator is dropped before joining.
  // Backslashes count as separators, a "." component vanishes, and a wildcard in the last
  // component passes through untouched.
  const struct {
    std::wstring location;
    std::wstring path;
  } cases[] = {
      {L"Korvex/x.gpx", root + L"KORVEX/x.gpx"},
      {L"/Korvex/x.gpx", root + L"KORVEX/x.gpx"},
      {L"\\Korvex\\x.gpx", root + L"KORVEX/x.gpx"},
      // Only the first of two leading separators is the location's own.
      {L"//Korvex/x.gpx", root + L"/KORVEX/x.gpx"},
      {L"/korvex/gpx/New.gpx", root + L"KORVEX/GPX/New.gpx"},
      // A component not there yet is kept as written.
      {L"/Korvex/Photos/a.jpg", root + L"KORVEX/Photos/a.jpg"},
      {L"/Korvex/./GPX/*.gpx", root + L"KORVEX/GPX/*.gpx"},
      {L"", root},
  };
  for (const auto& c : cases) EXPECT_EQ(strategy.ToDevicePath(c.location), c.path) << glo::ToUtf8(c.location);
  // A ".." is refused wherever it stands, even as the last component and even behind backslashes.
  // A colon is refused both as a drive letter and inside a file name.
  for (const wchar_t* refused : {L"../x", L"/Korvex/../../etc/passwd", L"Korvex/..", L"/C:/x", L"/Korvex/a:b",
                                 L"\\..\\x"})
    EXPECT_THROW(strategy.ToDevicePath(refused), kdx::MSTORException_t) << glo::ToUtf8(refused);
  // A symbolic link on the drive could lead anywhere.
  Drive_t outside("outside");
  outside.Write("secret.txt", "secret");
  // The folder link and the file link both sit in real folders of the drive, so a check of the
  // path's text alone would let them pass.
  fs::create_directory_symlink(outside.dir, drive.dir / "KORVEX/Linked");
  fs::create_symlink(outside.dir / "secret.txt", drive.dir / "KORVEX/GPX/secret.gpx");
  // The three cases are a new file below a linked folder, the linked folder itself written in
  // another case, and a linked file. The second one shows that the link check works on the entry
  // found on the drive and not on the caller's spelling.
  for (const wchar_t* linked : {L"/Korvex/Linked/new.gpx", L"/Korvex/linked", L"/KORVEX/GPX/secret.gpx"})
    EXPECT_THROW(strategy.ToDevicePath(linked), kdx::MSTORException_t) << glo::ToUtf8(linked);
  // The root is taken off but a leading slash stays, giving a location that ToDevicePath accepts
  // again, as the round trip on the next line shows.
  EXPECT_EQ(strategy.FromDevicePath(root + L"KORVEX/GPX/a.gpx"), L"/KORVEX/GPX/a.gpx");
  EXPECT_EQ(strategy.ToDevicePath(strategy.FromDevicePath(root + L"KORVEX/GPX/a.gpx")), root + L"KORVEX/GPX/a.gpx");
  // A path that does not lie under the root has nothing to strip and is returned as it is.
  EXPECT_EQ(strategy.FromDevicePath(L"/elsewhere/a.gpx"), L"/elsewhere/a.gpx");

  // This strategy is built from a name only and has no root to put in front, so it is given full
  // local paths. Spelling is still matched to the disk and ".." is still refused.
  kdx::KMPDTransfer_t mobile(L"Korvex Mobile PC");
  EXPECT_EQ(mobile.ToDevicePath(WidePath(drive.dir) + L"/korvex/gpx/a.gpx"), root + L"KORVEX/GPX/a.gpx");
  EXPECT_THROW(mobile.ToDevicePath(WidePath(drive.dir) + L"/../x"), kdx::MSTORException_t);
}

TEST(DriveStrategy, ExistsAndAGoneMedium) {
  Drive_t drive;
  drive.Write("Korvex/GPX/Current.gpx", "gpx");
  FaultyFiles_t files;
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_TRUE(strategy.Exists(drive.Root() + L"Korvex/GPX/Current.gpx", cancel, false));
  // The last component may be a wildcard; one matching file is enough for a yes.
  EXPECT_TRUE(strategy.Exists(drive.Root() + L"Korvex/GPX/*.gpx", cancel, false));
  // A missing folder on the way is an ordinary no and not a failure. Only an error of the medium,
  // as set up below, may throw.
  EXPECT_FALSE(strategy.Exists(drive.Root() + L"Korvex/Missing/Current.gpx", cancel, false));
  // A folder is no file.
  EXPECT_FALSE(strategy.Exists(drive.Root() + L"Korvex/GPX", cancel, false));
  // Answering false here would tell the caller that the file is absent when in fact the drive
  // could not be read, so the error has to surface as an exception.
  files.faults.FailSearch(ENOMEDIUM);
  try {
    strategy.Exists(drive.Root() + L"Korvex/GPX/Current.gpx", cancel, false);
    FAIL() << "no failure";
  } catch (const kdx::MSTORTroubleCommunicating_t& e) {
    EXPECT_EQ(e.GetDetail(), win::GetSystemErrorText(win::kErrorNotReady));
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(e.GetDetail().empty());
  }
}

TEST(DriveStrategy, AvailableSpaceCountsWhatACopyReplaces) {
  Drive_t drive;
  drive.Write("Korvex/GPX/a.gpx", std::string(100, 'a'));
  // The upper-case extension must still match *.gpx below, while c.txt with its 7 bytes must not
  // be counted.
  drive.Write("Korvex/GPX/b.GPX", std::string(20, 'b'));
  drive.Write("Korvex/GPX/c.txt", std::string(7, 'c'));
  FaultyFiles_t files;
  files.freeSpace = 1000;
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
  const std::wstring gpx = drive.Root() + L"Korvex/GPX/";
  // A target that does not exist yet, or whose folder does not exist, replaces nothing and gets
  // the bare 1,000.
  EXPECT_EQ(strategy.GetAvailableSpace(gpx + L"new.gpx").Get(), 1000u);
  EXPECT_EQ(strategy.GetAvailableSpace(drive.Root() + L"Nowhere/new.gpx").Get(), 1000u);
  EXPECT_EQ(strategy.GetAvailableSpace(gpx + L"a.gpx").Get(), 1100u);
  // A wildcard counts all the files it matches: 1,000 + 100 + 20 = 1,120.
  EXPECT_EQ(strategy.GetAvailableSpace(gpx + L"*.gpx").Get(), 1120u);
  // When the search itself fails, the size of what would be replaced is unknown, so the call
  // throws and does not fall back to the bare free space.
  files.faults.FailSearch(ENOMEDIUM);
  EXPECT_THROW(strategy.GetAvailableSpace(gpx + L"a.gpx"), kdx::MSTORTroubleCommunicating_t);
}

TEST(DriveStrategy, FoldersForAFileAndTheSupplementaryPath) {
  Drive_t drive;
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit");
  // The path names a file, but only the folders above it are made. The second, identical call
  // checks that folders already present are no error.
  strategy.CreateFolderFor(drive.Root() + L"Korvex/GPX/Archive/a.gpx");
  EXPECT_TRUE(fs::is_directory(drive.dir / "Korvex/GPX/Archive"));
  strategy.CreateFolderFor(drive.Root() + L"Korvex/GPX/Archive/a.gpx");
  drive.Write("Korvex/Plain", "a file where a folder should be");
  EXPECT_THROW(strategy.CreateFolderFor(drive.Root() + L"Korvex/Plain/a.gpx"), kdx::MSTORTroubleCommunicating_t);
  // The description lists IMG-Format2 first, whereas the call below asks for IMG first. The
  // expected kmapsupp shows that the caller's order of preference decides.
  const auto unit = OpenUnit(drive, Unit({{"SupplementalMaps", {ImageFile("IMG-Format2", "/Korvex/", "gmapsupp"),
                                                            ImageFile("IMG", "/Korvex/", "kmapsupp")}}}));
  EXPECT_EQ(strategy.GetSupplementalMapsPath(unit->GetDescription(), {L"IMG", L"IMG-Format2"}, 0),
            drive.Root() + L"Korvex/kmapsupp.img");
  // If none of the wanted formats is described there is no path to return, and the call asserts
  // instead of giving an empty one.
  EXPECT_THROW(strategy.GetSupplementalMapsPath(unit->GetDescription(), {L"JNX"}, 0), glo::Assert_t);
}

// ---------------------------------------------------------------------------
// Receiving and the directory file of a map image.

TEST(DriveStrategy, ReceivesSetTheirPhasesWithTwoStepsMore) {
  Drive_t drive;
  const std::string bytes(3000, 'r');
  drive.Write("Korvex/GPX/Current.gpx", bytes);
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit");
  thr::CancelRequestedFunctor_t cancel;
  const fs::path local = vdtest::MakeTempDir("local") / "received.gpx";
  // Selects which of the two receive calls is made and the phase that call must set; everything
  // else about the two is expected to be equal.
  const struct {
    bool mstor;
    int phase;
  } cases[] = {{false, 12}, {true, 5}};
  for (const auto& c : cases) {
    kdxtest::RecordingProgress_t progress;
    if (c.mstor)
      strategy.ReceiveFileMstor(drive.Root() + L"Korvex/GPX/Current.gpx", WidePath(local), progress, cancel);
    else
      strategy.ReceiveFile(drive.Root() + L"Korvex/GPX/Current.gpx", WidePath(local), progress, cancel);
    EXPECT_EQ(progress.Phases(), (std::vector<int>{c.phase}));
    // The total is the 3,000 bytes plus two steps. The receive moves the position only by the
    // bytes, so it ends at 3,000 and the two steps remain open afterwards.
    EXPECT_EQ(progress.GetTotal(), 3002u);
    EXPECT_EQ(progress.GetPosition(), 3000u);
    EXPECT_EQ(vdtest::ReadFileBytes(local), bytes);
  }
  // A missing source file surfaces as the file layer's own error and not as a mass-storage
  // exception.
  kdxtest::RecordingProgress_t progress;
  EXPECT_THROW(strategy.ReceiveFile(drive.Root() + L"Korvex/none.gpx", WidePath(local), progress, cancel),
               win::FileError_t);
}

// An image whose first partition holds these files.
void WriteImage(const fs::path& path, const std::vector<std::pair<std::wstring, std::string>>& files) {
  // The plain pointer is kept beside the owning one because GetBytes is called through the
  // concrete type at the end. It stays valid as long as held does, which is declared outside the
  // inner scope for that reason.
  auto* media = new dsk::MemoryMedia_t(L"image", 1u << 20);
  glo::SmartPtr_t<dsk::Media_t> held(media);
  {
    glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(held, dsk::Disk_t::kUpdate, dsk::Geometry_t{1, 63, 32}));
    // The partition takes all the free blocks and is the only one made, so the files below go into
    // partition 0.
    disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
    for (const auto& [name, bytes] : files) {
      dsk::File_t file(name, disk->GetPartition(0).GetDirectory(), dsk::File_t::kWrite, *disk);
      file.Open();
      file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
      file.Close();
    }
    // Each file is closed before the disk, and the disk is closed and released before the bytes
    // are taken, so what is written out is the finished image.
    disk->Close();
  }
  vdtest::WriteFileBytes(path, std::string(media->GetBytes().begin(), media->GetBytes().end()));
}

TEST(DriveStrategy, TheDirectoryFileComesOutOfAMapImageOnlyUnderItsExactName) {
  Drive_t drive;
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit");
  thr::CancelRequestedFunctor_t cancel;
  const fs::path local = vdtest::MakeTempDir("local") / "VARDENTI.VDT";
  // The name differs from VARDENTI.VDT only in case. Unlike device paths, names inside an image
  // are compared exactly, so nothing is extracted; that is no error, and no local file appears.
  WriteImage(drive.dir / "lower.img", {{L"00001234.IMG", "map"}, {L"vardenti.vdt", "lower"}});
  strategy.ExtractDirectoryFile(drive.Root() + L"lower.img", WidePath(local), cancel);
  EXPECT_FALSE(fs::exists(local));
  WriteImage(drive.dir / "kmapsupp.img", {{L"00001234.IMG", "map"}, {L"VARDENTI.VDT", "directory"}});
  strategy.ExtractDirectoryFile(drive.Root() + L"kmapsupp.img", WidePath(local), cancel);
  EXPECT_EQ(vdtest::ReadFileBytes(local), "directory");
  // Content that cannot be read as an image and an image that is not there are told apart by their
  // exception types.
  drive.Write("notanimage.img", std::string(4096, 'z'));
  EXPECT_THROW(strategy.ExtractDirectoryFile(drive.Root() + L"notanimage.img", WidePath(local), cancel),
               kdx::MSTORBadStream_t);
  EXPECT_THROW(strategy.ExtractDirectoryFile(drive.Root() + L"missing.img", WidePath(local), cancel),
               kdx::MSTORFileNotFound_t);
}

// ---------------------------------------------------------------------------
// Copies to the device.

enum class Source_t { kFile, kStream };

// Sends size bytes of a fresh source to the device path.
void Send(kdx::MSDTransfer_t& strategy, Source_t kind, const std::string& bytes, const std::wstring& target,
          thr::CancelRequested_t& cancel, kdx::Progress_t& progress) {
  // The two kinds reach the device through different calls, SendStream and SendFile, and the tests
  // below run both to hold them to the same promises.
  if (kind == Source_t::kStream) {
    fil::MemoryFile_t source(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    strategy.SendStream(source, target, progress, cancel);
    return;
  }
  const fs::path path = vdtest::MakeTempDir("source") / "source.bin";
  vdtest::WriteFileBytes(path, bytes);
  // SendFile takes a file that is already open, so the bytes are first stored in a new temporary
  // folder and then opened for reading.
  win::File_t source(WidePath(path), win::kGenericRead, win::kOpenExisting);
  strategy.SendFile(source, target, progress, cancel);
}

// The tests derive their sizes from this so that the number of writes is known for either kind;
// for example, a source of one chunk plus 10 bytes takes two writes.
std::uint32_t Chunk(Source_t kind) {
  return kind == Source_t::kFile ? kdx::FileTransfer_t::kFileChunk : kdx::FileTransfer_t::kStreamChunk;
}

TEST(DeviceCopies, ACopyReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  for (Source_t kind : {Source_t::kFile, Source_t::kStream}) {
    Drive_t drive;
    drive.Write("KORVEX/GPX/CURRENT.GPX", "old");
    FaultyFiles_t files;
    kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
    thr::CancelRequestedFunctor_t cancel;
    kdxtest::RecordingProgress_t progress;
    // Two full chunks and 17 bytes make three writes, the last one short, which covers the
    // remainder as well as the full chunks.
    const std::string bytes(Chunk(kind) * 2 + 17, 'n');
    progress.SetPhase(ioa::Phase_t::kMapData, static_cast<unsigned>(bytes.size()));
    // The target in another case is the drive's file.
    Send(strategy, kind, bytes, strategy.ToDevicePath(L"/Korvex/GPX/current.gpx"), cancel, progress);
    // A single entry in the drive's own spelling shows both that no second file current.gpx was
    // made beside it and that the temporary file is gone.
    EXPECT_EQ(drive.List("KORVEX/GPX"), (std::vector<std::string>{"CURRENT.GPX"}));
    EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "KORVEX/GPX/CURRENT.GPX"), bytes);
    EXPECT_EQ(progress.GetPosition(), bytes.size());
    // The temporary file sat beside the target, its name ending in "~".
    ASSERT_EQ(files.created.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the prefix:
    // the target's folder, a dot, then the target's name and another dot.
    EXPECT_EQ(files.created[0].rfind(drive.Root() + L"KORVEX/GPX/.CURRENT.GPX.", 0), 0u);
    EXPECT_EQ(files.created[0].back(), L'~');
    // The old file was not removed beforehand; the finished temporary file took its place by
    // renaming, so at no moment was the target missing.
    EXPECT_TRUE(files.removed.empty());
    // A new file is made as well.
    Send(strategy, kind, "fresh", drive.Root() + L"KORVEX/GPX/New.gpx", cancel, progress);
    EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "KORVEX/GPX/New.gpx"), "fresh");
  }
}

TEST(DeviceCopies, AFailedOrCancelledCopyLeavesTheOldFileAsItWas) {
  const std::string old(5000, 'o');
  enum class Fault_t { kEio, kNoSpace, kCut, kRename, kCancel };
  // For the write faults nth is the number of the write that goes wrong. For a cancel it is the
  // number of the progress step that signals it, and for a failed rename it has no effect.
  const struct {
    Fault_t fault;
    int nth;
  } cases[] = {{Fault_t::kEio, 1},     {Fault_t::kEio, 2}, {Fault_t::kEio, 3}, {Fault_t::kNoSpace, 2},
               {Fault_t::kNoSpace, 3}, {Fault_t::kCut, 1}, {Fault_t::kCut, 3}, {Fault_t::kRename, 1},
               {Fault_t::kCancel, 1},  {Fault_t::kCancel, 2}};
  for (Source_t kind : {Source_t::kFile, Source_t::kStream}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " fault " << int(c.fault) << " at " << c.nth);
      Drive_t drive;
      drive.Write("Korvex/kmapsupp.img", old);
      FaultyFiles_t files;
      // With room for the old and the new file together, the copy has no cause to remove the old
      // one first, and that is what allows it to survive each fault.
      files.freeSpace = 100'000'000;  // room for both
      kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
      thr::CancelRequestedFunctor_t cancel;
      kdxtest::RecordingProgress_t progress;
      switch (c.fault) {
        case Fault_t::kEio: files.faults.FailWrite(c.nth, EIO); break;
        case Fault_t::kNoSpace: files.faults.FailWrite(c.nth, ENOSPC); break;
        case Fault_t::kCut: files.faults.CutWrite(c.nth); break;
        // By the time of the rename all the data has been written, so this covers a failure at the
        // very last step.
        case Fault_t::kRename: files.faults.FailRename(EIO); break;
        case Fault_t::kCancel: break;
      }
      // Cancelled by the progress after the chunks before the nth.
      struct CancellingProgress_t : kdxtest::RecordingProgress_t {
        // The base class records the step first, then the count decides: with a limit of 2 the
        // signal is given during the second call. In the cases without a cancel the pointer stays
        // null and this only records.
        void Advance(unsigned delta) override {
          kdxtest::RecordingProgress_t::Advance(delta);
          if (++advances >= limit && cancel) cancel->Signal();
        }
        int advances = 0;
        int limit = 0;
        thr::CancelRequested_t* cancel = nullptr;
      } cancelling;
      if (c.fault == Fault_t::kCancel) {
        cancelling.limit = c.nth;
        cancelling.cancel = &cancel;
      }
      // Five bytes less than three chunks gives exactly three writes, so a fault at the third
      // write hits the last, shorter one.
      const std::string bytes(Chunk(kind) * 3 - 5, 'n');
      const std::wstring target = drive.Root() + L"Korvex/kmapsupp.img";
      try {
        Send(strategy, kind, bytes, target, cancel, cancelling);
        // A cancelled copy returns normally instead of throwing, so only the cancel cases may get
        // here; for the others, reaching this line means the fault went unnoticed.
        EXPECT_EQ(c.fault, Fault_t::kCancel) << "no failure";
      } catch (const kdx::MSTORTroubleCommunicating_t& e) {
        // This handler has to stand before the one for MSTORException_t, which would otherwise
        // take these failures too and hide the system text.
        EXPECT_TRUE(c.fault == Fault_t::kEio || c.fault == Fault_t::kNoSpace || c.fault == Fault_t::kRename);
        // A full disk keeps its own text; an I/O error and a failed rename, both set up with EIO,
        // share the general failure text.
        const unsigned code = c.fault == Fault_t::kNoSpace ? win::kErrorDiskFull : win::kErrorGenFailure;
        EXPECT_EQ(e.GetDetail(), win::GetSystemErrorText(code));
      } catch (const kdx::MSTORException_t&) {
        // A write cut short comes with no system error, so it arrives as the plain mass-storage
        // exception.
        EXPECT_EQ(c.fault, Fault_t::kCut);
      }
      // Whatever the fault, the folder must hold the old file alone, with no temporary file beside
      // it and its 5,000 bytes unchanged.
      EXPECT_EQ(drive.List("Korvex"), (std::vector<std::string>{"kmapsupp.img"}));
      EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "Korvex/kmapsupp.img"), old);
    }
  }
}

TEST(DeviceCopies, RoomOnlyByCountingTheOldFileRemovesItFirstAndAFailureLeavesNoFile) {
  for (Source_t kind : {Source_t::kFile, Source_t::kStream}) {
    for (bool fail : {false, true}) {
      Drive_t drive;
      const std::string old(4000, 'o');
      drive.Write("Korvex/kmapsupp.img", old);
      FaultyFiles_t files;
      const std::string bytes(Chunk(kind) + 10, 'n');
      // The source is one chunk plus 10 bytes, so the free space falls 1,000 short of it. Adding
      // the old file's 4,000 leaves 3,000 to spare, so the copy fits only if the old file goes
      // first.
      files.freeSpace = bytes.size() - 1000;  // enough only with the old file's 4000
      // The second write carries the last 10 bytes, so the failure comes when the old file is
      // already gone and most of the new one is on the drive.
      if (fail) files.faults.FailWrite(2, ENOSPC);
      kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
      thr::CancelRequestedFunctor_t cancel;
      kdxtest::RecordingProgress_t progress;
      const std::wstring target = drive.Root() + L"Korvex/kmapsupp.img";
      if (fail) {
        EXPECT_THROW(Send(strategy, kind, bytes, target, cancel, progress), kdx::MSTORTroubleCommunicating_t);
        // The old file cannot be brought back at this point, and a partial image under its name
        // would look like a whole one, so nothing may remain.
        EXPECT_TRUE(drive.List("Korvex").empty());
      } else {
        Send(strategy, kind, bytes, target, cancel, progress);
        EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "Korvex/kmapsupp.img"), bytes);
        EXPECT_EQ(drive.List("Korvex"), (std::vector<std::string>{"kmapsupp.img"}));
      }
      // The first removal must be the target itself, in both outcomes; on failure, further
      // removals may follow.
      EXPECT_EQ(files.removed.front(), target);
    }
  }
}

TEST(DeviceCopies, AShortWriteIsAMassStorageFailureAndEioCarriesTheSystemsText) {
  Drive_t drive;
  FaultyFiles_t files;
  kdx::MSDTransfer_t strategy(drive.Root(), L"Unit", &files);
  thr::CancelRequestedFunctor_t cancel;
  kdxtest::RecordingProgress_t progress;
  fs::create_directories(drive.dir / "Korvex");
  files.faults.CutWrite(1);
  try {
    Send(strategy, Source_t::kStream, "bytes", drive.Root() + L"Korvex/a.gpx", cancel, progress);
    FAIL() << "no failure";
  } catch (const kdx::MSTORTroubleCommunicating_t&) {
    FAIL() << "a short write has no system text";
  } catch (const kdx::MSTORException_t& e) {
    EXPECT_EQ(e.GetMessage(), L"");
  }
  // The cut is cleared before the next fault is set, so that the second copy meets the I/O error
  // alone.
  files.faults.Clear();
  files.faults.FailWrite(1, EIO);
  try {
    Send(strategy, Source_t::kFile, "bytes", drive.Root() + L"Korvex/a.gpx", cancel, progress);
    FAIL() << "no failure";
  } catch (const kdx::MSTORTroubleCommunicating_t& e) {
    EXPECT_EQ(e.GetDetail(), win::GetSystemErrorText(win::kErrorGenFailure));
  }
  // There was no old file here, so after both failures the folder must be empty: neither a partial
  // a.gpx nor a temporary file is left.
  EXPECT_TRUE(drive.List("Korvex").empty());
}

// ---------------------------------------------------------------------------
// The mobile PC.

TEST(MobilePc, TheApplicationIsStartedForEachDirectionAndToLeave) {
  Drive_t folder("mobilepc");
  devfile::Description d = Unit();
  d.version = 3;
  d.deviceExtension = false;
  // The application is given as a file URL. The launcher must receive a plain path, so %20 has
  // become a space in the starts expected below.
  d.rootExtensions = {devfile::AppPath("file:///opt/Korvex%20Nav/nav")};
  kdxtest::RecordingLauncher_t launcher;
  kdx::KorvexMassStorage_t unit(L"Korvex Mobile PC", folder.Describe(d, "KorvexDevice.XML"),
                                kdx::KorvexDeviceFileFactory_t(), nullptr, &launcher);
  kdx::MSTORTransferIntf_t& strategy = unit.GetStrategy();
  // The second argument is the direction: 0 starts the application with the import argument, 1
  // with the export argument. EndTransfer uses the same exit argument after either.
  strategy.BeginTransfer(unit.GetDescription(), 0);
  strategy.EndTransfer();
  strategy.BeginTransfer(unit.GetDescription(), 1);
  // Three starts have been made by now, so the fourth, the one for leaving, fails. The launcher
  // records it all the same, which is why four starts are expected.
  launcher.failAfter = 3;
  strategy.EndTransfer();  // its failure is ignored
  using S = kdxtest::RecordingLauncher_t::Start_t;
  EXPECT_EQ(launcher.starts, (std::vector<S>{{L"/opt/Korvex Nav/nav", {L"-entergpximport"}},
                                             {L"/opt/Korvex Nav/nav", {L"-exitgpx"}},
                                             {L"/opt/Korvex Nav/nav", {L"-entergpxexport"}},
                                             {L"/opt/Korvex Nav/nav", {L"-exitgpx"}}}));
  // Now the start on entering fails, and that does throw: a transfer cannot go on without the
  // application, whereas a failed exit comes after the work is done.
  launcher.failAfter = 0;
  EXPECT_THROW(strategy.BeginTransfer(unit.GetDescription(), 0), kdx::MSTORException_t);
  EXPECT_EQ(strategy.GetDevicePath(), L"Korvex Mobile PC");

  // Without a named application nothing is started.
  kdxtest::RecordingLauncher_t idle;
  // This description goes into a folder of its own so that it does not overwrite the one written
  // for the first unit.
  kdx::KorvexMassStorage_t bare(L"Korvex Mobile PC", folder.Describe(Unit(), "Other/KorvexDevice.XML"),
                                kdx::KorvexDeviceFileFactory_t(), nullptr, &idle);
  bare.GetStrategy().BeginTransfer(bare.GetDescription(), 1);
  bare.GetStrategy().EndTransfer();
  EXPECT_TRUE(idle.starts.empty());
}

TEST(MobilePc, TheSystemLauncherStartsOnlyAnExecutableFileWithItsArguments) {
  Drive_t folder("launch");
  const fs::path marker = folder.dir / "marker";
  // The script writes its first argument to the marker file, which lets the test see exactly what
  // the started program was given.
  const fs::path script = folder.Write("nav", "#!/bin/sh\necho \"$1\" > '" + marker.string() + "'\n");
  kdx::ProgramLauncherIntf_t& launcher = kdx::GetSystemLauncher();
  EXPECT_FALSE(launcher.Start(WidePath(script), {L"-exitgpx"}));  // not executable yet
  fs::permissions(script, fs::perms::owner_all);
  // A bare name, a folder and a missing file are all turned down with false and no exception. The
  // folder matters because it can carry execute permission without being a program.
  EXPECT_FALSE(launcher.Start(L"nav", {L"-exitgpx"}));
  EXPECT_FALSE(launcher.Start(WidePath(folder.dir), {L"-exitgpx"}));
  EXPECT_FALSE(launcher.Start(WidePath(folder.dir / "missing"), {L"-exitgpx"}));
  // The argument contains a space and a semicolon. It must arrive as one piece, which it would not
  // if the command line were put together and handed to a shell.
  ASSERT_TRUE(launcher.Start(WidePath(script), {L"-entergpx; touch pwned"}));
  // Start returns without waiting for the program, so the marker is polled for up to 500 times 10
  // ms, about 5 seconds. The loop waits for content, because the shell creates the file empty
  // before echo fills it.
  for (int i = 0; i < 500 && vdtest::ReadFileBytes(marker).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(vdtest::ReadFileBytes(marker), "-entergpx; touch pwned\n");
  EXPECT_FALSE(fs::exists(folder.dir / "pwned"));
}

TEST(MobilePc, AWaitingExistsReturnsOnlyOnceTheFileHasGrownAndACancelEndsIt) {
  Drive_t folder("export");
  kdx::KMPDTransfer_t strategy(L"Korvex Mobile PC");
  const fs::path exported = folder.dir / "GPX/export.gpx";
  // The folder must exist before the wait begins, since ToDevicePath can match gpx to GPX only if
  // it finds it on the disk.
  fs::create_directories(exported.parent_path());
  thr::CancelRequestedFunctor_t cancel;
  // With the last argument false the call does not wait and reports the missing file at once.
  EXPECT_FALSE(strategy.Exists(WidePath(exported), cancel, false));
  std::atomic<bool> grown{false};
  // The file first appears empty, as it does while an application is still exporting, and gets its
  // content 700 ms later. The flag is set before the content is written; set afterwards, the
  // waiting call could return before it and the check would fail at random.
  std::thread writer([&] {
    vdtest::WriteFileBytes(exported, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    grown = true;
    vdtest::WriteFileBytes(exported, "<gpx/>");
  });
  // The folder and the extension are written in another case and the name is a wildcard, so the
  // wait has to find the file by pattern and without regard to case.
  EXPECT_TRUE(strategy.Exists(strategy.ToDevicePath(WidePath(folder.dir) + L"/gpx/*.GPX"), cancel, true));
  EXPECT_TRUE(grown);
  EXPECT_GT(fs::file_size(exported), 0u);
  writer.join();

  // The file asked for below never appears, so the signal from this thread is the only thing that
  // can end the wait.
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.Signal();
  });
  // A cancelled wait throws Terminate_t. It cannot simply return, because false would read as an
  // answer about the file.
  EXPECT_THROW(strategy.Exists(WidePath(folder.dir) + L"/GPX/never.gpx", cancel, true), glo::Terminate_t);
  canceller.join();
}

}  // namespace
