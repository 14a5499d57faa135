// The Pocket PC's transfer dialog over devsim's handheld map library on a
// folder that stands for the handheld, started by the device's dialog-side
// Send and Receive through the program's runner: the opening title, the
// completion page and OK, Abort during a map upload, a failure's message;
// the storage-location window from the language pack's template 8261, and
// the location the user's clicks in it choose.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "WIN_TestSupport.h"
#include "afx/AFX_Dialog.h"
#include "devsim/DevSimHandheld.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_PocketPD.h"
#include "kdx/devices/KDX_TransferDialogs.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "kdxw/KDXW_PpdXferDialog.h"
#include "ppd/tests/PPD_HandheldFolder.h"
#include "ppdw/PPDW_SettingsDialog.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Shared by the recorder, the fixture and the tests. The static lives as long as the process, so
// the fixture's SetUp must empty it or boxes from an earlier test would be counted. Each entry is
// a box's text with its flags, in the order shown.
std::vector<std::pair<std::wstring, unsigned>>& PpdBoxes() {
  static std::vector<std::pair<std::wstring, unsigned>> boxes;
  return boxes;
}

// Takes the place of the message box and answers OK at once, so no box waits for a user and blocks
// the run. It is a plain function given by address, with nowhere to keep state of its own, and so
// it reaches the list through PpdBoxes().
int RecordPpdBox(void*, const std::wstring& text, const std::wstring&, unsigned flags) {
  PpdBoxes().emplace_back(text, flags);
  return win::kIdOk;
}

std::wstring PpdLabel(wxWindow& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

// Runs the event loop on the calling thread until done() holds or the time is up. It does not tell
// which of the two ended it, so a caller must check the condition again. Yield's true argument
// lets a nested call return quietly where wxWidgets would otherwise complain of recursion.
void PpdDispatchUntil(const std::function<bool()>& done, int seconds = 10) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done() && std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

devsim::HandheldLocation CardLocation() {
  devsim::HandheldLocation location;
  location.kind = 1;
  location.name = "Storage Card";
  // 10 << 20 is 10,485,760 bytes, far more than the largest image a test here builds (400 * 5120 =
  // 2,048,000).
  location.freeBytes = 10u << 20;
  // These 1000 equal bytes are the old map set; the abort test compares the location with the same
  // pattern afterwards.
  location.mapImage.assign(1000, 0x11);
  return location;
}

// A send of maps and waypoints without a chosen location: message 8409
// alone, and no transfer dialog.
void ExpectMapSendWantsALocation(kdx::PocketPD_t& device) {
  bool ran = false;
  // Replaces the fixture's runner until TearDown. The lambda refers to the local ran, so no
  // transfer may start once this function has returned; its caller ends the test right after it.
  kdx::SetPpdTransferDialogRunner([&ran](const kdx::PpdXferRequest_t&) {
    ran = true;
    return 1;
  });
  vdb::Database_t document(vdb::Name_t(L""), 32);
  EXPECT_THROW(device.Send(document, {0, 1}), kdx::IncompleteTransfer_t);
  EXPECT_FALSE(ran);
  // An ASSERT and not an EXPECT, because the next line indexes the list and must not run when it
  // is empty. ASSERT returns from the function, which is why this helper returns void.
  ASSERT_EQ(PpdBoxes().size(), 1u);
  EXPECT_EQ(PpdBoxes()[0].first, L"Your Korvex Zel Pro has no map storage locations.");
}

// gtest makes a new fixture object for each test, so the folder and image size start afresh. The
// box list, the message box function and the dialog runner are shared by the whole process and
// have to be set and put back by hand.
class PpdXferDialog : public testing::Test {
 protected:
  void SetUp() override {
    PpdBoxes().clear();
    win::SetMessageBoxFunction(&RecordPpdBox);
    // Comes before SetPpdTransferDialogRunner below, so that the runner set last is the one with
    // the test's own image builder.
    kdx::InstallTransferDialogs();
    folder.handheld.version = 110;
    folder.handheld.locations = {CardLocation()};
    // The program's runner with an image of the test's own making.
    kdx::SetPpdTransferDialogRunner([this](const kdx::PpdXferRequest_t& given) {
      // The given request is const, so the image builder is replaced in a copy and all the other
      // fields reach the dialog unchanged.
      kdx::PpdXferRequest_t request = given;
      request.buildImage = [this](tui::MessageBoxIntf_t&, thr::Progress_t&, thr::CancelRequested_t&,
                                  kdx::MapImagePhaseChangeIntf_t& phases, const std::wstring& destination,
                                  const vdb::Database_t&, const std::wstring&, const glo::Optional_t<std::uint64_t>&,
                                  bool, bool) {
        phases.BuildPhase();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the builder returns and the upload can read it. With the default size
        // it holds 15,360 bytes of 'M'.
        std::ofstream(glo::ToUtf8(destination), std::ios::binary) << std::string(imageSize, 'M');
      };
      kdx::PpdXferDialog_t dialog(request);
      return dialog.DoModal();
    });
  }
  void TearDown() override {
    kdx::InstallTransferDialogs();
    win::SetMessageBoxFunction(nullptr);
  }

  ppd::test::HandheldFolder_t folder;
  // Read when the image is built, not when the runner is set, so a test may change it at any time
  // before its Send.
  std::size_t imageSize = 3 * 5120;
};

}  // namespace

