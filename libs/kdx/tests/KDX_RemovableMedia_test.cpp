// Plain removable media: the device's own operations, the transfer worker's
// send and receive on a folder standing for the medium (with devsim's file
// faults in front), the copies to the medium and their failures. The worker
// runs on the test's thread over recorders standing in for its proxies.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dio/DIO_AccessPoint.h"
#include "err/ERR_RecordingReporter.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "kdx/core/KDX_Exception.h"
#include "kdx/transfer/KDX_MSDTransfer.h"
#include "kdx/devices/KDX_RemovableMedia.h"
#include "kdx/devices/KDX_RemovableMediaUtils.h"
#include "kdx/devices/KDX_RemovableMediaXferThread.h"
#include "kdx/transfer/KDX_TransferFrame.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "kdx/tests/KDX_CardTopo.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "kdx/tests/KDX_TransferRecorders.h"
#include "mapkit/MapKit.h"
#include "mapkit/MapKitCard.h"
#include "mapkit/MapKitImage.h"
#include "mapkit/MapKitJnx.h"
#include "mpl/tests/ProductsFixture.h"
#include "support/DeviceRoundTrip.h"
#include "support/TestEnv.h"
#include "tdb/TDB_ProductDir.h"
#include "thr/THR_CancelRequested.h"
#include "tui/TUI_ProgressDlgIntf.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Event.h"
#include "win/WIN_File.h"
#include "win/WIN_Folders.h"
#include "win/WIN_ResourceString.h"

namespace rmtest {

namespace fs = std::filesystem;
using kdxtest::WidePath;
using Kinds = kdx::DataKinds_t;

using kdxtest::kCardTopoProduct;
using kdxtest::kCardTopoTile;
constexpr std::uint32_t kProduct = kCardTopoProduct;
constexpr std::uint32_t kTile = kCardTopoTile;
// These are the values of the Win32 IDYES and IDNO, which the message-box interface returns as
// plain integers.
constexpr int kYes = 6;
constexpr int kNo = 7;

// Looks the text up by id, so the expected messages follow the resources instead of repeating
// their wording. The overload below fills the placeholders from a list of arguments.
std::wstring Res(unsigned id) { return win::ResourceString_t(id, __FILE__, __LINE__).Get(); }
std::wstring Res(unsigned id, const std::vector<std::wstring>& args) {
  return win::ResourceString_t(id, __FILE__, __LINE__).FormatArgs(args, __FILE__, __LINE__);
}

// ---- Recorders for the worker's interfaces --------------------------------

// Answers questions from a script (Yes when it runs out).
class Messages_t : public tui::MessageBoxIntf_t {
 public:
  // Records the message first and then answers. A message with kWorkerMessageFlags returns 1 and
  // leaves the script untouched. Other flags take the next scripted answer: with answers {7}, the
  // first question gets No and a second one Yes.
  int Show(const std::wstring& text, unsigned flags) override {
    std::lock_guard<std::mutex> g(m_lock);
    shown.emplace_back(text, flags);
    if (flags != kdx::kWorkerMessageFlags && !answers.empty()) {
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return flags == kdx::kWorkerMessageFlags ? 1 : kYes;
  }
  // Goes through Show, so a call with flags other than kWorkerMessageFlags uses up a scripted
  // answer although its result is dropped.
  void ShowNoResult(const std::wstring& text, unsigned flags) override { Show(text, flags); }
  std::vector<std::wstring> Texts() const {
    std::lock_guard<std::mutex> g(m_lock);
    std::vector<std::wstring> texts;
    for (const auto& s : shown) texts.push_back(s.first);
    return texts;
  }
  // The worker and its progress thread share one recorder, hence the lock; it is mutable so that
  // the const Texts can take it. The tests read shown directly once the run has returned.
  mutable std::mutex m_lock;
  std::vector<std::pair<std::wstring, unsigned>> shown;
  std::deque<int> answers;
};

// Keeps each report as its source file and message. Tests expect the list to be empty to show that
// a failure reached the user as an ordinary message.
class Fatal_t : public err::FatalDialogIntf_t {
 public:
  void Report(const std::string& file, unsigned, const std::wstring& message, const std::string&,
              const std::wstring&) override {
    std::lock_guard<std::mutex> g(m_lock);
    reports.push_back(file + ": " + glo::ToUtf8(message));
  }
  std::mutex m_lock;
  std::vector<std::string> reports;
};

struct Recorders_t : kdx::TransferUiIntf_t {
  tui::ProgressDlgIntf_t& GetProgressDlg() override { return dialog; }
  tui::MessageBoxIntf_t& GetMessageBox() override { return messages; }
  err::FatalDialogIntf_t& GetFatalDialog() override { return fatal; }
  Messages_t messages;
  kdxtest::RecordingDialog_t dialog;
  Fatal_t fatal;
};

// Every thread's interfaces lead to the same recorders.
kdx::TransferUiFactory_t SharedUi(const std::shared_ptr<Recorders_t>& recorders) {
  return [recorders](const dio::AccessPointIntf_t&) -> std::unique_ptr<kdx::TransferUiIntf_t> {
    // The factory hands over a unique_ptr, so each call makes a small forwarder. Its shared_ptr
    // keeps the recorders alive while a thread still holds it, even after a test has put new ones
    // in the fixture.
    struct Forward_t : kdx::TransferUiIntf_t {
      explicit Forward_t(std::shared_ptr<Recorders_t> r) : r(std::move(r)) {}
      tui::ProgressDlgIntf_t& GetProgressDlg() override { return r->dialog; }
      tui::MessageBoxIntf_t& GetMessageBox() override { return r->messages; }
      err::FatalDialogIntf_t& GetFatalDialog() override { return r->fatal; }
      std::shared_ptr<Recorders_t> r;
    };
    return std::make_unique<Forward_t>(recorders);
  };
}

// The faulty files that also fail the copy of a chosen file, or set the
// worker's stop event while it is written, as the user's Abort does.
class StoppingFiles_t : public kdxtest::FaultyFiles_t {
 public:
  // The base class makes the inner writer, so faults set there still apply, and the wrapper looks
  // at each Write before passing it on.
  std::unique_ptr<kdx::DeviceWriterIntf_t> CreateNew(const std::wstring& path) override {
    struct Writer_t : kdx::DeviceWriterIntf_t {
      Writer_t(std::unique_ptr<kdx::DeviceWriterIntf_t> inner, StoppingFiles_t& files, std::wstring path)
          : inner(std::move(inner)), files(files), path(std::move(path)) {}
      std::uint32_t Write(const void* bytes, std::uint32_t count) override {
        // An empty target has to be tested apart: find reports an empty string in every path, so
        // each file would be chosen.
        const bool chosen = !files.target.empty() && path.find(files.target) != std::wstring::npos;
        // The event is set and the chunk is still written, so an abort takes effect after this
        // write, whereas the failure below throws before a byte reaches the inner writer.
        if (chosen && files.stopInstead) files.stop->Set();
        if (chosen && !files.stopInstead) throw win::FileError_t(__FILE__, __LINE__, path, win::ErrnoToWin32(EIO));
        return inner->Write(bytes, count);
      }
      void Flush() override { inner->Flush(); }
      std::unique_ptr<kdx::DeviceWriterIntf_t> inner;
      // A reference, so target and stopInstead are read at the time of each write; the writer must
      // not outlive the files object.
      StoppingFiles_t& files;
      std::wstring path;
    };
    return std::make_unique<Writer_t>(kdxtest::FaultyFiles_t::CreateNew(path), *this, path);
  }
  // Set by the fixture's SetUp. It must point at an event whenever stopInstead is true, since
  // Write goes straight through it.
  win::Event_t* stop = nullptr;
  // Part of the temporary copy's name, which holds the target's.
  std::wstring target;
  bool stopInstead = false;
};

// ---- The medium and the data ----------------------------------------------

// Waypoints A and B, a route between them, a track and (when asked) the
// product's one tile as the map set.
std::shared_ptr<vdb::Database_t> Document(bool maps = true) {
  auto db = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  const vdb::WaypointId_t a(vdb::Name_t(L"A")), b(vdb::Name_t(L"B"));
  vdb::Waypoint_t first(geo::Position_t(0x10000000, 0x01000000));
  first.comment = L"first";
  db->InsertWaypoint(a, first);
  db->InsertWaypoint(b, vdb::Waypoint_t(geo::Position_t(0x10010000, 0x01020000)));
  vdb::Route_t route;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  // The path between the two points is built from the database, so A and B are inserted before the
  // route.
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, *db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"A TO B"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 4; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 100, i * 50)));
  db->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"WALK")), track);
  // Tests of the user data alone pass false, which keeps the map image and its share of the room
  // out of them.
  if (maps) db->InsertMap(vdb::Map_t(kTile, L"Harbour", kProduct, L"Card Topo", L"Coast"));
  db->EndTransaction();
  return db;
}

