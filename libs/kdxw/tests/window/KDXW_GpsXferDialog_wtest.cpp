// The receivers' transfer dialog over devsim's USB unit: its opening texts,
// the turn-off box at completion, after completion, on Abort and with the
// unit gone; and the serial receiver's options window with its saved rate.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/frame.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdxw/KDXW_GpsXferDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_MessageBox.h"

namespace {

// A function-local static keeps the texts for RecordGpsBox, which is passed as a plain function
// pointer and can capture nothing. The list outlives each test, so SetUp empties it.
std::vector<std::wstring>& GpsBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

// Answers OK at once, so a message box becomes an entry in GpsBoxes instead of a window that would
// hold up the run.
int RecordGpsBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  GpsBoxes().push_back(text);
  return win::kIdOk;
}

// Yields to the event loop between looks, because the dialog under test needs its events handled
// while the test waits. It returns in the same way when `done` holds and when the time runs out,
// so a caller has to check the state afterwards.
void GpsDispatchUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// Turn-off commands (command 8) the unit was sent.
std::size_t TurnOffsSent(const devsim::Log& log) {
  return log
      .Select([](const devsim::LogEntry& e) {
        // The length 2 is given because the data ends in a zero byte, which a plain C string would
        // drop. Other layers and the unit's own packets are left out of the count.
        return e.layer == "packet" && e.dir == devsim::Dir::FromHost && e.id == 10 &&
               e.data == devsim::Bytes("\x08\x00", 2);
      })
      .size();
}

// googletest builds a fresh fixture for each test, so the rig's log starts new and its counts
// belong to one test. The turn-off setting is shared by the whole process, so it is saved in SetUp
// and put back in TearDown.
class GpsXferDialog : public testing::Test {
 protected:
  void SetUp() override {
    GpsBoxes().clear();
    win::SetMessageBoxFunction(&RecordGpsBox);
    kdx::InstallTransferDialogs();
    m_turnOff = kdx::GetDeviceSettings().turnOff.Get();
    kdxtest::AddUserData(document);
  }
  void TearDown() override {
    kdx::GetDeviceSettings().turnOff.Set(m_turnOff);
    win::SetMessageBoxFunction(nullptr);
  }

  // Each test makes its `gps` as a local, so the receiver object is destroyed before this rig that
  // it talks to.
  ioutest::UsbRig_t rig;
  vdb::Database_t document{vdb::Name_t(L""), 32};

 private:
  bool m_turnOff = false;
};

}  // namespace

TEST_F(GpsXferDialog, TickedAtCompletionTheUnitIsTurnedOffOnceAndNotAgainAtOk) {
  // Set before Send, because the box takes its opening state from the setting when the dialog is
  // made.
  kdx::GetDeviceSettings().turnOff.Set(true);
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  std::wstring startTitle, startRate;
  bool boxTicked = false;
  std::size_t offsAtDone = 0;
  int boxBottomBefore = 0, boxBottomAfter = 0, heightBefore = 0, heightAfter = 0;
  // Registered before Send, which runs the modal dialog and returns once it has ended. The
  // callback fills the locals by reference, and the checks follow after the dialog is gone.
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::GpsXferDialog_t&>(d);
    startTitle = dialog.GetTitle().ToStdWstring();
    startRate = afx::GetDlgItem(&d, tui::kIdcText2)->GetLabel().ToStdWstring();
    boxTicked = dialog.GetTurnOffBox()->GetValue();
    heightBefore = d.GetClientSize().GetHeight();
    // Distance from the box's lower edge to the bottom of the client area. With a height of 200
    // and a box bottom of 180 it is 20; if the done state shrinks the height to 170, the box must
    // end at 150 to keep it.
    boxBottomBefore = heightBefore - dialog.GetTurnOffBox()->GetRect().GetBottom();
    GpsDispatchUntil([&] { return dialog.IsDone(); });
    // Counted before the click, so a command sent at completion can be told from one sent at OK.
    offsAtDone = TurnOffsSent(rig.log);
    heightAfter = d.GetClientSize().GetHeight();
    boxBottomAfter = heightAfter - dialog.GetTurnOffBox()->GetRect().GetBottom();
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_NO_THROW(gps.Send(document, {1, 3, 4}));
  // The worker names the unit at once.
  if (startTitle != L"Transfer Complete") {
    // "Sending To" has 10 characters, so the comparison leaves out whatever name follows it. The
    // check is skipped when the transfer had already finished by the callback's first look.
    EXPECT_EQ(startTitle.substr(0, 10), L"Sending To");
  }
  EXPECT_EQ(startRate, L"");
  EXPECT_TRUE(boxTicked);
  EXPECT_EQ(offsAtDone, 1u);
  EXPECT_EQ(TurnOffsSent(rig.log), 1u);
  // The done state takes the box's row off and keeps the box at the edge.
  EXPECT_LT(heightAfter, heightBefore);
  EXPECT_EQ(boxBottomAfter, boxBottomBefore);
  EXPECT_EQ(rig.receiver.Records("waypoints").size(), 2u);
  EXPECT_TRUE(kdx::GetDeviceSettings().turnOff.Get());
  EXPECT_TRUE(GpsBoxes().empty());
}

