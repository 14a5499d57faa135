// Send To Device and Receive From Device in the running program: the
// Transfer commands open the transfer dialog (and, before a receive into a
// document that holds data, the notice about it), whose chooser lists fake
// devices offered through the finder list's phone back end, or a receiver
// played by devsim on a pty named in the serial settings.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/modalhook.h>
#include <wx/timer.h>
#include <wx/panel.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_DeviceChoice.h"
#include "VD_FrameTest.h"
#include "VD_PackFiles.h"
#include "VD_Pump.h"
#include "VD_Registry.h"
#include "VD_TestKeys.h"
#include "VD_UnitTransferTest.h"
#include "dialogs/VD_TransferDialog.h"
#include "dialogs/VD_TransferMethodPrompt.h"
#include "WIN_TestSupport.h"
#include "devsim/DevSimCardProgrammer.h"
#include "glo/GLO_StringConv.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitImage.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimSerial.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderBackEnds.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdx/tests/KDX_CardTopo.h"
#include "kdxw/KDXW_RemovableMediaXferDialog.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/FakeRemovableDrives.h"
#include "tui/TUI_ProgressDlg.h"
#include "usb/tests/USB_SimRig.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_ResourceModule.h"

namespace {

using vdapptest::Rte;
using vdapptest::Wpt;

// What one fake device is and does.
struct Offered_t {
  // The chooser lists the device under this name, and the tests pick it with Choose or preselect
  // it by storing the same text in lastDevice.
  std::wstring name;
  // Transfer kinds, numbered differently from the data kinds passed to Send and Receive. Sending
  // uses 0 and 1 for the two sorts of maps, 2 for waypoints and 3 for routes; receiving uses 5 for
  // maps, 6 for waypoints, 7 for routes and 8 for tracks.
  kdx::TransferKinds_t kinds;
  // What OptionsDialogIsEmpty answers. When it is true the transfer dialog offers no maps for the
  // device, even if kinds holds 0 and 1.
  bool optionsEmpty = false;
  // Not empty: the device shows an options window of this size.
  wxSize options = wxSize();
  // Whether its transfers complete; else they end unfinished.
  bool completes = true;
  // A device of a kind without transfers of its own.
  bool bare = false;
};

// The "Transfer" values as the store holds them, and "LastDevice".
struct StoredChoice_t {
  // Initialised by position, so the order matters: routes and tracks come before waypoints, unlike
  // the order of the boxes in the dialog. {true, false, true, true, L"Old unit"} means that only
  // routes were left out.
  bool maps, routes, tracks, waypoints;
  std::wstring lastDevice;
  friend bool operator==(const StoredChoice_t&, const StoredChoice_t&) = default;
};

StoredChoice_t ReadStoredChoice() {
  // Opens its own settings object on the key instead of asking vd::Registry_t for the shared one,
  // so the four values come from the store and not from the state of the object the dialog works
  // with. The device name lives apart, in the device settings.
  vd::TransferSettings_t stored(win::RegKey_t(win::GetSettingsKey(), L"Transfer"));
  return {stored.TransferMaps().Get(), stored.TransferRoutes().Get(), stored.TransferTracks().Get(),
          stored.TransferWaypoints().Get(), kdx::GetDeviceSettings().lastDevice.Get()};
}

// What the fake devices were asked, across searches (a search makes new
// devices).
struct Calls_t {
  // The address is kept for comparison with the document's database, to show that a send hands
  // over the document itself and not a copy.
  std::vector<std::pair<const vdb::Database_t*, kdx::DataKinds_t>> sends;
  std::vector<kdx::DataKinds_t> receives;
  // Filled in step with receives: entry i is what the store held at the moment receive i was asked
  // for. This is how a test sees that the choice was saved before the transfer and not after it.
  std::vector<StoredChoice_t> storedAtReceive;
  // One entry for each UpdateOptionsDialog call, the empty set included, so the last entry is the
  // selection the options window heard of most recently.
  std::vector<kdx::DataKinds_t> optionUpdates;
};

// Overrides only the name and the supported kinds. Send and Receive stay those of kdx::Device_t,
// which is what a test of a kind without transfers needs.
class BareDevice_t : public kdx::Device_t {
 public:
  explicit BareDevice_t(const Offered_t& offered) : m_offered(offered) {}
  const std::wstring& GetName() const override { return m_offered.name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_offered.kinds; }

 private:
  // A copy, because Offer replaces the list that the constructor's argument refers to, and a
  // device may still be around by then.
  Offered_t m_offered;
};

// Plays a device from its Offered_t script and writes what it is asked into the fixture's Calls_t.
// The record is held by reference, so it must outlive every device; the description is held by
// value, so a later Offer does not change a device already made.
class FakeDevice_t : public kdx::Device_t {
 public:
  FakeDevice_t(const Offered_t& offered, Calls_t& calls) : m_offered(offered), m_calls(calls) {}
  const std::wstring& GetName() const override { return m_offered.name; }
  const kdx::TransferKinds_t& GetSupportedTransfers() const override { return m_offered.kinds; }
  bool OptionsDialogIsEmpty() const override { return m_offered.optionsEmpty; }
  // The default size stands for "no options window", so a test turns the window on just by giving
  // a size such as 500 by 120.
  bool HasTransferOptions(const kdx::TransferKinds_t&) const override { return m_offered.options != wxSize(); }
  wxWindow* CreateOptionsDialog(const kdx::TransferKinds_t&, wxWindow* parent) override {
    // Made on the first call and returned again afterwards. The panel belongs to its parent
    // window, which destroys it as wxWidgets does with child windows, so the device keeps a plain
    // pointer and does not delete it.
    if (m_options == nullptr) m_options = new wxPanel(parent, wxID_ANY, wxDefaultPosition, m_offered.options);
    return m_options;
  }
  void UpdateOptionsDialog(const kdx::DataKinds_t& kinds, wxWindow*) override { m_calls.optionUpdates.push_back(kinds); }
  void Send(vdb::Database_t& database, const kdx::DataKinds_t& kinds) override {
    // Recorded before the possible throw, so an unfinished send counts as well: two presses of OK
    // on a device that does not complete give two entries.
    m_calls.sends.emplace_back(&database, kinds);
    if (!m_offered.completes) throw kdx::IncompleteTransfer_t(__FILE__, __LINE__);
  }
  vdb::Database_t* Receive(const kdx::DataKinds_t& kinds) override {
    m_calls.receives.push_back(kinds);
    // The store has to be read here, while the transfer is still running. Read after the dialog
    // had closed, it could not tell a choice saved before the transfer from one saved afterwards.
    m_calls.storedAtReceive.push_back(ReadStoredChoice());
    if (!m_offered.completes) throw kdx::IncompleteTransfer_t(__FILE__, __LINE__);
    // Each completed receive builds a new database with the single waypoint FROMUNIT. The device
    // keeps ownership of it and the returned pointer is good until the next receive, so the caller
    // has to copy what it wants to keep.
    m_received = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
    m_received->InsertWaypoint(Wpt(L"FROMUNIT"), vdb::Waypoint_t(geo::Position_t(100, 200)));
    return m_received.get();
  }