std::set<std::wstring> WaypointNames(const vdb::Database_t& db) {
  std::set<std::wstring> names;
  for (const auto& entry : db.GetWaypoints()) names.insert(entry.first.GetName().GetText());
  return names;
}

// An image of one partition holding the files, pre-programmed when asked.
std::string ImageWith(const std::vector<mapkit::ImageFile>& files, bool preprogrammed = false) {
  mapkit::Image image;
  // Flags of 0 mark the image as pre-programmed, which makes the worker ask before replacing it; 1
  // makes an ordinary image.
  image.flags = preprogrammed ? 0 : 1;
  mapkit::ImagePartition partition;
  partition.files = files;
  image.partitions.push_back(partition);
  return mapkit::ImageBytes(image);
}

// The names below the folder, temporary copies among them.
std::vector<std::string> Tree(const fs::path& dir) {
  // A directory is walked in no fixed order, so the names are sorted before tests compare them
  // with a list. Folders are listed as well as files, so an empty folder left behind shows up too.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.push_back(fs::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Temporary copies are known by a name that ends in '~'. The search covers the whole medium, not
// just the target's folder.
bool HasTemporaryCopy(const fs::path& dir) {
  for (const std::string& name : Tree(dir))
    if (!name.empty() && name.back() == '~') return true;
  return false;
}

// A GPX file stamps the moment it was written in its metadata; two sends of
// one document a second apart differ there and nowhere else.
std::string WithoutWriteTime(std::string gpx) {
  // Blanks the text of the first time element alone, with as many dashes as it had characters, so
  // the length stays the same; 6 is the length of the opening tag. Without both tags the text
  // comes back unchanged.
  const std::size_t open = gpx.find("<time>");
  const std::size_t close = gpx.find("</time>", open);
  if (open != std::string::npos && close != std::string::npos)
    gpx.replace(open + 6, close - open - 6, std::string(close - open - 6, '-'));
  return gpx;
}

// Sets access and modification time alike to a whole second. A failed assertion ends this helper
// and not the calling test, which goes on with the failure recorded.
void SetWriteTime(const fs::path& path, std::time_t seconds) {
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// A medium in a folder, the worker's parameters and its recorders.
class RemovableMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The document's tile belongs to this product, so the product must be installed before a run
    // looks it up. The product directory is a shared instance, which TearDown resets so that the
    // next test starts without it.
    kdxtest::InstallCardTopo(vdtest::MakeTempDir("cardtopo"));
    params.root = drive.Root();
    // The parameters hold a plain pointer to a member of the fixture, and the files object one to
    // its stop event, so a run must end while the fixture is alive.
    params.files = &files;
    params.doneWait = 5000;
    files.stop = &stop;
  }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The whole worker, as the dialog starts it.
  void Run(std::int32_t direction, const Kinds& kinds, std::shared_ptr<vdb::Database_t> database) {
    // Runs the worker and returns when it has ended. Direction 0 sends and 1 receives. The
    // recorders current at the call are used, so a test that wants an empty record puts new ones
    // in place first.
    params.direction = direction;
    params.kinds = kinds;
    params.database = std::move(database);
    // A run that failed has stopped its progress thread through the event.
    stop.Reset();
    dio::LocalAccessPoint_t accessPoint;
    kdx::RemovableMediaXferThread_t::Main(params, accessPoint, stop, SharedUi(recorders));
  }
  // Only the send or receive step, on the test's progress.
  void Step(std::int32_t direction, const Kinds& kinds, std::shared_ptr<vdb::Database_t> database,
            kdxtest::RecordingProgress_t& progress) {
    params.direction = direction;
    params.kinds = kinds;
    params.database = std::move(database);
    dio::LocalAccessPoint_t accessPoint;
    kdx::TransferUiFactory_t factory = SharedUi(recorders);
    // Calling the step itself rather than Main sends the phases to the caller's recorder, where a
    // test can compare the whole list.
    kdx::RemovableMediaXferThread_t worker(params, accessPoint, *recorders, factory);
    thr::CancelRequestedFunctor_t cancel;
    if (direction == 0)
      worker.Send(cancel, progress);
    else
      worker.Receive(cancel, progress);
  }
  // This and the next one are not opposites: a cancelled run leaves the dialog neither done nor
  // closed, and then both are false.
  bool Completed() const { return recorders->dialog.Done() && !recorders->dialog.Closed(); }
  bool EndedWithoutSuccess() const { return !recorders->dialog.Done() && recorders->dialog.Closed(); }
  std::string Bytes(const std::string& relative) const { return vdtest::ReadFileBytes(drive.dir / relative); }
  // The path must be spelled as on the medium where the file system tells case apart, which is how
  // a test sees whether korvex or Korvex was used.
  bool Exists(const std::string& relative) const { return fs::exists(drive.dir / relative); }
  // The whole worker with the medium as its device: a document of one
  // waypoint and the overlay is sent, then what the medium gives is
  // received; the received database, which holds the waypoint and one
  // overlay of the name.
  std::shared_ptr<vdb::Database_t> SendAndReceiveOverlay(const std::wstring& name,
                                                         const vdb::KmlOverlayData_t& overlay,
                                                         const std::function<void()>& between) {
    // The unit is what lets the worker carry overlays. It gets the same files object as the
    // parameters, so faults and free space apply to both.
    params.unit = std::make_shared<kdx::RemovableMedia_t>(drive.Root(), L"Card", &files);
    auto document = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    document->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"CAMP")), vdb::Waypoint_t(geo::Position_t(1000, 2000)));
    document->InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(name)), overlay);
    document->EndTransaction();
    Run(0, {1}, document);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(recorders->messages.shown.empty());
    EXPECT_TRUE(Exists("korvex/GPX/userdata.gpx"));
    // Runs with the sent files on the medium and nothing received yet, so a caller can look at
    // them, copy them or plant others.
    between();
    auto received = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    Run(1, {1}, received);
    EXPECT_TRUE(Completed());
    EXPECT_TRUE(recorders->messages.shown.empty());
    EXPECT_EQ(received->GetWaypoints().size(), 1u);
    EXPECT_EQ(received->GetKmlOverlays().size(), 1u);
    // The size check above does not stop the test, so this keeps begin from being dereferenced on
    // an empty collection.
    if (!received->GetKmlOverlays().empty()) {
      EXPECT_EQ(received->GetKmlOverlays().begin()->first.GetName().GetText(), name);
    }
    return received;
  }

  kdxtest::Drive_t drive{"card"};
  StoppingFiles_t files;
  win::Event_t stop{true, false};
  std::shared_ptr<Recorders_t> recorders = std::make_shared<Recorders_t>();
  // Declared last, so it is destroyed before the files object it points at.
  kdx::RemovableMediaXferParams_t params;
};


