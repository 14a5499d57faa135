// The phone device and its file-transfer strategy over the phone layer's
// folder back end: each phone a folder written with devsim's unit writer.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devfile/DevFile.h"
#include "devsim/DevSimMassStorage.h"
#include "fil/FIL_MemoryFile.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_SymbianDevice.h"
#include "kdx/transfer/KDX_SymbianTransfer.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "kdx/tests/KDX_UserDataSample.h"
#include "mapkit/MapKitImage.h"
#include "support/TestEnv.h"
#include "sym/SYM_Exception.h"
#include "sym/SYM_NokiaApi.h"
#include "sym/tests/SYM_PhoneFolder.h"
#include "sym/tests/SYM_ScriptedApi.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_File.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;
using Kinds = kdx::DataKinds_t;

// The narrow and the wide constant name the same phone. The folder helpers take the narrow one,
// the device and the strategy the wide one, so the two must stay equal or a test would address a
// phone it never added.
constexpr const char* kSerial = "SN100";
constexpr const wchar_t* kWideSerial = L"SN100";
// This identifier in a description entry marks the user-data image format. A phone that lists it
// without the GPX entry is sent Current.rez.
const std::string kPhoneRez = "REZ 1.1 Default";


// The entry stands for the path Korvex/kmapsupp.img. A phone whose description lacks it still
// sends user data, but GetMapMemorySize throws.
const devfile::DataType kPhoneMaps{"SupplementalMaps", {kdxtest::DescriptionFile("IMG", "Korvex", "kmapsupp", "img")}};

devfile::DataType GpsData(std::vector<devfile::File> files) { return {"GPSData", std::move(files)}; }
// Folder, base name and extension join to Korvex/GPX/Current.gpx, the path the tests look for on
// the card. The GPX 1.1 namespace serves as the format's identifier.
const devfile::File kGpxFile = kdxtest::DescriptionFile(glo::ToUtf8(gpxex::kGpx11Namespace), "Korvex/GPX", "Current", "gpx");
const devfile::File kRezFile = kdxtest::DescriptionFile(kPhoneRez, "Korvex/GPX", "Current", "rez");

// Version and device extension keep the defaults of devfile::Description. The name test overrides
// them, because they decide whether the display name counts.
devfile::Description PhoneDescription(std::vector<devfile::DataType> dataTypes) {
  devfile::Description d;
  d.displayName = "Trail Phone";
  d.dataTypes = std::move(dataTypes);
  return d;
}

// A library that fails in a way it never should while it makes a folder.
class FaultyFolderApi_t : public sym::FolderConnApi_t {
 public:
  using sym::FolderConnApi_t::FolderConnApi_t;
  // The thrown type is a plain standard exception, not one of the phone layer's own, so it
  // exercises the handling of unforeseen errors. The other calls are inherited and keep working on
  // the same root folder.
  std::int32_t CreateFolder(std::uint32_t, const std::wstring&, const std::wstring&) override {
    throw std::runtime_error("library fault");
  }
};

