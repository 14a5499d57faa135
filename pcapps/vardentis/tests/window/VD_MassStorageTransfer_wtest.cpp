// A mass-storage unit from the running program: a proxy unit that devsim
// wrote under the per-user "Devices" folder is listed by the transfer
// dialog, takes the document's map set and user data with Send To Device
// through its own transfer dialog, and gives them back with Receive From
// Device. Tiles of a product no longer installed are left out of a send
// given by pointer, with one message naming the product. A map set carries
// its family's search index trimmed to the chosen tiles, with the sort
// table, second index and traffic file; tiles of the dense product are
// chosen with the Map tool.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_IndexedDenseProduct.h"
#include "mapview/VD_MapWindow.h"
#include "VD_TileTopoProduct.h"
#include "VD_Registry.h"
#include "VD_Pump.h"
#include "dialogs/VD_TransferDialog.h"
#include "VD_UnitTransferTest.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "devsim/DevSimProfile.h"
#include "geo/GEO_Box.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "kml/KML_Schemas.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitMdr.h"
#include "mapw/MAP_MapSelectionTool.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
#include "prodkit/ProdKit.h"
#include "spo/SPO_SerialPortSettings.h"
#include "tdb/TDB_ProductDir.h"
#include "support/TestEnv.h"
#include "support/DeviceRoundTrip.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"
#include "tui/TUI_ProgressDlg.h"
#include "win/WIN_ResourceString.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kProxyName = L"Trail Proxy";

class MassStorageTransfer : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    m_unit = win::ToSystemPath(kdx::GetDevicesFolder() + kProxyName);
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = glo::ToUtf8(kProxyName);
    devsim::WriteMassStorageUnit(m_unit, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_unit, ignored);
    UnitTransferTest_t::TearDown();
  }

  // The proxy unit's description with a folder for photos of the data type
  // and one for custom maps.
  void DescribeUnitWithPhotosAndCustomMaps(const std::string& photoType, const std::string& photoFolder) {
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = glo::ToUtf8(kProxyName);
    devfile::Description description = devsim::TransferUnitDescription(profile);
    devfile::File photos;
    photos.identifier = "JPG";
    photos.path = photoFolder;
    photos.extension = "jpg";
    devfile::File maps;
    maps.identifier = glo::ToUtf8(kml::kKml22Namespace);
    maps.path = "Korvex/CustomMaps";
    maps.extension = "kmz";
    description.dataTypes.push_back({photoType, {photos}});
    description.dataTypes.push_back({"CustomMaps", {maps}});
    devsim::WriteMassStorageUnit(m_unit, description, "KorvexDevice.XML");
  }

  // Send To Device by pointer with the document as it stands: the transfer
  // dialog chooses the proxy, the unit's dialog runs to its end, and no
  // message shows.
  static void SendByPointer(vdtest::RealInput_t& input, vd::MainFrame_t& frame) {
    frame.Raise();
    vdapptest::SettleFrame();
    vdtest::PumpUntil([&] { return frame.IsActive(); });
    const vdapptest::PointerTransfer_t send = vdapptest::TransferByPointer(input, frame, vd::cmd::kSendToDevice);
    EXPECT_TRUE(send.transferShown);
    EXPECT_EQ(send.chosen, kProxyName);
    EXPECT_TRUE(send.unitDone);
    for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
  }

  // File New, then Receive From Device by pointer into the new document,
  // with no message and no error report.
  static void ReceiveByPointerIntoANewDocument(vdtest::RealInput_t& input, vd::MainFrame_t& frame) {
    vdapptest::NewUnsavedDocument(frame);
    vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
    const vdapptest::PointerTransfer_t receive =
        vdapptest::TransferByPointer(input, frame, vd::cmd::kReceiveFromDevice);
    EXPECT_TRUE(receive.unitDone);
    for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
    EXPECT_TRUE(vdapptest::ErrorReports().empty());
  }

  static void Transfer(vd::MainFrame_t& frame, unsigned command) {
    vdapptest::RunUnitTransfer(frame, command, kProxyName);
  }

  fs::path m_unit;
};

