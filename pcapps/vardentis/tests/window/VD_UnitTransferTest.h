#pragma once
// What the end-to-end tests of the file-based devices share: a product of
// two mapkit tiles, a document of waypoints, a route, two tracks and both
// tiles as its map set, the drive of the Send To Device and Receive From Device
// commands with a device chosen by its name through to its own transfer
// dialog's completion page, and the comparison of what came back field by
// field.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlg.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Library.h"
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

// The document every unit kind takes: three waypoints, each with a comment,
// a symbol and an altitude (the last also a proximity distance), a route
// through the three, two tracks whose points have times and altitudes, and
// the given maps as the map set under its own name; returns it as it was
// sent.
inline vdb::Database_t FillTransferDocument(vdb::Database_t& db, const std::vector<vdb::Map_t>& maps) {
  // Symbols from the unit's own table: a red flag, a boat ramp, a campground.
  const std::int32_t symbols[] = {142, 150, 151};
  for (int i = 0; i < 3; ++i) {
    vdb::Waypoint_t waypoint(
        geo::Position_t(0x10100000 + i * 0x1000, 0x0A100000 + i * 0x2000, glo::Optional_t<double>(120.5 + 40 * i)));
    waypoint.comment = L"point " + std::to_wstring(i);
    waypoint.symbol = symbols[i];
    if (i == 2) waypoint.proximity = 80.0;
    db.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"WPT" + std::to_wstring(i))), waypoint);
  }
  vdb::Route_t route;
  std::vector<vdb::WaypointId_t> vias;
  for (const auto& entry : db.GetWaypoints()) vias.push_back(entry.first);
  route.AppendVia(vdb::RoutePoint_t(vias[0]), vdb::Path_t());
  for (std::size_t i = 1; i < vias.size(); ++i)
    route.AppendVia(vdb::RoutePoint_t(vias[i]), vdb::Path_t(vias[i - 1], vias[i], db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"OUT AND BACK"));
  db.InsertRoute(routeKey, route);
  const glo::Time_t start(2024, 5, 17, 7, 30, 0);
  for (int t = 0; t < 2; ++t) {
    vdb::Track_t track;
    for (int i = 0; i < 5; ++i) {
      glo::Time_t when = start;
      when += glo::TimeSpan_t(3600 * t + 30 * i);
      track.AppendTrackpoint(vdb::Trackpoint_t(
          geo::Position_t(0x10200000 + t * 0x10000 + i * 256, 0x0A200000 + i * 128,
                          glo::Optional_t<double>(200.0 + 10 * t + i)),
          glo::Optional_t<glo::Time_t>(when)));
    }
    vdb::TrackId_t trackKey(vdb::Name_t(t == 0 ? L"MORNING" : L"EVENING"));
    db.InsertTrack(trackKey, track);
  }
  for (const vdb::Map_t& map : maps) db.InsertMap(map);
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Tile set", false));
  db.EndTransaction();

  return db;
}

