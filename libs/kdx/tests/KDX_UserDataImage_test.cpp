// The user data of devices: where it goes in map images, the user-data image
// files and GPX files cut to a transfer's kinds.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dsk/DSK_Disk.h"
#include "dsk/DSK_Exception.h"
#include "dsk/DSK_File.h"
#include "dsk/DSK_Geometry.h"
#include "fil/FIL_FileError.h"
#include "glo/GLO_Exception.h"
#include "glo/GLO_StringConv.h"
#include "gpxex/GPXEX_Exception.h"
#include "kdx/mapset/KDX_UserDataImage.h"
#include "KDX_TestSupport.h"
#include "mapkit/MapKitImage.h"
#include "mpl/MPL_FileMedia.h"
#include "rez/REZ_Exception.h"
#include "rez/tests/RezTestFiles.h"
#include "support/TestEnv.h"
#include "support/TestProcess.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_AppMetaData.h"

namespace {

namespace fs = std::filesystem;
using Kinds = kdx::DataKinds_t;

// The id is built from the name alone, so the same call that made a key for an insert finds the
// waypoint again later.
vdb::WaypointId_t Key(const std::wstring& name) { return vdb::WaypointId_t{vdb::Name_t(name)}; }

// Waypoints A to D (C, which no route uses, with a proximity distance when
// asked), a route A-B, a track of five points, a map and a map-set name.
std::unique_ptr<vdb::Database_t> Sample(bool proximity) {
  auto db = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
  const wchar_t* names[] = {L"A", L"B", L"C", L"D"};
  for (int i = 0; i < 4; ++i) {
    // Each waypoint gets its own position, C for instance 0x10020000 by 0x01040000, so a read that
    // swaps two waypoints shows up when positions are compared.
    vdb::Waypoint_t waypoint(geo::Position_t(0x10000000 + i * 0x10000, 0x01000000 + i * 0x20000));
    waypoint.comment = std::wstring(L"comment ") + names[i];
    // Without this no waypoint has a distance, and a write of all kinds then makes no
    // USERDATA.PRX; the tests use both forms.
    if (proximity && i == 2) waypoint.proximity = 250.0;
    db->InsertWaypoint(Key(names[i]), waypoint);
  }
  vdb::Route_t route;
  // The route points take the keys as the database stores them. The result of find is used
  // unchecked, so the waypoints must be inserted before the route is built.
  const vdb::WaypointId_t a = db->GetWaypoints().find(Key(L"A"))->first;
  const vdb::WaypointId_t b = db->GetWaypoints().find(Key(L"B"))->first;
  route.AppendVia(vdb::RoutePoint_t(a), vdb::Path_t());
  // The path given with a via point leads to it from the point before: the first has nothing
  // before it and gets an empty path, the second runs from A to B and needs the database to be
  // built.
  route.AppendVia(vdb::RoutePoint_t(b), vdb::Path_t(a, b, *db));
  vdb::RouteId_t routeKey(vdb::Name_t(L"A TO B"));
  db->InsertRoute(routeKey, route);
  vdb::Track_t track;
  for (int i = 0; i < 5; ++i) track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(0x10000000 + i * 100, i * 50)));
  vdb::TrackId_t trackKey(vdb::Name_t(L"WALK"));
  db->InsertTrack(trackKey, track);
  // The map and the map-set name belong to none of the kinds; they are here to show that
  // TrimToKinds leaves them alone.
  db->InsertMap(vdb::Map_t(1001, L"Berlin", 0x000C0001, L"Topo", L"Area"));
  db->SetVolumeLabel(vdb::VolumeLabel_t(L"My set", false));
  return db;
}

// A set makes the comparison independent of the order in which the database keeps its waypoints.
std::set<std::wstring> WaypointNames(const vdb::Database_t& db) {
  std::set<std::wstring> names;
  for (const auto& entry : db.GetWaypoints()) names.insert(entry.first.GetName().GetText());
  return names;
}