// Reading the text from the resources by its id ties the expectations to the message the program
// itself loads, not to a copy of its wording.
std::wstring PhoneText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// A phone folder with one phone whose description devsim wrote, found by a
// search (which records its friendly name), and the device made on it.
struct PhoneRig_t {
  // The order matters: the phone and its description must be on disk before the device is made,
  // because the device's constructor reads the description and throws without a readable one. The
  // search in SetMemory comes before that too, so the friendly name is known by then.
  explicit PhoneRig_t(const devfile::Description& description, const std::string& friendlyName = "Anna's phone",
                      std::optional<std::uint64_t> freeMemory = 50'000'000) {
    // False keeps AddPhone from writing a description of its own; the next line writes the one
    // under test.
    card = phones.AddPhone(kSerial, friendlyName, false);
    devsim::WriteMassStorageUnit(card, description, "Korvex/KorvexDevice.xml");
    SetMemory(freeMemory);
    device = std::make_unique<kdx::SymbianDevice_t>(kWideSerial);
  }
  // Swaps in a back end on the same root that reports the given free memory, where nullopt means
  // the room is unknown, and searches again through it. It can be called after the device is made:
  // the map memory test changes the answer of a live device this way.
  void SetMemory(std::optional<std::uint64_t> freeMemory) {
    phones.Install(std::make_shared<sym::test::MemoryFolderApi_t>(phones.root, freeMemory));
    sym::NokiaApi_t::Instance().FindDevices();
  }
  bool Has(const std::string& relative) const { return fs::exists(card / relative); }
  // Gives just the texts, in the order shown, so that one comparison checks the wording and the
  // number of messages together.
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> texts;
    for (const auto& shown : messages.shown) texts.push_back(shown.text);
    return texts;
  }
  // For sends that must fail: the device reports a failure or a cancel by throwing ExitThread_t. A
  // send that should succeed goes to device->Send directly. The check is non-fatal, so the
  // messages and files are still examined after it.
  void Send(vdb::Database_t& database, const Kinds& kinds) {
    EXPECT_THROW(device->Send(database, kinds, dialog, messages, cancel), glo::ExitThread_t);
  }

  // Members are destroyed in reverse order, so the device goes before the phone folder it was made
  // on. Keep phones declared ahead of device.
  sym::test::PhoneFolder_t phones;
  fs::path card;
  std::unique_ptr<kdx::SymbianDevice_t> device;
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessageBox_t messages;
  thr::CancelRequestedFunctor_t cancel;
};

// ---------------------------------------------------------------------------
// The device.

TEST(PhoneDevice, TheNameIsTheDisplayNameAndTheFriendlyNameOrEmptyWithoutADisplayName) {
  struct Row_t {
    int version;
    bool deviceExtension;
    const char* friendlyName;
    const wchar_t* expected;
  };
  // Versions 1 to 3 with the extension join both names with a dash. Version 3 without the
  // extension has no display name, and the friendly name alone does not stand in, so the result is
  // empty. An empty friendly name leaves out the dash as well.
  for (const Row_t& row : {Row_t{1, true, "Anna's phone", L"Trail Phone - Anna's phone"},
                           Row_t{2, true, "Anna's phone", L"Trail Phone - Anna's phone"},
                           Row_t{3, true, "Anna's phone", L"Trail Phone - Anna's phone"},
                           Row_t{3, false, "Anna's phone", L""}, Row_t{2, true, "", L"Trail Phone"}}) {
    SCOPED_TRACE(std::to_string(row.version) + (row.deviceExtension ? " extension" : "") + row.friendlyName);
    devfile::Description d = PhoneDescription({GpsData({kGpxFile})});
    d.version = row.version;
    d.deviceExtension = row.deviceExtension;
    if (row.version == 1 || row.version == 2) {
      // These versions always have a display name.
      devfile::Description unnamed = d;
      // With the display name gone from the description, the device must still come up with some
      // name. The rig here is a temporary that ends with its statement, so it is gone before the
      // next rig sets up its own phone.
      unnamed.displayName.reset();
      EXPECT_FALSE(PhoneRig_t(unnamed, row.friendlyName).device->GetName().empty());
    }
    PhoneRig_t rig(d, row.friendlyName);
    EXPECT_EQ(rig.device->GetName(), row.expected);
    EXPECT_EQ(rig.device->MakeName(), row.expected);
  }
}

// Two different failures: with no description file the phone layer's own exception comes through,
// while a file that is there but is not well-formed XML gives InvalidKorvexDeviceFile_t. Callers
// can tell the two apart by type.
TEST(PhoneDevice, APhoneWithoutAReadableDescriptionIsNotMade) {
  sym::test::PhoneFolder_t phones;
  phones.AddPhone(kSerial, "Anna's phone", false);
  EXPECT_THROW(kdx::SymbianDevice_t device(kWideSerial), sym::Exception_t);
  phones.Write(kSerial, "Korvex/KorvexDevice.xml", "<not a description");
  EXPECT_THROW(kdx::SymbianDevice_t device(kWideSerial), kdx::InvalidKorvexDeviceFile_t);
}

