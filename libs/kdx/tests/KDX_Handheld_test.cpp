// The Windows Mobile device and its strategy, the Pocket PC device and the
// handheld finder over the handheld layer's folder back end: each handheld
// a folder written with devsim's unit writer, the Pocket PC's map library
// devsim's handheld.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devfile/DevFile.h"
#include "devsim/DevSimHandheld.h"
#include "devsim/DevSimMassStorage.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_DeviceSettings.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/devices/KDX_Finder.h"
#include "kdx/devices/KDX_FinderDevices.h"
#include "kdx/core/KDX_Kinds.h"
#include "kdx/devices/KDX_PocketPD.h"
#include "kdx/transfer/KDX_WMDTransfer.h"
#include "kdx/devices/KDX_WindowsMobileDevice.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "kdx/tests/KDX_UserDataSample.h"
#include "ppd/PPD_Connection.h"
#include "ppd/PPD_Exception.h"
#include "ppd/PPD_SettingsWindow.h"
#include "ppd/tests/PPD_HandheldFolder.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_File.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;


// Version 2: "GPSData" as GPX both ways, "SupplementalMaps" as IMG under
// "/Storage Card/Korvex".
devfile::Description HandheldDescription() {
  devfile::Description d;
  d.displayName = "Zel Handheld";
  // The order counts twice. MapsWithoutALocationAreAnIncompleteTransfer replaces dataTypes[1], so
  // the maps must stay second, and the options window lists the locations in the order of the map
  // files, so "Storage Card" is row 0 and "Memory" row 1.
  d.dataTypes = {
      {"GPSData", {kdxtest::DescriptionFile(glo::ToUtf8(gpxex::kGpx11Namespace), "Korvex/GPX", "Current", "gpx")}},
      {"SupplementalMaps",
       {kdxtest::DescriptionFile("IMG", "Storage Card/Korvex", "kmapsupp", "img"), kdxtest::DescriptionFile("IMG", "Korvex", "kmapsupp", "img")}},
  };
  return d;
}

// The window side as the device sees it, without windows: the rows made,
// the first selected.
class ListWindow_t : public ppd::SettingsWindowIntf_t {
 public:
  // The locations are borrowed pointers, so whoever passes them in must keep them alive as long as
  // the window. The free-space mode and the remembered name are kept too, because Refresh builds
  // the rows again from all three.
  ListWindow_t(std::vector<const ppd::LocationIntf_t*> locations, bool freeSpaceMode, std::wstring remembered)
      : m_locations(std::move(locations)), m_freeSpaceMode(freeSpaceMode), m_remembered(std::move(remembered)) {
    // Filled at once, so that a selection exists as soon as the window is made; otherwise the
    // device would see a disabled, empty list until its first refresh.
    Refresh();
  }
  wxWindow* GetWindow() override { return nullptr; }
  void Refresh() override {
    rows = ppd::MakeSettingsRows(m_locations, m_freeSpaceMode, m_remembered);
    m_enabled = !rows.rows.empty();
  }
  // Drops the rows and with them the selection, but keeps the locations and the remembered name,
  // so that a later Refresh brings the same list back.
  void Clear() override {
    rows = {};
    m_enabled = false;
  }
  bool IsListEnabled() const override { return m_enabled; }
  // Nobody clicks here, so the selection is whatever MakeSettingsRows chose from the remembered
  // name.
  std::optional<std::size_t> GetSelection() const override { return rows.selected; }
  ppd::SettingsRows_t rows;

 private:
  std::vector<const ppd::LocationIntf_t*> m_locations;
  bool m_freeSpaceMode;
  std::wstring m_remembered;
  bool m_enabled = false;
};

