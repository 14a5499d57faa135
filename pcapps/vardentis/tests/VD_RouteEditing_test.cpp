// The auto-router's editing operations without a product that routes (the
// via points placed, every touched leg direct, no progress task at all) and
// the leg course in the user's heading. Calculated legs are the auto-router
// tests' (libs/artw).

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "VD_CountingThreading.h"
#include "VD_LegCourse.h"
#include "VD_TestKeys.h"
#include "geo/GEO_Heading.h"
#include "geo/GEO_Settings.h"
#include "geo/GEO_Vector.h"
#include "glo/GLO_SmartPtr.h"
#include "artw/ART_AutoRouter.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Exception.h"
#include "vdb/records/VDB_Route.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"

namespace {

using vdapptest::Wpt;

// Offers six waypoints, A to F, 100000 units apart on one line, and routes written as strings with
// one letter for each point. The tests share no state, since a fixture object is made for each,
// but the cases looped over within one test share the database and the task counter.
class RouteEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 6; ++i) {
      m_db.InsertWaypoint(Wpt(std::wstring(1, wchar_t(L'A' + i))), vdb::Waypoint_t(geo::Position_t(0, 100000 * i)));
    }
    m_db.EndTransaction();
  }
  // A route through the named waypoints without legs.
  static vdb::Route_t Through(const std::wstring& names) {
    // The points get keys only. A test that needs legs before its edit has to run RouteAllLegs
    // first.
    vdb::Route_t route;
    for (const wchar_t c : names) route.points.emplace_back(Wpt(std::wstring(1, c)));
    return route;
  }
  static std::wstring Names(const vdb::Route_t& route) {
    std::wstring names;
    for (auto v = route.BeginVias(); v != route.EndVias(); ++v) names += v->key.GetName().GetText();
    return names;
  }
  // Every leg but the last point's is the direct leg to the next point.
  void ExpectDirectLegs(const vdb::Route_t& route) {
    // Written as i + 1 < size because size is unsigned: for an empty route, size - 1 would wrap
    // round and the loop would run past the end.
    for (std::size_t i = 0; i + 1 < route.points.size(); ++i) {
      SCOPED_TRACE(i);
      const vdb::Path_t& path = route.points[i].path;
      EXPECT_EQ(path.type, vdb::Path_t::kDirect);
      // front and back need at least one point. The assertion leaves only this helper, so the
      // calling test goes on with its next case.
      ASSERT_FALSE(path.polyline.GetPoints().empty());
      // Requires the route's keys to be in m_db, as the result of find is used without a check.
      EXPECT_EQ(path.polyline.GetPoints().front(), m_db.GetWaypoints().find(route.points[i].key)->second.position);
      EXPECT_EQ(path.polyline.GetPoints().back(), m_db.GetWaypoints().find(route.points[i + 1].key)->second.position);
    }
  }
  vdb::Database_t m_db{vdb::Name_t(L""), 32};
  vdapptest::CountingThreading_t m_tasks;
  vdb::RoutePreferences_t m_preferences;
};