// ---- Paths and the device -------------------------------------------------

TEST(RemovableMediaPaths, TheBuildersConcatenateAndPathsResolveWithoutCase) {
  // The first builder adds a slash of its own to a root that already ends in one, the two others
  // do not. Resolving takes the doubled slash away, as the next checks show.
  EXPECT_EQ(kdx::MakeSupplementaryMapPath(L"/media/card/"), L"/media/card//korvex/kmapsupp.img");
  EXPECT_EQ(kdx::MakeUserDataRezPath(L"/media/card/"), L"/media/card/korvex/userdata/userdata.rez");
  EXPECT_EQ(kdx::MakeUserDataGpxPath(L"/media/card/"), L"/media/card/korvex/GPX/userdata.gpx");
  kdxtest::Drive_t drive("paths");
  const std::wstring root = drive.Root();
  drive.Write("Korvex/KMAPSUPP.IMG", "image");
  EXPECT_EQ(kdx::ResolveOnMedium(root, kdx::MakeSupplementaryMapPath(root), __FILE__, __LINE__),
            root + L"Korvex/KMAPSUPP.IMG");
  // No GPX folder exists yet, so the folder that is found keeps the medium's spelling, Korvex, and
  // the missing rest stays as the builder spelled it.
  EXPECT_EQ(kdx::ResolveOnMedium(root, kdx::MakeUserDataGpxPath(root), __FILE__, __LINE__),
            root + L"Korvex/GPX/userdata.gpx");
  // Nothing on the medium leads off it.
  fs::create_symlink("/tmp", drive.dir / "Korvex" / "GPX");
  // One path climbs out with two dots, the other passes through the link to /tmp. Both must end in
  // access denied rather than in a resolved path.
  for (const std::wstring& path : {root + L"../elsewhere.gpx", kdx::MakeUserDataGpxPath(root)}) {
    try {
      kdx::ResolveOnMedium(root, path, __FILE__, __LINE__);
      ADD_FAILURE() << glo::ToUtf8(path);
    } catch (const kdx::RemovableMediaDeviceError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorAccessDenied);
    }
  }
}

TEST(RemovableMediaDevice, TheSupportedSetAndTheMapImagesThatArePresent) {
  kdxtest::Drive_t drive("images");
  kdx::RemovableMedia_t card(drive.Root(), L"Removable Media (card)");
  EXPECT_EQ(card.GetName(), L"Removable Media (card)");
  EXPECT_EQ(card.GetSupportedTransfers(),
            (kdx::TransferKinds_t{0, 1, 2, 3, 4, 5, 6, 7, 8, 23, 24, 59, 60, 61, 62}));
  // The card object is made while the folder is empty and asked again after each write, so these
  // checks also hold it to looking at the medium anew.
  EXPECT_TRUE(card.GetMapImages().empty());
  drive.Write("Korvex/kmapsupp.IMG", "supplementary");
  EXPECT_EQ(card.GetMapImages(), std::vector<std::wstring>{drive.Root() + L"Korvex/kmapsupp.IMG"});
  drive.Write("Korvex/kmapbltn.IMG", "basemap");
  // The kmapbltn image is listed first although it was written second, so the order is not that of
  // the writes.
  EXPECT_EQ(card.GetMapImages(), (std::vector<std::wstring>{drive.Root() + L"Korvex/kmapbltn.IMG",
                                                            drive.Root() + L"Korvex/kmapsupp.IMG"}));
  EXPECT_TRUE(card.GetBaseMapImages().empty());
  // Another spelling of the same names, as the medium has it.
  kdxtest::Drive_t lower("lower");
  lower.Write("korvex/KMAPSUPP.img", "supplementary");
  EXPECT_EQ(kdx::RemovableMedia_t(lower.Root(), L"Lower").GetMapImages(),
            std::vector<std::wstring>{lower.Root() + L"korvex/KMAPSUPP.img"});
}

TEST(RemovableMediaDevice, TheMapMemoryIsTheSupplementaryImageAndTheFreeSpace) {
  kdxtest::Drive_t drive("memory");
  kdxtest::FaultyFiles_t files;
  files.freeSpace = 50ull << 20;
  kdx::RemovableMedia_t card(drive.Root(), L"Card", &files);
  // With no image present the size is the free space alone. An existing image is counted on top,
  // since a new one would take its place: 50 MB free and an image of 100 MB make 150 MB.
  EXPECT_EQ(card.GetMapMemorySize().Get(), 50ull << 20);
  // A sparse image of 100 MB.
  const fs::path image = drive.Write("Korvex/kmapsupp.IMG", "");
  fs::resize_file(image, 100ull << 20);
  EXPECT_EQ(card.GetMapMemorySize().Get(), 150ull << 20);
  // A search that fails during the query comes out as a communications error with an empty text
  // instead of a size.
  files.faults.FailSearch(EIO);
  try {
    card.GetMapMemorySize();
    ADD_FAILURE();
  } catch (const glo::CommunicationsError_t& e) {
    EXPECT_TRUE(e.GetMessage().empty());
  }
}

