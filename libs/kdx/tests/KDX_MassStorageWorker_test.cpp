// The mass-storage worker's own send and receive, against units written by
// devsim on folders standing for drives and a product installed by prodkit
// with a tile image from mapkit: where the map image and the lane-assist
// files go, the user-data format, the space messages, what a receive brings
// back and what it drops.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "devsim/DevSimMassStorage.h"
#include "devsim/DevSimProfile.h"
#include "dio/DIO_AccessPoint.h"
#include "err/ERR_FatalDialog.h"
#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_MSTORXferThread.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kml/KML_Schemas.h"
#include "support/DeviceRoundTrip.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "prodkit/ProdKit.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "win/WIN_ResourceString.h"
#include "win/WIN_TempFile.h"

namespace {

namespace fs = std::filesystem;
using kdxtest::Drive_t;
using kdxtest::FaultyFiles_t;
using Kinds = kdx::DataKinds_t;

// The product number carries its family in the upper 16 bits and its own index in the lower: 21 <<
// 16 | 4 = 1376260. Tests compare this value with the productId of a received map, so family and
// product have to be changed together.
constexpr std::uint16_t kWorkerFamily = 21;
constexpr std::uint32_t kWorkerProduct = (std::uint32_t(kWorkerFamily) << 16) | 4;
constexpr std::uint32_t kWorkerTile = 2001;
// kGpxData and kNavExport are built from these strings while the program starts. Objects of one
// file are initialised in the order of their definition, so these two have to stay above them.
const std::string kWorkerGpx = glo::ToUtf8(gpxex::kGpx11Namespace);
const std::string kWorkerSwx = glo::ToUtf8(gpxex::kSwxNamespace);

// Expected texts are read from the program's own string resources, so a reworded message doesn't
// break a test; only a different message number does. The text comes unformatted, so messages with
// an argument are built with Format where they are needed.
std::wstring WorkerText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// One product of one tile, its family with a map index and, when asked, a
// lane-assist file of that many bytes; the product directory reads it.
struct InstalledProduct_t {
  // elevationBytes: an elevation file of the tile that large, which the
  // image carries.
  explicit InstalledProduct_t(std::uint32_t imageFormat, std::size_t laneAssistBytes = 0,
                              std::size_t elevationBytes = 0) {
    // Everything goes into one fresh folder: the tile image, the family's index, the optional
    // lane-assist file, the product file that points to them, and the store that registers the
    // product. The product file is written after the regions and the family paths are filled in,
    // since it is written from that structure. The last step makes the store the one in use, so a
    // product built later takes the place of an earlier one.
    const fs::path folder = vdtest::MakeTempDir("worker-product");
    prodkit::ProductFile file;
    file.family.id = kWorkerFamily;
    file.family.name = "Worker Family";
    file.product.key = kWorkerProduct;
    file.product.name = "Trail Topo";
    file.product.folder = folder.string();
    file.product.imageFormat = imageFormat;
    mapkit::Map map = mapkit::SmallMap();
    // Eight digits and the terminating zero fit in the 16 bytes. Tile 2001 becomes "00002001",
    // which serves as the map's name, the stem of its subfiles and the name of the image file.
    char name[16];
    std::snprintf(name, sizeof name, "%08u", kWorkerTile);
    map.name = name;
    map.tre.mapId = kWorkerTile;
    mapkit::ImagePartition partition;
    partition.name = "Ridge";
    prodkit::Region region;
    region.id = kWorkerTile;
    region.name = "Ridge";
    region.productId = kWorkerProduct;
    // Each subfile is entered twice, with its bytes in the image partition and with its name and
    // size in the product's region. Both entries come from the same object, so the product file
    // and the image agree on names and lengths.
    for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map)) {
      partition.files.push_back({map.name + subfile.ext, subfile.bytes});
      region.subfiles.push_back({map.name + subfile.ext, static_cast<std::uint32_t>(subfile.bytes.size())});
    }
    // The elevation file is there for its bulk: it makes the image span several copy chunks. Its
    // name swaps the first digit of the tile name for an E, so "00002001" gives "E0002001.DEM".
    // The bytes follow a changing pattern (0, 1, 2 for the first three), and like the other
    // subfiles it is listed in both the partition and the region.
    if (elevationBytes) {
      std::string bytes(elevationBytes, '\0');
      for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131) >> 7);
      const std::string dem = "E" + map.name.substr(1) + ".DEM";
      partition.files.push_back({dem, bytes});
      region.subfiles.push_back({dem, static_cast<std::uint32_t>(bytes.size())});
    }
    mapkit::Image image;
    image.partitions.push_back(partition);
    vdtest::WriteFileBytes(folder / (std::string(name) + ".img"), mapkit::ImageBytes(image));
    file.regions.push_back(region);
    mapkit::MapIndexFile index;
    index.entries.push_back({kWorkerTile, kWorkerProduct, kWorkerTile});
    vdtest::WriteFileBytes(folder / "family.idx", mapkit::MapIndexBytes(index));
    // The family's files are found by their position in paths: slot 5 holds the map index and slot
    // 3 the lane-assist file. Slot 3 stays as it was when no lane-assist bytes are asked for,
    // which is how a family without such a file is made.
    file.family.paths[5] = (folder / "family.idx").string();
    if (laneAssistBytes) {
      laneAssist = folder / "RIDGE.JCV";
      vdtest::WriteFileBytes(laneAssist, std::string(laneAssistBytes, 'j'));
      file.family.paths[3] = laneAssist.string();
    }
    prodkit::WriteProductFile(folder / "product.prd", file);
    const fs::path store = folder / "machine.sqlite";
    prodkit::RegisterProduct(store, kWorkerProduct, "Trail Topo", folder / "product.prd");
    // EXPECT rather than ASSERT, because a fatal assertion returns from the function and can't be
    // used in a constructor. If the store isn't accepted, the test is marked as failed but still
    // runs on.
    EXPECT_EQ(mapkit::UseMachineStore(store), 0u);
  }
  // The product directory is a single shared instance, so it is dropped together with the product.
  // Otherwise a later test could still be answered from the product of an earlier one.
  ~InstalledProduct_t() { tdb::ProductDir_t::ResetInstance(); }
  InstalledProduct_t(const InstalledProduct_t&) = delete;
  InstalledProduct_t& operator=(const InstalledProduct_t&) = delete;

  // Where the lane-assist file was written; empty when the product has none.
  fs::path laneAssist;
};

// Builds one file entry of a unit description. The direction defaults to both ways, and the
// fitness logs pass "OutputFromUnit" instead. The base name of an entry is optional: tests whose
// files go under their own names clear it after this call.
devfile::File WorkerFile(const std::string& identifier, const std::string& path, const std::string& baseName,
                         const std::string& extension, const std::string& direction = "InputOutput") {
  devfile::File f;
  f.identifier = identifier;
  f.path = path;
  f.baseName = baseName;
  f.extension = extension;
  f.direction = direction;
  return f;
}

// The three image formats have a folder each, so the place where an image lands tells which format
// was chosen. The order matters to the first send test, which takes the plain "IMG" entry by its
// index 2.
const devfile::DataType kAllImageFormats{"SupplementalMaps",
                                         {WorkerFile("IMG-Format2", "Korvex/Two", "kmapsupp", "img"),
                                          WorkerFile("IMG-Format1", "Korvex/One", "kmapsupp", "img"),
                                          WorkerFile("IMG", "Korvex", "kmapsupp", "img")}};
const devfile::DataType kGpxData{"GPSData", {WorkerFile(kWorkerGpx, "Korvex/GPX", "Current", "gpx")}};


// Keeps fatal reports in a list instead of showing them, with source file and line in front of the
// message. A test can then require that a failure reached the user as an ordinary message and left
// this list empty.
struct NoFatal_t : err::FatalDialogIntf_t {
  void Report(const std::string& sourceFile, unsigned line, const std::wstring& message, const std::string&,
              const std::wstring&) override {
    reports.push_back(sourceFile + ":" + std::to_string(line) + " " + glo::ToUtf8(message));
  }
  std::vector<std::string> reports;
};

