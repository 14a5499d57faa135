// The device interface's defaults, the transfer kinds a receiver gets from
// its capability list, the device settings and the receivers' fixed answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "ioa/IOA_Exception.h"
#include "kdx/devices/KDX_CapabilitiesFinder.h"
#include "kdx/core/KDX_Device.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/core/KDX_MapImagePhaseChange.h"
#include "kdx/devices/KDX_SerialGps.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "support/TestChild.h"
#include "win/WIN_AppMetaData.h"
#include "win/WIN_Folders.h"
#include "win/WIN_MessageBox.h"
#include "win/WIN_RegKey.h"
#include "win/WIN_RegStore.h"
#include "win/WIN_RegValue.h"

namespace {

using kdx::TransferKinds_t;

// A device class that offers nothing of its own.
class BareDevice_t : public kdx::Device_t {
 public:
  const std::wstring& GetName() const override { return m_name; }
  const TransferKinds_t& GetSupportedTransfers() const override { return m_kinds; }

 private:
  std::wstring m_name = L"bare";
  // Stays empty, so the device claims no transfer kind at all.
  TransferKinds_t m_kinds;
};

// The id lies above the signed 32-bit range: taken as signed, 3456789012 would print as -838178284
// and spoil the folder name that the overlay test expects.
class UnitIdDevice_t : public BareDevice_t {
 public:
  std::uint32_t GetUnitId() override { return 3456789012u; }
};

TEST(Device, UnsupportedOperationsFailTheDeviceCheck) {
  BareDevice_t device;
  vdb::Database_t database(vdb::Name_t(L"T"), 10);
  thr::CancelRequestedFunctor_t cancel;
  thr::Progress_t progress;
  kdx::Progress_t phased(0, ioa::Phase_t::kInitializing);
  kdxtest::RecordingMessageBox_t messages;
  const kdx::DataKinds_t kinds{1};
  // The lambdas hold the locals above by reference and run only in the loop below, while those
  // locals are still alive. The names serve just to tell in a failure message which call it was.
  const std::vector<std::pair<const char*, std::function<void()>>> operations{
      {"CreateOptionsDialog", [&] { device.CreateOptionsDialog({0}, nullptr); }},
      {"GetMapImages", [&] { device.GetMapImages(); }},
      {"GetBaseMapImages", [&] { device.GetBaseMapImages(); }},
      {"Send (phases)", [&] { device.Send(database, kinds, cancel, phased, messages); }},
      {"Receive (into)", [&] { device.Receive(database, kinds, cancel, phased, messages); }},
      {"ReceiveLinkedPhotos", [&] { device.ReceiveLinkedPhotos(database, cancel, progress); }},
      {"ReceivePhotos", [&] { device.ReceivePhotos(database, cancel, progress); }},
      {"ReceivePhotos (folder)", [&] { device.ReceivePhotos(database, L"/", cancel, progress); }},
      {"ReceiveCustomMaps", [&] { device.ReceiveCustomMaps(database, cancel, progress); }},
      {"ReceiveRasterImagery", [&] { device.ReceiveRasterImagery(database, cancel, progress); }},
      {"GetUnitId", [&] { device.GetUnitId(); }},
      {"GetOverlayFolder", [&] { device.GetOverlayFolder(); }},
      {"GetTime", [&] { device.GetTime(); }},
      {"SetName", [&] { device.SetName(L"X"); }},
      {"GetMapMemorySize", [&] { device.GetMapMemorySize(); }},
      {"GetProductInventory", [&] { device.GetProductInventory(); }},
      {"SendLinkedPhotos", [&] { device.SendLinkedPhotos(database, cancel, progress); }},
      {"SendCustomMaps", [&] { device.SendCustomMaps(database, cancel, progress); }},
      {"SendRasterImagery", [&] { device.SendRasterImagery(database, cancel, progress); }},
      {"SendGeotaggedPhotos", [&] { device.SendGeotaggedPhotos(database, cancel, progress); }},
      {"SendRegionFiles", [&] { device.SendRegionFiles({L"a.rgn"}, nullptr, phased); }},
      {"GetImageList", [&] { device.GetImageList(); }},
      {"WriteImage", [&] { device.WriteImage({}, L"/a.bmp"); }},
      {"WriteImages", [&] { device.WriteImages({}, L"/"); }},
      {"ReadImage", [&] { device.ReadImage({}, L"/a.bmp"); }},
      {"ReadImages", [&] { device.ReadImages({}, L"/"); }},
      {"GetScreenShot", [&] {
         std::vector<std::uint8_t> information, bits;
         device.GetScreenShot(information, bits);
       }},
  };
  for (const auto& [name, call] : operations) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "no check";
    } catch (const glo::Assert_t& check) {
      // The source file shows that the check that failed is the one in the base class. An Assert_t
      // raised somewhere deeper would carry another file name.
      EXPECT_EQ(check.GetSourceFile(), "KDX_Device");
    }
  }
  // What every device answers without a class of its own.
  EXPECT_FALSE(device.HasTransferOptions(TransferKinds_t{0, 12}));
  // The single-kind form is asked as well as the set form above, so that the two agree.
  EXPECT_FALSE(device.HasTransferOptions(0));
  EXPECT_FALSE(device.OptionsDialogIsEmpty());
  device.UpdateOptionsDialog({0}, nullptr);
}