// Puts its own window factory in place for as long as it lives and the previous one back at its
// end. The factory captures this object's address, so the object has to stay where it was built
// while a device may still create a window.
class ListWindows_t {
 public:
  ListWindows_t() {
    m_previous = ppd::SetSettingsWindows([this](wxWindow*, std::vector<const ppd::LocationIntf_t*> locations,
                                                bool freeSpaceMode, std::wstring remembered) {
      auto window = std::make_unique<ListWindow_t>(std::move(locations), freeSpaceMode, std::move(remembered));
      // Taken before the move in the next statement, which leaves the local pointer null. It does
      // not own the window: it is good only while the device that received the window still holds
      // it.
      last = window.get();
      // The conversion to the interface's pointer gives the lambda the return type the factory
      // needs; returning the derived pointer would leave that to the caller.
      return std::unique_ptr<ppd::SettingsWindowIntf_t>(std::move(window));
    });
  }
  ~ListWindows_t() { ppd::SetSettingsWindows(m_previous); }
  ListWindow_t* last = nullptr;

 private:
  ppd::SettingsWindowFactory_t m_previous;
};

// A handheld that has a description file. The constructor writes it into the folder, so a device
// can be made as soon as the rig stands. The place is relative to the folder's root and has no
// leading slash, while the device's path has one.
struct HandheldRig_t {
  explicit HandheldRig_t(const devfile::Description& description = HandheldDescription(),
                         const std::string& place = "Korvex/KorvexDevice.XML")
      : folder(false) {
    devsim::WriteMassStorageUnit(folder.root, description, place);
  }
  // The default path fits only the default place. A rig whose description was written elsewhere,
  // such as under "Storage/Korvex", needs its own path here, or the device's constructor finds no
  // file.
  std::unique_ptr<kdx::WindowsMobileDevice_t> Make(const std::wstring& path = L"/Korvex/KorvexDevice.XML") {
    return std::make_unique<kdx::WindowsMobileDevice_t>(path);
  }
  // Declared before the windows, so it is built first and destroyed last: the window factory is
  // put back while the folder still stands.
  ppd::test::HandheldFolder_t folder;
  ListWindows_t windows;
};

// ---------------------------------------------------------------------------
// The Windows Mobile device and its strategy.

TEST(WindowsMobile, TheNameIsTheDisplayNameElseTheDefaultText) {
  // The display name stays set in this description; it is the version together with the absent
  // device extension that leaves the device without a name to read, so it falls back to the
  // default text.
  devfile::Description unnamed = HandheldDescription();
  unnamed.version = 3;
  unnamed.deviceExtension = false;
  std::unique_ptr<kdx::WindowsMobileDevice_t> device;
  {
    // The rig ends with this block while the device lives on, so GetName below has to answer
    // without the handheld's folder.
    HandheldRig_t bare(unnamed);
    device = bare.Make();
  }
  // A reference on purpose: if devices shared one string, making the second device would change
  // what this refers to, and the last check would see it.
  const std::wstring& name = device->GetName();
  EXPECT_EQ(name, L"Windows Mobile Device");
  // A value of its own: another device's name leaves it as it was.
  HandheldRig_t rig;
  EXPECT_EQ(rig.Make()->GetName(), L"Zel Handheld");
  EXPECT_EQ(name, L"Windows Mobile Device");
}

// The two failures are kept apart by type: no file at the path gives FileNotFound_t, a file that
// is there but cannot be parsed gives InvalidKorvexDeviceFile_t.
TEST(WindowsMobile, AMissingOrBrokenDescriptionMakesNoDevice) {
  ppd::test::HandheldFolder_t folder(false);
  EXPECT_THROW(kdx::WindowsMobileDevice_t(L"/Korvex/KorvexDevice.XML"), ppd::FileNotFound_t);
  folder.Write("Korvex/KorvexDevice.XML", "<not a description");
  EXPECT_THROW(kdx::WindowsMobileDevice_t(L"/Korvex/KorvexDevice.XML"), kdx::InvalidKorvexDeviceFile_t);
}