// An image in memory, as a test lays it out.
struct Image_t {
  // Lays out a new disk with a geometry computed from the size, 1,048,576 bytes unless told
  // otherwise.
  explicit Image_t(std::uint32_t bytes = 1u << 20)
      : disk(new dsk::Disk_t(new dsk::MemoryMedia_t(L"card", bytes), dsk::Disk_t::kUpdate, dsk::ComputeGeometry(bytes))) {}
  // Takes the bytes of a finished image. No geometry is passed, unlike above, because the layout
  // is already in the bytes.
  explicit Image_t(const std::string& bytes)
      : disk(new dsk::Disk_t(new dsk::MemoryMedia_t(L"card", std::vector<std::uint8_t>(bytes.begin(), bytes.end()), false),
                             dsk::Disk_t::kUpdate)) {}
  // The partition must exist already and is counted from 0. Empty bytes still leave a file, as
  // only the write is skipped. The file is closed before returning, so the code under test finds
  // it complete.
  void Put(std::uint32_t partition, const std::wstring& name, const std::string& bytes) {
    dsk::File_t file(name, disk->GetPartition(partition).GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    if (!bytes.empty()) file.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    file.Close();
  }
  // Names come in directory order and the tests compare them as vectors, so the order in which
  // files were created matters; subdirectories are left out.
  std::vector<std::wstring> Files(std::uint32_t partition) {
    std::vector<std::wstring> names;
    for (const auto& e : disk->GetPartition(partition).GetDirectory())
      if (!e.isDirectory) names.push_back(e.name);
    return names;
  }
  glo::SmartPtr_t<dsk::Disk_t> disk;
};

// One letter is added per phase, in the order of the calls, so "PW" means proximity waypoints
// before waypoints. The log is never cleared: a test that checks a single run needs a fresh
// recorder or must check before the next run.
struct RecordingPhases_t : kdx::RezImagePhaseChangeIntf_t {
  void StartWaypoints() override { log += "W"; }
  void StartProximityWaypoints() override { log += "P"; }
  void StartRoutes() override { log += "R"; }
  void StartTracks() override { log += "T"; }
  std::string log;
};

// In the cases below 1 asks for waypoints, 3 for routes and 4 for tracks; 2 joins 1 where a
// proximity file is expected to be written.
const Kinds kAll{1, 2, 3, 4};

// Each block sets up a different starting image and checks where the user data lands: in a new
// partition, beside a map set, in place of old files, in space won back from a map set, or
// nowhere. The images are separate so that no case inherits the partitions of another.
TEST(UserDataImage, TheUserDataPartitionFollowsWhatTheImageHolds) {
  const auto db = Sample(false);
  thr::Progress_t progress;
  RecordingPhases_t phases;

  Image_t fresh;
  // Taken before the write, because the new partition uses up these blocks; the size check below
  // compares against the count as it was.
  const std::uint32_t free = fresh.disk->GetFreeBlocks();
  kdx::WriteRezImage(progress, phases, *db, kAll, *fresh.disk);
  ASSERT_EQ(fresh.disk->GetPartitionCount(), 1u);
  EXPECT_EQ(fresh.disk->GetPartition(0).GetName(), L"USERDATA");
  EXPECT_EQ(fresh.disk->GetPartition(0).GetSectors(), free);
  EXPECT_FALSE(fresh.disk->IsPreprogrammed());
  EXPECT_EQ(fresh.Files(0), (std::vector<std::wstring>{L"USERDATA.WPT", L"USERDATA.RTE", L"USERDATA.TRK"}));

  Image_t withMapSet;
  // The map partition gets 64 of the blocks and the rest stays free, so the user data can have a
  // second partition without touching the first.
  withMapSet.disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(64), true);
  withMapSet.Put(0, L"VARDENTI.VDT", "directory");
  kdx::WriteRezImage(progress, phases, *db, {1}, *withMapSet.disk);
  ASSERT_EQ(withMapSet.disk->GetPartitionCount(), 2u);
  EXPECT_EQ(withMapSet.disk->GetPartition(1).GetName(), L"USERDATA");
  EXPECT_EQ(withMapSet.Files(0), (std::vector<std::wstring>{L"VARDENTI.VDT"}));

