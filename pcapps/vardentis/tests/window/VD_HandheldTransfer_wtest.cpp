// Handhelds from the running program: a folder named by the
// "HandheldFolder" setting is the handheld's "/". A Windows Mobile handheld
// has a version-2 description ("GPSData" as GPX both ways,
// "SupplementalMaps" as IMG under "/Storage Card/Korvex") written by
// devsim's unit writer; Send To Device lists it, sends the document's user
// data and map set through the shared mass-storage transfer dialog and
// worker, and Receive From Device brings them back into a new document. A
// Pocket PC has no description, devsim's handheld map library answering on
// the program's own back end; its map set, waypoints and tracks go and come
// back through its own transfer dialog and worker.

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <memory>
#include <string>
#include <system_error>

#include "VD_AppTest.h"
#include "frame/VD_Application.h"
#include "VD_CommandIds.h"
#include "VD_Document.h"
#include "VD_FrameTest.h"
#include "VD_Registry.h"
#include "VD_UnitTransferTest.h"
#include "devsim/DevSimHandheld.h"
#include "devsim/DevSimMassStorage.h"
#include "devsim/DevSimProfile.h"
#include "ppd/PPD_Rapi.h"
#include "ppd/tests/PPD_HandheldFolder.h"
#include "support/TestEnv.h"
#include "win/WIN_RegKey.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kHandheldUnitName = "Zel Handheld";
constexpr const wchar_t* kHandheldShownName = L"Zel Handheld";

class HandheldTransfer : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    m_handheld = vdtest::MakeTempDir("handheld");
    fs::create_directories(m_handheld / "Storage Card");
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = kHandheldUnitName;
    devfile::Description description = devsim::TransferUnitDescription(profile);
    for (devfile::DataType& type : description.dataTypes)
      if (type.name == "SupplementalMaps")
        for (devfile::File& file : type.files) file.path = "Storage Card/Korvex";
    devsim::WriteMassStorageUnit(m_handheld, description, "Korvex/KorvexDevice.XML");
    // The program's own back end, on the folder of the setting.
    ppd::SetRapi(nullptr);
    win::GetSettingsKey().SetStringValue(L"HandheldFolder", m_handheld.wstring());
  }
  void TearDown() override {
    win::GetSettingsKey().DeleteValue(L"HandheldFolder");
    std::error_code ignored;
    fs::remove_all(m_handheld, ignored);
    UnitTransferTest_t::TearDown();
  }

  fs::path m_handheld;
};

TEST_F(HandheldTransfer, EndToEndADocumentGoesToAHandheldAndComesBackIntoANewDocument) {
  vd::MainFrame_t& frame = StartProgram();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(Db());

  vdapptest::RunUnitTransfer(frame, vd::cmd::kSendToDevice, kHandheldShownName);
  ASSERT_TRUE(fs::exists(m_handheld / "Korvex/GPX/Current.gpx"));
  ASSERT_TRUE(fs::exists(m_handheld / "Storage Card/Korvex/kmapsupp.img"));
  EXPECT_NE(vdtest::ReadFileBytes(m_handheld / "Storage Card/Korvex/kmapsupp.img").find("Tile set"),
            std::string::npos);

  vdapptest::NewUnsavedDocument(frame);
  ASSERT_TRUE(Db().IsEmpty());
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  vdapptest::RunUnitTransfer(frame, vd::cmd::kReceiveFromDevice, kHandheldShownName);
  // The user data went as GPX, whose route points carry no proximity.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
}

class PocketPcTransfer : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    m_handheld = vdtest::MakeTempDir("pocketpc");
    ppd::test::WithStorageCard(m_library);
    // The program's own back end on the setting's folder, with devsim's map
    // library in place of the one on a handheld.
    ppd::SetRapi(nullptr);
    ppd::GetFolderRapi().SetLibrary(ppd::test::LibraryOf(m_library));
    win::GetSettingsKey().SetStringValue(L"HandheldFolder", m_handheld.wstring());
  }
  void TearDown() override {
    ppd::GetFolderRapi().SetLibrary({});
    win::GetSettingsKey().DeleteValue(L"HandheldFolder");
    std::error_code ignored;
    fs::remove_all(m_handheld, ignored);
    UnitTransferTest_t::TearDown();
  }

  fs::path m_handheld;
  devsim::Handheld m_library;
};

TEST_F(PocketPcTransfer, EndToEndWaypointsTracksAndTheMapSetGoToAPocketPcAndComeBack) {
  vd::MainFrame_t& frame = StartProgram();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(Db());

  vdapptest::RunUnitTransfer(frame, vd::cmd::kSendToDevice, L"Korvex Zel Pro");
  {
    std::lock_guard<std::mutex> lock(m_library.Lock());
    EXPECT_EQ(m_library.waypoints.size(), sent.GetWaypoints().size());
    ASSERT_EQ(m_library.tracks.size(), sent.GetTracks().size());
    EXPECT_FALSE(m_library.locations[0].mapImage.empty());
    EXPECT_FALSE(m_library.locations[0].vdt.empty());
  }

  vdapptest::NewUnsavedDocument(frame);
  ASSERT_TRUE(Db().IsEmpty());
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  vdapptest::RunUnitTransfer(frame, vd::cmd::kReceiveFromDevice, L"Korvex Zel Pro");
  // The Pocket PC's worker moves maps, waypoints and tracks only.
  vdapptest::UnitCarries_t carries;
  carries.routes = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
}

}  // namespace