// The rows in turn: with both programs there the one under Korvex is started; with only the one
// under Storage, that one; with none, nothing; and a program named by the description goes before
// "Korvex/Zel.exe" even though that is there too.
TEST(WindowsMobile, TheProgramStartedIsTheDescriptionsElseTheFirstThere) {
  struct Row_t {
    std::vector<std::string> programs;
    bool named;
    const wchar_t* started;
  };
  for (const Row_t& row : {Row_t{{"Korvex/Zel.exe", "Storage/Korvex/Zel.exe"}, false, L"/Korvex/Zel.exe"},
                           Row_t{{"Storage/Korvex/Zel.exe"}, false, L"/Storage/Korvex/Zel.exe"},
                           Row_t{{}, false, L""}, Row_t{{"Apps/Nav.exe", "Korvex/Zel.exe"}, true, L"/Apps/Nav.exe"}}) {
    devfile::Description d = HandheldDescription();
    if (row.named) d.rootExtensions = {devfile::AppPath("file:///Apps/Nav.exe")};
    HandheldRig_t rig(d);
    for (const std::string& program : row.programs) rig.folder.Write(program, "");
    const auto device = rig.Make();
    for (const std::int32_t direction : {0, 1}) {
      // The list of starts belongs to the rig and would grow over both directions, so it is
      // emptied before each one; the count of two below depends on it.
      rig.folder.rapi->ClearProcessStarts();
      {
        // The starts are read only after this block, when the scope has ended, so that the closing
        // "-exitgpx" start is in the list beside the one made for the direction.
        kdx::WMDTransfer_t strategy({}, device->GetName());
        kdx::MSTORTransferScope_t scope(strategy, device->GetDescription(), direction);
        EXPECT_EQ(strategy.GetStartedProgram(), row.started);
      }
      const auto starts = rig.folder.rapi->GetProcessStarts();
      if (std::wstring(row.started).empty()) {
        EXPECT_TRUE(starts.empty());
        continue;
      }
      // An assertion that stops the test, because the lines after it index both entries.
      ASSERT_EQ(starts.size(), 2u);
      EXPECT_EQ(starts[0].first, row.started);
      // The argument is named from the handheld's side: direction 0 sends to it, so its program
      // imports, and direction 1 receives from it, so its program exports.
      EXPECT_EQ(starts[0].second, direction == 0 ? L"-entergpximport" : L"-entergpxexport");
      EXPECT_EQ(starts[1].second, L"-exitgpx");
    }
  }
}

// The file already there will be replaced, so its 3000 bytes count as room for the new one on top
// of what the volume reports free.
TEST(WindowsMobile, AvailableSpaceIsTheRootFoldersPlusTheFileReplaced) {
  HandheldRig_t rig;
  rig.folder.Write("Storage Card/Korvex/kmapsupp.img", std::string(3000, 'm'));
  kdx::WMDTransfer_t strategy({}, L"Zel");
  // Asked for the root folder and not for the file, since that is the folder whose space the
  // strategy is expected to use. The result is an optional, checked before it is read.
  const auto free = ppd::GetDiskFreeSpace(L"/Storage Card");
  ASSERT_TRUE(free.has_value());
  const auto space = strategy.GetAvailableSpace(L"/Storage Card/Korvex/kmapsupp.img");
  ASSERT_TRUE(space.IsSet());
  // The volume's free space moves a little with the machine's other work.
  EXPECT_NEAR(static_cast<double>(space.Get()), static_cast<double>(*free + 3000), 1e7);
  // Holds even on a full volume: with 0 bytes free the replaced file alone still gives 3000.
  EXPECT_GE(space.Get(), 3000u);
  // The root folder is the path's first component. A leading slash is kept where there is one and
  // not added where there is none, as the next check shows.
  EXPECT_EQ(kdx::HandheldRootFolder(L"/Storage Card/Korvex/kmapsupp.img"), L"/Storage Card");
  EXPECT_EQ(kdx::HandheldRootFolder(L"Storage Card/x"), L"Storage Card");
}