// RecordShownBox is a plain function with no object to write to, so the texts go into this static
// list. It outlives a test, hence the clearing before each use.
std::vector<std::wstring>& ShownBoxes() {
  static std::vector<std::wstring> boxes;
  return boxes;
}

// Keeps the text alone and answers OK at once, so no box waits for a user.
int RecordShownBox(void*, const std::wstring& text, const std::wstring&, unsigned) {
  ShownBoxes().push_back(text);
  return win::kIdOk;
}

// The transfer dialog calls the dialog-side forms of every device it lists:
// a device kind without transfers of its own must end the transfer as
// unfinished (the dialog stays open), never as a failed check.
TEST(Device, WithoutTransfersOfItsOwnTheDialogSideSaysSoAndEndsUnfinished) {
  BareDevice_t device;
  vdb::Database_t database(vdb::Name_t(L"T"), 10);
  ShownBoxes().clear();
  win::SetMessageBoxFunction(&RecordShownBox);
  const std::wstring product = win::GetAppMetaData().GetProductName();
  EXPECT_THROW(device.Send(database, {1, 3}), kdx::IncompleteTransfer_t);
  EXPECT_THROW(device.Receive({1, 2}), kdx::IncompleteTransfer_t);
  // Reached even if an expectation above fails, because EXPECT_THROW does not leave the test. The
  // recorder is therefore not left in place for later tests.
  win::SetMessageBoxFunction(nullptr);
  // Comparing the whole list also fixes the count and the order: one box for each call, Send
  // before Receive.
  EXPECT_EQ(ShownBoxes(), (std::vector<std::wstring>{
                              L"\"Send To Device\" is not available in this version of " + product + L".",
                              L"\"Receive From Device\" is not available in this version of " + product + L"."}));
}

TEST(Device, TheOverlayFolderIsNamedByTheUnitId) {
  UnitIdDevice_t device;
  // Trailing slashes are dropped here so that the expected path has exactly one slash before
  // DeviceKmlOverlays, whichever way the user data folder is spelled.
  std::wstring userData = win::GetUserDataFolder(win::GetAppMetaData().GetProductName());
  while (!userData.empty() && userData.back() == L'/') userData.pop_back();
  EXPECT_EQ(device.GetOverlayFolder(), userData + L"/DeviceKmlOverlays/3456789012/");
}

// Callers take a communications error for a device that did not answer.
template <class Error_t>
bool IsCommunicationsError(const Error_t& error) {
  // Going up to glo::Exception_t first makes this a run-time question, as it is for a handler that
  // caught the base class. The pointer form of the cast gives null for another type instead of
  // throwing.
  return dynamic_cast<const glo::CommunicationsError_t*>(static_cast<const glo::Exception_t*>(&error)) != nullptr;
}