// A unit written by devsim, and the worker over it run on this thread
// inside the worker's catch chain, as the transfer dialog's thread runs it.
struct UnitWorkerRig_t : kdx::TransferUiIntf_t {
  explicit UnitWorkerRig_t(std::vector<devfile::DataType> dataTypes) {
    devfile::Description d;
    d.displayName = "Trail Unit";
    d.dataTypes = std::move(dataTypes);
    // Fifty million bytes hold whatever the ordinary tests send; the tests about full units lower
    // this before they run. The unit gets a pointer to files, not a copy, so faults and free space
    // set on the rig later still reach it.
    files.freeSpace = 50'000'000;
    unit = std::make_unique<kdx::KorvexMassStorage_t>(drive.Root(), L"Unit", drive.Describe(d),
                                                       kdx::KorvexDeviceFileFactory_t(), &files);
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    // These shared pointers own nothing: the aliasing constructor with an empty owner stores the
    // address and never deletes it. The strategy and the description belong to the unit, which
    // therefore has to live as long as params is used.
    params.strategy = std::shared_ptr<kdx::MSTORTransferIntf_t>(std::shared_ptr<void>(), &unit->GetStrategy());
    params.description = std::shared_ptr<kdx::KorvexDeviceFileIntf_t>(std::shared_ptr<void>(), &unit->GetDescription());
    params.supported = unit->GetSupportedTransfers();
  }
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return dialog; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return fatal; }

  // Direction 0 sends and any other value receives. Messages and the dialog's end state are
  // cleared first, so Shown() and Closed() speak of the latest run only. The recorded progress and
  // the cancel flag are not cleared and carry over to the next run. A receive fills
  // params.database, which is why tests put a new, empty database there beforehand.
  void Run(std::int32_t direction, const Kinds& kinds) {
    params.direction = direction;
    params.kinds = kinds;
    messages.shown.clear();
    dialog.ClearEnds();
    dio::LocalAccessPoint_t accessPoint;
    const kdx::TransferUiFactory_t factory;
    kdx::MSTORXferThread_t worker(params, accessPoint, *this, factory);
    kdx::RunInTransferCatchChain(
        [&] { direction == 0 ? worker.Send(cancel, progress) : worker.Receive(cancel, progress); }, *this,
        kdx::MSTORCatchEntries);
  }
  // Puts the tile of InstalledProduct_t into the map set and names the set. Tile and product
  // numbers have to match the installed product, and the label is what the receive tests look for
  // to see that the set's own data came back.
  void SelectTile() {
    params.database->InsertMap(vdb::Map_t(kWorkerTile, L"Ridge", kWorkerProduct, L"Trail Topo", L"Area"));
    params.database->SetVolumeLabel(vdb::VolumeLabel_t(L"Ridge set", false));
  }
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> texts;
    for (const auto& s : messages.shown) texts.push_back(s.text);
    return texts;
  }
  // True for a folder as well as a file, so a false answer for a folder shows that it wasn't even
  // created.
  bool Has(const std::string& relative) const { return fs::exists(drive.dir / relative); }

  // The order of these members matters. The unit uses the drive's folder and holds a pointer to
  // files, and params holds unowned pointers into the unit. Members are destroyed in reverse
  // order, so params goes before the unit, and the unit before files and drive.
  Drive_t drive;
  FaultyFiles_t files;
  std::unique_ptr<kdx::KorvexMassStorage_t> unit;
  kdx::MSTORXferThread_t::Params_t params;
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessageBox_t messages;
  NoFatal_t fatal;
  thr::CancelRequestedFunctor_t cancel;
  kdxtest::RecordingProgress_t progress;
};

// Both waypoints have the same position and differ only by name, which is enough for two separate
// keys. The receive tests count on getting exactly two back.
void AddWaypoints(vdb::Database_t& db) {
  for (const wchar_t* name : {L"CAMP", L"PEAK"})
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)), vdb::Waypoint_t(geo::Position_t(0x10000000, 0x1000000)));
}

// ---------------------------------------------------------------------------
// Send.

TEST(MassStorageWorker, TheMapImageGoesToTheFormatOfTheProductsMarkerThenToImg) {
  // Marker 1 goes to the "IMG-Format2" folder and marker 0 to "IMG-Format1". In the third case the
  // description lacks "IMG-Format2": the image then goes to the plain "IMG" folder, although
  // "IMG-Format1" is still listed.
  const struct {
    std::uint32_t marker;
    bool allFormats;
    std::string at;
  } cases[] = {{1, true, "Korvex/Two/kmapsupp.img"}, {0, true, "Korvex/One/kmapsupp.img"},
               {1, false, "Korvex/kmapsupp.img"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    InstalledProduct_t product(c.marker);
    devfile::DataType maps = kAllImageFormats;
    // The braced list copies maps.files[2] before the assignment replaces the vector, so reading
    // the old element on the right-hand side is valid.
    if (!c.allFormats) maps.files = {WorkerFile("IMG-Format1", "Korvex/One", "kmapsupp", "img"), maps.files[2]};
    UnitWorkerRig_t rig({maps});
    rig.SelectTile();
    rig.Run(0, {0});
    EXPECT_TRUE(rig.Shown().empty());
    ASSERT_TRUE(rig.Has(c.at));
    // The image carries the map set's directory file.
    const glo::SmartPtr_t<win::SmartTempFile_t> directory(new win::SmartTempFile_t(L"tmp", 0));
    rig.unit->GetStrategy().ExtractDirectoryFile(rig.drive.Root() + glo::FromUtf8(c.at), directory->GetPath(),
                                                 rig.cancel);
    EXPECT_GT(fs::file_size(win::ToSystemPath(directory->GetPath())), 0u);
    // The three answers are added as 0 or 1, so a sum of 1 shows that the image was written to one
    // folder only and not to a second one as well.
    EXPECT_EQ(int(rig.Has("Korvex/Two/kmapsupp.img")) + int(rig.Has("Korvex/One/kmapsupp.img")) +
                  int(rig.Has("Korvex/kmapsupp.img")),
              1);
  }
}

TEST(MassStorageWorker, LaneAssistFilesGoToTheirFolderAndWithoutItTheSendEndsWith8436BeforeAnyMap) {
  const devfile::DataType lanes{"LaneAssist", {WorkerFile("JCV", "Korvex/JCV", "Temp", "jcv")}};
  {
    InstalledProduct_t product(0, 3000);
    UnitWorkerRig_t rig({kAllImageFormats, lanes});
    // Code 49 is in the unit's supported set because the description lists a LaneAssist folder.
    // The assertion makes sure that the send below really takes the lane-assist step.
    ASSERT_EQ(rig.params.supported.count(49), 1u);
    rig.SelectTile();
    rig.Run(0, {0});
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
    EXPECT_TRUE(rig.Has("Korvex/One/kmapsupp.img"));
    EXPECT_TRUE(vdtest::ReadFileBytes(rig.drive.dir / "Korvex/JCV/RIDGE.JCV") == std::string(3000, 'j'));
  }
  {
    InstalledProduct_t product(0, 3000);
    UnitWorkerRig_t rig({kAllImageFormats});
    // The set now claims lane-assist support while the description has no folder for it. The
    // worker therefore tries to place the file and finds nowhere to put it.
    rig.params.supported.insert(49);
    rig.SelectTile();
    rig.Run(0, {0});
    EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{WorkerText(8436)}));
    EXPECT_TRUE(rig.dialog.Closed());
    // The image folder itself is missing, so the send ended before the map step and not after a
    // partial copy.
    EXPECT_FALSE(rig.Has("Korvex/One"));
    // No family with a lane-assist file: the maps go.
    InstalledProduct_t without(0);
    // The second product is built while the first is still in scope, and its store is now the one
    // in use. The rig is the same, with code 49 still in its set, so the missing lane-assist file
    // is the only thing that lets this send through.
    rig.Run(0, {0});
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.Has("Korvex/One/kmapsupp.img"));
  }
}