// The same with both tiles of the two-tile product as the map set.
inline vdb::Database_t FillTransferDocument(vdb::Database_t& db) {
  return FillTransferDocument(db, {vdb::Map_t(3001, L"Tile 3001", kSetProduct, L"Set Topo", L"Area"),
                                   vdb::Map_t(3002, L"Tile 3002", kSetProduct, L"Set Topo", L"Area")});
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
        // The unit kind's own progress dialog, whichever it is, on its
        // completion page with its button back (a unit kind may hold it back
        // through a long phase and give it back after the done state).
        auto* progress = dynamic_cast<tui::ProgressDlg_t*>(window);
        if (progress == nullptr || !progress->IsModal() || !progress->IsShown() || !progress->IsDone() ||
            progress->IsCancelDisabled())
          continue;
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

// Whether the control is on screen where the toolkit's own layout has put
// it, so a click aimed there reaches it. A dialog that grows (the transfer
// dialog does once its chooser has found a device) moves its anchored
// buttons in the toolkit's layout at once, but on screen only once the X
// server has resized the window and GTK has laid it out again; until then a
// click at the new place falls outside the window, and GTK hands the click
// to whatever it shows there. GTK routes a click by the widget's allocation
// in its window, so that is what is compared.
inline bool ShownWhereLaidOut(wxWindow& control) {
  struct Allocation_t {
    int x, y, width, height;
  };
  static const auto widgetWindow = win::FindLoadedFunction<void* (*)(void*)>("gtk_widget_get_window");
  static const auto origin = win::FindLoadedFunction<int (*)(void*, int*, int*)>("gdk_window_get_origin");
  static const auto allocation = win::FindLoadedFunction<void (*)(void*, Allocation_t*)>("gtk_widget_get_allocation");
  if (widgetWindow == nullptr || origin == nullptr || allocation == nullptr) return true;
  if (!control.IsShownOnScreen() || control.GetHandle() == nullptr) return false;
  void* window = widgetWindow(control.GetHandle());
  if (window == nullptr) return false;
  int x = 0;
  int y = 0;
  origin(window, &x, &y);
  Allocation_t a{0, 0, 0, 0};
  allocation(control.GetHandle(), &a);
  return wxRect(x + a.x, y + a.y, a.width, a.height) == control.GetScreenRect();
}

// What a transfer run by pointer showed.
struct PointerTransfer_t {
  bool transferShown = false;
  std::wstring chosen;
  bool mapsTicked = false;
  bool unitDone = false;
};

// Transfer > the command by pointer, OK in the transfer dialog with the
// device it chose (the last one), and the unit dialog's button once its
// completion page shows. A unit dialog that ends without it leaves the
// transfer dialog open: the user's Cancel ends it once a message has told
// why, once the unit dialog has gone, or (a unit dialog that ended too soon
// to be seen, without a word) after half a minute. What the test does once
// the dialog has found its devices, before the OK, runs first.
inline PointerTransfer_t TransferByPointer(vdtest::RealInput_t& input, vd::MainFrame_t& frame, unsigned command,
                                           const std::function<void()>& beforeOk = {}) {
  PointerTransfer_t result;
  wxDialog* transferDialog = nullptr;
  const std::size_t boxesBefore = Boxes().size();
  std::optional<std::chrono::steady_clock::time_point> okClicked;
  bool unitSeen = false;
  const auto centre = [](wxWindow& window) {
    const wxRect rect = window.GetScreenRect();
    return rect.GetPosition() + wxPoint(rect.GetWidth() / 2, rect.GetHeight() / 2);
  };
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto* transfer = dynamic_cast<vd::TransferDialog_t*>(&dialog);
    if (transfer == nullptr) {
      ADD_FAILURE() << "first dialog: " << dialog.GetTitle();
      dialog.EndModal(wxID_CANCEL);
      return;
    }
    result.transferShown = true;
    transferDialog = &dialog;
    PumpUntil([&] { return transfer->GetDeviceDialog().GetChooser().HasSearched(); });
    if (kdx::Device_t* device = transfer->GetDeviceDialog().GetSelectedDevice()) result.chosen = device->GetName();
    result.mapsTicked = vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdMaps).GetValue();
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    ASSERT_NE(ok, nullptr);
    vdtest::PumpUntil([&] { return ok->IsShownOnScreen() && ok->IsEnabled(); });
    if (beforeOk) beforeOk();
    // After what the test did too, which may move it.
    vdtest::PumpUntil([&] { return ok->IsEnabled() && ShownWhereLaidOut(*ok); });
    // Posted: the dialog's own loop takes the click and runs the unit's
    // dialog inside it.
    input.PostClick(centre(*ok));
    okClicked = std::chrono::steady_clock::now();
  });
  wxTimer watch;
  watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    bool unitShown = false;
    for (wxWindow* window : wxTopLevelWindows) {
      auto* progress = dynamic_cast<tui::ProgressDlg_t*>(window);
      if (progress == nullptr || !progress->IsShown()) continue;
      unitShown = true;
      if (!progress->IsModal() || !progress->IsDone()) continue;
      wxWindow* done = progress->FindWindow(tui::kIdcAbort);
      if (done == nullptr || !done->IsEnabled() || !ShownWhereLaidOut(*done)) continue;
      watch.Stop();
      result.unitDone = true;
      input.PostClick(centre(*done));
      return;
    }
    unitSeen = unitSeen || unitShown;
    if (unitShown || !okClicked || transferDialog == nullptr || !transferDialog->IsModal()) return;
    if (Boxes().size() == boxesBefore && !unitSeen &&
        std::chrono::steady_clock::now() - *okClicked < std::chrono::seconds(30))
      return;
    wxWindow* cancel = transferDialog->FindWindow(wxID_CANCEL);
    if (cancel == nullptr || !cancel->IsEnabled() || !ShownWhereLaidOut(*cancel)) return;
    watch.Stop();
    input.PostClick(centre(*cancel));
  });
  watch.Start(20);
  wxMenu* menu = input.OpenMenu(frame, L"Transfer");
  EXPECT_NE(menu, nullptr);
  if (menu == nullptr) return result;
  input.ChooseItem(*menu, vd::ToWindowId(command));
  vdtest::PumpUntil(
      [&] {
        if (!result.unitDone && Boxes().size() == boxesBefore && !unitSeen) return false;
        for (wxWindow* window : wxTopLevelWindows)
          if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog != nullptr && dialog->IsModal()) return false;
        return true;
      },
      60000);
  watch.Stop();
  vdwx::ForgetModalDialogActions();
  return result;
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