TEST(RemovableMediaDevice, OverlaysGoUnderTheirFoldersByASafeNameAndComeBack) {
  kdxtest::Drive_t drive("overlays");
  kdx::RemovableMedia_t card(drive.Root(), L"Card");
  mapkit::Jnx jnx;
  jnx.text1 = "Alpen";
  jnx.tiles = {{1, 0, 64, 64, "tile", std::nullopt, "t.jpg", std::string("\xFF\xD8jpeg", 6)}};
  drive.Write("Imagery/Alps.jnx", mapkit::JnxBytes(jnx));
  drive.Write("Imagery/notes.txt", "not imagery");
  vdb::Database_t document(vdb::Name_t(L""), 32);
  thr::CancelRequestedFunctor_t cancel;
  kdxtest::RecordingProgress_t progress;
  card.ReceiveRasterImagery(document, cancel, progress);
  EXPECT_EQ(progress.Phases(), (std::vector<int>{12, 15}));
  // One overlay comes out of a folder with two files: the .txt beside the image is passed over.
  ASSERT_EQ(document.GetKmlOverlays().size(), 1u);
  const vdb::KmlOverlayData_t raster = document.GetKmlOverlays().begin()->second;
  ASSERT_TRUE(raster.jnxMetadata.IsSet());

  // The same images as custom maps: one keyed Lake, one whose key would
  // lead out of the folder.
  vdb::KmlOverlayData_t custom = raster;
  // Without JNX metadata an overlay counts as a custom map; this is what splits the three overlays
  // between the two sends below.
  custom.jnxMetadata = glo::Optional_t<vdb::KmlOverlayData_t::JnxMetadata_t>();
  document.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"Lake")), custom);
  document.InsertKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"../Escape")), custom);
  // Both sends get the same document: the first takes Lake and ../Escape, the second the overlay
  // read from Alps.jnx.
  card.SendCustomMaps(document, cancel, progress);
  card.SendRasterImagery(document, cancel, progress);
  // The slash of the key becomes an underscore, so ../Escape stays inside CustomMaps as
  // .._Escape.kmz. Raster imagery is sent to Hawkview, while the Imagery folder keeps just what
  // the test wrote.
  EXPECT_EQ(Tree(drive.dir),
            (std::vector<std::string>{"CustomMaps", "CustomMaps/.._Escape.kmz", "CustomMaps/Lake.kmz", "Hawkview",
                                      "Hawkview/Alps.jnx", "Imagery", "Imagery/Alps.jnx", "Imagery/notes.txt"}));

  vdb::Database_t received(vdb::Name_t(L""), 32);
  // Names come back from the files, so the key that was changed for the send returns in its
  // changed form.
  card.ReceiveCustomMaps(received, cancel, progress);
  std::set<std::wstring> names;
  for (const auto& [key, overlay] : received.GetKmlOverlays()) names.insert(key.GetName().GetText());
  EXPECT_EQ(names, (std::set<std::wstring>{L".._Escape", L"Lake"}));
}

// A link in the medium's imagery or custom-map folder is never read: the
// receive fails as a refused file, and the file it points at stays unread.
TEST(RemovableMediaDevice, ALinkInTheImageryOrCustomMapsFolderIsRefused) {
  const fs::path outside = vdtest::MakeTempDir("outside-card");
  mapkit::Jnx jnx;
  jnx.text1 = "Outside";
  jnx.tiles = {{1, 0, 64, 64, "tile", std::nullopt, "t.jpg", std::string("\xFF\xD8jpeg", 6)}};
  // A valid image stands behind the link, so the raster case would succeed if links were followed,
  // and its refusal comes from the link itself.
  vdtest::WriteFileBytes(outside / "private.jnx", mapkit::JnxBytes(jnx));
  const struct {
    const char* link;
    bool raster;
  } cases[] = {{"Imagery/Peek.jnx", true}, {"CustomMaps/Peek.kmz", false}};
  for (const auto& c : cases) {
    kdxtest::Drive_t drive("card-links");
    kdx::RemovableMedia_t card(drive.Root(), L"Card");
    fs::create_directories(drive.dir / fs::path(c.link).parent_path());
    fs::create_symlink(outside / "private.jnx", drive.dir / c.link);
    vdb::Database_t received(vdb::Name_t(L""), 32);
    thr::CancelRequestedFunctor_t cancel;
    kdxtest::RecordingProgress_t progress;
    // The error code matters as much as the type, so the exception is caught by hand; a read that
    // succeeds runs into the failure line.
    try {
      if (c.raster)
        card.ReceiveRasterImagery(received, cancel, progress);
      else
        card.ReceiveCustomMaps(received, cancel, progress);
      ADD_FAILURE() << c.link << " was read";
    } catch (const kdx::RemovableMediaDeviceError_t& e) {
      EXPECT_EQ(e.GetErrorCode(), win::kErrorAccessDenied) << c.link;
    }
    EXPECT_TRUE(received.GetKmlOverlays().empty()) << c.link;
  }
}

// ---- Send -------------------------------------------------------------------

TEST_F(RemovableMediaTest, MapsAndUserDataArePhasedAndWrittenToTheirPlaces) {
  kdxtest::RecordingProgress_t progress;
  // Kinds 0, 1 and 3 are maps, waypoints and routes; 2 and 4, used further down, are proximity
  // waypoints and tracks.
  Step(0, {0, 1, 3}, rmtest::Document(), progress);
  EXPECT_EQ(progress.Phases(), (std::vector<int>{2, 3, 1, 11, 7}));
  EXPECT_TRUE(recorders->messages.shown.empty());
  // The whole tree is compared, so a temporary copy or an extra folder left on the medium would
  // fail here too.
  EXPECT_EQ(rmtest::Tree(drive.dir),
            (std::vector<std::string>{"korvex", "korvex/GPX", "korvex/GPX/userdata.gpx", "korvex/kmapsupp.img",
                                      "korvex/userdata", "korvex/userdata/userdata.rez"}));
  // The image carries the map set's directory, the GPX file the user data.
  // The user-data image is laid out for the data, not for the free space.
  EXPECT_LE(fs::file_size(drive.dir / "korvex/userdata/userdata.rez"), 256u * 1024);
  // VARDENTI is the name of the map set's directory file inside the image; the tests look for it
  // to tell a written image from planted filler.
  EXPECT_NE(Bytes("korvex/kmapsupp.img").find("VARDENTI"), std::string::npos);
  EXPECT_NE(Bytes("korvex/GPX/userdata.gpx").find("first"), std::string::npos);
}

TEST_F(RemovableMediaTest, MapsAloneLeaveTheUserDataAndTracksAloneRewriteBoth) {
  // The old files sit under Korvex with a capital, while the path builders say korvex; the runs
  // below have to find and reuse that folder.
  drive.Write("Korvex/userdata/userdata.rez", "old rez");
  drive.Write("Korvex/GPX/userdata.gpx", "old gpx");
  Run(0, {0}, rmtest::Document());
  EXPECT_TRUE(Completed());
  EXPECT_EQ(Bytes("Korvex/userdata/userdata.rez"), "old rez");
  EXPECT_EQ(Bytes("Korvex/GPX/userdata.gpx"), "old gpx");
  EXPECT_TRUE(Exists("Korvex/kmapsupp.img"));

  recorders = std::make_shared<Recorders_t>();
  Run(0, {4}, rmtest::Document());
  EXPECT_TRUE(Completed());
  // Rewritten in the medium's spelling, nothing beside them.
  EXPECT_NE(Bytes("Korvex/userdata/userdata.rez"), "old rez");
  // The document holds a route as well, but with tracks alone asked for, the file has the track
  // and not the route.
  EXPECT_NE(Bytes("Korvex/GPX/userdata.gpx").find("WALK"), std::string::npos);
  EXPECT_EQ(Bytes("Korvex/GPX/userdata.gpx").find("A TO B"), std::string::npos);
  // On a file system that tells case apart, a second folder would appear here if the path were not
  // resolved on the medium first.
  EXPECT_FALSE(Exists("korvex"));
  EXPECT_FALSE(rmtest::HasTemporaryCopy(drive.dir));

  // Proximity waypoints alone write nothing.
  const std::string before = Bytes("Korvex/GPX/userdata.gpx");
  recorders = std::make_shared<Recorders_t>();
  Run(0, {2}, rmtest::Document());
  EXPECT_TRUE(Completed());
  EXPECT_EQ(Bytes("Korvex/GPX/userdata.gpx"), before);
}

