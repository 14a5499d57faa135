// The active items: use counts, database changes and what the listeners
// hear, in order.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "VDB_TestSupport.h"
#include "glo/GLO_Exception.h"
#include "vdb/database/VDB_ActiveData.h"

namespace {

using namespace vdbtest;
using Log_t = std::vector<std::string>;

// Activation stores a record told apart by its comment or point count.
class Active_t : public vdb::ActiveData_t {
 public:
  // Three points leave room to select positions 0 to 1, and the count differs from the one-point
  // route a later update brings.
  void ActivateRoute(const vdb::RouteId_t& key) override {
    SetActiveRoute(key, RouteThrough({Wpt(L"A"), Wpt(L"B"), Wpt(L"C")}));
  }
  void ActivateTrack(const vdb::TrackId_t& key) override { SetActiveTrack(key, TrackOf(4)); }
  void ActivateWaypoint(const vdb::WaypointId_t& key) override { SetActiveWaypoint(key, WptValue(L"active")); }
  void ActivateKmlOverlay(const vdb::KmlOverlayDataId_t& key) override { SetActiveKmlOverlay(key, {}); }
  // Adds one member to whatever the group already holds, so repeated calls with different keys
  // build up a group.
  void ActivateWaypointGroup(const vdb::WaypointId_t& key) override {
    GetWaypointGroupForChange().emplace(key, WptValue(L"member"));
  }

