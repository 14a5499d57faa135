/*
 * Checks how the contents of one database are brought into another, waypoints first and then
 * routes. The tests fill a source and a target in memory, merge or place entries, and read the
 * target back by key. Points used only by routes arrive with those routes, clashing points get a
 * numbered name, and entries that cannot be joined come back as conflicts. One key map is handed
 * to both merge calls; it records under which target key a source point ended up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VDB_TestSupport.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Merge.h"

namespace {

using namespace vdbtest;
using Strings = std::vector<std::wstring>;

// Fits waypoint and route tables alike, since both hold pairs whose first part is a key with a
// name. The names come out in the table's own order, so comparing the list checks the sorting as
// well as the contents.
template <class Table>
Strings KeyNames(const Table& table) {
  Strings names;
  for (const auto& entry : table) names.push_back(entry.first.GetName().GetText());
  return names;
}

// The key is taken by value because InsertRoute may write a new name into it. A caller that passes
// a default key does not see that name and has to look for it in the table.
void AddRoute(vdb::Database_t& db, vdb::RouteId_t key, const std::vector<vdb::WaypointId_t>& through) {
  vdb::Route_t route = RouteThrough(through);
  db.InsertRoute(key, route);
}

TEST(MergeWaypoints, IntoAnEmptyDatabase) {
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(Wpt(L"Home"), WptValue(L"h"));
  source.InsertWaypoint(Wpt(L"Lake"), WptValue(L"l"));
  source.InsertWaypoint(MapPoint(L"Pass"), WptValue(L"p"));
  AddRoute(source, Rte(L"Trip"), {Wpt(L"Home"), MapPoint(L"Pass"), Wpt(L"Lake")});
  // A default key leaves the naming to the database: the end points Lake and Home give "Lake to
  // Home", which sorts before "Trip" in the check below.
  AddRoute(source, vdb::RouteId_t(), {Wpt(L"Lake"), Wpt(L"Home")});

  vdb::Database_t target = MakeDatabase();
  vdb::MergeKeyMap_t keyMap;
  EXPECT_TRUE(target.MergeWaypoints(source, keyMap).empty());
  // Route-only points come with their routes.
  EXPECT_EQ(KeyNames(target.GetWaypoints()), (Strings{L"Home", L"Lake"}));
  EXPECT_TRUE(target.MergeRoutes(source, keyMap).empty());
  EXPECT_EQ(KeyNames(target.GetWaypoints()), (Strings{L"Home", L"Lake", L"Pass"}));
  EXPECT_EQ(KeyNames(target.GetRoutes()), (Strings{L"Lake to Home", L"Trip"}));
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"Trip"))), (Strings{L"Home", L"Pass", L"Lake"}));
  // Finding Trip by one of its points shows that the merge also registered the route under its
  // waypoints, and did not just copy it into the table.
  EXPECT_EQ(target.GetRoutesUsingWaypoint(MapPoint(L"Pass")).size(), 1u);
}

// Keys match without regard to case, so SAME meets Same and Camp meets camp. The first pair has
// equal values and passes silently; the second differs in its comment and is reported, while the
// target keeps "old".
TEST(MergeWaypoints, ConflictsAndEqualWaypoints) {
  vdb::Database_t target = MakeDatabase();
  target.InsertWaypoint(Wpt(L"Same"), WptValue(L"s"));
  target.InsertWaypoint(Wpt(L"camp"), WptValue(L"old"));
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(Wpt(L"SAME"), WptValue(L"s"));
  source.InsertWaypoint(Wpt(L"Camp"), WptValue(L"new"));
  vdb::MergeKeyMap_t keyMap;
  // The conflict names this database's key.
  EXPECT_EQ(Names(target.MergeWaypoints(source, keyMap)), (Strings{L"camp"}));
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Camp"))->comment, L"old");
  // The map is for points that changed their key. An equal waypoint and an unresolved conflict are
  // neither, so both leave it empty.
  EXPECT_TRUE(keyMap.empty());
}

// The incoming user waypoint keeps its name and the map point already in the target gives way.
// Summit becomes Summit1, so the route named from its ends changes from "Start to Summit" to
// "Start to Summit1".
TEST(MergeWaypoints, AUserWaypointTakesTheNameOfARouteOnlyPoint) {
  vdb::Database_t target = MakeDatabase();
  target.InsertWaypoint(Wpt(L"Start"), {});
  target.InsertWaypoint(MapPoint(L"Summit"), WptValue(L"map"));
  AddRoute(target, vdb::RouteId_t(), {Wpt(L"Start"), MapPoint(L"Summit")});
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(Wpt(L"Summit"), WptValue(L"mine"));

  vdb::MergeKeyMap_t keyMap;
  EXPECT_TRUE(target.MergeWaypoints(source, keyMap).empty());
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Summit"))->comment, L"mine");
  // The map point was renamed, and its automatically named route with it.
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Summit1"))->comment, L"map");
  EXPECT_TRUE(target.HasRoute(Rte(L"Start to Summit1")));
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"Start to Summit1"))), (Strings{L"Start", L"Summit1"}));
}

// Both source routes end at the same Pass, whose comment differs from that of the target's Pass.
// The point must be renamed once and the result used for both routes; choosing a name per route
// could bring the same point in twice.
TEST(MergeRoutes, ASharedClashingRouteOnlyPointMapsToOneKey) {
  vdb::Database_t target = MakeDatabase();
  target.InsertWaypoint(Wpt(L"Base"), {});
  target.InsertWaypoint(MapPoint(L"Pass"), WptValue(L"theirs"));
  AddRoute(target, Rte(L"Old"), {Wpt(L"Base"), MapPoint(L"Pass")});
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(Wpt(L"Base"), {});
  source.InsertWaypoint(MapPoint(L"Pass"), WptValue(L"ours"));
  AddRoute(source, vdb::RouteId_t(), {Wpt(L"Base"), MapPoint(L"Pass")});
  source.InsertWaypoint(Wpt(L"Hut"), {});
  AddRoute(source, vdb::RouteId_t(), {Wpt(L"Hut"), MapPoint(L"Pass")});

  vdb::MergeKeyMap_t keyMap;
  EXPECT_TRUE(target.MergeWaypoints(source, keyMap).empty());
  EXPECT_TRUE(target.MergeRoutes(source, keyMap).empty());
  ASSERT_EQ(keyMap.count(MapPoint(L"Pass")), 1u);
  // A map value can be unset, so this is asserted before Get is called on it.
  ASSERT_TRUE(keyMap.at(MapPoint(L"Pass")).IsSet());
  EXPECT_EQ(keyMap.at(MapPoint(L"Pass")).Get().GetName().GetText(), L"Pass1");
  // The plain key finds a map point here: the table lookup goes by name and does not need the
  // point's type.
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Pass"))->comment, L"theirs");
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Pass1"))->comment, L"ours");
  EXPECT_EQ(KeyNames(target.GetRoutes()), (Strings{L"Base to Pass1", L"Hut to Pass1", L"Old"}));
  EXPECT_EQ(target.GetRoutesUsingWaypoint(Wpt(L"Pass1")).size(), 2u);
}

TEST(MergeRoutes, EquivalentRoutesStayConflictsAreReported) {
  vdb::WaypointId_t turn = MapPoint(L"Turn");
  // A point with this subclass does not count when routes are compared for equivalence. Same runs
  // A, Turn, B in the target and A, B in the source, and still passes as one route.
  turn.subclass = {0x1F, 0, 0, 0, 0, 0, 0, 0};
  vdb::Database_t target = MakeDatabase();
  vdb::Database_t source = MakeDatabase();
  for (vdb::Database_t* db : {&target, &source}) {
    for (const wchar_t* name : {L"A", L"B", L"C"}) db->InsertWaypoint(Wpt(name), {});
    db->InsertWaypoint(turn, {});
  }
  AddRoute(target, Rte(L"Same"), {Wpt(L"A"), turn, Wpt(L"B")});
  AddRoute(source, Rte(L"Same"), {Wpt(L"A"), Wpt(L"B")});
  AddRoute(target, Rte(L"Differs"), {Wpt(L"A"), Wpt(L"B")});
  // Longer on the incoming side: not the same route.
  AddRoute(source, Rte(L"Differs"), {Wpt(L"A"), Wpt(L"B"), Wpt(L"C")});

  vdb::MergeKeyMap_t keyMap;
  target.MergeWaypoints(source, keyMap);
  EXPECT_EQ(Names(target.MergeRoutes(source, keyMap)), (Strings{L"Differs"}));
  // The target's own version stays, Turn included; the equivalent incoming route does not replace
  // it.
  EXPECT_EQ(PointNames(*target.FindRoute(Rte(L"Same"))), (Strings{L"A", L"Turn", L"B"}));
  EXPECT_EQ(target.GetRoutes().size(), 2u);
}

// Summit is taken in the target with another value, and Summit1 is taken in the source. Looking at
// the target alone would yield Summit1, which would then clash with the source's own Summit1 if
// that were merged later. The first number free on both sides is 2.
TEST(PlaceWaypoint, NumberedVariantFreeInBothDatabases) {
  vdb::Database_t target = MakeDatabase();
  target.InsertWaypoint(MapPoint(L"Summit"), WptValue(L"there"));
  vdb::Database_t source = MakeDatabase();
  source.InsertWaypoint(MapPoint(L"Summit"), WptValue(L"here"));
  source.InsertWaypoint(MapPoint(L"Summit1"), WptValue(L"other"));

  vdb::MergeKeyMap_t keyMap;
  const vdb::WaypointId_t placed =
      vdb::PlaceWaypoint(MapPoint(L"Summit"), WptValue(L"here"), source, target, keyMap);
  EXPECT_EQ(placed.GetName().GetText(), L"Summit2");
  EXPECT_EQ(target.FindWaypoint(Wpt(L"Summit2"))->comment, L"here");
  // The single entry leads from the source's key to the key used in the target.
  ASSERT_EQ(keyMap.size(), 1u);
  EXPECT_EQ(keyMap.begin()->first.GetName().GetText(), L"Summit");
  EXPECT_EQ(keyMap.begin()->second.Get().GetName().GetText(), L"Summit2");
}

TEST(PlaceWaypoint, FreeNamesTwinsAndShortNames) {
  // Names here may have at most six characters, which Summit fills completely, so a number can
  // only be added by cutting the base.
  vdb::Database_t target(vdb::Name_t(L""), 6);
  target.InsertWaypoint(MapPoint(L"PEAK"), WptValue(L"twin"));
  target.InsertWaypoint(MapPoint(L"Summit"), WptValue(L"x"));
  // The source stays empty, so only the target's names decide in the three calls below.
  vdb::Database_t source = MakeDatabase();
  vdb::MergeKeyMap_t keyMap;

  // A free name: inserted under its key, no entry.
  EXPECT_EQ(vdb::PlaceWaypoint(MapPoint(L"Col"), WptValue(L"c"), source, target, keyMap).GetName().GetText(), L"Col");
  EXPECT_TRUE(keyMap.empty());
  // The twin is reused under the target's key.
  EXPECT_EQ(vdb::PlaceWaypoint(MapPoint(L"Peak"), WptValue(L"twin"), source, target, keyMap).GetName().GetText(),
            L"PEAK");
  // Peak and PEAK are equal as names, yet an entry is still written, so that the source's spelling
  // can be turned into the target's.
  EXPECT_EQ(keyMap.at(MapPoint(L"Peak")).Get().GetName().GetText(), L"PEAK");
  // Candidates keep to the target's six characters.
  EXPECT_EQ(vdb::PlaceWaypoint(MapPoint(L"Summit"), WptValue(L"y"), source, target, keyMap).GetName().GetText(),
            L"Summi1");
}

// Trip finds trip with the same points and gets that key back. Walk also exists, but runs from B
// to A; the direction counts, so the incoming route from A to B is added under "Walk 1".
TEST(PlaceRoute, AnEqualRouteIsReused) {
  vdb::Database_t target = MakeDatabase();
  vdb::Database_t source = MakeDatabase();
  for (vdb::Database_t* db : {&target, &source})
    for (const wchar_t* name : {L"A", L"B"}) db->InsertWaypoint(Wpt(name), {});
  AddRoute(target, Rte(L"trip"), {Wpt(L"A"), Wpt(L"B")});
  AddRoute(target, Rte(L"Walk"), {Wpt(L"B"), Wpt(L"A")});
  vdb::MergeKeyMap_t keyMap;
  EXPECT_EQ(vdb::PlaceRoute(Rte(L"Trip"), RouteThrough({Wpt(L"A"), Wpt(L"B")}), source, target, keyMap)
                .GetName()
                .GetText(),
            L"trip");
  EXPECT_EQ(vdb::PlaceRoute(Rte(L"Walk"), RouteThrough({Wpt(L"A"), Wpt(L"B")}), source, target, keyMap)
                .GetName()
                .GetText(),
            L"Walk 1");
  // Two routes from the setup plus "Walk 1"; the reused trip adds nothing.
  EXPECT_EQ(target.GetRoutes().size(), 3u);
}

}  // namespace