TEST_F(MassStorageTransfer, EndToEndADocumentGoesToAProxyUnitAndComesBackWhole) {
  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(db);

  Transfer(frame, vd::cmd::kSendToDevice);
  const fs::path gpx = m_unit / "Korvex/GPX/Current.gpx";
  ASSERT_TRUE(fs::exists(gpx));
  const vdtest::ProgramResult_t valid = vdtest::RunProgram(
      {"xmllint", "--noout", "--schema", vdtest::SourcePath("resources/xml/gpx/gpx11.xsd").string(), gpx.string()});
  EXPECT_TRUE(valid.started && valid.exitCode == 0) << valid.errors;
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  const std::string image = vdtest::ReadFileBytes(m_unit / "Korvex/kmapsupp.img");
  EXPECT_NE(image.find("VARDENTI"), std::string::npos);
  // The map-set directory carries the set's name.
  EXPECT_NE(image.find("Tile set"), std::string::npos);

  db.Clear();
  // Into the emptied document, without the notice about receiving into data.
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  Transfer(frame, vd::cmd::kReceiveFromDevice);
  const vdb::Database_t& back = Db();
  // The user data went as GPX, whose route points carry no proximity.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, back, carries);
  // The set comes back under the name it was sent with, not named after
  // its tiles.
  EXPECT_EQ(back.GetVolumeLabel().text, L"Tile set");
  EXPECT_FALSE(back.GetVolumeLabel().automatic);
}

// A map set that still holds tiles of a product no longer installed, sent
// as a user sends it, by pointer: Transfer > Send To Device, OK with the
// dialog's defaults, and the unit dialog's button once it is done. The
// product is named once in 5797 and its tiles stay off the unit; the
// installed tiles and the user data go, and a receive gives them back.
TEST_F(MassStorageTransfer, EndToEndTilesOfAnUninstalledProductAreLeftOutWith5797AndTheRestIsSent) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  constexpr std::uint32_t kGoneProduct = (std::uint32_t(77) << 16) | 1;
  kdx::GetDeviceSettings().lastDevice.Set(kProxyName);
  vd::MainFrame_t& frame = StartProgram();
  vdapptest::FillTransferDocument(
      Db(), {vdb::Map_t(3001, L"Tile 3001", vdapptest::kSetProduct, L"Set Topo", L"Area"),
             vdb::Map_t(3002, L"Tile 3002", vdapptest::kSetProduct, L"Set Topo", L"Area"),
             vdb::Map_t(5001, L"Gone 5001", kGoneProduct, L"Gone Topo", L"Area"),
             vdb::Map_t(5002, L"Gone 5002", kGoneProduct, L"Gone Topo", L"Area")});
  // What the unit is to hold: the same document with the installed tiles.
  vdb::Database_t installed(vdb::Name_t(L""), 32);
  const vdb::Database_t expected = vdapptest::FillTransferDocument(installed);
  frame.Raise();
  vdapptest::SettleFrame();
  vdtest::PumpUntil([&] { return frame.IsActive(); });

  const vdapptest::PointerTransfer_t sent = vdapptest::TransferByPointer(input, frame, vd::cmd::kSendToDevice);
  EXPECT_TRUE(sent.transferShown);
  EXPECT_EQ(sent.chosen, kProxyName);
  EXPECT_TRUE(sent.mapsTicked);
  EXPECT_TRUE(sent.unitDone);
  std::vector<std::wstring> shown;
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) shown.push_back(box.text);
  EXPECT_EQ(shown, std::vector<std::wstring>{
                       win::ResourceString_t(5797, __FILE__, __LINE__).Format(L"Gone Topo", __FILE__, __LINE__)});
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/GPX/Current.gpx"));
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  // The document keeps its whole map set.
  EXPECT_EQ(Db().GetMaps().size(), 4u);

  vdapptest::NewUnsavedDocument(frame);
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  Transfer(frame, vd::cmd::kReceiveFromDevice);
  // The user data went as GPX, whose route points carry no proximity.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(expected, Db(), carries);
}

