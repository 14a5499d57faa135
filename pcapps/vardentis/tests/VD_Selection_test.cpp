// The application's selection: the active track and its run of points,
// what listeners hear, the item noun, copying the selection and pasting
// track points.

#include "VD_Selection.h"

#include <gtest/gtest.h>

#include "VD_TestKeys.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "VD_Document.h"
#include "VD_TestHost.h"
#include "glo/GLO_Exception.h"
#include "vdb/doc/VDB_Clipboard.h"

namespace {

using vdapptest::Wpt;
using vdapptest::Rte;
using vdapptest::Trk;

using vdapptest::FakeHost_t;
using Events_t = std::vector<std::string>;


// Latitudes count 2^32 units to the full circle, so one step is 100000 * 40075016.69 / 4294967296,
// about 933 metres. Tests write positions as small step numbers and multiply by this.
constexpr std::int32_t kStep = 100000;  // about 1 km of latitude

vdb::Trackpoint_t PointAt(std::int32_t lat) { return vdb::Trackpoint_t(geo::Position_t(lat, 0)); }

// A track of points at the latitudes given in steps.
vdb::Track_t TrackAtSteps(const std::vector<int>& steps) {
  vdb::Track_t track;
  for (int s : steps) track.AppendTrackpoint(PointAt(s * kStep));
  return track;
}

// The reverse of TrackAtSteps. The integer division is exact for whole multiples of kStep, which
// the tests use throughout; a latitude between two steps would be cut towards zero and could hide
// a small shift.
std::vector<int> StepsOf(const vdb::Track_t& track) {
  std::vector<int> steps;
  for (auto it = track.BeginPoints(); it != track.EndPoints(); ++it) steps.push_back(it->position.GetLatitude() / kStep);
  return steps;
}

// Writes each callback down as a word, so a test can compare both the number of notifications and
// their order with one list.
class Recorder_t : public vd::SelectionListener_t {
 public:
  Events_t events;
  // Runs after the event is recorded and while the selection is still telling its listeners, so a
  // test can change the listener list from inside a notification.
  std::function<void()> onSelectionChanged;
  void OnActiveTrackReset() override { events.push_back("Reset"); }
  void OnActiveTrackChanged() override { events.push_back("Changed"); }
  void OnSelectionChanged() override {
    events.push_back("Selection");
    if (onSelectionChanged) onSelectionChanged();
  }
  // Hands over the events and leaves the list empty, so each check sees just what happened since
  // the last Take(). Calling it without using the result discards the events of the preparation.
  Events_t Take() { return std::exchange(events, {}); }
};

// A map window that looks at everything: any click finds the nearest point.
class WholeWorld_t : public map::PickIntf_t {
 public:
  // The map window's tolerances: 8 for waypoints, 6 for routes and tracks.
  int GetHitTolerance(std::int32_t kind) const override { return kind == 0 ? 8 : 6; }
  // Reads the y of a click as a step number: Point_t(0, 4) looks around latitude 4 * kStep. The
  // radius is the largest 32-bit signed number, so distance rules no point out and the nearest one
  // wins. The tolerance asked for is kept for the test to check.
  geo::Circle_t GetPickArea(const gdi::Point_t& point, std::uint32_t pixels) const override {
    tolerances.push_back(int(pixels));
    return geo::Circle_t{geo::Position_t(int(point.y) * kStep, 0), 0x7FFFFFFF};
  }
  // Mutable because GetPickArea is const in the interface but has to record its calls.
  mutable std::vector<int> tolerances;
};

class SelectionTest : public testing::Test {
 protected:
  // The document comes first because the selection is built on a reference to it.
  void SetUp() override {
    m_document = std::make_unique<vd::Document_t>(m_host, vdb::Name_t(L""), 32);
    m_selection = std::make_unique<vd::Selection_t>(*m_document);
    m_selection->AddSelectionListener(&m_recorder);
  }
  // Goes in the reverse order of SetUp, so the selection is gone before the document it refers to.
  // The recorder outlives both, being a member of the fixture.
  void TearDown() override {
    m_selection.reset();
    m_document.reset();
  }
  vdb::Database_t& Db() { return m_document->GetDatabase(); }
  // Ends the transaction itself, so the stored track is not mixed into a change the test makes
  // afterwards.
  void StoreTrack(const std::wstring& name, const std::vector<int>& steps) {
    vdb::Track_t track = TrackAtSteps(steps);
    Db().InsertTrack(Trk(name), track);
    Db().EndTransaction();
  }
  vd::Selection_t::ActiveTrack_t& Active() { return m_selection->GetActiveTrackData(); }

