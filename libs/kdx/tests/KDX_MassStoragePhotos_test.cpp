// The mass-storage unit's photos, with small JPEGs tagged by exiftool:
// linked photos copied both ways with their links rewritten, geotagged
// photos turned into photo waypoints and sent back when the unit lacks them.
// Built on its own: the photo helpers' RunProgram would make the test
// process helper's ambiguous in a unity batch.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "glo/GLO_StringConv.h"
#include "kdx/devices/KDX_KorvexMassStorage.h"
#include "kdx/tests/KDX_MassStorageRig.h"
#include "kdx/tests/KDX_TestSupport.h"
#include "photo/TestPhoto.h"
#include "support/TestEnv.h"
#include "thr/THR_CancelRequested.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Folders.h"
#include "win/WIN_Path.h"

namespace {

namespace fs = std::filesystem;
using kdxtest::Drive_t;
using kdxtest::FaultyFiles_t;
using kdxtest::WidePath;

// The extension goes in as spelled, so a caller can ask for "JPG" and get upper-case names. The
// identifier stays "JPG" whatever the extension is.
devfile::File PhotoFile(const std::optional<std::string>& path, const std::string& extension = "jpg") {
  devfile::File f;
  f.identifier = "JPG";
  f.path = path;
  f.extension = extension;
  f.direction = "InputOutput";
  return f;
}

// A unit whose linked and geotagged photos lie in the folders given.
struct PhotoUnit_t {
  // The linked folder is the same for every unit built here; the arguments change just the
  // geotagged folder and its extension. The unit is made in the body, once the drive and files it
  // is given have been constructed.
  explicit PhotoUnit_t(const std::string& geotagged = "DCIM", const std::string& extension = "jpg") {
    devfile::Description d;
    d.dataTypes = {{"LinkedPhotos", {PhotoFile("Korvex/Photos")}},
                   {"GeotaggedPhotos", {PhotoFile(geotagged, extension)}}};
    unit = std::make_unique<kdx::KorvexMassStorage_t>(drive.Root(), L"Unit", drive.Describe(d),
                                                       kdx::KorvexDeviceFileFactory_t(), &files);
  }
  // Order matters here: members are destroyed from last to first, so the unit goes before the
  // files object it was handed a pointer to, and before the drive.
  Drive_t drive;
  FaultyFiles_t files;
  std::unique_ptr<kdx::KorvexMassStorage_t> unit;
  thr::CancelRequestedFunctor_t cancel;
  kdxtest::RecordingProgress_t progress;
};

// Small JPEGs at the paths, those with a latitude tagged with it (north) and
// a longitude of 11 degrees west, in one run of exiftool.
void WritePhotos(const std::vector<std::pair<fs::path, std::optional<int>>>& photos) {
  std::vector<std::string> arguments;
  for (const auto& [path, latitude] : photos) {
    fs::create_directories(path.parent_path());
    vdtest::WriteSmallJpeg(path);
    // A photo without a latitude stays a bare JPEG with no position, and adds nothing to the
    // exiftool run.
    if (!latitude) continue;
    // In an argument file -execute ends one command and starts the next, so it goes between photos
    // and not before the first. Two tagged photos give one -execute.
    if (!arguments.empty()) arguments.push_back("-execute");
    for (const std::string& a : {std::string("-q"), std::string("-overwrite_original"),
                                 std::string("-GPSVersionID=2.2.0.0"), "-GPSLatitude=" + std::to_string(*latitude),
                                 std::string("-GPSLatitudeRef=N"), std::string("-GPSLongitude=11"),
                                 std::string("-GPSLongitudeRef=W"), path.string()})
      arguments.push_back(a);
  }
  if (arguments.empty()) return;
  // The argument file holds one argument a line, so a path with spaces needs no quoting.
  const fs::path list = vdtest::MakeTempDir("exiftool") / "args";
  std::ofstream out(list);
  for (const std::string& a : arguments) out << a << "\n";
  // Closing flushes the list to disk; exiftool would otherwise read a short or empty file.
  out.close();
  // A fatal assertion needs a function returning void, and it leaves just this helper: the calling
  // test runs on with untagged photos.
  ASSERT_EQ(vdtest::RunProgram({"exiftool", "-@", list.string()}), 0);
}

vdb::WaypointId_t Named(const std::wstring& name) { return vdb::WaypointId_t(vdb::Name_t(name)); }

// All waypoints get the same position, so a test tells them apart by key alone.
void InsertWithLinks(vdb::Database_t& db, const vdb::WaypointId_t& key, const std::vector<std::wstring>& links) {
  vdb::Waypoint_t waypoint(geo::Position_t(1000, 2000));
  waypoint.links = links;
  db.InsertWaypoint(key, waypoint);
}

TEST(MassStoragePhotos, LinkedJpegsOfAnyCaseComeToFreeLocalNamesAndOtherLinksStay) {
  PhotoUnit_t u;
  u.drive.Write("Korvex/Photos/shore.JPG", "shore photo");
  u.drive.Write("Korvex/Photos/hill.jpg", "hill photo");
  u.drive.Write("Korvex/Photos/map.png", "png");
  // The file lies beside the drive's directory, so the link "../outside.jpg" really leads to a
  // file, but one above the unit's root. It must not be fetched.
  const fs::path outside = u.drive.dir.parent_path() / "outside.jpg";
  vdtest::WriteFileBytes(outside, "not the unit's");
  // A local file of the name that is not the unit's photo.
  const std::wstring folder = win::GetAppUserDataFolder(L"LinkedPhotos");
  // This takes the name hill.jpg before the copy is made, so the unit's photo has to become "hill
  // (2).jpg" and this content must survive.
  vdtest::WriteFileBytes(win::ToSystemPath(folder + L"hill.jpg"), "the user's own hill");
  vdb::Database_t db(vdb::Name_t(L""), 32);
  // The four links cover an upper-case extension, a leading slash, a type the unit does not list,
  // and a path that climbs out of the unit. The first two are rewritten, the last two stay as they
  // are.
  InsertWithLinks(db, Named(L"A"),
                  {L"Korvex/Photos/shore.JPG", L"/Korvex/Photos/hill.jpg", L"Korvex/Photos/map.png",
                   L"../" + glo::FromUtf8(outside.filename().string())});
  InsertWithLinks(db, Named(L"B"), {});
  u.unit->ReceiveLinkedPhotos(db, u.cancel, u.progress);
  const std::vector<std::wstring>& links = db.FindWaypoint(Named(L"A"))->links;
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0], folder + L"shore.JPG");
  EXPECT_EQ(links[1], folder + L"hill (2).jpg");
  EXPECT_EQ(links[2], L"Korvex/Photos/map.png");
  EXPECT_EQ(links[3], L"../outside.jpg");
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(links[0])), "shore photo");
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(links[1])), "hill photo");
  EXPECT_EQ(vdtest::ReadFileBytes(win::ToSystemPath(folder + L"hill.jpg")), "the user's own hill");
  EXPECT_TRUE(db.FindWaypoint(Named(L"B"))->links.empty());
  EXPECT_EQ(u.progress.Phases(), (std::vector<int>{12}));

  // After a cancel nothing more is made.
  vdb::Database_t later(vdb::Name_t(L""), 32);
  // shore.JPG is already in the local folder from the first receive, so another copy would be
  // named "shore (2).JPG". The absence of that name shows that no copy was made.
  InsertWithLinks(later, Named(L"C"), {L"Korvex/Photos/shore.JPG"});
  u.cancel.Signal();
  u.unit->ReceiveLinkedPhotos(later, u.cancel, u.progress);
  EXPECT_EQ(later.FindWaypoint(Named(L"C"))->links, (std::vector<std::wstring>{L"Korvex/Photos/shore.JPG"}));
  EXPECT_FALSE(fs::exists(win::ToSystemPath(folder + L"shore (2).JPG")));
}