// What of the document a kind of unit gives back; each field left out is
// one the unit's own records have no room for.
struct UnitCarries_t {
  bool routes = true;
  bool waypointAltitudes = true;
  // False for the units whose route points hold no proximity distance: a
  // GPX route point carries its waypoint's data but none of its extension
  // elements, and the route-point records of a user-data image have no
  // proximity field. The readers store a route point unequal to the
  // waypoint of its name under a new name of its own, so a via whose
  // waypoint has a proximity distance comes back as a second waypoint at
  // its place.
  bool viaProximity = true;
  // False for the units that keep no map set (the mobile PC's program
  // exports its user data only): the map set comes back empty, its name
  // automatic.
  bool mapSet = true;
};

// Semicircles on the link and in the unit's files; GPX's seven decimals of
// a degree come back within one.
inline void ExpectSamePlace(const geo::Position_t& a, const geo::Position_t& b, const std::string& what) {
  EXPECT_NEAR(a.GetLatitude(), b.GetLatitude(), 1) << what;
  EXPECT_NEAR(a.GetLongitude(), b.GetLongitude(), 1) << what;
}

// The altitude back as sent, or none where the unit stores none.
inline void ExpectSameAltitude(const geo::Position_t& a, const geo::Position_t& b, bool carried,
                               const std::string& what) {
  if (!carried) {
    EXPECT_FALSE(b.GetAltitude().IsSet()) << what;
    return;
  }
  ASSERT_EQ(a.GetAltitude().IsSet(), b.GetAltitude().IsSet()) << what;
  if (a.GetAltitude().IsSet()) {
    EXPECT_NEAR(a.GetAltitude().Get(), b.GetAltitude().Get(), 0.01) << what;
  }
}

// Each track back under its name, every point with its position, altitude
// and time.
inline void ExpectTracksBack(const vdb::Database_t& sent, const vdb::Database_t& back) {
  ASSERT_EQ(back.GetTracks().size(), sent.GetTracks().size());
  for (const auto& [key, track] : sent.GetTracks()) {
    const std::string name = glo::ToUtf8(key.GetName().GetText());
    const vdb::Track_t* received = nullptr;
    for (const auto& [backKey, backTrack] : back.GetTracks())
      if (backKey.GetName().GetText() == key.GetName().GetText()) received = &backTrack;
    ASSERT_NE(received, nullptr) << name;
    ASSERT_EQ(received->GetPointCount(), track.GetPointCount()) << name;
    auto got = received->BeginPoints();
    int index = 0;
    for (auto point = track.BeginPoints(); point != track.EndPoints(); ++point, ++got, ++index) {
      const std::string what = name + " point " + std::to_string(index);
      ExpectSamePlace(point->position, got->position, what);
      ExpectSameAltitude(point->position, got->position, true, what);
      ASSERT_EQ(got->time.IsSet(), point->time.IsSet()) << what;
      if (point->time.IsSet()) {
        EXPECT_EQ(got->time.Get().GetSeconds(), point->time.Get().GetSeconds()) << what;
      }
    }
  }
}