 private:
  Offered_t m_offered;
  Calls_t& m_calls;
  wxWindow* m_options = nullptr;
  std::unique_ptr<vdb::Database_t> m_received;
};

// Counts the dialogs that run modally; one that no test action expects is
// closed with Cancel, so a wrong turn fails instead of hanging.
class ModalCounter_t : public wxModalDialogHook {
 public:
  // The hook works from construction to destruction, so a counter declared in a test sees the
  // dialogs run after that point and the counts start from 0.
  ModalCounter_t() { Register(); }
  ~ModalCounter_t() override { Unregister(); }
  int transferDialogs = 0;
  int prompts = 0;
  // Concerns transfer dialogs only. The notice before a receive is counted but left for the test
  // to answer.
  bool closeTransferDialogs = false;

 protected:
  // Returning wxID_NONE lets the dialog run as usual; any other value would be taken as its result
  // without the dialog being shown.
  int Enter(wxDialog* dialog) override {
    if (dynamic_cast<vd::TransferDialog_t*>(dialog) != nullptr) {
      ++transferDialogs;
      // The hook is called before the dialog's modal loop runs, so EndModal has to wait. CallAfter
      // queues it, and the dialog's own loop carries it out.
      if (closeTransferDialogs) wxTheApp->CallAfter([dialog] { dialog->EndModal(wxID_CANCEL); });
    }
    if (dynamic_cast<vd::TransferMethodPrompt_t*>(dialog) != nullptr) ++prompts;
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// The user clicks a box.
void Click(wxCheckBox& box, bool value) {
  // SetValue changes the box without sending an event, so the event a real click would cause is
  // built and sent by hand. Without it the dialog would not learn of the change and its selection
  // and OK button would stay as they were.
  box.SetValue(value);
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(value ? 1 : 0);
  box.GetEventHandler()->ProcessEvent(event);
}

// Both halves are compared at once: {true, false} is a box the user may tick but has not, and
// {false, false} one that is unavailable and shown clear.
struct BoxState_t {
  bool enabled;
  bool checked;
  friend bool operator==(const BoxState_t&, const BoxState_t&) = default;
};

// FindControl gives a reference, so the id must belong to a check box of this dialog.
BoxState_t State(wxDialog& dialog, int id) {
  auto& box = vdwx::FindControl<wxCheckBox>(dialog, id);
  return {box.IsEnabled(), box.GetValue()};
}

// Controls where the chooser's devices come from: the drive scan finds nothing, the serial search
// is off, and the finder's phone back end hands out whatever the test passed to Offer. A test that
// needs a real source switches that one on again before it starts the program. The replaced
// settings are shared by the whole process, so TearDown puts them back.
class TransferDialogs : public vdapptest::AppTest_t {
 protected:
  // The numeric order is the product order the tests rely on: 7 for topo, 8 for marine and 9 for
  // city in the upper half. kNotInstalled is left out of the products installed in SetUp and sorts
  // after them.
  static constexpr std::uint32_t kTopo = 0x00070001, kMarine = 0x00080001, kCity = 0x00090001,
                                 kNotInstalled = 0x000A0001;

  void SetUp() override {
    AppTest_t::SetUp();
    // Image format 1 for the city maps, another for topo and marine.
    vdapptest::InstallProducts({{kTopo, "Topo Test"}, {kMarine, "Marine Test"}, {kCity, "City Test"}}, {}, {},
                               {kCity});
    // An empty scanner keeps drives of the machine running the tests out of the device list. The
    // one it replaces is kept for TearDown.
    m_previousDrives = kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
    kdx::FinderBackEnds_t offered;
    // A device's id is its position in the offered list, so two devices get "0" and "1" and
    // makePhone turns the text back into the index. The list is read at search time, so an Offer
    // between two commands takes effect with the next dialog.
    offered.phoneIds = [this]() -> std::optional<std::vector<std::wstring>> {
      std::vector<std::wstring> ids;
      for (std::size_t i = 0; i < m_offered.size(); ++i) ids.push_back(std::to_wstring(i));
      return ids;
    };
    // Makes a new object at each call and hands it to the finder. The function refers to the
    // fixture, so the back ends have to be replaced before the fixture goes away. An id beyond the
    // current list throws from at().
    offered.makePhone = [this](const std::wstring& id) -> kdx::Device_t* {
      const Offered_t& device = m_offered.at(std::stoul(id));
      if (device.bare) return new BareDevice_t(device);
      return new FakeDevice_t(device, calls);
    };
    m_previousBackEnds = kdx::SetFinderBackEnds(offered);
    // The serial setting outlives the test, so its value is remembered. Turned off, the search
    // does not spend time on ports or list a receiver the test did not ask for.
    m_doSerial = spo::GetSerialPortSettings().DoSerial().Get();
    spo::GetSerialPortSettings().DoSerial().Set(false);
    // Keeps a device name stored by an earlier test from deciding which device is selected first.
    kdx::GetDeviceSettings().lastDevice.Set(L"");
  }
  void TearDown() override {
    spo::GetSerialPortSettings().DoSerial().Set(m_doSerial);
    // From here on the finder no longer calls functions that refer to this fixture.
    kdx::SetFinderBackEnds(m_previousBackEnds);
    kdx::Drives_t::SetScanner(m_previousDrives);
    // Follows the return of the old scanner, so that after the reset the drive list can no longer
    // be filled by a test's scanner.
    kdx::Drives_t::Instance().Reset();
    AppTest_t::TearDown();
  }

  // Replaces the whole list instead of adding to it. Devices already made keep their own
  // descriptions.
  void Offer(std::vector<Offered_t> devices) { m_offered = std::move(devices); }
  static vdb::Database_t& Db() { return vd::Document_t::GetDocument().GetDatabase(); }
  static void AddMap(std::uint32_t product, std::uint32_t region, const wchar_t* productText) {
    // The map carries its product's name as text, apart from the product id. That is how a message
    // can name a product that is not installed. The tile's name follows from the region: region 12
    // becomes "Tile 12".
    Db().InsertMap(vdb::Map_t(region, L"Tile " + std::to_wstring(region), product, productText, L"Area"));
  }
  static void AddWaypoint(const wchar_t* name, std::int32_t type = 0, glo::Optional_t<double> proximity = {}) {
    vdb::WaypointId_t key = Wpt(name);
    // The class of a waypoint is part of its key, so it is set before the insert. Classes 0 and 14
    // count as the user's own; the default gives such a waypoint, with no proximity distance set.
    key.type = type;
    vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
    waypoint.proximity = proximity;
    Db().InsertWaypoint(key, waypoint);
  }
  static void AddRoute(const wchar_t* name, const wchar_t* via) {
    vdb::Route_t route;
    // The route's only point refers to a waypoint by key, so the tests add that waypoint to the
    // document first.
    route.points.emplace_back(Wpt(via));
    Db().InsertRouteAsIs(Rte(name), route);
  }

  // Runs the command; act gets the transfer dialog once its first search
  // has ended. Cancel closes it afterwards when act left it open.
  static void RunTransfer(vd::MainFrame_t& frame, unsigned command,
                          const std::function<void(vd::TransferDialog_t&)>& act) {
    // The action is registered before the command is sent, because the command returns only once
    // the modal dialog has closed. Everything done to the dialog has to happen inside act, and
    // checks placed after RunTransfer see the finished result.
    vdwx::WhenModalDialogShows([act](wxDialog& dialog) {
      // Throws when another dialog shows first. A receive into a document with data must therefore
      // have the notice switched off before it goes through this helper.
      auto& transfer = dynamic_cast<vd::TransferDialog_t&>(dialog);
      // A receiver that does not answer takes the link's time-outs.
      for (int i = 0; i < 6 && !transfer.GetDeviceDialog().GetChooser().HasSearched(); ++i)
        vdapptest::PumpUntil([&] { return transfer.GetDeviceDialog().GetChooser().HasSearched(); });
      // A failed ASSERT inside act leaves only act. Control comes back here, so the dialog is
      // still closed below and the test does not hang in its modal loop.
      act(transfer);
      if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
    });
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(command));
  }
  static wxComboBox& DeviceList(wxDialog& dialog) {
    return vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
  }
  static void Choose(vd::TransferDialog_t& dialog, const wchar_t* name) {
    // Fails when no device of that name is listed. The assertion returns from this helper only, so
    // the caller's following lines still run.
    ASSERT_TRUE(vdapptest::ChooseDevice(dialog, name));
  }
  static std::vector<std::wstring> BoxTexts() {
    std::vector<std::wstring> texts;
    // Gathers the texts of all message boxes recorded since the list was last cleared, in order. A
    // test that runs several commands clears vdapptest::Boxes() between them.
    for (const vdapptest::Box_t& box : vdapptest::Boxes()) texts.push_back(box.text);
    return texts;
  }
  static std::wstring Unsupported(const std::wstring& product) {
    // The full text of message 2532; just the product name varies, so a test states which product
    // it expects to be named.
    return L"This device does not support maps from " + product +
           L".  Please deselect those maps or select a device that supports them and try again.";
  }

  Calls_t calls;

 private:
  std::vector<Offered_t> m_offered;
  kdx::FinderBackEnds_t m_previousBackEnds;
  kdx::Drives_t::Scanner_t m_previousDrives;
  bool m_doSerial = false;
};

TEST_F(TransferDialogs, MapsFollowTheDevicesMapKindsAndMessage2532NamesTheFirstProductItLacks) {
  struct Case_t {
    const char* what;
    kdx::TransferKinds_t kinds;
    BoxState_t maps;
    std::vector<std::wstring> boxes;
  };
  // Topo and marine need kind 0 and city needs kind 1. The two single-kind rows do not mirror each
  // other: with kind 0 alone the Maps box is unavailable, with kind 1 alone it stays ticked, and
  // both bring the message. A device with neither kind takes no maps and brings no message.
  const Case_t cases[] = {
      {"type 0 only", {0, 2, 3}, {false, false}, {Unsupported(L"City Test")}},
      {"type 1 only", {1, 2, 3}, {true, true}, {Unsupported(L"Topo Test")}},
      {"neither", {2, 3}, {false, false}, {}},
      {"both", {0, 1, 2, 3}, {true, true}, {}},
  };
  vd::MainFrame_t& frame = StartProgram();
  // The map set is in product order: topo, marine, then city.
  AddMap(kCity, 12, L"City Test");
  // Marine goes in before topo on purpose. A walk in the order of insertion would name Marine Test
  // in the "type 1 only" case, where the product order gives Topo Test.
  AddMap(kMarine, 11, L"Marine Test");
  AddMap(kCity, 13, L"City Test");
  AddMap(kTopo, 10, L"Topo Test");
  AddWaypoint(L"HOME");
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    Offer({{L"Unit", c.kinds}});
    // The boxes of the previous round would otherwise be counted with this one's.
    vdapptest::Boxes().clear();
    RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
      ASSERT_NE(dialog.GetDeviceDialog().GetSelectedDevice(), nullptr);
      EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), c.maps);
      EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdWaypoints), (BoxState_t{true, true}));
      // Every device here takes routes, but the document has none, so the box is unavailable: it
      // needs both the data and a device that supports it.
      EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdRoutes), (BoxState_t{false, false}));
      EXPECT_EQ(BoxTexts(), c.boxes);
    });
  }
}

