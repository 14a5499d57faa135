/*
 * Drives the database's journalling from the outside. The tests edit a vdb::Database_t, close the
 * edits with EndTransaction and compare three things: the tables, the journals as Show prints
 * them, and the events a LogObserver_t collected. Undo and redo are both a Replay of one journal
 * while the other records, so a replayed transaction turns up reversed in the opposite journal.
 * One EndTransaction marks one undoable unit, so where a test places it decides what a single Undo
 * takes back. The overlay tests add files on disk and check when the images of an erased overlay
 * are deleted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "VDB_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "jnl/JNL_Journal.h"
#include "jnl/JNL_UndoJournal.h"
#include "support/TestEnv.h"
#include "vdb/database/VDB_Actions.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_OverlayFiles.h"
#include "win/WIN_Path.h"

namespace {

using vdb::Name_t;
using namespace vdbtest;
namespace fs = std::filesystem;

// The document's pair of journals: Undo replays the undo journal while the
// redo journal records; Redo the other way round; the undo journal records
// afterwards in both cases.
class UndoDocument_t {
 public:
  vdb::Database_t db = MakeDatabase();
  jnl::Journal_t undo, redo;

  UndoDocument_t() { db.SetJournal(&undo); }
  // Members are destroyed in reverse order, so both journals go before db. The database has to let
  // go of the journal here, or it would be left with a pointer to a destroyed object.
  ~UndoDocument_t() { db.SetJournal(nullptr); }

  // Replay takes its steps from undo, and the changes it makes are recorded in redo because that
  // is the journal set at the time.
  void Undo() {
    db.SetJournal(&redo);
    try {
      db.Replay(undo);
    } catch (...) {
      // The undo journal must record again after a failure too, otherwise the next command would
      // end up among the redo steps.
      db.SetJournal(&undo);
      throw;
    }
    db.SetJournal(&undo);
  }
  // Needs no catch block: undo is the recording journal during the replay and also afterwards,
  // whether or not Replay throws.
  void Redo() {
    db.SetJournal(&undo);
    db.Replay(redo);
  }
};

TEST(Undo, InsertThenUpdateUndoneAndRedone) {
  UndoDocument_t doc;
  doc.db.InsertWaypoint(Wpt(L"A"), WptValue(L"x"));
  doc.db.UpdateWaypoint(Wpt(L"A"), WptValue(L"y"));
  doc.db.EndTransaction();
  const std::string recorded = Show(doc.undo);
  // S and C frame the transaction. The value in brackets is the one a step replaced or removed:
  // the update from x to y keeps x, and an insert has nothing to keep.
  ASSERT_EQ(recorded, "S, WptInsert A, WptUpdate A(x), C");

  LogObserver_t observer;
  doc.db.GetBroadcaster().Attach(&observer);
  doc.Undo();
  // The steps run last to first. Setting A back to x records the replaced y, and erasing A then
  // records x, the value it had at that moment.
  EXPECT_EQ(Show(doc.redo), "S, WptUpdate A(y), WptErase A(x), C");
  EXPECT_TRUE(doc.undo.IsEmpty());
  EXPECT_FALSE(doc.db.HasWaypoint(Wpt(L"A")));
  EXPECT_EQ(observer.log.back(), "Complete 1");

  doc.Redo();
  // Redo has to rebuild exactly the first recording, so that undo and redo can alternate any
  // number of times.
  EXPECT_EQ(Show(doc.undo), recorded);
  EXPECT_TRUE(doc.redo.IsEmpty());
  ASSERT_TRUE(doc.db.HasWaypoint(Wpt(L"A")));
  EXPECT_EQ(doc.db.FindWaypoint(Wpt(L"A"))->comment, L"y");
}

TEST(Undo, KeyChangeGoesBackAndForth) {
  UndoDocument_t doc;
  doc.db.InsertWaypoint(Wpt(L"A"), {});
  doc.db.EndTransaction();
  doc.db.ChangeWaypointKey(Wpt(L"A"), Wpt(L"B"));
  doc.db.EndTransaction();
  // Takes back the key change alone, because the insert was closed as a transaction of its own.
  doc.Undo();
  EXPECT_TRUE(doc.db.HasWaypoint(Wpt(L"A")));
  EXPECT_FALSE(doc.db.HasWaypoint(Wpt(L"B")));
  EXPECT_EQ(Show(doc.redo), "S, WptChangeKey B>A, C");
  doc.Redo();
  EXPECT_TRUE(doc.db.HasWaypoint(Wpt(L"B")));
  // The insert was never undone and still heads the journal; the redone key change is appended
  // behind it.
  EXPECT_EQ(Show(doc.undo), "S, WptInsert A, C, S, WptChangeKey A>B, C");

  // A change of letter case only is a real re-key.
  doc.db.ChangeWaypointKey(Wpt(L"B"), Wpt(L"B"));
  // Old and new key have the same text here, so nothing is recorded and no transaction is opened.
  EXPECT_FALSE(doc.undo.HasOpenTransaction());
  doc.db.ChangeWaypointKey(Wpt(L"B"), Wpt(L"b"));
  doc.db.EndTransaction();
  // Reads the stored key itself, as the test is about its letter case and not about whether a
  // lookup succeeds.
  EXPECT_EQ(doc.db.GetWaypoints().begin()->first.GetName().GetText(), L"b");
  doc.Undo();
  EXPECT_EQ(doc.db.GetWaypoints().begin()->first.GetName().GetText(), L"B");
}

TEST(Undo, UndoWithAnEmptyJournalChangesNothing) {
  UndoDocument_t doc;
  LogObserver_t observer;
  doc.db.GetBroadcaster().Attach(&observer);
  // With nothing to replay, observers must not even see a Started or Complete event.
  doc.Undo();
  EXPECT_TRUE(doc.redo.IsEmpty());
  EXPECT_TRUE(observer.log.empty());
}

TEST(Undo, EraseAllWaypointsWithRoutesIsUndoable) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"Home"), WptValue(L"h"));
  db.InsertWaypoint(MapPoint(L"Pass"), WptValue(L"p"));
  db.InsertWaypoint(Wpt(L"Lake"), WptValue(L"l"));
  vdb::RouteId_t trip = Rte(L"Trip");
  vdb::Route_t route = RouteThrough({Wpt(L"Home"), MapPoint(L"Pass"), Wpt(L"Lake")});
  db.InsertRoute(trip, route);
  // The second argument comes back as alsoNumbered below, so undo has to restore this flag along
  // with the entry.
  db.InsertRoute0(vdb::Route0Entry_t(Rte(L"Trip"), true));
  db.EndTransaction();
  // Forgets the set-up steps, so that the journal text and the single Undo below are about the
  // erase alone.
  doc.undo.DropAll();

  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  db.EraseAllWaypoints();
  db.EndTransaction();
  // The route goes first because it uses the waypoints. Pass, a map point that only the route
  // needed, leaves with it and gets its own event, while Home and Lake are covered by WptsCleared.
  // Started may repeat, but a single Complete closes the whole transaction.
  EXPECT_EQ(observer.log, (std::vector<std::string>{"Started", "RtesCleared", "Started", "WptErased Pass", "Started",
                                                    "WptsCleared", "Complete 11"}));
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(db.GetRoute0().empty());
  // The order is what makes the backward replay work: Lake, Home and Pass return first, then the
  // route through them, and last the Route0 entry that names the route.
  EXPECT_EQ(Show(doc.undo), "S, Rt0Erase Trip, RteErase Trip, WptErase Pass(p), WptErase Home(h), WptErase Lake(l), C");

  doc.Undo();
  EXPECT_EQ(db.GetWaypoints().size(), 3u);
  ASSERT_NE(db.FindRoute(Rte(L"Trip")), nullptr);
  EXPECT_EQ(db.FindRoute(Rte(L"Trip"))->points.size(), 3u);
  ASSERT_EQ(db.GetRoute0().size(), 1u);
  EXPECT_TRUE(db.GetRoute0().front().alsoNumbered);
  // The lookup from waypoint to routes has to be restored as well, not just the two tables.
  EXPECT_EQ(db.GetRoutesUsingWaypoint(MapPoint(L"Pass")).size(), 1u);

  doc.Redo();
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_TRUE(db.GetRoute0().empty());
}

TEST(Undo, EveryEraseAllIsUndoable) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  vdb::Track_t track;
  track.comment = L"t";
  db.InsertTrack(Trk(L"T1"), track);
  db.InsertTrack(Trk(L"T2"), track);
  db.InsertMap(vdb::Map_t(1, L"A", 7, L"", L""));
  db.InsertMap(vdb::Map_t(2, L"B", 7, L"", L""));
  db.InsertKmlOverlay(Kovl(L"K"), {});
  db.EndTransaction();
  // No label was set, so it is made from the map names: A and B give "A, B".
  ASSERT_EQ(db.GetVolumeLabel().text, L"A, B");
  doc.undo.DropAll();

  db.EraseAllTracks();
  db.EraseAllMaps();
  db.EraseAllKmlOverlays();
  db.EndTransaction();
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_EQ(db.GetVolumeLabel().text, L"");

  doc.Undo();
  EXPECT_EQ(db.GetTracks().size(), 2u);
  EXPECT_EQ(db.GetMaps().size(), 2u);
  EXPECT_EQ(db.GetKmlOverlays().size(), 1u);
  // The flag is true for a label made from the maps and false for one that was typed, and undo has
  // to bring back text and flag together.
  EXPECT_EQ(db.GetVolumeLabel(), vdb::VolumeLabel_t(L"A, B", true));

  // A name the user typed comes back after a reset.
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Mine", false));
  db.EndTransaction();
  db.ResetVolumeLabel();
  db.EndTransaction();
  EXPECT_EQ(db.GetVolumeLabel(), vdb::VolumeLabel_t(L"A, B", true));
  // Undoes the reset only. The typed label was set in the transaction before, which stays as it
  // is.
  doc.Undo();
  EXPECT_EQ(db.GetVolumeLabel(), vdb::VolumeLabel_t(L"Mine", false));
}

TEST(Undo, ClearRecordsNothingAndEmptiesTheJournal) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"A"), {});
  vdb::Track_t track;
  db.InsertTrack(Trk(L"T"), track);
  db.InsertMap(vdb::Map_t(1, L"A", 7, L"", L""));
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"Mine", false));
  db.InsertKmlOverlay(Kovl(L"K"), {});
  db.EndTransaction();

  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  // Unlike the EraseAll methods, Clear offers no way back: it also drops the steps recorded before
  // it.
  db.Clear();
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_EQ(db.GetVolumeLabel(), vdb::VolumeLabel_t(L"", true));
  EXPECT_TRUE(doc.undo.IsEmpty());
  for (const char* event : {"WptsCleared", "TrksCleared", "MapsCleared", "LabelReset", "KovlsCleared"})
    EXPECT_EQ(observer.Count(event), 1u) << event;
  // Closing the transaction after Clear must not leave a lone S or C in the journal.
  db.EndTransaction();
  EXPECT_TRUE(doc.undo.IsEmpty());
}

TEST(Undo, SingleErasesRecordBeforeAnObserverCanFail) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"A"), WptValue(L"a"));
  vdb::Track_t track;
  db.InsertTrack(Trk(L"T"), track);
  db.InsertKmlOverlay(Kovl(L"K"), {});
  vdb::RouteId_t trip = Rte(L"Trip");
  db.InsertWaypoint(Wpt(L"B"), {});
  vdb::Route_t route = RouteThrough({Wpt(L"B")});
  db.InsertRoute(trip, route);
  db.EndTransaction();
  doc.undo.DropAll();

  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  // Fails during the notification, so a step can be in the journal only if it was recorded before
  // the observers were told.
  observer.onEvent = [](const std::string& event) {
    if (event.find("Erased") != std::string::npos) throw std::runtime_error("observer failed");
  };
  EXPECT_THROW(db.EraseWaypoint(Wpt(L"A")), std::runtime_error);
  EXPECT_THROW(db.EraseTrack(Trk(L"T")), std::runtime_error);
  EXPECT_THROW(db.EraseKmlOverlay(Kovl(L"K")), std::runtime_error);
  EXPECT_THROW(db.EraseRoute(Rte(L"Trip")), std::runtime_error);
  // There is no C at the end, since no EndTransaction followed. All four erases share one open
  // transaction, although each call threw.
  EXPECT_EQ(Show(doc.undo), "S, WptErase A(a), TrkErase T, KovlErase K, RteErase Trip");
  EXPECT_EQ(db.GetWaypoints().size(), 1u);  // only B is left

  // The document rolls the open transaction back.
  observer.onEvent = nullptr;
  ASSERT_TRUE(doc.undo.HasOpenTransaction());
  // Brings back all four records, leaves the journal empty and keeps it attached, so that
  // recording can simply continue.
  db.RollBackOpenTransaction(doc.undo);
  EXPECT_EQ(db.GetJournal(), &doc.undo);
  EXPECT_TRUE(doc.undo.IsEmpty());
  EXPECT_EQ(db.GetWaypoints().size(), 2u);
  EXPECT_EQ(db.FindWaypoint(Wpt(L"A"))->comment, L"a");
  EXPECT_TRUE(db.HasTrack(Trk(L"T")));
  EXPECT_EQ(db.GetKmlOverlays().size(), 1u);
  EXPECT_TRUE(db.HasRoute(Rte(L"Trip")));
}

TEST(Undo, UndoThatThrowsPartWayLeavesEverythingAsBefore) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"B"), WptValue(L"b1"));
  db.EndTransaction();
  db.UpdateWaypoint(Wpt(L"B"), WptValue(L"b2"));
  // Shares a transaction with the update above and comes after it, so the backward replay starts
  // with this insert.
  db.InsertWaypoint(Wpt(L"A"), {});
  db.EndTransaction();
  {
    // Someone changed the table behind the journal's back: B is gone, so
    // undoing its update fails after A was already erased.
    vdb::SuspendJournal_t unrecorded(db);
    // The erase reaches the table but not the journal, whose update step now refers to a waypoint
    // that is gone.
    db.EraseWaypoint(Wpt(L"B"));
    db.EndTransaction();
  }
  const std::string before = Show(doc.undo);
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);

  EXPECT_THROW(doc.Undo(), vdb::KeyNotFound_t);
  // The failed undo had already erased A, so finding it here shows that the finished part was
  // taken back.
  EXPECT_TRUE(db.HasWaypoint(Wpt(L"A")));
  EXPECT_EQ(Show(doc.undo), before);
  // Steps left over in redo would let a later Redo replay an undo that never took place.
  EXPECT_TRUE(doc.redo.IsEmpty());
  EXPECT_EQ(db.GetJournal(), &doc.undo);
  // No journal may still count as being replayed once the exception has left Replay.
  EXPECT_EQ(db.GetReplayingJournal(), nullptr);
  // The transaction the failed undo opened is closed.
  EXPECT_EQ(observer.log.back(), "Complete 1");
  EXPECT_EQ(db.GetChangeFlags(), 0u);

  // The program goes on: new commands record as usual.
  db.InsertWaypoint(Wpt(L"C"), {});
  db.EndTransaction();
  EXPECT_EQ(Show(doc.undo), before + ", S, WptInsert C, C");
}

TEST(Undo, ReplayIntoASecondJournalAndMerge) {
  // A record dialog's journal over the document's: OK hands one transaction on.
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  {
    // Records in place of the document's journal while it lives and hands its steps on at the end
    // of the scope, so doc.undo may be read only after that.
    jnl::UndoJournal_t dialog(db);
    db.InsertWaypoint(Wpt(L"A"), WptValue(L"x"));
    db.EndTransaction();
    db.UpdateWaypoint(Wpt(L"A"), WptValue(L"y"));
    db.EndTransaction();
  }
  // The inner C of the dialog's first edit is kept, but there is only one S. A single Undo
  // therefore takes back both the update and the insert.
  EXPECT_EQ(Show(doc.undo), "S, WptInsert A, C, WptUpdate A(x), C");
  doc.Undo();
  EXPECT_FALSE(db.HasWaypoint(Wpt(L"A")));
  EXPECT_EQ(Show(doc.redo), "S, WptUpdate A(y), WptErase A(x), C");
}

TEST(Undo, RoutesAndTheirMark) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"Home"), {});
  db.InsertWaypoint(Wpt(L"Lake"), {});
  db.InsertWaypoint(MapPoint(L"Pass"), {});
  vdb::RouteId_t key;  // automatic name
  vdb::Route_t route = RouteThrough({Wpt(L"Home"), MapPoint(L"Pass"), Wpt(L"Lake")});
  // Writes the generated name into key, which is passed on below. The name joins the first and
  // last points; Pass in between does not appear in it.
  db.InsertRoute(key, route);
  EXPECT_EQ(key.GetName().GetText(), L"Home to Lake");
  db.InsertRoute0(vdb::Route0Entry_t(key, false));
  db.EndTransaction();

  try {
    // A try block is used instead of EXPECT_THROW because the message is checked too. FAIL catches
    // the case that nothing is thrown.
    db.InsertRoute0(vdb::Route0Entry_t(key, false));
    FAIL();
  } catch (const vdb::KeyExists_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Route: Home to Lake already exists.");
  }

  // Erasing the route drops its route-only point and its mark; undo brings
  // all of them back.
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  // The route still uses Pass, so the erase is refused: the result is 0 and no event is sent.
  EXPECT_EQ(db.EraseWaypoint(MapPoint(L"Pass")), 0u);
  EXPECT_TRUE(observer.log.empty());
  db.EraseRoute(key);
  db.EndTransaction();
  EXPECT_FALSE(db.HasWaypoint(MapPoint(L"Pass")));
  EXPECT_TRUE(db.GetRoute0().empty());
  EXPECT_EQ(observer.Count("Rt0Cleared"), 1u);
  doc.Undo();
  EXPECT_TRUE(db.HasRoute(key));
  EXPECT_TRUE(db.HasWaypoint(MapPoint(L"Pass")));
  ASSERT_EQ(db.GetRoute0().size(), 1u);

  // Renaming the first waypoint renames the automatically named route.
  db.ChangeWaypointKey(Wpt(L"Home"), Wpt(L"Hut"));
  db.EndTransaction();
  EXPECT_TRUE(db.HasRoute(Rte(L"Hut to Lake")));
  // The route must be listed under the new key only; a leftover entry for Home would keep a link
  // to a waypoint that no longer exists.
  EXPECT_TRUE(db.GetRoutesUsingWaypoint(Wpt(L"Home")).empty());
  EXPECT_EQ(db.GetRoutesUsingWaypoint(Wpt(L"Hut")).size(), 1u);
  // One Undo takes back the new waypoint key, the route's new name and the key inside the route's
  // point, as they belong to one transaction.
  doc.Undo();
  EXPECT_TRUE(db.HasRoute(Rte(L"Home to Lake")));
  EXPECT_EQ(db.FindRoute(Rte(L"Home to Lake"))->points.front().key.GetName().GetText(), L"Home");
  doc.Redo();
  EXPECT_TRUE(db.HasRoute(Rte(L"Hut to Lake")));
}

TEST(Undo, FailedRouteUpdateChangesNothing) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"A"), {});
  db.InsertWaypoint(Wpt(L"B"), {});
  vdb::RouteId_t trip = Rte(L"Trip");
  vdb::Route_t route = RouteThrough({Wpt(L"A"), Wpt(L"B")});
  db.InsertRoute(trip, route);
  db.InsertRoute0(vdb::Route0Entry_t(trip, false));
  db.EndTransaction();
  const std::string journal = Show(doc.undo);

  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  vdb::Route_t empty;
  try {
    // A route without points is refused, and the message names the route concerned.
    db.UpdateRoute(trip, empty);
    FAIL();
  } catch (const vdb::InvalidRoute_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Route: Trip is invalid");
  }
  // A exists and C does not. The good first point must not have changed the links before the
  // missing second one is noticed.
  vdb::Route_t missing = RouteThrough({Wpt(L"A"), Wpt(L"C")});
  EXPECT_THROW(db.UpdateRoute(trip, missing), vdb::KeyNotFound_t);
  EXPECT_TRUE(observer.log.empty());
  EXPECT_EQ(Show(doc.undo), journal);
  // The mark and the links are checked as well, because an update that had removed the old route
  // first would have lost them.
  EXPECT_EQ(db.GetRoute0().size(), 1u);
  EXPECT_EQ(db.FindRoute(trip)->points.size(), 2u);
  EXPECT_EQ(db.GetRoutesUsingWaypoint(Wpt(L"A")).size(), 1u);
}

// An overlay image below the overlay folder and a user's file outside it.
class OverlayFiles_t : public ::testing::Test {
 protected:
  // The image has to lie below the folder that GetOverlayImageFolder names, since its place
  // decides whether it may be deleted.
  void SetUp() override {
    folder = fs::path(win::ToSystemPath(vdb::GetOverlayImageFolder())) / "KmlOverlays" / "Alps" / "img";
    fs::create_directories(folder);
    inside = folder / "t1.png";
    WriteImage(inside);
    outsideFolder = vdtest::MakeTempDir("user");
    outside = outsideFolder / "holiday.png";
    WriteImage(outside);
  }
  void TearDown() override {
    // Tests of this fixture share the overlay folder, so each one removes the whole KmlOverlays
    // tree, including files a test expected to survive.
    fs::remove_all(fs::path(win::ToSystemPath(vdb::GetOverlayImageFolder())) / "KmlOverlays");
  }
  // The content is not a real picture; these tests only ask whether the file exists.
  static void WriteImage(const fs::path& path) { vdtest::WriteFileBytes(path, "png"); }

  // Numbers the images from 0 in the order given, so two images get the keys 0 and 1.
  static vdb::KmlOverlayData_t OverlayOf(const std::vector<vdb::KmlGroundOverlay_t>& grounds) {
    vdb::KmlOverlayData_t overlay;
    std::uint32_t index = 0;
    for (const auto& ground : grounds) overlay.groundOverlays[index++] = ground;
    return overlay;
  }
  // The path counts from the overlay image folder: "KmlOverlays/Alps/img/t1.png" names the file
  // that SetUp keeps in inside.
  static vdb::KmlGroundOverlay_t Relative(const std::wstring& path) {
    vdb::KmlGroundOverlay_t ground;
    ground.imagePath = path;
    ground.relativeImagePath = true;
    return ground;
  }
  static vdb::KmlGroundOverlay_t Absolute(const fs::path& path) {
    vdb::KmlGroundOverlay_t ground;
    ground.imagePath = win::FromSystemPath(path.string());
    return ground;
  }

  fs::path folder, inside, outsideFolder, outside;
};

TEST_F(OverlayFiles_t, UndoKeepsTheFilesDiscardDeletesThem) {
  {
    // The inner scope matters: the files may go only when the document and its journals are
    // destroyed.
    UndoDocument_t doc;
    doc.db.InsertKmlOverlay(Kovl(L"Alps"), OverlayOf({Relative(L"KmlOverlays/Alps/img/t1.png")}));
    doc.db.EndTransaction();
    doc.db.EraseKmlOverlay(Kovl(L"Alps"));
    doc.db.EndTransaction();
    doc.Undo();
    EXPECT_TRUE(fs::exists(inside));
    doc.Redo();
    EXPECT_TRUE(fs::exists(inside));  // still undoable
  }
  // The journals are gone: the erase can no longer be undone.
  EXPECT_FALSE(fs::exists(inside));
  // The overlay's own folders img and Alps go with the image, but the deletion stops below
  // KmlOverlays, which other overlays share.
  EXPECT_FALSE(fs::exists(folder.parent_path()));  // .../KmlOverlays/Alps
  EXPECT_TRUE(fs::exists(folder.parent_path().parent_path()));
}

TEST_F(OverlayFiles_t, DiscardNeverDeletesOutsideTheOverlayFolder) {
  const fs::path link = folder / "link.png";
  // The link lies inside the overlay folder while its target does not, so comparing the link's
  // path alone would not tell them apart.
  fs::create_symlink(outside, link);
  const std::wstring outsideText = win::FromSystemPath(outside.string());
  const vdb::KmlOverlayData_t hostile = OverlayOf({
      Absolute(outside),                                 // a user's own file
      Relative(L"../../" + outsideText),                 // climbs out
      Relative(L"KmlOverlays/Alps/img/link.png"),        // a link that points out
      Relative(L"KmlOverlays/../../../" + outsideText),  // climbs out again
  });
  {
    UndoDocument_t doc;
    doc.db.InsertKmlOverlay(Kovl(L"K"), hostile);
    // Insert and erase form one transaction. It is discarded with the document, and that is the
    // moment when files would be deleted.
    doc.db.EraseKmlOverlay(Kovl(L"K"));
    doc.db.EndTransaction();
  }
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::exists(outsideFolder));
  // A user's folder named like the unpack folder is not deleted either.
  const fs::path userKml = outsideFolder / "KmlOverlays" / "Mine";
  fs::create_directories(userKml);
  WriteImage(userKml / "a.png");
  vdb::KmlOverlayData_t own = OverlayOf({Absolute(userKml / "a.png")});
  // Called directly, without a journal, to show that the check on the location belongs to the
  // deletion itself.
  own.DeleteFiles();
  EXPECT_TRUE(fs::exists(userKml / "a.png"));
  // Only what lies below the overlay folder counts as inside it, not the folder itself.
  EXPECT_FALSE(vdb::IsInOverlayImageFolder(vdb::GetOverlayImageFolder()));
  EXPECT_TRUE(vdb::IsInOverlayImageFolder(win::FromSystemPath(inside.string())));
}

TEST_F(OverlayFiles_t, ClearKeepsTheFilesOfClearedOverlays) {
  UndoDocument_t doc;
  doc.db.InsertKmlOverlay(Kovl(L"Alps"), OverlayOf({Relative(L"KmlOverlays/Alps/img/t1.png")}));
  doc.db.EndTransaction();
  // Clear drops the recorded insert but does not treat the overlay as erased, so nothing claims
  // the image for deletion.
  doc.db.Clear();
  EXPECT_TRUE(fs::exists(inside));
}

}  // namespace

namespace {

using namespace vdbtest;

TEST(Undo, LetterCaseRekeyKeepsTheRouteLinks) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"Camp"), {});
  db.InsertWaypoint(Wpt(L"Lake"), {});
  vdb::RouteId_t trip = Rte(L"Trip");
  vdb::Route_t route = RouteThrough({Wpt(L"Camp"), Wpt(L"Lake")});
  db.InsertRoute(trip, route);
  db.EndTransaction();

  db.ChangeWaypointKey(Wpt(L"Camp"), Wpt(L"CAMP"));
  db.EndTransaction();
  EXPECT_EQ(db.GetWaypoints().begin()->first.GetName().GetText(), L"CAMP");
  EXPECT_EQ(db.FindRoute(trip)->points.front().key.GetName().GetText(), L"CAMP");
  // The lookup ignores letter case: "camp" finds the entry that now reads CAMP.
  ASSERT_EQ(db.GetRoutesUsingWaypoint(Wpt(L"camp")).size(), 1u);
  // The key in the index has to take over the new spelling too, although it compares equal to the
  // old one.
  EXPECT_EQ(db.GetRouteIndex().begin()->first.GetName().GetText(), L"CAMP");
  EXPECT_EQ(db.EraseWaypoint(Wpt(L"CAMP")), 0u);  // still used

  // The refused erase recorded nothing, so this takes back the key change.
  doc.Undo();
  EXPECT_EQ(db.GetWaypoints().begin()->first.GetName().GetText(), L"Camp");
  EXPECT_EQ(db.GetRoutesUsingWaypoint(Wpt(L"Camp")).size(), 1u);
}

TEST(Undo, FailedRouteRekeyChangesNothing) {
  UndoDocument_t doc;
  vdb::Database_t& db = doc.db;
  db.InsertWaypoint(Wpt(L"A"), {});
  for (const wchar_t* name : {L"One", L"Two"}) db.InsertRouteAsIs(Rte(name), RouteThrough({Wpt(L"A")}));
  db.InsertRoute0(vdb::Route0Entry_t(Rte(L"One"), false));
  db.EndTransaction();
  const std::string journal = Show(doc.undo);
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);

  vdb::RouteId_t two = Rte(L"two");
  // "two" differs from the existing Two in letter case only, which counts as the same key and
  // makes the change fail.
  EXPECT_THROW(db.ChangeRouteKey(Rte(L"One"), two, false), vdb::KeyExists_t);
  vdb::RouteId_t same = Rte(L"One");
  db.ChangeRouteKey(Rte(L"One"), same, true);  // same text, no flags: nothing
  EXPECT_TRUE(observer.log.empty());
  EXPECT_EQ(Show(doc.undo), journal);
  EXPECT_EQ(db.GetRoute0().size(), 1u);
  // One and Two both run through A, so losing either link in the failed change would show here.
  EXPECT_EQ(db.GetRoutesUsingWaypoint(Wpt(L"A")).size(), 2u);
}

}  // namespace