  // Only the number of points matters to the tests: 4 marks the activated copy, 9 an updated one.
  // The points lie 100 units apart, and a count of 0 gives an empty track.
  static vdb::Track_t TrackOf(int points) {
    vdb::Track_t track;
    for (int i = 0; i < points; ++i) {
      vdb::Trackpoint_t point;
      point.position = geo::Position_t(i * 100, 0);
      track.AppendTrackpoint(point);
    }
    return track;
  }
};

// Turns each callback into a word in one common log, so a test can compare the exact order across
// kinds. Names in "Resetting" or "Clearing" come before the item is dropped, those in "Reset" or
// "Cleared" after it.
class Listener_t : public vdb::ActiveData_t::Listener_t {
 public:
  Log_t log;
  void OnActiveTrackResetting() override { log.push_back("TrackResetting"); }
  void OnWaypointGroupClearing() override { log.push_back("GroupClearing"); }
  void OnActiveWaypointResetting() override { log.push_back("WaypointResetting"); }
  void OnActiveRouteResetting() override { log.push_back("RouteResetting"); }
  void OnActiveKmlOverlayResetting() override { log.push_back("OverlayResetting"); }
  void OnActiveDataChanged() override { log.push_back("Changed"); }
  void OnActiveRouteReset() override { log.push_back("RouteReset"); }
  void OnActiveRouteKeyChanged() override { log.push_back("RouteKeyChanged"); }
  void OnActiveRouteUpdated() override { log.push_back("RouteUpdated"); }
  void OnActiveRouteRemoved() override { log.push_back("RouteRemoved"); }
  void OnSelectedRoutePointsChanged() override { log.push_back("RoutePoints"); }
  void OnActiveTrackReset() override { log.push_back("TrackReset"); }
  void OnActiveTrackKeyChanged() override { log.push_back("TrackKeyChanged"); }
  void OnActiveTrackUpdated() override { log.push_back("TrackUpdated"); }
  void OnSelectedTrackPointsChanged() override { log.push_back("TrackPoints"); }
  void OnActiveTrackRemoved() override { log.push_back("TrackRemoved"); }
  void OnWaypointGroupCleared() override { log.push_back("GroupCleared"); }
  void OnWaypointGroupKeyChanged() override { log.push_back("GroupKeyChanged"); }
  void OnWaypointGroupUpdated() override { log.push_back("GroupUpdated"); }
  void OnWaypointGroupRemoved() override { log.push_back("GroupRemoved"); }
  void OnActiveWaypointReset() override { log.push_back("WaypointReset"); }
  void OnActiveWaypointKeyChanged() override { log.push_back("WaypointKeyChanged"); }
  void OnActiveWaypointUpdated() override { log.push_back("WaypointUpdated"); }
  void OnActiveWaypointRemoved() override { log.push_back("WaypointRemoved"); }
  void OnActiveKmlOverlayReset() override { log.push_back("OverlayReset"); }
  void OnActiveKmlOverlayKeyChanged() override { log.push_back("OverlayKeyChanged"); }
  void OnActiveKmlOverlayUpdated() override { log.push_back("OverlayUpdated"); }
  void OnActiveKmlOverlayRemoved() override { log.push_back("OverlayRemoved"); }
  // The log since the last take.
  Log_t Take() { return std::exchange(log, {}); }
};

class ActiveData : public ::testing::Test {
 protected:
  // Registration waits for the constructor body because listener is declared after active and
  // exists only from here on.
  ActiveData() { active.AddListener(&listener); }
  Active_t active;
  Listener_t listener;
};

// The use count goes 0, 1, 2, 1, 0, and only the step to 0 drops the track. The empty log after
// the first release also proves that activating and acquiring notify nobody.
TEST_F(ActiveData, AcquireTwiceReleaseTwiceDropsOnTheSecondRelease) {
  active.ActivateTrack(Trk(L"T"));
  active.AcquireTrack();
  active.AcquireTrack();
  active.ReleaseTrack();
  EXPECT_TRUE(active.HasActiveTrack());
  EXPECT_TRUE(listener.Take().empty());
  active.ReleaseTrack();
  EXPECT_FALSE(active.HasActiveTrack());
  EXPECT_FALSE(active.IsTrackInUse());
  // The selected points are reported before the track goes, and a drop by release logs no
  // "TrackRemoved".
  EXPECT_EQ(listener.Take(), (Log_t{"TrackPoints", "TrackResetting", "TrackReset", "Changed"}));

  // The same for every kind.
  Active_t& a = active;
  // Entry i here belongs to entry i of members below: the loop pairs the two lists by position, so
  // a new kind must go into both at the same place.
  const std::vector<std::pair<std::string, std::function<void()>>> activations = {
      {"route", [&] { a.ActivateRoute(Rte(L"R")); }},
      {"group", [&] { a.ActivateWaypointGroup(Wpt(L"G")); }},
      {"waypoint", [&] { a.ActivateWaypoint(Wpt(L"W")); }},
      {"overlay", [&] { a.ActivateKmlOverlay(Kovl(L"K")); }},
  };
  // Pointers to the base class's members let one loop run the same steps on four kinds. The track
  // is left out, having been checked above.
  const std::vector<std::tuple<void (vdb::ActiveData_t::*)(), void (vdb::ActiveData_t::*)(),
                               bool (vdb::ActiveData_t::*)() const>>
      members = {
          {&vdb::ActiveData_t::AcquireRoute, &vdb::ActiveData_t::ReleaseRoute, &vdb::ActiveData_t::HasActiveRoute},
          {&vdb::ActiveData_t::AcquireWaypointGroup, &vdb::ActiveData_t::ReleaseWaypointGroup,
           &vdb::ActiveData_t::HasWaypointGroup},
          {&vdb::ActiveData_t::AcquireWaypoint, &vdb::ActiveData_t::ReleaseWaypoint,
           &vdb::ActiveData_t::HasActiveWaypoint},
          {&vdb::ActiveData_t::AcquireKmlOverlay, &vdb::ActiveData_t::ReleaseKmlOverlay,
           &vdb::ActiveData_t::HasActiveKmlOverlay},
      };
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(activations[i].first);
    const auto [acquire, release, has] = members[i];
    activations[i].second();
    (active.*acquire)();
    (active.*acquire)();
    (active.*release)();
    EXPECT_TRUE((active.*has)());
    (active.*release)();
    EXPECT_FALSE((active.*has)());
    // The detailed words differ from kind to kind, so only the common rule is checked: the summary
    // "Changed" comes exactly once, and last.
    const Log_t log = listener.Take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Changed");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Changed"), 1);
  }
}

TEST_F(ActiveData, ReleasingWithoutUse) {
  // Not active: nothing, whatever the count.
  active.ReleaseRoute();
  active.ReleaseKmlOverlay();
  active.AcquireWaypoint();
  active.ReleaseWaypoint();  // not active: the count stays
  EXPECT_TRUE(active.IsWaypointInUse());
  EXPECT_TRUE(listener.Take().empty());
  // Active with a count of 0: a throw, and nothing changes.
  active.ActivateRoute(Rte(L"R"));
  // The activity test comes before the count test. That is why the releases above pass silently
  // with nothing active, while here, with an active route and a count of 0, the release throws.
  EXPECT_THROW(active.ReleaseRoute(), glo::OutOfRange_t);
  EXPECT_TRUE(active.HasActiveRoute());
  EXPECT_FALSE(active.IsRouteInUse());
  EXPECT_TRUE(listener.Take().empty());
}