// The count goes from 0 at completion to 1 after OK, and the setting from false to true, which
// ties both changes to closing the dialog.
TEST_F(GpsXferDialog, TickedAfterCompletionTheUnitIsTurnedOffAtOkAndTheChoiceIsSaved) {
  kdx::GetDeviceSettings().turnOff.Set(false);
  devsim::Record peak{110, {}};
  peak.Set("ident", "PEAK").Set("lat", std::int64_t{1000}).Set("lon", std::int64_t{2000});
  rig.receiver.SetRecords("waypoints", {{35, ioktest::Encoded(peak)}});
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  // A count the test does not expect: if the callback never ran, 99 would remain and the
  // comparison with 0 would fail.
  std::size_t offsAtDone = 99;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::GpsXferDialog_t&>(d);
    GpsDispatchUntil([&] { return dialog.IsDone(); });
    offsAtDone = TurnOffsSent(rig.log);
    // wxCheckBox::SetValue sends no event, so the dialog has to read the box itself when OK is
    // pressed.
    dialog.GetTurnOffBox()->SetValue(true);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  const vdb::Database_t* received = gps.Receive({1});
  ASSERT_NE(received, nullptr);
  EXPECT_EQ(received->GetWaypoints().size(), 1u);
  EXPECT_EQ(offsAtDone, 0u);
  EXPECT_EQ(TurnOffsSent(rig.log), 1u);
  EXPECT_TRUE(kdx::GetDeviceSettings().turnOff.Get());
}

// The box is ticked before Abort, yet the setting stays false and no command goes out: a tick
// counts only when the transfer succeeded. The cancel reaches the caller as an exception, without
// a message box.
TEST_F(GpsXferDialog, AbortDuringTheTransferEndsWithoutSuccessAndLeavesTheSetting) {
  kdx::GetDeviceSettings().turnOff.Set(false);
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  // Every answer waits, so the transfer is still running when Abort comes.
  rig.faults.Add(devsim::FaultRule{devsim::Dir::ToHost, -1, 0, devsim::FaultKind::AnswerAfter, 300});
  // Starts as true so that the later EXPECT_FALSE fails if the dialog never showed.
  bool wasDone = true;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::GpsXferDialog_t&>(d);
    dialog.GetTurnOffBox()->SetValue(true);
    wasDone = dialog.IsDone();
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_THROW(gps.Send(document, {1}), kdx::IncompleteTransfer_t);
  EXPECT_FALSE(wasDone);
  EXPECT_FALSE(kdx::GetDeviceSettings().turnOff.Get());
  EXPECT_EQ(TurnOffsSent(rig.log), 0u);
  EXPECT_TRUE(GpsBoxes().empty());
}

TEST_F(GpsXferDialog, AUnitGoneBeforeTheTurnOffIsPassedOverSilently) {
  kdx::GetDeviceSettings().turnOff.Set(false);
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::GpsXferDialog_t&>(d);
    GpsDispatchUntil([&] { return dialog.IsDone(); });
    // Unplugged after the done state, when the records have already gone over; sooner, the
    // transfer itself would fail. Send must therefore still succeed and the choice still be saved.
    rig.device.Unplug();
    dialog.GetTurnOffBox()->SetValue(true);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_NO_THROW(gps.Send(document, {1}));
  EXPECT_TRUE(GpsBoxes().empty());
  EXPECT_EQ(TurnOffsSent(rig.log), 0u);
  EXPECT_TRUE(kdx::GetDeviceSettings().turnOff.Get());
}