// Three phones, one listed: A1 has a proper description, B2 an unusable one and C3 none. Bad
// phones are passed over without an exception out of Find, and they do not keep A1 from being
// listed.
TEST(PhoneDevice, TheFinderListsThePhonesThatCarryAUsableDescription) {
  sym::test::PhoneFolder_t phones;
  devsim::WriteMassStorageUnit(phones.AddPhone("A1", "Anna's phone", false),
                               PhoneDescription({GpsData({kGpxFile}), kPhoneMaps}), "Korvex/KorvexDevice.xml");
  phones.AddPhone("B2", "Bad phone");  // its description is no description
  phones.AddPhone("C3", "Bare phone", false);
  kdx::SymbianDeviceFinder_t finder;
  kdx::DeviceList_t devices;
  kdxtest::RecordingMessageBox_t messages;
  finder.Find(devices, messages);
  // Find hands out raw pointers. They go into owners before the first ASSERT, which may leave the
  // test early and would otherwise leak them.
  std::vector<std::unique_ptr<kdx::Device_t>> owned(devices.begin(), devices.end());
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_EQ(owned.front()->GetName(), L"Trail Phone - Anna's phone");
  const kdx::TransferKinds_t& kinds = owned.front()->GetSupportedTransfers();
  for (int kind : {0, 2, 3, 4, 5, 6, 7, 8}) EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

// The image format is listed first and GPX is still chosen, so the order of the entries does not
// decide. The file is then checked twice: read straight from the card, and through the device's
// own Receive.
TEST(PhoneDevice, WithBothFormatsListedThePhoneExchangesGpx) {
  PhoneRig_t rig(PhoneDescription({GpsData({kRezFile, kGpxFile})}));
  const auto db = kdxtest::UserDataSample();
  rig.device->Send(*db, kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel);
  EXPECT_TRUE(rig.Has("Korvex/GPX/Current.gpx"));
  EXPECT_FALSE(rig.Has("Korvex/GPX/Current.rez"));
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_TRUE(rig.dialog.Done());
  const auto back = kdxtest::ReadUserDataBack(rig.card / "Korvex/GPX/Current.gpx", false);
  EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A"))));
  EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
  EXPECT_EQ(back->GetRoutes().size(), 1u);
  EXPECT_EQ(back->GetTracks().size(), 1u);
  // Nothing is put on the card in between, so this reads the file that Send left and closes the
  // round trip.
  const glo::SmartPtr_t<vdb::Database_t> received =
      rig.device->Receive(kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel);
  EXPECT_TRUE(received->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
  EXPECT_EQ(received->GetRoutes().size(), 1u);
  EXPECT_EQ(received->GetTracks().size(), 1u);
}

// With no GPX entry to prefer, the same sample travels as an image in both directions.
TEST(PhoneDevice, AnImageOnlyPhoneTakesAndGivesARealUserDataImage) {
  PhoneRig_t rig(PhoneDescription({GpsData({kRezFile})}));
  const auto db = kdxtest::UserDataSample();
  rig.device->Send(*db, kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel);
  // This has to be fatal: fs::file_size throws on a missing file, which would hide the real reason
  // for the failure.
  ASSERT_TRUE(rig.Has("Korvex/GPX/Current.rez"));
  EXPECT_GT(fs::file_size(rig.card / "Korvex/GPX/Current.rez"), 0u);
  const auto back = kdxtest::ReadUserDataBack(rig.card / "Korvex/GPX/Current.rez", true);
  EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A"))));
  EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
  EXPECT_EQ(back->GetTracks().size(), 1u);
  const glo::SmartPtr_t<vdb::Database_t> received =
      rig.device->Receive(kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel);
  EXPECT_TRUE(received->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
  EXPECT_EQ(received->GetRoutes().size(), 1u);
  EXPECT_EQ(received->GetTracks().size(), 1u);
  EXPECT_TRUE(rig.Shown().empty());
}

// The sample does hold waypoints, routes and tracks, but kind 0 asks for maps alone. Not even the
// GPX folder may appear, and the dialog must end as done, not closed; closed is what the failing
// sends leave behind.
TEST(PhoneDevice, MapsAloneCopyNoUserDataFileAndFinish) {
  PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile}), kPhoneMaps}));
  const auto db = kdxtest::UserDataSample();
  rig.device->Send(*db, Kinds{0}, rig.dialog, rig.messages, rig.cancel);
  EXPECT_FALSE(rig.Has("Korvex/GPX"));
  EXPECT_TRUE(rig.dialog.Done());
  EXPECT_FALSE(rig.dialog.Closed());
  EXPECT_TRUE(rig.Shown().empty());
}