TEST_F(ActiveData, ErasingOneMemberEmptiesTheGroup) {
  active.ActivateWaypointGroup(Wpt(L"B"));
  active.ActivateWaypointGroup(Wpt(L"A"));
  active.ActivateWaypointGroup(Wpt(L"C"));
  // The members went in as B, A, C, yet A is first: the group is ordered by key, not by insertion.
  EXPECT_EQ(active.GetWaypointGroupFirstKey().GetName().GetText(), L"A");
  EXPECT_EQ(active.GetWaypointGroupFirstWaypoint().comment, L"member");
  active.OnWaypointErased(Wpt(L"x"));  // not a member
  EXPECT_TRUE(listener.Take().empty());
  // "b" matches the member "B", since names compare without regard to case. A and C are still in
  // the database's eyes untouched, but the whole group is dropped with B.
  active.OnWaypointErased(Wpt(L"b"));
  EXPECT_FALSE(active.HasWaypointGroup());
  EXPECT_EQ(listener.Take(), (Log_t{"GroupClearing", "GroupRemoved", "GroupCleared", "Changed"}));
  EXPECT_THROW(active.GetWaypointGroupFirstWaypoint(), glo::Assert_t);

  // A waypoint both in the group and active: both parts, each with its summary.
  active.ActivateWaypointGroup(Wpt(L"A"));
  active.ActivateWaypoint(Wpt(L"A"));
  active.OnWaypointErased(Wpt(L"A"));
  // The group is dealt with completely before the waypoint, so "Changed" appears twice, once at
  // the end of each part.
  EXPECT_EQ(listener.Take(), (Log_t{"GroupClearing", "GroupRemoved", "GroupCleared", "Changed", "WaypointResetting",
                                    "WaypointRemoved", "WaypointReset", "Changed"}));
}

TEST_F(ActiveData, TrackUpdateResetsTheSelectedPointsThenReplacesTheCopy) {
  active.ActivateTrack(Trk(L"T"));
  active.SetSelectedTrackPoints(1, 2);
  EXPECT_TRUE(active.HasSelectedTrackPoints());
  listener.Take();
  // The key is not that of the active track, so neither the copy nor the selected points change.
  active.OnTrackUpdated(Trk(L"other"), Active_t::TrackOf(9));
  EXPECT_TRUE(listener.Take().empty());

  // The listener sees the old copy, with the points reset, when told.
  std::size_t countAtReset = 0;
  // The log gives only the order of the calls. This second listener looks at the data during the
  // call: a count of 4 means the old copy is still in place, 9 would mean it was replaced too
  // early.
  struct Peek_t : vdb::ActiveData_t::Listener_t {
    Active_t* active = nullptr;
    std::size_t* count = nullptr;
    void OnSelectedTrackPointsChanged() override { *count = active->GetActiveTrack().GetPointCount(); }
  } peek;
  peek.active = &active;
  peek.count = &countAtReset;
  active.AddListener(&peek);
  active.OnTrackUpdated(Trk(L"t"), Active_t::TrackOf(9));
  // The list holds the address of a local object while active belongs to the fixture and outlives
  // it, so the listener must be taken off before the test returns.
  active.RemoveListener(&peek);
  EXPECT_EQ(listener.Take(), (Log_t{"TrackPoints", "TrackUpdated"}));
  EXPECT_EQ(countAtReset, 4u);
  EXPECT_EQ(active.GetActiveTrack().GetPointCount(), 9u);
  EXPECT_FALSE(active.HasSelectedTrackPoints());
  EXPECT_EQ(active.GetSelectedTrackPointsFirst(), 9u);  // the end of the new copy
  // Setting the stored positions again still notifies.
  active.SetSelectedTrackPoints(9, 9);
  // Tracks differ from routes here: setting an unchanged selection of route points stays silent.
  EXPECT_EQ(listener.Take(), (Log_t{"TrackPoints"}));
  // Positions run from 0 to the point count. With 9 points, 9 is the end and still allowed, 10 is
  // refused.
  EXPECT_THROW(active.SetSelectedTrackPoints(0, 10), glo::Assert_t);
}

