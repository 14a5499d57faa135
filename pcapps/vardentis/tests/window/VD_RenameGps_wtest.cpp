// Rename GPS in the running program: the Utilities command opens the dialog,
// whose device chooser finds a receiver played by devsim on a pty named in
// the serial settings, and OK renames it through the link.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <optional>
#include <string>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Pump.h"
#include "dialogs/VD_RenameUnitDialog.h"
#include "devsim/DevSimProfile.h"
#include "devsim/DevSimSerial.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdxw/KDXW_DeviceDialog.h"

namespace {

// A unit with its own name (A601), "Summit".
struct Unit_t {
  // A start that fails is recorded without stopping the test, because a fatal gtest assertion
  // cannot be used in a constructor.
  Unit_t() {
    std::string error;
    EXPECT_TRUE(device.Start(&error)) << error;
  }
  ~Unit_t() { device.Stop(); }
  // Takes only what the program sent to the unit, at packet level. An id of -1 matches every id,
  // so two counts taken around an action show whether it caused any traffic.
  std::vector<devsim::LogEntry> Packets(int id = -1) const {
    return log.Select([id](const devsim::LogEntry& e) {
      return e.layer == "packet" && e.dir == devsim::Dir::FromHost && (id < 0 || e.id == id);
    });
  }
  // Members are built in this order and destroyed in reverse: the log and the faults must exist
  // before the receiver, and the receiver before the device that plays it.
  devsim::Log log;
  devsim::FaultInjector faults;
  devsim::Receiver receiver{devsim::NewerUnitProfile(), log, faults};
  devsim::SerialDevice device{receiver, log, faults};
};

class RenameGps : public vdapptest::AppTest_t {
 protected:
  vd::MainFrame_t& Start(const Unit_t& unit) {
    // The port is set up before the program starts and stays in the fixture until the test is
    // over.
    m_port.emplace(unit.device.SlavePath());
    return StartProgram();
  }
  std::optional<vdapptest::SerialPortOf_t> m_port;
  // Runs Rename GPS; act gets the dialog once its search has listed the unit.
  static void Rename(vd::MainFrame_t& frame, const std::function<void(vd::RenameUnitDialog_t&)>& act) {
    // Counted so that a command which opens no dialog fails the test. Without it the checks in act
    // would simply not run.
    int shown = 0;
    vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
      ++shown;
      auto& rename = dynamic_cast<vd::RenameUnitDialog_t&>(dialog);
      vdapptest::PumpUntil([&] { return rename.GetDeviceDialog().GetSelectedDevice() != nullptr; });
      act(rename);
      // An act that leaves the dialog open, as after a refused name, would otherwise keep its
      // modal loop running and the menu event below from returning.
      if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
    });
    wxCommandEvent event(wxEVT_MENU, vd::ToWindowId(vd::cmd::kRenameGps));
    frame.ProcessWindowEvent(event);
    EXPECT_EQ(shown, 1);
  }
  static wxTextCtrl& NameEdit(wxDialog& dialog) {
    return vdwx::FindControl<wxTextCtrl>(dialog, vd::RenameUnitDialog_t::kIdName);
  }
  static void Type(wxDialog& dialog, const wchar_t* text) { NameEdit(dialog).SetValue(text); }
};

TEST_F(RenameGps, TheQuickSearchListsTheUnitAndOkRenamesItOverTheLink) {
  Unit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  // Emptied so that the check at the end proves that OK wrote the name.
  kdx::GetDeviceSettings().lastDevice.Set(L"");
  Rename(frame, [&](vd::RenameUnitDialog_t& dialog) {
    auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
    ASSERT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.GetString(0), "Summit");
    EXPECT_EQ(list.GetSelection(), 0);
    EXPECT_EQ(NameEdit(dialog).GetValue(), "Summit");
    EXPECT_TRUE(NameEdit(dialog).IsEnabled());
    Type(dialog, L"Trail Boss");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  const auto renames = unit.Packets(525);
  ASSERT_EQ(renames.size(), 1u);
  EXPECT_NE(renames[0].data.find("Trail Boss"), std::string::npos);
  // What is remembered is the name the unit was listed under, not the one just given to it.
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Summit");
  EXPECT_TRUE(vdapptest::Boxes().empty());
}

TEST_F(RenameGps, TheUnchangedNameClosesWithoutTrafficAndAnEmptyOneIsAskedFor) {
  Unit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  // A name this unit does not have, so that a write on the unchanged path would show.
  kdx::GetDeviceSettings().lastDevice.Set(L"Other");
  std::size_t before = 0;
  Rename(frame, [&](vd::RenameUnitDialog_t& dialog) {
    // Counted only here, after the search has listed the unit, so that the search's own packets
    // are left out.
    before = unit.Packets().size();
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_FALSE(dialog.IsModal());
  });
  EXPECT_EQ(unit.Packets().size(), before);
  EXPECT_EQ(kdx::GetDeviceSettings().lastDevice.Get(), L"Other");

  Rename(frame, [&](vd::RenameUnitDialog_t& dialog) {
    Type(dialog, L"");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  });
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text, L"Please enter a new name for your device.");
  EXPECT_TRUE(unit.Packets(525).empty());
}

TEST_F(RenameGps, AUnitUnpluggedBeforeOkIsToldOfAndTheDialogStaysOpen) {
  Unit_t unit;
  vd::MainFrame_t& frame = Start(unit);
  Rename(frame, [&](vd::RenameUnitDialog_t& dialog) {
    // Stopped only once the unit is listed and selected, so that it is OK that meets the dead line
    // and not the search.
    unit.device.Stop();
    Type(dialog, L"Trail Boss");
    vdwx::ClickButton(dialog, wxID_OK);
    EXPECT_TRUE(dialog.IsModal());
  });
  ASSERT_EQ(vdapptest::Boxes().size(), 1u);
  EXPECT_EQ(vdapptest::Boxes()[0].text,
            L"There was an error communicating with your device.\nPlease make sure your device is plugged in and "
            L"turned on.\nIf errors continue to occur, you may need to restart your device.");
  EXPECT_TRUE(unit.Packets(525).empty());
}

}  // namespace
