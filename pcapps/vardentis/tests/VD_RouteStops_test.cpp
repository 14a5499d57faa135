// The route dialog's via points without the list: a new route made by its
// first insertion, consecutive duplicates, deleting every stop, calculated
// points, the commands' predicates, pasting keys of another document,
// renames, and the working copy's colour and notes kept for OK.

#include "VD_RouteStops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VD_TestKeys.h"
#include "jnl/JNL_UndoJournal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace {

using vdapptest::Wpt;
using Keys_t = vd::RouteStops_t::Keys_t;

std::vector<std::wstring> StopNames(const Keys_t& keys) {
  std::vector<std::wstring> names;
  for (const auto& key : keys) names.push_back(key.GetName().GetText());
  return names;
}

// Holds the three things the dialog works on: the document's database, the route's key and the
// dialog's own copy of the route. The tests read key and route after calling stops, which changes
// both, and compare them with what the database has stored.
class RouteStops : public testing::Test {
 protected:
  void SetUp() override {
    std::int32_t lon = 1000;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
      database.InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(1000, lon)));
      lon += 1000;
    }
    database.EndTransaction();
    // Lets the first insertion generate a name. StoreRoute replaces this key by one with a fixed
    // name.
    key.SetAutomaticName(true);
  }
  // A stored route over the waypoints, the dialog's copy of it loaded.
  void StoreRoute(const std::vector<const wchar_t*>& names) {
    vdb::Route_t stored;
    for (const wchar_t* name : names) {
      // The first point has no leg leading to it. Each later one is appended with a path from the
      // point that is last at that moment, so the path must be built before the append.
      if (stored.points.empty()) {
        stored.points.emplace_back(Wpt(name));
      } else {
        stored.AppendVia(vdb::RoutePoint_t(Wpt(name)), vdb::Path_t(stored.points.back().key, Wpt(name), database));
      }
    }
    key = vdb::RouteId_t(vdb::Name_t(L"Trip"));
    database.InsertRoute(key, stored);
    database.EndTransaction();
    // A copy, so changes to route do not reach the stored one. Load comes after it because the
    // list of stops is taken from route.
    route = *database.FindRoute(key);
    stops.Load();
  }
  // Reads the database and not the working copy, which shows whether an operation was really
  // stored. A route that is not found gives an empty list.
  std::vector<std::wstring> StoredVias() {
    std::vector<std::wstring> names;
    const vdb::Route_t* stored = database.FindRoute(key);
    if (stored == nullptr) return names;
    for (auto via = stored->BeginVias(); via != stored->EndVias(); ++via) names.push_back(via->key.GetName().GetText());
    return names;
  }

  vdb::Database_t database{vdb::Name_t(L""), 32};
  vdb::RouteId_t key;
  vdb::Route_t route;
  // Must stay the last member: members are initialised in the order of declaration, and this one
  // is built from the three above.
  vd::RouteStops_t stops{database, key, route};
};

TEST_F(RouteStops, TheFirstInsertionMakesTheRouteUnderItsGeneratedNameWithStraightLegs) {
  ASSERT_TRUE(stops.IsNewRoute());
  // The result is the row to select next, here the one after the two inserted stops.
  EXPECT_EQ(stops.InsertWaypoints(stops.GetEndRow(), {Wpt(L"A"), Wpt(L"B")}), 2);
  EXPECT_FALSE(stops.IsNewRoute());
  EXPECT_EQ(key.GetName().GetText(), L"A to B");
  EXPECT_TRUE(stops.GetLastApplied().stored);
  ASSERT_EQ(database.GetRoutes().size(), 1u);
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"A", L"B"}));
  const vdb::Route_t& stored = *database.FindRoute(key);
  EXPECT_EQ(stored.points.front().path.type, vdb::Path_t::kDirect);
  EXPECT_EQ(route.points.size(), 2u);
  // The row selected before ("<end>") stays selected.
  EXPECT_EQ(stops.InsertWaypoint(2, Wpt(L"C")), 3);
  EXPECT_EQ(StopNames(stops.GetStops()), (std::vector<std::wstring>{L"A", L"B", L"C"}));
}

