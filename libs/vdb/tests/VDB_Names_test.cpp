/*
 * Checks the rules for names and for the keys built from them: trimming, comparison without case,
 * numbered variants, generated waypoint names and automatic route names. A name holds its text and
 * an upper-case key by which it is compared. The generators depend on the database's prefix,
 * maximum length, running counter and names already taken, so the order of inserting and
 * generating matters in these tests. Where no name fits or the arguments are unusable, an
 * exception is expected.
 */
#include <gtest/gtest.h>

#include "VDB_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/database/VDB_Utilities.h"

namespace {

using vdb::Name_t;
using namespace vdbtest;

// The comparisons work on the upper-case key, while the text keeps the spelling it was given,
// apart from the blanks around it.
TEST(Name, TrimsAndComparesWithoutCase) {
  const Name_t camp(L"  Camp  ");
  EXPECT_EQ(camp.GetText(), L"Camp");
  EXPECT_EQ(camp.GetKey(), L"CAMP");
  EXPECT_EQ(camp, Name_t(L"CAMP"));
  EXPECT_EQ(Name_t(L"camp"), Name_t(L"CAMP"));
  // The ordering has to agree with equality. If Camp sorted before cAmP, a sorted table would hold
  // them as two entries.
  EXPECT_FALSE(camp < Name_t(L"cAmP"));
  EXPECT_TRUE(camp < Name_t(L"Camps"));
  // Tabs and line ends are space too; inner blanks stay.
  EXPECT_EQ(Name_t(L"\t Base camp\r\n").GetText(), L"Base camp");
  // Letters outside ASCII: the locale's upper case.
  EXPECT_EQ(Name_t(L"\u00e9t\u00e9"), Name_t(L"\u00c9T\u00c9"));
  // The key can be longer than the text: six letters become seven here, so neither length may be
  // used for the other.
  EXPECT_EQ(Name_t(L"Stra\u00dfe").GetKey(), L"STRASSE");
}

// SetText must renew the key together with the text, and must not reach a copy taken earlier.
TEST(Name, CopiesAreIndependentOfLaterChanges) {
  Name_t original(L"Camp");
  const Name_t copy = original;
  original.SetText(L"Lake");
  EXPECT_EQ(copy.GetText(), L"Camp");
  EXPECT_EQ(copy.GetKey(), L"CAMP");
  EXPECT_EQ(original.GetKey(), L"LAKE");
  // A name in capitals is its own key; an empty name has an empty key.
  EXPECT_EQ(Name_t(L"WPT 1").GetKey(), L"WPT 1");
  EXPECT_EQ(Name_t().GetKey(), L"");
  EXPECT_EQ(Name_t(), Name_t(L" "));
}

// The constructor trims and SetText does not, so one string can give two unequal names: set this
// way, " Camp " has the key " CAMP " and not "CAMP".
TEST(Name, SetTextKeepsBlanks) {
  Name_t name;
  name.SetText(L" Camp ");
  EXPECT_EQ(name.GetText(), L" Camp ");
  EXPECT_EQ(name.GetKey(), L" CAMP ");
  EXPECT_FALSE(name == Name_t(L"Camp"));
}

TEST(Name, NumberedForms) {
  // The two digits leave four of the six characters for the base, so Summit is cut to Summ before
  // 12 is added.
  EXPECT_EQ(vdb::MakeNumberedWaypointId(Wpt(L"Summit"), 12, 6).GetName().GetText(), L"Summ12");
  // All of the base cut away: the number alone, longer than the maximum.
  EXPECT_EQ(vdb::MakeNumberedWaypointId(Wpt(L"Summit"), 1234, 3).GetName().GetText(), L"1234");
  EXPECT_EQ(vdb::MakeNumberedRouteId(Rte(L"Hike"), 2).GetName().GetText(), L"Hike 2");
  // Tracks are padded to at least three digits, unlike routes. A longer number such as 1234 is
  // written out in full.
  EXPECT_EQ(vdb::MakeNumberedTrackId(Trk(L"Track"), 7).GetName().GetText(), L"Track 007");
  EXPECT_EQ(vdb::MakeNumberedTrackId(Trk(L"Track"), 1234).GetName().GetText(), L"Track 1234");

  // Only the name changes.
  vdb::WaypointId_t poi = MapPoint(L"Summit");
  poi.number3 = 7;
  const vdb::WaypointId_t numbered = vdb::MakeNumberedWaypointId(poi, 1, 32);
  EXPECT_EQ(numbered.type, 8);
  EXPECT_EQ(numbered.number3, 7);
  vdb::RouteId_t automatic(Name_t(L"A to B"), true);
  // The flag has to survive the numbering, because routes with automatic names are renamed when
  // their end points are.
  EXPECT_TRUE(vdb::MakeNumberedRouteId(automatic, 1).IsAutomaticName());
}

TEST(Name, UniqueRouteAndTrackKeys) {
  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(Wpt(L"Start"), {});
  // Hike and Hike 1 are both taken, so the first free number for either spelling below is 2.
  for (const wchar_t* name : {L"Hike", L"Hike 1"}) db.InsertRouteAsIs(Rte(name), RouteThrough({Wpt(L"Start")}));
  vdb::RouteId_t hike(Name_t(L"Hike"), true);
  db.MakeDistinctRouteId(hike);
  EXPECT_EQ(hike.GetName().GetText(), L"Hike 2");
  EXPECT_TRUE(hike.IsAutomaticName());
  vdb::RouteId_t lower = Rte(L"hike");
  db.MakeDistinctRouteId(lower);
  // The search ignores case but the caller's spelling is kept: the result is "hike 2", not "Hike
  // 2".
  EXPECT_EQ(lower.GetName().GetText(), L"hike 2");

  vdb::Track_t track;
  db.InsertTrack(Trk(L"Track"), track);
  vdb::TrackId_t key = Trk(L"Track");
  db.MakeDistinctTrackId(key);
  EXPECT_EQ(key.GetName().GetText(), L"Track 001");
  EXPECT_EQ(db.NewTrackId(L"Other").GetName().GetText(), L"Other");
  // MakeDistinctTrackId changed only the key and inserted nothing, so 001 is still free for this
  // call.
  EXPECT_EQ(db.NewTrackId(L"TRACK").GetName().GetText(), L"TRACK 001");
}

TEST(Name, UniqueWaypointKeyIsCutToTheSmallestMaximum) {
  // The key must fit both databases, so the smaller maximum of 8 applies although only the wide
  // one holds any names. ABCDEFGHIJ is first cut to ABCDEFGH; if that is taken, one more letter
  // makes room for the digit.
  vdb::Database_t wide(Name_t(L""), 32), narrow(Name_t(L""), 8);
  const vdb::DatabaseList_t both{&wide, &narrow};
  struct Case {
    std::vector<const wchar_t*> taken;  // in the wide database
    const wchar_t* expected;
  } cases[] = {
      {{}, L"ABCDEFGH"},
      {{L"ABCDEFGH"}, L"ABCDEFG1"},
      {{L"ABCDEFGH", L"abcdefg1"}, L"ABCDEFG2"},
  };
  for (const Case& c : cases) {
    // Names left from the case before would count as taken and shift the expected number.
    wide.Clear();
    for (const wchar_t* name : c.taken) wide.InsertWaypoint(Wpt(name), {});
    vdb::WaypointId_t key = Wpt(L"ABCDEFGHIJ");
    vdb::MakeUniqueWaypointId(key, both);
    EXPECT_EQ(key.GetName().GetText(), c.expected);
  }
}

// With no text to put a number behind, the key gets the database's next generated name. WPT001 is
// taken, so that is WPT002.
TEST(Name, UniqueWaypointKeyOfAnEmptyNameGetsANewName) {
  vdb::Database_t db(Name_t(L"WPT"), 32);
  db.InsertWaypoint(Wpt(L"WPT001"), {});
  vdb::WaypointId_t key;
  db.MakeDistinctWaypointId(key);
  EXPECT_EQ(key.GetName().GetText(), L"WPT002");
}

// The base shrinks as the number grows: Sum, then Su1 to Su9, then S10 to S99, all taken here. At
// 100 nothing of the base is left. Once 100 to 999 are taken as well, the next number would need
// four characters, and since MakeNumberedWaypointId would let it exceed the maximum, the search
// itself has to give up.
TEST(Name, UniqueWaypointKeyNeverExceedsTheMaximum) {
  vdb::Database_t db(Name_t(L""), 3);
  db.InsertWaypoint(Wpt(L"Sum"), {});
  for (int n = 1; n <= 9; ++n) db.InsertWaypoint(Wpt(L"Su" + std::to_wstring(n)), {});
  for (int n = 10; n <= 99; ++n) db.InsertWaypoint(Wpt(L"S" + std::to_wstring(n)), {});
  vdb::WaypointId_t key = Wpt(L"Summit");
  db.MakeDistinctWaypointId(key);
  EXPECT_EQ(key.GetName().GetText(), L"100");
  for (int n = 100; n <= 999; ++n) db.InsertWaypoint(Wpt(std::to_wstring(n)), {});
  key = Wpt(L"Summit");
  EXPECT_THROW(db.MakeDistinctWaypointId(key), glo::OutOfRange_t);
}

// The precondition is a list with at least one database and no null entry. Three cases pass an
// empty list and the last one a list holding a null pointer.
TEST(Name, UniquifiersNeedDatabases) {
  const vdb::DatabaseList_t none;
  struct Case {
    std::function<void()> call;
    // Where the assertion is raised, compared exactly. It tells the two waypoint cases apart, and
    // it must be updated when code in VDB_Utilities moves those checks.
    unsigned line;
  } cases[] = {
      {[&] {
         vdb::WaypointId_t k = Wpt(L"a");
         vdb::MakeUniqueWaypointId(k, none);
       },
       60},
      {[&] {
         vdb::RouteId_t k = Rte(L"a");
         vdb::MakeUniqueRouteId(k, none);
       },
       125},
      {[&] {
         vdb::TrackId_t k = Trk(L"a");
         vdb::MakeUniqueTrackId(k, none);
       },
       165},
      {[&] {
         vdb::WaypointId_t k = Wpt(L"a");
         vdb::MakeUniqueWaypointId(k, {nullptr});
       },
       76},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      // Reached only if the call returned normally; the value printed shows which case it was.
      ADD_FAILURE() << c.line;
    } catch (const glo::Assert_t& e) {
      EXPECT_EQ(e.GetSourceFile(), "VDB_Utilities");
      EXPECT_EQ(e.GetLine(), c.line);
    }
  }
}

