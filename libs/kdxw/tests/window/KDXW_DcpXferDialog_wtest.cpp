// The data-card programmer's transfer dialog over devsim's simulated
// programmer: a send that completes waits for the user's OK, a receive
// brings the card's user data back, and Abort while the programmer does not
// answer ends the transfer at once as incomplete.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "devsim/DevSimCardProgrammer.h"
#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdxw/KDXW_DcpXferDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "tui/TUI_ProgressDlg.h"
#include "usb/tests/USB_SimRig.h"
#include "win/WIN_MessageBox.h"

namespace {

std::vector<std::wstring>& DcpBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

int RecordDcpBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  DcpBoxes().push_back(text);
  return win::kIdOk;
}

void PumpFor(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::wstring LabelOf(wxWindow& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

class DcpXferDialog : public testing::Test {
 protected:
  DcpXferDialog() : sim(usbtest::ShapeOf(0xEC, 0x73)), device(L"USB Data Card Programmer", usbtest::kPath) {
    rig.Attach(usbtest::kPath, sim);
  }
  void SetUp() override {
    DcpBoxes().clear();
    win::SetMessageBoxFunction(&RecordDcpBox);
    kdx::InstallTransferDialogs();
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }

  usbtest::SimRig_t rig;
  devsim::CardProgrammer sim;
  kdx::DataCardProgrammer_t device;
};

}  // namespace

TEST_F(DcpXferDialog, ACompletedSendWaitsForTheUsersOkAndTheReceiveBringsTheDataBack) {
  vdb::Database_t document(vdb::Name_t(L""), 32);
  document.InsertWaypoint(vdb::WaypointId_t{vdb::Name_t(L"HOME")}, vdb::Waypoint_t(geo::Position_t(0x10000000, 0x01000000)));
  std::wstring startTitle, startLine1, title, line2, button;
  bool stillOpen = false;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::DcpXferDialog_t&>(d);
    startTitle = dialog.GetTitle().ToStdWstring();
    startLine1 = LabelOf(d, tui::kIdcText1);
    PumpFor([&] { return dialog.IsDone(); });
    PumpFor([] { return false; }, 1);
    stillOpen = dialog.IsModal();
    title = dialog.GetTitle().ToStdWstring();
    line2 = LabelOf(d, tui::kIdcText2);
    button = LabelOf(d, tui::kIdcAbort);
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_NO_THROW(device.Send(document, {1}));
  // A loaded machine may finish a one-waypoint send before the dialog's first look.
  if (startTitle != L"Transfer Complete") {
    EXPECT_EQ(startTitle, L"Sending To...");
    EXPECT_EQ(startLine1, L"USB Data Card Programmer");
  }
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(title, L"Transfer Complete");
  EXPECT_EQ(line2, L"The data was successfully sent.");
  EXPECT_EQ(button, L"OK");
  EXPECT_TRUE(DcpBoxes().empty());

  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    auto& dialog = static_cast<kdx::DcpXferDialog_t&>(d);
    startTitle = dialog.GetTitle().ToStdWstring();
    PumpFor([&] { return dialog.IsDone(); });
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  vdb::Database_t* received = device.Receive({1});
  ASSERT_NE(received, nullptr);
  // A receive of one waypoint may complete before the dialog's first look.
  EXPECT_TRUE(startTitle == L"Receiving From..." || startTitle == L"Transfer Complete") << glo::ToUtf8(startTitle);
  EXPECT_EQ(received->GetWaypoints().size(), 1u);
}

TEST_F(DcpXferDialog, AbortWhileTheProgrammerDoesNotAnswerEndsAtOnceAsIncomplete) {
  vdb::Database_t document(vdb::Name_t(L""), 32);
  document.InsertWaypoint(vdb::WaypointId_t{vdb::Name_t(L"HOME")}, vdb::Waypoint_t(geo::Position_t(0x10000000, 0x01000000)));
  sim.StallBulk(5);
  // The reports of every thread: the progress thread's go to the reporter.
  const err::RecordingReporter_t reports;
  bool stillStalled = true;
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    PumpFor([&] { return sim.Stalled(); });
    EXPECT_TRUE(sim.Stalled());
    vdwx::ClickButton(d, tui::kIdcAbort);
    // The click returns once the worker has ended or the stop gave up on it;
    // only an abort of the stalled transfer ends it.
    stillStalled = sim.Stalled();
  });
  EXPECT_THROW(device.Send(document, {1}), kdx::IncompleteTransfer_t);
  EXPECT_FALSE(stillStalled) << "the stalled transfer was never aborted: the worker was left running";
  EXPECT_TRUE(DcpBoxes().empty());
  for (const err::Report_t& report : reports.GetReports()) {
    ADD_FAILURE() << "error report " << report.sourceFile << " " << report.line;
  }
}