// A document whose waypoints link photos and which holds a custom map, sent
// as a user sends it to a unit whose description has folders for both
// (Transfer > Send To Device, OK, the unit dialog's button), and received
// into a new document the same way: the waypoints come back linking local
// copies of the photos sent, byte for byte, and the custom map with every
// field, beside the rest of the document.
TEST_F(MassStorageTransfer, EndToEndWaypointPhotosAndACustomMapGoToTheUnitAndComeBackWhole) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  DescribeUnitWithPhotosAndCustomMaps("LinkedPhotos", "Korvex/Photos");
  kdx::GetDeviceSettings().lastDevice.Set(kProxyName);

  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  vdapptest::FillTransferDocument(db);
  const fs::path local = vdtest::MakeTempDir("document-photos");
  vdtest::WriteFileBytes(local / "camp.jpg", "camp photo bytes");
  vdtest::WriteFileBytes(local / "ridge.JPG", "ridge photo bytes");
  const std::vector<std::vector<std::wstring>> links = {
      {glo::FromUtf8((local / "camp.jpg").string()), glo::FromUtf8((local / "ridge.JPG").string())},
      {glo::FromUtf8((local / "ridge.JPG").string())}};
  std::size_t at = 0;
  const vdb::Database_t unlinked = db;
  for (const auto& entry : unlinked.GetWaypoints()) {
    if (at == links.size()) break;
    vdb::Waypoint_t waypoint = entry.second;
    waypoint.links = links[at++];
    db.UpdateWaypoint(entry.first, waypoint);
  }
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Lake Map")), vdtest::RichCustomMap(local / "lake.png"));
  db.EndTransaction();
  const vdb::Database_t sent = db;
  SendByPointer(input, frame);
  EXPECT_EQ(vdtest::ReadFileBytes(m_unit / "Korvex/Photos/camp.jpg"), "camp photo bytes");
  EXPECT_EQ(vdtest::ReadFileBytes(m_unit / "Korvex/Photos/ridge.jpg"), "ridge photo bytes");
  EXPECT_TRUE(fs::exists(m_unit / "Korvex/CustomMaps/Lake Map.kmz"));
  // The document keeps its own links.
  EXPECT_EQ(Db().GetWaypoints().begin()->second.links, links[0]);

  ReceiveByPointerIntoANewDocument(input, frame);
  const vdb::Database_t& back = Db();
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, back, carries);
  vdtest::ExpectPhotoLinksBack(sent, back, win::GetAppUserDataFolder(L"LinkedPhotos"));
  ASSERT_EQ(back.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(back.GetKmlOverlays().begin()->first.GetName().GetText(), L"Lake Map");
  vdtest::ExpectSameCustomMap(sent.GetKmlOverlays().begin()->second, back.GetKmlOverlays().begin()->second);
}

// A document with a raster overlay, sent as a user sends it to a unit whose
// description has an imagery folder (Transfer > Send To Device, OK, the unit
// dialog's button) and received into a new document the same way: the
// overlay lies on the unit as a ".jnx" file of its name and comes back with
// every field, beside the rest of the document.
TEST_F(MassStorageTransfer, EndToEndARasterOverlayGoesToTheUnitAndComesBackWhole) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = glo::ToUtf8(kProxyName);
  devfile::Description description = devsim::TransferUnitDescription(profile);
  devfile::File imagery;
  imagery.identifier = "JNX";
  imagery.path = "Korvex/Hawkview";
  imagery.extension = "jnx";
  description.dataTypes.push_back({"Hawkview", {imagery}});
  devsim::WriteMassStorageUnit(m_unit, description, "KorvexDevice.XML");
  kdx::GetDeviceSettings().lastDevice.Set(kProxyName);

  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  vdapptest::FillTransferDocument(db);
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Ridge Imagery")),
                      vdtest::RichRasterOverlay(vdtest::MakeTempDir("document-imagery")));
  db.EndTransaction();
  const vdb::Database_t sent = db;
  SendByPointer(input, frame);
  EXPECT_EQ(vdtest::ReadFileBytes(m_unit / "Korvex/Hawkview/Ridge Imagery.jnx").substr(0, 8), "KVXJNX01");

  ReceiveByPointerIntoANewDocument(input, frame);
  const vdb::Database_t& back = Db();
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, back, carries);
  ASSERT_EQ(back.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(back.GetKmlOverlays().begin()->first.GetName().GetText(), L"Ridge Imagery");
  vdtest::ExpectSameRasterOverlay(sent.GetKmlOverlays().begin()->second, back.GetKmlOverlays().begin()->second);
}