// The padded number has priority over the prefix: with a maximum of 6, three digits leave only CAM
// of CAMPGROUND. Each new key is inserted before the next one is asked for.
TEST(NewWaypointName, NumbersWithAtLeastThreeDigits) {
  struct Case {
    const wchar_t* prefix;
    unsigned maxLength;
    std::vector<const wchar_t*> expected;
  } cases[] = {
      {L"", 32, {L"001", L"002", L"003"}},
      {L"CAMPGROUND", 6, {L"CAM001", L"CAM002", L"CAM003"}},
      {L"WPT", 32, {L"WPT001", L"WPT002"}},
  };
  for (const Case& c : cases) {
    vdb::Database_t db(Name_t(c.prefix), c.maxLength);
    for (const wchar_t* expected : c.expected) {
      vdb::WaypointId_t key = MapPoint(L"old");
      db.AssignNewWaypointName(key);
      EXPECT_EQ(key.GetName().GetText(), expected);
      EXPECT_EQ(key.type, 8);  // only the name changes
      db.InsertWaypoint(key, {});
    }
  }
}

TEST(NewWaypointName, SkipsTakenNamesAndKeepsCounting) {
  vdb::Database_t db(Name_t(L"WPT"), 32);
  vdb::WaypointId_t key;
  db.AssignNewWaypointName(key);  // WPT001, counter 2
  // This takes the very name the counter points to. The next call has to pass over 2, use 3 and
  // leave the counter at 4.
  db.InsertWaypoint(Wpt(L"WPT002"), {});
  ASSERT_EQ(db.GetWaypointNameCounter(), 2u);
  db.AssignNewWaypointName(key);
  EXPECT_EQ(key.GetName().GetText(), L"WPT003");
  EXPECT_EQ(db.GetWaypointNameCounter(), 4u);

  // Erasing all waypoints starts again at 1.
  db.EraseAllWaypoints();
  EXPECT_EQ(db.GetWaypointNameCounter(), 1u);
}