// The handheld's program writes its export while the transfer waits: a
// file that is there but empty is not yet the export, and a cancel ends
// the wait.
TEST(WindowsMobile, AWaitForAFileReturnsOnlyOnceItHasGrownAboveNothingAndACancelEndsIt) {
  HandheldRig_t rig;
  kdx::WMDTransfer_t strategy({}, L"Zel");
  const std::wstring exported = L"/Korvex/GPX/Export.gpx";
  thr::CancelRequestedFunctor_t cancel;
  // The last argument says whether to wait. Without waiting, a file that is not there is answered
  // with false at once.
  EXPECT_FALSE(strategy.Exists(exported, cancel, false));
  rig.folder.Write("Korvex/GPX/Export.gpx", "");
  // Found, even empty, when not waiting.
  EXPECT_TRUE(strategy.Exists(exported, cancel, false));
  std::atomic<bool> grown{false};
  std::thread program([&] {
    // Long enough for the wait to start and meet the empty file first; a wait that accepted it
    // would return while the flag below is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    // Set before the file is written. The other way round, Exists could see the content and return
    // before the flag was set, and the check would fail now and then.
    grown = true;
    rig.folder.Write("Korvex/GPX/Export.gpx", "<gpx/>");
  });
  EXPECT_TRUE(strategy.Exists(exported, cancel, true));
  EXPECT_TRUE(grown);
  // A thread still joinable when it is destroyed ends the program, and the file is about to be
  // emptied again, which must not cross with this thread's write.
  program.join();

  rig.folder.Write("Korvex/GPX/Export.gpx", "");
  std::thread user([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    cancel.Signal();
  });
  // The cancel comes from another thread while the wait is running and leaves it as an exception,
  // so a caller cannot take it for a plain "not there".
  EXPECT_THROW(strategy.Exists(exported, cancel, true), glo::Terminate_t);
  user.join();
}

// The name depends on where the description lies as well as on the candidate.
// "Storage/Korvex/kmapsupp.img" is "Storage" when the description is under "/Korvex", but "Memory"
// when the description lies under "/Storage/Korvex" itself. A folder such as "Storage Card" gives
// its own name.
TEST(WindowsMobile, LocationsUnderKorvexAreMemoryAndUnderStorageOnlyWithTheDescription) {
  struct Row_t {
    const char* place;
    const wchar_t* descriptionPath;
    const char* candidate;
    const wchar_t* name;
  };
  for (const Row_t& row :
       {Row_t{"Korvex/KorvexDevice.XML", L"/Korvex/KorvexDevice.XML", "Korvex/kmapsupp.img", L"Memory"},
        Row_t{"Korvex/KorvexDevice.XML", L"/Korvex/KorvexDevice.XML", "Storage/Korvex/kmapsupp.img", L"Storage"},
        Row_t{"Storage/Korvex/KorvexDevice.XML", L"/Storage/Korvex/KorvexDevice.XML", "Storage/Korvex/kmapsupp.img",
              L"Memory"},
        Row_t{"Korvex/KorvexDevice.XML", L"/Korvex/KorvexDevice.XML", "Storage Card/Korvex/kmapsupp.img",
              L"Storage Card"}}) {
    HandheldRig_t rig(HandheldDescription(), row.place);
    rig.folder.Write(row.candidate, std::string(1000, 'x'));
    // The second candidate lies in a folder that does not exist and has to be dropped, which is
    // why exactly one location is expected.
    const auto locations =
        kdx::FindWindowsMobileLocations(row.descriptionPath, {L"/" + glo::FromUtf8(row.candidate), L"/Missing/x.img"});
    ASSERT_EQ(locations.size(), 1u) << row.candidate;
    EXPECT_EQ(locations[0].GetName(), row.name);
    EXPECT_EQ(locations[0].GetUsedSpace(), 1000u);
    EXPECT_TRUE(locations[0].GetFreeSpace().has_value());
  }
}