TEST_F(RouteEditing, EachOperationPlacesTheViaPointAndWithoutRoutableMapsRunsNoTask) {
  struct Case_t {
    const char* what;
    std::wstring before;
    // Gets the route besides the router because the positions are iterators into that route. They
    // are taken inside the call, after the legs have been made, and so are not left over from an
    // earlier state.
    std::function<void(art::AutoRouter_t&, vdb::Route_t&)> edit;
    std::wstring after;
  };
  // E marks the point to be replaced. The cases cover both ends and the middle, since an inner
  // point touches two legs, an end point one, and a lone point none.
  const Case_t cases[] = {
      {"prepend", L"BC", [](art::AutoRouter_t& r, vdb::Route_t&) { r.PrependWaypoint(Wpt(L"A")); }, L"ABC"},
      {"append", L"AB", [](art::AutoRouter_t& r, vdb::Route_t&) { r.AppendWaypoint(Wpt(L"C")); }, L"ABC"},
      {"append to an empty route", L"", [](art::AutoRouter_t& r, vdb::Route_t&) { r.AppendWaypoint(Wpt(L"C")); },
       L"C"},
      {"insert in the middle", L"AC",
       [](art::AutoRouter_t& r, vdb::Route_t& route) {
         // The iterator names the point to insert before: next of the first in "AC" is C, so B
         // lands between them. The result refers to the new point.
         EXPECT_EQ(r.InsertWaypoint(std::next(route.BeginVias()), Wpt(L"B"))->key, Wpt(L"B"));
       },
       L"ABC"},
      {"insert at the end", L"AB",
       [](art::AutoRouter_t& r, vdb::Route_t& route) { r.InsertWaypoint(route.EndVias(), Wpt(L"C")); }, L"ABC"},
      {"insert at the first", L"BC",
       [](art::AutoRouter_t& r, vdb::Route_t& route) { r.InsertWaypoint(route.BeginVias(), Wpt(L"A")); }, L"ABC"},
      {"replace in the middle", L"AEC",
       [](art::AutoRouter_t& r, vdb::Route_t& route) {
         EXPECT_EQ(r.ReplaceWaypoint(std::next(route.BeginVias()), Wpt(L"B"))->key, Wpt(L"B"));
       },
       L"ABC"},
      {"replace the first", L"EBC",
       [](art::AutoRouter_t& r, vdb::Route_t& route) { r.ReplaceWaypoint(route.BeginVias(), Wpt(L"A")); }, L"ABC"},
      {"replace the last", L"ABE",
       [](art::AutoRouter_t& r, vdb::Route_t& route) {
         r.ReplaceWaypoint(std::next(route.BeginVias(), 2), Wpt(L"C"));
       },
       L"ABC"},
      {"replace the only point", L"E",
       [](art::AutoRouter_t& r, vdb::Route_t& route) { r.ReplaceWaypoint(route.BeginVias(), Wpt(L"A")); }, L"A"},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Route_t route = Through(c.before);
    // A first router, built without the task object, gives the bare points their direct legs, so
    // the edit under test starts from a complete route.
    art::AutoRouter_t all(route, m_db, false);
    all.RouteAllLegs();
    // Set back for each case, so the count below belongs to this edit alone.
    m_tasks.runs = 0;
    art::AutoRouter_t router(m_tasks, m_preferences, nullptr, route, nullptr, m_db);
    EXPECT_TRUE(route.preferences.IsSet());
    c.edit(router, route);
    EXPECT_EQ(Names(route), c.after);
    EXPECT_EQ(m_tasks.runs, 0);
    ExpectDirectLegs(route);
  }
}

TEST_F(RouteEditing, WithoutATaskNoCancelComesAndAMissingWaypointPassesAsItself) {
  vdb::Route_t route = Through(L"AB");
  art::AutoRouter_t router(m_tasks, m_preferences, nullptr, route, nullptr, m_db);
  // Arms the counting object, yet the append succeeds and the count stays 0: with no task run
  // there is no point at which a cancel could come.
  m_tasks.cancelAt = 0;
  EXPECT_NO_THROW(router.AppendWaypoint(Wpt(L"C")));
  EXPECT_EQ(m_tasks.runs, 0);
  m_tasks.cancelAt = -1;
  // The failed lookup reaches the caller under its own exception type.
  EXPECT_THROW(router.AppendWaypoint(Wpt(L"Nowhere")), vdb::KeyNotFound_t);
}