// A map of a product that is no longer installed goes with the maps whose
// marker is not 1: the dialog opens and the rest can still be sent.
TEST_F(TransferDialogs, AMapOfAProductNotInstalledCountsAsTheOtherKindAndTheRestIsSent) {
  vd::MainFrame_t& frame = StartProgram();
  AddMap(kNotInstalled, 20, L"Gone Maps");
  AddMap(kCity, 21, L"City Test");
  AddWaypoint(L"HOME");
  AddRoute(L"R1", L"HOME");
  Offer({{L"City unit", {1, 2, 3}}});
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    // Kind 0 comes from the map that is not installed, 1 from the city map, 2 from HOME and 3 from
    // R1. The device lacks only kind 0, so the message names Gone Maps.
    EXPECT_EQ(dialog.GetChoice().GetDocumentTypes(), (kdx::TransferKinds_t{0, 1, 2, 3}));
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{Unsupported(L"Gone Maps")});
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdMaps), false);
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  ASSERT_EQ(calls.sends.size(), 1u);
  // Without maps, transfer kinds 2 and 3 remain, which reach the device as data kinds 1
  // (waypoints) and 3 (routes).
  EXPECT_EQ(calls.sends[0].second, (kdx::DataKinds_t{1, 3}));
}

TEST_F(TransferDialogs, TheSelectedKindsCarryProximityWaypointsOnlyWhenThereAreAnyOrInAReceive) {
  vd::MainFrame_t& frame = StartProgram();
  Offer({{L"Unit", {2, 3, 4, 6, 7, 8}}});
  // A receive asks for the proximity waypoints with the waypoints.
  vd::Registry_t::Instance().Transfer().SaveReceiveSelection({6});
  // Runs while the document is still empty, so no notice comes before the dialog. Only waypoints
  // are remembered from the line above, which already gives data kinds 1 and 2 together; ticking
  // Tracks adds 4.
  RunTransfer(frame, vd::cmd::kReceiveFromDevice, [](vd::TransferDialog_t& dialog) {
    EXPECT_EQ(dialog.GetSelectedKinds(), (kdx::DataKinds_t{1, 2}));
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdTracks), true);
    EXPECT_EQ(dialog.GetSelectedKinds(), (kdx::DataKinds_t{1, 2, 4}));
  });

  AddWaypoint(L"HOME");
  const auto sendAll = [&] {
    RunTransfer(frame, vd::cmd::kSendToDevice, [](vd::TransferDialog_t& dialog) {
      vdwx::ClickButton(dialog, wxID_OK);
    });
  };
  // The first send has HOME alone, without a proximity distance, and carries {1}. NEAR with its
  // 150 turns the same choice of boxes into {1, 2} for the second.
  sendAll();
  AddWaypoint(L"NEAR", 0, 150.0);
  sendAll();
  ASSERT_EQ(calls.sends.size(), 2u);
  EXPECT_EQ(calls.sends[0].second, (kdx::DataKinds_t{1}));
  EXPECT_EQ(calls.sends[1].second, (kdx::DataKinds_t{1, 2}));
}