TEST(MassStorageWorker, AnImageAndLaneAssistFilesLargerThanTheSpaceShow5746AndWriteNothing) {
  // The size of the image is measured by a real send to a roomy unit instead of being written down
  // as a number. The same tile and marker are installed again below, so the second image has the
  // same size.
  std::uintmax_t imageSize = 0;
  {
    InstalledProduct_t product(0);
    UnitWorkerRig_t rig({kAllImageFormats});
    rig.SelectTile();
    rig.Run(0, {0});
    imageSize = fs::file_size(rig.drive.dir / "Korvex/One/kmapsupp.img");
  }
  InstalledProduct_t product(0, 200'000);
  UnitWorkerRig_t rig({kAllImageFormats, {"LaneAssist", {WorkerFile("JCV", "Korvex/JCV", "Temp", "jcv")}}});
  // The image alone would fit, with 100,000 bytes to spare; with the 200,000 bytes of the
  // lane-assist file the send is 100,000 bytes too large. The message can only appear if both are
  // added up before anything is copied.
  rig.files.freeSpace = imageSize + 100'000;
  rig.SelectTile();
  rig.Run(0, {0});
  ASSERT_EQ(rig.Shown().size(), 1u);
  EXPECT_EQ(rig.Shown()[0], kdx::FormatMapSetSizeMessage(imageSize + 200'000, imageSize + 100'000));
  EXPECT_EQ(rig.messages.shown[0].flags, 0x30u);
  EXPECT_FALSE(rig.Has("Korvex/One"));
  EXPECT_FALSE(rig.Has("Korvex/JCV"));
}

TEST(MassStorageWorker, AFailedOrCancelledImageCopyAtAnyChunkLeavesTheOldImageWholeAndNoTemporaryFile) {
  // The 2,500,000 elevation bytes carry the image past two chunks of 1,048,576 bytes (2,097,152
  // together), so there is a first, a middle and a last chunk to fail at.
  InstalledProduct_t product(1, 0, 2'500'000);
  std::uintmax_t chunks = 0;
  {
    UnitWorkerRig_t rig({kAllImageFormats});
    rig.SelectTile();
    rig.Run(0, {0});
    ASSERT_EQ(rig.Shown(), std::vector<std::wstring>());
    // Division rounded up: an image of 2,500,000 bytes would give 3,548,575 / 1,048,576 = 3
    // chunks. The count decides at which chunks the faults below are placed.
    chunks = (fs::file_size(rig.drive.dir / "Korvex/Two/kmapsupp.img") + 1048575) / 1048576;
    ASSERT_GE(chunks, 3u);
  }
  enum class Fault_t { kEio, kCut, kRename, kCancel };
  // The rename happens once per copy, so it is tried once and its chunk number means nothing. The
  // other three faults are tried at each chunk; with three chunks that makes 1 + 3 * 3 = 10 cases.
  std::vector<std::pair<Fault_t, int>> cases{{Fault_t::kRename, 0}};
  for (int nth = 1; nth <= static_cast<int>(chunks); ++nth)
    for (Fault_t fault : {Fault_t::kEio, Fault_t::kCut, Fault_t::kCancel}) cases.push_back({fault, nth});
  // The old image is shorter than the new one and filled with a single letter, so a copy that
  // wrote over it in place would show in both its length and its content.
  const std::string old(700'000, 'o');
  for (const auto& [fault, nth] : cases) {
    SCOPED_TRACE(testing::Message() << "fault " << int(fault) << " at chunk " << nth);
    UnitWorkerRig_t rig({kAllImageFormats});
    rig.drive.Write("Korvex/Two/kmapsupp.img", old);
    rig.SelectTile();
    // The user stops after the chunks before the nth.
    struct Stopping_t : kdxtest::RecordingProgress_t {
      void SetPhase(ioa::Phase_t phase, unsigned total) override {
        kdxtest::RecordingProgress_t::SetPhase(phase, total);
        if (phase == static_cast<ioa::Phase_t>(4) && stopAt == 0 && cancel) cancel->Signal();
      }
      void Advance(unsigned delta) override {
        kdxtest::RecordingProgress_t::Advance(delta);
        if (GetPhase() == static_cast<ioa::Phase_t>(4) && ++copied == stopAt) cancel->Signal();
      }
      int copied = 0;
      // With -1 it never signals: SetPhase looks for 0, and copied is at least 1 when it is
      // compared. The cases with a write or rename fault leave it so.
      int stopAt = -1;
      thr::CancelRequested_t* cancel = nullptr;
    } stopping;
    // This has to be the same flag that Send is given below; signalling another one would leave
    // the copy running to its end.
    stopping.cancel = &rig.cancel;
    switch (fault) {
      case Fault_t::kEio: rig.files.faults.FailWrite(nth, EIO); break;
      case Fault_t::kCut: rig.files.faults.CutWrite(nth); break;
      case Fault_t::kRename: rig.files.faults.FailRename(EIO); break;
      // For nth 1 this is 0, a stop before the first chunk. For nth 3 it is 2, a stop after two
      // chunks have been copied.
      case Fault_t::kCancel: stopping.stopAt = nth - 1; break;
    }
    // The worker is built here and not through rig.Run, because that passes the rig's own progress
    // object and couldn't take the stopping one.
    kdx::MSTORXferThread_t::Params_t params = rig.params;
    params.kinds = {0};
    dio::LocalAccessPoint_t accessPoint;
    const kdx::TransferUiFactory_t factory;
    kdx::MSTORXferThread_t worker(params, accessPoint, rig, factory);
    kdx::RunInTransferCatchChain([&] { worker.Send(rig.cancel, stopping); }, rig, kdx::MSTORCatchEntries);
    EXPECT_TRUE(vdtest::ReadFileBytes(rig.drive.dir / "Korvex/Two/kmapsupp.img") == old);
    // The old image has to be the only entry in the folder, so a partly written temporary file
    // left behind would fail here. A fault is told to the user in one message, while a stop by the
    // user shows none.
    EXPECT_EQ(rig.drive.List("Korvex/Two"), (std::vector<std::string>{"kmapsupp.img"}));
    EXPECT_EQ(rig.Shown().size(), fault == Fault_t::kCancel ? 0u : 1u);
  }
}

// A description whose location would lead off the unit: the user is told
// which location and why, after 8436's text, and nothing is written.
TEST(MassStorageWorker, ARefusedLocationShows8436NamingTheLocationAndWhy) {
  // The first folder climbs above the drive's root, the second holds a drive name in the middle of
  // the path. The detail quotes the location as the description spells it, joined with base name
  // and extension and not resolved.
  const struct {
    const char* folder;
    std::wstring detail;
  } cases[] = {{"Korvex/../../Escape", L"\"Korvex/../../Escape/Current.gpx\" " + std::wstring(kdx::kClimbsOut)},
               {"Korvex/C:/GPX", L"\"Korvex/C:/GPX/Current.gpx\" " + std::wstring(kdx::kNamesDrive)}};
  for (const auto& c : cases) {
    UnitWorkerRig_t rig({{"GPSData", {WorkerFile(kWorkerGpx, c.folder, "Current", "gpx")}}});
    AddWaypoints(*rig.params.database);
    rig.Run(0, {1});
    EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{WorkerText(8436) + c.detail})) << c.folder;
    EXPECT_FALSE(rig.Has("Korvex/GPX")) << c.folder;
  }
}