TEST_F(RemovableMediaTest, APreProgrammedImageAsksTwiceAndNoToEitherEndsBeforeAnythingIsWritten) {
  // The questions need a readable image with the pre-programmed mark; plain filler is replaced
  // without one, as a later test shows.
  const std::string old = rmtest::ImageWith({{"00000001.TRE", "pre-programmed map"}}, true);
  struct Case_t {
    std::deque<int> answers;
    std::size_t questions;
    bool replaced;
  };
  for (const Case_t& c : {Case_t{{rmtest::kNo}, 1, false}, Case_t{{rmtest::kYes, rmtest::kNo}, 2, false},
                          Case_t{{rmtest::kYes, rmtest::kYes}, 2, true}}) {
    drive.Write("Korvex/kmapsupp.img", old);
    recorders = std::make_shared<Recorders_t>();
    recorders->messages.answers = c.answers;
    // User data is asked for together with the maps, so a No shows that it is held back as well
    // and not just the image.
    Run(0, {0, 1}, rmtest::Document());
    const auto& shown = recorders->messages.shown;
    // Asserted rather than expected because the entries are indexed right below.
    ASSERT_EQ(shown.size(), c.questions);
    EXPECT_EQ(shown[0].first.find(L"You are about to erase map data that was\npre-programmed by Korvex."), 0u);
    EXPECT_EQ(shown[0].second, 0x134u);
    if (c.questions == 2) {
      EXPECT_EQ(shown[1].first, rmtest::Res(5741));
      EXPECT_EQ(shown[1].second, 0x134u);
    }
    EXPECT_EQ(Bytes("Korvex/kmapsupp.img") != old, c.replaced) << c.questions;
    // Both spellings are tried, since the check is whether the file was made and not under which
    // of the two folder names.
    EXPECT_EQ(Exists("korvex/userdata/userdata.rez") || Exists("Korvex/userdata/userdata.rez"), c.replaced);
    EXPECT_EQ(Completed(), c.replaced);
    EXPECT_EQ(EndedWithoutSuccess(), !c.replaced);
  }
}

// Tiles of a product that is no longer installed stay off the card with
// 5797 naming the product; the installed tile and the user data go.
TEST_F(RemovableMediaTest, TilesOfAnUninstalledProductAreLeftOutWith5797AndTheRestGoes) {
  const auto document = rmtest::Document();
  // The second tile belongs to product number 88 * 65536 + 2 = 5767170, which the fixture does not
  // install.
  document->InsertMap(vdb::Map_t(9001, L"Gone", (std::uint32_t(88) << 16) | 2, L"Gone Charts", L"Sea"));
  Run(0, {0, 1}, document);
  EXPECT_TRUE(Completed());
  EXPECT_EQ(recorders->messages.Texts(), std::vector<std::wstring>{rmtest::Res(5797, {L"Gone Charts"})});
  const std::string image = Bytes("korvex/kmapsupp.img");
  EXPECT_NE(image.find("VARDENTI"), std::string::npos);
  EXPECT_EQ(image.find("Gone Charts"), std::string::npos);
  EXPECT_TRUE(Exists("korvex/GPX/userdata.gpx"));
  // The tile is left out of the image alone; the document still holds both.
  EXPECT_EQ(document->GetMaps().size(), 2u);
}

TEST_F(RemovableMediaTest, AnImageThatIsNoMapImageIsReplacedWithoutAQuestion) {
  // Filler of 4096 equal bytes can't be read as a map image, so there is no pre-programmed mark to
  // ask about.
  drive.Write("Korvex/kmapsupp.img", std::string(4096, 'z'));
  Run(0, {0}, rmtest::Document());
  EXPECT_TRUE(recorders->messages.shown.empty());
  EXPECT_TRUE(Completed());
  EXPECT_NE(Bytes("Korvex/kmapsupp.img").find("VARDENTI"), std::string::npos);
}

TEST_F(RemovableMediaTest, AnOldImageOfTheNewSizeIsRoomEnoughAndOneByteLessIsNot) {
  // The first send is there to learn how large the new image is; the sizes planted below are taken
  // from it.
  Run(0, {0}, rmtest::Document());
  ASSERT_TRUE(Completed());
  const std::string image = Bytes("korvex/kmapsupp.img");
  // From here on the room comes from the replaced file alone: 0 bytes free plus the old image's
  // size must reach the new size.
  files.freeSpace = 0;
  // The old image replaced counts as room: equal is enough.
  drive.Write("korvex/kmapsupp.img", std::string(image.size(), 'o'));
  recorders = std::make_shared<Recorders_t>();
  Run(0, {0}, rmtest::Document());
  EXPECT_TRUE(Completed());
  const std::string replaced = Bytes("korvex/kmapsupp.img");
  EXPECT_EQ(replaced.size(), image.size());
  EXPECT_NE(replaced.find("VARDENTI"), std::string::npos);
  EXPECT_FALSE(rmtest::HasTemporaryCopy(drive.dir));

  // The need is image.size() bytes and the room one less, so the send is refused with a message
  // before the old image is touched.
  const std::string smaller(image.size() - 1, 'o');
  drive.Write("korvex/kmapsupp.img", smaller);
  recorders = std::make_shared<Recorders_t>();
  Run(0, {0}, rmtest::Document());
  EXPECT_TRUE(EndedWithoutSuccess());
  ASSERT_EQ(recorders->messages.shown.size(), 1u);
  EXPECT_EQ(recorders->messages.shown[0].first.find(L"The map set is approximately"), 0u);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two whole images.
  EXPECT_TRUE(Bytes("korvex/kmapsupp.img") == smaller);
}

// The user-data files a send replaces count as room, as the old map image
// does: a card with no free space takes files the size of the old ones, and
// one byte less is too little.
TEST_F(RemovableMediaTest, OldUserDataFilesOfTheNewSizeAreRoomEnoughAndOneByteLessIsNot) {
  // Sends without maps to take the sizes of both user-data files as the measure for the next two
  // sends.
  Run(0, {1, 3, 4}, rmtest::Document(false));
  ASSERT_TRUE(Completed());
  const std::string rez = Bytes("korvex/userdata/userdata.rez");
  const std::string gpx = Bytes("korvex/GPX/userdata.gpx");
  ASSERT_FALSE(rez.empty());
  ASSERT_FALSE(gpx.empty());
  files.freeSpace = 0;
  // Filler of exactly the old lengths: the room is 0 free bytes plus rez.size() plus gpx.size(),
  // just what the new pair needs.
  drive.Write("korvex/userdata/userdata.rez", std::string(rez.size(), 'r'));
  drive.Write("korvex/GPX/userdata.gpx", std::string(gpx.size(), 'g'));
  recorders = std::make_shared<Recorders_t>();
  Run(0, {1, 3, 4}, rmtest::Document(false));
  EXPECT_TRUE(Completed());
  EXPECT_TRUE(recorders->messages.shown.empty());
  // The REZ file must come out byte for byte the same on a second send, while the GPX file is
  // compared with its time blanked.
  EXPECT_TRUE(Bytes("korvex/userdata/userdata.rez") == rez);
  EXPECT_TRUE(rmtest::WithoutWriteTime(Bytes("korvex/GPX/userdata.gpx")) == rmtest::WithoutWriteTime(gpx));

  // One byte off the GPX filler leaves the pair one byte short in total, and the filler must still
  // be there after the refusal.
  const std::string smaller(gpx.size() - 1, 'g');
  drive.Write("korvex/GPX/userdata.gpx", smaller);
  recorders = std::make_shared<Recorders_t>();
  Run(0, {1, 3, 4}, rmtest::Document(false));
  EXPECT_TRUE(EndedWithoutSuccess());
  EXPECT_EQ(recorders->messages.Texts(), std::vector<std::wstring>{rmtest::Res(5747, {drive.Root()})});
  EXPECT_TRUE(Bytes("korvex/GPX/userdata.gpx") == smaller);
}