  FakeHost_t m_host;
  std::unique_ptr<vd::Document_t> m_document;
  std::unique_ptr<vd::Selection_t> m_selection;
  Recorder_t m_recorder;
};

// The active track is a matter of selecting: one selected track becomes active, and a second one
// ends that without taking its place. The full event list is compared, so an added, dropped or
// reordered notification in SelectTrack fails here.
TEST_F(SelectionTest, TheOnlySelectedTrackIsActiveAndASecondOneLeavesNone) {
  StoreTrack(L"A", {1, 2, 3});
  StoreTrack(L"B", {4, 5});
  m_selection->SelectTrack(Trk(L"A"));
  EXPECT_EQ(m_recorder.Take(),
            (Events_t{"Selection", "Reset", "Selection", "Selection", "Selection", "Changed", "Selection"}));
  ASSERT_TRUE(m_selection->IsActiveTrackSet());
  EXPECT_EQ(Active().GetKey().GetName().GetText(), L"A");
  EXPECT_EQ(StepsOf(Active().GetTrack()), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(Active().HasRange());

  m_selection->SelectTrack(Trk(L"A"));  // selected already: nothing
  EXPECT_TRUE(m_recorder.Take().empty());
  m_selection->SelectTrack(Trk(L"B"));
  EXPECT_EQ(m_recorder.Take(), (Events_t{"Reset", "Selection"}));
  EXPECT_FALSE(m_selection->IsActiveTrackSet());
  // A is again the one selected track, yet it does not become active: deselecting another track
  // does not activate the one that remains.
  m_selection->DeselectTrack(Trk(L"B"));
  EXPECT_FALSE(m_selection->IsActiveTrackSet());
  EXPECT_EQ(m_selection->GetTracks().GetCount(), 1u);
}

// Each case starts with A selected and active, and must end with no active track after exactly one
// Reset, whether a waypoint was selected beside the track, afterwards, or not at all.
TEST_F(SelectionTest, ClearingOrReplacingTheSelectionEndsTheActiveTrackOfASelectedTrack) {
  StoreTrack(L"A", {1, 2, 3});
  Db().InsertWaypoint(Wpt(L"W"), vdb::Waypoint_t(geo::Position_t(0, 0)));
  Db().EndTransaction();
  struct Case_t {
    const char* what;
    bool withWaypoint;    // a waypoint selected beside the track
    bool selectWaypoint;  // the waypoint selected after the clearing, as a click on it does
  };
  for (const Case_t& c : {Case_t{"cleared", false, false}, Case_t{"cleared with a waypoint", true, false},
                          Case_t{"replaced by a waypoint", false, true}}) {
    SCOPED_TRACE(c.what);
    m_selection->SelectTrack(Trk(L"A"));
    if (c.withWaypoint) m_selection->SelectWaypoint(Wpt(L"W"));
    ASSERT_TRUE(m_selection->IsActiveTrackSet());
    // Drops the events of the selecting, so the Reset counted below can come from nothing but the
    // clearing and the waypoint selected after it.
    m_recorder.Take();
    m_selection->Clear();
    if (c.selectWaypoint) m_selection->SelectWaypoint(Wpt(L"W"));
    EXPECT_FALSE(m_selection->IsActiveTrackSet());
    const Events_t events = m_recorder.Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "Reset"), 1);
    // Deselects the waypoint of the third case, so the next case would start from an empty
    // selection.
    m_selection->Clear();
  }
  // A track being drawn is active without being selected: clearing what is
  // selected leaves it to its tool.
  m_selection->SetActiveTrack(Trk(L"New Track"));
  m_selection->SelectWaypoint(Wpt(L"W"));
  m_selection->Clear();
  EXPECT_TRUE(m_selection->IsActiveTrackSet());
}

