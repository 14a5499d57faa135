// End to end through the real main window: the shared document of
// waypoints, a route, two tracks and a map set goes to devsim's USB
// receiver and to its serial one with Send To Device, and Receive From
// Device into a new document brings every field of it back; a unit
// unplugged mid-upload keeps what it had; a unit that may hold a record
// twice says so.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/weakref.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_FrameTest.h"
#include "VD_Pump.h"
#include "VD_UnitTransferTest.h"
#include "mpl/tests/ProductsFixture.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitImage.h"
#include "prodkit/ProdKit.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "dialogs/VD_TransferDialog.h"
#include "devsim/DevSimFaults.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimRecords.h"
#include "devsim/DevSimSerial.h"
#include "glo/GLO_StringConv.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_GpsXferDialog.h"
#include "model/VD_CommandIds.h"
#include "model/VD_Document.h"
#include "model/VD_Registry.h"
#include "spo/SPO_SerialPortSettings.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

constexpr std::uint32_t kRxProduct = 0x000B0001;

// A product of two tiles of mapkit maps, each listed in the region directory
// with every file its image holds.
void RxInstallProduct() {
  const std::filesystem::path dir = vdtest::MakeTempDir("receiver-e2e");
  const std::filesystem::path maps = dir / "maps";
  std::filesystem::create_directories(maps);
  prodkit::ProductFile product;
  product.family.id = static_cast<std::uint16_t>(kRxProduct >> 16);
  product.product.key = kRxProduct;
  product.product.name = "Ride Topo";
  product.product.folder = maps.string();
  product.product.diskLabel = "Ride Disk";
  prodkit::Region area;
  area.leaf = false;
  area.id = 900;
  area.name = "Ride Country";
  area.productId = kRxProduct;
  for (std::uint32_t id : {1001u, 1002u}) {
    mapkit::Map map = mapkit::SmallMap();
    map.name = "0000" + std::to_string(id);
    map.tre.mapId = id;
    mapkit::Image image;
    mapkit::ImagePartition partition;
    prodkit::Region region;
    region.id = id;
    region.name = "Tile " + std::to_string(id);
    region.productId = kRxProduct;
    region.parent = area.id;
    for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map)) {
      partition.files.push_back({map.name + subfile.ext, subfile.bytes});
      region.subfiles.push_back({map.name + subfile.ext, static_cast<std::uint32_t>(subfile.bytes.size())});
    }
    image.partitions.push_back(partition);
    vdtest::WriteFileBytes(maps / (map.name + ".img"), mapkit::ImageBytes(image));
    product.regions.push_back(region);
    area.children.push_back(id);
  }
  product.regions.push_back(area);
  mpltest::InstallProducts(dir, {product});
}

vdb::Database_t& RxDb() { return vd::Document_t::GetDocument().GetDatabase(); }

// devsim's USB unit "Roadster" with maps; tracks under A301 (the link sends
// none under A302).
devsim::Profile RxUnitProfile() {
  devsim::Profile profile = devsim::UsbUnitProfile();
  profile.capabilities = devsim::Capabilities(
      "P000 L001 A010 A100 D110 A201 D202 D110 D210 A301 D312 D302 A400 D110 A600 D600 A601 A900");
  profile.regionInfo = {3, 100, 8u << 20, 0};
  return profile;
}

// Acts on the receiver's transfer dialog once it runs modally. The action
// is queued and a dialog that ends on its own (a unit unplugged) can end
// before the queue is served: the queued call then finds the dialog gone
// and does nothing, where it once called through this hook long destroyed.
class RxReceiverDialogHook : public wxModalDialogHook {
 public:
  explicit RxReceiverDialogHook(std::function<void(kdx::GpsXferDialog_t&)> action)
      : m_action(std::make_shared<std::function<void(kdx::GpsXferDialog_t&)>>(std::move(action))) {
    Register();
  }
  ~RxReceiverDialogHook() override { Unregister(); }
  int seen = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* receiver = dynamic_cast<kdx::GpsXferDialog_t*>(dialog);
    if (receiver == nullptr) return wxID_NONE;
    ++seen;
    wxTheApp->CallAfter([action = std::weak_ptr(m_action), shown = wxWeakRef<wxDialog>(receiver), receiver] {
      const auto run = action.lock();
      if (run && shown && receiver->IsModal()) (*run)(*receiver);
    });
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::shared_ptr<std::function<void(kdx::GpsXferDialog_t&)>> m_action;
};