  Image_t plain;
  // This partition takes every free block but holds no map set. It is therefore reused: the count
  // stays at one and OLD.TXT is gone afterwards.
  plain.disk->CreatePartition(L"DATA", dsk::PartitionParams_t(plain.disk->GetFreeBlocks()), true);
  plain.Put(0, L"OLD.TXT", "left from before");
  kdx::WriteRezImage(progress, phases, *db, {4}, *plain.disk);
  ASSERT_EQ(plain.disk->GetPartitionCount(), 1u);
  EXPECT_EQ(plain.Files(0), (std::vector<std::wstring>{L"USERDATA.TRK"}));

  // A map set over the whole image gives back its unused tail first.
  Image_t filled;
  filled.disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(filled.disk->GetFreeBlocks()), true);
  filled.Put(0, L"00001001.TRE", std::string(5000, 't'));
  // Pins the starting point: with no free block left, a second partition can only come from
  // shrinking the first, whose single file fills just 5000 bytes of about a megabyte.
  ASSERT_EQ(filled.disk->GetFreeBlocks(), 0u);
  kdx::WriteRezImage(progress, phases, *db, {1}, *filled.disk);
  EXPECT_EQ(filled.disk->GetPartitionCount(), 2u);
  EXPECT_EQ(filled.Files(0), (std::vector<std::wstring>{L"00001001.TRE"}));

  // Nothing unused anywhere: full.
  Image_t full(64 * 1024);
  dsk::Partition_t& maps = full.disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(full.disk->GetFreeBlocks()), true);
  // The length is worked out from the partition's own free blocks, so the file fills it to the
  // last block and there is no tail to give back. The cast makes the product a size_t.
  full.Put(0, L"VARDENTI.VDT", std::string(std::size_t(maps.GetFreeBlocks()) * maps.GetBlockSize(), 'v'));
  EXPECT_THROW(kdx::WriteRezImage(progress, phases, *db, {1}, *full.disk), dsk::DiskFull_t);

  // A pre-programmed card stays marked so.
  mapkit::Image preprogrammed;
  preprogrammed.flags = 0;
  preprogrammed.spareSectors = 1024;
  mapkit::ImagePartition mapPartition;
  mapPartition.files.push_back({"00001001.TRE", "maps"});
  preprogrammed.partitions.push_back(mapPartition);
  Image_t card(mapkit::ImageBytes(preprogrammed));
  // Checked before the write, since the last expectation would otherwise not show that the mark
  // was kept.
  ASSERT_TRUE(card.disk->IsPreprogrammed());
  kdx::WriteRezImage(progress, phases, *db, {1}, *card.disk);
  EXPECT_EQ(card.disk->GetPartitionCount(), 2u);
  EXPECT_TRUE(card.disk->IsPreprogrammed());
}

// The write must find out that the data is too large before it removes anything, or a failed
// transfer would cost the user the data already on the card.
TEST(UserDataImage, UserDataThatDoesNotFitLeavesTheCardsOldUserDataWhole) {
  Image_t card(96 * 1024);
  card.disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(64), true);
  card.Put(0, L"VARDENTI.VDT", "directory");
  card.disk->CreatePartition(L"USERDATA", dsk::PartitionParams_t(card.disk->GetFreeBlocks()), true);
  card.Put(1, L"USERDATA.WPT", "the waypoints of last time");
  auto db = Sample(false);
  vdb::Track_t big;
  // The card has 98,304 bytes in all, which is less than five bytes for each of 20,000 points, so
  // the track cannot fit even with the old user data gone.
  for (int i = 0; i < 20000; ++i) big.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(i * 10, i * 20)));
  vdb::TrackId_t longKey(vdb::Name_t(L"LONG"));
  db->InsertTrack(longKey, big);
  thr::Progress_t progress;
  kdx::SilentRezPhaseChange_t silent;
  EXPECT_THROW(kdx::WriteRezImage(progress, silent, *db, kAll, *card.disk), dsk::DiskFull_t);
  EXPECT_EQ(card.Files(1), (std::vector<std::wstring>{L"USERDATA.WPT"}));
}