TEST_F(GpsXferDialog, TheSerialOptionsWindowListsTheRatesAndKeepsTheChoice) {
  kdxtest::SerialUnit_t unit(9001, "L001 A010 A100 D108 A900");
  const auto gps = unit.MakeGps();
  kdx::DeviceSettings_t& settings = kdx::GetDeviceSettings();
  const std::wstring saved = settings.serialBaudRate.Get();
  wxFrame* parent = new wxFrame(nullptr, wxID_ANY, L"host");
  // A listed rate is selected as it stands, while an unlisted one such as 12345 and an empty
  // setting both fall back to 115200, the first entry.
  const struct {
    const wchar_t* setting;
    const wchar_t* selected;
  } cases[] = {{L"38400", L"38400"}, {L"12345", L"115200"}, {L"", L"115200"}};
  for (const auto& c : cases) {
    settings.serialBaudRate.Set(c.setting);
    // Each case needs its own receiver, since one receiver hands back the window it already made,
    // with the earlier selection in it.
    kdxtest::SerialUnit_t other(9001, "L001 A010 A100 D108 A900");
    const auto fresh = other.MakeGps();
    wxWindow* window = fresh->CreateOptionsDialog({0}, parent);
    ASSERT_NE(window, nullptr);
    auto* list = dynamic_cast<wxChoice*>(afx::GetDlgItem(window, kdx::kIdcBaudRates));
    ASSERT_NE(list, nullptr);
    std::vector<std::wstring> items;
    for (unsigned i = 0; i < list->GetCount(); ++i) items.push_back(list->GetString(i).ToStdWstring());
    EXPECT_EQ(items, (std::vector<std::wstring>{L"115200", L"57600", L"38400", L"19200", L"9600"}));
    EXPECT_EQ(list->GetStringSelection().ToStdWstring(), c.selected) << c.setting;
  }
  settings.serialBaudRate.Set(L"");
  wxWindow* window = gps->CreateOptionsDialog({0, 16}, parent);
  EXPECT_EQ(gps->CreateOptionsDialog({0}, parent), window);
  auto* list = dynamic_cast<wxChoice*>(afx::GetDlgItem(window, kdx::kIdcBaudRates));
  ASSERT_NE(list, nullptr);
  // SetStringSelection sends no event either, so the new rate has to be read from the list. The
  // setting is compared after GetSelectedBaudRate has been called.
  list->SetStringSelection(L"57600");
  EXPECT_EQ(gps->GetSelectedBaudRate(), 57600u);
  EXPECT_EQ(settings.serialBaudRate.Get(), L"57600");
  // Kinds without options have no window.
  EXPECT_THROW(gps->CreateOptionsDialog({2}, parent), glo::Assert_t);
  // TearDown restores just the turn-off setting, so this test puts the rate back itself.
  settings.serialBaudRate.Set(saved);
  parent->Destroy();
}

// The record's lat is 2^30 + 1, that is 1073741825, and the message must name the waypoint so that
// the user can find it.
TEST_F(GpsXferDialog, AFailureIsToldOnceAndTheDialogEndsWithoutSuccess) {
  devsim::Record pole{110, {}};
  pole.Set("ident", "POLE").Set("lat", (std::int64_t{1} << 30) + 1).Set("lon", std::int64_t{2000});
  rig.receiver.SetRecords("waypoints", {{35, ioktest::Encoded(pole)}});
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  // Presses nothing: after the failure the dialog has to close by itself, or Receive would not
  // return.
  vdwx::WhenModalDialogShows([](wxDialog&) {});
  EXPECT_THROW(gps.Receive({1}), kdx::IncompleteTransfer_t);
  ASSERT_EQ(GpsBoxes().size(), 1u);
  EXPECT_NE(GpsBoxes()[0].find(L"delete the waypoint named \"POLE\""), std::wstring::npos);
}