// The maker's navigation program on this PC (devsim's program in the
// "Korvex Mobile PC" folder of the per-user "Devices" folder) writes its
// export 1.5 s after it was asked for it. Receive From Device by pointer
// waits for it: the document it exported comes back, and the program was
// started once to export and once to leave.
TEST_F(MassStorageTransfer, EndToEndAMobilePcsExportWrittenLateIsReceived) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vdb::Database_t exported(vdb::Name_t(L""), 32);
  const vdb::Database_t sent = vdapptest::FillTransferDocument(exported, {});
  const fs::path gpx = vdtest::MakeTempDir("nav-export") / "export.gpx";
  kdx::WriteGpxFile(exported, {1, 3, 4}, glo::FromUtf8(gpx.string()));
  const fs::path folder = win::ToSystemPath(kdx::GetDevicesFolder() + kdx::MobilePcDeviceFinder_t::kName);
  devsim::Profile profile = devsim::NewerUnitProfile();
  profile.unitName = "Trail Navigator";
  const devsim::MobilePcUnit nav =
      devsim::WriteMobilePcUnit(folder, profile, folder / "Export/Current.gpx", vdtest::ReadFileBytes(gpx), 1500);
  struct Removed_t {
    fs::path folder;
    ~Removed_t() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removed{folder};
  kdx::GetDeviceSettings().lastDevice.Set(L"Trail Navigator");

  vd::MainFrame_t& frame = StartProgram();
  ReceiveByPointerIntoANewDocument(input, frame);
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  carries.mapSet = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
  // The program is not waited for: its second start may come a moment later.
  vdtest::PumpUntil([&] { return devsim::MobilePcStarts(nav).size() >= 2; });
  EXPECT_EQ(devsim::MobilePcStarts(nav), (std::vector<std::string>{"-entergpxexport", "-exitgpx"}));
}

// Small grey JPEGs written by ImageMagick, each tagged by exiftool with its
// position in whole and half degrees (an EXIF GPS block of degrees, minutes
// and seconds, which these hold exactly).
struct TaggedPhoto_t {
  fs::path path;
  double latitude;
  double longitude;
};

void WriteTaggedPhotos(const std::vector<TaggedPhoto_t>& photos) {
  for (const TaggedPhoto_t& photo : photos) {
    const vdtest::ProgramResult_t made =
        vdtest::RunProgram({"convert", "-size", "16x16", "xc:gray", photo.path.string()});
    ASSERT_TRUE(made.started && made.exitCode == 0) << made.errors;
    const auto degrees = [](double value) {
      std::ostringstream text;
      text << std::abs(value);
      return text.str();
    };
    const vdtest::ProgramResult_t tagged = vdtest::RunProgram(
        {"exiftool", "-q", "-overwrite_original", "-GPSVersionID=2.2.0.0", "-GPSLatitude=" + degrees(photo.latitude),
         std::string("-GPSLatitudeRef=") + (photo.latitude < 0 ? "S" : "N"),
         "-GPSLongitude=" + degrees(photo.longitude),
         std::string("-GPSLongitudeRef=") + (photo.longitude < 0 ? "W" : "E"), photo.path.string()});
    ASSERT_TRUE(tagged.started && tagged.exitCode == 0) << tagged.errors;
  }
}

// The key a photo waypoint has: type 14, the identifier of 0xFF bytes and
// the two 32-bit places all ones.
vdb::WaypointId_t PhotoKey(const std::wstring& name) {
  return vdb::WaypointId_t(vdb::Name_t(name), 14, L"", 0, 0xFFFFFFFF, std::vector<std::uint8_t>(8, 0xFF), 0,
                           0xFFFFFFFF);
}