TEST(MassStoragePhotos, GeotaggedPhotosBecomePhotoWaypointsWithDistinctKeysAndTheFolderNameAloneGivesNone) {
  {
    PhotoUnit_t u;
    // Two photos share the name lake.jpg in different folders, which would give equal keys if the
    // name alone were used. Neither the untagged photo nor the unreadable one may yield a
    // waypoint, so two remain of four files.
    WritePhotos({{u.drive.dir / "DCIM/lake.jpg", 48},
                 {u.drive.dir / "DCIM/2024/lake.jpg", 47},
                 {u.drive.dir / "DCIM/plain.jpg", std::nullopt}});
    u.drive.Write("DCIM/broken.jpg", "not a photo");
    vdb::Database_t db(vdb::Name_t(L""), 32);
    u.unit->ReceivePhotos(db, u.cancel, u.progress);
    ASSERT_EQ(db.GetWaypoints().size(), 2u);
    // The set shows that each lake photo gave its own position, not one photo twice. Rounding
    // absorbs what is lost in converting the coordinates.
    std::set<double> latitudes;
    for (const auto& [key, waypoint] : db.GetWaypoints()) {
      EXPECT_EQ(key.type, 14);
      // Just the first four letters are compared, because one of the two names may differ after
      // them to keep the keys distinct.
      EXPECT_EQ(key.GetName().GetText().substr(0, 4), L"lake");
      EXPECT_EQ(key.subclass, std::vector<std::uint8_t>(8, 0xFF));
      EXPECT_EQ(key.number2, 0xFFFFFFFFu);
      EXPECT_EQ(waypoint.displayMode, 4);
      EXPECT_EQ(waypoint.symbol, 141);
      ASSERT_EQ(waypoint.links.size(), 1u);
      // The link begins with the drive's root: it names the photo on the unit, not a local copy.
      EXPECT_EQ(waypoint.links[0].substr(0, u.drive.Root().size()), u.drive.Root());
      latitudes.insert(std::round(waypoint.position.GetLatitudeDegrees()));
    }
    EXPECT_EQ(latitudes, (std::set<double>{47, 48}));
    EXPECT_EQ(u.progress.Phases(), (std::vector<int>{12, 15}));
  }
  for (const bool tagged : {false, true}) {
    SCOPED_TRACE(tagged);
    // With this extension the folder's own name reads DCIM.JPG. The tagged round writes a photo of
    // that name with a valid position, so its name is what keeps it out.
    PhotoUnit_t u("DCIM", "JPG");
    // Nothing there, or only the folder's own name.
    if (tagged) WritePhotos({{u.drive.dir / "DCIM/DCIM.JPG", 48}});
    vdb::Database_t db(vdb::Name_t(L""), 32);
    u.unit->ReceivePhotos(db, u.cancel, u.progress);
    EXPECT_TRUE(db.GetWaypoints().empty());
  }
}