// Only waypoints of other classes than 0 and 14, one with a proximity
// distance: the command finds something to send, the dialog nothing.
TEST_F(TransferDialogs, ADocumentOfOnlyNonUserWaypointsOpensTheDialogWhoseChooserListsNoDevice) {
  vd::MainFrame_t& frame = StartProgram();
  Offer({{L"Everything", {0, 1, 2, 3, 4, 5, 6, 7, 8}}});
  // The distance of 500 is there to show that a waypoint that is not the user's own does not count
  // as proximity data either.
  AddWaypoint(L"AIRPORT", 3, 500.0);
  AddWaypoint(L"TOWER", 5);
  // The checks in act run only if the dialog opens. The count below keeps the test from passing
  // silently when it does not.
  ModalCounter_t modal;
  RunTransfer(frame, vd::cmd::kSendToDevice, [](vd::TransferDialog_t& dialog) {
    EXPECT_TRUE(dialog.GetChoice().GetDocumentTypes().empty());
    // The device supports all the kinds and is still not listed, because the document offers none
    // to match it against.
    EXPECT_EQ(DeviceList(dialog).GetCount(), 0u);
    EXPECT_FALSE(DeviceList(dialog).IsEnabled());
    EXPECT_FALSE(afx::GetDlgItem(&dialog, wxID_OK)->IsEnabled());
    for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints,
                   vd::TransferDialog_t::kIdRoutes, vd::TransferDialog_t::kIdTracks})
      EXPECT_EQ(State(dialog, id), (BoxState_t{false, false}));
  });
  EXPECT_EQ(modal.transferDialogs, 1);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(TransferDialogs, ClearingEveryBoxDisablesOkAndMovesItsFocusToTheChooser) {
  vd::MainFrame_t& frame = StartProgram();
  Offer({{L"Unit", {2, 3}}});
  AddWaypoint(L"HOME");
  AddRoute(L"R1", L"HOME");
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    auto& ok = vdwx::FindControl<wxButton>(dialog, wxID_OK);
    ASSERT_TRUE(ok.IsEnabled());
    ok.SetFocus();
    // Focus may arrive later than the call that asks for it, so the test waits. The move of the
    // focus can only be judged if OK really held it.
    vdapptest::PumpUntil([&] { return wxWindow::FindFocus() == &ok; });
    ASSERT_EQ(wxWindow::FindFocus(), &ok);
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdWaypoints), false);
    EXPECT_TRUE(ok.IsEnabled());
    // Clearing Waypoints leaves data kind 3, routes, which is enough to keep OK available.
    EXPECT_EQ(dialog.GetSelectedKinds(), (kdx::DataKinds_t{3}));
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdRoutes), false);
    EXPECT_FALSE(ok.IsEnabled());
    // A disabled button cannot go on taking keys, so the focus has to be somewhere else by now: on
    // the chooser or on a window inside it.
    wxWindow* focus = wxWindow::FindFocus();
    ASSERT_NE(focus, nullptr);
    kdx::DeviceDialog_t* chooser = &dialog.GetDeviceDialog();
    EXPECT_TRUE(focus == chooser || chooser->IsDescendant(focus));
    // The device's options window heard of each choice.
    ASSERT_GE(calls.optionUpdates.size(), 3u);
    // Clearing the last box is reported too, as an empty set.
    EXPECT_EQ(calls.optionUpdates.back(), kdx::DataKinds_t{});
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdRoutes), true);
    EXPECT_TRUE(ok.IsEnabled());
  });
  EXPECT_TRUE(calls.sends.empty());
}

TEST_F(TransferDialogs, ADeviceWithoutStorageToOfferTakesNoMapsAndTheDialogGrowsWithAnOptionsWindow) {
  vd::MainFrame_t& frame = StartProgram();
  AddMap(kTopo, 10, L"Topo Test");
  AddWaypoint(L"HOME");
  // Both devices support the same kinds, so the difference in the Maps box comes from the third
  // field alone: true for Handheld, false for Drive. Drive also has an options window of 500 by
  // 120.
  Offer({{L"Handheld", {0, 1, 2}, true}, {L"Drive", {0, 1, 2}, false, wxSize(500, 120)}});
  kdx::GetDeviceSettings().lastDevice.Set(L"Handheld");
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    ASSERT_EQ(dialog.GetDeviceDialog().GetSelectedDevice()->GetName(), L"Handheld");
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), (BoxState_t{false, false}));
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdWaypoints), (BoxState_t{true, true}));
    // The extra size is what the dialog needs around the chooser for its boxes and buttons. It
    // stays constant, and the rule checked throughout is that the dialog's size equals the
    // chooser's client size plus this extra.
    ASSERT_TRUE(dialog.GetExtraSize().IsSet());
    const wxSize extra = dialog.GetExtraSize().Get();
    EXPECT_GT(extra.GetHeight(), 0);
    const wxSize before = dialog.GetSize();
    EXPECT_EQ(before, dialog.GetDeviceDialog().GetClientSize() + extra);
    // The distance from the lower edge of OK to the bottom of the dialog's client area. It stays
    // the same only if the controls move along when the dialog grows or shrinks.
    const auto okGap = [&] {
      return dialog.GetClientSize().GetHeight() - afx::GetDlgItem(&dialog, wxID_OK)->GetRect().GetBottom();
    };
    const int gap = okGap();

    Choose(dialog, L"Drive");
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), (BoxState_t{true, true}));
    const wxSize chooser = dialog.GetDeviceDialog().GetClientSize();
    EXPECT_EQ(dialog.GetSize(), chooser + extra);
    EXPECT_GE(dialog.GetSize().GetHeight(), before.GetHeight() + 120);
    EXPECT_GT(dialog.GetSize().GetWidth(), before.GetWidth());
    // The boxes and buttons kept their distance from the bottom.
    EXPECT_EQ(okGap(), gap);
    // Drive takes maps and waypoints, so its options window is told data kinds 0 and 1.
    EXPECT_EQ(calls.optionUpdates.back(), (kdx::DataKinds_t{0, 1}));

    // Without the options window the chooser keeps its width only.
    Choose(dialog, L"Handheld");
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), (BoxState_t{false, false}));
    // The width is checked against the chooser's present size, because only the height returns to
    // its first value.
    EXPECT_EQ(dialog.GetSize(), dialog.GetDeviceDialog().GetClientSize() + extra);
    EXPECT_EQ(dialog.GetSize().GetHeight(), before.GetHeight());
    EXPECT_EQ(okGap(), gap);
  });
}

