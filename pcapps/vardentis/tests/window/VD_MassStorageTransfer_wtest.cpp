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
#include "mapkit/MapKitMdr.h"
#include "mpl/MDB_pub_mdr.h"
#include "mpl/MPL_MemoryFiles.h"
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

// The bytes of the file in the image that starts `before` bytes ahead of
// the text, up to the image's end (the map set writes each file whole).
std::string FileAt(const std::string& image, const std::string& text, std::size_t before) {
  const std::size_t at = image.find(text);
  if (at == std::string::npos || at < before) return {};
  return image.substr(at - before);
}

TEST_F(MassStorageTransfer, EndToEndAMapSetOfOneTileCarriesTheIndexTrimmedToItItsSortTableSecondIndexAndTraffic) {
  vdapptest::InstallTwoTileProduct(true);
  vd::MainFrame_t& frame = StartProgram();
  vdb::Database_t& db = Db();
  db.InsertMap(vdb::Map_t(3001, L"Tile 3001", vdapptest::kSetProduct, L"Set Topo", L"Area"));
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Index set", false));
  db.EndTransaction();

  Transfer(frame, vd::cmd::kSendToDevice);
  ASSERT_TRUE(fs::exists(m_unit / "Korvex/kmapsupp.img"));
  const std::string image = vdtest::ReadFileBytes(m_unit / "Korvex/kmapsupp.img");
  // The index passes the engine's header check and lists the one tile's map.
  const std::string index = FileAt(image, "KORVEX MDR", 2);
  ASSERT_FALSE(index.empty());
  mpl::MemoryFiles_t files;
  files.Put("SET.MDR", index);
  MDB_mdr_ctx ctx;
  MDB_mdr_ctx_clear(&ctx);
  ASSERT_EQ(MDB_mdr_open(&ctx, "SET", nullptr, files.GetPlatform()), MDB_OK);
  EXPECT_EQ(ctx.header_length, 708);
  EXPECT_EQ(ctx.sections[1].count, 1u);
  std::uint32_t id = 0;
  EXPECT_EQ(MDB_mdr_get_map_id(&ctx, 1, &id), MDB_OK);
  EXPECT_EQ(id, 3001u);
  EXPECT_EQ(ctx.sections[7].count, 1u);
  EXPECT_EQ(ctx.sections[11].count, 1u);
  MDB_mdr_close(&ctx);
  // Its sort table, its second index (whose map table names the tile) and
  // the traffic file.
  EXPECT_NE(image.find(mapkit::MdrFoldingSortFile(1, 1, {})), std::string::npos);
  const std::string second = FileAt(image, std::string("000-00000-00\0", 13), 91);
  ASSERT_GE(second.size(), 240u);
  EXPECT_EQ(second.substr(0, 2), std::string("\xEC\0", 2));
  EXPECT_EQ(second.substr(236, 4), std::string("\xB9\x0B\0\0", 4));
  EXPECT_NE(image.find("KORVEX TRF"), std::string::npos);
}

}  // namespace
