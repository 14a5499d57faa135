// The mass-storage unit's own transfers over folders standing for drives:
// its user-data file pieces, the REZ-or-GPX send and the newer-file receive,
// the dialog-form receive with its empty-unit messages, overlay files and
// raster imagery, and the fitness history read as tracks.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Namespaces.h"
#include "kdx/core/KDX_DevicePath.h"
#include "kdx/core/KDX_MSTORTransfer.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "kdx/tests/KDX_UserDataSample.h"
#include "kml/KML_Schemas.h"
#include "mapkit/MapKitJnx.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_KmlOverlayData.h"
#include "win/WIN_ResourceString.h"

namespace {

namespace fs = std::filesystem;
using kdxtest::Drive_t;
using kdxtest::FaultyFiles_t;
using Kinds = kdx::DataKinds_t;

// These strings are the identifiers a description gives its files, and the same text comes back as
// the id argument of the reader's lookups. The GPX and SWX ones are the XML namespaces converted
// to UTF-8, while the REZ one is a plain phrase with spaces in it.
const std::string kGpxFormat = glo::ToUtf8(gpxex::kGpx11Namespace);
const std::string kRezFormat = "REZ 1.1 Default";
const std::string kSwxFormat = glo::ToUtf8(gpxex::kSwxNamespace);

// Loads the text from the resources, so an expectation built on it follows the string table. Where
// a message carries a detail, the tests append that detail directly to this text.
std::wstring UnitDataText(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }

// Builds one file entry of a data type. A missing path describes an entry without a folder, and a
// missing baseName one that names no particular file, as the history and imagery folders use it.
// The direction defaults to both ways, so an entry that is only read from the unit must say so.
devfile::File UnitDataFile(const std::string& identifier, const std::optional<std::string>& path,
                       const std::optional<std::string>& baseName, const std::string& extension,
                       const std::string& direction = "InputOutput") {
  devfile::File f;
  f.identifier = identifier;
  f.path = path;
  f.baseName = baseName;
  f.extension = extension;
  f.direction = direction;
  return f;
}

// The display name matters: the message about free space is expected to quote "Trail Unit". An
// empty list gives a unit that declares no data types, which is enough for SendUserDataFile
// because its caller supplies the target path.
devfile::Description UnitWith(std::vector<devfile::DataType> dataTypes) {
  devfile::Description d;
  d.displayName = "Trail Unit";
  d.dataTypes = std::move(dataTypes);
  return d;
}

// The reader of the description with chosen locations hidden: a description
// that names a format for a data type but gives no place for it.
class HidingReader_t : public kdx::KorvexDeviceFileIntf_t {
 public:
  // Release() hands the inner reader over to the unique_ptr, so this object is its single owner
  // and frees it on destruction.
  HidingReader_t(glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t> inner, std::set<std::wstring> hidden)
      : m_inner(inner.Release()), m_hidden(std::move(hidden)) {}
  glo::Optional_t<std::wstring> GetAppPath() const override { return m_inner->GetAppPath(); }
  // Passed on unfiltered, like SupportsFormat below. A hidden entry must still count as a declared
  // format; otherwise the tests would exercise a unit lacking the format instead of one lacking
  // its location.
  const std::set<int>& GetDataTypes(const FormatTable_t& formats) override { return m_inner->GetDataTypes(formats); }
  std::uint16_t GetSoftwareVersionOf(const std::wstring& p) const override { return m_inner->GetSoftwareVersionOf(p); }
  glo::Optional_t<std::wstring> GetDisplayName() const override { return m_inner->GetDisplayName(); }
  void SetDisplayName(const std::wstring& name) override { m_inner->SetDisplayName(name); }
  std::wstring GetUpdateFilePath(const std::wstring& p, const std::wstring& f, const std::wstring& n) const override {
    return m_inner->GetUpdateFilePath(p, f, n);
  }
  // Hiding does not reach this lookup or FindFiles. The call runs on the inner reader, which knows
  // nothing of m_hidden, so a hidden location can still be found through either of them.
  Paths_t GetFirstFilePaths(const std::wstring& type, const std::vector<std::wstring>& ids, const std::wstring& folder,
                            const std::wstring& base, std::int32_t direction) const override {
    return m_inner->GetFirstFilePaths(type, ids, folder, base, direction);
  }
  Paths_t FindFiles(const std::wstring& type, const std::wstring& id, const std::wstring& folder,
                    const std::wstring& base, std::int32_t direction,
                    const kdx::MSTORTransferIntf_t& strategy) const override {
    return m_inner->FindFiles(type, id, folder, base, direction, strategy);
  }
  Paths_t GetFilePaths(const std::wstring& type, const std::wstring& id, const std::wstring& folder,
                       const std::wstring& base, std::int32_t direction) const override {
    // The key is the type, one space and the identifier, compared whole, so spaces inside an
    // identifier do no harm: "GPSData" with "REZ 1.1 Default" matches the entry "GPSData REZ 1.1
    // Default". A match returns no paths whatever the folder, base name or direction.
    if (m_hidden.count(type + L" " + id)) return {};
    return m_inner->GetFilePaths(type, id, folder, base, direction);
  }
  glo::Optional_t<std::wstring> GetUpdatePartNumber(const std::wstring& f, const std::wstring& n) const override {
    return m_inner->GetUpdatePartNumber(f, n);
  }
  glo::Optional_t<std::wstring> GetUpdateFileLocation(const std::wstring& p) const override {
    return m_inner->GetUpdateFileLocation(p);
  }
  std::wstring GetDescription() const override { return m_inner->GetDescription(); }
  std::uint16_t GetSoftwareVersion() const override { return m_inner->GetSoftwareVersion(); }
  std::wstring GetPartNumber() const override { return m_inner->GetPartNumber(); }
  ioa::ProductInventory_t GetProductInventory() const override { return m_inner->GetProductInventory(); }
  std::uint32_t GetUnitId() const override { return m_inner->GetUnitId(); }
  Paths_t GetFileIdentifiers(const std::wstring& type, std::int32_t direction) const override {
    return m_inner->GetFileIdentifiers(type, direction);
  }
  const xml::WildcardPtr_t* GetDocument() const override { return m_inner->GetDocument(); }
  glo::Optional_t<std::wstring> GetUpdateFolder(const std::wstring& n) const override {
    return m_inner->GetUpdateFolder(n);
  }
  glo::Optional_t<std::wstring> GetDataTypeFolder(const std::wstring& t) const override {
    return m_inner->GetDataTypeFolder(t);
  }
  bool SupportsFormat(const std::wstring& type, std::int32_t direction, const std::wstring& id) const override {
    return m_inner->SupportsFormat(type, direction, id);
  }
  glo::Optional_t<mstorcm1::CustomMapsExtension_t> GetCustomMapsExtension() const override {
    return m_inner->GetCustomMapsExtension();
  }