TEST_F(TransferDialogs, ReceiveSavesTheTickedKindsAndTheDeviceBeforeTheTransferAndAnUnfinishedOneKeepsItOpen) {
  vd::MainFrame_t& frame = StartProgram();
  vd::Registry_t::Instance().Transfer().SaveReceiveSelection({5, 6, 7, 8});
  // The last false makes the receive end unfinished. The device takes no maps, although maps are
  // among the remembered kinds.
  Offer({{L"Old unit", {6, 7, 8}, false, {}, false}});
  RunTransfer(frame, vd::cmd::kReceiveFromDevice, [&](vd::TransferDialog_t& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Receive From Device");
    EXPECT_EQ(afx::GetDlgItem(&dialog, vd::TransferDialog_t::kIdGroup)->GetLabel(), "What To Receive");
    EXPECT_EQ(afx::GetDlgItem(&dialog, wxID_OK)->GetLabel(), "Receive");
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), (BoxState_t{false, false}));
    for (int id : {vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                   vd::TransferDialog_t::kIdTracks})
      EXPECT_EQ(State(dialog, id), (BoxState_t{true, true}));
    Click(vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdRoutes), false);
    vdwx::ClickButton(dialog, wxID_OK);
    // The device threw during the receive, and the dialog stayed open for another attempt.
    EXPECT_TRUE(dialog.IsModal());
  });
  ASSERT_EQ(calls.receives.size(), 1u);
  EXPECT_EQ(calls.receives[0], (kdx::DataKinds_t{1, 2, 4}));
  // Maps stays remembered: the box was only unavailable for this device.
  const StoredChoice_t saved{true, false, true, true, L"Old unit"};
  // Equal to the value read after the dialog closed, so neither the failed transfer nor the Cancel
  // undid what was saved beforehand.
  EXPECT_EQ(calls.storedAtReceive[0], saved);
  EXPECT_EQ(ReadStoredChoice(), saved);
  // The same choice as transfer kinds: 7, routes, was cleared, while 5, maps, is kept for a device
  // that can take them.
  EXPECT_EQ(vd::Registry_t::Instance().Transfer().GetSelectedKinds(), (std::set<int>{5, 6, 8}));
  EXPECT_TRUE(Db().IsEmpty());

  // The next receive starts from the saved choice and, completed, adds a
  // copy of what the device received to the document.
  Offer({{L"Old unit", {6, 7, 8}}});
  // The unfinished receive added nothing, so the document is still empty and no notice gets in the
  // way of this second one.
  RunTransfer(frame, vd::cmd::kReceiveFromDevice, [&](vd::TransferDialog_t& dialog) {
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdRoutes), (BoxState_t{true, false}));
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  ASSERT_EQ(calls.receives.size(), 2u);
  EXPECT_EQ(Db().GetWaypoints().size(), 1u);
  EXPECT_EQ(Db().GetWaypoints().count(Wpt(L"FROMUNIT")), 1u);
}

TEST_F(TransferDialogs, SendModeTextsAndAnUnfinishedSendKeepTheDialogOpen) {
  vd::MainFrame_t& frame = StartProgram();
  AddWaypoint(L"HOME");
  // Completes is false here, so each press of OK reaches the device and fails.
  Offer({{L"Unit", {2}, false, {}, false}});
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    EXPECT_EQ(dialog.GetTitle(), "Send To Device");
    EXPECT_EQ(afx::GetDlgItem(&dialog, vd::TransferDialog_t::kIdGroup)->GetLabel(), "What To Send");
    EXPECT_EQ(afx::GetDlgItem(&dialog, wxID_OK)->GetLabel(), "Send");
    EXPECT_EQ(afx::GetDlgItem(&dialog, wxID_CANCEL)->GetLabel(), "Cancel");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  });
  // The second OK sent again from the same dialog; a failed attempt does not block the next.
  EXPECT_EQ(calls.sends.size(), 2u);
  // The device is remembered although neither send completed.
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Unit");
}

// A device kind whose transfers are not built yet says so and the dialog
// stays open for another choice.
TEST_F(TransferDialogs, ADeviceKindWithoutTransfersShows38300AndTheDialogStaysOpen) {
  vd::MainFrame_t& frame = StartProgram();
  AddWaypoint(L"HOME");
  // The last field makes it a bare device, without Send or Receive of its own. The value before it
  // has no effect then, because only FakeDevice_t looks at it.
  Offer({{L"Plain", {2, 6}, false, {}, true, true}});
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  });
  EXPECT_EQ(BoxTexts(),
            std::vector<std::wstring>{L"\"Send To Device\" is not available in this version of Vardentis."});
  // The refusal is an ordinary message to the user and does not count as a program error.
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
}

TEST_F(TransferDialogs, ThePromptComesOnlyBeforeAReceiveIntoDataAndOnlyOkSwitchesItOff) {
  vd::MainFrame_t& frame = StartProgram();
  vd::TransferSettings_t& settings = vd::Registry_t::Instance().Transfer();
  // Switched on explicitly, so the test does not depend on what earlier ones or the harness left
  // in the setting.
  settings.ShowNewTransferMethodPrompt().Set(true);
  Offer({{L"Unit", {6, 7, 8}}});
  ModalCounter_t modal;
  // The commands below go out without RunTransfer, so the counter has to close the transfer
  // dialogs.
  modal.closeTransferDialogs = true;
  // An empty document: straight to the transfer dialog.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kReceiveFromDevice));
  EXPECT_EQ(modal.prompts, 0);
  EXPECT_EQ(modal.transferDialogs, 1);

  AddWaypoint(L"HOME");
  const auto answerPrompt = [&](int button) {
    // Acts on the next modal dialog only, which is the notice. The transfer dialog that follows an
    // OK is closed by the counter.
    vdwx::WhenModalDialogShows([button](wxDialog& dialog) {
      auto& prompt = dynamic_cast<vd::TransferMethodPrompt_t&>(dialog);
      EXPECT_EQ(prompt.GetTitle(), "Vardentis");
      EXPECT_EQ(afx::GetDlgItem(&prompt, vd::TransferMethodPrompt_t::kIdText)->GetLabel().ToStdWstring(),
                L"All of the data received from your GPS will be added to the current document. If you don\u2019t "
                L"want this to happen, click \"Cancel\" and create a new document before receiving data from "
                L"your GPS.");
      auto& dontShow = vdwx::FindControl<wxCheckBox>(prompt, vd::TransferMethodPrompt_t::kIdDontShowAgain);
      EXPECT_EQ(dontShow.GetLabel(), "Don't show this again");
      // The box is ticked for both answers, so only the button pressed can explain why the setting
      // changes after OK and not after Cancel.
      dontShow.SetValue(true);
      vdwx::ClickButton(prompt, button);
    });
    vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kReceiveFromDevice));
  };
  answerPrompt(wxID_CANCEL);
  EXPECT_EQ(modal.prompts, 1);
  EXPECT_EQ(modal.transferDialogs, 1);
  EXPECT_TRUE(settings.ShowNewTransferMethodPrompt().Get());
  // Read once more through a new settings object, to show that the stored value is unchanged as
  // well and not just the shared object's.
  EXPECT_TRUE(vd::TransferSettings_t(win::RegKey_t(win::GetSettingsKey(), L"Transfer")).ShowNewTransferMethodPrompt().Get());

  answerPrompt(wxID_OK);
  EXPECT_EQ(modal.prompts, 2);
  EXPECT_EQ(modal.transferDialogs, 2);
  EXPECT_FALSE(vd::TransferSettings_t(win::RegKey_t(win::GetSettingsKey(), L"Transfer")).ShowNewTransferMethodPrompt().Get());
  // Switched off: the next receive goes straight to the transfer dialog.
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kReceiveFromDevice));
  EXPECT_EQ(modal.prompts, 2);
  // One from the empty document, none after the cancelled notice, one after OK, and one now that
  // the notice is off.
  EXPECT_EQ(modal.transferDialogs, 3);
  EXPECT_TRUE(calls.receives.empty());
  settings.ShowNewTransferMethodPrompt().Set(true);
}