// An unknown key gives an active track with an empty working copy. It is active without being
// selected, and the commit both stores and selects it.
TEST_F(SelectionTest, ATrackTheDatabaseLacksBecomesActiveAndItsCommitIsOneUndoStep) {
  m_selection->SetActiveTrack(Trk(L"Drawn"));
  ASSERT_TRUE(m_selection->IsActiveTrackSet());
  EXPECT_EQ(Active().GetTrack().GetPointCount(), 0u);
  EXPECT_TRUE(m_selection->GetTracks().IsEmpty());

  // Points go into the working copy; the database has no such track until CommitActiveTrack.
  for (int s : {1, 2, 3}) Active().GetTrack().AppendTrackpoint(PointAt(s * kStep));
  // The run is set before the commit to show that the commit keeps it: begin 1 and end 2 are read
  // back unchanged below.
  m_selection->SetSelectedTrackpointsBegin(Active().GetTrack().IteratorAt(1));
  m_selection->SetSelectedTrackpointsEnd(Active().GetTrack().IteratorAt(2));
  // The journal's size is compared just for growth. That the commit is one step follows from the
  // single OnEditUndo below, which removes the whole track.
  const std::size_t undoBefore = m_document->GetUndoJournal().GetSize();
  m_recorder.Take();
  m_selection->CommitActiveTrack();
  ASSERT_NE(Db().FindTrack(Trk(L"Drawn")), nullptr);
  EXPECT_TRUE(m_selection->IsTrackSelected(Trk(L"Drawn")));
  EXPECT_EQ(Active().GetRangeBegin(), 1u);
  EXPECT_EQ(Active().GetRangeEnd(), 2u);
  EXPECT_EQ(m_recorder.Take().back(), "Changed");
  EXPECT_GT(m_document->GetUndoJournal().GetSize(), undoBefore);
  m_document->OnEditUndo();
  EXPECT_EQ(Db().FindTrack(Trk(L"Drawn")), nullptr);
}

// A track drawn stroke by stroke: its first commit stores it empty and
// selects it, and every stroke's commit lengthens it without the database's
// news (the selection does not hear its own change). The summary the status
// bar shows follows each commit.
TEST_F(SelectionTest, TheSummaryGivesTheActiveTracksLengthAfterEachCommit) {
  m_selection->SetActiveTrack(Trk(L"Drawn"));
  // Commits a track without points, which is allowed: it is stored, selected and counted with a
  // length of 0.
  m_selection->CommitActiveTrack();
  ASSERT_TRUE(m_selection->IsTrackSelected(Trk(L"Drawn")));
  EXPECT_EQ(m_selection->GetSummary().tracks, 1u);
  EXPECT_EQ(m_selection->GetSummary().tracksDistance, 0.0);
  // A semicircle of latitude is 40075016.68557844 / 2^32 metres on the
  // sphere; the ellipsoid's meridian is within a per cent of it.
  const double metresPerStep = kStep * 40075016.68557844 / 4294967296.0;
  for (const int strokes : {1, 2}) {
    SCOPED_TRACE(strokes);
    // Stroke 1 adds the points 0, 1, 2 and stroke 2 adds 3, 4, 5, so the track continues evenly
    // from one stroke to the next.
    for (int s = 0; s < 3; ++s) Active().GetTrack().AppendTrackpoint(PointAt((3 * (strokes - 1) + s) * kStep));
    m_selection->CommitActiveTrack();
    // Three points per stroke make 3 * strokes - 1 gaps: 2 steps, about 1866 m, after the first
    // stroke and 5 steps, about 4665 m, after the second. A summary left over from the commit
    // before would miss by far more than the one per cent allowed.
    const double expected = (3.0 * strokes - 1.0) * metresPerStep;
    EXPECT_NEAR(m_selection->GetSummary().tracksDistance, expected, expected / 100.0);
  }
}