 private:
  std::unique_ptr<kdx::KorvexDeviceFileIntf_t> m_inner;
  std::set<std::wstring> m_hidden;
};

// Wraps each reader it creates in a HidingReader_t with its own copy of the hidden set. Changing
// the set later therefore leaves readers already created as they were. With an empty set the real
// reader's answers pass through unchanged.
struct HidingFactory_t : kdx::KorvexDeviceFileFactoryIntf_t {
  glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t> Create(const std::wstring& path) const override {
    return glo::AutoPtr_t<kdx::KorvexDeviceFileIntf_t>(
        new HidingReader_t(kdx::KorvexDeviceFileFactory_t().Create(path), hidden));
  }
  std::set<std::wstring> hidden;
};

// A unit on a folder with its description, the seam with devsim's faults
// in front, and what a worker hands the unit's operations.
struct UnitDataRig_t {
  // The hidden set has to be in place before the unit is constructed, since the unit is given this
  // factory then and a reader keeps the set it was created with.
  explicit UnitDataRig_t(const devfile::Description& d, std::set<std::wstring> hidden = {}) {
    factory.hidden = std::move(hidden);
    // A small unit: a user-data image is laid out for the space at hand.
    files.freeSpace = 4'000'000;
    // Describe writes the description into the drive folder and returns its path, so the file
    // exists before the unit's constructor runs. The unit also receives the address of files,
    // which lets a test change the faults or the free space afterwards.
    unit = std::make_unique<kdx::KorvexMassStorage_t>(drive.Root(), L"Unit", drive.Describe(d), factory, &files);
  }
  std::string Read(const std::string& relative) const { return vdtest::ReadFileBytes(drive.dir / relative); }
  bool Has(const std::string& relative) const { return fs::exists(drive.dir / relative); }