// The fourth digit costs the prefix a letter only where the maximum requires it: CAM999 is
// followed by CA1000, but WPT999 by WPT1000.
TEST(NewWaypointName, PastNineHundredNinetyNineStaysWithinTheMaximum) {
  struct Case {
    const wchar_t* prefix;
    unsigned maxLength;
    const wchar_t* expected;
  } cases[] = {
      {L"WPT", 32, L"WPT1000"},
      {L"CAMPGROUND", 6, L"CA1000"},
      {L"", 4, L"1000"},
  };
  for (const Case& c : cases) {
    vdb::Database_t db(Name_t(c.prefix), c.maxLength);
    vdb::WaypointId_t key;
    // Nothing is inserted, so the counter alone drives the names, and the thousandth call yields
    // 1000.
    for (int i = 0; i < 1000; ++i) db.AssignNewWaypointName(key);
    EXPECT_EQ(key.GetName().GetText(), c.expected);
    EXPECT_LE(key.GetName().GetText().size(), c.maxLength);
  }
}

TEST(NewWaypointName, ACounterThatNoLongerFitsStartsAgainFromOne) {
  vdb::Database_t db(Name_t(L"P"), 3);
  vdb::WaypointId_t key;
  // Three digits fill the maximum of 3, so the prefix P never shows.
  for (int i = 0; i < 999; ++i) db.AssignNewWaypointName(key);
  EXPECT_EQ(key.GetName().GetText(), L"999");
  // The counter stands at 1000, which no longer fits, so the search returns to 1. Of the names
  // generated so far only 001 is in the table, hence 002.
  db.InsertWaypoint(Wpt(L"001"), {});
  db.AssignNewWaypointName(key);
  EXPECT_EQ(key.GetName().GetText(), L"002");

  // Every number that fits taken: a clear failure, no endless search.
  vdb::Database_t full(Name_t(L""), 3);
  for (int n = 1; n <= 999; ++n) {
    vdb::WaypointId_t k;
    full.AssignNewWaypointName(k);
    full.InsertWaypoint(k, {});
  }
  EXPECT_THROW(full.AssignNewWaypointName(key), glo::OutOfRange_t);
}