// The active track is a working copy beside the stored one, so each change made through the
// database must reach it: a rename, an update and an erase, in that order on the same track.
TEST_F(SelectionTest, TheActiveTrackFollowsTheDatabase) {
  StoreTrack(L"A", {1, 2, 3});
  m_selection->SelectTrack(Trk(L"A"));
  m_selection->SetSelectedTrackpointsBegin(Active().GetTrack().BeginPoints());
  m_recorder.Take();

  // A new key: still active, same run, nobody told.
  Db().ChangeTrackKey(Trk(L"A"), Trk(L"Renamed"));
  Db().EndTransaction();
  EXPECT_TRUE(m_recorder.Take().empty());
  ASSERT_TRUE(m_selection->IsActiveTrackSet());
  EXPECT_EQ(Active().GetKey().GetName().GetText(), L"Renamed");
  EXPECT_EQ(Active().GetRangeBegin(), 0u);

  // Undo puts the old key back: an update of the active track through the
  // database empties the run.
  vdb::Track_t changed = TrackAtSteps({7, 8});
  Db().UpdateTrack(Trk(L"Renamed"), changed);
  Db().EndTransaction();
  // There is no Reset here: the track stays the active one and its working copy is replaced by the
  // two new points. Changed comes last, after the run is emptied.
  EXPECT_EQ(m_recorder.Take(), (Events_t{"Selection", "Selection", "Changed"}));
  EXPECT_EQ(StepsOf(Active().GetTrack()), (std::vector<int>{7, 8}));
  EXPECT_FALSE(Active().HasRange());

  // Erasing the stored track ends the active one too, with a Reset before the Selection.
  Db().EraseTrack(Trk(L"Renamed"));
  Db().EndTransaction();
  EXPECT_EQ(m_recorder.Take(), (Events_t{"Reset", "Selection"}));
  EXPECT_FALSE(m_selection->IsActiveTrackSet());
}

TEST_F(SelectionTest, RunsOfPointsAreSetClearedAndCutBack) {
  StoreTrack(L"A", {1, 2, 3, 4});
  m_selection->SelectTrack(Trk(L"A"));
  m_recorder.Take();
  // With an active track but no run there is nothing to clear, so no listener is told.
  m_selection->ClearSelectedTrackpoints();
  EXPECT_TRUE(m_recorder.Take().empty());

  // A click on the last point: it begins the run, the end ends it.
  WholeWorld_t window;
  // The click at y = 4 lies on the fourth point, which has index 3. The pick area is asked for
  // once, with the tolerance of 6 for tracks.
  m_selection->SelectNearestTrackpoint(window, gdi::Point_t(0, 4));
  EXPECT_EQ(window.tolerances, std::vector<int>{6});
  EXPECT_EQ(Active().GetRangeBegin(), 3u);
  EXPECT_EQ(Active().GetRangeEnd(), 4u);
  EXPECT_EQ(m_recorder.Take(), (Events_t{"Selection", "Selection"}));

  // The working copy shrinks: the run never names a point that is gone.
  m_selection->SetSelectedTrackpointsBegin(Active().GetTrack().IteratorAt(2));
  vdb::Track_t& copy = Active().GetTrack();
  // Erases the points 1 to 3 and leaves one. The run began at 2, beyond the new count, so both its
  // ends are pulled back to 1, which is the end of the track and makes the run empty.
  copy.EraseTrackpoints(copy.IteratorAt(1), copy.EndPoints());
  EXPECT_EQ(Active().GetRangeBegin(), 1u);
  EXPECT_EQ(Active().GetRangeEnd(), 1u);
  EXPECT_FALSE(Active().HasRange());
  // An empty run stays at the end when points are added.
  copy.AppendTrackpoint(PointAt(9 * kStep));
  // The run is already empty here. Clearing it again must leave it at the end, so that the next
  // appended point does not fall into it.
  m_selection->ClearSelectedTrackpoints();
  copy.AppendTrackpoint(PointAt(10 * kStep));
  EXPECT_FALSE(Active().HasRange());

  // An iterator of another track is refused.
  const vdb::Track_t other = TrackAtSteps({1, 2});
  // The iterator is valid for its own track but not for the working copy, so it is refused by an
  // assertion instead of being turned into an index.
  EXPECT_THROW(m_selection->SetSelectedTrackpointsBegin(other.BeginPoints()), glo::Assert_t);
  m_selection->EndActiveTrack();
  // Clearing without an active track is an error, unlike clearing without a run, which does
  // nothing.
  EXPECT_THROW(m_selection->ClearSelectedTrackpoints(), glo::Assert_t);
}