// devsim's serial unit "Summit" with maps (the image fills its map memory,
// so that memory is small).
struct RxSerialUnit_t {
  explicit RxSerialUnit_t(devsim::SerialOptions options = {}) : device(receiver, log, faults, options) {
    std::string error;
    EXPECT_TRUE(device.Start(&error)) << error;
  }
  ~RxSerialUnit_t() { device.Stop(); }
  static devsim::Profile Profile() {
    devsim::Profile p = devsim::NewerUnitProfile();
    p.capabilities = devsim::Capabilities(
        "P000 L001 T001 A010 A100 D110 A201 D202 D110 D210 A301 D312 D302 A400 D110 A600 D600 A601 A900 A001");
    p.regionInfo = {3, 100, 1u << 20, 0};
    return p;
  }
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver{Profile(), log, faults};
  devsim::SerialDevice device;
};

class ReceiverTransfer : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    RxInstallProduct();
    kdx::FinderBackEnds_t backEnds;
    backEnds.usbDevicePaths = [] { return std::vector<std::wstring>{L"usb:1-1"}; };
    backEnds.phoneIds = [] { return std::optional<std::vector<std::wstring>>(std::vector<std::wstring>{}); };
    m_previousBackEnds = kdx::SetFinderBackEnds(backEnds);
    m_doSerial = spo::GetSerialPortSettings().DoSerial().Get();
    spo::GetSerialPortSettings().DoSerial().Set(false);
    kdx::GetDeviceSettings().lastDevice.Set(L"");
    m_turnOff = kdx::GetDeviceSettings().turnOff.Get();
    kdx::GetDeviceSettings().turnOff.Set(false);
    vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  }
  void TearDown() override {
    m_port.reset();
    kdx::GetDeviceSettings().turnOff.Set(m_turnOff);
    spo::GetSerialPortSettings().DoSerial().Set(m_doSerial);
    kdx::SetFinderBackEnds(m_previousBackEnds);
    AppTest_t::TearDown();
  }

  // File New, not saving the document it leaves.
  static void NewDocument(vd::MainFrame_t& frame) {
    vdapptest::BoxAnswers() = {win::kIdNo};
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kFileNew));
    vdapptest::BoxAnswers().clear();
    vdapptest::Boxes().clear();
  }

  // The shared document, with both tiles of the product as its map set.
  static vdb::Database_t FillDocument() {
    std::vector<vdb::Map_t> maps;
    for (std::uint32_t tile : {1001u, 1002u})
      maps.emplace_back(tile, L"Tile " + std::to_wstring(tile), kRxProduct, L"Ride Topo", L"Ride Country");
    return vdapptest::FillTransferDocument(RxDb(), maps);
  }

  // Runs the command with the receiver chosen and every kind ticked; the
  // receiver's own dialog is left to onTransfer (given the dialog).
  static void Transfer(const wchar_t* unitName, vd::MainFrame_t& frame, unsigned command,
                       std::function<void(kdx::GpsXferDialog_t&)> onTransfer, bool* transferDialogLeftOpen = nullptr) {
    vdwx::WhenModalDialogShows([=](wxDialog& d) {
      auto& dialog = dynamic_cast<vd::TransferDialog_t&>(d);
      for (int i = 0; i < 6 && !dialog.GetDeviceDialog().GetChooser().HasSearched(); ++i)
        vdapptest::PumpUntil([&] { return dialog.GetDeviceDialog().GetChooser().HasSearched(); });
      auto& list = vdwx::FindControl<wxComboBox>(d, kdx::DeviceDialog_t::kIdDevices);
      const int index = list.FindString(unitName, true);
      ASSERT_NE(index, wxNOT_FOUND);
      list.SetSelection(index);
      wxCommandEvent chosen(wxEVT_COMBOBOX, kdx::DeviceDialog_t::kIdDevices);
      chosen.SetEventObject(&list);
      chosen.SetInt(index);
      list.GetEventHandler()->ProcessEvent(chosen);
      for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                     vd::TransferDialog_t::kIdTracks}) {
        auto& box = vdwx::FindControl<wxCheckBox>(d, id);
        EXPECT_TRUE(box.IsEnabled()) << id;
        if (box.GetValue()) continue;
        box.SetValue(true);
        wxCommandEvent ticked(wxEVT_CHECKBOX, id);
        ticked.SetEventObject(&box);
        ticked.SetInt(1);
        box.GetEventHandler()->ProcessEvent(ticked);
      }
      RxReceiverDialogHook hook(onTransfer);
      vdwx::ClickButton(d, wxID_OK);
      EXPECT_EQ(hook.seen, 1);
      if (transferDialogLeftOpen) *transferDialogLeftOpen = d.IsModal();
      if (d.IsModal()) vdwx::ClickButton(d, wxID_CANCEL);
    });
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(command));
  }

  // Waits for the completion page, then OK.
  static void Complete(kdx::GpsXferDialog_t& dialog) {
    vdapptest::PumpUntil([&] { return dialog.IsDone(); });
    for (int i = 0; i < 10 && !dialog.IsDone(); ++i) vdapptest::PumpUntil([&] { return dialog.IsDone(); });
    EXPECT_TRUE(dialog.IsDone());
    vdwx::ClickButton(dialog, tui::kIdcAbort);
  }

  template <class Unit_t>
  void RoundTrip(const wchar_t* unitName, Unit_t& unit);

  // The program's serial port is the unit's.
  void UseSerialUnit(RxSerialUnit_t& unit) { m_port.emplace(unit.device.SlavePath()); }
  std::optional<vdapptest::SerialPortOf_t> m_port;

  ioutest::UsbRig_t rig{RxUnitProfile()};

 private:
  kdx::FinderBackEnds_t m_previousBackEnds;
  bool m_doSerial = false;
  bool m_turnOff = false;
};

}  // namespace