TEST_F(PpdXferDialog, ACompletedTransferWaitsForTheUsersOkInBothDirections) {
  kdx::PocketPD_t device;
  // Direction 0 sends and 1 receives. The send goes first, so the handheld already holds CAMP when
  // the receive asks for waypoints.
  for (const std::int32_t direction : {0, 1}) {
    std::wstring startTitle, title, line2, button;
    bool stillOpen = false;
    // Has to be set before Send or Receive, since these do not return until the modal dialog
    // closes. The callback does the user's part and ends with the click that lets the call return.
    vdwx::WhenModalDialogShows([&](wxDialog& d) {
      // The cast holds because the fixture's runner creates just this dialog type.
      auto& dialog = static_cast<kdx::PpdXferDialog_t&>(d);
      startTitle = dialog.GetTitle().ToStdWstring();
      PpdDispatchUntil([&] { return dialog.IsDone(); });
      // A condition that never holds turns the helper into a one-second wait with events running.
      // A dialog that closed by itself on completion would do so in this time, and IsModal would
      // then be false.
      PpdDispatchUntil([] { return false; }, 1);
      stillOpen = dialog.IsModal();
      title = dialog.GetTitle().ToStdWstring();
      line2 = PpdLabel(d, tui::kIdcText2);
      button = PpdLabel(d, tui::kIdcAbort);
      // The same button serves for both: its id stays kIdcAbort while its label has become OK.
      vdwx::ClickButton(d, tui::kIdcAbort);
    });
    vdb::Database_t document(vdb::Name_t(L""), 32);
    document.InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"CAMP")),
                            vdb::Waypoint_t(geo::Position_t(0x10100000, 0x0A100000)));
    if (direction == 0)
      EXPECT_NO_THROW(device.Send(document, {1}));
    else
      EXPECT_NE(device.Receive({1}), nullptr);
    // A fast transfer may be complete at the dialog's first look.
    const std::wstring starting = direction == 0 ? L"Sending To..." : L"Receiving From...";
    const std::wstring named = direction == 0 ? L"Sending To Korvex Zel Pro" : L"Receiving From Korvex Zel Pro";
    EXPECT_TRUE(startTitle == starting || startTitle == named || startTitle == L"Transfer Complete") << startTitle;
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(title, L"Transfer Complete");
    EXPECT_EQ(line2, direction == 0 ? L"The data was successfully sent." : L"The data was successfully received.");
    EXPECT_EQ(button, L"OK");
    EXPECT_TRUE(PpdBoxes().empty());
  }
  EXPECT_EQ(folder.handheld.waypoints.size(), 1u);
}