TEST(PhoneDevice, AFileLargerThanTheCardShows5747WithTheFriendlyNameAndUnknownRoomStillSends) {
  const auto db = kdxtest::UserDataSample();
  {
    // Ten bytes of room are fewer than the GPX file needs. The send must stop before it writes, so
    // no Current.gpx may be left on the card.
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}), "Anna's phone", 10);
    rig.Send(*db, kdxtest::kAllUserData);
    ASSERT_EQ(rig.Shown().size(), 1u);
    EXPECT_EQ(rig.Shown().front(),
              L"There is not enough free disk space on Anna's phone.\nPlease free up some space and try again.");
    EXPECT_EQ(rig.messages.shown.front().flags, 0x30u);
    EXPECT_TRUE(rig.dialog.Closed());
    EXPECT_FALSE(rig.Has("Korvex/GPX/Current.gpx"));
  }
  // Unknown room is not the same as no room: with nullopt the size check cannot refuse, and the
  // send goes ahead.
  PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}), "Anna's phone", std::nullopt);
  rig.device->Send(*db, kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel);
  EXPECT_TRUE(rig.Has("Korvex/GPX/Current.gpx"));
  EXPECT_TRUE(rig.Shown().empty());
}

TEST(PhoneDevice, AReceiveWithoutTheFileNamesTheKindsAskedForMapsIncluded) {
  struct Row_t {
    Kinds kinds;
    const wchar_t* message;
  };
  // The rows pin down how the sentence is built: 0 gives maps, 1 waypoints, 3 routes and 4 tracks,
  // in that order. Two kinds are joined by "or" alone, as in "maps or waypoints"; from three on,
  // commas are added, with one before "or".
  for (const Row_t& row : {Row_t{{1}, L"The selected device has no waypoints on it."},
                           Row_t{{0, 1}, L"The selected device has no maps or waypoints on it."},
                           Row_t{{1, 3, 4}, L"The selected device has no waypoints, routes, or tracks on it."},
                           Row_t{{0, 1, 3, 4}, L"The selected device has no maps, waypoints, routes, or tracks on it."}}) {
    SCOPED_TRACE(glo::ToUtf8(row.message));
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
    EXPECT_THROW(rig.device->Receive(row.kinds, rig.dialog, rig.messages, rig.cancel), glo::ExitThread_t);
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>{row.message});
    EXPECT_TRUE(rig.dialog.Closed());
  }
  // Proximity waypoints alone: nothing to tell.
  PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
  // Kind 2 has no word in the sentence, so there is nothing to show and no exception: the caller
  // gets an empty database, and the dialog is not marked as done.
  const glo::SmartPtr_t<vdb::Database_t> nothing = rig.device->Receive(Kinds{2}, rig.dialog, rig.messages, rig.cancel);
  EXPECT_TRUE(nothing->IsEmpty());
  EXPECT_TRUE(rig.Shown().empty());
  EXPECT_FALSE(rig.dialog.Done());
}

