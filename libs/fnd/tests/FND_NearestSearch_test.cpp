// The nearest-places search over the dense product and a document's
// waypoints, told to a listener that records each call; the map cache; the
// one-request mailbox.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fnd/FND_NearestSearch.h"
#include "geo/GEO_Vector.h"
#include "map/tests/MAP_DenseRenderSupport.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapStateSaver.h"
#include "tdb/TDB_ProductDir.h"
#include "vdb/database/VDB_Database.h"
#include "win/WIN_Event.h"

namespace {

// Records every call as a text; hits as (map, id) pairs.
class RecordingListener_t : public fnd::NearestListenerIntf_t {
 public:
  void OnSearchStarted() override { calls.push_back("started"); }
  void OnAreaFound(const fnd::NearestAreaHit_t& hit) override {
    calls.push_back("area");
    // Areas go into a vector, which keeps repeats, so a test can detect an area reported twice.
    // Points go into a set, where a repeated report of the same pair disappears.
    areas.push_back({hit.mapId, hit.areaId});
  }
  void OnWaypointFound(const fnd::NearestWaypointHit_t& hit) override {
    calls.push_back("waypoint");
    waypoints.push_back(hit.name);
  }
  void OnPointFound(const fnd::NearestPointHit_t& hit) override {
    calls.push_back("point");
    points.insert({hit.mapId, hit.objectId});
  }
  void OnSearchRadius(std::uint32_t radius) override {
    calls.push_back("radius");
    radii.push_back(radius);
  }
  void OnSearchFinished() override { calls.push_back("finished"); }
  std::uint16_t GetMaxResults() override {
    // The question itself is recorded, so the frames show when the search asks for its limit. A
    // test has to set max before it starts the search.
    calls.push_back("max");
    return max;
  }
  // The calls other than hits.
  std::vector<std::string> Frame() const {
    // Dropping the hits leaves the order of the other calls, which does not depend on how many
    // places a pass finds: started, max, radius, area, area, finished becomes started, max,
    // radius, finished.
    std::vector<std::string> frame;
    for (const std::string& c : calls)
      if (c != "area" && c != "point" && c != "waypoint") frame.push_back(c);
    return frame;
  }

  std::uint16_t max = 10;
  std::vector<std::string> calls;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> areas;
  std::set<std::pair<std::uint32_t, std::uint32_t>> points;
  std::vector<std::wstring> waypoints;
  std::vector<std::uint32_t> radii;
};

// Each test gets its own private factory with the basemap open at the centre of the grid, and the
// product directory is reset afterwards so that the dense products do not carry over into other
// tests.
class NearestSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    maptest::UseDenseProducts();
    m_factory.SetProduct(mapkit::kDenseProductKey);
    m_factory.OpenBaseMap(Centre(), 24, L"");
  }
  void TearDown() override { tdb::ProductDir_t::ResetInstance(); }

  // The middle of the detail grid.
  static geo::Position_t Centre() {
    // Relies on the first detail map holding the north-west corner of the grid and the last one
    // the south-east corner. Halving each edge before adding keeps the sum within the range of the
    // edges, at the cost of at most a unit of rounding.
    const auto& d = maptest::DenseProductOnce();
    const auto& first = d.details.front().box;
    const auto& last = d.details.back().box;
    return geo::Position_t(first.north / 2 + last.south / 2, first.west / 2 + last.east / 2);
  }
  fnd::NearestSearch_t Search(RecordingListener_t& listener) {
    return fnd::NearestSearch_t(listener, m_factory, mapkit::kDenseProductKey, Centre());
  }

  mpl::MapFactory_t m_factory = mpl::MapFactory_t::CreatePrivate();
  // Both events start unsignalled and no test sets them. Tests of cancelling bring their own
  // events, signalled at construction.
  const win::Event_t m_stop{true, false};
  const win::Event_t m_restart{true, false};
};