TEST(NewWaypointName, GivenMaximumLastsOneCall) {
  vdb::Database_t db(Name_t(L"CAMPGROUND"), 32);
  vdb::WaypointId_t key;
  db.AssignNewWaypointName(6, key);
  EXPECT_EQ(key.GetName().GetText(), L"CAM001");
  EXPECT_EQ(db.GetMaxWaypointNameLength(), 32u);
  // Two characters cannot hold a three-digit number. The refused call must leave no trace: the
  // maximum stays 32 and the counter stays at 2.
  EXPECT_THROW(db.AssignNewWaypointName(2, key), glo::Assert_t);
  EXPECT_EQ(db.GetMaxWaypointNameLength(), 32u);
  EXPECT_EQ(db.GetWaypointNameCounter(), 2u);
}

TEST(NewWaypointName, FollowsAChangedPrefixAndLength) {
  vdb::Database_t db(Name_t(L"WAYPOINT"), 32);
  db.SetWaypointNamePrefix(Name_t(L"CAMPGROUND"));
  db.SetMaxWaypointNameLength(6);
  vdb::WaypointId_t key;
  db.AssignNewWaypointName(key);
  EXPECT_EQ(key.GetName().GetText(), L"CAM001");
  // Too short for a number: refused, the length stays.
  EXPECT_THROW(db.SetMaxWaypointNameLength(2), glo::Assert_t);
  EXPECT_EQ(db.GetMaxWaypointNameLength(), 6u);
  db.SetMaxWaypointNameLength(3);
  db.AssignNewWaypointName(key);
  // Changing the length does not restart the counter, so 2 follows, and a maximum of 3 leaves no
  // room for the new prefix.
  EXPECT_EQ(key.GetName().GetText(), L"002");
}

