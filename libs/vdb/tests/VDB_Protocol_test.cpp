/*
 * Tests how database keys compare, what a copied database carries over, and how a change travels
 * from a table to observers and journal. A typical test builds a database, attaches an observer or
 * a journal, runs inserts or erases and compares the recorded events with an exact list.
 * Operations stay in one open transaction until EndTransaction sends the Complete event with the
 * change flags and closes the journal group. Observers may attach, detach or throw during a
 * delivery, and the later tests pin down what the broadcaster makes of that.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "VDB_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"

namespace {

using vdb::Name_t;
using namespace vdbtest;

TEST(Keys, CompareWithoutCaseInTheTables) {
  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(Wpt(L"ABC"), WptValue(L"first"));
  try {
    db.InsertWaypoint(Wpt(L"abc"), WptValue(L"second"));
    // Reached only when the insert did not throw; FAIL also leaves the test at once.
    FAIL();
  } catch (const vdb::KeyExists_t& e) {
    // The message quotes the name as passed to the refused call, abc, and not the stored spelling
    // ABC.
    EXPECT_EQ(e.GetMessage(), L"Waypoint: abc already exists.");
  }
  EXPECT_EQ(db.GetWaypoints().size(), 1u);
  // Lookup ignores surrounding spaces as well as case, so " aBc " finds ABC. The comment read next
  // is still "first": the refused insert did not overwrite the stored value.
  ASSERT_NE(db.FindWaypoint(Wpt(L" aBc ")), nullptr);
  EXPECT_EQ(db.FindWaypoint(Wpt(L"Abc"))->comment, L"first");
  try {
    db.UpdateWaypoint(Wpt(L"xyz"), {});
    FAIL();
  } catch (const vdb::KeyNotFound_t& e) {
    EXPECT_EQ(e.GetMessage(), L"Waypoint: xyz does not exist.");
  }
}

// Two orders are at work. NameOrder_t sees only the name without case, so neither key comes before
// the other and a table has room for one of them. The full order goes on to further parts, ranks
// the user key first and so tells the two apart.
TEST(Keys, OneTableKeyYetTwoKeysInTheFullOrder) {
  const vdb::WaypointId_t user = Wpt(L"Summit");
  const vdb::WaypointId_t poi = MapPoint(L"SUMMIT");
  EXPECT_TRUE(user == poi);
  EXPECT_FALSE(vdb::NameOrder_t()(user, poi) || vdb::NameOrder_t()(poi, user));
  EXPECT_TRUE(user < poi);
  EXPECT_FALSE(user.IsSameKey(poi));

  vdb::Database_t db = MakeDatabase();
  db.InsertWaypoint(user, {});
  EXPECT_THROW(db.InsertWaypoint(poi, {}), vdb::KeyExists_t);
}

TEST(Keys, FullOrderPartByPart) {
  // Each pair differs in one part only; a is before b.
  struct Case {
    // Raises a single part of the key it is given. The name case turns "a" into "B", which is
    // greater only when case is ignored: by character code, B (0x42) would come before a (0x61).
    std::function<void(vdb::WaypointId_t&)> makeGreater;
  } cases[] = {
      {[](vdb::WaypointId_t& k) { k.SetName(Name_t(L"B")); }}, {[](vdb::WaypointId_t& k) { k.type = 1; }},
      {[](vdb::WaypointId_t& k) { k.regionCode = L"K5"; }},    {[](vdb::WaypointId_t& k) { k.number1 = 1; }},
      {[](vdb::WaypointId_t& k) { k.subclass.push_back(0); }},  // a proper prefix first
      {[](vdb::WaypointId_t& k) { k.number3 = 1; }},
  };
  for (const Case& c : cases) {
    vdb::WaypointId_t a = Wpt(L"a");
    a.type = 0;
    a.number2 = 0;
    a.number4 = 0;
    // Copied after type, number2 and number4 were set to 0, so both keys start out identical and
    // the change made next is the only difference the comparison can find.
    vdb::WaypointId_t b = a;
    c.makeGreater(b);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
  }
  vdb::WaypointId_t negative = Wpt(L"a");
  // Taken as unsigned, -1 would be the largest value and this key would sort last.
  negative.type = -1;
  EXPECT_TRUE(negative < Wpt(L"a"));  // type compares signed
  vdb::WaypointId_t high = Wpt(L"a");
  // As signed bytes 0x80 would be -128 and come before 0x7F, which is 127.
  high.subclass = {0x80};
  vdb::WaypointId_t low = Wpt(L"a");
  low.subclass = {0x7F};
  EXPECT_TRUE(low < high);  // bytes compare unsigned
}

TEST(Keys, DescribeAndGeneratedPoints) {
  EXPECT_EQ(Wpt(L"A").Describe(), L"Waypoint: A");
  EXPECT_EQ(Rte(L"A").Describe(), L"Route: A");
  EXPECT_EQ(Trk(L"A").Describe(), L"Track: A");
  EXPECT_EQ(Kovl(L"A").Describe(), L"KML overlay: A");
  EXPECT_EQ(vdb::Map_t(1, L"A", 2, L"", L"").Describe(), L"Map: A");

  vdb::WaypointId_t key = Wpt(L"turn");
  // The first subclass byte decides: 0x1F and 0x21 mark a generated point, while 0x20 between them
  // does not, and neither does an empty subclass.
  for (std::uint8_t first : {0x1F, 0x21}) {
    key.subclass = {first, 0xFF};
    EXPECT_TRUE(key.IsAutoRoutePoint());
  }
  key.subclass = {0x20};
  EXPECT_FALSE(key.IsAutoRoutePoint());
  key.subclass.clear();
  EXPECT_FALSE(key.IsAutoRoutePoint());

  // A new route key has an empty name and counts as automatically named until SetName gives it a
  // text.
  vdb::RouteId_t route;
  EXPECT_TRUE(route.IsAutomaticName());
  EXPECT_TRUE(route.GetName().IsEmpty());
  route.SetName(Name_t(L"Trip"));
  EXPECT_FALSE(route.IsAutomaticName());
}

TEST(Database, ConstructionAndCopy) {
  EXPECT_THROW(vdb::Database_t(Name_t(L""), 2), glo::Assert_t);
  try {
    vdb::Database_t(Name_t(L""), 2);
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), "VDB_Database");
    // File and line carried by the assertion are compared exactly, so the check must go on
    // reporting 166.
    EXPECT_EQ(e.GetLine(), 166);
  }

  vdb::Database_t db(Name_t(L"WPT"), 10);
  EXPECT_TRUE(db.IsEmpty());
  EXPECT_EQ(db.GetVolumeLabel(), vdb::VolumeLabel_t(L"", true));
  EXPECT_EQ(db.GetWaypointNameCounter(), 1u);

  LogObserver_t observer;
  jnl::Journal_t journal;
  db.GetBroadcaster().Attach(&observer);
  db.SetJournal(&journal);
  vdb::WaypointId_t key;
  // The name comes from the database, which fills in the key; only then can the key be inserted.
  db.AssignNewWaypointName(key);
  db.InsertWaypoint(key, {});
  vdb::Track_t track;
  db.InsertTrack(Trk(L"T"), track);
  db.SetActiveTrack(Trk(L"T"));

  // The copy takes the tables, the name prefix and the length limit. What belongs to the running
  // session stays behind: journal, observers, pending change flags and active track, while the
  // name counter stands at 1.
  const vdb::Database_t copy(db);
  EXPECT_EQ(copy.GetWaypoints().size(), 1u);
  EXPECT_EQ(copy.GetTracks().size(), 1u);
  EXPECT_EQ(copy.GetJournal(), nullptr);
  EXPECT_FALSE(const_cast<vdb::Database_t&>(copy).GetBroadcaster().IsAttached(&observer));
  EXPECT_EQ(copy.GetChangeFlags(), 0u);
  EXPECT_EQ(copy.GetWaypointNameCounter(), 1u);
  EXPECT_FALSE(copy.GetActiveTrack().IsSet());
  EXPECT_EQ(copy.GetWaypointNamePrefix().GetText(), L"WPT");
  EXPECT_EQ(copy.GetMaxWaypointNameLength(), 10u);
  // The journal was declared after the database and is destroyed before it, so the pointer is
  // cleared while both still exist.
  db.SetJournal(nullptr);
}

TEST(Database, IsEmptyIgnoresTheMapSetName) {
  vdb::Database_t db = MakeDatabase();
  // The label alone does not count as content; the first map does.
  db.SetVolumeLabel(vdb::VolumeLabel_t(L"My maps", false));
  EXPECT_TRUE(db.IsEmpty());
  db.InsertMap(vdb::Map_t(1, L"A", 1, L"", L""));
  EXPECT_FALSE(db.IsEmpty());
}

TEST(Protocol, TwoOperationsMakeOneTransaction) {
  vdb::Database_t db = MakeDatabase();
  LogObserver_t observer;
  jnl::Journal_t journal;
  db.GetBroadcaster().Attach(&observer);
  db.SetJournal(&journal);

  db.InsertWaypoint(Wpt(L"A"), {});
  vdb::Track_t track;
  db.InsertTrack(Trk(L"T"), track);
  db.EndTransaction();

  // Each operation announces itself with Started, yet the journal below has a single S, because
  // the second insert joins the transaction that is already open.
  EXPECT_EQ(observer.Count("Started"), 2u);
  EXPECT_EQ(observer.Count("Complete 5"), 1u);  // waypoints 0x01 | tracks 0x04
  EXPECT_EQ(observer.log.back(), "Complete 5");
  EXPECT_EQ(Show(journal), "S, WptInsert A, TrkInsert T, C");
  EXPECT_EQ(db.GetChangeFlags(), 0u);

  // No change since: all flags clear, nothing recorded.
  db.EndTransaction();
  EXPECT_EQ(observer.log.back(), "Complete 0");
  // Still the four entries S, WptInsert, TrkInsert and C: closing without a change adds no empty
  // group.
  EXPECT_EQ(journal.GetSize(), 4u);

  // An erase-all of an empty table sends and records nothing.
  observer.log.clear();
  // Empties the table in a transaction of its own. The log is cleared afterwards, so anything
  // found in it later can come only from EraseAllTracks.
  db.EraseTrack(Trk(L"T"));
  db.EndTransaction();
  observer.log.clear();
  db.EraseAllTracks();
  EXPECT_TRUE(observer.log.empty());
  db.SetJournal(nullptr);
}

TEST(Protocol, AChangeInsideANotificationFailsTheCheck) {
  vdb::Database_t db = MakeDatabase();
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  bool failed = false;
  observer.onEvent = [&](const std::string& event) {
    // With position 0, rfind tests for a prefix. Only these two events try the nested insert; the
    // others return at once.
    if (event.rfind("Complete", 0) != 0 && event.rfind("WptInserted", 0) != 0) return;
    try {
      db.InsertWaypoint(Wpt(L"inner"), {});
    } catch (const glo::Assert_t& e) {
      // Caught inside the callback, so the exception never reaches the broadcaster and the
      // delivery can continue. If the nested insert went through, the flag would stay false and
      // the test would fail.
      failed = e.GetSourceFile() == "VDB_Broadcaster" && e.GetLine() == 1104;
    }
  };
  db.InsertWaypoint(Wpt(L"A"), {});
  EXPECT_TRUE(failed);
  failed = false;
  db.EndTransaction();
  EXPECT_TRUE(failed);
  EXPECT_FALSE(db.HasWaypoint(Wpt(L"inner")));
  // The round that was running went on.
  EXPECT_EQ(observer.log.back(), "Complete 1");
}

// Notes each call under its own name, in a shared log.
class NamedObserver_t : public vdb::StdObserver_t {
 public:
  // Keeps a reference to the log, which must therefore outlive the observer.
  NamedObserver_t(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  std::function<void()> onInserted;
  void OnWaypointInserted(const vdb::WaypointId_t&, const vdb::Waypoint_t&) override {
    // Logged before the callback runs, so an observer whose callback throws still shows up in the
    // log.
    m_log.push_back(m_name);
    // An empty std::function throws when called, hence the test.
    if (onInserted) onInserted();
  }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

TEST(Protocol, AttachAndDetachDuringADelivery) {
  vdb::Database_t db = MakeDatabase();
  vdb::Broadcaster_t& broadcaster = db.GetBroadcaster();
  std::vector<std::string> log;
  // Observers are called in address order: an array fixes it.
  std::vector<NamedObserver_t> observers{{log, "first"}, {log, "second"}, {log, "third"}, {log, "late"}};
  // These references, and the addresses given to the broadcaster, stay valid because the vector
  // never grows after this.
  NamedObserver_t& first = observers[0];
  NamedObserver_t& second = observers[1];
  NamedObserver_t& third = observers[2];
  NamedObserver_t& late = observers[3];
  broadcaster.Attach(&first);
  broadcaster.Attach(&second);
  broadcaster.Attach(&third);

  // The first detaches the third (whose turn has not come) and itself, and
  // attaches the late one.
  first.onInserted = [&] {
    broadcaster.Detach(&third);
    broadcaster.Detach(&first);
    broadcaster.Attach(&late);
  };
  db.InsertWaypoint(Wpt(L"A"), {});
  // Changes made during a delivery wait for its end: the detached third is still called and the
  // late one is not. The next insert shows the new set, second and late.
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "third"}));

  log.clear();
  db.InsertWaypoint(Wpt(L"B"), {});
  EXPECT_EQ(log, (std::vector<std::string>{"second", "late"}));

  // Attached and detached in one delivery: detached.
  log.clear();
  // Replaces no earlier callback; the last of the two requests wins, so the first observer is not
  // attached once the round is over.
  second.onInserted = [&] {
    broadcaster.Attach(&first);
    broadcaster.Detach(&first);
  };
  db.InsertWaypoint(Wpt(L"C"), {});
  EXPECT_FALSE(broadcaster.IsAttached(&first));
  EXPECT_TRUE(broadcaster.IsAttached(&late));
}

TEST(Protocol, AnObserverThatThrowsEndsTheDelivery) {
  vdb::Database_t db = MakeDatabase();
  vdb::Broadcaster_t& broadcaster = db.GetBroadcaster();
  std::vector<std::string> log;
  std::vector<NamedObserver_t> observers{{log, "first"}, {log, "second"}, {log, "late"}};
  broadcaster.Attach(&observers[0]);
  broadcaster.Attach(&observers[1]);
  observers[0].onInserted = [&] {
    broadcaster.Attach(&observers[2]);
    throw std::runtime_error("observer failed");
  };
  // The exception passes through InsertWaypoint to the caller, and the second observer is not
  // called.
  EXPECT_THROW(db.InsertWaypoint(Wpt(L"A"), {}), std::runtime_error);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(db.HasWaypoint(Wpt(L"A")));  // the table had changed
  EXPECT_FALSE(broadcaster.IsNotifying());
  // The attach requested before the throw is still carried out, and the broadcaster no longer
  // counts as notifying, so later changes are possible.
  EXPECT_TRUE(broadcaster.IsAttached(&observers[2]));
}

TEST(Protocol, DetachGuardKeepsAnObserverDeafForAScope) {
  vdb::Database_t db = MakeDatabase();
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  {
    vdb::Detach_t deaf(db, &observer);
    db.InsertWaypoint(Wpt(L"A"), {});
  }
  // Checked after the guard has gone: events missed in the scope are not delivered later.
  EXPECT_TRUE(observer.log.empty());
  db.InsertWaypoint(Wpt(L"B"), {});
  EXPECT_EQ(observer.log.back(), "WptInserted B");
}

TEST(Protocol, EndTransactionClosesTheTransactionEvenWhenAnObserverThrows) {
  vdb::Database_t db = MakeDatabase();
  jnl::Journal_t journal;
  db.SetJournal(&journal);
  LogObserver_t observer;
  db.GetBroadcaster().Attach(&observer);
  observer.onEvent = [](const std::string& event) {
    if (event.rfind("Complete", 0) == 0) throw std::runtime_error("observer failed");
  };
  db.InsertWaypoint(Wpt(L"A"), {});
  EXPECT_THROW(db.EndTransaction(), std::runtime_error);
  // The closing C is recorded and the flags are cleared although Complete threw, so the next
  // operation does not find this transaction still open.
  EXPECT_EQ(Show(journal), "S, WptInsert A, C");
  EXPECT_EQ(db.GetChangeFlags(), 0u);
  db.SetJournal(nullptr);
}

}  // namespace