// Type 14 and the eight 0xFF bytes match the keys that ReceivePhotos is expected to give, so
// SendGeotaggedPhotos takes such a waypoint for a photo.
vdb::WaypointId_t PhotoKey(const std::wstring& name) {
  return vdb::WaypointId_t(vdb::Name_t(name), 14, L"", 0, 0xFFFFFFFF, std::vector<std::uint8_t>(8, 0xFF), 0,
                           0xFFFFFFFF);
}

TEST(MassStoragePhotos, APhotoTheUnitHasAtTheSameOrALaterTimeIsNotSentAgain) {
  const fs::path local = vdtest::MakeTempDir("photos") / "summit.jpg";
  vdtest::WriteFileBytes(local, "new summit");
  const auto now = fs::file_time_type::clock::now();
  // Setting the time an hour back lets the later time check tell a preserved time from the moment
  // of copying.
  fs::last_write_time(local, now - std::chrono::hours(1));
  const struct {
    std::optional<int> unitNewerBySeconds;  // none: the unit lacks it
    bool sent;
  } cases[] = {{std::nullopt, true}, {-60, true}, {0, false}, {60, false}};
  for (const auto& c : cases) {
    PhotoUnit_t u;
    if (c.unitNewerBySeconds) {
      u.drive.Write("DCIM/summit.jpg", "old summit");
      // The time is set after the write, which would reset it. With -60 the unit's photo is a
      // minute older than the local one and is replaced; with 0 or 60 it stays.
      fs::last_write_time(u.drive.dir / "DCIM/summit.jpg", fs::last_write_time(local) + std::chrono::seconds(*c.unitNewerBySeconds));
    }
    vdb::Database_t db(vdb::Name_t(L""), 32);
    InsertWithLinks(db, PhotoKey(L"summit"), {WidePath(local)});
    // A plain waypoint's link is not a geotagged photo.
    InsertWithLinks(db, Named(L"Plain"), {WidePath(local)});
    u.unit->SendGeotaggedPhotos(db, u.cancel, u.progress);
    EXPECT_EQ(vdtest::ReadFileBytes(u.drive.dir / "DCIM/summit.jpg"), c.sent ? "new summit" : "old summit");
    if (c.sent) {
      // The copy keeps the local file's time, so a second send would find equal times, the case 0
      // above, and skip it.
      EXPECT_EQ(fs::last_write_time(u.drive.dir / "DCIM/summit.jpg"), fs::last_write_time(local));
    }
    EXPECT_EQ(u.drive.List("DCIM"), (std::vector<std::string>{"summit.jpg"}));
    EXPECT_EQ(u.progress.Phases(), (std::vector<int>{12, 15}));
  }
}