// Covers which files a write makes and which of them a read opens, told by the phases announced.
// Writing goes waypoints then proximity, reading the other way round.
TEST(UserDataImage, ProximityFileOnlyWithADistanceAndReadingTakesItFirst) {
  thr::Progress_t progress;
  kdxtest::RecordingProgress_t phased;
  kdx::RezPhaseChange_t forwarding(phased);

  Image_t without;
  // The temporary database lives until the end of the full statement, so it outlasts the call that
  // uses it.
  kdx::WriteRezImage(progress, forwarding, *Sample(false), kAll, *without.disk);
  EXPECT_EQ(without.Files(0), (std::vector<std::wstring>{L"USERDATA.WPT", L"USERDATA.RTE", L"USERDATA.TRK"}));
  // Three files, three phase numbers: with no distance set, the proximity phase is not announced
  // even though its kind was asked for.
  EXPECT_EQ(phased.Phases(), (std::vector<int>{7, 8, 9}));

  Image_t with;
  const auto db = Sample(true);
  RecordingPhases_t writing;
  kdx::WriteRezImage(progress, writing, *db, {1, 2}, *with.disk);
  EXPECT_EQ(with.Files(0), (std::vector<std::wstring>{L"USERDATA.WPT", L"USERDATA.PRX"}));
  EXPECT_EQ(writing.log, "WP");

  RecordingPhases_t reading;
  vdb::Database_t read(vdb::Name_t(L""), 32);
  // Only kind 1 is asked for, yet the proximity file is read as well; that is how C comes back
  // with its distance set.
  kdx::ReadRezImage(progress, reading, *with.disk, {1}, read);
  EXPECT_EQ(reading.log, "PW");
  EXPECT_EQ(WaypointNames(read), (std::set<std::wstring>{L"A", L"B", L"C", L"D"}));
  EXPECT_TRUE(read.GetWaypoints().find(Key(L"C"))->second.proximity.IsSet());

  Image_t all;
  kdx::WriteRezImage(progress, writing, *db, kAll, *all.disk);
  RecordingPhases_t routesOnly;
  vdb::Database_t routes(vdb::Name_t(L""), 32);
  // The image holds all kinds, but only the routes phase may be announced, and the tracks stay out
  // of the database.
  kdx::ReadRezImage(progress, routesOnly, *all.disk, {3}, routes);
  EXPECT_EQ(routesOnly.log, "R");
  EXPECT_EQ(routes.GetRoutes().size(), 1u);
  EXPECT_TRUE(routes.GetTracks().empty());

  Image_t mapsOnly;
  mapsOnly.disk->CreatePartition(L"MAPS", dsk::PartitionParams_t(64), true);
  mapsOnly.Put(0, L"VARDENTI.VDT", "directory");
  // The name is right but the partition is a map set's. The read must pass it over without
  // announcing a phase, adding a waypoint or throwing.
  mapsOnly.Put(0, L"USERDATA.WPT", "not to be read");
  RecordingPhases_t none;
  vdb::Database_t nothing(vdb::Name_t(L""), 32);
  kdx::ReadRezImage(progress, none, *mapsOnly.disk, kAll, nothing);
  EXPECT_TRUE(none.log.empty());
  EXPECT_TRUE(nothing.GetWaypoints().empty());
}