// A document with photo waypoints of geotagged photos and a custom map, sent
// as a user sends it to a unit whose description has a folder for geotagged
// photos and one for custom maps, and received into a new document the same
// way: each photo lies on the unit byte for byte with its time, and comes
// back as one photo waypoint at the photo's own position linking the unit's
// copy; the custom map comes back with every field, beside the rest of the
// document.
TEST_F(MassStorageTransfer, EndToEndGeotaggedPhotosAndACustomMapGoToTheUnitAndComeBackWhole) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  for (const char* program : {"convert", "exiftool"})
    if (!vdtest::HasProgram(program)) GTEST_SKIP() << program << " is not installed";
  DescribeUnitWithPhotosAndCustomMaps("GeotaggedPhotos", "DCIM");
  kdx::GetDeviceSettings().lastDevice.Set(kProxyName);

  const fs::path local = vdtest::MakeTempDir("geotagged-photos");
  // Both hemispheres of both axes.
  const std::vector<TaggedPhoto_t> tagged = {{local / "summit.jpg", 47.5, -11.25},
                                             {local / "harbour.jpg", -33.75, 151.5}};
  WriteTaggedPhotos(tagged);
  // An hour old, so that a copy given the time of now would show.
  for (const TaggedPhoto_t& photo : tagged)
    fs::last_write_time(photo.path, fs::file_time_type::clock::now() - std::chrono::hours(1));

  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  vdapptest::FillTransferDocument(db);
  for (const TaggedPhoto_t& photo : tagged) {
    vdb::Waypoint_t waypoint(
        geo::Position_t(geo::LatitudeFromDegrees(photo.latitude), geo::LongitudeFromDegrees(photo.longitude)));
    waypoint.links = {glo::FromUtf8(photo.path.string())};
    db.InsertWaypoint(PhotoKey(glo::FromUtf8(photo.path.stem().string())), waypoint);
  }
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Lake Map")), vdtest::RichCustomMap(local / "lake.png"));
  db.EndTransaction();
  const vdb::Database_t sent = db;
  SendByPointer(input, frame);
  for (const TaggedPhoto_t& photo : tagged) {
    const fs::path copy = m_unit / "DCIM" / photo.path.filename();
    ASSERT_TRUE(fs::exists(copy)) << copy;
    EXPECT_EQ(vdtest::ReadFileBytes(copy), vdtest::ReadFileBytes(photo.path)) << copy;
    EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(photo.path)) << copy;
  }
  EXPECT_TRUE(fs::exists(m_unit / "Korvex/CustomMaps/Lake Map.kmz"));

  // A photo the unit took itself.
  WriteTaggedPhotos({{m_unit / "DCIM/trail.jpg", 12.5, 0.75}});

  ReceiveByPointerIntoANewDocument(input, frame);
  const vdb::Database_t& back = Db();
  // Every waypoint once, the photo waypoints among them of their kind, each
  // at its photo's position and linking the unit's copy of its photo; the
  // unit's own photo as a photo waypoint of its name.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdb::Database_t expected = sent;
  const TaggedPhoto_t own = {m_unit / "DCIM/trail.jpg", 12.5, 0.75};
  vdb::Waypoint_t ownWaypoint(geo::Position_t(geo::LatitudeFromDegrees(own.latitude),
                                              geo::LongitudeFromDegrees(own.longitude)));
  expected.InsertWaypoint(PhotoKey(L"trail"), ownWaypoint);
  vdapptest::ExpectTransferDocumentBack(expected, back, carries);
  std::vector<TaggedPhoto_t> all = tagged;
  all.push_back(own);
  for (const TaggedPhoto_t& photo : all) {
    const std::wstring name = glo::FromUtf8(photo.path.stem().string());
    SCOPED_TRACE(photo.path.filename().string());
    const vdb::WaypointId_t* found = nullptr;
    for (const auto& entry : back.GetWaypoints())
      if (entry.first.GetName().GetText() == name) found = &entry.first;
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->IsSameKey(PhotoKey(name)));
    const vdb::Waypoint_t& waypoint = *back.FindWaypoint(*found);
    EXPECT_NEAR(waypoint.position.GetLatitudeDegrees(), photo.latitude, 1e-6);
    EXPECT_NEAR(waypoint.position.GetLongitudeDegrees(), photo.longitude, 1e-6);
    ASSERT_EQ(waypoint.links.size(), 1u);
    EXPECT_EQ(fs::path(win::ToSystemPath(waypoint.links[0])), m_unit / "DCIM" / photo.path.filename());
  }
  EXPECT_EQ(vdtest::ReadFileBytes(m_unit / "DCIM/summit.jpg"), vdtest::ReadFileBytes(tagged[0].path));
  EXPECT_EQ(vdtest::ReadFileBytes(m_unit / "DCIM/harbour.jpg"), vdtest::ReadFileBytes(tagged[1].path));
  ASSERT_EQ(back.GetKmlOverlays().size(), 1u);
  EXPECT_EQ(back.GetKmlOverlays().begin()->first.GetName().GetText(), L"Lake Map");
  vdtest::ExpectSameCustomMap(sent.GetKmlOverlays().begin()->second, back.GetKmlOverlays().begin()->second);
}