TEST_F(PpdXferDialog, AbortDuringTheMapUploadLeavesTheOldMapSetAndIsIncomplete) {
  // A stream that takes its pieces slowly, so Abort comes in the middle.
  imageSize = 400 * 5120;
  std::atomic<bool> uploading{false};
  vdwx::WhenModalDialogShows([&](wxDialog& d) {
    // Waits for the handheld's call log to show the location opened for writing, so that the click
    // lands in the upload and not in the building of the image.
    PpdDispatchUntil([&] {
      for (const auto& call : folder.handheld.Calls())
        if (call.first == "OpenLocationForWrite") return true;
      return false;
    });
    uploading = true;
    vdwx::ClickButton(d, tui::kIdcAbort);
  });
  ppd::HandheldLibrary_t slow = ppd::test::LibraryOf(folder.handheld);
  // The original function is copied out before the field is replaced; a wrapper that called
  // slow.writeStream would call itself without end.
  auto write = slow.writeStream;
  slow.writeStream = [write](std::uint32_t id, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return write(id, bytes, count, written);
  };
  folder.rapi->SetLibrary(slow);
  kdx::PocketPD_t device;
  wxDialog parent(nullptr, wxID_ANY, "parent");
  // The options window supplies the storage location that a map send needs. With one location on
  // the handheld, that one is chosen.
  device.CreateOptionsDialog({0}, &parent);
  vdb::Database_t document(vdb::Name_t(L""), 32);
  EXPECT_THROW(device.Send(document, {0}), kdx::IncompleteTransfer_t);
  EXPECT_TRUE(uploading);
  EXPECT_EQ(folder.handheld.locations[0].mapImage, std::vector<std::uint8_t>(1000, 0x11));
  // The user asked for the abort, so it is reported to the caller by the exception alone and no
  // box is shown.
  EXPECT_TRUE(PpdBoxes().empty());
}

TEST_F(PpdXferDialog, ARemoteFailureIsToldAndTheDialogClosesWithoutSuccess) {
  kdx::PocketPD_t device;
  folder.handheld.SetReply("GetTrackCount", devsim::Handheld::Reply::Fail);
  // The callback clicks nothing, so Receive can return only if the dialog closes by itself after
  // the failure.
  vdwx::WhenModalDialogShows([](wxDialog&) {});
  EXPECT_THROW(device.Receive({4}), kdx::IncompleteTransfer_t);
  ASSERT_EQ(PpdBoxes().size(), 1u);
  EXPECT_EQ(PpdBoxes()[0].first, L"A communications error has occurred with the Korvex Zel Pro.\n");
  EXPECT_EQ(PpdBoxes()[0].second, 0x10u);
  // The connection is shared by the whole process; a reset left pending by this failure would
  // carry over into later tests.
  ppd::GetConnection().SetResetPending(false);
}

TEST_F(PpdXferDialog, MapsWithoutALocationShow8409BeforeAnyDialog) {
  folder.handheld.locations.clear();
  kdx::PocketPD_t device;
  wxDialog parent(nullptr, wxID_ANY, "parent");
  device.CreateOptionsDialog({0}, &parent);
  ExpectMapSendWantsALocation(device);
}