TEST(MassStorageWorker, UserDataGoesAsGpxWhereverItIsListedAndAnUnknownOrMissingIdentifierEndsWith8436) {
  {
    // The REZ entry comes first in the list and GPX is still chosen, so the position of an entry
    // doesn't decide the format. The three kinds asked for go into one file.
    UnitWorkerRig_t rig({{"GPSData",
                      {WorkerFile("REZ 1.1 Default", "Korvex/REZ", "Current", "rez"),
                       WorkerFile(kWorkerGpx, "Korvex/GPX", "Current", "gpx")}}});
    AddWaypoints(*rig.params.database);
    rig.Run(0, {1, 3, 4});
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.Has("Korvex/GPX/Current.gpx"));
    EXPECT_FALSE(rig.Has("Korvex/REZ"));
    EXPECT_EQ(rig.progress.Phases().back(), 5);
  }
  const struct {
    std::vector<devfile::File> files;
    std::wstring report;
  } cases[] = {{{WorkerFile("KPI0.0", "Korvex/POI", "Current", "kpi")}, L"Unknown identifer: KPI0.0"},
               {{WorkerFile("", "Korvex/GPX", "Current", "gpx")}, L"No identifier provided for GPS data transfer"}};
  for (const auto& c : cases) {
    UnitWorkerRig_t rig({{"GPSData", c.files}});
    AddWaypoints(*rig.params.database);
    // The chooser is called directly to see the text of its exception, because the full send below
    // shows the user only the plain 8436 text. A refused location is different: there the detail
    // is added to the message.
    try {
      kdx::MSTORXferThread_t::ChooseUserDataFormat(rig.unit->GetDescription(), 0);
      ADD_FAILURE() << "no failure";
    } catch (const glo::CommunicationsError_t& e) {
      EXPECT_EQ(e.GetMessage(), c.report);
    }
    rig.Run(0, {1});
    EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{WorkerText(8436)}));
  }
  // A REZ-only unit takes a user-data image.
  UnitWorkerRig_t rez({{"GPSData", {WorkerFile("REZ 1.1 Default", "Korvex/REZ", "Current", "rez")}}});
  AddWaypoints(*rez.params.database);
  // The same REZ entry that was passed over above is used when no GPX entry is listed, so GPX is
  // preferred but not required.
  rez.Run(0, {1});
  EXPECT_TRUE(rez.Shown().empty());
  EXPECT_TRUE(rez.Has("Korvex/REZ/Current.rez"));
}

TEST(MassStorageWorker, AUserDataFileLargerThanTheFreeSpaceShows5747NamingTheUnit) {
  UnitWorkerRig_t rig({kGpxData});
  AddWaypoints(*rig.params.database);
  // Ten bytes are fewer than even the opening tag of a GPX file needs, so the send fails whatever
  // the size of the two waypoints.
  rig.files.freeSpace = 10;
  rig.Run(0, {1});
  EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{L"There is not enough free disk space on Trail Unit.\n"
                                                    L"Please free up some space and try again."}));
  EXPECT_TRUE(rig.dialog.Closed());
  EXPECT_FALSE(rig.Has("Korvex/GPX/Current.gpx"));
}

// ---------------------------------------------------------------------------
// Receive.

TEST(MassStorageWorker, AReceiveBringsBackTheMapSetAndTheUserDataOfASend) {
  // The receive looks first where a product of marker 1 sends.
  InstalledProduct_t product(1);
  UnitWorkerRig_t rig({kAllImageFormats, kGpxData});
  rig.SelectTile();
  AddWaypoints(*rig.params.database);
  rig.Run(0, {0, 1});
  ASSERT_TRUE(rig.Shown().empty());
  const auto sent = rig.params.database;
  // An empty database takes the place of the one that was sent, so what is found below can only
  // have come from the unit.
  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  rig.Run(1, {0, 1});
  EXPECT_TRUE(rig.Shown().empty());
  const vdb::Database_t& received = *rig.params.database;
  ASSERT_EQ(received.GetMaps().size(), 1u);
  EXPECT_EQ(received.GetMaps().begin()->regionId, kWorkerTile);
  EXPECT_EQ(received.GetMaps().begin()->productId, kWorkerProduct);
  EXPECT_EQ(received.GetVolumeLabel().text, L"Ridge set");
  EXPECT_EQ(received.GetWaypoints().size(), 2u);
}

// A map set that still holds tiles of a product no longer installed: each
// such product is named once in 5797, its tiles stay off the unit, and the
// installed tiles and the user data go as they would without them.
TEST(MassStorageWorker, TilesOfAnUninstalledProductAreLeftOutWith5797AndTheRestIsSent) {
  // This number belongs to family 77, which no product here installs. The name in the message is
  // the one stored with the tiles, since there is no product file to take it from.
  constexpr std::uint32_t kGoneProduct = (std::uint32_t(77) << 16) | 1;
  const std::wstring gone = win::ResourceString_t(5797, __FILE__, __LINE__).Format(L"Gone Topo", __FILE__, __LINE__);
  const struct {
    bool withInstalledTile;
    std::size_t mapsBack;
  } cases[] = {{true, 1}, {false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withInstalledTile);
    InstalledProduct_t product(1);
    UnitWorkerRig_t rig({kAllImageFormats, kGpxData});
    if (c.withInstalledTile) rig.SelectTile();
    // Two tiles of the same missing product, and yet a single 5797 is expected: the message goes
    // by product and not by tile. In the second case they are the whole map set, so no image is
    // written at all.
    for (std::uint32_t tile : {5001u, 5002u})
      rig.params.database->InsertMap(vdb::Map_t(tile, L"Gone tile", kGoneProduct, L"Gone Topo", L"Area"));
    AddWaypoints(*rig.params.database);
    const std::size_t mapsSent = rig.params.database->GetMaps().size();
    rig.Run(0, {0, 1});
    EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{gone}));
    EXPECT_TRUE(rig.fatal.reports.empty());
    EXPECT_TRUE(rig.Has("Korvex/GPX/Current.gpx"));
    EXPECT_EQ(rig.Has("Korvex/Two/kmapsupp.img"), c.withInstalledTile);
    // The document's own map set is as it was.
    EXPECT_EQ(rig.params.database->GetMaps().size(), mapsSent);

    rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    rig.Run(1, {0, 1});
    const vdb::Database_t& received = *rig.params.database;
    // The size is asserted before begin() is used below, since with nothing received there would
    // be no element to read. The label is checked only when an image was sent, because it travels
    // inside the image.
    ASSERT_EQ(received.GetMaps().size(), c.mapsBack);
    if (c.mapsBack) {
      EXPECT_EQ(received.GetMaps().begin()->productId, kWorkerProduct);
      EXPECT_EQ(received.GetVolumeLabel().text, L"Ridge set");
    }
    EXPECT_EQ(received.GetWaypoints().size(), 2u);
  }
}

// The send hands its worker a database of the worker's own: what the
// document holds afterwards (File New) is not what the worker reads.
TEST(MassStorageWorker, TheSendsWorkerReadsACopyOfTheDocumentThatOutlivesIt) {
  UnitWorkerRig_t rig({kGpxData});
  auto document = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  AddWaypoints(*document);
  std::shared_ptr<vdb::Database_t> handed;
  kdx::SetMSTORTransferDialogRunner([&](const kdx::MSTORXferThread_t::Params_t& params) {
    handed = params.database;
    return kdx::kTransferDialogOk;
  });
  rig.unit->Send(*document, {1});
  // The runner is global and its lambda refers to a local variable, so it has to be taken out
  // before this test returns. It comes before the first ASSERT because a failing one returns at
  // once.
  kdx::SetMSTORTransferDialogRunner(nullptr);
  ASSERT_NE(handed, nullptr);
  EXPECT_NE(handed.get(), document.get());
  // Destroying the document first turns the count below into a real check: had the worker's
  // database shared it, the waypoints would be gone.
  document.reset();
  EXPECT_EQ(handed->GetWaypoints().size(), 2u);
}