TEST(PhoneDevice, TheMapMemoryIsTheCardsFreeSpacePlusTheMapSetThere) {
  PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile}), kPhoneMaps}), "Anna's phone", 1'000'000);
  EXPECT_EQ(rig.device->GetMapMemorySize().Get(), 1'000'000u);
  // The back end reports a fixed 1,000,000 bytes whatever lies in the folder, so the 4,321 bytes
  // of the set already there are added on top: 1,004,321.
  rig.phones.Write(kSerial, "Korvex/kmapsupp.img", std::string(4321, 'm'));
  EXPECT_EQ(rig.device->GetMapMemorySize().Get(), 1'004'321u);
  // Unlike a send, which goes on when the room is unknown, the map memory size has no answer to
  // give then and throws.
  rig.SetMemory(std::nullopt);
  EXPECT_THROW(rig.device->GetMapMemorySize(), glo::CommunicationsError_t);
  // This phone has plenty of room, 50,000,000 bytes by default, so it is the missing maps entry
  // that makes the call throw.
  PhoneRig_t noMaps(PhoneDescription({GpsData({kGpxFile})}));
  EXPECT_THROW(noMaps.device->GetMapMemorySize(), glo::CommunicationsError_t);
}

TEST(PhoneDevice, EveryFailureIsToldAndEndsTheWorker) {
  const auto db = kdxtest::UserDataSample();
  // The general message for trouble with the phone. The blocks below check whether it appears
  // alone, with a hint added, or not at all.
  const std::wstring trouble = PhoneText(8436);
  {
    // The folder cannot be made: a file stands where it should be.
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
    rig.phones.Write(kSerial, "Korvex/GPX", "a file");
    rig.Send(*db, kdxtest::kAllUserData);
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>{trouble});
    EXPECT_TRUE(rig.dialog.Closed());
  }
  {
    // A library failure of no kind the layer knows, while the folders are made.
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
    // Installed after the rig is complete, so the search and the reading of the description went
    // through a sound back end and the fault strikes during the send.
    rig.phones.Install(std::make_shared<FaultyFolderApi_t>(rig.phones.root));
    rig.Send(*db, kdxtest::kAllUserData);
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>{trouble});
    EXPECT_TRUE(rig.dialog.Closed());
  }
  {
    // A damaged user-data image on the phone is told once, by its reader.
    PhoneRig_t rig(PhoneDescription({GpsData({kRezFile})}));
    // 3,000 equal bytes do not form an image. The file exists and can be fetched, so the failure
    // comes from reading its content.
    rig.phones.Write(kSerial, "Korvex/GPX/Current.rez", std::string(3000, '\x5A'));
    EXPECT_THROW(rig.device->Receive(kdxtest::kAllUserData, rig.dialog, rig.messages, rig.cancel), glo::ExitThread_t);
    ASSERT_EQ(rig.Shown().size(), 1u);
    // One message, and not the general one: the reader has already told the user, and the layers
    // above must end the worker without adding their own text.
    EXPECT_NE(rig.Shown().front(), trouble);
    EXPECT_TRUE(rig.dialog.Closed());
  }
  {
    // The phone's application holds the file.
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
    rig.phones.Write(kSerial, "Korvex/GPX/Current.gpx", "old");
    // A flock lock belongs to the open file, not to the process. This separate descriptor
    // therefore conflicts with the one the phone layer opens, although both are in the same
    // process.
    const int held = ::open((rig.card / "Korvex/GPX/Current.gpx").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    rig.Send(*db, kdxtest::kAllUserData);
    ::close(held);
    // The hint follows the general text directly, with no separator added between them.
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>{trouble + L"Please exit Korvex Wayfell on your phone or device and try again."});
    EXPECT_EQ(vdtest::ReadFileBytes(rig.card / "Korvex/GPX/Current.gpx"), "old");
  }
  {
    // A description without a known format.
    PhoneRig_t rig(PhoneDescription({GpsData({kdxtest::DescriptionFile("text/plain", "Korvex", "Current", "txt")})}));
    // The device can be made on such a description; the lack of a known format shows when user
    // data is to be sent.
    rig.Send(*db, kdxtest::kAllUserData);
    EXPECT_EQ(rig.Shown(), std::vector<std::wstring>{trouble});
  }
  {
    // A cancel ends the worker without a word.
    PhoneRig_t rig(PhoneDescription({GpsData({kGpxFile})}));
    // Signalled before the send begins, so Send meets a cancel that is already set. It ends by
    // ExitThread_t like a failure, and the empty message list is what sets the two apart.
    rig.cancel.Signal();
    rig.Send(*db, kdxtest::kAllUserData);
    EXPECT_TRUE(rig.Shown().empty());
    EXPECT_FALSE(rig.Has("Korvex/GPX/Current.gpx"));
  }
}