// The split decides which handlers see an error: code that catches only communications errors lets
// IncompleteTransfer_t through, but takes BadRegionFile_t for a device that did not answer.
TEST(Device, TheErrorsOfTransfersAndRegionFilesAreCommunicationsErrors) {
  EXPECT_FALSE(IsCommunicationsError(kdx::Exception_t(__FILE__, __LINE__)));
  EXPECT_FALSE(IsCommunicationsError(kdx::InvalidKorvexDeviceFile_t(__FILE__, __LINE__)));
  EXPECT_FALSE(IsCommunicationsError(kdx::IncompleteTransfer_t(__FILE__, __LINE__)));
  EXPECT_FALSE(IsCommunicationsError(kdx::RemovableMediaDeviceError_t(__FILE__, __LINE__, 5)));
  EXPECT_TRUE(IsCommunicationsError(kdx::MSTORException_t(__FILE__, __LINE__)));
  EXPECT_TRUE(IsCommunicationsError(kdx::BadRegionFile_t(__FILE__, __LINE__)));
  EXPECT_TRUE(IsCommunicationsError(kdx::RegionTranferFailure_t(__FILE__, __LINE__)));
  EXPECT_TRUE(IsCommunicationsError(kdx::InvalidFileOnDevice_t(__FILE__, __LINE__)));
  // A device-file failure is a device error the finders skip.
  const kdx::InvalidKorvexDeviceFile_t invalid(__FILE__, __LINE__);
  EXPECT_NE(dynamic_cast<const kdx::Exception_t*>(&invalid), nullptr);
}

// The two functions divide a request without loss or overlap: {0, 2, 3, 9} falls into {2, 3},
// which is supported, and {0, 9}, which is not. Subtraction depends on the order of its arguments,
// so the swapped call gives {4, 26}.
TEST(Kinds, IntersectAndSubtractSplitARequest) {
  const std::set<std::int32_t> request{0, 2, 3, 9};
  const std::set<std::int32_t> supported{2, 3, 4, 26};
  EXPECT_EQ(kdx::IntersectKinds(request, supported), (std::set<std::int32_t>{2, 3}));
  EXPECT_EQ(kdx::SubtractKinds(request, supported), (std::set<std::int32_t>{0, 9}));
  EXPECT_EQ(kdx::SubtractKinds(supported, request), (std::set<std::int32_t>{4, 26}));
  EXPECT_TRUE(kdx::IntersectKinds(request, {}).empty());
  EXPECT_EQ(kdx::SubtractKinds(request, {}), request);
}