// The language pack's template gives the window's label and list; the rows
// are the device's locations with the remembered one selected.
TEST_F(PpdXferDialog, TheStorageLocationWindowComesFromTemplate8261) {
  std::ifstream in(vdtest::SourcePath(VD_DIALOGS_DIR).string() + "/8261.xrc", std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as the
  // declaration of a function.
  const std::string xrc((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(xrc.empty());
  const auto pack = vdtest::MakeTempDir("ppdpack");
  // The pack is a zip archive under a .dll name. Its German strings differ from the program's
  // English ones, so finding "Frei" as a column title later shows that the text came from the
  // pack.
  wintest::WriteZip(pack / "p.dll", {{"version.txt", wintest::ProgramVersionText() + "\nTranslation\t040704b0\n"},
                                     {"strings.txt", "8210\tOrte\n8211\tFrei\n8213\tBelegt\n8217\t%1$@ KB\n"
                                                     "8218\t%1$@ MB\n"},
                                     {"dialogs/8261.xrc", xrc}});
  ASSERT_TRUE(win::SetResourceModule(win::LoadLanguagePack((pack / "p.dll").wstring())));
  folder.handheld.locations = {CardLocation(), CardLocation()};
  folder.handheld.locations[0].name = "Main Memory";
  // The remembered name matches row 1. Row 0 is what the window falls back to, so a selection
  // there would not show that the name was looked up.
  kdx::GetDeviceSettings().ppdLocation.Set(L"Storage Card");
  kdx::PocketPD_t device;
  wxDialog parent(nullptr, wxID_ANY, "parent");
  wxWindow* window = device.CreateOptionsDialog({0}, &parent);
  ASSERT_NE(window, nullptr);
  auto* list = dynamic_cast<wxListCtrl*>(window->FindWindow(ppd::SettingsDialog_t::kIdcList));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetItemCount(), 2);
  EXPECT_EQ(list->GetItemText(1).ToStdWstring(), L"Storage Card");
  wxListItem column;
  // The mask tells GetColumn which parts to fill in; without the text flag the title would stay
  // empty.
  column.SetMask(wxLIST_MASK_TEXT);
  ASSERT_TRUE(list->GetColumn(1, column));
  EXPECT_EQ(column.GetText().ToStdWstring(), L"Frei");
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
  ASSERT_TRUE(device.GetSelectedLocation().has_value());
  EXPECT_EQ(device.GetSelectedLocation()->GetName(), L"Storage Card");
  // The pack's panel sits inside the window the device placed.
  EXPECT_NE(list->GetParent(), window);
  win::SetResourceModule(nullptr);
}

// The user's own clicks in the storage-location window: a row clicked is the
// location chosen; a click on the blank under the rows selects no row, and
// the window then answers the first row, as it does when it fills.
TEST_F(PpdXferDialog, TheLocationClickedIsTheChoiceAndNoRowSelectedIsTheFirst) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  folder.handheld.locations = {CardLocation(), CardLocation()};
  folder.handheld.locations[0].name = "Main Memory";
  kdx::GetDeviceSettings().ppdLocation.Set(L"Storage Card");
  kdx::PocketPD_t device;
  wxFrame frame(nullptr, wxID_ANY, "transfer", wxPoint(100, 100), wxSize(420, 260));
  wxWindow* window = device.CreateOptionsDialog({0}, &frame);
  ASSERT_NE(window, nullptr);
  auto* list = dynamic_cast<wxListCtrl*>(window->FindWindow(ppd::SettingsDialog_t::kIdcList));
  ASSERT_NE(list, nullptr);
  frame.Show();
  frame.Raise();
  // Real clicks go to whatever window lies under the pointer, so the list must be on screen and
  // its frame active before the first one.
  vdtest::PumpUntil([&] { return list->IsShownOnScreen() && frame.IsActive(); });
  vdtest::PumpFor(200);
  ASSERT_TRUE(device.GetSelectedLocation().has_value());
  EXPECT_EQ(device.GetSelectedLocation()->GetName(), L"Storage Card");

  // Item rectangles are in the list's own coordinates, header included.
  wxRect row, last;
  ASSERT_TRUE(list->GetItemRect(0, row));
  ASSERT_TRUE(list->GetItemRect(1, last));
  input.Click(*list, wxPoint(row.GetLeft() + 20, row.GetTop() + row.GetHeight() / 2));
  vdtest::PumpUntil([&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 0; });
  ASSERT_TRUE(device.GetSelectedLocation().has_value());
  EXPECT_EQ(device.GetSelectedLocation()->GetName(), L"Main Memory");

  // Selecting the second row also prepares the next step: when the click on the blank then gives
  // "Main Memory", the answer cannot be a leftover of the last selection.
  input.Click(*list, wxPoint(last.GetLeft() + 20, last.GetTop() + last.GetHeight() / 2));
  vdtest::PumpUntil([&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) == 1; });
  ASSERT_TRUE(device.GetSelectedLocation().has_value());
  EXPECT_EQ(device.GetSelectedLocation()->GetName(), L"Storage Card");

  const wxPoint blank(20, list->GetClientSize().GetHeight() - 4);
  // The click point is 4 pixels above the list's lower edge. It must lie clearly below the last
  // row, or the click would select that row instead of clearing the selection.
  ASSERT_GT(blank.y, last.GetBottom() + 2);
  input.Click(*list, blank);
  vdtest::PumpUntil([&] { return list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) < 0; });
  EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), -1);
  ASSERT_TRUE(device.GetSelectedLocation().has_value());
  EXPECT_EQ(device.GetSelectedLocation()->GetName(), L"Main Memory");

  // The remembered location stays the one chosen last.
  EXPECT_EQ(kdx::GetDeviceSettings().ppdLocation.Get(), L"Storage Card");
}