TEST_F(RemovableMediaTest, UserDataThatDoesNotFitNamesTheRootAndWritesNeitherFile) {
  drive.Write("korvex/GPX/userdata.gpx", "old gpx");
  // These 100 bytes, plus the 7 of the old GPX file, are less than the two new files need.
  files.freeSpace = 100;
  Run(0, {1, 3, 4}, rmtest::Document(false));
  EXPECT_TRUE(EndedWithoutSuccess());
  ASSERT_EQ(recorders->messages.shown.size(), 1u);
  EXPECT_EQ(recorders->messages.shown[0].first,
            rmtest::Res(5747, {drive.Root()}));
  EXPECT_EQ(recorders->messages.shown[0].second, 0x30u);
  EXPECT_EQ(Bytes("korvex/GPX/userdata.gpx"), "old gpx");
  // Not even the folder is made, so the room is checked before anything is created on the medium.
  EXPECT_FALSE(Exists("korvex/userdata"));
}

// ---- Receive ----------------------------------------------------------------

TEST_F(RemovableMediaTest, AReceiveEmptiesTheDatabaseAndReadsTheNewerUserDataFile) {
  // The REZ file holds A and B, the GPX file B alone.
  const auto rezData = rmtest::Document(false);
  const auto gpxData = rmtest::Document(false);
  // The route runs through A, so it is erased before the waypoint.
  gpxData->EraseAllRoutes();
  gpxData->EraseWaypoint(vdb::WaypointId_t(vdb::Name_t(L"A")));
  // The folders are made by hand because the two files are written straight to their places,
  // without the worker. That way they can hold different data and show which one a receive has
  // read.
  fs::create_directories(drive.dir / "korvex/userdata");
  fs::create_directories(drive.dir / "korvex/GPX");
  rmtest::Messages_t messages;
  thr::CancelRequestedFunctor_t cancel;
  kdx::WriteRezFile(messages, cancel, *rezData, {1, 3, 4}, drive.Root(), glo::Optional_t<std::uint64_t>(1u << 20),
                    WidePath(drive.dir / "korvex/userdata/userdata.rez"));
  kdx::WriteGpxFile(*gpxData, {1, 3, 4}, WidePath(drive.dir / "korvex/GPX/userdata.gpx"));
  struct Case_t {
    std::time_t rez, gpx;
    std::set<std::wstring> waypoints;
  };
  // With equal times the GPX file is taken, giving B alone. The REZ file is taken when it is
  // newer, here by one second, and gives A and B.
  for (const Case_t& c : {Case_t{1700000000, 1700000000, {L"B"}}, Case_t{1700000001, 1700000000, {L"A", L"B"}},
                          Case_t{1700000000, 1700000001, {L"B"}}}) {
    rmtest::SetWriteTime(drive.dir / "korvex/userdata/userdata.rez", c.rez);
    rmtest::SetWriteTime(drive.dir / "korvex/GPX/userdata.gpx", c.gpx);
    auto database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
    // The planted waypoint and tile have to be gone afterwards. The tile goes even though maps are
    // not among the kinds asked for.
    database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"OLD")), vdb::Waypoint_t(geo::Position_t(0, 0)));
    database->InsertMap(vdb::Map_t(7, L"Old tile", 0x00770001u, L"Old", L""));
    recorders = std::make_shared<Recorders_t>();
    Run(1, {1, 3, 4}, database);
    EXPECT_TRUE(Completed());
    EXPECT_EQ(rmtest::WaypointNames(*database), c.waypoints);
    EXPECT_TRUE(database->GetMaps().empty());
    // Both files hold the track, so the count is 1 whichever was read.
    EXPECT_EQ(database->GetTracks().size(), 1u);
  }
}

// The document's custom map goes along with the user data and comes back
// with every field, unpacked beside (never over) the pictures of a
// document's overlay of that name.
TEST_F(RemovableMediaTest, TheDocumentsCustomMapGoesAlongAndComesBackWholeBesideAnOverlayOfItsName) {
  const vdb::KmlOverlayData_t sent = vdtest::RichCustomMap(vdtest::MakeTempDir("card-map") / "lake.png");
  // The place of the picture under the user's overlay folder for an overlay of this name, so
  // unpacking the received map there would write over it.
  const fs::path own = fs::path(win::ToSystemPath(win::GetAppUserDataFolder(L"KmlOverlays"))) / "Lake Map/files/lake.png";
  const auto received = SendAndReceiveOverlay(L"Lake Map", sent, [&] {
    // A KMZ file is a zip archive, and those start with PK.
    EXPECT_EQ(Bytes("CustomMaps/Lake Map.kmz").substr(0, 2), "PK");
    // An overlay of that name in the user's document keeps its picture.
    fs::create_directories(own.parent_path());
    vdtest::WriteFileBytes(own, "the document's own picture");
  });
  ASSERT_EQ(received->GetKmlOverlays().size(), 1u);
  vdtest::ExpectSameCustomMap(sent, received->GetKmlOverlays().begin()->second);
  EXPECT_EQ(vdtest::ReadFileBytes(own), "the document's own picture");
}

// The document's raster overlay goes along with the user data into the
// "Hawkview" folder; the imagery a medium gives is what its "Imagery"
// folder holds, here that same file, which comes back with every field.
TEST_F(RemovableMediaTest, TheDocumentsRasterOverlayGoesAlongAndTheMediumsImageryComesBackWhole) {
  const vdb::KmlOverlayData_t sent = vdtest::RichRasterOverlay(vdtest::MakeTempDir("card-imagery"));
  const auto received = SendAndReceiveOverlay(L"Ridge", sent, [&] {
    EXPECT_EQ(Bytes("Hawkview/Ridge.jnx").substr(0, 8), "KVXJNX01");
    // Sending writes to Hawkview and receiving reads Imagery, so without this copy the second run
    // would find no overlay.
    drive.Write("Imagery/Ridge.jnx", Bytes("Hawkview/Ridge.jnx"));
  });
  ASSERT_EQ(received->GetKmlOverlays().size(), 1u);
  vdtest::ExpectSameRasterOverlay(sent, received->GetKmlOverlays().begin()->second);
}