TEST(WindowsMobile, TheOptionsWindowListsTheMapLocationsAndRemembersTheChoice) {
  HandheldRig_t rig;
  rig.folder.Write("Storage Card/Korvex/kmapsupp.img", std::string(1000, 'x'));
  const auto device = rig.Make();
  // Before the dialog is created there are no locations to choose from, so it counts as empty and
  // no memory size is known.
  EXPECT_TRUE(device->OptionsDialogIsEmpty());
  EXPECT_FALSE(device->GetMapMemorySize().IsSet());
  EXPECT_FALSE(device->HasTransferOptions(kdx::TransferKinds_t{2, 3, 4}));
  // Stored before the dialog is created, because the remembered name is handed to the window when
  // it is made.
  kdx::GetDeviceSettings().windowsMobileLocation.Set(L"Memory");
  device->CreateOptionsDialog({0}, nullptr);
  ASSERT_NE(rig.windows.last, nullptr);
  // The test writes a map file only for the card. The second location is the one under "Korvex",
  // the folder in which the description lies.
  ASSERT_EQ(device->GetLocations().size(), 2u);
  EXPECT_EQ(rig.windows.last->rows.rows[0].first, L"Storage Card");
  // The remembered "Memory" is the second row, index 1, so the match decided and not the default
  // of the first row.
  EXPECT_EQ(rig.windows.last->rows.selected, std::optional<std::size_t>(1));
  EXPECT_FALSE(device->OptionsDialogIsEmpty());
  ASSERT_TRUE(device->GetMapMemorySize().IsSet());
  // Without kind 0 among the kinds there are no maps to place: the list is cleared and the memory
  // size unset. The update after it, with kind 0 again, restores the list in the same window.
  device->UpdateOptionsDialog({1}, nullptr);
  EXPECT_FALSE(rig.windows.last->IsListEnabled());
  EXPECT_FALSE(device->GetMapMemorySize().IsSet());
  device->UpdateOptionsDialog({0}, nullptr);
  EXPECT_TRUE(rig.windows.last->IsListEnabled());
}

TEST(WindowsMobile, MapsWithoutALocationAreAnIncompleteTransfer) {
  devfile::Description d = HandheldDescription();
  // Both map files of the description are replaced by one in a folder the handheld does not have,
  // so no location is found and the dialog stays empty even after it was created.
  d.dataTypes[1].files = {kdxtest::DescriptionFile("IMG", "Nowhere/Korvex", "kmapsupp", "img")};
  HandheldRig_t rig(d);
  const auto device = rig.Make();
  device->CreateOptionsDialog({0}, nullptr);
  EXPECT_TRUE(device->OptionsDialogIsEmpty());
  vdb::Database_t database(vdb::Name_t(L""), 32);
  // The database is empty, so the exception comes from the absence of a location for the maps and
  // not from anything in the data.
  EXPECT_THROW(device->Send(database, {0}), kdx::IncompleteTransfer_t);
}

// A send that fails at its nth block.
class FailingWrites_t : public ppd::FolderRapi_t {
 public:
  // The count starts at 1: failAt 1 fails the first block. 0 never matches, because the counter is
  // raised before it is compared.
  FailingWrites_t(fs::path root, int failAt) : ppd::FolderRapi_t(std::move(root)), m_failAt(failAt) {}
  bool WriteFile(std::uint32_t handle, const std::uint8_t* bytes, std::uint32_t size,
                 std::uint32_t& written) override {
    if (++m_writes == m_failAt) {
      // Fails the way a full handheld does: no bytes written, the thread's last error set and
      // false returned. The folder's own write is not reached, so the failing block leaves nothing
      // in the file.
      written = 0;
      ppd::SetThreadLastError(ppd::kErrorDiskFull);
      return false;
    }
    return ppd::FolderRapi_t::WriteFile(handle, bytes, size, written);
  }

 private:
  int m_failAt;
  // Counts over the whole life of the object, so each case of the test makes a new one.
  int m_writes = 0;
};

// Cancels after the first block.
class CancelAfterFirst_t : public thr::CancelRequestedFunctor_t {
 public:
  // The first question is answered no and every later one yes.
  bool IsRequested() override { return ++m_asked > 1; }

 private:
  int m_asked = 0;
};

