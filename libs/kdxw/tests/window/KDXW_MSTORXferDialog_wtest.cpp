// The mass-storage transfer dialog over a unit on a folder, with the
// worker's send and receive steps scripted by the test: the completion page
// and OK, Abort while the body copies, a failure's message, and a worker that
// ignores the stop.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devicefile/KDX_KorvexDeviceFileReader.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdx/transfer/KDX_TransferProgress.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "support/TestEnv.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceString.h"

namespace {

// Keeps each box's text with its flags, because the failure test checks both.
std::vector<std::pair<std::wstring, unsigned>>& TransferBoxes() {
  static std::vector<std::pair<std::wstring, unsigned>> boxes;
  return boxes;
}

int RecordTransferBox(void*, const std::wstring& text, const std::wstring&, unsigned flags) {
  TransferBoxes().emplace_back(text, flags);
  return win::kIdOk;
}

std::wstring ControlLabel(wxWindow& dialog, int id) {
  return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring();
}

// Runs the event loop while waiting, for at most `seconds`. A predicate that stays false turns it
// into a plain pause during which the dialog still handles its events. It does not report whether
// the predicate was met.
void DispatchUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// A test sets `step` and calls Send or Receive on `unit`. The device calls the runner installed
// here, which shows the real dialog with `step` as the worker's body, and the dialog's result
// decides whether the call returns or throws IncompleteTransfer_t.
class MSTORXferDialog : public testing::Test {
 protected:
  void SetUp() override {
    TransferBoxes().clear();
    win::SetMessageBoxFunction(&RecordTransferBox);
    devfile::Description description;
    // This name comes back as the dialog's first line and as the strategy's device path, where the
    // tests look for it.
    description.displayName = "Trail Unit Blue";
    devsim::WriteMassStorageUnit(drive, description);
    // The trailing slash matters, because the path of the device file is made by appending to
    // `root` directly.
    const std::wstring root = glo::FromUtf8(drive.string()) + L"/";
    unit = std::make_unique<kdx::KorvexMassStorage_t>(root, L"Unit", root + L"Korvex/KorvexDevice.xml",
                                                      kdx::KorvexDeviceFileFactory_t());
    // The program's runner with the test's steps.
    kdx::SetMSTORTransferDialogRunner([this](const kdx::MSTORXferThread_t::Params_t& given) {
      // A copy, since the given parameters are const. Everything but the two steps stays as the
      // device passed it. `step` is read when a transfer starts, so a test can assign it after
      // SetUp.
      kdx::MSTORXferThread_t::Params_t params = given;
      params.send = step;
      params.receive = step;
      kdx::MSTORXferDialog_t dialog(params);
      // The dialog lives on this stack frame and is gone when the runner returns, even if its
      // worker is still busy.
      return dialog.DoModal();
    });
  }
  void TearDown() override {
    // The runner from SetUp holds `this`, so it is replaced before the fixture is destroyed.
    kdx::InstallTransferDialogs();
    win::SetMessageBoxFunction(nullptr);
  }

  std::filesystem::path drive = vdtest::MakeTempDir("xferunit");
  // Held by pointer so that a test can destroy the device while a worker is still running.
  std::unique_ptr<kdx::KorvexMassStorage_t> unit;
  kdx::MSTORXferThread_t::Step_t step;
};

}  // namespace

TEST_F(MSTORXferDialog, ACompletedTransferWaitsForTheUsersOkAndRunTransferReturns) {
  // 0 sends and 1 receives. The expected texts follow from it: 1 gives "Receiving From..." at the
  // start and "The data was successfully received." at the end.
  for (std::int32_t direction : {0, 1}) {
    // Shared by value with the step, so the event lives as long as the worker's copy of the step
    // does.
    auto opened = std::make_shared<win::Event_t>(true, false);
    step = [opened](kdx::MSTORXferThread_t&, thr::CancelRequested_t&, kdx::Progress_t& progress) {
      // The test reads the opening texts first.
      opened->Wait(10000);
      kdx::SetPhase(progress, kdx::MSTORProgressThread_t::Phase_t::kTransferringMapSet, 10);
      progress.Advance(10);
    };
    std::wstring title, line1, line2, line3, button, startTitle, startLine1;
    bool barShown = true, stillOpen = false;
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto& dialog = static_cast<kdx::MSTORXferDialog_t&>(d);
      startTitle = dialog.GetTitle().ToStdWstring();
      startLine1 = ControlLabel(d, tui::kIdcText1);
      // Lets the worker go on. The opening title and first line are read above this call, because
      // afterwards the completion page may replace them at any moment.
      opened->Set();
      DispatchUntil([&] { return dialog.IsDone(); });
      // Nothing but the user's OK ends it.
      DispatchUntil([] { return false; }, 1);
      stillOpen = dialog.IsModal();
      title = dialog.GetTitle().ToStdWstring();
      line1 = ControlLabel(d, tui::kIdcText1);
      line2 = ControlLabel(d, tui::kIdcText2);
      line3 = ControlLabel(d, tui::kIdcText3);
      button = ControlLabel(d, tui::kIdcAbort);
      barShown = afx::GetDlgItem(&d, tui::kIdcProgressBar)->IsShown();
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    if (direction == 0) {
      vdb::Database_t document(vdb::Name_t(L""), 32);
      EXPECT_NO_THROW(unit->Send(document, {1}));
    } else {
      EXPECT_NE(unit->Receive({1}), nullptr);
    }
    EXPECT_EQ(startTitle, direction == 0 ? L"Sending To..." : L"Receiving From...");
    EXPECT_EQ(startLine1, L"Trail Unit Blue");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(title, L"Transfer Complete");
    EXPECT_EQ(line1, L"");
    EXPECT_EQ(line2, direction == 0 ? L"The data was successfully sent." : L"The data was successfully received.");
    EXPECT_EQ(line3, L"");
    EXPECT_EQ(button, L"OK");
    EXPECT_FALSE(barShown);
    EXPECT_TRUE(TransferBoxes().empty());
  }
}