TEST_F(RouteStops, AConsecutiveDuplicateIsDroppedAndEqualStopsWriteNothing) {
  StoreRoute({L"A", L"B"});
  // Created after the route is stored, so it can only record what follows. An empty journal then
  // proves that nothing was written.
  jnl::UndoJournal_t journal(database);
  // Would give A, A, B. The second A is dropped, the list stays as it was and so does the row.
  EXPECT_EQ(stops.InsertWaypoint(1, Wpt(L"A")), 1);
  EXPECT_TRUE(stops.GetLastApplied().duplicateDropped);
  EXPECT_FALSE(stops.GetLastApplied().stored);
  EXPECT_EQ(StopNames(stops.GetStops()), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_TRUE(journal.IsEmpty());
  // Not next to itself: kept.
  stops.InsertWaypoint(2, Wpt(L"A"));
  EXPECT_FALSE(stops.GetLastApplied().duplicateDropped);
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"A", L"B", L"A"}));
}

TEST_F(RouteStops, DeletingEveryStopErasesTheRouteAndTheDialogIsNewAgain) {
  StoreRoute({L"A", L"B", L"C"});
  EXPECT_EQ(stops.DeleteSelected({1}), 1);
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"A", L"C"}));
  // After the first deletion A and C are rows 0 and 1. The end row may be part of the selection;
  // it is no stop and adds nothing to delete.
  stops.DeleteSelected({0, 1, stops.GetEndRow()});
  EXPECT_TRUE(stops.GetLastApplied().erased);
  EXPECT_TRUE(database.GetRoutes().empty());
  EXPECT_TRUE(stops.IsNewRoute());
  // The route had the fixed name "Trip"; with the route erased, the key goes back to automatic
  // naming, ready for the next first insertion.
  EXPECT_TRUE(key.IsAutomaticName());
  EXPECT_TRUE(route.points.empty());
  EXPECT_TRUE(stops.GetStops().empty());
}

TEST_F(RouteStops, CalculatedPointsAreNoStops) {
  vdb::WaypointId_t turn = Wpt(L"Turn");
  turn.type = 10;
  turn.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  // The point is known to the database, so it is left out for being calculated and not for being
  // missing.
  database.InsertWaypoint(turn, vdb::Waypoint_t(geo::Position_t(1000, 1500)));
  route.points = {vdb::RoutePoint_t(Wpt(L"A")), vdb::RoutePoint_t(turn), vdb::RoutePoint_t(Wpt(L"B"))};
  stops.Load();
  EXPECT_EQ(StopNames(stops.GetStops()), (std::vector<std::wstring>{L"A", L"B"}));
}

TEST_F(RouteStops, ThePredicatesFollowTheSelectedRows) {
  StoreRoute({L"A", L"B", L"C"});
  const int end = stops.GetEndRow();
  struct Case_t {
    std::vector<int> rows;
    bool cutCopyDelete, oneStop, up, down, paste;
  };
  // With three stops the end row is 3. Selecting row 2 together with it still allows a deletion,
  // since one real stop is included, but counts as two rows for the moves and for Paste.
  const Case_t cases[] = {
      {{}, false, false, false, false, false},
      {{0}, true, true, false, true, true},
      {{1}, true, true, true, true, true},
      {{2}, true, true, true, false, true},
      {{end}, false, false, false, false, true},
      {{0, 1}, true, false, false, false, false},
      {{2, end}, true, false, false, false, false},
  };
  for (const Case_t& c : cases) {
    const std::string rows = ::testing::PrintToString(c.rows);
    EXPECT_EQ(stops.CanCutCopyDelete(c.rows), c.cutCopyDelete) << rows;
    EXPECT_EQ(stops.HasOneStopSelected(c.rows), c.oneStop) << rows;
    EXPECT_EQ(stops.CanMoveUp(c.rows), c.up) << rows;
    EXPECT_EQ(stops.CanMoveDown(c.rows), c.down) << rows;
    EXPECT_EQ(stops.CanPaste(c.rows, true), c.paste) << rows;
    EXPECT_FALSE(stops.CanPaste(c.rows, false)) << rows;
  }
  // The "<end>" key never reaches the clipboard.
  EXPECT_EQ(StopNames(stops.GetSelectedKeys({end, 2, 0})), (std::vector<std::wstring>{L"A", L"C"}));
  // Without stops Paste needs no selection.
  vdb::RouteId_t none;
  vdb::Route_t empty;
  vd::RouteStops_t fresh(database, none, empty);
  // An empty selection is enough here, while the first case above refuses it for a list that has
  // stops.
  EXPECT_TRUE(fresh.CanPaste({}, true));
}