TEST(MassStorageWorker, WithoutAMapImageTheWaypointsComeAndNothingAskedForShows5763) {
  UnitWorkerRig_t rig({kAllImageFormats, kGpxData});
  // Nothing has been written to this unit yet. The message names waypoints and tracks because
  // kinds 1 and 4 were asked for; a receive of kind 4 alone, in the fitness test, speaks of tracks
  // only.
  rig.Run(1, {1, 4});
  EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{L"The selected device has no waypoints or tracks on it."}));
  EXPECT_TRUE(rig.dialog.Closed());
  AddWaypoints(*rig.params.database);
  rig.Run(0, {1});
  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  // Maps are asked for and there is no image, but since waypoints came the receive counts as a
  // success. The dialog is closed by the worker only when it ends with a message, hence the
  // opposite expectations here and above.
  rig.Run(1, {0, 1});
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_FALSE(rig.dialog.Closed());
  EXPECT_EQ(rig.params.database->GetWaypoints().size(), 2u);
  EXPECT_TRUE(rig.params.database->GetMaps().empty());
}

TEST(MassStorageWorker, ADamagedMapImageOrDirectoryDropsTheMapsSilently) {
  // The first round puts bytes that are no image at all in place of the file. The second writes a
  // well-formed image whose directory file is damaged, so opening the image succeeds and the
  // failure comes one step later. In both the waypoints still arrive and no message appears.
  for (const bool damagedImage : {true, false}) {
    SCOPED_TRACE(damagedImage);
    UnitWorkerRig_t rig({kAllImageFormats, kGpxData});
    AddWaypoints(*rig.params.database);
    rig.Run(0, {1});
    if (damagedImage) {
      rig.drive.Write("Korvex/Two/kmapsupp.img", std::string(4096, '\x5A'));
    } else {
      mapkit::Image image;
      mapkit::ImagePartition partition;
      partition.files.push_back({"VARDENTI.VDT", "L\x03\x00garbage"});
      image.partitions.push_back(partition);
      rig.drive.Write("Korvex/Two/kmapsupp.img", mapkit::ImageBytes(image));
    }
    rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    rig.Run(1, {0, 1});
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_TRUE(rig.params.database->GetMaps().empty());
    EXPECT_EQ(rig.params.database->GetWaypoints().size(), 2u);
  }
}

// Builds a log with one activity, one lap and one track. The seconds are written as a fixed 0
// followed by the index, so points must not exceed 10: index 9 gives "00:00:09Z", while 10 would
// give a time with three digits.
std::string WorkerFitnessLog(const std::string& id, int points) {
  std::string track;
  for (int i = 0; i < points; ++i)
    track += "<Trackpoint><Time>2011-05-01T00:00:0" + std::to_string(i) + "Z</Time><Position><LatitudeDegrees>" +
             std::to_string(10 + i) + "</LatitudeDegrees><LongitudeDegrees>3</LongitudeDegrees></Position></Trackpoint>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StridewayDatabase xmlns=\"" + kWorkerSwx +
         "\"><Activities><Activity Sport=\"Biking\"><Id>" + id +
         "</Id><Lap><TotalTimeSeconds>9</TotalTimeSeconds><Track>" + track +
         "</Track></Lap></Activity></Activities></StridewayDatabase>\n";
}

TEST(MassStorageWorker, WithCodes8And19EveryFitnessFileOfThePatternAddsItsTracks) {
  // The asterisk as base name makes the entry a pattern: a.swx and b.swx match and notes.txt
  // doesn't. The direction is from the unit only, as these files are read and never sent. The two
  // logs differ in Id and in length, and each adds one track.
  const devfile::DataType history{"FitnessHistory",
                                  {WorkerFile(kWorkerSwx, "Korvex/History", "*", "swx", "OutputFromUnit")}};
  UnitWorkerRig_t rig({kGpxData, history});
  ASSERT_EQ(rig.params.supported.count(8), 1u);
  ASSERT_EQ(rig.params.supported.count(19), 1u);
  rig.drive.Write("Korvex/History/a.swx", WorkerFitnessLog("2011-05-01T00:00:00Z", 2));
  rig.drive.Write("Korvex/History/b.swx", WorkerFitnessLog("2011-06-01T00:00:00Z", 3));
  rig.drive.Write("Korvex/History/notes.txt", "not a log");
  rig.Run(1, {4});
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_EQ(rig.params.database->GetTracks().size(), 2u);
  // The same through the unit's own forms, its GPX file not there yet.
  rig.params.unit = rig.unit->MakeWorkerCopy();
  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  rig.Run(1, {4});
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_EQ(rig.params.database->GetTracks().size(), 2u);
  rig.params.unit.reset();
  // Without code 19 no log is read.
  rig.params.supported.erase(19);
  // The database still holds the two tracks of the receive before, so the message depends on what
  // this receive read from the unit and not on what the database contains.
  rig.Run(1, {4});
  EXPECT_EQ(rig.Shown(), (std::vector<std::wstring>{L"The selected device has no tracks on it."}));
}

TEST(MassStorageWorker, AnInvalidGpxFileIsReportedAsANonFatalErrorThen8453WithItsPath) {
  UnitWorkerRig_t rig({kGpxData});
  // The file is well-formed XML in the right namespace but breaks the GPX rules: a latitude of 500
  // is outside the range and "x" is no number. So the error comes from checking the content, not
  // from parsing the XML.
  rig.drive.Write("Korvex/GPX/Current.gpx", "<?xml version=\"1.0\"?><gpx version=\"1.1\" xmlns=\"" + kWorkerGpx +
                                                "\"><wpt lat=\"500\" lon=\"x\"/></gpx>");
  // The recorder has to exist before the run to catch the report. The wait allows for a report
  // that arrives after Run has returned, and as an assertion it also protects the access to
  // element 0.
  err::RecordingReporter_t reports;
  rig.Run(1, {1});
  ASSERT_TRUE(reports.WaitForCount(1));
  EXPECT_EQ(reports.GetReports()[0].severity, err::Severity_t::kNonFatal);
  EXPECT_EQ(rig.Shown(),
            (std::vector<std::wstring>{win::ResourceString_t(8453, __FILE__, __LINE__)
                                           .Format(rig.drive.Root() + L"Korvex/GPX/Current.gpx", __FILE__, __LINE__)}));
  EXPECT_TRUE(rig.dialog.Closed());
  EXPECT_TRUE(rig.fatal.reports.empty());
}

// ---------------------------------------------------------------------------
// The maker's navigation program on this PC: devsim's program, started by
// the system's launcher, receives through the whole worker as its dialog
// starts it.

const std::string kNavExport = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"nav\" "
                               "xmlns=\"" + kWorkerGpx +
                               "\"><wpt lat=\"47.5\" lon=\"11.25\"><name>CAMP</name></wpt>"
                               "<wpt lat=\"47.625\" lon=\"11.5\"><name>SUMMIT</name></wpt></gpx>\n";

// The members are set up in the order of their declaration, and each needs the one before: nav is
// written into folder, and unit is opened on the description nav refers to. Strategy and
// description in params are unowned pointers into unit, while params.unit is a copy made for the
// worker.
struct MobilePcRig_t {
  // delayMs: when the program writes its export after its start; never
  // without one.
  explicit MobilePcRig_t(std::optional<int> delayMs)
      : folder(vdtest::MakeTempDir("mobilepc")),
        nav(devsim::WriteMobilePcUnit(folder, devsim::NewerUnitProfile(), folder / "Export/Current.gpx", kNavExport,
                                      delayMs)),
        unit(L"Korvex Mobile PC", kdxtest::WidePath(nav.description), kdx::KorvexDeviceFileFactory_t()),
        recorders(std::make_shared<kdxtest::Recorders_t>()) {
    params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    params.direction = 1;
    params.kinds = {1};
    params.strategy = std::shared_ptr<kdx::MSTORTransferIntf_t>(std::shared_ptr<void>(), &unit.GetStrategy());
    params.description = std::shared_ptr<kdx::KorvexDeviceFileIntf_t>(std::shared_ptr<void>(), &unit.GetDescription());
    params.supported = unit.GetSupportedTransfers();
    params.unit = unit.MakeWorkerCopy();
  }
  // The worker's thread routine, as the dialog starts it.
  void Run() {
    // ThreadMain gets its user interface from a factory, unlike the other rig, which passes
    // itself. The factory returns a new forwarding object that shares the recorders, so what the
    // worker showed can still be read after its interface object is gone. It runs on the calling
    // thread.
    dio::LocalAccessPoint_t accessPoint;
    auto shared = recorders;
    const kdx::TransferUiFactory_t factory = [shared](const dio::AccessPointIntf_t&) {
      return std::unique_ptr<kdx::TransferUiIntf_t>(new kdxtest::ForwardingUi_t(shared));
    };
    kdx::MSTORXferThread_t::ThreadMain(params, accessPoint, stop, factory);
  }
  // The program's command lines once it has been started `count` times (it
  // is not waited for); what there is after a generous bound.
  std::vector<std::string> Starts(std::size_t count) const {
    // Up to 1000 looks, 20 ms apart, make a limit of about 20 seconds, and it ends sooner once
    // enough starts are found. On a timeout it returns what is there, so the caller's comparison
    // fails and shows the lines that were written.
    for (int i = 0; i < 1000 && devsim::MobilePcStarts(nav).size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return devsim::MobilePcStarts(nav);
  }
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> texts;
    for (const auto& s : recorders->messages.Shown()) texts.push_back(s.first);
    return texts;
  }