TEST_F(RemovableMediaTest, TheMapSetComesBackOnlyFromADirectoryFileOfTheExactName) {
  Run(0, {0}, rmtest::Document());
  ASSERT_TRUE(Completed());
  auto database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  recorders = std::make_shared<Recorders_t>();
  Run(1, {0}, database);
  EXPECT_TRUE(Completed());
  ASSERT_EQ(database->GetMaps().size(), 1u);
  EXPECT_EQ(database->GetMaps().begin()->GetName().GetText(), L"Harbour");

  // The same directory under a lower-case name gives no maps.
  kdx::Progress_t unused(0, ioa::Phase_t::kInitializing);
  thr::CancelRequestedFunctor_t cancel;
  const fs::path local = vdtest::MakeTempDir("vdt") / "VARDENTI.VDT";
  // Takes the real directory file out of the image just sent, so that the image built from it
  // below fails for the name of that file and not for its bytes.
  kdx::MSDTransfer_t(drive.Root(), L"Card").ExtractDirectoryFile(drive.Root() + L"korvex/kmapsupp.img",
                                                                   WidePath(local), cancel);
  drive.Write("korvex/kmapsupp.img", rmtest::ImageWith({{"vardenti.vdt", vdtest::ReadFileBytes(local)}}));
  database = std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32);
  recorders = std::make_shared<Recorders_t>();
  // Waypoints are asked for as well, and no user data was sent, so the one message names both
  // kinds.
  Run(1, {0, 1}, database);
  EXPECT_TRUE(database->GetMaps().empty());
  EXPECT_TRUE(EndedWithoutSuccess());
  EXPECT_EQ(recorders->messages.Texts(), (std::vector<std::wstring>{rmtest::Res(5763, {L"maps", L"waypoints"})}));
}

TEST_F(RemovableMediaTest, AMediumWithoutTheFilesNamesEveryKindAskedAndEndsWithoutSuccess) {
  struct Case_t {
    Kinds kinds;
    std::wstring text;
  };
  // Kind 2 adds no word of its own: asking for 1 and 2 names waypoints once, and all five kinds
  // give four names. The wording changes with the number of names, from one to four.
  const std::vector<Case_t> cases = {
      {{0, 1, 2, 3, 4}, rmtest::Res(5765, {L"maps", L"waypoints", L"routes", L"tracks"})},
      {{1, 2}, L"The selected device has no waypoints on it."},
      {{1, 4}, L"The selected device has no waypoints or tracks on it."},
      {{0, 3, 4}, L"The selected device has no maps, routes, or tracks on it."},
  };
  for (const Case_t& c : cases) {
    recorders = std::make_shared<Recorders_t>();
    Run(1, c.kinds, std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32));
    EXPECT_TRUE(EndedWithoutSuccess());
    ASSERT_EQ(recorders->messages.shown.size(), 1u);
    EXPECT_EQ(recorders->messages.shown[0].first, c.text);
    EXPECT_EQ(recorders->messages.shown[0].second, 0x30u);
  }
  // A receive must leave the medium as it was: no folder is made while looking for the files.
  EXPECT_EQ(rmtest::Tree(drive.dir), std::vector<std::string>{});
}

TEST_F(RemovableMediaTest, AnInvalidGpxFileIsReportedAndThenNamedByItsPathOnTheMedium) {
  drive.Write("korvex/GPX/userdata.gpx", "<gpx this is not");
  err::RecordingReporter_t reporter;
  Run(1, {1, 3, 4}, std::make_shared<vdb::Database_t>(vdb::Name_t(L""), 32));
  // Two channels are checked: the bad file is reported once as non-fatal, and the user then sees
  // one message that names the file.
  ASSERT_EQ(reporter.GetReports().size(), 1u);
  EXPECT_EQ(reporter.GetReports()[0].severity, err::Severity_t::kNonFatal);
  EXPECT_EQ(recorders->messages.Texts(),
            std::vector<std::wstring>{rmtest::Res(8453, {drive.Root() + L"korvex/GPX/userdata.gpx"})});
  EXPECT_TRUE(EndedWithoutSuccess());
  EXPECT_TRUE(recorders->fatal.reports.empty());
}

// ---- Failures of the medium -------------------------------------------------

TEST(RemovableMediaErrors, TheWorkersEntriesTellAMediumFailureByItsCode) {
  const std::wstring trouble = L"There was a problem communicating with the removable media.\n\n";
  struct Case_t {
    unsigned code;
    std::wstring message;
  };
  const std::vector<Case_t> cases = {
      {win::kErrorFileNotFound, Res(8425)},
      {win::kErrorNotReady, Res(8425)},
      {win::kErrorAccessDenied, trouble + kdx::SystemText(win::kErrorAccessDenied)},
  };
  for (const Case_t& c : cases) {
    auto recorders = std::make_shared<Recorders_t>();
    // The error is thrown straight into the catch chain, with no medium involved, so the table
    // tests the choice of message by code alone. File not found and not ready share text 8425;
    // access denied gets the general sentence followed by the system's own text.
    kdx::RunInTransferCatchChain([&] { throw kdx::RemovableMediaDeviceError_t(__FILE__, __LINE__, c.code); },
                                 *recorders, kdx::RemovableMediaCatchEntries);
    EXPECT_EQ(recorders->messages.shown,
              (std::vector<std::pair<std::wstring, unsigned>>{{c.message, 0x30u}}))
        << c.code;
    EXPECT_TRUE(recorders->dialog.Closed()) << c.code;
    EXPECT_TRUE(recorders->fatal.reports.empty()) << c.code;
  }
  // Guards the table's last row: were the system text empty, that row would hold without telling
  // the user a reason.
  EXPECT_NE(trouble + kdx::SystemText(win::kErrorAccessDenied), trouble);
}

TEST_F(RemovableMediaTest, AMediumThatFailsOrIsGoneIsToldOnceAndACancelledOneNotAtAll) {
  const std::wstring trouble = L"There was a problem communicating with the removable media.\n\n";
  struct Case_t {
    const char* name;
    int error;  // errno of the first search
    std::wstring message;  // empty: none
    bool closed;
  };
  // The errno is turned into a system code before the message is picked: ENOMEDIUM counts as not
  // ready, EIO as a general failure. ECANCELED ends the run without a message and without closing
  // the dialog.
  const std::vector<Case_t> cases = {
      {"not ready", ENOMEDIUM, Res(8425), true},
      {"other", EIO, trouble + kdx::SystemText(win::kErrorGenFailure), true},
      {"cancelled", ECANCELED, L"", false},
  };
  for (const Case_t& c : cases) {
    for (std::int32_t direction : {0, 1}) {
      recorders = std::make_shared<Recorders_t>();
      // The files object is shared by all passes, so the previous fault is removed before a new
      // one is set for the first search.
      files.faults.Clear();
      files.faults.FailSearch(c.error, 1);
      Run(direction, {1, 4}, Document(false));
      const auto texts = recorders->messages.Texts();
      if (c.message.empty()) {
        EXPECT_TRUE(texts.empty()) << c.name;
      } else {
        EXPECT_EQ(texts, std::vector<std::wstring>{c.message}) << c.name << " " << direction;
      }
      EXPECT_EQ(recorders->dialog.Closed(), c.closed) << c.name;
      EXPECT_FALSE(recorders->dialog.Done()) << c.name;
      EXPECT_TRUE(recorders->fatal.reports.empty()) << c.name;
    }
  }
  // A medium taken out: its mount point gone, nothing is made there.
  fs::remove_all(drive.dir);
  for (std::int32_t direction : {0, 1}) {
    recorders = std::make_shared<Recorders_t>();
    files.faults.Clear();
    Run(direction, {0, 1}, rmtest::Document());
    EXPECT_EQ(recorders->messages.Texts(), std::vector<std::wstring>{rmtest::Res(8425)});
    EXPECT_TRUE(EndedWithoutSuccess());
    // The send must not create the missing root, since that would put files into an ordinary
    // folder where the medium had been mounted.
    EXPECT_FALSE(fs::exists(drive.dir));
  }
}