// The old file has to survive any early end, so the new bytes may not go into it directly. The
// cases fail at the first block, the second and the last; failAt 0 stands for the cancelled send.
TEST(WindowsMobile, AFailedOrCancelledSendLeavesTheOldFile) {
  const std::string old = "the old map set";
  // Three full chunks and 17 bytes make four blocks, so failing at the fourth means failing in the
  // short last one.
  const std::size_t size = 3 * kdx::FileTransfer_t::kFileChunk + 17;
  for (const int failAt : {1, 2, 4, 0}) {
    HandheldRig_t rig;
    rig.folder.Write("Storage Card/Korvex/kmapsupp.img", old);
    FailingWrites_t rapi(rig.folder.root, failAt);
    // From here the strategy writes through the failing object, over the same root folder. It is a
    // local of the loop, so the previous one must be back before the iteration ends.
    ppd::RapiIntf_t* previous = ppd::SetRapi(&rapi);
    // Beside the handheld's folder and not in it, so the file to send is not counted among the
    // card's entries. The root's own folder name is part of it.
    const fs::path local = rig.folder.root.parent_path() / (rig.folder.root.filename().string() + "-send.img");
    std::ofstream(local, std::ios::binary) << std::string(size, 'n');
    {
      win::File_t source(local.wstring(), win::kGenericRead, win::kOpenExisting);
      kdx::WMDTransfer_t strategy({}, L"Zel");
      thr::PhasedProgress_t<ioa::Phase_t> progress(1, ioa::Phase_t::kMapData);
      CancelAfterFirst_t cancelLater;
      thr::CancelRequestedFunctor_t never;
      if (failAt == 0) {
        // A cancelled send comes back without an exception, unlike a failed one; only the file
        // left on the handheld tells that it did not finish.
        strategy.SendFile(source, L"/Storage Card/Korvex/kmapsupp.img", progress, cancelLater);
      } else {
        EXPECT_ANY_THROW(strategy.SendFile(source, L"/Storage Card/Korvex/kmapsupp.img", progress, never));
      }
    }
    ppd::SetRapi(previous);
    fs::remove(local);
    EXPECT_EQ(rig.folder.Read("Storage Card/Korvex/kmapsupp.img"), old) << failAt;
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(rig.folder.root / "Storage Card/Korvex")) ++entries;
    // The old file alone: whatever the send had begun to write beside it was deleted again.
    EXPECT_EQ(entries, 1u) << failAt;
  }
}

TEST(WindowsMobile, ACompleteSendReplacesTheFile) {
  HandheldRig_t rig;
  rig.folder.Write("Storage Card/Korvex/kmapsupp.img", "old");
  const fs::path local = rig.folder.root.parent_path() / (rig.folder.root.filename().string() + "-whole.img");
  std::ofstream(local, std::ios::binary) << "the new one";
  {
    win::File_t source(local.wstring(), win::kGenericRead, win::kOpenExisting);
    kdx::WMDTransfer_t strategy({}, L"Zel");
    thr::PhasedProgress_t<ioa::Phase_t> progress(1, ioa::Phase_t::kMapData);
    thr::CancelRequestedFunctor_t never;
    // The path differs from the file on the handheld in case only. The file read back below under
    // its first spelling must hold the new content, so the two count as the same file.
    strategy.SendFile(source, L"/storage card/korvex/KMAPSUPP.IMG", progress, never);
  }
  fs::remove(local);
  EXPECT_EQ(rig.folder.Read("Storage Card/Korvex/kmapsupp.img"), "the new one");
}

