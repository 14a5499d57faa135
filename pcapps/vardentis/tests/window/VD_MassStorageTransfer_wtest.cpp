// A mass-storage unit from the running program: a proxy unit that devsim
// wrote under the per-user "Devices" folder is listed by the transfer
// dialog, takes the document's map set and user data with Send To Device
// through its own transfer dialog, and gives them back with Receive From
// Device.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_Registry.h"
#include "VD_Pump.h"
#include "VD_TransferDialog.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "devsim/DevSimProfile.h"
#include "kdx/KDX_DeviceSettings.h"
#include "kdx/KDX_Drives.h"
#include "kdx/KDX_Finder.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "prodkit/ProdKit.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kProxyName = L"Trail Proxy";
constexpr std::uint32_t kSetProduct = (std::uint32_t(23) << 16) | 2;

// A product of two tiles, each a map image written by mapkit, with its
// family's map index.
void InstallTwoTileProduct() {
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
  prodkit::WriteProductFile(folder / "product.prd", file);
  prodkit::RegisterProduct(folder / "machine.sqlite", kSetProduct, "Set Topo", folder / "product.prd");
  EXPECT_EQ(mapkit::UseMachineStore(folder / "machine.sqlite"), 0u);
}

class MassStorageTransfer : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    InstallTwoTileProduct();
    // Only the proxy unit: no drives, no serial ports.
    m_previousDrives = kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
    m_doSerial = spo::GetSerialPortSettings().DoSerial().Get();
    spo::GetSerialPortSettings().DoSerial().Set(false);
    kdx::GetDeviceSettings().lastDevice.Set(L"");
    m_unit = win::ToSystemPath(kdx::GetDevicesFolder() + kProxyName);
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = glo::ToUtf8(kProxyName);
    devsim::WriteMassStorageUnit(m_unit, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_unit, ignored);
    spo::GetSerialPortSettings().DoSerial().Set(m_doSerial);
    kdx::Drives_t::SetScanner(m_previousDrives);
    kdx::Drives_t::Instance().Reset();
    AppTest_t::TearDown();
  }

  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }

  // The command's transfer dialog with the proxy unit chosen and OK
  // clicked; the unit's own dialog runs to its completion page, whose done
  // button the user clicks.
  static void Transfer(vd::MainFrame_t& frame, unsigned command) {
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
      auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
      const int index = list.FindString(kProxyName, true);
      ASSERT_NE(index, wxNOT_FOUND);
      list.SetSelection(index);
      wxCommandEvent event(wxEVT_COMBOBOX, kdx::DeviceDialog_t::kIdDevices);
      event.SetEventObject(&list);
      event.SetInt(index);
      list.GetEventHandler()->ProcessEvent(event);
      // The unit's dialog runs inside the OK click; it is looked for from
      // its own loop.
      // A timer, so the loop goes on serving the worker's calls between looks.
      wxTimer watch;
      watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows) {
          auto* progress = dynamic_cast<kdx::MSTORXferDialog_t*>(window);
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

  fs::path m_unit;

 private:
  kdx::Drives_t::Scanner_t m_previousDrives;
  bool m_doSerial = false;
};

TEST_F(MassStorageTransfer, EndToEndADocumentGoesToAProxyUnitAndComesBackWhole) {
  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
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
  const vdb::Database_t sent(db);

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
  for (const auto& [key, waypoint] : sent.GetWaypoints()) {
    const vdb::Waypoint_t* received = back.FindWaypoint(key);
    ASSERT_NE(received, nullptr) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_TRUE(received->Matches(waypoint)) << glo::ToUtf8(key.GetName().GetText());
    EXPECT_EQ(received->proximity.IsSet(), waypoint.proximity.IsSet());
  }
  ASSERT_EQ(back.GetRoutes().size(), 1u);
  EXPECT_EQ(back.GetRoutes().begin()->first.GetName().GetText(), L"OUT AND BACK");
  EXPECT_EQ(back.GetRoutes().begin()->second.points.size(), 2u);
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
  // The document's merge takes maps, not the received set's name: the
  // merged set is named automatically.
  EXPECT_EQ(back.GetVolumeLabel().text, L"Tile 3001, Tile 3002");
}

}  // namespace