TEST_F(RouteStops, MovesAndTheReversalRewriteTheRoute) {
  StoreRoute({L"A", L"B", L"C"});
  // The first row cannot go up and the last cannot go down: both calls return the row unchanged.
  // Other moves return the stop's new row, so moving row 2 up gives 1 and turns A, B, C into A, C,
  // B.
  EXPECT_EQ(stops.MoveUp(0), 0);
  EXPECT_EQ(stops.MoveUp(2), 1);
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"A", L"C", L"B"}));
  EXPECT_EQ(stops.MoveDown(0), 1);
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"C", L"A", L"B"}));
  EXPECT_EQ(stops.MoveDown(2), 2);
  stops.Reverse();
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"B", L"A", L"C"}));
}

TEST_F(RouteStops, PastedKeysOfWaypointsTheDocumentLacksAreLeftOut) {
  StoreRoute({L"A", L"B"});
  jnl::UndoJournal_t journal(database);
  // -1 means no selected row. Nothing is left to insert once the unknown key is dropped, so the
  // row comes back unchanged and nothing is stored.
  EXPECT_EQ(stops.Paste(-1, {Wpt(L"Elsewhere")}), -1);
  EXPECT_EQ(StopNames(stops.GetStops()), (std::vector<std::wstring>{L"A", L"B"}));
  EXPECT_TRUE(journal.IsEmpty());
  // One unknown key does not stop the others: C is still pasted, at the end because no row is
  // selected. With row 0 selected, the next paste goes in front of it.
  stops.Paste(-1, {Wpt(L"Elsewhere"), Wpt(L"C")});
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"A", L"B", L"C"}));
  stops.Paste(0, {Wpt(L"D")});
  EXPECT_EQ(StoredVias(), (std::vector<std::wstring>{L"D", L"A", L"B", L"C"}));
}

TEST_F(RouteStops, ARenameElsewhereRenamesTheStopAndTheCopysColourAndNotesWaitForOk) {
  StoreRoute({L"A", L"B"});
  stops.RenameWaypoint(Wpt(L"B"), Wpt(L"Bee"));
  EXPECT_EQ(StopNames(stops.GetStops()), (std::vector<std::wstring>{L"A", L"Bee"}));
  // Only the list was renamed; the database still has the waypoint as B. The name is put back
  // because the insertion below stores the route, which needs waypoints the database knows.
  stops.RenameWaypoint(Wpt(L"Bee"), Wpt(L"B"));
  route.color = 3;
  route.comment = L"notes";
  stops.InsertWaypoint(stops.GetEndRow(), Wpt(L"C"));
  EXPECT_EQ(route.color, 3u);
  EXPECT_EQ(route.comment, L"notes");
  // The insertion stored the new stop but not the colour and notes, which differ between the copy
  // and the stored route from here on.
  EXPECT_EQ(database.FindRoute(key)->color, vdb::Route_t::kDefaultColor);
  EXPECT_EQ(database.FindRoute(key)->comment, L"");
}

}  // namespace
