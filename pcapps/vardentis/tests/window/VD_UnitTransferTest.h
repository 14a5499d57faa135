#pragma once
// What the end-to-end tests of the file-based devices share: a product of
// two mapkit tiles, a document of waypoints, a route, a track and both tiles
// as its map set, the drive of the Send To Device and Receive From Device
// commands with a device chosen by its name through to its own transfer
// dialog's completion page, and the comparison of what came back.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <string>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_DeviceChoice.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_Pump.h"
#include "dialogs/VD_TransferDialog.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitMdr.h"
#include "mapkit/MapKitMdrSets.h"
#include "mapkit/MapKitTraffic.h"
#include "prodkit/ProdKit.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlg.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_MessageBox.h"

namespace vdapptest {

namespace fs = std::filesystem;

inline constexpr std::uint32_t kSetProduct = (std::uint32_t(23) << 16) | 2;

// A product of two tiles, each a map image written by mapkit, with its
// family's map index; with `familyFiles` also the family's search index
// over both tiles (with its sort table) and traffic file.
inline void InstallTwoTileProduct(bool familyFiles = false) {
  const fs::path folder = vdtest::MakeTempDir("mstor-product");
  prodkit::ProductFile file;
  file.family.id = static_cast<std::uint16_t>(kSetProduct >> 16);
  file.family.name = "Set Family";
  file.product.key = kSetProduct;
  file.product.name = "Set Topo";
  file.product.folder = folder.string();
  mapkit::MapIndexFile index;
  for (std::uint32_t tile : {3001u, 3002u}) {
    mapkit::Map map = mapkit::SmallMap();
    map.name = "0000" + std::to_string(tile);
    map.tre.mapId = tile;
    mapkit::ImagePartition partition;
    partition.name = "Tile " + std::to_string(tile);
    prodkit::Region region;
    region.id = tile;
    region.name = "Tile " + std::to_string(tile);
    region.productId = kSetProduct;
    for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map)) {
      partition.files.push_back({map.name + subfile.ext, subfile.bytes});
      region.subfiles.push_back({map.name + subfile.ext, static_cast<std::uint32_t>(subfile.bytes.size())});
    }
    mapkit::Image image;
    image.partitions.push_back(partition);
    vdtest::WriteFileBytes(folder / (map.name + ".img"), mapkit::ImageBytes(image));
    file.regions.push_back(region);
    index.entries.push_back({tile, kSetProduct, tile});
  }
  vdtest::WriteFileBytes(folder / "family.idx", mapkit::MapIndexBytes(index));
  file.family.paths[5] = (folder / "family.idx").string();
  if (familyFiles) {
    mapkit::ImagePartition partition;
    partition.files.push_back({"SETIDX.MDR", mapkit::WriteMdr(mapkit::MdrTileIndex({3001, 3002}))});
    partition.files.push_back({"SETIDX.SRT", mapkit::MdrFoldingSortFile(1, 1, {})});
    mapkit::Image image;
    image.partitions.push_back(partition);
    vdtest::WriteFileBytes(folder / "family.mdr.img", mapkit::ImageBytes(image));
    file.family.paths[0] = (folder / "family.mdr.img").string();
    vdtest::WriteFileBytes(folder / "family.trf", mapkit::WriteTraffic(mapkit::GenerateTraffic({3001, 3002}, 3, 1)));
    file.family.paths[1] = (folder / "family.trf").string();
  }
  prodkit::WriteProductFile(folder / "product.prd", file);
  prodkit::RegisterProduct(folder / "machine.sqlite", kSetProduct, "Set Topo", folder / "product.prd");
  EXPECT_EQ(mapkit::UseMachineStore(folder / "machine.sqlite"), 0u);
}

// Three waypoints (one with a proximity distance), a route, a track and the
// two tiles as the map set, in the database; returns it as it was sent.
inline vdb::Database_t FillTransferDocument(vdb::Database_t& db) {
  for (int i = 0; i < 3; ++i) {
    vdb::Waypoint_t waypoint(geo::Position_t(0x10100000 + i * 0x1000, 0x0A100000 + i * 0x2000));
    waypoint.comment = L"point " + std::to_wstring(i);
    if (i == 2) waypoint.proximity = 80.0;
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"WPT" + std::to_wstring(i))), waypoint);
  }
  vdb::Route_t route;
  const vdb::WaypointId_t a = db.GetWaypoints().begin()->first;
  const vdb::WaypointId_t b = std::next(db.GetWaypoints().begin())->first;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"OUT AND BACK"));
  db.InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 5; ++i)
    track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10200000 + i * 256, 0x0A200000 + i * 128)));
  vdb::TrackId_t trackKey(vdb::Name_t(L"MORNING"));
  db.InsertTrack(trackKey, track);
  db.InsertMap(vdb::Map_t(3001, L"Tile 3001", kSetProduct, L"Set Topo", L"Area"));
  db.InsertMap(vdb::Map_t(3002, L"Tile 3002", kSetProduct, L"Set Topo", L"Area"));
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Tile set", false));
  db.EndTransaction();

  return db;
}