// The bytes of the file in the image that starts `before` bytes ahead of
// the text, up to the image's end (the map set writes each file whole).
std::string FileAt(const std::string& image, const std::string& text, std::size_t before) {
  const std::size_t at = image.find(text);
  if (at == std::string::npos || at < before) return {};
  return image.substr(at - before);
}

// The map set's search index found in the image, opened by the engine.
struct SetIndex_t {
  explicit SetIndex_t(const std::string& image) : bytes(FileAt(image, "KORVEX MDR", 2)) {
    MDB_mdr_ctx_clear(&ctx);
    if (bytes.empty()) return;
    files.Put("SET.MDR", bytes);
    status = MDB_mdr_open(&ctx, "SET", nullptr, files.GetPlatform());
  }
  ~SetIndex_t() { MDB_mdr_close(&ctx); }
  std::string bytes;
  mpl::MemoryFiles_t files;
  MDB_mdr_ctx ctx;
  int status = MDB_FAIL;
};

// The map set's sort table, its second index (whose map table names the
// first map `firstMap`) and the traffic file.
void ExpectSortTableSecondIndexAndTraffic(const std::string& image, const std::string& firstMap) {
  EXPECT_NE(image.find(mapkit::MdrFoldingSortFile(1, 1, {})), std::string::npos);
  const std::string second = FileAt(image, std::string("000-00000-00\0", 13), 91);
  ASSERT_GE(second.size(), 240u);
  EXPECT_EQ(second.substr(0, 2), std::string("\xEC\0", 2));
  EXPECT_EQ(second.substr(236, 4), firstMap);
  EXPECT_NE(image.find("KORVEX TRF"), std::string::npos);
}

TEST_F(MassStorageTransfer, EndToEndAMapSetOfOneTileCarriesTheIndexTrimmedToItItsSortTableSecondIndexAndTraffic) {
  vdapptest::InstallTwoTileProduct(true);
  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  db.InsertMap(vdb::Map_t(3001, L"Tile 3001", vdapptest::kSetProduct, L"Set Topo", L"Area"));
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Index set", false));
  db.EndTransaction();

  Transfer(frame, vd::cmd::kSendToDevice);
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  const std::string image = vdtest::ReadFileBytes(m_unit / "Korvex/kmapsupp.img");
  // The index passes the engine's header check and lists the one tile's map.
  SetIndex_t index(image);
  ASSERT_FALSE(index.bytes.empty());
  ASSERT_EQ(index.status, MDB_OK);
  MDB_mdr_ctx& ctx = index.ctx;
  EXPECT_EQ(ctx.header_length, 708);
  EXPECT_EQ(ctx.sections[1].count, 1u);
  std::uint32_t id = 0;
  EXPECT_EQ(MDB_mdr_get_map_id(&ctx, 1, &id), MDB_OK);
  EXPECT_EQ(id, 3001u);
  EXPECT_EQ(ctx.sections[7].count, 1u);
  EXPECT_EQ(ctx.sections[11].count, 1u);
  ExpectSortTableSecondIndexAndTraffic(image, std::string("\xB9\x0B\0\0", 4));
}

