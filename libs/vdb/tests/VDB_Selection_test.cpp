// The selection and the observer that keeps it in step with a database.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VDB_TestSupport.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Selection.h"
#include "vdb/database/VDB_SelectionObserver.h"

namespace {

using namespace vdbtest;

// Counts the calls of the change hook, so the tests can check how often a change is announced as
// well as what is selected afterwards.
class CountingSelection_t : public vdb::Selection_t {
 public:
  void OnSelectionChanged() override { ++changes; }
  int changes = 0;
};

using Names_t = std::vector<std::wstring>;

// Only the region differs between calls, so two maps made from the same region stand for the same
// map.
vdb::Map_t MapOf(std::uint32_t region) { return vdb::Map_t(region, L"Map", 1, L"Product", L"Map text"); }

TEST(Selection, ReselectingChangesNothing) {
  CountingSelection_t selection;
  selection.SelectRoute(Rte(L"A"));
  selection.SelectRoute(Rte(L"B"));
  EXPECT_EQ(selection.changes, 2);
  selection.SelectRoute(Rte(L"a"));  // the same name in other letters
  // The flag for an automatic name does not make a different key: this is still the selected route
  // A.
  vdb::RouteId_t automatic(vdb::Name_t(L"A"), true);
  selection.SelectRoute(automatic);
  EXPECT_EQ(selection.changes, 2);
  // The spelling selected first stays; selecting "a" does not replace "A".
  EXPECT_EQ(Names(selection.GetRoutes()), (Names_t{L"A", L"B"}));
  // Waypoint keys of equal names and other types are one key.
  selection.SelectWaypoint(Wpt(L"W"));
  selection.SelectWaypoint(MapPoint(L"W"));
  selection.SelectMap(MapOf(1));
  selection.SelectMap(MapOf(1));
  // The two routes, one waypoint and one map make 4; the repeated selections add nothing.
  EXPECT_EQ(selection.changes, 4);
  EXPECT_EQ(selection.GetCount(), 4u);
  // Deselecting what is not selected sends nothing either.
  selection.DeselectRoute(Rte(L"X"));
  selection.DeselectAllTracks();
  selection.DeselectMap(MapOf(2));
  EXPECT_EQ(selection.changes, 4);
}

TEST(Selection, RenameMovesTheKeyToTheEndWithTwoNotifications) {
  CountingSelection_t selection;
  for (const wchar_t* name : {L"A", L"B", L"C"}) selection.SelectTrack(Trk(name));
  selection.changes = 0;
  // A rename is a removal followed by a new selection, which explains both the new place at the
  // end and the two notifications.
  selection.RenameTrack(Trk(L"A"), Trk(L"Z"));
  EXPECT_EQ(Names(selection.GetTracks()), (Names_t{L"B", L"C", L"Z"}));
  EXPECT_EQ(selection.changes, 2);
  // Renamed onto a selected key: only the removal notifies.
  selection.RenameTrack(Trk(L"B"), Trk(L"C"));
  // C is already selected, so adding it changes nothing and the list gets shorter by one.
  EXPECT_EQ(Names(selection.GetTracks()), (Names_t{L"C", L"Z"}));
  EXPECT_EQ(selection.changes, 3);
  // A key that is not selected: nothing.
  selection.RenameTrack(Trk(L"Q"), Trk(L"R"));
  EXPECT_EQ(selection.changes, 3);
}

TEST(Selection, ReplaceAllKeepsTheMapsAndNotifiesOnce) {
  CountingSelection_t selection;
  selection.SelectMap(MapOf(7));
  selection.SelectWaypoint(Wpt(L"W"));
  selection.SelectKmlOverlay(Kovl(L"K"));
  selection.changes = 0;
  // Four empty lists empty the four kinds of records, but maps are not among the arguments and
  // stay selected.
  selection.ReplaceAll(vdb::WaypointKeyList_t{}, vdb::RouteKeyList_t{}, vdb::TrackKeyList_t{},
                       vdb::KmlOverlayKeyList_t{});
  EXPECT_EQ(selection.changes, 1);
  EXPECT_FALSE(selection.IsEmpty());
  EXPECT_TRUE(selection.IsMapSelected(MapOf(7)));
  EXPECT_EQ(selection.GetCount(), 1u);

  // Sets go in in key order; lists in their own order.
  selection.ReplaceAll(vdb::WaypointKeySet_t{Wpt(L"b"), Wpt(L"a")}, vdb::RouteKeySet_t{Rte(L"r")},
                       vdb::TrackKeySet_t{}, vdb::KmlOverlayKeySet_t{Kovl(L"k")});
  EXPECT_EQ(selection.changes, 2);
  EXPECT_EQ(Names(selection.GetWaypoints()), (Names_t{L"a", L"b"}));
  // The routes and overlays passed in come from the selection itself, so their keys must survive
  // while the old contents are being replaced.
  selection.ReplaceAll(vdb::WaypointKeyList_t{Wpt(L"y"), Wpt(L"x")}, selection.GetRoutes(), vdb::TrackKeyList_t{},
                       selection.GetKmlOverlays());
  EXPECT_EQ(Names(selection.GetWaypoints()), (Names_t{L"y", L"x"}));
  EXPECT_EQ(Names(selection.GetRoutes()), (Names_t{L"r"}));
  EXPECT_EQ(Names(selection.GetKmlOverlays()), (Names_t{L"k"}));
  EXPECT_EQ(selection.changes, 3);
}

TEST(Selection, BulkSelectionNotifiesOnceUnlessEmpty) {
  CountingSelection_t selection;
  selection.SelectWaypoints({});
  selection.SelectKmlOverlays({});
  EXPECT_EQ(selection.changes, 0);
  selection.SelectWaypoints({Wpt(L"A"), Wpt(L"B")});
  EXPECT_EQ(selection.changes, 1);
  selection.SelectWaypoints({Wpt(L"B"), Wpt(L"A")});  // nothing new: still one
  // Unlike selecting a single key again, a bulk call with at least one key notifies even when each
  // of them is already selected.
  EXPECT_EQ(selection.changes, 2);
  EXPECT_EQ(Names(selection.GetWaypoints()), (Names_t{L"A", L"B"}));
}

// Clearing an empty selection is silent. Clear also drops the maps, which ReplaceAll keeps, so the
// count reaches 2: one for the map and one for clearing it.
TEST(Selection, ClearAndEditableWaypoints) {
  CountingSelection_t selection;
  selection.Clear();
  EXPECT_EQ(selection.changes, 0);
  selection.SelectMap(MapOf(1));
  selection.Clear();
  EXPECT_EQ(selection.changes, 2);
  EXPECT_TRUE(selection.IsEmpty());

  vdb::WaypointId_t fourteen = Wpt(L"F");
  fourteen.type = 14;
  selection.SelectWaypoints({MapPoint(L"M"), fourteen, Wpt(L"U")});
  // Type 14 counts as editable, as does a plain waypoint; the map point is left out while the
  // order of the others is kept.
  EXPECT_EQ(Names(selection.GetEditableWaypoints()), (Names_t{L"F", L"U"}));
  selection.DeselectAllWaypoints();
  selection.SelectWaypoint(MapPoint(L"M"));
  EXPECT_TRUE(selection.GetEditableWaypoints().IsEmpty());
}

// The observer attached to a database.
class Observed_t : public ::testing::Test {
 protected:
  // The database gets a plain pointer to the observer, so the destructor has to detach it before
  // the members go away. The selection is declared ahead of the observer because the observer is
  // built with its address.
  Observed_t() : observer(&selection) { db.GetBroadcaster().Attach(&observer); }
  ~Observed_t() override { db.GetBroadcaster().Detach(&observer); }