TEST(Kinds, AReceiverGetsTheKindsOfItsCapabilityList) {
  struct Case_t {
    std::uint16_t productId;
    const char* list;
    TransferKinds_t kinds;
  };
  // Kind 26 is in every row, even for an empty list, while the finder alone does not report it.
  // Products 22 and 112 get 16 without A901 in their list. Some protocols count only beside
  // another: A916 adds 1 when A900 is there and nothing by itself, and A650 with D650 adds 15 to
  // the kinds of A100. The last row names the data type before its protocol and still gets 27.
  const std::vector<Case_t> cases{
      {9001, "", {26}},
      {22, "", {16, 26}},
      {112, "L001 A010", {16, 26}},
      {9001, "L001 A010 A100 D108", {2, 6, 26}},
      {9001, "A100 D120", {26}},
      {9001, "A400 D403", {2, 6, 26}},
      {9001, "A900", {0, 5, 23, 26}},
      {9001, "A900 A916", {0, 1, 5, 23, 26}},
      {9001, "A916", {26}},
      {9001, "A201 D201 D108 D210", {3, 7, 26}},
      {9001, "A200 D201 D108", {3, 7, 26}},
      {9001, "A301 D310 D301", {4, 8, 26}},
      {9001, "A302 D312 D302", {4, 8, 26}},
      {9001, "A300 D300", {4, 8, 26}},
      {9001, "A903 A600 A601 A921", {9, 11, 14, 26, 36}},
      {9001, "A901 D902", {16, 17, 26}},
      {9001, "A901 D901", {16, 26}},
      {9001, "A650 A100 D108 D650", {2, 6, 15, 26}},
      {9001, "A650", {26}},
      {9001, "A907 D909", {12, 26}},
      {9001, "A917 D917", {24, 26}},
      {9001, "D918 A918", {26, 27}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(std::to_string(c.productId) + " \"" + c.list + "\"");
    kdx::SerialFinderResult_t result;
    // Nothing can answer on this port, so the kinds must come from the capability list and the
    // product id given here.
    result.portName = L"/dev/null";
    result.deviceName = L"unit";
    result.capabilities = ioa::Protocols_t::FromText(c.list);
    result.productData = ioa::ProductData_t(c.productId, 100, {L"Unit Software Version 1.00"});
    const kdx::SerialGps_t gps(result, kdx::GetCapabilitiesFinders());
    EXPECT_EQ(gps.GetSupportedTransfers(), c.kinds);
    EXPECT_EQ(gps.GetProductData().GetProductId(), c.productId);
  }
}

// Calls the finder directly, without a receiver around it, so 26 is absent from the expected sets.
// A protocol whose data types are missing must neither throw nor stop the search: in "L001 A100
// A300 D301" the A100 yields nothing, yet A300 still gives 4 and 8.
TEST(Kinds, AProtocolWithoutItsDataTypesIsNotOfferedAndTheUnitsOtherKindsAre) {
  const struct {
    const char* list;
    TransferKinds_t kinds;
  } cases[] = {
      {"L001 A100", {}},
      {"A201 D201 D108", {}},
      {"A301 D310", {}},
      {"L001 A100 A300 D301", {4, 8}},
      {"L001 A100 D108 A301 D310", {2, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    TransferKinds_t kinds;
    EXPECT_NO_THROW(kdx::CapabilitiesFinder_t().Find(kinds, ioa::Protocols_t::FromText(c.list)));
    EXPECT_EQ(kinds, c.kinds);
  }
}

TEST(Kinds, TheProgramHasOneListWithOneFinder) {
  kdx::CapabilitiesFinderList_t& finders = kdx::GetCapabilitiesFinders();
  // Compares addresses, so two equal copies of the list would not pass.
  EXPECT_EQ(&finders, &kdx::GetCapabilitiesFinders());
  EXPECT_EQ(finders.Size(), 1u);
  // Finding starts from an empty set.
  TransferKinds_t kinds{99};
  // The 99 put in beforehand must be gone from the result, which shows that the set is replaced
  // and not added to.
  kdx::FindCapabilities(finders, ioa::Protocols_t::FromText("A900"), kinds);
  EXPECT_EQ(kinds, (TransferKinds_t{0, 5, 23}));
}

// The result carries no capabilities, so the answers depend on the kinds asked about and not on
// what the unit supports.
TEST(SerialGps, OptionsBelongToTheKindsOfTheBaudRateWindow) {
  kdx::SerialFinderResult_t result;
  result.portName = L"/dev/null";
  const kdx::SerialGps_t gps(result, kdx::GetCapabilitiesFinders());
  EXPECT_TRUE(gps.HasTransferOptions(TransferKinds_t{0}));
  // One kind with options is enough for the whole set: 17 has them, while 1 has none, as the set
  // {1, 3, 4} below shows.
  EXPECT_TRUE(gps.HasTransferOptions(TransferKinds_t{1, 17}));
  EXPECT_TRUE(gps.HasTransferOptions(TransferKinds_t{12}));
  EXPECT_FALSE(gps.HasTransferOptions(TransferKinds_t{1, 3, 4}));
  EXPECT_FALSE(gps.HasTransferOptions(TransferKinds_t{}));
  // Goes through 0 to 63 one at a time, so a kind wrongly gaining or losing options is caught and
  // named in the message.
  for (int kind = 0; kind < 64; ++kind)
    EXPECT_EQ(gps.HasTransferOptions(kind), kind == 0 || kind == 12 || kind == 13 || kind == 16 || kind == 17)
        << kind;
}

TEST(PhaseChange, MapImageStepsBecomeTransferPhases) {
  kdxtest::RecordingProgress_t progress;
  kdx::PhaseChange_t change(progress);
  // The steps are called through the interface, as code that knows nothing of transfer phases
  // would do it. Index, traffic and build are recorded as 2, 3 and 1, so the numbers do not follow
  // the order of the calls.
  kdx::MapImagePhaseChangeIntf_t& steps = change;
  steps.IndexPhase();
  steps.TrafficPhase();
  steps.BuildPhase();
  EXPECT_EQ(progress.Phases(), (std::vector<int>{2, 3, 1}));
}

// The settings' values as the store holds them.
std::vector<std::uint8_t> Stored(const win::RegKey_t& key, const std::wstring& name, std::uint32_t type,
                                 std::uint32_t size) {
  // The buffer gets its full size first because GetValue writes straight into it. Reading the
  // bytes this way bypasses the typed settings and shows the stored form, such as a bool kept as
  // one binary byte.
  std::vector<std::uint8_t> bytes(size);
  key.GetValue(name, type, bytes.data(), size);
  return bytes;
}

// Holds only while nothing has been set under the key, so callers must run it before their first
// Set.
void ExpectFreshSettings(const win::RegKey_t& key, kdx::DeviceSettings_t& settings) {
  EXPECT_EQ(settings.lastDevice.Get(), L"");
  EXPECT_EQ(settings.ppdLocation.Get(), L"");
  EXPECT_EQ(settings.palmLocation.Get(), L"");
  EXPECT_EQ(settings.serialBaudRate.Get(), L"");
  EXPECT_TRUE(settings.turnOff.Get());
  EXPECT_TRUE(settings.routeCalcData.Get());
  EXPECT_EQ(settings.windowsMobileLocation.Get(), L"");
  // The defaults are in the store from the first use on.
  EXPECT_EQ(Stored(key, L"TurnOff", win::kRegBinary, 1), std::vector<std::uint8_t>{1});
  // LastDevice defaults to an empty text, so Get alone could not tell a stored default from a
  // missing value.
  EXPECT_TRUE(key.HasValue(L"LastDevice"));
}

TEST(DeviceSettings, AFreshStoreGivesTheDefaultsAndASetWritesAtOnce) {
  // A subkey of its own keeps these writes apart from the program's record, which sits directly
  // under the settings key.
  const win::RegKey_t key(win::GetSettingsKey(), L"DeviceSettingsTest");
  kdx::DeviceSettings_t settings(key);
  ExpectFreshSettings(key, settings);

  settings.serialBaudRate.Set(L"57600");
  settings.turnOff.Set(false);
  // Read through a separate object, so the value must have reached the store and not just the
  // memory of the settings record.
  EXPECT_EQ(win::ConstRegValue_t<std::wstring>(key, L"SerialBaudRate").Get(), L"57600");
  EXPECT_EQ(Stored(key, L"TurnOff", win::kRegBinary, 1), std::vector<std::uint8_t>{0});
  // A second record reads what the first wrote.
  kdx::DeviceSettings_t again(key);
  EXPECT_EQ(again.serialBaudRate.Get(), L"57600");
  EXPECT_FALSE(again.turnOff.Get());
  EXPECT_TRUE(again.routeCalcData.Get());
}

// Started by the test below in a child process, under the name "DeviceSettingsPeer.ProgramRecord".
// Renaming it means changing that text too.
VD_CHILD_TEST(DeviceSettingsPeer, ProgramRecord) {
  kdx::DeviceSettings_t& settings = kdx::GetDeviceSettings();
  EXPECT_EQ(&settings, &kdx::GetDeviceSettings());
  ExpectFreshSettings(win::GetSettingsKey(), settings);
  // Comes after the check for fresh settings, which expects lastDevice to be empty. The value is
  // then looked up directly under the settings key, which proves where the program's record lives.
  settings.lastDevice.Set(L"Summit (COM3)");
  EXPECT_EQ(win::ConstRegValue_t<std::wstring>(win::GetSettingsKey(), L"LastDevice").Get(), L"Summit (COM3)");
}

TEST(DeviceSettings, TheProgramRecordLivesUnderTheSettingsKey) {
  // A child run has a store of its own, so its settings key is fresh.
  vdtest::ChildEnvironment env("DeviceSettingsPeer.ProgramRecord", {});
  // The child's expectations reach this process only through the result of the run, where zero
  // means that they all held.
  EXPECT_EQ(vdtest::RunChild(env), 0);
}

}  // namespace