// ---------------------------------------------------------------------------
// The strategy.

TEST(PhoneTransfer, ThePrefixComesOffExactlyAndTheRoomIsTheCardsWhateverThePath) {
  // Converting paths needs no phone: none has been added at this point, and the strategy can still
  // be made and used.
  const kdx::SymbianTransfer_t strategy(kWideSerial);
  // The prefix is the two backslashes with E: and must match exactly. With a small e, or without a
  // prefix, the path comes back unchanged. ToDevicePath puts the prefix in front and leaves the
  // slashes as they are.
  EXPECT_EQ(strategy.FromDevicePath(L"\\\\E:\\Korvex\\kmapsupp.img"), L"\\Korvex\\kmapsupp.img");
  EXPECT_EQ(strategy.FromDevicePath(L"\\\\e:\\Korvex\\kmapsupp.img"), L"\\\\e:\\Korvex\\kmapsupp.img");
  EXPECT_EQ(strategy.FromDevicePath(L"/Korvex/x"), L"/Korvex/x");
  EXPECT_EQ(strategy.ToDevicePath(L"/Korvex/x"), L"\\\\E:/Korvex/x");
  sym::test::PhoneFolder_t phones;
  phones.AddPhone(kSerial, "Anna's phone");
  phones.Install(std::make_shared<sym::test::MemoryFolderApi_t>(phones.root, 777));
  kdx::SymbianTransfer_t phone(kWideSerial);
  // The 100 bytes already at the target are not added: the strategy answers 777, not 877. Counting
  // the existing map set as room is left to the device's GetMapMemorySize.
  phones.Write(kSerial, "Korvex/kmapsupp.img", std::string(100, 'm'));
  for (const wchar_t* path : {L"\\\\E:\\Korvex\\kmapsupp.img", L"\\\\E:\\Elsewhere\\x", L"/tmp/x"})
    EXPECT_EQ(phone.GetAvailableSpace(path).Get(), 777u);
  phones.Install(std::make_shared<sym::test::MemoryFolderApi_t>(phones.root, std::nullopt));
  // Unknown room comes back as an unset value, not as zero and not as an exception.
  EXPECT_FALSE(kdx::SymbianTransfer_t(kWideSerial).GetAvailableSpace(L"\\\\E:\\x").IsSet());
  // The name of a phone that no search found.
  EXPECT_EQ(kdx::SymbianTransfer_t(L"unknown").GetDevicePath(), L"Korvex Wayfell");
}