// The command's transfer dialog with the device of that name chosen and
// OK clicked; the unit's own dialog runs to its completion page, whose done
// button the user clicks.
inline void RunUnitTransfer(vd::MainFrame_t& frame, unsigned command, const std::wstring& deviceName) {
  bool unitDialogDone = false;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto* found = dynamic_cast<vd::TransferDialog_t*>(&dialog);
    if (found == nullptr) {
      ADD_FAILURE() << "first dialog: " << dialog.GetTitle();
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    vd::TransferDialog_t& transfer = *found;
    vdapptest::PumpUntil([&] { return transfer.GetDeviceDialog().GetChooser().HasSearched(); });
    ASSERT_TRUE(vdapptest::ChooseDevice(dialog, deviceName));
    // The unit's dialog runs inside the OK click; it is looked for from
    // its own loop.
    // A timer, so the loop goes on serving the worker's calls between looks.
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      for (wxWindow* window : wxTopLevelWindows) {
        // The unit kind's own progress dialog, whichever it is.
        auto* progress = dynamic_cast<tui::ProgressDlg_t*>(window);
        if (progress == nullptr || !progress->IsModal() || !progress->IsShown() || !progress->IsDone()) continue;
        watch.Stop();
        unitDialogDone = true;
        vdwx::ClickButton(*progress, tui::kIdcAbort);
        return;
      }
    });
    watch.Start(20);
    vdwx::ClickButton(dialog, wxID_OK);
    if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(command));
  EXPECT_TRUE(unitDialogDone);
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
}

// File New, not saving the document it leaves.
inline void NewUnsavedDocument(vd::MainFrame_t& frame) {
  BoxAnswers() = {win::kIdNo};
  SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kFileNew));
  BoxAnswers().clear();
  Boxes().clear();
}

// A program with the two-tile product and none but the test's own devices:
// no drives, no serial ports, no last device.
class UnitTransferTest_t : public AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    InstallTwoTileProduct();
    m_previousDrives = kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
    m_doSerial = spo::GetSerialPortSettings().DoSerial().Get();
    spo::GetSerialPortSettings().DoSerial().Set(false);
    kdx::GetDeviceSettings().lastDevice.Set(L"");
  }
  void TearDown() override {
    spo::GetSerialPortSettings().DoSerial().Set(m_doSerial);
    kdx::Drives_t::SetScanner(m_previousDrives);
    kdx::Drives_t::Instance().Reset();
    AppTest_t::TearDown();
  }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }

 private:
  kdx::Drives_t::Scanner_t m_previousDrives;
  bool m_doSerial = false;
};

// The received document holds what was sent: waypoints, the route (unless
// the unit takes none), the track and the map entries.
inline void ExpectTransferDocumentBack(const vdb::Database_t& sent, const vdb::Database_t& back,
                                       bool withRoute = true) {
  for (const auto& [key, waypoint] : sent.GetWaypoints()) {
    const vdb::Waypoint_t* received = back.FindWaypoint(key);
    ASSERT_NE(received, nullptr) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_TRUE(received->Matches(waypoint)) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_EQ(received->proximity.IsSet(), waypoint.proximity.IsSet());
  }
  if (withRoute) {
    ASSERT_EQ(back.GetRoutes().size(), 1u);
    EXPECT_EQ(back.GetRoutes().begin()->first.GetName().GetText(), L"OUT AND BACK");
    EXPECT_EQ(back.GetRoutes().begin()->second.points.size(), 2u);
  } else {
    EXPECT_TRUE(back.GetRoutes().empty());
  }
  ASSERT_EQ(back.GetTracks().size(), 1u);
  EXPECT_EQ(back.GetTracks().begin()->first.GetName().GetText(), L"MORNING");
  EXPECT_EQ(back.GetTracks().begin()->second.GetPointCount(), 5u);
  ASSERT_EQ(back.GetMaps().size(), 2u);
  auto map = back.GetMaps().begin();
  for (const vdb::Map_t& expected : sent.GetMaps()) {
    EXPECT_EQ(map->regionId, expected.regionId);
    EXPECT_EQ(map->productId, expected.productId);
    ++map;
  }
}

}  // namespace vdapptest