TEST_F(ActiveData, RoutePointsAndRouteChanges) {
  // Without an active route even the range 0 to 0 is refused.
  EXPECT_THROW(active.SetSelectedRoutePoints(0, 0), glo::Assert_t);
  active.ActivateRoute(Rte(L"R"));
  active.SetSelectedRoutePoints(0, 1);
  active.SetSelectedRoutePoints(0, 1);  // unchanged: nothing
  EXPECT_EQ(listener.Take(), (Log_t{"RoutePoints"}));
  active.OnRteUpdated(Rte(L"r"), RouteThrough({Wpt(L"A")}));
  // The selection 0 to 1 belonged to the three-point route, so it is reset before the route with a
  // single point takes over.
  EXPECT_EQ(listener.Take(), (Log_t{"RoutePoints", "RouteUpdated"}));
  EXPECT_EQ(active.GetActiveRoute().points.size(), 1u);
  // Only the key moves from R to S. The notification it causes is discarded by the Take below.
  active.OnRteKeyChanged(Rte(L"R"), Rte(L"S"));
  EXPECT_EQ(active.GetActiveRouteKey().GetName().GetText(), L"S");
  // A reset drops the route while it is in use; the count stays.
  active.AcquireRoute();
  listener.Take();
  // The result tells whether there was a route to drop: true now, false on the second call. The
  // log has no "Changed", unlike that of a drop by release.
  EXPECT_TRUE(active.ResetActiveRoute());
  EXPECT_EQ(listener.Take(), (Log_t{"RouteResetting", "RoutePoints", "RouteRemoved", "RouteReset"}));
  EXPECT_TRUE(active.IsRouteInUse());
  EXPECT_FALSE(active.ResetActiveRoute());
  EXPECT_THROW(active.GetActiveRouteKey(), glo::Assert_t);
}

TEST_F(ActiveData, ResetAll) {
  // With nothing active there is no summary either.
  active.ResetAll();
  EXPECT_TRUE(listener.Take().empty());
  active.ActivateKmlOverlay(Kovl(L"K"));
  active.ActivateTrack(Trk(L"T"));
  active.AcquireTrack();
  active.ResetAll();
  // The overlay was activated first but is reset second, so the order follows the kind, not the
  // activation. Both resets share one "Changed", and the use count of 1 does not hold the track
  // back.
  EXPECT_EQ(listener.Take(), (Log_t{"TrackResetting", "TrackPoints", "TrackRemoved", "TrackReset", "OverlayResetting",
                                    "OverlayRemoved", "OverlayReset", "Changed"}));
  EXPECT_FALSE(active.HasActiveTrack());
  EXPECT_FALSE(active.HasActiveKmlOverlay());
}

TEST_F(ActiveData, KeysCompareByName) {
  active.ActivateWaypoint(Wpt(L"Camp"));
  // The key is built by another helper and spelled in lower case, yet counts as the active
  // waypoint.
  EXPECT_TRUE(active.IsActiveWaypoint(MapPoint(L"camp")));
  active.OnWaypointUpdated(Wpt(L"CAMP"), WptValue(L"new"));
  EXPECT_EQ(active.GetActiveWaypoint().comment, L"new");
  active.OnWaypointKeyChanged(Wpt(L"camp"), Wpt(L"Lake"));
  EXPECT_EQ(active.GetActiveWaypointKey().GetName().GetText(), L"Lake");
  // An update and a key change each send one word and no "Changed"; the item itself stays active.
  EXPECT_EQ(listener.Take(), (Log_t{"WaypointUpdated", "WaypointKeyChanged"}));
  // Asking about a track while none is active answers false instead of throwing.
  EXPECT_FALSE(active.IsActiveTrack(Trk(L"Lake")));
  active.ActivateKmlOverlay(Kovl(L"K"));
  active.OnKmlOverlayErased(Kovl(L"k"));
  EXPECT_EQ(listener.Take(), (Log_t{"OverlayResetting", "OverlayRemoved", "OverlayReset", "Changed"}));
  // A null listener is refused on registration.
  EXPECT_THROW(active.AddListener(nullptr), glo::Assert_t);
}

}  // namespace