TEST(PhoneTransfer, AfterAnImageIsSentItsDirectoryFileGoesBesideIt) {
  sym::test::PhoneFolder_t phones;
  const fs::path card = phones.AddPhone(kSerial, "Anna's phone");
  const fs::path local = vdtest::MakeTempDir("phone-image");
  for (const bool withDirectory : {true, false}) {
    SCOPED_TRACE(withDirectory);
    // The first round leaves VARDENTI.VDT on the card. Without this clean-up the second round,
    // whose image has no directory file, would find the old one and fail.
    fs::remove_all(card / "Korvex/Maps");
    mapkit::Image image;
    mapkit::ImagePartition partition;
    partition.files.push_back({"00001234.TRE", "map"});
    if (withDirectory) partition.files.push_back({"VARDENTI.VDT", "the directory"});
    image.partitions.push_back(partition);
    vdtest::WriteFileBytes(local / "set.img", mapkit::ImageBytes(image));
    kdx::SymbianTransfer_t strategy(kWideSerial);
    const std::wstring target = strategy.ToDevicePath(L"/Korvex/Maps/kmapsupp.img");
    // The folder was removed above, so it has to be made before the file is sent into it.
    strategy.CreateFolderFor(target);
    win::File_t file(kdxtest::WidePath(local / "set.img"), win::kGenericRead, win::kOpenExisting);
    kdx::Progress_t progress(0, ioa::Phase_t::kMapData);
    thr::CancelRequestedFunctor_t cancel;
    strategy.SendFile(file, target, progress, cancel);
    // This step comes after the image is sent and puts the directory file from inside the image
    // next to the target. An image without one is a normal case and must not throw.
    EXPECT_NO_THROW(strategy.OnTransferEnd(file, target, progress, cancel));
    EXPECT_TRUE(fs::exists(card / "Korvex/Maps/kmapsupp.img"));
    EXPECT_EQ(fs::exists(card / "Korvex/Maps/VARDENTI.VDT"), withDirectory);
    const fs::path back = local / "back.vdt";
    if (withDirectory) {
      strategy.ExtractDirectoryFile(target, kdxtest::WidePath(back), cancel);
      EXPECT_EQ(vdtest::ReadFileBytes(back), "the directory");
    } else {
      // Asking for the directory file explicitly is stricter than OnTransferEnd: here its absence
      // is an error.
      EXPECT_THROW(strategy.ExtractDirectoryFile(target, kdxtest::WidePath(back), cancel), kdx::MSTORFileNotFound_t);
    }
  }
}

