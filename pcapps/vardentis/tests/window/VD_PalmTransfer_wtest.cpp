// A Palm handheld in the running program: a desktop folder named by the
// "PalmDesktopFolder" setting with one HotSync user lists the user's iZel in
// Send To Device, and sending the map set queues "KMAPSUPP.PDB" for that
// user and ends asking for a HotSync; Receive From Device brings the tracks
// the user's track conduit left.

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/toplevel.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_DeviceChoice.h"
#include "VD_FrameTest.h"
#include "VD_Pump.h"
#include "VD_UnitTransferTest.h"
#include "dialogs/VD_TransferDialog.h"
#include "afx/AFX_Dialog.h"
#include "bin/BIN_ofstream.h"
#include "doc/DOC_Info.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/devices/KDX_Drives.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_PalmXferDialog.h"
#include "plm/PLM_Utilities.h"
#include "glo/GLO_StringConv.h"
#include "win/WIN_Folders.h"
#include "mapkit/MapKitDenseChart.h"
#include "plm/PLM_Desktop.h"
#include "plm/tests/PLM_DesktopFolder.h"
#include "spo/SPO_SerialPortSettings.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/records/VDB_DocContext.h"
#include "vdb/records/VDB_DocInfo.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"

namespace {

// The Palm finder looks for the handheld's software under the machine key.
// The program takes the machine store, and whether its company key exists,
// from its first look at them and keeps that for the rest of the process;
// any test of this program may look first. So the software is registered in
// the run's machine store before any test, in every process of the program
// (a shard, a child run). Without a desktop folder to name its users the
// Palm finder still finds no handheld, so the other tests see no change.
class PalmSoftwareInstalled_t : public ::testing::Environment {
 public:
  void SetUp() override {
    std::shared_ptr<win::RegStore_t> store;
    ASSERT_EQ(win::RegStore_t::Open(win::GetMachineRegistryPath(), false, store), 0);
    win::RegStore_t::KeyId_t key = win::RegStore_t::kRootKey;
    for (const wchar_t* part : {L"Software", L"Korvex", L"iZel"}) ASSERT_EQ(store->CreateKey(key, part, key), 0);
    // A look at the machine key made before this one would hold.
    ASSERT_TRUE(win::MachineCompanyKeyExists()) << "the machine key was read before the Palm software was registered";
    ASSERT_TRUE(win::GetMachineCompanyKey().SubKeyExists(L"iZel"));
  }
};

[[maybe_unused]] ::testing::Environment* const g_palmSoftware =
    ::testing::AddGlobalTestEnvironment(new PalmSoftwareInstalled_t);

class PalmTransfer : public vdapptest::AppTest_t {
 protected:
  void SetUp() override {
    AppTest_t::SetUp();
    mapkit::UseDenseChartStore();
    m_previousDrives = kdx::Drives_t::SetScanner([](kdx::Drives_t&) {});
    m_doSerial = spo::GetSerialPortSettings().DoSerial().Get();
    spo::GetSerialPortSettings().DoSerial().Set(false);
    kdx::GetDeviceSettings().lastDevice.Set(L"");
    m_desktop = std::make_unique<plm::test::DesktopFolder_t>();
    m_desktop->AddUser(3, "Ann", "AnnF");
    // The program's own back end, on the folder of the setting.
    plm::SetDesktop(nullptr);
    win::GetSettingsKey().SetStringValue(L"PalmDesktopFolder", m_desktop->root.wstring());
  }
  void TearDown() override {
    win::GetSettingsKey().DeleteValue(L"PalmDesktopFolder");
    m_desktop.reset();
    spo::GetSerialPortSettings().DoSerial().Set(m_doSerial);
    kdx::Drives_t::SetScanner(m_previousDrives);
    kdx::Drives_t::Instance().Reset();
    AppTest_t::TearDown();
  }

  std::unique_ptr<plm::test::DesktopFolder_t> m_desktop;

