// Set PC Clock and Get Unit ID in the running program: the Utilities
// commands open the dialogs, whose device chooser finds a receiver played by
// devsim on a pty named in the serial settings, or an aviation card in a
// programmer played by devsim. The clock is set through a
// recording seam: no test sets the machine's clock.

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_ClipboardText.h"
#include "dialogs/VD_ClockDialog.h"
#include "VD_CommandIds.h"
#include "VD_Pump.h"
#include "dialogs/VD_SerialNumberDialog.h"
#include "VD_SystemClock.h"
#include "devsim/DevSimCardProgrammer.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimSerial.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/RealInput.h"
#include "usb/tests/USB_SimRig.h"

namespace {

// Two tests compare a message box with this whole text, line breaks included: the clock read after
// the unit stops, and the unit id that is lost.
constexpr const wchar_t* kNotAnswering =
    L"There was an error communicating with your device.\nPlease make sure your device is plugged in and turned "
    L"on.\nIf errors continue to occur, you may need to restart your device.";

// A unit named "Summit" with a clock (A600) and the unit id 2^31 + 5 (A903).
struct ClockUnit_t {
  // A constructor cannot use the fatal ASSERT macros, so a failed start is recorded with its error
  // text and the test runs on.
  ClockUnit_t() {
    std::string error;
    EXPECT_TRUE(device.Start(&error)) << error;
  }
  // One test stops the device itself in mid-dialog, so Stop runs a second time here and has to
  // bear that.
  ~ClockUnit_t() { device.Stop(); }
  // Static because the receiver's initializer below calls it while the object is still being
  // built.
  static devsim::Profile Profile() {
    devsim::Profile p = devsim::NewerUnitProfile();
    // The top bit is set on purpose: read as unsigned this is 2147483653, while a signed reading
    // would show a negative number.
    p.unitId = 0x80000005u;
    // A903: the unit tells its unit id.
    const std::vector<devsim::Capability> unitId = devsim::Capabilities("A903");
    p.capabilities.insert(p.capabilities.end(), unitId.begin(), unitId.end());
    p.time = devsim::TimeData{12, 19, 2026, 15, 4, 59};
    return p;
  }
  // The order of these four matters: the receiver takes the log and the faults by name, and the
  // device takes the receiver as well. Built top down and destroyed bottom up, none outlives what
  // it was given.
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver{Profile(), log, faults};
  devsim::SerialDevice device{receiver, log, faults};
};

class DeviceUtilities : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    // The lambda holds this fixture's address, so the previous setter has to be back in place
    // before the fixture goes. It reads clockAnswer at each call, so a test can still change the
    // answer after SetUp.
    m_previous = vd::SetSystemClockSetter([this](const win::SystemTime_t& utc) {
      clockSet.push_back(utc);
      return clockAnswer;
    });
  }
  void TearDown() override {
    // Emptied here, the port setting ends before the base class tears down; left to the member's
    // destructor it would end after.
    m_port.reset();
    vd::SetSystemClockSetter(std::move(m_previous));
    AppTest_t::TearDown();
  }
  // The port is named before the program starts, so the serial settings already point to the
  // played unit when a dialog searches.
  vd::MainFrame_t& Start(const ClockUnit_t& unit) {
    m_port.emplace(unit.device.SlavePath());
    return StartProgram();
  }
  // Optional because the pty's path is known only once a test has its unit; the card test leaves
  // it empty.
  std::optional<vdapptest::SerialPortOf_t> m_port;
  // Runs the command; act gets the dialog once its search has chosen the
  // unit. Answers the dialog's end code.
  template <class Dialog>
  static int Run(vd::MainFrame_t& frame, unsigned command, const std::function<void(Dialog&)>& act,
                 const std::function<bool(Dialog&)>& ready = [](Dialog&) { return true; }) {
    // A result of -1 means that no dialog ran.
    int shown = 0, result = -1;
    // The action is registered before the command is sent, because a modal dialog holds
    // ProcessWindowEvent below until it closes.
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      ++shown;
      // A dialog of another type makes this reference cast throw instead of letting act work on
      // the wrong one.
      auto& utility = dynamic_cast<Dialog&>(dialog);
      // The unit is read while the search ends: its end is a listed unit
      // and the dialog's answer to it.
      auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
      // A unit that does not answer takes the link's time-outs.
      for (int i = 0; i < 6; ++i) {
        // The outcome of the wait is not checked here: after six rounds act runs regardless, and
        // its own expectations show what is absent.
        vdapptest::PumpUntil([&] {
          return utility.GetDeviceDialog().GetSelectedDevice() != nullptr && list.GetCount() > 0 && ready(utility);
        });
      }
      act(utility);
      // Reached with the dialog open when act did not end it, as after a failed clock read;
      // without the click the command would never return.
      if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
      result = dialog.GetReturnCode();
    });
    wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(command));
    frame.ProcessWindowEvent(event);
    EXPECT_EQ(shown, 1);
    return result;
  }
  static wxTextCtrl& UnitIdEdit(wxDialog& dialog) {
    return vdwx::FindControl<wxTextCtrl>(dialog, vd::SerialNumberDialog_t::kIdUnitId);
  }
  // A message box counts as an outcome too, so a failed read ends the wait as an id does.
  static bool UnitIdShown(vd::SerialNumberDialog_t& dialog) {
    return !UnitIdEdit(dialog).GetValue().empty() || !vdapptest::Boxes().empty();
  }
  static wxButton& CopyButton(wxDialog& dialog) {
    return vdwx::FindControl<wxButton>(dialog, vd::SerialNumberDialog_t::kIdCopy);
  }

  std::vector<win::SystemTime_t> clockSet;
  unsigned clockAnswer = 0;

 private:
  vd::SystemClockSetter_t m_previous;
};