// What gpsbabel reads of a GPX file: waypoints, routes, tracks.
std::vector<std::size_t> Counted(const fs::path& path) {
  const fs::path copy = path.parent_path() / ("babel-" + path.filename().string());
  const vdtest::ProgramResult_t run =
      vdtest::RunProgram({"gpsbabel", "-i", "gpx", "-f", path.string(), "-o", "gpx,gpxver=1.1", "-F", copy.string()});
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  const std::string text = vdtest::ReadFileBytes(copy);
  auto count = [&](const std::string& tag) {
    std::size_t n = 0;
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1)) ++n;
    return n;
  };
  // The end of each tag matters: "<rte>" does not match "<rtept", and "<trk>" matches neither
  // "<trkseg>" nor "<trkpt". A waypoint's tag carries attributes, hence the space.
  return {count("<wpt "), count("<rte>"), count("<trk>")};
}

TEST(UserDataGpx, TheFileHoldsTheKindsAskedAndTheWaypointsTheRoutesNeed) {
  if (!vdtest::HasProgram("gpsbabel") || !vdtest::HasProgram("xmllint")) GTEST_SKIP() << "gpsbabel or xmllint missing";
  const fs::path dir = vdtest::MakeTempDir("userdatagpx");
  const auto db = Sample(true);
  struct Case_t {
    const char* what;
    Kinds kinds;
    std::vector<std::size_t> counts;
  };
  // Counts are waypoints, routes, tracks. Routes alone give {2, 1, 0} because A and B come along
  // as the route's points while C and D are dropped; tracks alone need no waypoints.
  const Case_t cases[] = {{"routes", {3}, {2, 1, 0}},
                          {"tracks", {4}, {0, 0, 1}},
                          {"waypoints and tracks", {1, 4}, {4, 0, 1}},
                          {"everything", kAll, {4, 1, 1}}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path path = dir / (std::string(c.what) + ".gpx");
    kdx::WriteGpxFile(*db, c.kinds, path.wstring());
    EXPECT_EQ(Counted(path), c.counts);
    const vdtest::ProgramResult_t valid = vdtest::RunProgram(
        {"xmllint", "--noout", "--schema", vdtest::SourcePath("resources/xml/gpx/gpx11.xsd").string(), path.string()});
    EXPECT_EQ(valid.exitCode, 0) << valid.errors;
  }
  EXPECT_EQ(db->GetWaypoints().size(), 4u);  // the copy was cut, not the database

  // TrimToKinds changes the database it is given, so it works on a copy here.
  vdb::Database_t cut(*db);
  kdx::TrimToKinds(cut, {3});
  EXPECT_EQ(WaypointNames(cut), (std::set<std::wstring>{L"A", L"B"}));
  EXPECT_EQ(cut.GetMaps().size(), 1u);
  EXPECT_EQ(cut.GetVolumeLabel().text, L"My set");

  vdb::Database_t read(vdb::Name_t(L""), 32);
  thr::Progress_t progress(10);
  // Reads the file that the last case of the loop wrote, so the loop has to run first and keep
  // that case's name.
  kdx::ReadGpxFile(progress, (dir / "everything.gpx").wstring(), {1, 4}, read);
  // A successful GPX read moves the progress on by two steps; the broken file further down must
  // leave it at 0.
  EXPECT_EQ(progress.GetPosition(), 2u);
  EXPECT_EQ(WaypointNames(read), (std::set<std::wstring>{L"A", L"B", L"C", L"D"}));
  EXPECT_TRUE(read.GetRoutes().empty());
  EXPECT_EQ(read.GetTracks().size(), 1u);

  // The text ends inside a tag, so parsing fails; the target database must then be as empty as
  // before.
  vdtest::WriteFileBytes(dir / "broken.gpx", "<gpx version=\"1.1\"><wpt");
  vdb::Database_t untouched(vdb::Name_t(L""), 32);
  thr::Progress_t unused(10);
  EXPECT_ANY_THROW(kdx::ReadGpxFile(unused, (dir / "broken.gpx").wstring(), kAll, untouched));
  EXPECT_TRUE(untouched.GetWaypoints().empty());
  EXPECT_EQ(unused.GetPosition(), 0u);

  thr::CancelRequestedFunctor_t cancel;
  // Signalled before the call, so the write is cancelled from the start. It returns without
  // throwing and leaves no file behind.
  cancel.Signal();
  const fs::path cancelled = dir / "cancelled.gpx";
  kdx::WriteGpxFileCancellable(*db, kAll, cancelled.wstring(), cancel);
  EXPECT_FALSE(fs::exists(cancelled));
}