  // The order of these members matters. They are destroyed in reverse, so unit goes first, while
  // the drive folder, the file seam and the factory it was given are still alive.
  Drive_t drive;
  FaultyFiles_t files;
  HidingFactory_t factory;
  std::unique_ptr<kdx::KorvexMassStorage_t> unit;
  thr::CancelRequestedFunctor_t cancel;
  kdxtest::RecordingProgress_t progress;
  kdxtest::RecordingMessageBox_t messages;
};

// The kinds are plain numbers. As the dialog messages further down pair them, 0 is maps, 1
// waypoints, 3 routes and 4 tracks.
const Kinds kAllUserData = kdxtest::kAllUserData;

// The type name here is also the first half of the keys that hide a location, so the two spellings
// have to agree.
devfile::DataType GpsDataType(std::vector<devfile::File> files) { return {"GPSData", std::move(files)}; }


// ---------------------------------------------------------------------------
// The user-data file pieces.

TEST(MassStorageUserData, TheTargetsExtensionInAnyCaseChoosesTheFormatAndAnyOtherIsAFailedCheck) {
  const auto db = kdxtest::UserDataSample();
  for (const char* name : {"Current.GPX", "Current.gpx", "Current.REZ", "current.rez"}) {
    SCOPED_TRACE(name);
    UnitDataRig_t rig(UnitWith({}));
    rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, rig.progress, rig.messages,
                               rig.drive.Root() + L"Korvex/GPX/" + glo::FromUtf8(name));
    // Two letters are enough to tell the formats apart, because "Current" contains neither "EZ"
    // nor "ez". "Current.REZ" matches the first search, "current.rez" the second, and the two GPX
    // names match neither.
    const bool rez = std::string(name).find("EZ") != std::string::npos || std::string(name).find("ez") != std::string::npos;
    const auto back = kdxtest::ReadUserDataBack(rig.drive.dir / "Korvex/GPX" / name, rez);
    EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A"))));
    EXPECT_TRUE(back->HasWaypoint(vdb::WaypointId_t(vdb::Name_t(L"B"))));
    EXPECT_EQ(back->GetRoutes().size(), 1u);
    EXPECT_EQ(back->GetTracks().size(), 1u);
    EXPECT_TRUE(back->GetWaypoints().begin()->second.proximity.IsSet());
    EXPECT_TRUE(rig.messages.shown.empty());
    EXPECT_EQ(rig.progress.Phases().back(), 15);
  }
  UnitDataRig_t rig(UnitWith({}));
  // The check has to fail before anything is stored under the target name, so the test looks for
  // the file as well as the exception.
  EXPECT_THROW(rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, rig.progress, rig.messages,
                                          rig.drive.Root() + L"Korvex/GPX/Current.txt"),
               glo::Assert_t);
  EXPECT_FALSE(rig.Has("Korvex/GPX/Current.txt"));
}

// The cancel is raised from inside the send, through the progress object, so it lands at a known
// step without a second thread. A cancelled send returns normally: no exception, no message, and
// the old file's bytes intact.
TEST(MassStorageUserData, ACancelWhileTheFileIsCopiedLeavesTheUnitsOldFileAndNothingElse) {
  const auto db = kdxtest::UserDataSample();
  UnitDataRig_t rig(UnitWith({}));
  rig.drive.Write("Korvex/GPX/Current.gpx", "old file");
  // The user stops as the copy begins.
  struct Cancelling_t : kdxtest::RecordingProgress_t {
    // The base call comes first so that the phase is still recorded. The signal is then set before
    // SetPhase returns, which means the copy that follows already finds the cancel raised.
    void SetPhase(ioa::Phase_t phase, unsigned total) override {
      kdxtest::RecordingProgress_t::SetPhase(phase, total);
      if (phase == ioa::Phase_t::kMapData) cancel->Signal();
    }
    // Null until the test points it at the rig's cancel object. That must happen before the send,
    // since SetPhase dereferences it without a check.
    thr::CancelRequested_t* cancel = nullptr;
  } progress;
  progress.cancel = &rig.cancel;
  rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, progress, rig.messages,
                             rig.drive.Root() + L"Korvex/GPX/Current.gpx");
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.Read("Korvex/GPX/Current.gpx"), "old file");
  // The old file must be the folder's sole entry, which rules out a partly written file left
  // beside it under another name.
  EXPECT_EQ(rig.drive.List("Korvex/GPX"), (std::vector<std::string>{"Current.gpx"}));
  // Allows for a send that had already created a working file and removes it, as well as for one
  // that stopped earlier and has nothing to remove.
  EXPECT_TRUE(rig.files.removed.size() <= 1u);
}