  fs::path folder;
  devsim::MobilePcUnit nav;
  kdx::KorvexMassStorage_t unit;
  std::shared_ptr<kdxtest::Recorders_t> recorders;
  kdx::MSTORXferThread_t::Params_t params;
  win::Event_t stop{true, false};
};

// The program writes its export 1.5 s after it was asked for it: the
// receive waits for it and brings its waypoints; the program is started
// once to export and once to leave.
TEST(MassStorageWorker, AMobilePcsReceiveWaitsForTheExportWrittenLateAndStartsTheProgramOnce) {
  MobilePcRig_t rig(1500);
  rig.Run();
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  EXPECT_TRUE(rig.recorders->dialog.Done());
  EXPECT_EQ(rig.recorders->dialog.Line(tui::kIdcText2), WorkerText(5713));
  EXPECT_EQ(rig.recorders->fatal.Count(), 0u);
  std::set<std::wstring> names;
  // The names are gathered in a set, so the comparison doesn't depend on the order in which the
  // database keeps its waypoints.
  for (const auto& entry : rig.params.database->GetWaypoints()) names.insert(entry.first.GetName().GetText());
  EXPECT_EQ(names, (std::set<std::wstring>{L"CAMP", L"SUMMIT"}));
  EXPECT_EQ(rig.Starts(2), (std::vector<std::string>{"-entergpxexport", "-exitgpx"}));
  // A send starts it once to import and once to leave too.
  rig.params.direction = 0;
  // Run doesn't clear anything in this rig. Without this call the Done() left by the receive would
  // satisfy the check after the send.
  rig.recorders->dialog.ClearEnds();
  rig.Run();
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  EXPECT_TRUE(rig.recorders->dialog.Done());
  // The list of starts grows over the life of the rig, so the two lines of the receive come first
  // and the send adds its own two.
  EXPECT_EQ(rig.Starts(4),
            (std::vector<std::string>{"-entergpxexport", "-exitgpx", "-entergpximport", "-exitgpx"}));
}

// A program that never exports: the receive waits until the user stops it
// (the dialog's Abort sets the worker's stop event), which ends it without
// a message and without success; the program is told to leave.
TEST(MassStorageWorker, AMobilePcsReceiveWaitsForAnExportThatNeverComesUntilTheUserStopsIt) {
  MobilePcRig_t rig(std::nullopt);
  // Atomic because the worker's thread writes it while this thread reads it. It is set after Run
  // has returned, so true means that the receive is over.
  std::atomic<bool> ended{false};
  std::thread worker([&] {
    rig.Run();
    ended = true;
  });
  // Waiting for the first start makes sure that the receive has reached its wait before the pause
  // below begins. The checks up to the join don't return on failure: leaving the function with the
  // thread still joinable would end the whole program.
  EXPECT_EQ(rig.Starts(1), std::vector<std::string>{"-entergpxexport"});
  // Long enough for a receive that does not wait to have ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_FALSE(ended);
  // The stop has to be set before the join, otherwise the join would wait for an export that never
  // comes. The recorders and the database are read only after the join, when the worker's thread
  // no longer writes to them.
  rig.stop.Set();
  worker.join();
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  EXPECT_FALSE(rig.recorders->dialog.Done());
  EXPECT_EQ(rig.recorders->fatal.Count(), 0u);
  EXPECT_TRUE(rig.params.database->GetWaypoints().empty());
  EXPECT_EQ(rig.Starts(2), (std::vector<std::string>{"-entergpxexport", "-exitgpx"}));
}

// ---------------------------------------------------------------------------
// A proxy unit written by devsim, found as the program finds it.