 private:
  kdx::Drives_t::Scanner_t m_previousDrives;
  bool m_doSerial = false;
};

std::wstring Label(wxDialog& dialog, int id) { return afx::GetDlgItem(&dialog, id)->GetLabel().ToStdWstring(); }

TEST_F(PalmTransfer, SendingTheMapSetQueuesTheMapDatabaseAndAsksForAHotSync) {
  vd::MainFrame_t& frame = StartProgram();
  const mapkit::DenseProduct& product = mapkit::DenseChartProduct();
  vd::Document_t::GetDocument().GetDatabase().InsertMap(
      vdb::Map_t(product.details.at(0).id, L"Tile", mapkit::kDenseProductKey, L"Dense", L"Area"));

  std::wstring devices, title, bottom;
  bool sent = false;
  std::function<void(wxDialog&)> onSend;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto& transfer = dynamic_cast<vd::TransferDialog_t&>(dialog);
    for (int i = 0; i < 6 && !transfer.GetDeviceDialog().GetChooser().HasSearched(); ++i)
      vdapptest::PumpUntil([&] { return transfer.GetDeviceDialog().GetChooser().HasSearched(); });
    auto& list = vdwx::FindControl<wxComboBox>(dialog, kdx::DeviceDialog_t::kIdDevices);
    for (unsigned i = 0; i < list.GetCount(); ++i) devices += list.GetString(i).ToStdWstring() + L";";
    ASSERT_TRUE(vdapptest::ChooseDevice(dialog, L"iZel (Ann)"));
    // The send dialog: its completion page, then the user's OK. The transfer
    // dialog may still be the active one when the hook first looks.
    // The send dialog may show after this hook has returned: the function
    // lives with the test, and the hook's copies refer to it.
    onSend = [&](wxDialog&) {
      kdx::PalmXferDialog_t* palm = nullptr;
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* candidate = dynamic_cast<kdx::PalmXferDialog_t*>(window); candidate && candidate->IsModal())
          palm = candidate;
      if (palm == nullptr) {
        vdwx::WhenModalDialogShows(onSend);
        return;
      }
      for (int i = 0; i < 12 && !palm->IsDone(); ++i) vdapptest::PumpUntil([&] { return palm->IsDone(); });
      // The completion page follows the done state through the queue: its
      // texts, then its button. The send holds the button back through its
      // long phase and gives it back last; a click on the held-back button
      // does nothing, so the user (and the test) waits until it is enabled.
      wxWindow& button = *afx::GetDlgItem(palm, tui::kIdcAbort);
      vdapptest::PumpUntil([&] { return !Label(*palm, tui::kIdcText3).empty() && button.IsEnabled(); });
      title = palm->GetTitle().ToStdWstring();
      bottom = Label(*palm, tui::kIdcText3);
      sent = palm->IsDone();
      EXPECT_TRUE(sent) << "the send had not ended after a minute";
      EXPECT_TRUE(button.IsEnabled()) << "the completion page's button stayed held back";
      vdwx::ClickButton(*palm, tui::kIdcAbort);
      vdapptest::PumpUntil([&] { return !palm->IsModal(); });
      if (palm->IsModal()) {
        ADD_FAILURE() << "the send dialog stayed open after its button; done: " << palm->IsDone()
                      << ", button enabled: " << button.IsEnabled();
        palm->EndModal(wxID_CANCEL);
      }
    };
    vdwx::WhenModalDialogShows(onSend);
    vdwx::ClickButton(dialog, wxID_OK);
    if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kSendToDevice));

  EXPECT_NE(devices.find(L"iZel (Ann);"), std::wstring::npos) << glo::ToUtf8(devices);
  EXPECT_TRUE(sent);
  EXPECT_EQ(title, L"Transfer Complete - HotSync Required");
  EXPECT_EQ(bottom, L"Please perform a HotSync to complete the transfer to your iZel.");
  const auto queued = m_desktop->Queue("AnnF") / "KMAPSUPP.PDB";
  ASSERT_TRUE(std::filesystem::exists(queued));
  EXPECT_GT(std::filesystem::file_size(queued), 92u);
  EXPECT_FALSE(std::filesystem::exists(glo::ToUtf8(plm::GetMapPdbName(win::GetAppTempFolder()))));
}

// A Palm gives back only what its track conduit left at the last HotSync;
// Receive From Device brings those tracks into a new document with every
// point's position, altitude and time.
TEST_F(PalmTransfer, ReceiveBringsTheTrackConduitsTracksIntoANewDocumentWhole) {
  vdb::Database_t sent(vdb::Name_t(L""), 32);
  vdapptest::FillTransferDocument(sent, {});
  // The conduit's file: a document of the tracks.
  vdb::Database_t conduit(vdb::Name_t(L""), 32);
  for (const auto& [key, track] : sent.GetTracks()) {
    vdb::TrackId_t trackKey = key;
    vdb::Track_t copy = track;
    conduit.InsertTrack(trackKey, copy);
  }
  conduit.EndTransaction();
  const std::filesystem::path trackFile = m_desktop->root / "tracks.vdb";
  // The track conduit installed: the Palm offers tracks to receive.
  m_desktop->AddConduit("ZTRK", "Tracks", "tracks.vdb");
  m_desktop->AddSetting("AnnF", "TrackConduit", "FileName", trackFile.string());
  {
    bin::ofstream out(trackFile.wstring());
    doc::Info_t::Write(out, vdb::GetCurrentDocInfo());
    vdb::DocContext_t context(out, vdb::GetCurrentDocInfo());
    conduit.Write(context);
  }

  vd::MainFrame_t& frame = StartProgram();
  bool tracksOffered = false;
  vdwx::WhenModalDialogShows([&](wxDialog& dialog) {
    auto& transfer = dynamic_cast<vd::TransferDialog_t&>(dialog);
    for (int i = 0; i < 6 && !transfer.GetDeviceDialog().GetChooser().HasSearched(); ++i)
      vdapptest::PumpUntil([&] { return transfer.GetDeviceDialog().GetChooser().HasSearched(); });
    ASSERT_TRUE(vdapptest::ChooseDevice(dialog, L"iZel (Ann)"));
    auto& tracks = vdwx::FindControl<wxCheckBox>(dialog, vd::TransferDialog_t::kIdTracks);
    tracksOffered = tracks.IsEnabled();
    if (!tracks.GetValue()) {
      tracks.SetValue(true);
      wxCommandEvent ticked(wxEVT_CHECKBOX, vd::TransferDialog_t::kIdTracks);
      ticked.SetEventObject(&tracks);
      ticked.SetInt(1);
      tracks.GetEventHandler()->ProcessEvent(ticked);
    }
    vdwx::ClickButton(dialog, wxID_OK);
    if (dialog.IsModal()) vdwx::ClickButton(dialog, wxID_CANCEL);
  });
  vdapptest::SendCommandFrom(frame, vd::ToWindowId(vd::cmd::kReceiveFromDevice));

  EXPECT_TRUE(tracksOffered);
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) ADD_FAILURE() << glo::ToUtf8(box.text);
  const vdb::Database_t& back = vd::Document_t::GetDocument().GetDatabase();
  vdapptest::ExpectTracksBack(sent, back);
  EXPECT_TRUE(back.GetWaypoints().empty());
}

}  // namespace