TEST(WindowsMobile, UserDataGoesAndComesBackAsGpx) {
  HandheldRig_t rig;
  const auto device = rig.Make();
  const auto db = kdxtest::UserDataSample();
  kdxtest::RecordingDialog_t dialog;
  kdxtest::RecordingMessageBox_t messages;
  thr::CancelRequestedFunctor_t cancel;
  device->Send(*db, kdxtest::kAllUserData, dialog, messages, cancel);
  EXPECT_TRUE(messages.shown.empty());
  // Folder, base name and extension come from the "GPSData" entry of the description, which serves
  // both directions: the receive below reads the very file this send wrote.
  ASSERT_TRUE(fs::exists(rig.folder.root / "Korvex/GPX/Current.gpx"));
  const glo::SmartPtr_t<vdb::Database_t> received = device->Receive(kdxtest::kAllUserData, dialog, messages, cancel);
  EXPECT_TRUE(received->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
  EXPECT_EQ(received->GetRoutes().size(), 1u);
  EXPECT_EQ(received->GetTracks().size(), 1u);
}

// ---------------------------------------------------------------------------
// The finder and the Pocket PC.

std::vector<std::unique_ptr<kdx::Device_t>> FindHandhelds(kdxtest::RecordingMessageBox_t& messages) {
  kdx::WindowsMobileDeviceFinder_t finder;
  kdx::DeviceList_t devices;
  finder.Find(devices, messages);
  // Puts each device the finder listed under an owner, so the devices end with the returned
  // vector.
  return std::vector<std::unique_ptr<kdx::Device_t>>(devices.begin(), devices.end());
}

// No handheld folder is made here, so the back end has no root. The finder has to stop at that: a
// use count of 0 shows that it did not even open the connection.
TEST(HandheldFinder, WithoutTheSettingNothingIsAsked) {
  kdxtest::RecordingMessageBox_t messages;
  EXPECT_TRUE(ppd::GetFolderRapi().Root().empty());
  EXPECT_TRUE(FindHandhelds(messages).empty());
  EXPECT_EQ(ppd::GetConnection().GetUseCount(), 0);
  EXPECT_TRUE(messages.shown.empty());
}

TEST(HandheldFinder, ADescriptionMakesAWindowsMobileDevice) {
  for (const char* place : {"Korvex/KorvexDevice.XML", "Storage/Korvex/KorvexDevice.XML"}) {
    HandheldRig_t rig(HandheldDescription(), place);
    kdxtest::RecordingMessageBox_t messages;
    const auto devices = FindHandhelds(messages);
    ASSERT_EQ(devices.size(), 1u) << place;
    EXPECT_NE(dynamic_cast<kdx::WindowsMobileDevice_t*>(devices[0].get()), nullptr);
    EXPECT_EQ(devices[0]->GetName(), L"Zel Handheld");
  }
}

// Two descriptions with different names lie in the one folder, and the single device found bears
// the name of the one under "Korvex".
TEST(HandheldFinder, TheKorvexDescriptionWinsOverTheStorageOne) {
  devfile::Description storage = HandheldDescription();
  storage.displayName = "Storage Zel";
  HandheldRig_t rig(storage, "Storage/Korvex/KorvexDevice.XML");
  devsim::WriteMassStorageUnit(rig.folder.root, HandheldDescription(), "Korvex/KorvexDevice.XML");
  kdxtest::RecordingMessageBox_t messages;
  const auto devices = FindHandhelds(messages);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]->GetName(), L"Zel Handheld");
}

TEST(HandheldFinder, WithoutOneTheMapLibraryMakesAPocketPc) {
  ppd::test::HandheldFolder_t folder;
  kdxtest::RecordingMessageBox_t messages;
  const auto devices = FindHandhelds(messages);
  ASSERT_EQ(devices.size(), 1u);
  auto* pocket = dynamic_cast<kdx::PocketPD_t*>(devices[0].get());
  ASSERT_NE(pocket, nullptr);
  EXPECT_EQ(pocket->GetName(), L"Korvex Zel");
  // This handheld reports no protocols, so the device falls back on the default capabilities;
  // ProtocolsChooseTheCapabilities covers the other case.
  EXPECT_EQ(pocket->GetSupportedTransfers(), kdx::PocketPD_t::DefaultCapabilities());
  EXPECT_EQ(pocket->GetUnitId(), folder.handheld.unitId);
}