TEST_F(DeviceUtilities, SetPcClockHandsTheSeamTheUnitsClockInUtcAndRemembersTheUnit) {
  ClockUnit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  // Cleared so that the name found at the end must have been stored during this run.
  kdx::GetDeviceSettings().lastDevice.Set(L"");
  const int result = Run<vd::ClockDialog_t>(frame, vd::cmd::kSetPcClock, [&](vd::ClockDialog_t& dialog) {
    EXPECT_TRUE(afx::GetDlgItem(&dialog, wxID_OK)->IsEnabled());
    // Finding the unit must not touch the clock; only OK does.
    EXPECT_TRUE(clockSet.empty());
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_EQ(result, wxID_OK);
  ASSERT_EQ(clockSet.size(), 1u);
  // 2026-12-19 was a Saturday.
  EXPECT_EQ(clockSet[0], (win::SystemTime_t{2026, 12, 6, 19, 15, 4, 59, 0}));
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Summit");
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(DeviceUtilities, WithoutTheRightToSetTheClock2628ShowsAndTheDialogStillEndsWithOk) {
  ClockUnit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  kdx::GetDeviceSettings().lastDevice.Set(L"Other");
  // The recording setter returns this in place of 0, so the call is still counted in clockSet
  // although it is refused.
  clockAnswer = vd::kErrorPrivilegeNotHeld;
  const int result = Run<vd::ClockDialog_t>(frame, vd::cmd::kSetPcClock,
                                            [&](vd::ClockDialog_t& dialog) { vdwx::ClickButton(dialog, wxID_OK); });
  EXPECT_EQ(result, wxID_OK);
  EXPECT_EQ(clockSet.size(), 1u);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text,
            L"Vardentis does not have sufficient privileges to perform this function. Please try running Vardentis "
            L"in Administrator Mode.");
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Summit");
}

TEST_F(DeviceUtilities, AUnitThatStopsAnsweringIsToldOfAndTheClockDialogStaysOpen) {
  ClockUnit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  Run<vd::ClockDialog_t>(frame, vd::cmd::kSetPcClock, [&](vd::ClockDialog_t& dialog) {
    // Stopped only after the search has chosen the unit, so it is the read behind OK that fails.
    unit.device.Stop();
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  });
  EXPECT_TRUE(clockSet.empty());
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, kNotAnswering);
}

TEST_F(DeviceUtilities, GetUnitIdReadsTheUnsignedIdAtEveryChoiceAndCopyPutsItOnTheClipboard) {
  ClockUnit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  kdx::GetDeviceSettings().lastDevice.Set(L"");
  // A known text to start from, so the later match proves that Copy replaced it.
  vdapptest::PutClipboardText(L"before");
  Run<vd::SerialNumberDialog_t>(frame, vd::cmd::kGetUnitId, [&](vd::SerialNumberDialog_t& dialog) {
    EXPECT_EQ(vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices).GetString(0), "Summit");
    EXPECT_EQ(UnitIdEdit(dialog).GetValue(), "2147483653");
    EXPECT_TRUE(CopyButton(dialog).IsEnabled());
    EXPECT_FALSE(UnitIdEdit(dialog).IsEditable());
    // Unlike the clock dialog's tests, this one finds the unit remembered while the dialog is
    // still open.
    EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Summit");
    // The same unit found again is read again.
    UnitIdEdit(dialog).ChangeValue(wxString());
    // The edit was emptied just before, so a text in it can only come from a new read.
    vdwx::ClickButton(dialog, kdx::DeviceDialog_t::kIdFindDevice);
    vdapptest::PumpUntil([&] { return !UnitIdEdit(dialog).GetValue().empty(); });
    EXPECT_EQ(UnitIdEdit(dialog).GetValue(), "2147483653");
    vdwx::ClickButton(dialog, vd::SerialNumberDialog_t::kIdCopy);
    EXPECT_EQ(vdapptest::ClipboardText(), L"2147483653");
    vdwx::ClickButton(dialog, wxID_CANCEL);
  }, UnitIdShown);
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(DeviceUtilities, AUnitIdThatDoesNotComeShows5793EmptiesTheEditAndDisablesCopy) {
  ClockUnit_t unit;
  // Every unit-id answer (38) is lost on the way.
  devsim::FaultRule lost;
  lost.dir = devsim::Dir::ToHost;
  lost.id = 38;
  lost.kind = devsim::FaultKind::DropFrame;
  // Added before the program starts, so even the first unit-id answer is dropped.
  unit.faults.Add(lost);
  vd::MainFrame_t& frame = Start(unit);
  Run<vd::SerialNumberDialog_t>(frame, vd::cmd::kGetUnitId, [&](vd::SerialNumberDialog_t& dialog) {
    EXPECT_TRUE(UnitIdEdit(dialog).GetValue().empty());
    EXPECT_FALSE(CopyButton(dialog).IsEnabled());
  }, UnitIdShown);
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, kNotAnswering);
}