TEST(AutomaticRouteName, FromTheEndPoints) {
  vdb::Database_t db = MakeDatabase();
  for (const wchar_t* name : {L"Home", L"Lake", L"Inn"}) db.InsertWaypoint(Wpt(name), {});
  const vdb::Route_t route = RouteThrough({Wpt(L"Home"), Wpt(L"Inn"), Wpt(L"Lake")});

  vdb::RouteId_t first = db.MakeAutomaticRouteId(route);
  EXPECT_EQ(first.GetName().GetText(), L"Home to Lake");
  EXPECT_TRUE(first.IsAutomaticName());
  // InsertRoute gets a copy, as the original is const and is needed again for the clash below.
  vdb::Route_t copy = route;
  db.InsertRoute(first, copy);
  EXPECT_EQ(db.MakeAutomaticRouteId(route).GetName().GetText(), L"Home to Lake 1");

  EXPECT_EQ(db.MakeAutomaticRouteId(vdb::Route_t()).GetName().GetText(), L"Empty");
  // A single point is both the first and the last, so its name appears twice.
  EXPECT_EQ(db.MakeAutomaticRouteId(RouteThrough({Wpt(L"Inn")})).GetName().GetText(), L"Inn to Inn");
}

TEST(RouteWaypoints, RenamedByTheFullKeyOrder) {
  vdb::Database_t db = MakeDatabase();
  vdb::WaypointId_t poi = MapPoint(L"Summit");
  vdb::WaypointRenameMap_t renames{{poi, Wpt(L"Summit1")}};
  vdb::Route_t route = RouteThrough({Wpt(L"Summit"), poi});
  db.RenameRouteWaypoints(renames, route);
  // The user waypoint of the same name is another key in the full order.
  EXPECT_EQ(route.points[0].key.GetName().GetText(), L"Summit");
  EXPECT_EQ(route.points[1].key.GetName().GetText(), L"Summit1");
  // An empty map is refused, while a point that merely has no entry in a filled map, like the
  // first one above, keeps its key.
  EXPECT_THROW(db.RenameRouteWaypoints({}, route), glo::Assert_t);
}

// Only the text of the names counts here, and it counts with its case. Another type or number
// under the same name is no change, Camp to CAMP is one, and one such pair among several is
// enough.
TEST(RouteWaypoints, HasChangedNames) {
  vdb::WaypointId_t typed = Wpt(L"Camp");
  typed.number1 = 5;
  EXPECT_FALSE(vdb::HasChangedNames({}));
  EXPECT_FALSE(vdb::HasChangedNames({{MapPoint(L"Camp"), typed}}));
  EXPECT_TRUE(vdb::HasChangedNames({{MapPoint(L"Camp"), Wpt(L"CAMP")}}));
  EXPECT_TRUE(vdb::HasChangedNames({{MapPoint(L"Camp"), typed}, {Wpt(L"Summit"), Wpt(L"Summit1")}}));
}

}  // namespace