TEST_F(NearestSearch, AStartRadiusAboveTheLargestSearchesNothingAndTheLargestItselfOnePass) {
  const mpl::FeatureTypeFilter_t all;
  const fnd::NearestWaypoints_t none;
  struct Case_t {
    const char* kind;
    std::uint32_t radius;
    std::vector<std::string> frame;
  };
  // The limit is asked for even when the start radius rules out a pass, and the search still
  // reports that it finished.
  const std::vector<std::string> nothing{"started", "max", "finished"};
  const std::vector<std::string> onePass{"started", "max", "radius", "finished"};
  for (const Case_t& c : {Case_t{"points", fnd::kLargestNearestRadius + 1, nothing},
                          Case_t{"areas", fnd::kLargestNearestRadius + 1, nothing},
                          Case_t{"waypoints", fnd::kLargestNearestRadius + 1, nothing},
                          Case_t{"points", fnd::kLargestNearestRadius, onePass},
                          Case_t{"areas", fnd::kLargestNearestRadius, onePass},
                          Case_t{"waypoints", fnd::kLargestNearestRadius, onePass}}) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.radius));
    RecordingListener_t listener;
    listener.max = 5000;
    fnd::NearestSearch_t search = Search(listener);
    const std::string kind = c.kind;
    if (kind == "points") search.FindNearestPoints(m_stop, m_restart, all, L"", c.radius);
    if (kind == "areas") search.FindNearestAreas(m_stop, m_restart, all, L"", c.radius);
    // The list is empty, yet a pass at the largest radius is still announced: the radius call does
    // not depend on there being anything to find.
    if (kind == "waypoints") search.FindNearestWaypoints(m_stop, m_restart, none, L"", c.radius);
    EXPECT_EQ(listener.Frame(), c.frame);
  }
}

TEST_F(NearestSearch, AWindowThatReachesTheProductsBoundsMakesThatPassTheLast) {
  RecordingListener_t listener;
  // High enough that the number of hits does not end the widening; max is 16 bits wide, so it
  // cannot go above 65535.
  listener.max = 60000;
  fnd::NearestSearch_t search = Search(listener);
  search.FindNearestPoints(m_stop, m_restart, mpl::FeatureTypeFilter_t(), L"", 2000);
  // The last two radii are compared below; with fewer than two, size() - 2 would wrap around and
  // index far outside the vector.
  ASSERT_GE(listener.radii.size(), 2u);
  // Each pass doubles; the last window covers the product, the one before
  // does not.
  for (std::size_t i = 1; i < listener.radii.size(); ++i) EXPECT_EQ(listener.radii[i], listener.radii[i - 1] * 2);
  const auto& d = maptest::DenseProductOnce();
  const geo::Box_t bounds(d.box.north, d.box.south, d.box.east, d.box.west);
  // The box around the circle contains the product exactly when cutting it with the product's
  // bounds gives those bounds back unchanged.
  const auto covers = [&](std::uint32_t r) {
    const geo::Box_t box(geo::Circle_t{Centre(), r});
    return box.Intersection(bounds) == bounds;
  };
  EXPECT_TRUE(covers(listener.radii.back()));
  EXPECT_FALSE(covers(listener.radii[listener.radii.size() - 2]));
  EXPECT_EQ(listener.calls.back(), "finished");
}

TEST_F(NearestSearch, MaxResultsAfterAPassGiveOneMorePassAtRootTwoTimesTheRadius) {
  for (const bool areas : {false, true}) {
    SCOPED_TRACE(areas ? "areas" : "points");
    RecordingListener_t listener;
    // A single hit is enough to reach the limit, so the first pass that finds anything decides the
    // radius of the last one.
    listener.max = 1;
    fnd::NearestSearch_t search = Search(listener);
    if (areas)
      search.FindNearestAreas(m_stop, m_restart, mpl::FeatureTypeFilter_t(), L"", 3000);
    else
      search.FindNearestPoints(m_stop, m_restart, mpl::FeatureTypeFilter_t(), L"", 3000);
    // Passes without a hit double; the first with one makes one more at
    // trunc(sqrt(2) r) and the search ends.
    const std::size_t n = listener.radii.size();
    ASSERT_GE(n, 2u);
    // The condition i + 1 < n leaves out the final step, which grows by root two and not by two.
    // With a first hit at 6000 the radii would be 3000, 6000, 8485, the last cut down from
    // 8485.28.
    for (std::size_t i = 1; i + 1 < n; ++i) EXPECT_EQ(listener.radii[i], listener.radii[i - 1] * 2);
    EXPECT_EQ(listener.radii[n - 1], static_cast<std::uint32_t>(std::trunc(std::sqrt(2.0) * listener.radii[n - 2])));
    EXPECT_EQ(listener.Frame().back(), "finished");
  }
}