template <class Unit_t>
void ReceiverTransfer::RoundTrip(const wchar_t* unitName, Unit_t& unit) {
  vd::MainFrame_t& frame = StartProgram();
  const vdb::Database_t sent = FillDocument();
  {
    // The transfer's dialog gives each of its controls the room its
    // content needs: GTK logs one it has to squeeze.
    const vdwx::GtkLogCapture_t gtk;
    Transfer(unitName, frame, vd::cmd::kSendToDevice, &Complete);
    for (const std::string& message : gtk.Messages()) ADD_FAILURE() << "GTK logged: " << message;
  }
  ASSERT_TRUE(vdapptest::Boxes().empty()) << vdapptest::Boxes()[0].text;
  const std::optional<devsim::Bytes> region = unit.receiver.File("region/3");
  ASSERT_TRUE(region.has_value());
  const std::size_t waypointRecords = unit.receiver.Records("waypoints").size();
  const std::size_t trackRecords = unit.receiver.Records("tracks").size();
  EXPECT_EQ(waypointRecords, sent.GetWaypoints().size());

  NewDocument(frame);
  ASSERT_TRUE(RxDb().IsEmpty());
  std::wstring receivedName;
  Transfer(unitName, frame, vd::cmd::kReceiveFromDevice, [&receivedName](kdx::GpsXferDialog_t& dialog) {
    vdapptest::PumpUntil([&] { return dialog.IsDone(); });
    // The map-set name as received.
    if (dialog.IsDone()) receivedName = dialog.GetDatabase()->GetVolumeLabel().text;
    Complete(dialog);
  });
  ASSERT_TRUE(vdapptest::Boxes().empty()) << vdapptest::Boxes()[0].text;
  vdapptest::ExpectTransferDocumentBack(sent, RxDb());
  EXPECT_EQ(receivedName, sent.GetVolumeLabel().text);

  // Unplugged mid-upload: 5793, and the unit still holds what it had.
  NewDocument(frame);
  FillDocument();
  unit.faults.Add(devsim::FaultRule{devsim::Dir::FromHost, 36, 3, devsim::FaultKind::Disconnect});
  bool leftOpen = false;
  Transfer(
      unitName, frame, vd::cmd::kSendToDevice,
      [](kdx::GpsXferDialog_t& dialog) {
        // The worker closes the dialog itself after its message.
        vdapptest::PumpUntil([&] { return !dialog.IsModal(); });
      },
      &leftOpen);
  EXPECT_TRUE(leftOpen);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, win::ResourceString_t(5793, __FILE__, __LINE__).Get());
  EXPECT_EQ(unit.receiver.File("region/3"), region);
  EXPECT_EQ(unit.receiver.Records("waypoints").size(), waypointRecords);
  EXPECT_EQ(unit.receiver.Records("tracks").size(), trackRecords);
}

