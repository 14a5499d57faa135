// The removable-media transfer dialog as the device runs it, over a folder
// standing for the medium: its opening texts, the completion page and OK,
// and a receive that finds nothing, told once before the dialog closes.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AFX_WindowHarness.h"
#include "afx/AFX_Dialog.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "kdxw/KDXW_RemovableMediaXferDialog.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_MessageBox.h"

namespace rmwtest {

std::vector<std::pair<std::wstring, unsigned>>& MediaBoxes() {
  static std::vector<std::pair<std::wstring, unsigned>> boxes;
  return boxes;
}

// Answers OK without showing anything, so a message cannot hold up the run, and keeps text and
// flags for the test to check.
int RecordMediaBox(void*, const std::wstring& text, const std::wstring&, unsigned flags) {
  MediaBoxes().emplace_back(text, flags);
  return win::kIdOk;
}

// Returns silently when the time runs out, so what was waited for has to be checked by the caller;
// here the title and button checks do that.
void YieldUntil(const std::function<bool()>& done, int seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class RemovableMediaXferDialog : public testing::Test {
 protected:
  void SetUp() override {
    MediaBoxes().clear();
    win::SetMessageBoxFunction(&RecordMediaBox);
    kdx::InstallTransferDialogs();
  }
  void TearDown() override { win::SetMessageBoxFunction(nullptr); }

  // Must stay declared before card: members are initialised in order of declaration, and card's
  // root path is made from this one.
  std::filesystem::path drive = vdtest::MakeTempDir("xfercard");
  kdx::RemovableMedia_t card{glo::FromUtf8(drive.string()) + L"/", L"Removable Media (card)"};
};

}  // namespace rmwtest

using rmwtest::RemovableMediaXferDialog;

TEST_F(RemovableMediaXferDialog, ASendAndAReceiveShowTheCompletionPageAndOkReturns) {
  vdb::Database_t document(vdb::Name_t(L""), 32);
  vdb::Track_t track;
  for (int i = 0; i < 3; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 100, i)));
  document.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);
  // Sending first writes the files on the medium that the receive then reads back.
  for (std::int32_t direction : {0, 1}) {
    std::wstring title, line1, doneTitle, button;
    // Emptied on each pass, so the check at the end of the loop speaks for one direction alone.
    rmwtest::MediaBoxes().clear();
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      auto& dialog = static_cast<kdx::RemovableMediaXferDialog_t&>(d);
      // The title and first line are read before any events are run here, to catch the opening
      // texts ahead of the completion page.
      title = dialog.GetTitle().ToStdWstring();
      line1 = afx::GetDlgItem(&d, tui::kIdcText1)->GetLabel().ToStdWstring();
      rmwtest::YieldUntil([&] { return dialog.IsDone(); });
      doneTitle = dialog.GetTitle().ToStdWstring();
      button = afx::GetDlgItem(&d, tui::kIdcAbort)->GetLabel().ToStdWstring();
      // Send and Receive are blocked in the modal dialog until this click closes it.
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    if (direction == 0) {
      EXPECT_NO_THROW(card.Send(document, {4}));
      EXPECT_TRUE(std::filesystem::exists(drive / "korvex/GPX/userdata.gpx"));
      EXPECT_TRUE(std::filesystem::exists(drive / "korvex/userdata/userdata.rez"));
    } else {
      // Declared outside the macro, because EXPECT_NO_THROW puts its statement in a block of its
      // own and a variable declared there would be gone by the next check.
      vdb::Database_t* received = nullptr;
      EXPECT_NO_THROW(received = card.Receive({4}));
      ASSERT_NE(received, nullptr);
      EXPECT_EQ(received->GetTracks().size(), 1u);
    }
    // A loaded machine may finish a one-track transfer before the dialog's
    // first look, or be between the completion's cleared first line and its
    // title.
    if (title != L"Transfer Complete" && !line1.empty()) {
      EXPECT_EQ(title, direction == 0 ? L"Sending To..." : L"Receiving From...");
      EXPECT_EQ(line1, L"Storage Card Reader");
    }
    EXPECT_EQ(doneTitle, L"Transfer Complete");
    EXPECT_EQ(button, L"OK");
    EXPECT_TRUE(rmwtest::MediaBoxes().empty());
  }
}

TEST_F(RemovableMediaXferDialog, AReceiveThatFindsNothingIsToldOnceAndEndsWithAnIncompleteTransfer) {
  // No click is made, so the dialog has to close by itself for Receive to come back.
  vdwx::WhenModalDialogShows([](wxDialog&) {});
  // The medium is a new temporary folder with nothing sent to it, so both kinds asked for are
  // missing. One message covers the two, not one for each.
  EXPECT_THROW(card.Receive({1, 4}), kdx::IncompleteTransfer_t);
  ASSERT_EQ(rmwtest::MediaBoxes().size(), 1u);
  EXPECT_EQ(rmwtest::MediaBoxes()[0].first, L"The selected device has no waypoints or tracks on it.");
  EXPECT_EQ(rmwtest::MediaBoxes()[0].second, 0x30u);
}