TEST_F(SelectionTest, TheSubselectionShowsTheRunThroughItsLastPoint) {
  StoreTrack(L"A", {1, 2, 3});
  // Works through Instance() because Subselection_t is reached as a singleton as well and shows
  // the selection behind it.
  vd::Selection_t& selection = vd::Selection_t::Instance();
  const vd::Subselection_t& sub = vd::Subselection_t::Instance();
  EXPECT_FALSE(sub.HasTrackPointRange());
  selection.SelectTrack(Trk(L"A"));
  // A selected, active track is not yet a subselection; it takes a run of points.
  EXPECT_FALSE(sub.HasTrackPointRange());
  const vdb::Track_t& copy = selection.GetActiveTrackData().GetTrack();
  selection.SetSelectedTrackpointsBegin(copy.IteratorAt(1));
  selection.SetSelectedTrackpointsEnd(copy.IteratorAt(2));
  EXPECT_TRUE(sub.HasTrackPointRange());
  EXPECT_EQ(sub.GetTrackKey().GetName().GetText(), L"A");
  EXPECT_EQ(sub.GetTrackPointsBegin(), copy.IteratorAt(1));
  // The run's end, index 2, names its last point, while the subselection gives an end one past it.
  // That is index 3, which for three points equals EndPoints().
  EXPECT_EQ(sub.GetTrackPointsEnd(), copy.EndPoints());
  // The application picks no via points of a route.
  EXPECT_FALSE(sub.HasRouteRange());
  EXPECT_THROW(sub.GetRouteRangeBegin(), glo::Assert_t);
  EXPECT_THROW(sub.GetRouteRangeEnd(), glo::Assert_t);
}

// A listener may change the list in the middle of a round. The round must go on without calling
// the removed listener again and without calling the new one early.
TEST_F(SelectionTest, AListenerMayAddOrRemoveListenersWhileItIsTold) {
  Recorder_t removed, added;
  m_selection->AddSelectionListener(&removed);
  m_recorder.onSelectionChanged = [&] {
    m_selection->RemoveSelectionListener(&removed);
    m_selection->AddSelectionListener(&added);
  };
  m_selection->SelectWaypoint(Wpt(L"P"));
  EXPECT_EQ(m_recorder.Take(), Events_t{"Selection"});
  // Whether the removed one had its turn before depends on the order;
  // after the removal it hears nothing, and the new one starts next time.
  EXPECT_TRUE(added.Take().empty());
  // Throws away what the removed listener may have heard before its removal, so the check below
  // covers the second round alone.
  removed.Take();
  // The hook must go before the next event: it would add the new listener a second time, and it
  // holds references to locals of this test.
  m_recorder.onSelectionChanged = nullptr;
  m_selection->SelectWaypoint(Wpt(L"Q"));
  EXPECT_EQ(added.Take(), Events_t{"Selection"});
  EXPECT_TRUE(removed.Take().empty());
  // The listener is a local that ends with this test, while the selection lives until TearDown, so
  // it has to be taken off the list.
  m_selection->RemoveSelectionListener(&added);
}

// The noun is singular for one item, plural for several of one kind, and the general Items for
// mixed kinds. An overlay beside waypoints does not count as a kind, though an overlay alone gives
// Items. Nothing selected gives the singular Item.
TEST_F(SelectionTest, TheItemNounFollowsTheKindsSelected) {
  struct Case_t {
    const char* name;
    std::function<void(vd::Selection_t&)> select;
    std::wstring noun;
  };
  const Case_t cases[] = {
      {"nothing", [](vd::Selection_t&) {}, L"Item"},
      {"a waypoint and a route",
       [](vd::Selection_t& s) {
         s.SelectWaypoint(Wpt(L"P"));
         s.SelectRoute(Rte(L"R"));
       },
       L"Items"},
      {"two waypoints and an overlay",
       [](vd::Selection_t& s) {
         s.SelectWaypoint(Wpt(L"P"));
         s.SelectWaypoint(Wpt(L"Q"));
         s.SelectKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"K")));
       },
       L"Waypoints"},
      {"one route", [](vd::Selection_t& s) { s.SelectRoute(Rte(L"R")); }, L"Route"},
      {"one map", [](vd::Selection_t& s) { s.SelectMap(vdb::Map_t(1, L"M", 7, L"P", L"M")); }, L"Map"},
      {"an overlay alone", [](vd::Selection_t& s) { s.SelectKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"K"))); },
       L"Items"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the selection first, or the kinds of the case before would mix into this one.
    m_selection->Clear();
    c.select(*m_selection);
    EXPECT_EQ(m_selection->GetItemTypeName(), c.noun);
  }
}