// The folder under the per-user "Devices" folder, removed again.
struct ProxyFolder_t {
  // The name is appended without a separator, so the devices folder has to end in one. Nothing is
  // created here; the unit is written into the path afterwards. The destructor removes whatever is
  // at that path, so the name must not belong to anything worth keeping.
  explicit ProxyFolder_t(const std::string& name)
      : path(win::ToSystemPath(kdx::GetDevicesFolder()) + name) {}
  ~ProxyFolder_t() {
    // With the error code, remove_all reports a failure there instead of throwing, which a
    // destructor must not do. A folder that was never created is fine too.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  ProxyFolder_t(const ProxyFolder_t&) = delete;
  ProxyFolder_t& operator=(const ProxyFolder_t&) = delete;
  fs::path path;
};

TEST(MassStorageWorker, AProxyUnitWrittenByDevsimTakesAndGivesBackTheDocumentsDataWhole) {
  InstalledProduct_t product(0);
  ProxyFolder_t folder("Trail Proxy");
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = "Trail Proxy";
  devsim::WriteMassStorageUnit(folder.path, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  kdx::ProxyKorvexMassStorageFinder_t finder;
  kdx::DeviceList_t devices;
  kdxtest::RecordingMessageBox_t finderMessages;
  finder.Find(devices, finderMessages);
  // The finder fills the list with raw pointers that the caller has to delete. They are handed to
  // owned at once, so they are also freed when an assertion returns early; unit is a borrowed
  // pointer into it.
  std::vector<std::unique_ptr<kdx::Device_t>> owned(devices.begin(), devices.end());
  kdx::KorvexMassStorage_t* unit = nullptr;
  for (const auto& device : owned)
    if (device->GetName() == L"Trail Proxy") unit = dynamic_cast<kdx::KorvexMassStorage_t*>(device.get());
  ASSERT_NE(unit, nullptr);

  auto sent = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  for (int i = 0; i < 3; ++i) {
    vdb::Waypoint_t waypoint(geo::Position_t(0x10000000 + i * 0x1000, 0x1000000 - i * 0x2000));
    waypoint.comment = L"point " + std::to_wstring(i);
    // Only the middle waypoint has a proximity distance, so the return trip is checked both for a
    // field that is set and for one that isn't.
    if (i == 1) waypoint.proximity = 75.0;
    sent->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"WPT" + std::to_wstring(i))), waypoint);
  }
  vdb::Route_t route;
  // The route joins the first two waypoints in key order. Its first point has no way leading to it
  // and gets an empty path; the second gets the path from a to b, which looks both up in the
  // database, so the waypoints have to be inserted first.
  const vdb::WaypointId_t a = sent->GetWaypoints().begin()->first;
  const vdb::WaypointId_t b = std::next(sent->GetWaypoints().begin())->first;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, *sent));
  vdb::RouteId_t routeKey(vdb::Name_t(L"OUT"));
  sent->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 4; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 64, i * 32)));
  vdb::TrackId_t trackKey(vdb::Name_t(L"ROUND"));
  sent->InsertTrack(trackKey, track);
  sent->InsertMap(vdb::Map_t(kWorkerTile, L"Ridge", kWorkerProduct, L"Trail Topo", L"Area"));
  sent->SetVolumeLabel(vdb::VolumeLabel_t(L"Ridge set", false));

  // The rig is used for its Run, dialogs and recorders only. Its own unit has no data types, and
  // the three lines below point the worker to the proxy unit instead. That unit belongs to owned,
  // which is declared earlier and so outlives the rig.
  UnitWorkerRig_t rig({});
  rig.params.strategy = std::shared_ptr<kdx::MSTORTransferIntf_t>(std::shared_ptr<void>(), &unit->GetStrategy());
  rig.params.description = std::shared_ptr<kdx::KorvexDeviceFileIntf_t>(std::shared_ptr<void>(), &unit->GetDescription());
  rig.params.supported = unit->GetSupportedTransfers();
  rig.params.database = sent;
  const Kinds all{0, 1, 2, 3, 4};
  rig.Run(0, all);
  ASSERT_EQ(rig.Shown(), std::vector<std::wstring>());
  const fs::path gpx = folder.path / "Korvex/GPX/Current.gpx";
  // The written file is checked against the GPX 1.1 schema by an outside program, so reader and
  // writer can't merely agree on the same mistake. xmllint has to be installed: if it can't be
  // started, the test fails.
  const vdtest::ProgramResult_t valid = vdtest::RunProgram(
      {"xmllint", "--noout", "--schema", vdtest::SourcePath("resources/xml/gpx/gpx11.xsd").string(), gpx.string()});
  EXPECT_TRUE(valid.started && valid.exitCode == 0) << valid.errors;
  const glo::SmartPtr_t<win::SmartTempFile_t> directory(new win::SmartTempFile_t(L"tmp", 0));
  unit->GetStrategy().ExtractDirectoryFile(glo::FromUtf8((folder.path / "Korvex/kmapsupp.img").string()),
                                           directory->GetPath(), rig.cancel);
  EXPECT_GT(fs::file_size(win::ToSystemPath(directory->GetPath())), 0u);

  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  rig.Run(1, all);
  ASSERT_EQ(rig.Shown(), std::vector<std::wstring>());
  const vdb::Database_t& back = *rig.params.database;
  // The GPX reader keeps a route point that differs from its waypoint (the
  // route point carries no proximity distance) as a route-only point; the
  // user waypoints come back as they went.
  std::size_t userWaypoints = 0;
  // IsUserWaypoint gives 0 or 1 and is added up, so the route-only points are left out of the
  // count.
  for (const auto& entry : back.GetWaypoints()) userWaypoints += entry.first.IsUserWaypoint();
  EXPECT_EQ(userWaypoints, sent->GetWaypoints().size());
  for (const auto& [key, waypoint] : sent->GetWaypoints()) {
    // The lookup uses the full key and not only the name, so the keys have to come back unchanged
    // too. The pointer is null when nothing is found, and the assertion stops the test before it
    // is used.
    const vdb::Waypoint_t* received = back.FindWaypoint(key);
    ASSERT_NE(received, nullptr) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_TRUE(received->Matches(waypoint)) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_EQ(received->proximity.IsSet(), waypoint.proximity.IsSet());
  }
  ASSERT_EQ(back.GetRoutes().size(), 1u);
  EXPECT_EQ(back.GetRoutes().begin()->first.GetName().GetText(), L"OUT");
  ASSERT_EQ(back.GetTracks().size(), 1u);
  EXPECT_EQ(back.GetTracks().begin()->second.GetPointCount(), 4u);
  ASSERT_EQ(back.GetMaps().size(), 1u);
  EXPECT_EQ(back.GetMaps().begin()->regionId, kWorkerTile);
  EXPECT_EQ(back.GetVolumeLabel().text, L"Ridge set");
}

// The unit's own forms do the worker's user-data, photo and overlay steps:
// the waypoints' photos go to the unit's photo folder before the GPX file,
// which then links the unit's copies, the custom map goes as a KMZ file
// under its name, and a receive brings the waypoints back linking local
// copies of the same photos, and the custom map with every field. Without a
// place for them in the description neither photos nor custom maps go.
TEST(MassStorageWorker, WithItsUnitThePhotosAndCustomMapsGoWithTheUserDataAndComeBackWhole) {
  const fs::path local = vdtest::MakeTempDir("worker-photos");
  vdtest::WriteFileBytes(local / "camp.jpg", "camp photo");
  // The capital extension is on purpose: the photo is expected on the unit as "shore.jpg".
  vdtest::WriteFileBytes(local / "shore.JPG", "shore photo");
  // Neither names a file: each photo and map goes under its own name.
  devfile::File jpg = WorkerFile("JPG", "Korvex/Photos", "Temp", "jpg");
  jpg.baseName = std::nullopt;
  const devfile::DataType photos{"LinkedPhotos", {jpg}};
  devfile::File kmz = WorkerFile(glo::ToUtf8(kml::kKml22Namespace), "Korvex/CustomMaps", "Temp", "kmz");
  kmz.baseName = std::nullopt;
  const devfile::DataType customMaps{"CustomMaps", {kmz}};
  const auto fill = [&](vdb::Database_t& db) {
    vdb::Waypoint_t camp(geo::Position_t(0x10000000, 0x1000000));
    // A photo file and a web address side by side: only the first can be copied to the unit, and
    // the web address has to come through as it is.
    camp.links = {glo::FromUtf8((local / "camp.jpg").string()), L"https://example.org/camp"};
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"CAMP")), camp);
    vdb::Waypoint_t shore(geo::Position_t(0x10001000, 0x1002000));
    shore.links = {glo::FromUtf8((local / "shore.JPG").string())};
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"SHORE")), shore);
    db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Lake Map")), vdtest::RichCustomMap(local / "lake.png"));
    db.EndTransaction();
  };

  UnitWorkerRig_t rig({kGpxData, photos, customMaps});
  rig.params.unit = rig.unit->MakeWorkerCopy();
  fill(*rig.params.database);
  // A copy by value taken before the send, because rig.params.database is replaced before the
  // receive and the result is compared with what was there at first.
  const vdb::Database_t sent = *rig.params.database;
  rig.Run(0, {1, 2});
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  EXPECT_EQ(vdtest::ReadFileBytes(rig.drive.dir / "Korvex/Photos/camp.jpg"), "camp photo");
  EXPECT_EQ(vdtest::ReadFileBytes(rig.drive.dir / "Korvex/Photos/shore.jpg"), "shore photo");
  ASSERT_TRUE(rig.Has("Korvex/CustomMaps/Lake Map.kmz"));
  const std::string gpx = vdtest::ReadFileBytes(rig.drive.dir / "Korvex/GPX/Current.gpx");
  // The link has to name the photo folder on the unit. The second search uses the name of the
  // temporary folder, so a local path left in the file would fail the test.
  EXPECT_NE(gpx.find("Korvex/Photos/camp.jpg"), std::string::npos);
  EXPECT_EQ(gpx.find("worker-photos"), std::string::npos);

  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  rig.Run(1, {1, 2});
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  const vdb::Database_t& back = *rig.params.database;
  ASSERT_EQ(back.GetWaypoints().size(), 2u);
  vdtest::ExpectPhotoLinksBack(sent, back, win::GetAppUserDataFolder(L"LinkedPhotos"));
  ASSERT_EQ(back.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(back.GetKmlOverlays().begin()->first.GetName().GetText(), L"Lake Map");
  vdtest::ExpectSameCustomMap(sent.GetKmlOverlays().begin()->second, back.GetKmlOverlays().begin()->second);

  // A unit whose description has no place for them takes neither.
  UnitWorkerRig_t plain({kGpxData});
  // This rig gets its unit copy too, so it takes the same way through the worker as the first. The
  // description is the only difference, and it alone accounts for the missing photos and custom
  // map.
  plain.params.unit = plain.unit->MakeWorkerCopy();
  fill(*plain.params.database);
  plain.Run(0, {1, 2});
  EXPECT_EQ(plain.Shown(), std::vector<std::wstring>());
  EXPECT_TRUE(plain.Has("Korvex/GPX/Current.gpx"));
  EXPECT_FALSE(plain.Has("Korvex/Photos"));
  EXPECT_FALSE(plain.Has("Korvex/CustomMaps"));
}