TEST(MassStorageUserData, AFileLargerThanTheFreeSpaceShows5747NamingTheUnitAndAFailedWriteShows8436) {
  const auto db = kdxtest::UserDataSample();
  {
    UnitDataRig_t rig(UnitWith({}));
    // Setting this after the unit was built still works, because the seam reads the value each
    // time it is asked. Ten bytes are too few for any GPX file.
    rig.files.freeSpace = 10;
    // The send reports the trouble itself and then throws ExitThread_t to end the work. A caller
    // that catches it should not show a second message, and the count of one below holds the send
    // to that.
    EXPECT_THROW(rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, rig.progress, rig.messages,
                                            rig.drive.Root() + L"Korvex/GPX/Current.gpx"),
                 glo::ExitThread_t);
    ASSERT_EQ(rig.messages.shown.size(), 1u);
    EXPECT_EQ(rig.messages.shown[0].text,
              L"There is not enough free disk space on Trail Unit.\nPlease free up some space and try again.");
    EXPECT_EQ(rig.messages.shown[0].flags, 0x30u);
    EXPECT_FALSE(rig.Has("Korvex/GPX/Current.gpx"));
  }
  UnitDataRig_t rig(UnitWith({}));
  // The fault makes the seam throw a FileError_t from a write, with EIO translated to a Win32
  // code. The expected text shows the result: message 8436 followed directly by the system's text
  // for kErrorGenFailure.
  rig.files.faults.FailWrite(1, EIO);
  EXPECT_THROW(rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, rig.progress, rig.messages,
                                          rig.drive.Root() + L"Korvex/GPX/Current.gpx"),
               glo::ExitThread_t);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, UnitDataText(8436) + win::GetSystemErrorText(win::kErrorGenFailure));
}

// ---------------------------------------------------------------------------
// The unit's sends.