TEST_F(TransferDialogs, ALanguagePacksTemplatesGiveTheBuiltLayoutsAndTheDialogStillFollowsTheChooser) {
  StartProgram();
  AddWaypoint(L"HOME");
  // Both dialogs are measured by these ids in a fixed order, so the rectangles taken before and
  // after the pack is loaded can be compared as plain lists.
  const int transferIds[] = {vd::TransferDialog_t::kIdPlaceholder, vd::TransferDialog_t::kIdGroup,
                             vd::TransferDialog_t::kIdMaps,        vd::TransferDialog_t::kIdWaypoints,
                             vd::TransferDialog_t::kIdRoutes,      vd::TransferDialog_t::kIdTracks,
                             wxID_OK,                              wxID_CANCEL};
  const int promptIds[] = {vd::TransferMethodPrompt_t::kIdText, vd::TransferMethodPrompt_t::kIdDontShowAgain, wxID_OK,
                           wxID_CANCEL};
  const auto rects = [](wxWindow& dialog, const auto& ids) {
    std::vector<wxRect> found;
    for (int id : ids) found.push_back(afx::GetDlgItem(&dialog, id)->GetRect());
    return found;
  };
  std::vector<wxRect> builtTransfer, builtPrompt;
  {
    // Built with no language pack loaded, to record the layouts made in code. The block destroys
    // both dialogs before the resources are switched.
    vd::TransferDialog_t transfer(Db());
    vd::TransferMethodPrompt_t prompt;
    builtTransfer = rects(transfer, transferIds);
    builtPrompt = rects(prompt, promptIds);
  }
  const auto folder = vdtest::MakeTempDir("transfer-pack");
  // A language pack is a zip archive, whatever its file name ends in. This one holds the version
  // text, the English strings and the templates of the two dialogs, so a difference in layout can
  // come only from the templates.
  wintest::WriteZip(folder / "p.dll",
                    {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\nProductName\tVardentis\n"},
                     {"strings.txt", vdapptest::ResourceFile("strings/en.txt")},
                     {"dialogs/207.xrc", vdapptest::ResourceFile("dialogs/207.xrc")},
                     {"dialogs/218.xrc", vdapptest::ResourceFile("dialogs/218.xrc")}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((folder / "p.dll").wstring())));
  {
    vd::TransferMethodPrompt_t prompt;
    EXPECT_EQ(rects(prompt, promptIds), builtPrompt);
    // Offered before the dialog is made, with an options window, so that the dialog has to grow
    // once the search has selected the device.
    Offer({{L"Drive", {2}, false, wxSize(500, 120)}});
    vd::TransferDialog_t transfer(Db());
    EXPECT_EQ(rects(transfer, transferIds), builtTransfer);
    EXPECT_EQ(afx::GetDlgItem(&transfer, wxID_OK)->GetParent(), &transfer);
    // Registered before DoModal, which does not return until the dialog is closed by the Cancel at
    // the end of this action.
    vdwx::WhenModalDialogShows([](wxDialog& dialog) {
      auto& shown = dynamic_cast<vd::TransferDialog_t&>(dialog);
      vdapptest::PumpUntil([&] { return shown.GetDeviceDialog().GetSelectedDevice() != nullptr; });
      // The size rule must also hold for controls created from a template, and OK must then lie
      // below the chooser and still inside the dialog.
      EXPECT_EQ(shown.GetSize(), shown.GetDeviceDialog().GetClientSize() + shown.GetExtraSize().Get());
      const wxWindow* ok = afx::GetDlgItem(&shown, wxID_OK);
      EXPECT_LE(ok->GetRect().GetBottom(), shown.GetClientSize().GetHeight());
      EXPECT_GT(ok->GetRect().GetTop(), shown.GetDeviceDialog().GetRect().GetBottom());
      vdwx::ClickButton(dialog, wxID_CANCEL);
    });
    transfer.DoModal();
  }
  // Goes back to the program's own resources for the tests that follow, after the dialogs made
  // from the pack are gone.
  win::SetResourceModule(nullptr);
}

// ---- End to end: plain removable media ----

// Presses OK on the removable-media transfer dialog once it shows its
// completion page, as the user does; one that closes by itself is left be.
class MediaCompletion_t : public wxModalDialogHook {
 public:
  MediaCompletion_t() {
    // A timer, not queued calls: the workers' calls to the dialog must get
    // through between the looks.
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
      // Ticks that come before the completion page is up do nothing. A dialog that closes by
      // itself is forgotten in Exit and adds nothing to the count.
      if (m_active == nullptr || !m_active->IsDone()) return;
      // Stopped before the click, so that a further tick cannot count the same dialog twice while
      // it is closing.
      m_timer.Stop();
      ++completed;
      vdwx::ClickButton(*m_active, tui::kIdcAbort);
    });
    Register();
  }
  ~MediaCompletion_t() override { Unregister(); }
  int completed = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    // Other dialogs, the transfer dialog around this one among them, pass through without being
    // watched.
    if (auto* media = dynamic_cast<kdx::RemovableMediaXferDialog_t*>(dialog)) {
      m_active = media;
      m_timer.Start(20);
    }
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override {
    // Another dialog that closes while the media dialog is running must not end the watch.
    if (dialog != m_active) return;
    m_active = nullptr;
    m_timer.Stop();
  }

 private:
  kdx::RemovableMediaXferDialog_t* m_active = nullptr;
  wxTimer m_timer;
};

