/*
 * Checks a cache that gives each calling thread an object of its own, and the process-wide release
 * of shared map resources. The cache tests count living objects: the cache hands out the object a
 * thread already has, while the object's lifetime follows the thread and not the cache. The
 * release tests first register small functions as release steps and record the order they run in,
 * then release the real icons and waypoint font. Those real releases run in child processes, so
 * that this process keeps its resources for the other tests. Steps and counters are shared by the
 * whole process, so tests put them back or compare with a value read at the start.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/maps/MAP_PerThreadCache.h"
#include "map/render/MAP_VdbImages.h"
#include "map/style/MAP_SharedResources.h"
#include "map/style/MAP_WaypointFont.h"

namespace {

// Counts the objects alive, so that a release shows.
struct CountedObject_t {
  // Shared by the tests of this process, so a test reads it first and checks the difference
  // instead of an absolute number.
  static std::atomic<int> alive;
  int value = 7;
  CountedObject_t() { ++alive; }
  ~CountedObject_t() { --alive; }
  // A copy would lower alive at its end without having raised it.
  CountedObject_t(const CountedObject_t&) = delete;
};
std::atomic<int> CountedObject_t::alive{0};

// Runs body on a thread of its own and waits for its end.
template <class Body>
void OnOwnThread(Body body) {
  // After join the thread's own storage has been destroyed too, so callers can check right away
  // what went with the thread.
  std::thread t(body);
  t.join();
}

TEST(PerThreadCache, EachThreadHasItsOwnObjectUntilItEnds) {
  // This thread keeps the objects of an earlier run until it ends.
  const int before = CountedObject_t::alive.load();
  map::PerThreadCache_t<CountedObject_t> cache;
  CountedObject_t& mine = cache.FindOrCreate();
  EXPECT_EQ(&cache.FindOrCreate(), &mine);
  CountedObject_t* other = nullptr;
  // Both threads hold an object inside this body, hence the count of 2.
  OnOwnThread([&] {
    other = &cache.FindOrCreate();
    EXPECT_EQ(&cache.FindOrCreate(), other);
    EXPECT_EQ(cache.GetCount(), 2u);
  });
  // Only the addresses are compared, as the other object is gone by now. Both objects lived at
  // once, so the addresses had to differ.
  EXPECT_NE(other, &mine);
  // The other thread's object went with its thread.
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(CountedObject_t::alive.load(), before + 1);
}

TEST(PerThreadCache, ClearMakesTheNextRequestCreateAnewButDeletesNothingAThreadStillUses) {
  const int before = CountedObject_t::alive.load();
  map::PerThreadCache_t<CountedObject_t> cache;
  // The handshake between the threads: 1 means the worker has its object, 2 means the cache has
  // been cleared.
  std::atomic<int> step{0};
  std::atomic<bool> sameAfterClear{true};
  std::thread worker([&] {
    CountedObject_t& first = cache.FindOrCreate();
    step = 1;
    while (step != 2) std::this_thread::yield();
    // Cleared meanwhile: the object is still there to draw with.
    first.value = 8;
    // The first object is still alive here, so a new one cannot have been given its address and
    // the comparison is reliable.
    sameAfterClear = &cache.FindOrCreate() == &first;
  });
  while (step != 1) std::this_thread::yield();
  cache.Clear();
  EXPECT_EQ(cache.GetCount(), 0u);
  // The cache lists nothing, yet the worker's object lives: Clear drops the entry and not the
  // object.
  EXPECT_EQ(CountedObject_t::alive.load(), before + 1);
  // Must come before join, as the worker spins until it sees 2.
  step = 2;
  worker.join();
  EXPECT_FALSE(sameAfterClear.load());
  // The worker made two objects, one before and one after Clear, and both went when it ended.
  EXPECT_EQ(CountedObject_t::alive.load(), before);
}

TEST(PerThreadCache, ManyThreadsAtOnceEachGetOneObject) {
  map::PerThreadCache_t<CountedObject_t> cache;
  std::vector<std::thread> threads;
  std::atomic<int> mismatches{0};
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      // Each thread compares its 200 later requests with its own first one, so an object mixed up
      // between threads shows as a mismatch.
      CountedObject_t* first = &cache.FindOrCreate();
      for (int k = 0; k < 200; ++k) {
        if (&cache.FindOrCreate() != first) ++mismatches;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
  // This thread asked for nothing, and the eight entries went with their threads.
  EXPECT_EQ(cache.GetCount(), 0u);
}

struct FailingObject_t {
  FailingObject_t() { throw std::runtime_error("no resources"); }
};

// The constructor's exception passes through FindOrCreate, and no half-made entry may be counted
// afterwards.
TEST(PerThreadCache, AFailingConstructionLeavesTheCacheAsItWas) {
  map::PerThreadCache_t<FailingObject_t> cache;
  EXPECT_THROW(cache.FindOrCreate(), std::runtime_error);
  EXPECT_EQ(cache.GetCount(), 0u);
}

TEST(PerThreadCache, ACacheThatGoesBeforeItsThreadsIsNoHarmToThem) {
  const int before = CountedObject_t::alive.load();
  OnOwnThread([&] {
    {
      map::PerThreadCache_t<CountedObject_t> cache;
      cache.FindOrCreate();
    }
    // The thread still holds its object; it goes at the thread's end.
    EXPECT_EQ(CountedObject_t::alive.load(), before + 1);
  });
  EXPECT_EQ(CountedObject_t::alive.load(), before);
}

TEST(SharedResources, StepsRunInTheirOrderAndOnlyTheLastOnesFailureReachesTheCaller) {
  // The steps this process had, back at the end.
  std::vector<std::function<void()>> had;
  for (int s = 0; s < map::kSharedResourceCount; ++s) {
    // Setting a step returns the one it replaces, so this loop empties the slots and saves their
    // contents at once.
    had.push_back(map::SetSharedResourceRelease(static_cast<map::SharedResource_t>(s), nullptr));
  }
  std::string order;
  const auto step = [&](char c) { return [&order, c] { order += c; }; };
  // The steps are registered out of order on purpose: 7, 1, 5, 2, 6 must still run as 1, 2, 5, 6,
  // 7.
  map::SetSharedResourceRelease(map::kReleaseOverlayCache, step('7'));
  map::SetSharedResourceRelease(map::kReleaseTileFactory, step('1'));
  // Notes its turn before it throws, so the order shows both that it ran and that 6 and 7
  // followed.
  map::SetSharedResourceRelease(map::kReleaseWaypointFont, [&] {
    order += '5';
    throw std::runtime_error("font");
  });
  map::SetSharedResourceRelease(map::kReleaseImageListCache, step('2'));
  map::SetSharedResourceRelease(map::kReleaseLayerFactory, step('6'));
  map::ReleaseSharedResources();
  EXPECT_EQ(order, "1256" "7");

  order.clear();
  // The other steps are still registered from the first round, as a release does not use them up.
  map::SetSharedResourceRelease(map::kReleaseOverlayCache, [&] {
    order += '7';
    throw std::runtime_error("overlays");
  });
  EXPECT_THROW(map::ReleaseSharedResources(), std::runtime_error);
  EXPECT_EQ(order, "1256" "7");
  // The test's steps refer to its local order string, so they must be gone before it returns.
  for (int s = 0; s < map::kSharedResourceCount; ++s) {
    map::SetSharedResourceRelease(static_cast<map::SharedResource_t>(s), had[std::size_t(s)]);
  }
}

// The release is for good, so it runs in a child process of its own.
int ReleaseUserDataIconsAndWaypointFont() {
  map::VdbImages_t& icons = map::VdbImages_t::Instance();
  map::WaypointFont_t& font = map::WaypointFont_t::Instance();
  icons.GetArrow();
  font.GetFont();
  map::ReleaseSharedResources();
  int failures = 0;
  try {
    icons.GetArrow();
  } catch (const glo::Assert_t&) {
    failures |= 1;
  }
  try {
    font.GetFont();
  } catch (const glo::Assert_t&) {
    failures |= 2;
  }
  return failures == 3 ? 0 : 1;
}

TEST(SharedResources, TheUserDataIconsAndTheWaypointFontAreReleasedInTheirTurn) {
  // In this style the child starts the test program afresh and runs it up to the death test,
  // instead of going on from a fork of a process that has had threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ReleaseUserDataIconsAndWaypointFont()), ::testing::ExitedWithCode(0), "");
}

// A program that starts a second main frame after the first one's end: the
// process-wide icons and font are back at their next use.
int ReleaseThenUseAgain() {
  // Unlike the function above, this one asks Instance() again after the release and holds no
  // earlier reference.
  map::VdbImages_t::Instance().GetArrow();
  map::WaypointFont_t::Instance().GetFont();
  map::ReleaseSharedResources();
  int failures = 0;
  try {
    if (map::VdbImages_t::Instance().GetArrow().GetWidth() != 16) failures |= 1;
  } catch (const glo::Assert_t&) {
    failures |= 1;
  }
  try {
    if (map::WaypointFont_t::Instance().GetFont() == nullptr) failures |= 2;
  } catch (const glo::Assert_t&) {
    failures |= 2;
  }
  // Here the bits mark what did not come back, so 0 is success, 1 the icons, 2 the font and 3
  // both.
  return failures;
}

TEST(SharedResources, TheUserDataIconsAndTheWaypointFontComeBackAtTheirNextUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(ReleaseThenUseAgain()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