TEST_F(SelectionTest, CopyingARouteBringsItsWaypointsOnce) {
  for (const wchar_t* name : {L"A", L"B", L"C", L"Lone"}) {
    Db().InsertWaypoint(Wpt(name), vdb::Waypoint_t(geo::Position_t(1000, 1000)));
  }
  vdb::Route_t route;
  // The loop comes back to A, so the route has four points but three different waypoints.
  for (const wchar_t* name : {L"A", L"B", L"C", L"A"}) route.points.emplace_back(Wpt(name));
  Db().InsertRouteAsIs(Rte(L"Loop"), route);
  Db().InsertMap(vdb::Map_t(1, L"North", 7, L"Topo", L"M"));
  Db().EndTransaction();
  m_selection->SelectRoute(Rte(L"Loop"));
  // B is now selected directly and also belongs to the route, a second way for a waypoint to be
  // copied twice.
  m_selection->SelectWaypoint(Wpt(L"B"));
  m_selection->SelectMap(*Db().GetMaps().begin());

  vdb::Database_t target(vdb::Name_t(L""), 32);
  m_selection->CopyToDatabase(target, false);
  // A, B and C arrive once each, although A is on the route twice and B is reached in two ways.
  // Lone is neither selected nor on the route and stays behind.
  EXPECT_EQ(target.GetWaypoints().size(), 3u);
  EXPECT_FALSE(target.HasWaypoint(Wpt(L"Lone")));
  EXPECT_TRUE(target.HasRoute(Rte(L"Loop")));
  EXPECT_EQ(target.GetMaps().size(), 1u);
  // The selection's own database is refused as a target.
  EXPECT_THROW(m_selection->CopyToDatabase(Db(), false), glo::Assert_t);
}

// The flag asks to leave out the active track when a run is selected in it, since then the points
// are what is selected and not the whole track. Without a run, or with the flag false, the track
// is copied.
TEST_F(SelectionTest, CopyingLeavesTheActiveTrackOutOnlyWhileItHasARun) {
  StoreTrack(L"A", {1, 2, 3});
  m_selection->SelectTrack(Trk(L"A"));
  vdb::Database_t target(vdb::Name_t(L""), 32);
  m_selection->CopyToDatabase(target, true);
  EXPECT_TRUE(target.HasTrack(Trk(L"A")));
  m_selection->SetSelectedTrackpointsBegin(Active().GetTrack().BeginPoints());
  m_selection->CopyToDatabase(target, true);
  // The same target held A after the first copy. That it lacks A now shows that a copy does not
  // add to the tracks of an earlier one.
  EXPECT_FALSE(target.HasTrack(Trk(L"A")));
  m_selection->CopyToDatabase(target, false);
  EXPECT_TRUE(target.HasTrack(Trk(L"A")));
}