// A version that does not fit gives no device, but the user is told with the library's name,
// unlike a search that finds nothing, which stays silent.
TEST(HandheldFinder, AnotherLibraryVersionIsTold) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.version = 105;
  kdxtest::RecordingMessageBox_t messages;
  EXPECT_TRUE(FindHandhelds(messages).empty());
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_NE(messages.shown[0].text.find(L"Korvex Zel Pro is not compatible"), std::wstring::npos);
}

TEST(PocketPc, ProtocolsChooseTheCapabilities) {
  ppd::test::HandheldFolder_t folder;
  // The version also decides the name: 110 gives "Korvex Zel Pro", where the folder's default
  // gives "Korvex Zel".
  folder.handheld.version = 110;
  folder.handheld.hasProtocols = true;
  folder.handheld.protocols = {{'A', 100}, {'D', 110}};
  kdx::PocketPD_t device;
  EXPECT_NE(device.GetSupportedTransfers(), kdx::PocketPD_t::DefaultCapabilities());
  EXPECT_EQ(device.GetName(), L"Korvex Zel Pro");
}

}  // namespace

namespace {

// Each location has 5000 bytes free and holds a map image of 1000. The image will be replaced, so
// 6000 bytes are available, which the window shows as "6 KB".
devsim::HandheldLocation ZelLocation(std::uint8_t kind, const std::string& name) {
  devsim::HandheldLocation location;
  location.kind = kind;
  location.name = name;
  location.freeBytes = 5000;
  location.mapImage.assign(1000, 0x11);
  return location;
}

TEST(PocketPc, TheOptionsWindowListsTheLocationsOfTheKindAndTheRememberedOneIsChosen) {
  ppd::test::HandheldFolder_t folder;
  // The location of kind 2 stands between the two of kind 1, so the filter shows: "Storage Card"
  // is third here but row 1 in the window.
  folder.handheld.locations = {ZelLocation(1, "Main Memory"), ZelLocation(2, "POI"), ZelLocation(1, "Storage Card")};
  ListWindows_t windows;
  kdx::PocketPD_t device;
  EXPECT_TRUE(device.OptionsDialogIsEmpty());
  EXPECT_FALSE(device.GetMapMemorySize().IsSet());
  EXPECT_FALSE(device.HasTransferOptions(kdx::TransferKinds_t{2, 3, 4}));
  kdx::GetDeviceSettings().ppdLocation.Set(L"Storage Card");
  device.CreateOptionsDialog({0, 2}, nullptr);
  ASSERT_NE(windows.last, nullptr);
  ASSERT_EQ(windows.last->rows.rows.size(), 2u);
  EXPECT_EQ(windows.last->rows.selected, std::optional<std::size_t>(1));
  EXPECT_EQ(windows.last->rows.rows[1].second, L"6 KB");
  ASSERT_TRUE(device.GetMapMemorySize().IsSet());
  EXPECT_EQ(device.GetMapMemorySize().Get(), 6000u);
  device.UpdateOptionsDialog({1}, nullptr);
  EXPECT_FALSE(windows.last->IsListEnabled());
  device.UpdateOptionsDialog({0}, nullptr);
  EXPECT_TRUE(windows.last->IsListEnabled());
}

// Transfer kind 24 lists the locations of kind 2, so "Main Memory" is left out, and a remembered
// name that matches no row falls back to row 0.
TEST(PocketPc, AnUnknownRememberedNameChoosesTheFirstRowAndKind24AsksForKind2) {
  ppd::test::HandheldFolder_t folder;
  folder.handheld.locations = {ZelLocation(1, "Main Memory"), ZelLocation(2, "POI"), ZelLocation(2, "POI card")};
  ListWindows_t windows;
  kdx::GetDeviceSettings().ppdLocation.Set(L"Gone");
  kdx::PocketPD_t device;
  device.CreateOptionsDialog({24}, nullptr);
  ASSERT_EQ(windows.last->rows.rows.size(), 2u);
  EXPECT_EQ(windows.last->rows.rows[0].first, L"POI");
  EXPECT_EQ(windows.last->rows.selected, std::optional<std::size_t>(0));
}

}  // namespace