// Unlike points and areas, waypoints end at the limit inside the pass, without a further pass at
// root two times the radius. The search text is lower case and the names are not, so the match has
// to ignore case.
TEST_F(NearestSearch, WaypointsStopWithinThePassAtMaxAndOnlyUserWaypointsHoldingTheTextCount) {
  const geo::Position_t c = Centre();
  fnd::NearestWaypoints_t waypoints;
  // The stops lie 10 units apart going north, all well within the first radius of 1000. Stop 1 has
  // its user flag off, so with a limit of 3 the hits are 0, 2 and 3.
  for (int i = 0; i < 6; ++i)
    waypoints.push_back({L"Stop " + std::to_wstring(i), geo::Position_t(c.GetLatitude() + 10 * i, c.GetLongitude()),
                         i, i != 1});
  // At 5000 units it lies outside the first radius, so a search that starts at 1000 needs further
  // passes to reach it.
  waypoints.push_back({L"Far", geo::Position_t(c.GetLatitude() + 5000, c.GetLongitude()), 0, true});
  RecordingListener_t listener;
  listener.max = 3;
  fnd::NearestSearch_t search = Search(listener);
  search.FindNearestWaypoints(m_stop, m_restart, waypoints, L"stop", 1000);
  EXPECT_EQ(listener.waypoints, (std::vector<std::wstring>{L"Stop 0", L"Stop 2", L"Stop 3"}));
  EXPECT_EQ(listener.radii, (std::vector<std::uint32_t>{1000}));

  RecordingListener_t wide;
  wide.max = 50;
  fnd::NearestSearch_t second = Search(wide);
  second.FindNearestWaypoints(m_stop, m_restart, waypoints, L"", 1000);
  // The far one comes in the pass that reaches it, after the near ones.
  EXPECT_EQ(wide.waypoints.back(), L"Far");
  // Seven waypoints less the one that is not a user waypoint. The near ones are inside every wider
  // pass as well, so a count of six also shows that none is reported again.
  EXPECT_EQ(wide.waypoints.size(), 6u);
}

TEST_F(NearestSearch, AnAreaIsReportedOnceOverAllPassesAndAreasOfOtherMapsWithItsIdToo) {
  RecordingListener_t listener;
  listener.max = 60000;
  fnd::NearestSearch_t search = Search(listener);
  search.FindNearestAreas(m_stop, m_restart, mpl::FeatureTypeFilter_t(), L"", 2000);
  // With a single pass no area could come up a second time, and the check for repeats would prove
  // nothing.
  ASSERT_GE(listener.radii.size(), 2u);
  std::set<std::pair<std::uint32_t, std::uint32_t>> unique(listener.areas.begin(), listener.areas.end());
  EXPECT_EQ(unique.size(), listener.areas.size());
  std::map<std::uint32_t, std::set<std::uint32_t>> mapsOfId;
  // Groups the maps by area id. An id is unique just within its map, so the search has to remember
  // pairs of map and id; remembering ids alone would drop the second map's area, and shared would
  // stay 0.
  for (const auto& [mapId, id] : listener.areas) mapsOfId[id].insert(mapId);
  std::size_t shared = 0;
  for (const auto& [id, maps] : mapsOfId) shared += maps.size() > 1 ? 1 : 0;
  EXPECT_GT(shared, 0u);
}

TEST_F(NearestSearch, ThePointsAreThoseAScanOfTheMapsFindsOfTheCategory) {
  // Every detail map's points of one category, scanned through the map
  // reader, against the search that widens until it covers the product.
  mpl::FeatureTypeFilter_t filter(mpl::FeatureTypeFilter_t::kInclude);
  std::map<std::uint16_t, int> types;
  std::set<std::pair<std::uint32_t, std::uint32_t>> all;
  // All points are kept with their maps because the type to search for is not known until every
  // map has been read.
  std::vector<std::pair<std::uint32_t, mpl::Point_t>> scanned;
  for (const auto& detail : maptest::DenseProductOnce().details) {
    mpl::Map_t map;
    m_factory.OpenMap(map, detail.id, glo::Optional_t<std::uint32_t>(detail.id), L"");
    mpl::Criteria_t criteria;
    criteria.resolution = 24;
    for (const mpl::Point_t& p : map.FindPoints(criteria)) {
      scanned.push_back({detail.id, p});
      ++types[p.type];
    }
  }
  ASSERT_FALSE(types.empty());
  // The map is ordered, so this is the lowest type present and the choice is the same on each run.
  // Coming from the scan, it is sure to have at least one point.
  const std::uint16_t chosen = types.begin()->first;
  filter.AddType(chosen);
  for (const auto& [mapId, p] : scanned)
    if (p.type == chosen) all.insert({mapId, p.id});
  RecordingListener_t listener;
  listener.max = 60000;
  fnd::NearestSearch_t search = Search(listener);
  search.FindNearestPoints(m_stop, m_restart, filter, L"", 2000);
  // Passes beyond the detail maps search the basemap, which the scan
  // leaves out.
  std::set<std::pair<std::uint32_t, std::uint32_t>> detail;
  // Hits with map id 0 come from the basemap and are left out of the comparison with the detail
  // maps.
  for (const auto& hit : listener.points)
    if (hit.first != 0) detail.insert(hit);
  EXPECT_EQ(detail, all);
}

