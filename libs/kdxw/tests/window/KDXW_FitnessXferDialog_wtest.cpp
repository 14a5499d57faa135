// The fitness transfer dialog over devsim's fitness unit on USB: the
// finished dialog waits for the user and ends with OK, and a cancel before
// the end makes the transfer incomplete; the finished dialog shows whole.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AFX_LayoutCheck.h"
#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "devsim/DevSimFitness.h"
#include "iou/tests/IOU_UsbRig.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FitnessXferThread.h"
#include "kdx/devices/KDX_UsbGps.h"
#include "kdxw/KDXW_FitnessXferDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

void FitnessDispatchUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::wstring FitnessLabel(wxWindow& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

int FitnessMessageBox(void*, const std::wstring&, const std::wstring&, unsigned) { return 1; }

class FitnessXferDialog : public testing::Test {
 protected:
  void SetUp() override {
    kdx::InstallTransferDialogs();
    win::SetMessageBoxFunction(&FitnessMessageBox);
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }
};

}  // namespace

TEST_F(FitnessXferDialog, TheFinishedDialogShowsItsTextsAndEndsWithOkWhenTheUserClosesIt) {
  ioutest::UsbRig_t rig(devsim::FitnessOtherUnitProfile());
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  std::wstring title, line3, startTitle;
  bool stillOpen = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::FitnessXferDialog_t&>(d);
    startTitle = dialog.GetTitle().ToStdWstring();
    FitnessDispatchUntil([&] { return dialog.IsDone(); });
    // Nothing but the user ends it.
    FitnessDispatchUntil([] { return false; }, 1);
    stillOpen = dialog.IsModal();
    title = dialog.GetTitle().ToStdWstring();
    line3 = FitnessLabel(d, tui::kIdcText3);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  kdx::FitnessRuns_t runs;
  kdx::FitnessLaps_t laps;
  kdx::FitnessTracks_t tracks;
  EXPECT_NO_THROW(gps.TransferFitnessData(&runs, &laps, &tracks));
  // A fast unit may be done before the dialog's first look.
  if (startTitle != win::ResourceString_t(5711, __FILE__, __LINE__).Get()) {
    EXPECT_EQ(startTitle, win::ResourceString_t(8417, __FILE__, __LINE__).Get());
  }
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(title, win::ResourceString_t(5711, __FILE__, __LINE__).Get());
  EXPECT_EQ(line3, win::ResourceString_t(8422, __FILE__, __LINE__).Get());
  EXPECT_EQ(runs.size(), 2u);
  EXPECT_EQ(laps.size(), 4u);
  EXPECT_EQ(tracks.size(), 2u);
}

TEST_F(FitnessXferDialog, ACancelMakesTheTransferIncomplete) {
  ioutest::UsbRig_t rig(devsim::FitnessOtherUnitProfile());
  // The unit never answers the runs: the user gives up.
  rig.receiver.OnCommand(devsim::kTransferRuns, [](devsim::Receiver&, const devsim::Packet&) {});
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    FitnessDispatchUntil([] { return false; }, 1);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  kdx::FitnessRuns_t runs;
  kdx::FitnessLaps_t laps;
  kdx::FitnessTracks_t tracks;
  EXPECT_THROW(gps.TransferFitnessData(&runs, &laps, &tracks), kdx::IncompleteTransfer_t);
  EXPECT_TRUE(runs.empty());
}

// The dialog a user looks at once the unit has given everything: its texts
// and its button whole and apart, at its own size and at its smallest.
TEST_F(FitnessXferDialog, TheFinishedDialogShowsItsTextsAndButtonWhole) {
  ioutest::UsbRig_t rig(devsim::FitnessOtherUnitProfile());
  kdx::UsbGps_t gps(L"usb:1-1", kdx::GetCapabilitiesFinders());
  const std::set<const wxWindow*> before = vdwx::ShownTopLevels();
  std::vector<std::string> faults;
  int buttons = 0;
  bool done = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::FitnessXferDialog_t&>(d);
    FitnessDispatchUntil([&] { return dialog.IsDone(); });
    done = dialog.IsDone();
    vdwx::LayoutCheck_t check("FitnessTransferDone", before);
    buttons = check.CheckButtons(d, {"OK"});
    check.CheckAtDefaultAndMinimumSize(d);
    faults = check.GetFaults();
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  kdx::FitnessRuns_t runs;
  kdx::FitnessLaps_t laps;
  kdx::FitnessTracks_t tracks;
  EXPECT_NO_THROW(gps.TransferFitnessData(&runs, &laps, &tracks));
  EXPECT_TRUE(done);
  EXPECT_EQ(buttons, 1);
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
}