// Opens the image without giving a geometry, so the answer is what the file itself records. The
// cancel functor is never signalled.
dsk::Geometry_t GeometryOf(const fs::path& path) {
  thr::CancelRequestedFunctor_t never;
  const glo::SmartPtr_t<dsk::Media_t> media(new mpl::FileMedia_t(path.wstring(), true, L"", never));
  const dsk::Disk_t disk(media, dsk::Disk_t::kReadOnly);
  return disk.GetGeometry();
}

bool SameGeometry(const dsk::Geometry_t& a, const dsk::Geometry_t& b) {
  return a.heads == b.heads && a.sectorsPerTrack == b.sectorsPerTrack && a.cylinders == b.cylinders;
}

// Goes through WriteRezFile and ReadRezFile, which report to the user through the message box as
// well as throwing. The box is shared by all steps, so each check of its count depends on what was
// shown or cleared before.
TEST(UserDataFiles, AnImageFileIsLaidOutForTheSpaceAtHandAndTellsWhatItCannotRead) {
  const fs::path dir = vdtest::MakeTempDir("userdatarez");
  const auto db = Sample(true);
  kdxtest::RecordingMessageBox_t box;
  thr::CancelRequestedFunctor_t cancel;

  const fs::path two = dir / "two.img";
  kdx::WriteRezFile(box, cancel, *db, kAll, L"/media/card/", glo::Optional_t<std::uint64_t>(2ull << 30), two.wstring());
  EXPECT_TRUE(SameGeometry(GeometryOf(two), dsk::ComputeGeometry(2ull << 30)));
  const fs::path six = dir / "six.img";
  kdx::WriteRezFile(box, cancel, *db, kAll, L"/media/card/", glo::Optional_t<std::uint64_t>(6ull << 30), six.wstring());
  // 6 GiB is 6,442,450,944 bytes, more than 32 bits can hold, so the layout is capped at
  // 4,294,967,295. The 2 GiB image above is below the cap and keeps its own size.
  EXPECT_TRUE(SameGeometry(GeometryOf(six), dsk::ComputeGeometry(0xFFFFFFFFull)));
  EXPECT_TRUE(box.shown.empty());

  // Round trip of every kind.
  vdb::Database_t back(vdb::Name_t(L""), 32);
  thr::Progress_t progress(10);
  kdx::ReadRezFile(box, progress, cancel, six.wstring(), kAll, back);
  EXPECT_EQ(progress.GetPosition(), 1u);
  ASSERT_EQ(back.GetWaypoints().size(), db->GetWaypoints().size());
  for (const auto& [key, waypoint] : db->GetWaypoints()) {
    const auto found = back.GetWaypoints().find(key);
    // Must stop the test when the key is missing, since the next lines dereference the iterator.
    ASSERT_NE(found, back.GetWaypoints().end());
    EXPECT_EQ(found->second.position, waypoint.position);
    EXPECT_EQ(found->second.comment, waypoint.comment);
    EXPECT_EQ(found->second.proximity, waypoint.proximity);
  }
  ASSERT_EQ(back.GetRoutes().size(), 1u);
  EXPECT_EQ(back.GetTracks().size(), 1u);

  const fs::path tiny = dir / "tiny.img";
  // Only 4096 bytes are said to be free. The user is told first, with the place named as it was
  // passed in, and then the thread is ended by the exception.
  EXPECT_THROW(kdx::WriteRezFile(box, cancel, *db, kAll, L"Card", glo::Optional_t<std::uint64_t>(8 * 512), tiny.wstring()),
               glo::ExitThread_t);
  ASSERT_EQ(box.shown.size(), 1u);
  EXPECT_EQ(box.shown[0].text, L"There is not enough free disk space on Card.\nPlease free up some space and try again.");

  // A waypoint file of a later version, then one that is no waypoint file.
  auto imageWith = [&](const fs::path& path, const std::string& waypoints) {
    const glo::SmartPtr_t<dsk::Media_t> media(new mpl::FileMedia_t(path.wstring(), false, L"", cancel));
    const glo::SmartPtr_t<dsk::Disk_t> disk(new dsk::Disk_t(media, dsk::Disk_t::kUpdate, dsk::ComputeGeometry(1u << 20)));
    disk->CreatePartition(L"USERDATA", dsk::PartitionParams_t(disk->GetFreeBlocks()), true);
    dsk::File_t file(L"USERDATA.WPT", disk->GetPartition(0).GetDirectory(), dsk::File_t::kWrite, *disk);
    file.Open();
    file.Write(waypoints.data(), static_cast<std::uint32_t>(waypoints.size()));
    file.Close();
    disk->Close();
  };
  const reztest::Bytes_t newer = reztest::SealedFile(0, reztest::WaypointList(rez::GetDescriptorTable(0), {}), 200);
  imageWith(dir / "newer.img", std::string(newer.begin(), newer.end()));
  imageWith(dir / "damaged.img", std::string(64, '\x5a'));
  // Here the disk layout itself cannot be read, an earlier failure than that of damaged.img, but
  // the user gets the same message.
  vdtest::WriteFileBytes(dir / "noimage.img", "not an image");
  struct Case_t {
    const char* file;
    std::wstring message;
  };
  const Case_t cases[] = {
      {"newer.img", L"Some or all of the data on this card cannot be read by this version of " +
                        win::GetAppMetaData().GetProductName() + L"."},
      {"damaged.img", L"There was a problem reading from the card.  Please try re-writing it."},
      {"noimage.img", L"There was a problem reading from the card.  Please try re-writing it."}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.file);
    // Drops the messages of earlier steps, so the count of one below belongs to this file alone.
    box.shown.clear();
    vdb::Database_t read(vdb::Name_t(L""), 32);
    EXPECT_ANY_THROW(kdx::ReadRezFile(box, progress, cancel, (dir / c.file).wstring(), kAll, read));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, c.message);
    EXPECT_EQ(box.shown[0].flags, 0x30u);
  }
}