TEST_F(TransferDialogs, EndToEndAFolderReportedAsARemovableDriveTakesTheDocumentAndGivesItBack) {
  MediaCompletion_t completion;
  kdxtest::InstallCardTopo(vdtest::MakeTempDir("removable-e2e"));
  const std::filesystem::path machine = vdtest::MakeTempDir("removable-machine");
  const std::filesystem::path mount = machine / "media" / "CARD";
  const win::SystemRoots_t roots = vdtest::DescribeRemovableDrives(machine, {mount});
  // The program's real scan runs, but over the made-up machine folder. The roots are captured by
  // value, because the scanner stays installed until TearDown, when this test's local variables no
  // longer exist.
  kdx::Drives_t::SetScanner([roots](kdx::Drives_t& drives) { kdx::Drives_t::ScanRemovableDrives(drives, roots); });
  // Drops the drives found so far, so the folder is picked up by a scan with the new scanner
  // before the program starts.
  kdx::Drives_t::Instance().Reset();
  const std::wstring name = L"Removable Media (" + glo::FromUtf8(mount.string()) + L")";

  vd::MainFrame_t& frame = StartProgram();
  // A copy of the document as sent, since the original is cleared before the receive and could not
  // be compared any more.
  const vdb::Database_t sent = vdapptest::FillTransferDocument(
      Db(), {vdb::Map_t(kdxtest::kCardTopoTile, L"Harbour", kdxtest::kCardTopoProduct, L"Card Topo", L"Coast")});

  // Send To Device: the transfer dialog lists the drive; OK runs its
  // transfer dialog, whose completion page the user closes.
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    EXPECT_NE(DeviceList(dialog).FindString(name, true), wxNOT_FOUND);
    Choose(dialog, name.c_str());
    // All four boxes are available and ticked: the drive takes every kind and the filled document
    // holds them all.
    for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                   vd::TransferDialog_t::kIdTracks})
      EXPECT_EQ(State(dialog, id), (BoxState_t{true, true})) << id;
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  // Exactly one completion page was closed by hand, so the media dialog really ran and waited for
  // the user.
  EXPECT_EQ(completion.completed, 1);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{});
  for (const char* file : {"korvex/kmapsupp.img", "korvex/userdata/userdata.rez", "korvex/GPX/userdata.gpx"})
    EXPECT_TRUE(std::filesystem::is_regular_file(mount / file)) << file;

  // Receive From Device into a new (empty) document brings it all back.
  Db().Clear();
  // Closes the change as a step of its own before the receive. The empty document also means that
  // the receive comes without the notice.
  Db().EndTransaction();
  RunTransfer(frame, vd::cmd::kReceiveFromDevice, [&](vd::TransferDialog_t& dialog) {
    Choose(dialog, name.c_str());
    // Whatever an earlier receive left ticked.
    for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                   vd::TransferDialog_t::kIdTracks})
      Click(vdwx::FindControl<wxCheckBox>(dialog, id), true);
    vdwx::ClickButton(dialog, wxID_OK);
  });
  EXPECT_EQ(completion.completed, 2);
  EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{});
  // The user data came back from the GPX file, whose route points carry no
  // proximity.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
}

// ---- End to end: a receiver on the link, and a fake device ----

// "Summit" without maps (no A900).
struct Receiver_t {
  Receiver_t() {
    std::string error;
    // EXPECT and not ASSERT, because a constructor cannot use the returning form. If the start
    // fails, the test goes on and fails later at the missing device.
    EXPECT_TRUE(device.Start(&error)) << error;
  }
  // Stops the device before the members are destroyed, while the receiver, log and fault injector
  // it uses still exist.
  ~Receiver_t() { device.Stop(); }
  static devsim::Profile Profile() {
    devsim::Profile p = devsim::NewerUnitProfile();
    p.capabilities = devsim::Capabilities(
        "P000 L001 T001 A010 A100 D110 A101 D120 A201 D202 D110 D210 A302 D312 D302 A400 D110 A500 D501 A600 D600 "
        "A601 A700 D700 A001");
    return p;
  }
  // The order of these members matters. The receiver refers to the log and the faults, and the
  // device refers to all three, so each has to be constructed after those it uses.
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver{Profile(), log, faults};
  devsim::SerialDevice device{receiver, log, faults};
};

TEST_F(TransferDialogs, EndToEndTheReceiverIsListedAFakeDeviceSendsAndAReceiveIntoDataAsksFirst) {
  Receiver_t unit;
  spo::SerialPortSettings_t& serial = spo::GetSerialPortSettings();
  // SetUp turned the serial search off. With the automatic choice of port off too, only the
  // simulated device's port named below is tried, and this has to be set before the program
  // starts.
  serial.DoSerial().Set(true);
  serial.DoAutoSerial().Set(false);
  serial.SerialPort().Set(std::wstring(unit.device.SlavePath().begin(), unit.device.SlavePath().end()));
  vd::MainFrame_t& frame = StartProgram();
  AddWaypoint(L"HOME");
  AddWaypoint(L"WORK");
  AddRoute(L"COMMUTE", L"HOME");
  Offer({{L"Fake unit", {0, 1, 2, 3, 4}}});
  kdx::GetDeviceSettings().lastDevice.Set(L"Summit");
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    wxComboBox& list = DeviceList(dialog);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetStringSelection(), "Summit");
    const kdx::TransferKinds_t& receiver = dialog.GetDeviceDialog().GetSelectedDevice()->GetSupportedTransfers();
    // The receiver supports neither sort of map but both waypoints and routes, so the Maps box is
    // unavailable although the program as a whole can send maps.
    EXPECT_EQ(receiver.count(0) + receiver.count(1), 0u);
    EXPECT_EQ(receiver.count(2) + receiver.count(3), 2u);
    EXPECT_NE(list.FindString("Fake unit", true), wxNOT_FOUND);
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdMaps), (BoxState_t{false, false}));
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdWaypoints), (BoxState_t{true, true}));
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdRoutes), (BoxState_t{true, true}));
    EXPECT_EQ(State(dialog, vd::TransferDialog_t::kIdTracks), (BoxState_t{false, false}));

    Choose(dialog, L"Fake unit");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  ASSERT_EQ(calls.sends.size(), 1u);
  // The device was given the document's own database.
  EXPECT_EQ(calls.sends[0].first, &Db());
  EXPECT_EQ(calls.sends[0].second, (kdx::DataKinds_t{1, 3}));
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Fake unit");

  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(true);
  ModalCounter_t modal;
  // The transfer dialog should not open after the Cancel. If it does, this closes it, and the
  // count below reports it instead of the test hanging.
  modal.closeTransferDialogs = true;
  vdwx::WhenModalDialogShows([](wxDialog& dialog) {
    ASSERT_NE(dynamic_cast<vd::TransferMethodPrompt_t*>(&dialog), nullptr);
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kReceiveFromDevice));
  EXPECT_EQ(modal.prompts, 1);
  EXPECT_EQ(modal.transferDialogs, 0);
  EXPECT_TRUE(calls.receives.empty());
}