  vdb::Database_t db = MakeDatabase();
  CountingSelection_t selection;
  vdb::SelectionObserver_t observer;
};

TEST_F(Observed_t, ErasedAndRenamedRecordsFollow) {
  db.InsertWaypoint(Wpt(L"A"), {});
  db.InsertWaypoint(Wpt(L"B"), {});
  vdb::Track_t track;
  db.InsertTrack(Trk(L"T1"), track);
  db.InsertTrack(Trk(L"T2"), track);
  db.EndTransaction();
  selection.SelectWaypoint(Wpt(L"A"));
  selection.SelectTrack(Trk(L"T1"));
  selection.SelectTrack(Trk(L"T2"));
  // The selections made during the setup have notified too; the count starts anew so that it shows
  // the observer's work alone.
  selection.changes = 0;

  db.EraseWaypoint(Wpt(L"B"));  // not selected
  EXPECT_EQ(selection.changes, 0);
  db.EraseWaypoint(Wpt(L"A"));
  // The count is checked before the transaction ends, so the observer must act on each change as
  // it happens.
  EXPECT_EQ(selection.changes, 1);
  EXPECT_TRUE(selection.GetWaypoints().IsEmpty());

  db.ChangeTrackKey(Trk(L"T1"), Trk(L"T3"));
  EXPECT_EQ(Names(selection.GetTracks()), (Names_t{L"T2", L"T3"}));
  // The rename adds two to the one from erasing A, in the same way as a direct RenameTrack.
  EXPECT_EQ(selection.changes, 3);
  db.EraseAllTracks();
  EXPECT_TRUE(selection.GetTracks().IsEmpty());
  // Two tracks were selected, but erasing them all together adds just one notification.
  EXPECT_EQ(selection.changes, 4);
  db.EndTransaction();
}

TEST_F(Observed_t, ClearingWaypointsNotifiesOnceOrNotAtAll) {
  db.InsertWaypoint(Wpt(L"A"), {});
  db.InsertWaypoint(Wpt(L"B"), {});
  db.EndTransaction();
  db.EraseAllWaypoints();  // nothing selected
  EXPECT_EQ(selection.changes, 0);
  // The waypoints went with the previous call, so they are inserted again before being selected.
  db.InsertWaypoint(Wpt(L"A"), {});
  db.InsertWaypoint(Wpt(L"B"), {});
  selection.SelectWaypoints({Wpt(L"A"), Wpt(L"B")});
  selection.changes = 0;
  db.EraseAllWaypoints();
  EXPECT_EQ(selection.changes, 1);
  EXPECT_TRUE(selection.IsEmpty());
  db.EndTransaction();
}

// The observer leaves overlay keys alone, so a selected overlay may have no record in the database
// any more, and code that looks up selected overlays must expect that.
TEST_F(Observed_t, ErasedOrClearedOverlaysStaySelected) {
  db.InsertKmlOverlay(Kovl(L"K1"), {});
  db.InsertKmlOverlay(Kovl(L"K2"), {});
  db.InsertMap(MapOf(3));
  db.EndTransaction();
  selection.SelectKmlOverlays({Kovl(L"K1"), Kovl(L"K2")});
  selection.SelectMap(MapOf(3));
  selection.changes = 0;
  db.EraseKmlOverlay(Kovl(L"K1"));
  db.EraseAllKmlOverlays();
  EXPECT_EQ(selection.changes, 0);
  EXPECT_EQ(Names(selection.GetKmlOverlays()), (Names_t{L"K1", L"K2"}));
  // Maps do follow.
  db.EraseMap(MapOf(3));
  EXPECT_FALSE(selection.IsMapSelected(MapOf(3)));
  EXPECT_EQ(selection.changes, 1);
  db.EndTransaction();
}

}  // namespace