// A removal makes only the leg leaving the via point before the gap again;
// a gap at the start or the end leaves no leg.
TEST_F(RouteEditing, RemovedViaPointsTakeTheirLegsAndTheLegBeforeTheGapIsMadeAgain) {
  struct Case_t {
    const char* what;
    std::wstring before;
    // A half-open range: from 1 to 3 on "ABCDE" removes B and C, leaves "ADE" and returns D.
    std::size_t from, to;  // via point numbers; to past the last: to the end
    std::wstring after;
    int tasks;
    std::wstring returned;  // the via point returned, empty for the end
  };
  const Case_t cases[] = {
      {"one in the middle", L"ABCD", 1, 2, L"ACD", 0, L"C"},
      {"a run in the middle", L"ABCDE", 1, 3, L"ADE", 0, L"D"},
      {"the first", L"ABC", 0, 1, L"BC", 0, L"B"},
      {"a run at the start", L"ABCD", 0, 2, L"CD", 0, L"C"},
      {"the last", L"ABC", 2, 3, L"AB", 0, L""},
      {"a run to the end", L"ABCD", 1, 4, L"A", 0, L""},
      {"all of them", L"ABC", 0, 3, L"", 0, L""},
  };
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    vdb::Route_t route = Through(c.before);
    art::AutoRouter_t(route, m_db, false).RouteAllLegs();
    m_tasks.runs = 0;
    art::AutoRouter_t router(m_tasks, m_preferences, nullptr, route, nullptr, m_db);
    const auto first = std::next(route.BeginVias(), std::ptrdiff_t(c.from));
    // A number at or past the count becomes EndVias, so 2 to 3 on "ABC" removes the last point.
    const auto last = c.to >= c.before.size() ? route.EndVias() : std::next(route.BeginVias(), std::ptrdiff_t(c.to));
    const auto next = router.RemoveViaPoints(first, last);
    EXPECT_EQ(Names(route), c.after);
    EXPECT_EQ(m_tasks.runs, c.tasks);
    // The end iterator must not be dereferenced, hence the comparison first; an empty text in the
    // table stands for it.
    EXPECT_EQ(next == route.EndVias() ? std::wstring() : next->key.GetName().GetText(), c.returned);
    ExpectDirectLegs(route);
    // The new last point must have lost its leg. Cutting "ABCD" down to "A" would otherwise leave
    // A with a path to the deleted B.
    if (!route.points.empty()) { EXPECT_EQ(route.points.back().path.type, vdb::Path_t().type); }
  }
  // A occurs twice, so the point has to be found by position and not by key: removing number 2
  // takes the second A and keeps the first, giving "ABC".
  vdb::Route_t route = Through(L"ABAC");
  art::AutoRouter_t(route, m_db, false).RouteAllLegs();
  art::AutoRouter_t router(m_tasks, m_preferences, nullptr, route, nullptr, m_db);
  EXPECT_EQ(router.RemoveViaPoint(std::next(route.BeginVias(), 2))->key, Wpt(L"C"));
  EXPECT_EQ(Names(route), L"ABC");
  EXPECT_EQ(router.RemoveViaPoint(std::next(route.BeginVias()))->key, Wpt(L"C"));
  EXPECT_EQ(Names(route), L"AC");
}

TEST(LegCourse, TheCourseIsShownInTheUsersHeading) {
  geo::Settings_t& settings = geo::GetSettings();
  // The settings object is shared by the whole program. The checks below do not leave the test
  // when they fail, so the old heading is put back in either case.
  const geo::Headings_t kept = settings.GetHeadingType();
  settings.SetHeadingType(geo::kHeadingTrue);
  const geo::Vector_t east(geo::Position_t(0, 0), 1000.0, 90.0);
  std::wstring expected;
  geo::GetHeading(geo::kHeadingTrue)->Format(expected, east, 0);
  EXPECT_EQ(vd::FormatLegCourse(east), expected);
  // Ties the expected text to the bearing of 90 given above; comparing two formatted texts alone
  // would also pass if both were empty.
  EXPECT_EQ(expected.substr(0, 2), L"90");
  settings.SetHeadingType(kept);
}

}  // namespace