TEST_F(NearestSearch, TheWaypointsAreThoseABruteForceScanOfTheDocumentFinds) {
  const geo::Position_t c = Centre();
  fnd::NearestWaypoints_t waypoints;
  for (int i = 0; i < 200; ++i) {
    // The products with large factors, cut to 40000, scatter the waypoints from -20000 to 19999
    // units around the centre, the same way on each run. For i = 1 this gives -12081 and 4729.
    const std::int32_t dlat = (i * 7919) % 40000 - 20000, dlon = (i * 104729) % 40000 - 20000;
    waypoints.push_back({L"W" + std::to_wstring(i),
                         geo::Position_t(c.GetLatitude() + dlat, c.GetLongitude() + dlon), 0, i % 5 != 0});
  }
  RecordingListener_t listener;
  listener.max = 30;
  fnd::NearestSearch_t search = Search(listener);
  search.FindNearestWaypoints(m_stop, m_restart, waypoints, L"1", 500);
  // Brute force: the user waypoints holding "1" nearer than the last
  // radius, ring by ring in order.
  std::vector<std::wstring> expected;
  // Metres per unit of radius: the equator's length divided by 2^32, about 0.00933. The start
  // radius of 500 units is thus some 4.7 metres.
  const double perUnit = 40075016.68557844 / 4294967296.0;
  double inner = 0;
  // Uses the radii the search reported, so this test checks what each ring yields and not how the
  // radii grow.
  for (std::uint32_t r : listener.radii) {
    for (const auto& w : waypoints) {
      const double d = geo::GreatCircleDistance(c, w.position);
      // A ring includes its inner edge and excludes its outer one, so a waypoint exactly on a
      // boundary falls into one ring, the outer of the two. Within a ring the document's order
      // decides, not the distance.
      if (d < r * perUnit && !(d < inner) && w.userWaypoint && w.name.find(L'1') != std::wstring::npos &&
          expected.size() < listener.max)
        expected.push_back(w.name);
    }
    inner = r * perUnit;
  }
  EXPECT_EQ(listener.waypoints, expected);
  // Makes sure the limit was really reached, so the lists compared above are not two short or
  // empty ones.
  EXPECT_EQ(listener.waypoints.size(), 30u);
}

TEST_F(NearestSearch, ASignalledEventEndsTheSearchWithoutFinishing) {
  // Signalled before the search begins. The stop event ends it with Terminate_t and the restart
  // event with RestartSearch_t, so the caller can tell giving up from starting again with a new
  // request.
  const win::Event_t set(true, true);
  RecordingListener_t listener;
  fnd::NearestSearch_t search = Search(listener);
  EXPECT_THROW(search.FindNearestPoints(set, m_restart, mpl::FeatureTypeFilter_t(), L"", 2000), glo::Terminate_t);
  EXPECT_THROW(search.FindNearestPoints(m_stop, set, mpl::FeatureTypeFilter_t(), L"", 2000), fnd::RestartSearch_t);
  for (const std::string& c : listener.calls) EXPECT_NE(c, "finished");
}