TEST_F(ReceiverTransfer, EndToEndADocumentGoesToTheUsbUnitAndComesBackIntoANewDocument) { RoundTrip(L"Roadster", rig); }

TEST_F(ReceiverTransfer, EndToEndADocumentGoesToTheSerialUnitAndComesBackIntoANewDocument) {
  RxSerialUnit_t unit;
  UseSerialUnit(unit);
  RoundTrip(L"Summit", unit);
  // The map image went at the fastest rate offered, the rest at 9600.
  bool fast = false;
  for (const devsim::LogEntry& e : unit.log.Of("bytes", devsim::Dir::FromHost)) fast = fast || e.baud == 115200;
  EXPECT_TRUE(fast);
}

// Send To Device by pointer to the serial unit on a line that carries bytes
// at 9600 baud: the unit takes the second waypoint twice, answers the copy
// 20 ms late and loses the third. The late answer is whole while the third
// still crosses the line, so it is not taken for the third's: the user is
// told that the unit may hold a record twice and to send again, not that
// the data was sent nor that the unit does not answer, and the send is
// broken off before its end, so the unit keeps the waypoint it had.
TEST_F(ReceiverTransfer, ALateAnswerToADoubledWaypointEndsInTheDoubtAboutTheUnitsRecords) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  devsim::SerialOptions options;
  options.pacingRate = 9600;
  RxSerialUnit_t unit(options);
  devsim::Record old;
  old.type = 108;
  old.Set("ident", "OLD");
  const std::optional<devsim::Bytes> oldBytes = devsim::EncodeRecord(old);
  ASSERT_TRUE(oldBytes.has_value());
  unit.receiver.SetRecords("waypoints", {devsim::Packet{35, *oldBytes}});
  ASSERT_EQ(devsim::ParseFaultScript("from-host 35 2 duplicate-frame 20\nfrom-host 35 3 drop-frame", unit.faults), "");
  UseSerialUnit(unit);
  kdx::GetDeviceSettings().lastDevice.Set(L"Summit");
  vd::MainFrame_t& frame = StartProgram();
  for (const wchar_t* name : {L"CAMP", L"HARBOUR", L"SUMMIT", L"LAKE"})
    RxDb().InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(name)),
                          vdb::Waypoint_t(geo::Position_t(0x10100000, 0x0A100000)));
  RxDb().EndTransaction();

  const vdapptest::PointerTransfer_t run = vdapptest::TransferByPointer(input, frame, vd::cmd::kSendToDevice);
  EXPECT_TRUE(run.transferShown);
  EXPECT_EQ(run.chosen, L"Summit");
  EXPECT_FALSE(run.unitDone);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, win::ResourceString_t(5794, __FILE__, __LINE__).Get());
  // Both faults fired: the doubled second waypoint and the lost third.
  EXPECT_EQ(unit.log.Of("fault", devsim::Dir::FromHost).size(), 2u);
  std::vector<std::string> held;
  for (const devsim::Packet& record : unit.receiver.Records("waypoints")) {
    const std::optional<devsim::Record> waypoint = devsim::DecodeRecord(108, record.data);
    ASSERT_TRUE(waypoint.has_value());
    held.push_back(waypoint->Trimmed("ident"));
  }
  EXPECT_EQ(held, std::vector<std::string>{"OLD"});
}
