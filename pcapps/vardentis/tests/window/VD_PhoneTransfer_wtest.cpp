// A phone from the running program: a folder named by the "PhoneFolder"
// setting holds one phone whose description devsim's unit writer put on its
// memory card; Send To Device lists it, sends the document's user data and
// map set through the shared mass-storage transfer dialog and worker, and
// Receive From Device brings them back into a new document. A disk that
// fills while the map set is built is named.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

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
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/mapset/KDX_CreateMapImage.h"
#include "support/RealInput.h"
#include "support/TestEnv.h"
#include "support/TestVolume.h"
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

// A phone whose card memory its connectivity library cannot read: a map
// set for it is built without a known memory.
class UnreadMemoryConnApi_t : public sym::FolderConnApi_t {
 public:
  using sym::FolderConnApi_t::FolderConnApi_t;
  std::int32_t GetMemoryValues(std::uint32_t, const std::wstring&, std::uint64_t&, std::uint64_t&,
                               std::uint64_t&) override {
    return sym::kFailed;
  }
};

// Send To Device by pointer to a phone whose memory cannot be read, while
// the temporary folder's disk fills after the build's check of its room (the
// room was there when asked, another program took it): the build ends with
// the message that names the full disk, the user's OK and Cancel end the
// transfer, and nothing is put on the phone.
TEST_F(PhoneTransfer, EndToEndADiskThatFillsWhileTheMapSetIsBuiltIsNamed) {
  vdtest::RealInput_t input;
  if (!input.IsReady()) GTEST_SKIP() << "no XTEST on this X server";
  vdtest::SmallVolume_t volume(1u << 20);
  VDTEST_REQUIRE_VOLUME(volume);
  sym::SetConnApi(std::make_shared<UnreadMemoryConnApi_t>(m_phones));
  kdx::GetDeviceSettings().lastDevice.Set(kPhoneShownName);
  vd::MainFrame_t& frame = StartProgram();
  vdapptest::FillTransferDocument(Db());
  frame.Raise();
  vdapptest::SettleFrame();
  vdtest::PumpUntil([&] { return frame.IsActive(); });

  vdapptest::PointerTransfer_t sent;
  {
    const vdtest::TemporaryFolderIn_t temporary(volume.GetPath());
    kdx::SetDestinationFreeSpaceFunction([](const std::wstring&) { return std::uint64_t(1) << 30; });
    // The phone is found (its description read through the temporary
    // folder) before the disk fills.
    sent = vdapptest::TransferByPointer(input, frame, vd::cmd::kSendToDevice,
                                        [&] { EXPECT_TRUE(volume.FillLeaving(0)); });
    kdx::SetDestinationFreeSpaceFunction({});
  }
  EXPECT_EQ(sent.chosen, kPhoneShownName);
  EXPECT_FALSE(sent.unitDone);
  std::vector<std::wstring> shown;
  for (const vdapptest::Box_t& box : vdapptest::Boxes()) shown.push_back(box.text);
  EXPECT_EQ(shown, std::vector<std::wstring>{L"There is not enough free disk space on " + volume.GetPath().wstring() +
                                             L"/.\nPlease free up some space and try again."});
  EXPECT_TRUE(vdapptest::ErrorReports().empty());
  EXPECT_FALSE(fs::exists(m_card / "Korvex/kmapsupp.img"));
}

}  // namespace