// A long engine search of one map ends as soon as the user stops or changes
// the search: the engine asks before each point it looks at, and the
// search's callback answers no once either event is signalled. The
// callback is the map's only while the search is in it.
TEST_F(NearestSearch, TheEnginesSearchOfAMapAsksTheEventsBeforeEachPointAndStopsOnceOneIsSignalled) {
  // What the map's engine would ask while the search walks its hits.
  struct AskingListener_t : RecordingListener_t {
    // Set after construction, because the search needs the listener first and the listener needs
    // the search's cache.
    fnd::NearestSearch_t* search = nullptr;
    std::vector<MDB_progress_fn> installed;
    void OnPointFound(const fnd::NearestPointHit_t& hit) override {
      RecordingListener_t::OnPointFound(hit);
      // Reads the map's callback at the moment of the hit. Looking after the search would be too
      // late, as the callback has been taken off by then.
      installed.push_back(search->GetMapCache().GetMap(hit.mapId).GetMdbContext()->search.progress);
    }
  } listener;
  fnd::NearestSearch_t search = Search(listener);
  listener.search = &search;
  search.FindNearestPoints(m_stop, m_restart, mpl::FeatureTypeFilter_t(), L"", 2000);
  ASSERT_FALSE(listener.points.empty());
  for (MDB_progress_fn installed : listener.installed) EXPECT_EQ(installed, &fnd::NearestCancelCallback);
  mpl::Map_t& map = search.GetMapCache().GetMap(listener.points.begin()->first);
  ASSERT_TRUE(map.IsOpen());
  EXPECT_EQ(map.GetMdbContext()->search.progress, nullptr);

  // Each call sets the resolution and search area anew through a saver that lives for this call,
  // so the runs below search under the same conditions and their counts can be compared.
  const auto findOnMap = [&] {
    mpl::MapStateSaver_t saver(map);
    saver.SetResolution(32);
    saver.SetSearchArea(map.GetBounds());
    std::vector<MDB_nearest_point_type> hits(10);
    const bool found = map.FindNearestPoints(Centre(), hits, L"");
    // The hits start zeroed, so the first id of 0 marks the end of those filled in. The count
    // cannot exceed the ten places offered.
    std::size_t n = 0;
    while (n < hits.size() && hits[n].id != 0) ++n;
    return found ? n : 0;
  };
  const std::size_t all = findOnMap();
  ASSERT_GT(all, 0u);

  // The engine's own hook: asked before each point, a no stops it.
  struct Asked_t {
    int calls = 0;
    int answerYesFor = 0;
  };
  // Says yes to the first answerYesFor questions and no from then on. It captures nothing, so that
  // it can convert to a plain function pointer; its state comes in through the data pointer.
  const auto ask = [](std::uint32_t, std::uint32_t, void* data) {
    auto& asked = *static_cast<Asked_t*>(data);
    return ++asked.calls <= asked.answerYesFor;
  };
  // The large value stands for yes throughout, while 0 refuses the very first question.
  for (const int yes : {1 << 30, 0}) {
    SCOPED_TRACE(yes);
    Asked_t asked{0, yes};
    map.SetProgressCallback(ask, &asked);
    const std::size_t found = findOnMap();
    // The map holds a pointer to asked, which ends with this round of the loop, so the hook has to
    // come off before that.
    map.SetProgressCallback(nullptr, nullptr);
    if (yes != 0) {
      EXPECT_EQ(found, all);
      // At least one question for each hit. There may be more, since points that are looked at but
      // not kept are asked about too.
      EXPECT_GE(asked.calls, static_cast<int>(all));
    } else {
      EXPECT_EQ(found, 0u);
      // Exactly one question: after a no the engine neither goes on to another point nor asks
      // again.
      EXPECT_EQ(asked.calls, 1);
    }
  }

  // The search's callback over its two events.
  struct Case_t {
    const char* what;
    bool stop, restart;
    bool finds;
  } cases[] = {{"neither", false, false, true}, {"stop", true, false, false}, {"restart", false, true, false}};
  for (const Case_t& c : cases) {
    SCOPED_TRACE(c.what);
    const win::Event_t stop(true, c.stop), restart(true, c.restart);
    fnd::NearestEvents_t events{stop, restart};
    // Called directly first, to separate the callback's own answer from what the engine makes of
    // it. A signalled stop or restart gives false, which the engine takes as the order to stop.
    EXPECT_EQ(fnd::NearestCancelCallback(0, 0, &events), c.finds);
    {
      // The object installs the callback for as long as it lives. The inner block ends it before
      // the check that the map's callback is null again, and it must end before the events it
      // refers to do.
      const fnd::SmartProgressCallback_t cancel(map, events);
      EXPECT_EQ(map.GetMdbContext()->search.progress, &fnd::NearestCancelCallback);
      EXPECT_EQ(findOnMap(), c.finds ? all : 0u);
    }
    EXPECT_EQ(map.GetMdbContext()->search.progress, nullptr);
  }
}