// The received document holds what was sent, field by field, as far as the
// unit carries it: every waypoint's position, altitude, comment, symbol and
// proximity; the route's name and vias in order; each track's name and
// every point's position, time and altitude; the map set's name and every
// entry.
inline void ExpectTransferDocumentBack(const vdb::Database_t& sent, const vdb::Database_t& back,
                                       const UnitCarries_t& carries = {}) {
  const auto separated = [&](const vdb::WaypointId_t& via) {
    const vdb::Waypoint_t* waypoint = sent.FindWaypoint(via);
    return !carries.viaProximity && waypoint != nullptr && waypoint->proximity.IsSet();
  };
  std::size_t separatedVias = 0;
  if (carries.routes)
    for (const auto& entry : sent.GetRoutes())
      for (const vdb::RoutePoint_t& point : entry.second.points) separatedVias += separated(point.key) ? 1 : 0;
  EXPECT_EQ(back.GetWaypoints().size(), sent.GetWaypoints().size() + separatedVias);
  for (const auto& [key, waypoint] : sent.GetWaypoints()) {
    const std::string name = glo::ToUtf8(key.GetName().GetText());
    const vdb::Waypoint_t* received = back.FindWaypoint(key);
    ASSERT_NE(received, nullptr) << name;
    ExpectSamePlace(waypoint.position, received->position, name);
    ExpectSameAltitude(waypoint.position, received->position, carries.waypointAltitudes, name);
    EXPECT_EQ(received->comment, waypoint.comment) << name;
    EXPECT_EQ(received->symbol, waypoint.symbol) << name;
    ASSERT_EQ(received->proximity.IsSet(), waypoint.proximity.IsSet()) << name;
    if (waypoint.proximity.IsSet()) {
      EXPECT_NEAR(received->proximity.Get(), waypoint.proximity.Get(), 0.01) << name;
    }
  }

  if (carries.routes) {
    ASSERT_EQ(back.GetRoutes().size(), sent.GetRoutes().size());
    auto received = back.GetRoutes().begin();
    for (const auto& [key, route] : sent.GetRoutes()) {
      EXPECT_EQ(received->first.GetName().GetText(), key.GetName().GetText());
      ASSERT_EQ(received->second.points.size(), route.points.size()) << glo::ToUtf8(key.GetName().GetText());
      for (std::size_t i = 0; i < route.points.size(); ++i) {
        const vdb::WaypointId_t& via = route.points[i].key;
        const vdb::WaypointId_t& got = received->second.points[i].key;
        const std::string what = "via " + std::to_string(i);
        if (!separated(via)) {
          EXPECT_EQ(got.GetName().GetText(), via.GetName().GetText()) << what;
          continue;
        }
        EXPECT_NE(got.GetName().GetText(), via.GetName().GetText()) << what;
        const vdb::Waypoint_t* point = back.FindWaypoint(got);
        ASSERT_NE(point, nullptr) << what;
        ExpectSamePlace(sent.FindWaypoint(via)->position, point->position, what);
        EXPECT_FALSE(point->proximity.IsSet()) << what;
      }
      ++received;
    }
  } else {
    EXPECT_TRUE(back.GetRoutes().empty());
  }

  ExpectTracksBack(sent, back);

  if (!carries.mapSet) {
    EXPECT_TRUE(back.GetMaps().empty());
    EXPECT_TRUE(back.GetVolumeLabel().automatic);
    return;
  }
  EXPECT_EQ(back.GetVolumeLabel().text, sent.GetVolumeLabel().text);
  EXPECT_FALSE(back.GetVolumeLabel().automatic);
  ASSERT_EQ(back.GetMaps().size(), sent.GetMaps().size());
  auto map = back.GetMaps().begin();
  for (const vdb::Map_t& expected : sent.GetMaps()) {
    const std::string name = glo::ToUtf8(expected.GetName().GetText());
    EXPECT_EQ(map->regionId, expected.regionId) << name;
    EXPECT_EQ(map->productId, expected.productId) << name;
    EXPECT_EQ(map->GetName().GetText(), expected.GetName().GetText());
    EXPECT_EQ(map->productText, expected.productText) << name;
    ++map;
  }
}

}  // namespace vdapptest
