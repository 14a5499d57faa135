// The display map cache: updates against the factory's view, parking and
// reviving, listeners, pending updates, cancellation and unreadable maps,
// and the map caches of the threads.

#include "map/maps/MAP_MapCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "MAP_MapCacheTestSupport.h"
#include "fil/FIL_FileError.h"
#include "map/maps/MAP_MapCachingTile.h"
#include "map/maps/MAP_RedrawAbort.h"
#include "mpl/MPL_MapReference.h"

namespace {

using maptest::CountdownCancel_t;
using maptest::RecordingListener_t;
using Event_t = RecordingListener_t::Event_t;

// Goes through Begin and End, which run a pending update first. Where that must not happen, the
// tests use GetReferences.
std::vector<std::uint32_t> IdsOf(map::MapCache_t& cache) {
  std::vector<std::uint32_t> ids;
  for (auto it = cache.Begin(); it != cache.End(); ++it) ids.push_back((*it)->GetMapId());
  return ids;
}

// Returns the pointers themselves, so a test can tell a reference that was kept or revived from a
// new one with the same map id.
std::vector<mpl::MapReference_t*> ReferencesOf(map::MapCache_t& cache) {
  return {cache.Begin(), cache.End()};
}

// Installs five detail maps, map k in column k, so that View(2, 3) wants exactly the maps with ids
// 2 and 3.
class MapCaches : public maptest::MapCacheProducts {
 protected:
  void SetUp() override {
    MapCacheProducts::SetUp();
    std::vector<maptest::DetailSpec_t> details;
    for (std::uint32_t k = 1; k <= 5; ++k) details.push_back(Column(k, k));
    InstallMaps(details);
  }
  // Changes what the factory wants, not what a cache holds; the cache catches up at its next
  // update.
  void View(std::uint32_t first, std::uint32_t last) { Factory().SetViewBox(ColumnsBox(first, last)); }
  // The count of -1 makes a functor that never cancels, so the update runs to its end.
  void Update(map::MapCache_t& cache, std::uint8_t resolution = 20) {
    CountdownCancel_t never(-1);
    cache.Update(Topo(), resolution, never);
  }
};

// The first update reports two added maps and then the resolution, three events in all. Repeating
// it leaves the same pointers in place and reports the resolution alone. Both kinds of cache must
// behave alike.
TEST_F(MapCaches, AnUpdateLoadsTheWantedMapsAndTheSameUpdateAgainOnlyRebuilds) {
  for (int kind : {0, 1}) {
    map::MapCache_t cache(Factory(), kind);
    RecordingListener_t first, second;
    cache.AddListener(&first);
    cache.AddListener(&second);
    View(2, 3);
    Update(cache);
    EXPECT_EQ(IdsOf(cache), (std::vector<std::uint32_t>{2, 3})) << kind;
    const std::vector<mpl::MapReference_t*> before = ReferencesOf(cache);
    ASSERT_EQ(first.events.size(), 3u);
    EXPECT_EQ(first.events[2], (Event_t{'L', nullptr, 20}));
    first.events.clear();
    second.events.clear();

    Update(cache);
    EXPECT_EQ(ReferencesOf(cache), before);
    EXPECT_EQ(first.events, (std::vector<Event_t>{{'L', nullptr, 20}}));
    EXPECT_EQ(second.events, (std::vector<Event_t>{{'L', nullptr, 20}}));
    for (mpl::MapReference_t* r : before) EXPECT_EQ(r->GetRequestedResolution(), 20);
    // A new resolution reaches every reference.
    Update(cache, 18);
    for (mpl::MapReference_t* r : ReferencesOf(cache)) EXPECT_EQ(r->GetRequestedResolution(), 18);
    // The listeners are declared after the cache and so are destroyed before it. Taking them off
    // first keeps the cache from holding pointers to dead objects.
    cache.RemoveListener(&first);
    cache.RemoveListener(&second);
  }
}

TEST_F(MapCaches, AMapThatScrollsOutAndBackIsRevivedNotOpenedAgain) {
  map::MapCache_t cache(Factory(), 0);
  RecordingListener_t listener;
  cache.AddListener(&listener);
  View(1, 2);
  Update(cache);
  // These pointers are compared after the maps return. With the image files deleted, a cache that
  // tried to open the maps again would fail to get them.
  const std::vector<mpl::MapReference_t*> held = ReferencesOf(cache);
  ASSERT_EQ(held.size(), 2u);
  // Their files may go: parked references stay open and come back as they are.
  std::filesystem::remove(ImagePath(1));
  std::filesystem::remove(ImagePath(2));
  listener.events.clear();

  View(3, 3);
  Update(cache);
  EXPECT_EQ(IdsOf(cache), std::vector<std::uint32_t>{3});
  mpl::MapReference_t* third = *cache.FindReference(3);
  // The next two checks index the list, so the test stops here if the removals were not reported.
  ASSERT_GE(listener.events.size(), 2u);
  EXPECT_EQ(listener.events[0], (Event_t{'R', held[0], 0}));
  EXPECT_EQ(listener.events[1], (Event_t{'R', held[1], 0}));
  listener.events.clear();

  View(1, 2);
  Update(cache);
  EXPECT_EQ(ReferencesOf(cache), held);
  EXPECT_TRUE(held[0]->IsLoaded());
  // Fixes the order of the news: removals first, then the revived maps, then a single resolution
  // event.
  EXPECT_EQ(listener.events,
            (std::vector<Event_t>{{'R', third, 0}, {'A', held[0], 0}, {'A', held[1], 0}, {'L', nullptr, 20}}));
  cache.RemoveListener(&listener);
}

// A listener added to an empty cache hears nothing. One added later gets an added event for each
// of the three held maps, but no resolution event, because no update runs for it.
TEST_F(MapCaches, ANewListenerHearsOfTheHeldMapsInReferenceOrder) {
  map::MapCache_t cache(Factory(), 1);
  RecordingListener_t early;
  cache.AddListener(&early);
  EXPECT_TRUE(early.events.empty());
  View(1, 3);
  Update(cache);
  RecordingListener_t late;
  cache.AddListener(&late);
  const std::vector<mpl::MapReference_t*> held = ReferencesOf(cache);
  ASSERT_EQ(held.size(), 3u);
  EXPECT_EQ(late.events, (std::vector<Event_t>{{'A', held[0], 0}, {'A', held[1], 0}, {'A', held[2], 0}}));
  // Nothing wanted: nothing to hear of.
  Factory().ClearView();
  // No update has run since the view was cleared, so it is the factory's current view that keeps
  // this listener from hearing of the three maps.
  RecordingListener_t none;
  cache.AddListener(&none);
  EXPECT_TRUE(none.events.empty());
  cache.RemoveListener(&early);
  cache.RemoveListener(&late);
  cache.RemoveListener(&none);
}

// Two pending updates are set and the later one wins: the first reader causes two added events and
// one resolution event with 20, and 18 is never reported.
TEST_F(MapCaches, PendingUpdatesCoalesceAndRunForTheFirstReader) {
  map::MapCache_t cache(Factory(), 1);
  RecordingListener_t listener;
  cache.AddListener(&listener);
  View(1, 2);
  // Maps wanted but none held and none pending: empty.
  EXPECT_TRUE(cache.IsEmpty());
  cache.SetPendingUpdate(Topo(), 18);
  cache.SetPendingUpdate(Topo(), 20);
  // A pending update makes the cache count as not empty. Neither IsEmpty nor GetReferences runs
  // it, which the empty event list below confirms.
  EXPECT_FALSE(cache.IsEmpty());
  EXPECT_TRUE(cache.GetReferences().empty());
  EXPECT_TRUE(listener.events.empty());
  // The first reader: it runs the update before it answers, so map 2 is found and nothing is
  // pending afterwards.
  EXPECT_TRUE(cache.HasMap(2));
  EXPECT_FALSE(cache.HasPendingUpdate());
  ASSERT_EQ(listener.events.size(), 3u);
  EXPECT_EQ(listener.events.back(), (Event_t{'L', nullptr, 20}));
  // Every reader runs a pending update first.
  const std::vector<std::function<void()>> readers{[&] { cache.HasMap(1); }, [&] { cache.FindReference(1); },
                                                   [&] { cache.Begin(); }, [&] { cache.End(); }};
  // The maps are already loaded, so each reader should cause one resolution event with 19 and
  // nothing else.
  for (const auto& read : readers) {
    listener.events.clear();
    cache.SetPendingUpdate(Topo(), 19);
    read();
    EXPECT_EQ(listener.events, (std::vector<Event_t>{{'L', nullptr, 19}}));
  }
  EXPECT_EQ((*cache.FindReference(2))->GetMapId(), 2u);
  // Map 4 is installed but outside the view, so it is reported as not found.
  EXPECT_EQ(cache.FindReference(4), cache.End());
  EXPECT_FALSE(cache.HasMap(4));
  cache.RemoveListener(&listener);
}

TEST_F(MapCaches, AnUnknownKindIsAFailedCheck) {
  for (int kind : {-1, 2, 7}) {
    try {
      map::MapCache_t cache(Factory(), kind);
      ADD_FAILURE() << kind;
    } catch (const glo::Assert_t& e) {
      // Line and source name are compared exactly, so a check that reports another position fails
      // this test.
      EXPECT_EQ(e.GetLine(), 61);
      EXPECT_EQ(e.GetSourceFile(), "MAP_MapCache");
    }
  }
  // The kind selects the caching behind the cache: 0 uses MapCachingTile_t, and 1 uses
  // mpl::MapCaching_t with a limit of 40 open maps.
  map::MapCache_t tile(Factory(), 0), display(Factory(), 1);
  EXPECT_NE(dynamic_cast<map::MapCachingTile_t*>(&tile.GetMapCaching()), nullptr);
  auto* limited = dynamic_cast<mpl::MapCaching_t*>(&display.GetMapCaching());
  ASSERT_NE(limited, nullptr);
  EXPECT_EQ(limited->GetOpenLimit(), 40u);
}

// The number of answers given before the cancellation picks the stage that stops. Two answers load
// two maps and the third question ends the loading. Seven cover three loads, three rebuild steps
// and the first listener, so exactly one listener hears of the resolution.
TEST_F(MapCaches, CancellingKeepsWhatWasLoadedAndSkipsTheRebuild) {
  struct Case_t {
    int answersBeforeCancel;
    // Tells the stages apart: 201 while loading, 461 while rebuilding, 474 while telling the
    // listeners.
    unsigned line;
    std::size_t loaded;
    std::size_t resolutionNews;
  };
  // Three maps: three questions while loading, three while rebuilding, two
  // while telling the two listeners.
  const Case_t cases[] = {{0, 201, 0, 0}, {2, 201, 2, 0}, {3, 461, 3, 0}, {6, 474, 3, 0}, {7, 474, 3, 1}};
  for (const Case_t& c : cases) {
    map::MapCache_t cache(Factory(), 1);
    RecordingListener_t first, second;
    cache.AddListener(&first);
    cache.AddListener(&second);
    View(1, 3);
    CountdownCancel_t cancel(c.answersBeforeCancel);
    try {
      cache.Update(Topo(), 20, cancel);
      ADD_FAILURE() << c.answersBeforeCancel;
    } catch (const map::RenderAborted_t& e) {
      EXPECT_EQ(e.GetLine(), c.line) << c.answersBeforeCancel;
      EXPECT_TRUE(e.GetMessage().empty());
    }
    // Asks the caching, since maps loaded before the cancellation are kept there even when the
    // rebuild never ran.
    EXPECT_EQ(cache.GetMapCaching().IsEmpty(), c.loaded == 0);
    std::size_t news = 0;
    for (const RecordingListener_t* l : {&first, &second})
      for (const Event_t& e : l->events) news += e.kind == 'L';
    EXPECT_EQ(news, c.resolutionNews) << c.answersBeforeCancel;
    // The next complete update loads only what is missing.
    Update(cache);
    EXPECT_EQ(IdsOf(cache), (std::vector<std::uint32_t>{1, 2, 3}));
    cache.RemoveListener(&first);
    cache.RemoveListener(&second);
  }
}

// Maps 1 and 2 are parked when the view moves to 4. The cancelled update revives map 1 and stops,
// and the complete one must then keep that reference, revive map 2 and open map 3.
TEST_F(MapCaches, ReferencesRevivedByAnUpdateThatEndedEarlyAreNeverMadeTwice) {
  map::MapCache_t cache(Factory(), 0);
  View(1, 2);
  Update(cache);
  const std::vector<mpl::MapReference_t*> held = ReferencesOf(cache);
  View(4, 4);
  Update(cache);
  View(1, 3);
  CountdownCancel_t cancel(1);  // revives map 1, then stops
  EXPECT_THROW(cache.Update(Topo(), 20, cancel), map::RenderAborted_t);
  // Read through GetReferences to see the state exactly as the cancelled update left it.
  ASSERT_EQ(cache.GetReferences().size(), 1u);
  EXPECT_EQ(*cache.GetReferences().begin(), held[0]);
  Update(cache);
  EXPECT_EQ(IdsOf(cache), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(*cache.FindReference(1), held[0]);
  EXPECT_EQ(*cache.FindReference(2), held[1]);
  auto& caching = dynamic_cast<map::MapCachingTile_t&>(cache.GetMapCaching());
  // Three entries for maps 1 to 3: no duplicate of the revived ones, and map 4, which left the
  // view, is not counted.
  EXPECT_EQ(caching.GetSize(), 3u);
}

TEST_F(MapCaches, AnUnreadableMapIsSkippedAndAVanishedMediumEndsTheUpdate) {
  // Map 2 gets a file that is no map and map 4 loses its file. Both are skipped without ending the
  // update, which leaves 1, 3 and 5.
  vdtest::WriteFileBytes(ImagePath(2), std::string(512, 'x'));
  std::filesystem::remove(ImagePath(4));
  {
    map::MapCache_t cache(Factory(), 1);
    RecordingListener_t listener;
    cache.AddListener(&listener);
    View(1, 5);
    Update(cache);
    EXPECT_EQ(IdsOf(cache), (std::vector<std::uint32_t>{1, 3, 5}));
    EXPECT_EQ(listener.events.back(), (Event_t{'L', nullptr, 20}));
    cache.RemoveListener(&listener);
  }
  // A medium that goes away while maps are loaded: the update stops
  // quietly, keeps the maps loaded so far and leaves the set for the next.
  struct Vanishing_t : RecordingListener_t {
    // Records the event first and then throws, so map 3 still counts as added. The exception
    // leaves the listener while the update is loading, which stands in for a medium that
    // disappears.
    void OnMapAdded(mpl::MapReference_t* r) override {
      RecordingListener_t::OnMapAdded(r);
      if (r->GetMapId() == 3) throw fil::FileNotFound_t(__FILE__, __LINE__, L"00000005.img");
    }
  } vanishing;
  map::MapCache_t cache(Factory(), 1);
  cache.AddListener(&vanishing);
  View(1, 5);
  EXPECT_NO_THROW(Update(cache));
  // Maps 1 and 3 were announced. The update ended before map 5 and before the resolution news, so
  // the last event is an added one.
  EXPECT_EQ(vanishing.events.size(), 2u);
  EXPECT_EQ(vanishing.events.back().kind, 'A');
  EXPECT_TRUE(cache.HasMap(1));
  EXPECT_TRUE(cache.HasMap(3));
  EXPECT_FALSE(cache.HasMap(5));
  cache.RemoveListener(&vanishing);
}

TEST_F(MapCaches, ClearResetAndPurge) {
  map::MapCache_t cache(Factory(), 1);
  RecordingListener_t listener;
  cache.AddListener(&listener);
  View(1, 2);
  Update(cache);
  const std::vector<mpl::MapReference_t*> held = ReferencesOf(cache);
  // Left pending on purpose, to show that Clear drops it together with the maps.
  cache.SetPendingUpdate(Topo(), 18);
  listener.events.clear();
  cache.Clear();
  // Clearing sends one event for the whole cache and no removal for each map.
  EXPECT_EQ(listener.events, (std::vector<Event_t>{{'C', nullptr, 0}}));
  EXPECT_TRUE(cache.GetReferences().empty());
  EXPECT_FALSE(cache.HasPendingUpdate());
  EXPECT_TRUE(cache.IsEmpty());
  // The view still wants map 1, but with the pending update gone a reader loads nothing.
  EXPECT_FALSE(cache.HasMap(1));
  // Cleared maps are parked: the next update revives them.
  Update(cache);
  EXPECT_EQ(ReferencesOf(cache), held);

  // Goes further than Clear: it empties the factory's view as well, so the view has to be set
  // again before Purge can show its own effect.
  cache.Reset();
  EXPECT_TRUE(Factory().GetMapsInView().empty());
  EXPECT_TRUE(cache.IsEmpty());
  View(1, 2);
  cache.Purge(kTopo);
  EXPECT_TRUE(Factory().GetMapsInView().empty());
  auto& caching = dynamic_cast<mpl::MapCaching_t&>(cache.GetMapCaching());
  // Purge also lets go of the parked references, which Clear keeps for revival.
  EXPECT_TRUE(caching.GetParked().empty());
  cache.RemoveListener(&listener);
}

TEST_F(MapCaches, EachThreadHasAMapCacheOfItsOwnUntilItEnds) {
  map::MapCache_t* mine = &map::GetThreadMapCache();
  // Counted after this thread's cache was created, so that the cache is part of the baseline.
  const std::size_t withMine = map::GetThreadMapCacheCount();
  EXPECT_EQ(&map::GetThreadMapCache(), mine);
  EXPECT_NE(dynamic_cast<map::MapCachingTile_t*>(&mine->GetMapCaching()), nullptr);
  map::MapCache_t* theirs = nullptr;
  // Worked out inside the other thread, because its cache is gone once it ends. Afterwards the
  // pointer is compared but never followed.
  bool theirsTile = false;
  std::size_t during = 0;
  std::thread other([&] {
    theirs = &map::GetThreadMapCache();
    theirsTile = dynamic_cast<map::MapCachingTile_t*>(&theirs->GetMapCaching()) != nullptr;
    during = map::GetThreadMapCacheCount();
  });
  // The join makes the values written by the thread visible here, and the final count relies on
  // the thread having ended.
  other.join();
  EXPECT_NE(theirs, mine);
  EXPECT_TRUE(theirsTile);
  EXPECT_EQ(during, withMine + 1);
  // The finished thread's cache went with it.
  EXPECT_EQ(map::GetThreadMapCacheCount(), withMine);
}

}  // namespace
