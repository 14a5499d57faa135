// The waypoint dialog's name rule without the dialog: what is refused with
// which message, letter-case renames, trimming, and an automatic route point
// that gives its name away.

#include "VD_WaypointNameRule.h"

#include <gtest/gtest.h>

#include <string>

#include "VD_TestKeys.h"
#include "vdb/database/VDB_Database.h"

namespace {

using vdapptest::Wpt;
using Decision_t = vd::WaypointNameDecision_t;

// A first subclass byte of 0 means that the subclass from Wpt is kept; any other value replaces
// all eight bytes, the rest with zeros.
vdb::WaypointId_t Typed(const std::wstring& name, std::int32_t type, std::uint8_t firstSubclass = 0) {
  vdb::WaypointId_t key = Wpt(name);
  key.type = type;
  if (firstSubclass != 0) key.subclass = {firstSubclass, 0, 0, 0, 0, 0, 0, 0};
  return key;
}

class WaypointNameRule : public testing::Test {
 protected:
  // The names cover the kinds the rule tells apart: Mill and Barn are plain waypoints, Tower has
  // type 8 and Turn is an automatic route point. The test framework builds a new fixture for each
  // test, so a rename in one is not seen by the next.
  void SetUp() override {
    for (const vdb::WaypointId_t& key : {Wpt(L"Mill"), Wpt(L"Barn"), Typed(L"Tower", 8), Typed(L"Turn", 10, 0x1F)}) {
      database.InsertWaypoint(key, vdb::Waypoint_t(geo::Position_t(1, 1)));
    }
    database.EndTransaction();
  }
  vdb::Database_t database{vdb::Name_t(L""), 32};
};

TEST_F(WaypointNameRule, RefusedNamesNameTheirMessageAndKeepEverything) {
  struct Case_t {
    const wchar_t* text;
    unsigned message;
  };
  // Blanks are trimmed and letter case ignored before the lookup, so " barn " meets Barn. A name
  // without visible text gets 9035, one held by a plain waypoint 9036, and one held by the type 8
  // waypoint 9181.
  const Case_t cases[] = {
      {L"", 9035}, {L"   ", 9035}, {L"Barn", 9036}, {L"BARN", 9036}, {L" barn ", 9036}, {L"tower", 9181},
  };
  for (const Case_t& c : cases) {
    const Decision_t decision = vd::DecideWaypointName(database, Wpt(L"Mill"), c.text);
    EXPECT_EQ(decision.outcome, Decision_t::kRefused) << testing::PrintToString(std::wstring(c.text));
    EXPECT_EQ(decision.message, c.message) << testing::PrintToString(std::wstring(c.text));
    // A refused decision can still be applied: it returns the old key and leaves the database as
    // it was.
    EXPECT_EQ(vd::ApplyWaypointName(database, Wpt(L"Mill"), decision).GetName().GetText(), L"Mill");
  }
  EXPECT_EQ(database.GetWaypoints().size(), 4u);
  EXPECT_NE(database.FindWaypoint(Wpt(L"Mill")), nullptr);
  EXPECT_NE(database.FindWaypoint(Wpt(L"Barn")), nullptr);
}

TEST_F(WaypointNameRule, TheSameTextKeepsTheNameAndBlanksAroundItAreDropped) {
  // Trimming comes before the comparison with the present name, so added blanks alone do not count
  // as a rename.
  EXPECT_EQ(vd::DecideWaypointName(database, Wpt(L"Mill"), L"Mill").outcome, Decision_t::kUnchanged);
  EXPECT_EQ(vd::DecideWaypointName(database, Wpt(L"Mill"), L"Mill  ").outcome, Decision_t::kUnchanged);
  EXPECT_EQ(vd::DecideWaypointName(database, Wpt(L"Mill"), L" Mill ").outcome, Decision_t::kUnchanged);
  const Decision_t decision = vd::DecideWaypointName(database, Wpt(L"Barn"), L" Silo ");
  ASSERT_EQ(decision.outcome, Decision_t::kRename);
  EXPECT_EQ(vd::ApplyWaypointName(database, Wpt(L"Barn"), decision).GetName().GetText(), L"Silo");
  ASSERT_NE(database.GetWaypoints().find(Wpt(L"Silo")), database.GetWaypoints().end());
  // The key is read back from the table because the stored name, not just the returned one, must
  // be without blanks.
  EXPECT_EQ(database.GetWaypoints().find(Wpt(L"Silo"))->first.GetName().GetText(), L"Silo");
  EXPECT_EQ(database.FindWaypoint(Wpt(L"Barn")), nullptr);
}

TEST_F(WaypointNameRule, ALetterCaseRenamePassesSilentlyAndRenamesTheStoredWaypoint) {
  // Ignoring case, the new name matches the waypoint itself. That must not count as a name already
  // taken.
  const Decision_t decision = vd::DecideWaypointName(database, Wpt(L"Mill"), L"MILL");
  ASSERT_EQ(decision.outcome, Decision_t::kRename);
  EXPECT_EQ(decision.message, 0u);
  vd::ApplyWaypointName(database, Wpt(L"Mill"), decision);
  ASSERT_EQ(database.GetWaypoints().size(), 4u);
  // The lookup ignores case and would succeed before the rename too, so only the stored spelling
  // proves the change.
  EXPECT_EQ(database.GetWaypoints().find(Wpt(L"mill"))->first.GetName().GetText(), L"MILL");
}

TEST_F(WaypointNameRule, AnAutomaticRoutePointMovesToAFreeNameAndTheWaypointTakesItsName) {
  // Automatic route points do not block a name. The decision carries the key of the point that has
  // to move, in its stored spelling "Turn", while the renamed waypoint keeps the typed "turn".
  const Decision_t decision = vd::DecideWaypointName(database, Wpt(L"Mill"), L"turn");
  ASSERT_EQ(decision.outcome, Decision_t::kRenameDisplacing);
  EXPECT_EQ(decision.displacedKey.GetName().GetText(), L"Turn");
  EXPECT_EQ(vd::ApplyWaypointName(database, Wpt(L"Mill"), decision).GetName().GetText(), L"turn");
  // Still four: the route point was moved to another name and neither deleted nor overwritten.
  ASSERT_EQ(database.GetWaypoints().size(), 4u);
  const auto taken = database.GetWaypoints().find(Wpt(L"Turn"));
  ASSERT_NE(taken, database.GetWaypoints().end());
  EXPECT_TRUE(taken->first.IsUserWaypoint());
  int autoPoints = 0;
  for (const auto& [key, waypoint] : database.GetWaypoints()) {
    if (!key.IsAutoRoutePoint()) continue;
    ++autoPoints;
    EXPECT_NE(key.GetName().GetText(), L"Turn");
    EXPECT_EQ(key.type, 10);
  }
  // Without this count the loop above would also pass if the route point had vanished.
  EXPECT_EQ(autoPoints, 1);
  EXPECT_EQ(database.FindWaypoint(Wpt(L"Mill")), nullptr);
}

}  // namespace