TEST(PhoneTransfer, ABusyTargetTellsTheUserToExitTheApplicationAndAFailedCopyKeepsTheOldFile) {
  sym::test::PhoneFolder_t phones;
  const fs::path card = phones.AddPhone(kSerial, "Anna's phone");
  phones.Write(kSerial, "Korvex/kmapsupp.img", "old image");
  const fs::path local = vdtest::MakeTempDir("phone-busy") / "new.img";
  // Three chunks make the copy take more than one step, so it does not go over in a single piece.
  vdtest::WriteFileBytes(local, std::string(3 * sym::FolderConnApi_t::kChunk, 'n'));
  win::File_t file(kdxtest::WidePath(local), win::kGenericRead, win::kOpenExisting);
  kdx::Progress_t progress(0, ioa::Phase_t::kMapData);
  thr::CancelRequestedFunctor_t cancel;
  {
    kdx::SymbianTransfer_t strategy(kWideSerial);
    const int held = ::open((card / "Korvex/kmapsupp.img").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // A try block is used because the detail text has to be read from the exception; ADD_FAILURE
    // covers the case where nothing is thrown.
    try {
      strategy.SendFile(file, L"\\\\E:\\Korvex\\kmapsupp.img", progress, cancel);
      ADD_FAILURE() << "sent to a busy file";
    } catch (const kdx::MSTORTroubleCommunicating_t& e) {
      EXPECT_EQ(e.GetDetail(), L"Please exit Korvex Wayfell on your phone or device and try again.");
    }
    ::close(held);
  }
  // Installed once the lock is released, so the second failure comes from the copying itself and
  // not from a busy target.
  phones.Install(std::make_shared<sym::test::FailingCopyApi_t>(phones.root, 1));
  kdx::SymbianTransfer_t strategy(kWideSerial);
  EXPECT_THROW(strategy.SendFile(file, L"\\\\E:\\Korvex\\kmapsupp.img", progress, cancel),
               kdx::MSTORTroubleCommunicating_t);
  EXPECT_EQ(vdtest::ReadFileBytes(card / "Korvex/kmapsupp.img"), "old image");
  // The two entries are the old image and what AddPhone put in the folder. A third would be a
  // partial copy left behind by the failed send.
  EXPECT_EQ(std::distance(fs::directory_iterator(card / "Korvex"), fs::directory_iterator()), 2);
}

TEST(PhoneTransfer, AStreamGoesFromItsPositionOn) {
  sym::test::PhoneFolder_t phones;
  const fs::path card = phones.AddPhone(kSerial, "Anna's phone");
  const std::string bytes = "skipped|" + std::string(2 * sym::FolderConnApi_t::kChunk, 's');
  fil::MemoryFile_t source(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // "skipped|" is eight characters long, so the stream now stands at the first s. The card must
  // receive the two chunks after it and nothing of the prefix.
  source.Seek(8);
  kdx::SymbianTransfer_t strategy(kWideSerial);
  kdx::Progress_t progress(0, ioa::Phase_t::kMapData);
  thr::CancelRequestedFunctor_t cancel;
  strategy.CreateFolderFor(L"\\\\E:/Korvex/Lanes/lane.jcv");
  strategy.SendStream(source, L"\\\\E:/Korvex/Lanes/lane.jcv", progress, cancel);
  EXPECT_EQ(vdtest::ReadFileBytes(card / "Korvex/Lanes/lane.jcv"), bytes.substr(8));
}

TEST(PhoneTransfer, AReceiveSetsItsPhaseWithTheSizeAndAMissingFileIsNotFound) {
  sym::test::PhoneFolder_t phones;
  phones.AddPhone(kSerial, "Anna's phone");
  phones.Write(kSerial, "Korvex/GPX/Current.gpx", "twelve bytes");
  const fs::path local = vdtest::MakeTempDir("phone-receive") / "copy.gpx";
  kdx::SymbianTransfer_t strategy(kWideSerial);
  // One recorder serves both receives below, so its phases and total are checked after the second
  // call.
  kdxtest::RecordingProgress_t progress;
  thr::CancelRequestedFunctor_t cancel;
  EXPECT_TRUE(strategy.Exists(L"\\\\E:/Korvex/GPX/Current.gpx", cancel, true));
  strategy.ReceiveFile(L"\\\\E:/Korvex/GPX/Current.gpx", kdxtest::WidePath(local), progress, cancel);
  EXPECT_EQ(vdtest::ReadFileBytes(local), "twelve bytes");
  strategy.ReceiveFileMstor(L"\\\\E:/Korvex/GPX/Current.gpx", kdxtest::WidePath(local), progress, cancel);
  EXPECT_EQ(progress.Phases(), (std::vector<int>{12, 5}));
  EXPECT_EQ(progress.GetTotal(), 14u);
  // The same missing file gives two answers: Exists returns false, while ReceiveFile throws
  // MSTORFileNotFound_t.
  EXPECT_FALSE(strategy.Exists(L"\\\\E:/Korvex/GPX/None.gpx", cancel, false));
  EXPECT_THROW(strategy.ReceiveFile(L"\\\\E:/Korvex/GPX/None.gpx", kdxtest::WidePath(local), progress, cancel),
               kdx::MSTORFileNotFound_t);
  // A path the layer refuses is trouble, not absence.
  EXPECT_THROW(strategy.Exists(L"\\\\E:/../outside", cancel, false), kdx::MSTORTroubleCommunicating_t);
}

}  // namespace
