// A phone from the running program: a folder named by the "PhoneFolder"
// setting holds one phone whose description devsim's unit writer put on its
// memory card; Send To Device lists it, sends the document's user data and
// map set through the shared mass-storage transfer dialog and worker, and
// Receive From Device brings them back into a new document.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
#include "devsim/DevSimMassStorage.h"
#include "devsim/DevSimProfile.h"
#include "glo/GLO_StringConv.h"
#include "support/TestEnv.h"
#include "sym/SYM_ConnApi.h"
#include "win/WIN_RegKey.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPhoneUnitName = "Trail Phone";
constexpr const wchar_t* kPhoneShownName = L"Trail Phone - Anna's phone";

class PhoneTransfer : public vdapptest::UnitTransferTest_t {
 protected:
  void SetUp() override {
    UnitTransferTest_t::SetUp();
    m_phones = vdtest::MakeTempDir("phones");
    m_card = m_phones / "SN7001";
    fs::create_directories(m_card);
    std::ofstream(m_card / sym::FolderConnApi_t::kNameFile) << "Anna's phone\n";
    devsim::Profile profile = devsim::NewerUnitProfile();
    profile.unitName = kPhoneUnitName;
    devsim::WriteMassStorageUnit(m_card, devsim::TransferUnitDescription(profile), "Korvex/KorvexDevice.xml");
    // The program's own back end, on the folder of the setting.
    sym::SetConnApi(nullptr);
    win::GetSettingsKey().SetStringValue(L"PhoneFolder", m_phones.wstring());
  }
  void TearDown() override {
    win::GetSettingsKey().DeleteValue(L"PhoneFolder");
    sym::SetConnApi(nullptr);
    std::error_code ignored;
    fs::remove_all(m_phones, ignored);
    UnitTransferTest_t::TearDown();
  }

  fs::path m_phones;
  fs::path m_card;
};

TEST_F(PhoneTransfer, EndToEndADocumentGoesToAPhoneAndComesBackIntoANewDocument) {
  vd::MainFrame_t& frame = StartProgram();
  const vdb::Database_t sent = vdapptest::FillTransferDocument(Db());

  vdapptest::RunUnitTransfer(frame, vd::cmd::kSendToDevice, kPhoneShownName);
  ASSERT_TRUE(fs::exists(m_card / "Korvex/GPX/Current.gpx"));
  ASSERT_TRUE(fs::exists(m_card / "Korvex/kmapsupp.img"));
  // The map-set directory lies beside the image on the phone.
  ASSERT_TRUE(fs::exists(m_card / "Korvex/VARDENTI.VDT"));
  EXPECT_NE(vdtest::ReadFileBytes(m_card / "Korvex/kmapsupp.img").find("Tile set"), std::string::npos);

  vdapptest::NewUnsavedDocument(frame);
  ASSERT_TRUE(Db().IsEmpty());
  vd::Registry_t::Instance().Transfer().ShowNewTransferMethodPrompt().Set(false);
  vdapptest::RunUnitTransfer(frame, vd::cmd::kReceiveFromDevice, kPhoneShownName);
  // The user data went as GPX, whose route points carry no proximity.
  vdapptest::UnitCarries_t carries;
  carries.viaProximity = false;
  vdapptest::ExpectTransferDocumentBack(sent, Db(), carries);
}

}  // namespace