constexpr std::uint32_t kTileProduct = 0x000C0001;
constexpr std::uint32_t kTileRegion = 1001;

// One installed product of one tile (an image of mapkit's small map, its
// files listed by the region) with its family's map index.
void InstallOneTileProduct() {
  const std::filesystem::path folder = vdtest::MakeTempDir("dcp-product");
  mapkit::Map map = mapkit::SmallMap();
  // The region number 1001 padded to eight digits. It names the subfiles and the image file alike.
  map.name = "00001001";
  map.tre.mapId = kTileRegion;
  mapkit::Image image;
  mapkit::ImagePartition partition;
  partition.name = "Tile 1";
  prodkit::Region region;
  region.id = kTileRegion;
  region.name = "Tile 1";
  region.productId = kTileProduct;
  region.parent = 900;
  // Each subfile is entered twice under the same name: with its bytes in the image and with its
  // size in the region. The two lists have to agree, because the region describes what the image
  // contains.
  for (const mapkit::Subfile& subfile : mapkit::WriteSubfiles(map)) {
    partition.files.push_back({map.name + subfile.ext, subfile.bytes});
    region.subfiles.push_back({map.name + subfile.ext, static_cast<std::uint32_t>(subfile.bytes.size())});
  }
  image.partitions.push_back(partition);
  vdtest::WriteFileBytes(folder / (map.name + ".img"), mapkit::ImageBytes(image));
  prodkit::Region area;
  // The parent of the tile, not a map itself. The link is kept on both sides: the tile names 900
  // as its parent and this area lists the tile as its child.
  area.leaf = false;
  area.id = 900;
  area.name = "Tile Country";
  area.productId = kTileProduct;
  area.children.push_back(kTileRegion);
  prodkit::ProductFile file;
  // The family is the upper half of the product id: 0x000C0001 shifted right by 16 bits gives 12.
  file.family.id = static_cast<std::uint16_t>(kTileProduct >> 16);
  file.product.key = kTileProduct;
  file.product.name = "Tile Topo";
  file.product.folder = folder.string();
  file.regions = {region, area};
  mapkit::MapIndexFile index;
  index.entries.push_back({kTileRegion, kTileProduct, kTileRegion});
  vdtest::WriteFileBytes(folder / "family.idx", mapkit::MapIndexBytes(index));
  file.family.paths[5] = (folder / "family.idx").string();
  prodkit::WriteProductFile(folder / "product.prd", file);
  prodkit::RegisterProduct(folder / "registry.sqlite", kTileProduct, "Tile Topo", folder / "product.prd");
  std::shared_ptr<win::RegStore_t> store;
  win::RegStore_t::Open((folder / "registry.sqlite").wstring(), true, store);
  win::RegKey_t root = win::RegKey_t::MakeRoot(store, L"HKEY_LOCAL_MACHINE", false);
  // Comes last, when the product file and the registry it points to are both written. The product
  // directory then reads this registry in place of the products installed by SetUp.
  tdb::ProductDir_t::ResetInstance(&root);
}

// The data-card programmer played by devsim: Send To Device writes the map
// set and the user data to its card, and Receive From Device into a new
// document brings them back.
TEST_F(TransferDialogs, EndToEndADataCardProgrammerTakesTheMapSetAndUserDataAndANewDocumentGetsThemBack) {
  usbtest::SimRig_t rig;
  devsim::CardProgrammer card(usbtest::ShapeOf(0xEC, 0x73));
  rig.Attach(usbtest::kPath, card);
  // Needed before the program starts, so that the tile added to the document belongs to an
  // installed product.
  InstallOneTileProduct();
  vd::MainFrame_t& frame = StartProgram();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(
      Db(), {vdb::Map_t(kTileRegion, L"Tile 1", kTileProduct, L"Tile Topo", L"Tile Country")});
  // The programmer's own dialog runs inside the transfer dialog; OK ends it
  // once the card is written.
  const auto runProgrammer = [](std::wstring& title) {
    vdwx::WhenModalDialogShows([&title](wxDialog& progress) {
      auto& dialog = dynamic_cast<tui::ProgressDlg_t&>(progress);
      // Writing or reading the card can take longer than one wait, so up to twelve are made. The
      // title is read afterwards, as it shows how the transfer ended.
      for (int i = 0; i < 12 && !dialog.IsDone(); ++i) vdapptest::PumpUntil([&] { return dialog.IsDone(); });
      title = dialog.GetTitle().ToStdWstring();
      vdwx::ClickButton(progress, tui::kIdcAbort);
    });
  };
  std::wstring sendTitle, receiveTitle;
  RunTransfer(frame, vd::cmd::kSendToDevice, [&](vd::TransferDialog_t& dialog) {
    Choose(dialog, L"USB Data Card Programmer");
    for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                   vd::TransferDialog_t::kIdTracks}) {
      auto& box = vdwx::FindControl<wxCheckBox>(dialog, id);
      EXPECT_TRUE(box.IsEnabled()) << id;
      if (!box.GetValue()) Click(box, true);
    }
    runProgrammer(sendTitle);
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_EQ(sendTitle, L"Transfer Complete");
  EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : glo::ToUtf8(BoxTexts()[0]));

  // A new document, the sent one not saved.
  vdapptest::BoxAnswers() = {win::kIdNo};
  wxCommandEvent newDocument(wxEVT_MENU, vd::ToWindowId(vd::cmd::kFileNew));
  frame.ProcessWindowEvent(newDocument);
  ASSERT_TRUE(Db().IsEmpty());
  // Removes the question about saving, so the final check sees only boxes from the receive.
  vdapptest::Boxes().clear();
  RunTransfer(frame, vd::cmd::kReceiveFromDevice, [&](vd::TransferDialog_t& dialog) {
    Choose(dialog, L"USB Data Card Programmer");
    for (int id : {vd::TransferDialog_t::kIdMaps, vd::TransferDialog_t::kIdWaypoints, vd::TransferDialog_t::kIdRoutes,
                   vd::TransferDialog_t::kIdTracks}) {
      auto& box = vdwx::FindControl<wxCheckBox>(dialog, id);
      // Which boxes start out ticked depends on the choice saved earlier. One that is unavailable
      // is left alone; a kind missed this way would show in the comparison of the documents.
      if (box.IsEnabled() && !box.GetValue()) Click(box, true);
    }
    runProgrammer(receiveTitle);
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_EQ(receiveTitle, L"Transfer Complete");
  // The card keeps the user data as a user-data image: its waypoint records
  // store no altitude, its route points no proximity distance.
  vdapptest::UnitCarries_t carries;
  carries.waypointAltitudes = false;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
  EXPECT_TRUE(BoxTexts().empty()) << (BoxTexts().empty() ? "" : glo::ToUtf8(BoxTexts()[0]));
}

}  // namespace