// The document's raster overlay goes with the user data as a ".jnx" file
// under its name in the description's imagery folder and comes back with
// every field; a unit without that folder takes none.
TEST(MassStorageWorker, WithItsUnitARasterOverlayGoesToTheImageryFolderAndComesBackWhole) {
  const fs::path local = vdtest::MakeTempDir("worker-imagery");
  devfile::File jnx = WorkerFile("JNX", "Korvex/Hawkview", "Temp", "jnx");
  jnx.baseName = std::nullopt;
  const devfile::DataType imagery{"Hawkview", {jnx}};
  const auto fill = [&](vdb::Database_t& db) {
    AddWaypoints(db);
    db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Ridge")), vdtest::RichRasterOverlay(local));
    db.EndTransaction();
  };

  UnitWorkerRig_t rig({kGpxData, imagery});
  rig.params.unit = rig.unit->MakeWorkerCopy();
  fill(*rig.params.database);
  const vdb::Database_t sent = *rig.params.database;
  // Kind 1 alone is enough for the raster overlay, as it goes with the user data. The custom map
  // test above asks for kind 2 as well.
  rig.Run(0, {1});
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  // The whole folder listing is compared, so the overlay has to be the only file there, under its
  // own name with the extension of the description.
  EXPECT_EQ(rig.drive.List("Korvex/Hawkview"), std::vector<std::string>{"Ridge.jnx"});

  rig.params.database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  rig.Run(1, {1});
  EXPECT_EQ(rig.Shown(), std::vector<std::wstring>());
  const vdb::Database_t& back = *rig.params.database;
  EXPECT_EQ(back.GetWaypoints().size(), 2u);
  ASSERT_EQ(back.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(back.GetKmlOverlays().begin()->first.GetName().GetText(), L"Ridge");
  vdtest::ExpectSameRasterOverlay(sent.GetKmlOverlays().begin()->second, back.GetKmlOverlays().begin()->second);

  UnitWorkerRig_t plain({kGpxData});
  plain.params.unit = plain.unit->MakeWorkerCopy();
  fill(*plain.params.database);
  plain.Run(0, {1});
  EXPECT_EQ(plain.Shown(), std::vector<std::wstring>());
  EXPECT_TRUE(plain.Has("Korvex/GPX/Current.gpx"));
  EXPECT_FALSE(plain.Has("Korvex/Hawkview"));
}

}  // namespace

namespace {

// The key of a photo waypoint differs from a plain one of the same name by its type, 14. The
// remaining arguments are the same for each key made here, so two keys from this function are the
// same when their names are.
vdb::WaypointId_t PhotoWaypointKey(const std::wstring& name) {
  return vdb::WaypointId_t(vdb::Name_t(name), 14, L"", 0, 0xFFFFFFFF, std::vector<std::uint8_t>(8, 0xFF), 0,
                           0xFFFFFFFF);
}

}  // namespace

// The photo waypoints a receive's geotagged photos make, over what the user
// data brought back: a waypoint of the photo's name linking a photo of its
// file name (in any case) is that photo's waypoint and takes the unit's
// photo, as a photo waypoint again unless a route holds it; a waypoint of
// another name, or of the name without such a link, leaves the photo a
// waypoint of its own under a name made free.
TEST(MassStorageWorker, APhotoWaypointTheUserDataBroughtBackTakesTheUnitsPhotoAndNoOtherIsMade) {
  const std::wstring unitPhoto = L"/unit/DCIM/summit.jpg";
  // In the first two cases name and file name both match, so the received waypoint is the photo's
  // twin; folder and letter case don't count ("SUMMIT.JPG" matches "summit.jpg"). The last two
  // match in only one of them, which isn't enough, and the photo then gets a waypoint of its own.
  const struct {
    const char* what;
    std::wstring name;
    std::wstring link;
    bool routed;
    bool twin;
  } cases[] = {{"its own waypoint", L"summit", L"/home/user/photos/SUMMIT.JPG", false, true},
               {"held by a route", L"summit", L"/home/user/photos/summit.jpg", true, true},
               {"another name", L"peak", L"/home/user/photos/summit.jpg", false, false},
               {"another photo", L"summit", L"/home/user/photos/ridge.jpg", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Database_t photos(vdb::Name_t(L""), 32);
    vdb::Waypoint_t photo(geo::Position_t(0x10000000, 0x02000000));
    photo.links = {unitPhoto};
    photos.InsertWaypoint(PhotoWaypointKey(L"summit"), photo);

    vdb::Database_t db(vdb::Name_t(L""), 32);
    // The position differs from the photo's by 0x100 both ways, and there is a comment, so the
    // checks below can tell whether the user's waypoint was kept or replaced by the photo's.
    vdb::Waypoint_t received(geo::Position_t(0x10000100, 0x02000100));
    received.comment = L"the user's note";
    received.links = {L"https://example.org/summit", c.link};
    const vdb::WaypointId_t key{vdb::Name_t(c.name)};
    db.InsertWaypoint(key, received);
    const vdb::WaypointId_t other{vdb::Name_t(L"START")};
    db.InsertWaypoint(other, vdb::Waypoint_t(geo::Position_t(0x10001000, 0x02001000)));
    if (c.routed) {
      vdb::Route_t route;
      route.AppendVia(vdb::RoutePoint_t(other), vdb::Path_t());
      route.AppendVia(vdb::RoutePoint_t(key), vdb::Path_t(other, key, db));
      vdb::RouteId_t routeKey(vdb::Name_t(L"UP"));
      db.InsertRoute(routeKey, route);
    }
    db.EndTransaction();

    kdx::AddPhotoWaypoints(photos, db);
    // Before the call there are two waypoints, the received one and START. A twin is merged and
    // leaves two; otherwise the photo's own waypoint makes three.
    ASSERT_EQ(db.GetWaypoints().size(), c.twin ? 2u : 3u);
    std::map<std::wstring, std::pair<vdb::WaypointId_t, vdb::Waypoint_t>> byName;
    // emplace keeps the first entry of a name and ignores a second, so the lookups below rely on
    // the names being different. That is why the photo's waypoint has to get a free name.
    for (const auto& [k, w] : db.GetWaypoints()) byName.emplace(k.GetName().GetText(), std::make_pair(k, w));
    ASSERT_EQ(byName.count(c.name), 1u);
    const auto& [backKey, back] = byName.at(c.name);
    // The user data's own fields stay.
    EXPECT_EQ(back.position, received.position);
    EXPECT_EQ(back.comment, L"the user's note");
    if (c.twin) {
      // A waypoint that no route holds becomes a photo waypoint and its key changes with it. One
      // held by a route keeps its key, since the route finds its points by key and would otherwise
      // point to nothing. In both cases the unit's photo takes the place of the old link and the
      // web address stays first.
      EXPECT_TRUE(backKey.IsSameKey(c.routed ? key : PhotoWaypointKey(c.name)));
      EXPECT_EQ(back.links, (std::vector<std::wstring>{L"https://example.org/summit", unitPhoto}));
      if (c.routed) {
        ASSERT_EQ(db.GetRoutes().size(), 1u);
        EXPECT_TRUE(db.GetRoutes().begin()->second.points.back().key.IsSameKey(key));
      }
      continue;
    }
    EXPECT_TRUE(backKey.IsSameKey(key));
    EXPECT_EQ(back.links, received.links);
    // The photo's own waypoint, under a free name when its own is taken.
    const std::wstring photoName = c.name == L"summit" ? L"summit1" : L"summit";
    // In the "another photo" case "summit" is already taken by the user's waypoint, so the photo's
    // becomes "summit1". In the "another name" case the user's is "peak" and "summit" is still
    // free.
    ASSERT_EQ(byName.count(photoName), 1u);
    EXPECT_EQ(byName.at(photoName).first.type, 14);
    EXPECT_EQ(byName.at(photoName).second.position, photo.position);
    EXPECT_EQ(byName.at(photoName).second.links, photo.links);
  }
}