TEST(UserDataFiles, AGpxFileReadsBackWhatWasWrittenOfEachKind) {
  const fs::path dir = vdtest::MakeTempDir("userdataround");
  const auto db = Sample(true);
  const fs::path path = dir / "round.gpx";
  kdx::WriteGpxFile(*db, kAll, path.wstring());
  vdb::Database_t back(vdb::Name_t(L""), 32);
  thr::Progress_t progress(2);
  kdx::ReadGpxFile(progress, path.wstring(), kAll, back);
  // Has to be an ASSERT: the loop looks up each key and uses the result unchecked.
  ASSERT_EQ(WaypointNames(back), WaypointNames(*db));
  for (const auto& [key, waypoint] : db->GetWaypoints()) {
    const vdb::Waypoint_t& read = back.GetWaypoints().find(key)->second;
    // GPX holds positions as decimal degrees in text, so they are compared within a tolerance,
    // about 0.1 m of latitude, where the image round trip expects equal positions.
    EXPECT_NEAR(read.position.GetLatitudeDegrees(), waypoint.position.GetLatitudeDegrees(), 1e-6);
    EXPECT_NEAR(read.position.GetLongitudeDegrees(), waypoint.position.GetLongitudeDegrees(), 1e-6);
    EXPECT_EQ(read.comment, waypoint.comment);
    EXPECT_EQ(read.proximity.IsSet(), waypoint.proximity.IsSet());
  }
  ASSERT_EQ(back.GetRoutes().size(), 1u);
  ASSERT_EQ(back.GetTracks().size(), 1u);
  EXPECT_EQ(back.GetTracks().begin()->second.GetPointCount(), 5u);
}

}  // namespace