// An aviation card in its programmer, as a user reads its unit id:
// Utilities, Get Unit ID... by pointer. The dialog lists the programmer and
// shows the id stored on the card (bytes 502 to 505, little-endian).
TEST_F(DeviceUtilities, GetUnitIdListsTheAviationCardProgrammerAndShowsItsCardsUnitId) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  usbtest::SimRig_t rig;
  devsim::CardProgrammer card(usbtest::ShapeOf(0xEC, 0x79));
  card.StoreTable(0, {});
  // The page is read, changed in four bytes and stored again, which leaves its other bytes as they
  // were.
  std::vector<std::uint8_t> page = card.Data(0, card.PageBytes());
  const std::uint32_t id = 0x80001234u;
  // The bytes are copied in the machine's own order, which is the card's order on a little-endian
  // host. The id 0x80001234 is 2147483648 + 4660 = 2147488308, the text expected below.
  std::memcpy(&page[502], &id, 4);
  card.StorePage(0, page);
  rig.Attach(L"krvx1300-0", card);
  // No serial unit is played here, and the programmer is expected in the list's first row.
  spo::GetSerialPortSettings().DoSerial().Set(false);
  kdx::GetDeviceSettings().lastDevice.Set(L"");
  vd::MainFrame_t& frame = StartProgram();
  frame.Raise();
  // Real pointer and key input goes through the window system, so the frame should be active
  // before the menu is opened.
  vdapptest::PumpUntil([&] { return frame.IsActive(); });

  std::wstring listed, shown;
  int dialogs = 0;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    ++dialogs;
    auto& utility = dynamic_cast<vd::SerialNumberDialog_t&>(dialog);
    auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
    vdapptest::PumpUntil([&] {
      return utility.GetDeviceDialog().GetSelectedDevice() != nullptr && list.GetCount() > 0 && UnitIdShown(utility);
    });
    // An empty list has no row 0 to ask for; listed then stays empty and the comparison below
    // fails plainly.
    if (list.GetCount() > 0) listed = list.GetString(0).ToStdWstring();
    shown = UnitIdEdit(dialog).GetValue().ToStdWstring();
    vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  wxMenu* menu = input.OpenMenu(frame, L"Utilities");
  ASSERT_NE(menu, nullptr);
  input.ChooseItem(*menu, vd::ToWindowId(vd::cmd::kGetUnitId));
  vdtest::PumpUntil([&] { return dialogs > 0 && !shown.empty(); }, 20000);
  // The action refers to this test's locals, so it must not linger for a later dialog if none
  // opened.
  vdwx::ForgetModalDialogActions();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(listed, L"USB Aviation Data Card Programmer");
  EXPECT_EQ(shown, L"2147488308");
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

}  // namespace