std::string Le32(std::uint32_t v) {
  return {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
}

TEST_F(MassStorageTransfer, EndToEndTilesChosenWithTheMapToolGoWithTheDenseIndexTrimmedToThem) {
  const mapkit::DenseProduct& product = vdapptest::InstallIndexedDenseProduct();
  const mapkit::Mdr source = mapkit::DenseSearchIndex(product);
  vd::MainFrame_t& frame = StartProgram();
  vd::MapWindow_t& window = frame.GetMapWindow();
  window.SetProduct(tdb::ProductDir_t::Instance().Find(mapkit::kDenseProductKey), L"", L"");
  ASSERT_EQ(window.GetProductSelection().GetId(), mapkit::kDenseProductKey);
  frame.SetClientSize(900, 600);
  vdapptest::SettleFrame();
  // The grid of four maps, each one cell square, with a margin.
  constexpr std::int32_t kMap = mapkit::kDenseCell, kMargin = kMap / 4;
  const std::int32_t north = mapkit::kDenseNorth, west = mapkit::kDenseWest;
  window.ZoomToBox(geo::Box_t(north + kMargin, north - 2 * kMap - kMargin, west + 2 * kMap + kMargin, west - kMargin));
  vdapptest::DrawMapsNow(window);
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::MapWindow_t::kMapToolCommand));
  ASSERT_EQ(window.GetTool(), &window.GetMapTool());
  vdapptest::DrawMapsNow(window);

  // A band along the northern row: its two maps.
  const map::ProjectorIntf_t& projector = window.GetProjector();
  const std::int32_t row = north - kMap / 2;
  const gdi::Point_t from = projector.MapToScreen(geo::Position_t(row, west + kMap / 2));
  gdi::Point_t to = projector.MapToScreen(geo::Position_t(row, west + kMap + kMap / 2));
  to.y += 10;
  vdapptest::SendMouse(window, wxEVT_MOTION, from, false);
  vdapptest::SendMouse(window, wxEVT_LEFT_DOWN, from, true);
  vdapptest::SendMouse(window, wxEVT_MOTION, to, true);
  vdapptest::SendMouse(window, wxEVT_LEFT_UP, to, false);
  const std::uint32_t first = mapkit::kDenseFirstDetailId, second = first + 1;
  std::set<std::uint32_t> chosen;
  for (const vdb::Map_t& m : Db().GetMaps()) chosen.insert(m.regionId);
  ASSERT_EQ(chosen, (std::set<std::uint32_t>{first, second}));

  Transfer(frame, vd::cmd::kSendToDevice);
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  const std::string image = vdtest::ReadFileBytes(m_unit / "Korvex/kmapsupp.img");
  SetIndex_t index(image);
  ASSERT_FALSE(index.bytes.empty());
  ASSERT_EQ(index.status, MDB_OK);
  MDB_mdr_ctx& ctx = index.ctx;
  EXPECT_EQ(MDB_mdr_read_header(&ctx), MDB_OK);
  // The two chosen maps and their 25 streets, cities and points of
  // interest each.
  ASSERT_EQ(ctx.sections[1].count, 2u);
  for (std::uint32_t k : {1u, 2u}) {
    std::uint32_t id = 0;
    EXPECT_EQ(MDB_mdr_get_map_id(&ctx, k, &id), MDB_OK);
    EXPECT_EQ(id, first + k - 1);
  }
  EXPECT_EQ(ctx.sections[5].count, 50u);
  EXPECT_EQ(ctx.sections[7].count, 50u);
  EXPECT_EQ(ctx.sections[11].count, 50u);
  // The records kept are the chosen maps' own: the first 50 of the source,
  // whose labels count on from 0x300 (points of interest), and whose streets
  // name their roads' labels, 25 to a map.
  for (std::uint32_t n = 1; n <= 50; ++n) {
    MDB_mdr_feature_type feature{};
    ASSERT_EQ(MDB_mdr_read_feature_main(&ctx, &feature, n), MDB_OK) << n;
    EXPECT_EQ(feature.map, (n - 1) / 25 + 1) << n;
    EXPECT_EQ(feature.label, 0x300 + n) << n;
    MDB_mdr_street_type street{};
    ASSERT_EQ(MDB_mdr_read_street(&ctx, &street, n), MDB_OK) << n;
    EXPECT_EQ(street.map, (n - 1) / 25 + 1) << n;
    EXPECT_EQ(street.label & 0x3FFFFF, source.streets.at(n - 1).label) << n;  // above: the record's flags
  }
  ExpectSortTableSecondIndexAndTraffic(image, Le32(first));
}

}  // namespace