// The open count adds up all openings and does not fall when a map is dropped. After ids 1 to 10
// it is 10, while the eight kept are 3 to 10; asking for 2 therefore opens it again and makes 11.
TEST_F(NearestSearch, TheCacheKeepsTheLastEightMapsAndOpensTheSecondAgain) {
  fnd::MapCache_t cache(m_factory);
  for (std::uint32_t id = 1; id <= 10; ++id) cache.GetMap(90000000 + id);
  EXPECT_EQ(cache.GetOpenCount(), 10u);
  EXPECT_EQ(cache.GetRecent().size(), 8u);
  EXPECT_EQ(cache.GetRecent().front(), 90000010u);
  cache.GetMap(90000010);  // cached: not opened again
  EXPECT_EQ(cache.GetOpenCount(), 10u);
  cache.GetMap(90000002);
  EXPECT_EQ(cache.GetOpenCount(), 11u);
  EXPECT_EQ(cache.GetRecent().front(), 90000002u);
  // Real maps stay open.
  const std::uint32_t first = mapkit::kDenseFirstDetailId;
  EXPECT_TRUE(cache.GetMap(first).IsOpen());
  EXPECT_TRUE(cache.GetMap(0).IsOpen());
}

// An empty mailbox answers Take with RestartSearch_t. Of the three requests posted in a row just
// the last is left, so a searcher that was busy skips the outdated ones.
TEST(NearestMailbox, ANewerRequestReplacesTheWaitingOneAndTakingResetsTheEvent) {
  fnd::NearestSharedSearch_t mailbox;
  EXPECT_THROW(mailbox.Take(), fnd::RestartSearch_t);
  EXPECT_FALSE(mailbox.GetNewRequestEvent().Wait(0));
  for (int i = 1; i <= 3; ++i) {
    fnd::NearestRequest_t r;
    r.category = i;
    mailbox.Post(r);
  }
  EXPECT_TRUE(mailbox.GetNewRequestEvent().Wait(0));
  EXPECT_EQ(mailbox.Take().category, 3);
  EXPECT_FALSE(mailbox.GetNewRequestEvent().Wait(0));
  EXPECT_FALSE(mailbox.HasRequest());
  // A request posted after the take keeps its signal through a reset.
  mailbox.Post(fnd::NearestRequest_t{});
  // A reset with a request still waiting leaves the event set. If it cleared the signal, a thread
  // waiting on the event would sleep through the request posted just before.
  mailbox.ResetNewRequest();
  EXPECT_TRUE(mailbox.GetNewRequestEvent().Wait(0));
}

}  // namespace

#include "mat/MAT_UnitConverterTable.h"

namespace {

TEST(NearestTexts, TheFirstRadiusIsTwoKilometresOrOneMile) {
  const mat::UnitConverterTable_t table;
  const double perUnit = 40075016.68557844 / 4294967296.0;
  // Two kilometres divided by the metres per unit, cut to a whole number, is 214346; one mile
  // gives 172478 in the same way.
  EXPECT_EQ(fnd::GetFirstNearestRadius(table.GetDistanceConverter(mat::kMetricDistance)),
            static_cast<std::uint32_t>(2000.0 / perUnit));
  EXPECT_EQ(fnd::GetFirstNearestRadius(table.GetDistanceConverter(mat::kStatuteDistance)),
            static_cast<std::uint32_t>(1609.344 / perUnit));
}

TEST(NearestTexts, TheHighlightFindsEveryMatchInAnyCaseOnTheNamesOwnCharacters) {
  using Ranges_t = std::vector<std::pair<std::size_t, std::size_t>>;
  const unsigned english = 1033;
  // The ranges are character offsets with the end excluded: the second match covers characters 14
  // to 16 of the name, so it ends at 17.
  EXPECT_EQ(fnd::FindHighlightRanges(L"Marina at the mar", L"MAR", english), (Ranges_t{{0, 3}, {14, 17}}));
  // An empty search text gives no range, although an empty string could be found at each position.
  EXPECT_EQ(fnd::FindHighlightRanges(L"Marina", L"", english), Ranges_t{});
  // Upper-casing makes "SS" of the sharp s: the match covers the one
  // character, and what follows keeps its place.
  EXPECT_EQ(fnd::FindHighlightRanges(L"Straße Mar", L"SS", english), (Ranges_t{{4, 5}}));
  // In the upper-cased text the match begins at 8, one place later because of the added S. The
  // result has to be brought back to 7, the place in the name as written.
  EXPECT_EQ(fnd::FindHighlightRanges(L"Straße Mar", L"MAR", english), (Ranges_t{{7, 10}}));
  // The search goes on from the end of a match, so matches do not overlap and {1, 3} is not
  // reported.
  EXPECT_EQ(fnd::FindHighlightRanges(L"aaaa", L"AA", english), (Ranges_t{{0, 2}, {2, 4}}));
}

}  // namespace