TEST_F(MSTORXferDialog, AbortWhileTheBodyCopiesEndsWithAnIncompleteTransfer) {
  // Atomic, since the worker's thread writes these flags and the test's thread reads them.
  std::atomic<bool> copying{false};
  std::atomic<bool> sawCancel{false};
  step = [&](kdx::MSTORXferThread_t&, thr::CancelRequested_t& cancel, kdx::Progress_t& progress) {
    // With 1000 to go and one step every 5 ms, the copy would need at least 5 seconds, so the bar
    // is far from full when Abort comes.
    kdx::SetPhase(progress, kdx::MSTORProgressThread_t::Phase_t::kTransferringMapSet, 1000);
    copying = true;
    while (!cancel.IsRequested()) {
      progress.Advance(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    sawCancel = true;
    // The body answers the stop by throwing. The caller gets IncompleteTransfer_t and no message
    // box appears, unlike with a real failure.
    throw glo::Terminate_t(__FILE__, __LINE__);
  };
  std::chrono::steady_clock::duration took{};
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // Waits for the body to be running, so that Abort meets the copy and not the worker's start.
    DispatchUntil([&] { return copying.load(); });
    const auto before = std::chrono::steady_clock::now();
    vdwx::ClickButton(d, tui::kIdcAbort);
    // Measures the click and whatever the dialog does within it. The body looks for the stop every
    // 5 ms, so a second is ample.
    took = std::chrono::steady_clock::now() - before;
  });
  vdb::Database_t document(vdb::Name_t(L""), 32);
  EXPECT_THROW(unit->Send(document, {1}), kdx::IncompleteTransfer_t);
  EXPECT_TRUE(sawCancel);
  EXPECT_LT(took, std::chrono::milliseconds(1000));
  EXPECT_TRUE(TransferBoxes().empty());
}

// The exception thrown in the worker becomes one message that carries its path. The callback
// presses nothing, so the dialog must close on its own.
TEST_F(MSTORXferDialog, AFailureIsToldOnceAndTheDialogClosesWithoutSuccess) {
  step = [](kdx::MSTORXferThread_t&, thr::CancelRequested_t&, kdx::Progress_t&) {
    throw kdx::InvalidFileOnDevice_t(__FILE__, __LINE__, L"/Korvex/GPX/Current.gpx");
  };
  vdwx::WhenModalDialogShows([](wxDialog&) {});
  EXPECT_THROW(unit->Receive({1}), kdx::IncompleteTransfer_t);
  // An ASSERT, because the checks below index the first entry.
  ASSERT_EQ(TransferBoxes().size(), 1u);
  EXPECT_EQ(TransferBoxes()[0].first,
            L"Data could not be received because /Korvex/GPX/Current.gpx is invalid. Please contact Korvex customer "
            L"support for assistance.");
  EXPECT_EQ(TransferBoxes()[0].second, 0x30u);
}

// The worker holds the unit's strategy and description, and the database it
// was given, by shared ownership: one that ignores the stop and uses them
// after its dialog and its device are gone reads live memory, and its proxy
// calls fail cleanly.
TEST_F(MSTORXferDialog, AWorkerThatIgnoresTheStopOutlivesItsDialogAndDevice) {
  // The dialog's own stop limit (3000 ms) gives up on a body that ignores
  // the stop for 5 s.
  std::atomic<bool> started{false};
  std::atomic<bool> ended{false};
  std::atomic<bool> proxyFailed{false};
  step = [&](kdx::MSTORXferThread_t& worker, thr::CancelRequested_t&, kdx::Progress_t& progress) {
    started = true;
    // With Abort right after the start, the dialog gives up at about 3000 ms and the body wakes at
    // about 5000 ms. That leaves some two seconds in which dialog and device go away.
    std::this_thread::sleep_for(std::chrono::milliseconds(5000));
    // Everything it reaches is still there.
    EXPECT_EQ(worker.GetStrategy().GetDevicePath(), L"Trail Unit Blue");
    EXPECT_TRUE(worker.GetDatabase().IsEmpty());
    progress.SetPosition(0);
    try {
      // The dialog no longer exists here, so the call must end in an exception rather than reach a
      // dead window. It is caught so that the body can run to its end.
      worker.GetUi().GetProgressDlg().SetItemText(tui::kIdcText2, L"late");
    } catch (const glo::Exception_t&) {
      proxyFailed = true;
    }
    ended = true;
  };
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    DispatchUntil([&] { return started.load(); });
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  EXPECT_THROW(unit->Receive({1}), kdx::IncompleteTransfer_t);
  // Destroys the device while the worker still sleeps, which is the case this test is about.
  unit.reset();
  // The step refers to this test's locals, so the test must not return while the body is running.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ended && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(proxyFailed);
  // The worker's last steps (its done phase) need a moment after the body.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}