TEST(MassStoragePhotos, ALocalLinkIsCopiedAndThenNamesTheCopyALinkWithoutARootStays) {
  const fs::path local = vdtest::MakeTempDir("photos") / "camp.jpg";
  vdtest::WriteFileBytes(local, "camp photo");
  PhotoUnit_t u;
  vdb::Database_t db(vdb::Name_t(L""), 32);
  InsertWithLinks(db, Named(L"Camp"), {WidePath(local), L"Korvex/Photos/other.jpg"});
  InsertWithLinks(db, Named(L"Relative"), {L"Korvex/Photos/other.jpg"});
  u.unit->SendLinkedPhotos(db, u.cancel, u.progress);
  // Sending changes the database too: the local link now holds the full path on the unit, in its
  // old place in the list.
  EXPECT_EQ(db.FindWaypoint(Named(L"Camp"))->links,
            (std::vector<std::wstring>{u.drive.Root() + L"Korvex/Photos/camp.jpg", L"Korvex/Photos/other.jpg"}));
  EXPECT_EQ(db.FindWaypoint(Named(L"Relative"))->links, (std::vector<std::wstring>{L"Korvex/Photos/other.jpg"}));
  EXPECT_EQ(vdtest::ReadFileBytes(u.drive.dir / "Korvex/Photos/camp.jpg"), "camp photo");

  // Once the user has asked to stop, no photo goes.
  PhotoUnit_t stopped;
  vdb::Database_t again(vdb::Name_t(L""), 32);
  InsertWithLinks(again, Named(L"Camp"), {WidePath(local)});
  InsertWithLinks(again, PhotoKey(L"Tent"), {WidePath(local)});
  stopped.cancel.Signal();
  stopped.unit->SendLinkedPhotos(again, stopped.cancel, stopped.progress);
  stopped.unit->SendGeotaggedPhotos(again, stopped.cancel, stopped.progress);
  EXPECT_TRUE(stopped.files.created.empty());
  EXPECT_EQ(again.FindWaypoint(Named(L"Camp"))->links, (std::vector<std::wstring>{WidePath(local)}));
}

TEST(MassStoragePhotos, TheFormThatTakesAFolderIsNotOffered) {
  PhotoUnit_t u;
  vdb::Database_t db(vdb::Name_t(L""), 32);
  // The overload with a folder argument must fail by assertion, not quietly do nothing.
  EXPECT_THROW(u.unit->ReceivePhotos(db, L"/tmp", u.cancel, u.progress), glo::Assert_t);
}

}  // namespace