TEST_F(SelectionTest, PastedPointsJoinTheActiveTrackAtTheirNearerEnd) {
  struct Case_t {
    const char* name;
    std::vector<int> track;
    int runBegin;  // -1: no run
    std::vector<int> pasted;
    std::vector<int> result;
  };
  // Pasted points are turned round when their last point is nearer to the place where they join.
  // Appended to 3, the points 6, 5, 4 have 4 at distance 1 and 6 at distance 3, so they go in as
  // 4, 5, 6. Before 8, the points 7, 6, 5 have 7 nearest, so they go in as 5, 6, 7. An empty track
  // gives nothing to measure from and the order stays.
  const Case_t cases[] = {
      {"appended, C next to the end", {1, 2, 3}, -1, {6, 5, 4}, {1, 2, 3, 4, 5, 6}},
      {"appended in order", {1, 2, 3}, -1, {4, 5, 6}, {1, 2, 3, 4, 5, 6}},
      {"before a point, nearer end last", {1, 2, 8, 9}, 2, {3, 4, 5}, {1, 2, 3, 4, 5, 8, 9}},
      {"before a point, reversed", {1, 2, 8, 9}, 2, {7, 6, 5}, {1, 2, 5, 6, 7, 8, 9}},
      {"into an empty track", {}, -1, {7, 3, 5}, {7, 3, 5}},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.name);
    // GoogleTest calls these once around the whole test. Calling them here gives each case a new
    // document and selection, so neither the track T nor the undo journal carries over.
    TearDown();
    SetUp();
    StoreTrack(L"T", c.track);
    m_selection->SelectTrack(Trk(L"T"));
    // Without a run the paste appends; with one it inserts before the point where the run begins.
    if (c.runBegin >= 0) m_selection->SetSelectedTrackpointsBegin(Active().GetTrack().IteratorAt(c.runBegin));
    vdb::MemoryClipboard_t clipboard;
    vdb::CopyTrack(clipboard, TrackAtSteps(c.pasted));
    const std::size_t undoBefore = m_document->GetUndoJournal().GetSize();
    m_selection->PasteTrackpoints(clipboard);
    EXPECT_EQ(StepsOf(*Db().FindTrack(Trk(L"T"))), c.result);
    // The paste must reach both the stored track and the working copy; a paste into just one would
    // leave them different until the next update.
    EXPECT_EQ(StepsOf(Active().GetTrack()), c.result);
    EXPECT_FALSE(Active().HasRange());
    // One undo step takes the paste back.
    EXPECT_GT(m_document->GetUndoJournal().GetSize(), undoBefore);
    m_document->OnEditUndo();
    EXPECT_EQ(StepsOf(*Db().FindTrack(Trk(L"T"))), c.track);
  }
}

TEST_F(SelectionTest, PastingWithoutAnActiveTrackOrPointsDoesNothing) {
  vdb::MemoryClipboard_t clipboard;
  vdb::CopyTrack(clipboard, TrackAtSteps({1, 2}));
  // No track is active yet, so the points have nowhere to go and no undo step is made.
  m_selection->PasteTrackpoints(clipboard);
  EXPECT_FALSE(m_document->CanUndo());
  StoreTrack(L"T", {1});
  m_selection->SelectTrack(Trk(L"T"));
  const std::size_t undoBefore = m_document->GetUndoJournal().GetSize();
  vdb::MemoryClipboard_t empty;
  m_selection->PasteTrackpoints(empty);
  // A track without points is a second kind of empty clipboard, after one that holds nothing.
  // Neither may leave an undo step that changes nothing.
  vdb::CopyTrack(empty, vdb::Track_t());
  m_selection->PasteTrackpoints(empty);
  EXPECT_EQ(m_document->GetUndoJournal().GetSize(), undoBefore);
}

TEST_F(SelectionTest, ActivationRequestsSelectOrActivate) {
  StoreTrack(L"T", {1});
  m_selection->SelectRoute(Rte(L"Old"));
  m_selection->ActivateRoute(Rte(L"New"));
  // Old was selected before, so a count of 1 shows that activating a route replaces the selected
  // routes instead of adding to them.
  EXPECT_EQ(m_selection->GetRoutes().GetCount(), 1u);
  EXPECT_TRUE(m_selection->IsRouteSelected(Rte(L"New")));
  m_selection->ActivateWaypointGroup(Wpt(L"P"));
  EXPECT_TRUE(m_selection->IsWaypointSelected(Wpt(L"P")));
  m_selection->ActivateTrack(Trk(L"T"));
  EXPECT_TRUE(m_selection->IsActiveTrackSet());
  // Overlays cannot be activated; the request ends in an assertion.
  EXPECT_THROW(m_selection->ActivateKmlOverlay(vdb::KmlOverlayDataId_t(vdb::Name_t(L"K"))), glo::Assert_t);
}

}  // namespace