TEST_F(RemovableMediaTest, AFailedOrCancelledCopyLeavesTheFileItWouldReplace) {
  // Copied in this order.
  const std::vector<std::string> paths = {"korvex/kmapsupp.img", "korvex/userdata/userdata.rez",
                                          "korvex/GPX/userdata.gpx"};
  // Kept in the order of paths, since failing picks both the name to fail and the index from which
  // old contents are expected.
  const std::vector<std::wstring> names = {L"kmapsupp.img", L"userdata.rez", L"userdata.gpx"};
  for (std::size_t failing = 0; failing < paths.size(); ++failing) {
    for (bool cancel : {false, true}) {
      for (const std::string& path : paths) drive.Write(path, "old " + path);
      recorders = std::make_shared<Recorders_t>();
      files.target = names[failing];
      files.stopInstead = cancel;
      Run(0, {0, 1, 3, 4}, Document());
      // With failing = 1, an error leaves the image new and both user-data files old; an abort
      // leaves the image and the REZ file new and the GPX file alone old.
      for (std::size_t i = 0; i < paths.size(); ++i) {
        const bool old = Bytes(paths[i]) == "old " + paths[i];
        // A failed copy keeps the file it would replace; an abort while a
        // file's last chunk is written lets it complete and makes nothing
        // after it.
        EXPECT_EQ(old, cancel ? i > failing : i >= failing) << failing << cancel << paths[i];
      }
      EXPECT_FALSE(HasTemporaryCopy(drive.dir)) << failing << cancel;
      if (!cancel) {
        EXPECT_EQ(recorders->messages.Texts(),
                  std::vector<std::wstring>{L"There was a problem communicating with the removable media.\n\n" +
                                            kdx::SystemText(win::kErrorGenFailure)});
        EXPECT_TRUE(EndedWithoutSuccess());
      } else {
        // An abort is not told as a failure, yet the dialog must not be marked done either.
        EXPECT_TRUE(recorders->messages.shown.empty());
        EXPECT_FALSE(recorders->dialog.Done());
      }
    }
  }
  files.target.clear();
}

TEST(RemovableMediaUserData, TheImageIsLaidOutForItsDataAndNoRoomIsToldOnce) {
  const auto document = Document(false);
  const fs::path dir = vdtest::MakeTempDir("rezimage");
  const std::wstring path = WidePath(dir / "userdata.rez");
  Messages_t messages;
  thr::CancelRequestedFunctor_t cancel;
  // A terabyte free: the image still takes only what its data need.
  kdx::WriteUserDataImage(messages, cancel, *document, {1, 3, 4}, L"/media/CARD/", 1ull << 40, path);
  EXPECT_LE(fs::file_size(dir / "userdata.rez"), 256u * 1024);
  EXPECT_TRUE(messages.shown.empty());
  vdb::Database_t back(vdb::Name_t(L""), 32);
  kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
  // Reading the file back shows that the small image is still complete, with both waypoints, the
  // route and the track.
  kdx::ReadRezFile(messages, progress, cancel, path, {1, 3, 4}, back);
  EXPECT_EQ(WaypointNames(back), (std::set<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(back.GetRoutes().size(), 1u);
  EXPECT_EQ(back.GetTracks().size(), 1u);

  // A room of 1000 bytes is too little. The message is shown inside the call and ExitThread_t is
  // then thrown to end the work; the write before showed nothing, so the single text comes from
  // here.
  EXPECT_THROW(kdx::WriteUserDataImage(messages, cancel, *document, {1, 3, 4}, L"/media/CARD/", 1000, path),
               glo::ExitThread_t);
  EXPECT_EQ(messages.Texts(), std::vector<std::wstring>{Res(5747, {L"/media/CARD/"})});
}

TEST(RemovableMediaCopies, ACopyFailedCutOrCancelledAtAnyChunkLeavesTheOldFileAndNoTemporaryFile) {
  kdxtest::Drive_t drive("chunks");
  const std::string old = "the old contents";
  // Three full chunks and 12345 bytes more make four writes, so the loop over chunks 1 to 4 hits
  // the first, the middle ones and the short last one.
  const std::string fresh(3 * kdx::kMediumChunk + 12345, 'n');
  const fs::path source = vdtest::MakeTempDir("chunksource") / "image.bin";
  vdtest::WriteFileBytes(source, fresh);
  const std::wstring target = drive.Root() + L"Korvex/kmapsupp.img";
  struct Cancel_t : thr::CancelRequestedFunctor_t {
    // Counts the tests and answers yes from test number at onwards. The default of 1 << 30 is far
    // beyond the tests of one copy, so the other two kinds of failure run uncancelled.
    bool IsRequested() override { return ++asked >= at; }
    int asked = 0;
    int at = 1 << 30;
  };
  for (int chunk = 1; chunk <= 4; ++chunk) {
    for (int kind = 0; kind < 3; ++kind) {
      drive.Write("Korvex/kmapsupp.img", old);
      kdxtest::FaultyFiles_t files;
      Cancel_t cancel;
      // The first test comes before anything is made.
      if (kind == 0) files.faults.FailWrite(chunk, EIO);
      if (kind == 1) files.faults.CutWrite(chunk);
      // The extra 1 passes over that first test: at is 2 for chunk 1 and 5 for chunk 4.
      if (kind == 2) cancel.at = chunk + 1;
      // Opened anew in each pass so that the copy reads the source from its start.
      win::File_t in(WidePath(source), win::kGenericRead, win::kOpenExisting);
      kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
      // A cancelled copy returns normally, while a write error throws a general failure and a cut
      // write throws disk full. A fault that passed unnoticed would reach the check below with
      // kind 0 or 1 and fail there.
      try {
        kdx::CopyFileToMedium(in, target, progress, cancel, files);
        EXPECT_EQ(kind, 2) << chunk;
      } catch (const kdx::RemovableMediaDeviceError_t& e) {
        EXPECT_EQ(e.GetErrorCode(), kind == 0 ? win::kErrorGenFailure : win::kErrorDiskFull) << chunk;
      }
      EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "Korvex/kmapsupp.img"), old) << chunk << " " << kind;
      // Listing the folder catches a temporary copy left beside the old file, which reading the
      // old file alone would miss.
      EXPECT_EQ(drive.List("Korvex"), std::vector<std::string>{"kmapsupp.img"}) << chunk << " " << kind;
    }
  }
  // Whole, it replaces the old file under its own spelling.
  kdxtest::FaultyFiles_t files;
  thr::CancelRequestedFunctor_t never;
  win::File_t in(WidePath(source), win::kGenericRead, win::kOpenExisting);
  kdx::Progress_t progress(0, ioa::Phase_t::kInitializing);
  // The phase gets the file's size as its total, and the copy must move the position on by the
  // bytes it writes, ending at exactly that total.
  progress.SetPhase(static_cast<ioa::Phase_t>(11), static_cast<unsigned>(fresh.size()));
  kdx::CopyFileToMedium(in, target, progress, never, files);
  EXPECT_EQ(vdtest::ReadFileBytes(drive.dir / "Korvex/kmapsupp.img"), fresh);
  EXPECT_EQ(progress.GetPosition(), fresh.size());
}

}  // namespace rmtest
