// A mass-storage unit from the running program: a proxy unit that devsim
// wrote under the per-user "Devices" folder is listed by the transfer
// dialog, takes the document's map set and user data with Send To Device
// through its own transfer dialog, and gives them back with Receive From
// Device.

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/timer.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "AFX_WindowHarness.h"
#include "VD_AppTest.h"
#include "VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_Registry.h"
#include "VD_Pump.h"
#include "VD_TransferDialog.h"
#include "VD_UnitTransferTest.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_StringConv.h"
#include "devsim/DevSimProfile.h"
#include "kdx/KDX_DeviceSettings.h"
#include "kdx/KDX_Drives.h"
#include "kdx/KDX_Finder.h"
#include "kdxw/KDXW_DeviceDialog.h"
#include "kdxw/KDXW_MSTORXferDialog.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitDense.h"
#include "mapkit/MapKitImage.h"
#include "prodkit/ProdKit.h"
#include "spo/SPO_SerialPortSettings.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;

constexpr const wchar_t* kProxyName = L"Trail Proxy";

class MassStorageTransfer : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    m_unit = win::ToSystemPath(kdx::GetDevicesFolder() + kProxyName);
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = glo::ToUtf8(kProxyName);
    devsim::WriteMassStorageUnit(m_unit, devsim::TransferUnitDescription(profile), "KorvexDevice.XML");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_unit, ignored);
    UnitTransferTest_t::TearDown();
  }

  static void Transfer(vd::MainFrame_t& frame, unsigned command) {
    vdapptest::RunUnitTransfer(frame, command, kProxyName);
  }

  fs::path m_unit;
};

TEST_F(MassStorageTransfer, EndToEndADocumentGoesToAProxyUnitAndComesBackWhole) {
  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(db);

  Transfer(frame, vd::cmd::kSendToDevice);
  const fs::path gpx = m_unit / "Korvex/GPX/Current.gpx";
  ASSERT_TRUE(fs::exists(gpx));
  const vdtest::ProgramResult_t valid = vdtest::RunProgram(
      {"xmllint", "--noout", "--schema", vdtest::SourcePath("resources/xml/gpx/gpx11.xsd").string(), gpx.string()});
  EXPECT_TRUE(valid.started && valid.exitCode == 0) << valid.errors;
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  const std::string image = vdtest::ReadFileBytes(m_unit / "Korvex/kmapsupp.img");
  EXPECT_NE(image.find("VARDENTI"), std::string::npos);
  // The map-set directory carries the set's name.
  EXPECT_NE(image.find("Tile set"), std::string::npos);

  db.Clear();
  // Into the emptied document, without the notice about receiving into data.
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  Transfer(frame, vd::cmd::kReceiveFromDevice);
  const vdb::Database_t& back = Db();
  vdapptest::ExpectTransferDocumentBack(sent, back);
  // The document's merge takes maps, not the received set's name: the
  // merged set is named automatically.
  EXPECT_EQ(back.GetVolumeLabel().text, L"Tile 3001, Tile 3002");
}

}  // namespace