TEST(MassStorageUserData, MapsAloneMakeBothUserDataSendsReturnAtOnce) {
  const auto db = kdxtest::UserDataSample();
  UnitDataRig_t rig(UnitWith({GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx")})}));
  kdxtest::RecordingDialog_t dialog;
  // The first call is the phased form, which reports through a progress object, and the second is
  // the dialog form. Their trailing arguments come in a different order, so take care when
  // changing one into the other.
  rig.unit->Send(*db, Kinds{0}, rig.cancel, rig.progress, rig.messages);
  rig.unit->Send(*db, Kinds{0}, dialog, rig.messages, rig.cancel);
  // The seam records a path before it tries to create the file, so an empty list means that no
  // creation was even attempted.
  EXPECT_TRUE(rig.files.created.empty());
  EXPECT_TRUE(rig.progress.Phases().empty());
  EXPECT_TRUE(rig.messages.shown.empty());
  EXPECT_EQ(rig.drive.List("Korvex"), (std::vector<std::string>{"KorvexDevice.xml"}));
}

TEST(MassStorageUserData, TheUnitsSendPrefersRezAndAGpsDataEntryWithoutItsLocationSendsNothing) {
  const auto db = kdxtest::UserDataSample();
  // GPX is listed first on purpose: a send that simply took the first entry would write GPX, so
  // the REZ result shows that the preference does not come from the description's order.
  const devfile::DataType both =
      GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx"), UnitDataFile(kRezFormat, "Korvex/REZ", "Current", "rez")});
  {
    UnitDataRig_t rig(UnitWith({both}));
    rig.unit->Send(*db, kAllUserData, rig.cancel, rig.progress, rig.messages);
    EXPECT_EQ(kdxtest::ReadUserDataBack(rig.drive.dir / "Korvex/REZ/Current.rez", true)->GetRoutes().size(), 1u);
    EXPECT_FALSE(rig.Has("Korvex/GPX"));
  }
  {
    UnitDataRig_t rig(UnitWith({GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx")})}));
    rig.unit->Send(*db, kAllUserData, rig.cancel, rig.progress, rig.messages);
    EXPECT_EQ(kdxtest::ReadUserDataBack(rig.drive.dir / "Korvex/GPX/Current.gpx", false)->GetRoutes().size(), 1u);
    // The dialog form writes GPX only.
    kdxtest::RecordingDialog_t dialog;
    // The phased send has just written this same file. Removing it makes sure that the track read
    // back below came from the dialog form.
    fs::remove(rig.drive.dir / "Korvex/GPX/Current.gpx");
    rig.unit->Send(*db, kAllUserData, dialog, rig.messages, rig.cancel);
    EXPECT_EQ(kdxtest::ReadUserDataBack(rig.drive.dir / "Korvex/GPX/Current.gpx", false)->GetTracks().size(), 1u);
  }
  {
    // REZ still counts as supported here but has no location. The send settles on REZ and stops
    // silently; it does not fall back to GPX, although that entry has a usable place.
    UnitDataRig_t rig(UnitWith({both}), {L"GPSData REZ 1.1 Default"});
    rig.unit->Send(*db, kAllUserData, rig.cancel, rig.progress, rig.messages);
    EXPECT_TRUE(rig.files.created.empty());
    EXPECT_TRUE(rig.messages.shown.empty());
  }
  // This unit declares GPSData in neither REZ nor GPX. Unlike the missing location above, that is
  // an error thrown to the caller, and it is caught by hand so that its text can be compared.
  UnitDataRig_t rig(UnitWith({{"GPSData", {UnitDataFile("KPI0.0", "Korvex/POI", "Current", "kpi")}}}));
  try {
    rig.unit->Send(*db, kAllUserData, rig.cancel, rig.progress, rig.messages);
    ADD_FAILURE() << "no failure";
  } catch (const glo::CommunicationsError_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Device does not support any known file formats");
  }
}

// ---------------------------------------------------------------------------
// The unit's receives.

TEST(MassStorageUserData, WithBothFormatsTheNewerFileIsReadTheGpxOneOnEqualTimesAndTheOnePresentAlone) {
  const auto db = kdxtest::UserDataSample();
  const devfile::DataType both =
      GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx"), UnitDataFile(kRezFormat, "Korvex/REZ", "Current", "rez")});
  // The trace below prints these as numbers: 0 for both files, 1 for REZ alone and 2 for GPX
  // alone.
  enum Present_t { kBoth, kRezOnly, kGpxOnly };
  const struct {
    Present_t present;
    int rezNewerBy;  // seconds
    bool readsRez;
  } cases[] = {{kBoth, 10, true}, {kBoth, 0, false}, {kBoth, -10, false}, {kRezOnly, 0, true}, {kGpxOnly, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "present " << c.present << " rez newer by " << c.rezNewerBy);
    UnitDataRig_t rig(UnitWith({both}));
    // The REZ file holds the waypoints only, the GPX file the track only.
    const std::wstring rez = rig.drive.Root() + L"Korvex/REZ/Current.rez";
    const std::wstring gpx = rig.drive.Root() + L"Korvex/GPX/Current.gpx";
    // Different contents reveal which file was read. The REZ file gives two waypoints and no
    // track, the GPX file no waypoints and one track, and a merge of both would fail one of the
    // counts.
    if (c.present != kGpxOnly) rig.unit->SendUserDataFile(*db, Kinds{1}, rig.cancel, rig.progress, rig.messages, rez);
    if (c.present != kRezOnly) rig.unit->SendUserDataFile(*db, Kinds{4}, rig.cancel, rig.progress, rig.messages, gpx);
    // Both times derive from this one reading, so an offset of 0 makes them exactly equal; two
    // readings of the clock could differ. They are set after the sends, because writing a file
    // changes its time.
    const auto now = fs::file_time_type::clock::now();
    if (c.present != kGpxOnly) fs::last_write_time(rig.drive.dir / "Korvex/REZ/Current.rez", now + std::chrono::seconds(c.rezNewerBy));
    if (c.present != kRezOnly) fs::last_write_time(rig.drive.dir / "Korvex/GPX/Current.gpx", now);
    vdb::Database_t received(vdb::Name_t(L""), 32);
    rig.unit->Receive(received, kAllUserData, rig.cancel, rig.progress, rig.messages);
    EXPECT_EQ(received.GetWaypoints().size(), c.readsRez ? 2u : 0u);
    EXPECT_EQ(received.GetTracks().size(), c.readsRez ? 0u : 1u);
    EXPECT_TRUE(rig.messages.shown.empty());
  }
}

TEST(MassStorageUserData, AUnitWithoutTheFileReportsNothingInThePhasedFormAnd5762To5765InTheDialogForm) {
  UnitDataRig_t rig(UnitWith({GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx")})}));
  vdb::Database_t received(vdb::Name_t(L""), 32);
  rig.unit->Receive(received, kAllUserData, rig.cancel, rig.progress, rig.messages);
  EXPECT_TRUE(received.IsEmpty());
  EXPECT_TRUE(rig.messages.shown.empty());
  // The wording follows the number of kinds asked for: one stands alone, two are joined by "or",
  // and three or more take commas with "or" before the last. The dialog form shows the text and
  // then throws ExitThread_t, where the phased form returned quietly with an empty database.
  const struct {
    Kinds kinds;
    std::wstring text;
  } cases[] = {
      {{0}, L"The selected device has no maps on it."},
      {{1, 4}, L"The selected device has no waypoints or tracks on it."},
      {{1, 3, 4}, L"The selected device has no waypoints, routes, or tracks on it."},
      {{0, 1, 3, 4}, L"The selected device has no maps, waypoints, routes, or tracks on it."},
  };
  for (const auto& c : cases) {
    kdxtest::RecordingMessageBox_t messages;
    kdxtest::RecordingDialog_t dialog;
    EXPECT_THROW(rig.unit->Receive(c.kinds, dialog, messages, rig.cancel), glo::ExitThread_t);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, c.text);
    EXPECT_EQ(messages.shown[0].flags, 0x30u);
  }
  // With the file there, the dialog form brings it back.
  const auto db = kdxtest::UserDataSample();
  rig.unit->SendUserDataFile(*db, kAllUserData, rig.cancel, rig.progress, rig.messages,
                             rig.drive.Root() + L"Korvex/GPX/Current.gpx");
  kdxtest::RecordingDialog_t dialog;
  // The file was sent with its route, but only kinds 1 and 4 are asked for, so the route is
  // dropped on receive. The dialog is left open for the caller to close.
  const glo::SmartPtr_t<vdb::Database_t> back = rig.unit->Receive(Kinds{1, 4}, dialog, rig.messages, rig.cancel);
  EXPECT_EQ(back->GetWaypoints().size(), 2u);
  EXPECT_EQ(back->GetRoutes().size(), 0u);
  EXPECT_EQ(back->GetTracks().size(), 1u);
  EXPECT_FALSE(dialog.Closed());
}

// A fitness log of one activity with the points' latitudes.
std::string FitnessLogText(const std::string& id, const std::vector<std::string>& latitudes) {
  std::string points;
  // The first character of each latitude doubles as the seconds digit, so "3" gives the time
  // 00:00:03. Latitudes must therefore start with a digit, and they should ascend if the points
  // are to run forward in time.
  for (const std::string& lat : latitudes)
    points += "<Trackpoint><Time>2010-01-01T00:00:0" + lat.substr(0, 1) + "Z</Time><Position><LatitudeDegrees>" +
              lat + "</LatitudeDegrees><LongitudeDegrees>2</LongitudeDegrees></Position></Trackpoint>";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StridewayDatabase xmlns=\"" + kSwxFormat +
         "\"><Activities><Activity Sport=\"Running\"><Id>" + id +
         "</Id><Lap><TotalTimeSeconds>5</TotalTimeSeconds><Track>" + points +
         "</Track></Lap></Activity></Activities></StridewayDatabase>\n";
}

TEST(MassStorageUserData, FitnessHistoryAddsTheTracksOfEveryLogAndWithoutItsLocationShows8436) {
  // The history entry has no base name, so the folder's logs are found by extension and may have
  // any name. Its direction is from the unit only.
  const devfile::Description d = UnitWith({GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx")}),
                                       {"FitnessHistory", {UnitDataFile(kSwxFormat, "Korvex/History", std::nullopt, "swx",
                                                                    "OutputFromUnit")}}});
  const auto db = kdxtest::UserDataSample();
  {
    UnitDataRig_t rig(d);
    ASSERT_EQ(rig.unit->GetSupportedTransfers().count(19), 1u);
    // The GPX file gets waypoints alone, so every track received below must come from the logs:
    // two files give two tracks, with 2 + 3 = 5 points.
    rig.unit->SendUserDataFile(*db, Kinds{1}, rig.cancel, rig.progress, rig.messages,
                               rig.drive.Root() + L"Korvex/GPX/Current.gpx");
    rig.drive.Write("Korvex/History/run1.swx", FitnessLogText("2010-01-01T00:00:00Z", {"1", "2"}));
    rig.drive.Write("Korvex/History/run2.swx", FitnessLogText("2010-02-01T00:00:00Z", {"3", "4", "5"}));
    vdb::Database_t received(vdb::Name_t(L""), 32);
    rig.unit->Receive(received, Kinds{1, 4}, rig.cancel, rig.progress, rig.messages);
    EXPECT_EQ(received.GetWaypoints().size(), 2u);
    ASSERT_EQ(received.GetTracks().size(), 2u);
    std::size_t points = 0;
    for (const auto& track : received.GetTracks()) points += track.second.GetPointCount();
    EXPECT_EQ(points, 5u);
    // Waypoints alone read no history.
    vdb::Database_t waypoints(vdb::Name_t(L""), 32);
    rig.unit->Receive(waypoints, Kinds{1}, rig.cancel, rig.progress, rig.messages);
    EXPECT_TRUE(waypoints.GetTracks().empty());
  }
  // The format is still declared but its folder is hidden. Asking for tracks then fails with 8436
  // and no detail, although the GPX file could be read; a send whose location is hidden does
  // nothing instead.
  UnitDataRig_t rig(d, {L"FitnessHistory " + std::wstring(gpxex::kSwxNamespace)});
  rig.unit->SendUserDataFile(*db, Kinds{1}, rig.cancel, rig.progress, rig.messages,
                             rig.drive.Root() + L"Korvex/GPX/Current.gpx");
  vdb::Database_t received(vdb::Name_t(L""), 32);
  EXPECT_THROW(rig.unit->Receive(received, Kinds{1, 4}, rig.cancel, rig.progress, rig.messages), glo::ExitThread_t);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  EXPECT_EQ(rig.messages.shown[0].text, UnitDataText(8436));
}

// A unit's history folder or imagery folder holding a link to a file outside
// the unit: the file outside is not read, the transfer names the link in
// 8436's detail, and nothing of what the folder holds beside it is taken as
// though the transfer had been whole.
TEST(MassStorageUserData, ALinkAmongTheFitnessLogsOrTheImageryIsRefusedByNameAndNothingOutsideIsRead) {
  const fs::path outside = vdtest::MakeTempDir("outside-unit");
  const std::string log = FitnessLogText("2011-03-01T00:00:00Z", {"7", "8"});
  mapkit::Jnx jnx;
  jnx.text1 = "Outside";
  jnx.tiles = {{1, 0, 64, 64, "tile", std::nullopt, "t.jpg", std::string("\xFF\xD8jpeg", 6)}};
  vdtest::WriteFileBytes(outside / "private.swx", log);
  vdtest::WriteFileBytes(outside / "private.jnx", mapkit::JnxBytes(jnx));
  const devfile::Description d =
      UnitWith({GpsDataType({UnitDataFile(kGpxFormat, "Korvex/GPX", "Current", "gpx")}),
                {"FitnessHistory", {UnitDataFile(kSwxFormat, "Korvex/History", std::nullopt, "swx", "OutputFromUnit")}},
                {"Hawkview", {UnitDataFile("JNX", "Korvex/Hawkview", std::nullopt, "jnx")}}});
  const auto db = kdxtest::UserDataSample();
  UnitDataRig_t rig(d);
  rig.unit->SendUserDataFile(*db, Kinds{1}, rig.cancel, rig.progress, rig.messages,
                             rig.drive.Root() + L"Korvex/GPX/Current.gpx");
  // A good log and a good image lie beside the links, so an empty result cannot be put down to an
  // empty folder. They hold the same content as the files outside.
  rig.drive.Write("Korvex/History/run1.swx", log);
  rig.drive.Write("Korvex/Hawkview/Alps.jnx", mapkit::JnxBytes(jnx));
  fs::create_symlink(outside / "private.swx", rig.drive.dir / "Korvex/History/run2.swx");
  fs::create_symlink(outside / "private.jnx", rig.drive.dir / "Korvex/Hawkview/Peek.jnx");

  vdb::Database_t received(vdb::Name_t(L""), 32);
  EXPECT_THROW(rig.unit->Receive(received, Kinds{1, 4}, rig.cancel, rig.progress, rig.messages), glo::ExitThread_t);
  ASSERT_EQ(rig.messages.shown.size(), 1u);
  const std::wstring link = rig.drive.Root() + L"Korvex/History/run2.swx";
  // The detail is the link's own path in the unit, in quotes, then a space and the kIsLink text.
  // The path of the file it points to does not appear.
  EXPECT_EQ(rig.messages.shown[0].text, UnitDataText(8436) + L"\"" + link + L"\" " + kdx::kIsLink);
  // Even run1.swx, a regular file, must leave no track behind: a refused link fails the history as
  // a whole.
  EXPECT_TRUE(received.GetTracks().empty());

  vdb::Database_t imagery(vdb::Name_t(L""), 32);
  try {
    // This receive takes no message box, so the trouble reaches the caller as an exception with
    // the detail inside, where the user-data receive shows it and throws ExitThread_t.
    rig.unit->ReceiveRasterImagery(imagery, rig.cancel, rig.progress);
    ADD_FAILURE() << "the link was read";
  } catch (const kdx::MSTORTroubleCommunicating_t& e) {
    EXPECT_EQ(e.GetDetail(), L"\"" + rig.drive.Root() + L"Korvex/Hawkview/Peek.jnx\" " + kdx::kIsLink);
  }
  // Alps.jnx was written from the same data as the linked file, so both carry the text "Outside".
  // Keeping either one would fail here, and an empty database passes.
  for (const auto& [key, overlay] : imagery.GetKmlOverlays())
    EXPECT_NE(overlay.jnxMetadata.Get().text1, L"Outside");
  EXPECT_EQ(vdtest::ReadFileBytes(outside / "private.swx"), log);
}

// ---------------------------------------------------------------------------
// Overlays.

vdb::KmlOverlayData_t KmzOverlayOf(const fs::path& image) {
  // The image is just the eight-byte PNG signature and a word, not a picture that can be decoded.
  // The tests check the name and the opening bytes of the archive made from it.
  vdtest::WriteFileBytes(image, std::string("\x89PNG\r\n\x1a\n", 8) + "tile");
  vdb::KmlGroundOverlay_t ground;
  ground.icon = vdb::KmlGroundOverlay_t::Icon_t{};
  ground.SetImage(image.wstring(), false, false);
  // A ground overlay with empty metadata is what SendCustomMaps is expected to write.
  // RasterOverlayOf below builds the opposite, metadata without ground overlays, for
  // SendRasterImagery.
  return vdb::KmlOverlayData_t({ground}, {});
}

vdb::KmlOverlayData_t RasterOverlayOf() {
  vdb::KmlOverlayData_t::JnxMetadata_t metadata;
  metadata.text1 = L"raster";
  metadata.number = 3;
  metadata.bounds = geo::Box_t(geo::Position_t(1 << 21, 1 << 21), geo::Position_t(1 << 20, 1 << 20));
  return vdb::KmlOverlayData_t({}, metadata);
}

TEST(MassStorageOverlays, AnOverlayGoesUnderItsOwnNameToTheDescriptionsFolderOrKorvexAndComesBackFromHawkview) {
  const fs::path images = vdtest::MakeTempDir("overlay-images");
  vdb::Database_t db(vdb::Name_t(L""), 32);
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Lake Map")), KmzOverlayOf(images / "lake.png"));
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Hills")), RasterOverlayOf());
  const std::string kml = glo::ToUtf8(kml::kKml22Namespace);
  // Each row gives the folders in the description and where the files must land. Without a folder
  // both go straight into Korvex, and the overlay's name is kept as it is, space included: "Lake
  // Map" becomes "Lake Map.kmz".
  const struct {
    std::optional<std::string> customFolder;
    std::string customAt;
    std::optional<std::string> rasterFolder;
    std::string rasterAt;
  } cases[] = {{"Korvex/CustomMaps", "Korvex/CustomMaps/Lake Map.kmz", "Korvex/Hawkview", "Korvex/Hawkview/Hills.jnx"},
               {std::nullopt, "Korvex/Lake Map.kmz", std::nullopt, "Korvex/Hills.jnx"}};
  for (const auto& c : cases) {
    UnitDataRig_t rig(UnitWith({{"CustomMaps", {UnitDataFile(kml, c.customFolder, std::nullopt, "kmz")}},
                        {"Hawkview", {UnitDataFile("JNX", c.rasterFolder, std::nullopt, "jnx")}}}));
    rig.unit->SendCustomMaps(db, rig.cancel, rig.progress);
    rig.unit->SendRasterImagery(db, rig.cancel, rig.progress);
    EXPECT_TRUE(rig.Has(c.customAt)) << c.customAt;
    EXPECT_TRUE(rig.Has(c.rasterAt)) << c.rasterAt;
    // A KMZ file is a zip archive, and those begin with the letters "PK".
    EXPECT_EQ(rig.Read(c.customAt).substr(0, 2), "PK");
    // Each of the two sends reports phases 12 and 15. This has to be checked before the receive,
    // which adds phases of its own to the same recorder.
    EXPECT_EQ(rig.progress.Phases(), (std::vector<int>{12, 15, 12, 15}));
    vdb::Database_t received(vdb::Name_t(L""), 32);
    rig.unit->ReceiveRasterImagery(received, rig.cancel, rig.progress);
    // In the second row both files share the Korvex folder, yet one overlay comes back: the
    // receive takes the .jnx file and leaves the .kmz alone.
    ASSERT_EQ(received.GetKmlOverlays().size(), 1u);
    EXPECT_EQ(received.GetKmlOverlays().begin()->second.jnxMetadata.Get().text1, L"raster");
  }
}

TEST(MassStorageOverlays, AHawkviewFolderWithoutJnxFilesGivesNothingAndACancelCreatesNoFile) {
  UnitDataRig_t rig(UnitWith({{"Hawkview", {UnitDataFile("JNX", "Korvex/Hawkview", std::nullopt, "jnx")}}}));
  rig.drive.Write("Korvex/Hawkview/readme.txt", "no overlays");
  vdb::Database_t received(vdb::Name_t(L""), 32);
  rig.unit->ReceiveRasterImagery(received, rig.cancel, rig.progress);
  EXPECT_TRUE(received.GetKmlOverlays().empty());
  // An empty result still runs through both phases, so a progress display is brought to its end
  // even when there is nothing to read.
  EXPECT_EQ(rig.progress.Phases(), (std::vector<int>{12, 15}));

  vdb::Database_t db(vdb::Name_t(L""), 32);
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"One")), RasterOverlayOf());
  db.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Two")), RasterOverlayOf());
  // The signal is raised before the send begins, so neither of the two overlays may be started.
  // The send returns without throwing, and the signal stays set, so any transfer added after this
  // point would need a fresh one.
  rig.cancel.Signal();
  rig.unit->SendRasterImagery(db, rig.cancel, rig.progress);
  EXPECT_TRUE(rig.files.created.empty());
  EXPECT_EQ(rig.drive.List("Korvex/Hawkview"), (std::vector<std::string>{"readme.txt"}));
}

}  // namespace
