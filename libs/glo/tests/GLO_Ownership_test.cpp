#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <utility>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "glo/GLO_AutoPtr.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_SmartPtr.h"

namespace {

// Counts its live instances, so tests see exactly when one is destroyed.
struct Counted_t : glo::RefCounter_t {
  explicit Counted_t(int& live, int value = 0) : live(live), value(value) { ++live; }
  ~Counted_t() override { --live; }
  int& live;
  int value;
  glo::SmartPtr_t<Counted_t> next;
};

template <class F>
void ExpectAssertAt(F f, const char* file, unsigned line) {
  try {
    f();
    ADD_FAILURE() << "no glo::Assert_t";
  } catch (const glo::Assert_t& e) {
    EXPECT_EQ(e.GetSourceFile(), file);
    EXPECT_EQ(e.GetLine(), line);
  }
}

TEST(SmartPtr, LastReleaseDeletes) {
  int live = 0;
  auto* raw = new Counted_t(live);
  EXPECT_EQ(raw->GetRefCount(), 0);
  {
    glo::SmartPtr_t<Counted_t> a(raw);
    EXPECT_EQ(raw->GetRefCount(), 1);
    {
      glo::SmartPtr_t<Counted_t> b(a);
      glo::SmartPtr_t<const Counted_t> c(b);
      EXPECT_EQ(raw->GetRefCount(), 3);
    }
    EXPECT_EQ(raw->GetRefCount(), 1);
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);
}

TEST(SmartPtr, AssigningTheHeldPointerChangesNothing) {
  int live = 0;
  glo::SmartPtr_t<Counted_t> a(new Counted_t(live));
  Counted_t* raw = a.Get();
  a = raw;
  const auto& same = a;
  a = same;
  EXPECT_EQ(raw->GetRefCount(), 1);
  EXPECT_EQ(live, 1);
}

TEST(SmartPtr, ReassignDropsTheOldObject) {
  int live = 0;
  glo::SmartPtr_t<Counted_t> a(new Counted_t(live, 1));
  glo::SmartPtr_t<Counted_t> b(new Counted_t(live, 2));
  a = b;
  EXPECT_EQ(live, 1);
  EXPECT_EQ(a->value, 2);
  EXPECT_EQ(b->GetRefCount(), 2);
  a = nullptr;
  EXPECT_TRUE(a.IsNull());
  EXPECT_EQ(b->GetRefCount(), 1);
}

TEST(SmartPtr, StepsAlongAChainWhoseOnlyHolderIsReleased) {
  // p = p->next: the node being dropped holds the only other reference to
  // its successor.
  int live = 0;
  glo::SmartPtr_t<Counted_t> p(new Counted_t(live, 1));
  p->next = new Counted_t(live, 2);
  p->next->next = new Counted_t(live, 3);
  p = p->next;
  EXPECT_EQ(p->value, 2);
  p = p->next;
  EXPECT_EQ(p->value, 3);
  EXPECT_EQ(live, 1);
}

TEST(SmartPtr, EmptyAccessAssertsAtItsCheckLocation) {
  glo::SmartPtr_t<Counted_t> empty;
  ExpectAssertAt([&] { (void)empty->value; }, "GLO_SmartPtr", 105);
  ExpectAssertAt([&] { (void)(*empty).value; }, "GLO_SmartPtr", 119);
  ExpectAssertAt([&] { (void)empty.GetRef(); }, "GLO_SmartPtr", 119);
  EXPECT_EQ(empty.Get(), nullptr);
  EXPECT_FALSE(empty);
}

struct Throwing_t : glo::RefCounter_t {
  ~Throwing_t() noexcept(false) override { throw std::runtime_error("failing destructor"); }
};

TEST(SmartPtr, DestructorSwallowsTheFailureOfTheReleasedObject) {
  EXPECT_NO_THROW({ glo::SmartPtr_t<Throwing_t> p(new Throwing_t); });
}

TEST(SmartPtr, CountsStayExactUnderConcurrentCopies) {
  int live = 0;
  glo::SmartPtr_t<Counted_t> shared(new Counted_t(live));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) glo::SmartPtr_t<Counted_t> copy(shared);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(live, 1);
}

struct Base_t {
  virtual ~Base_t() = default;
};
struct Derived_t : Base_t {
  explicit Derived_t(int& live) : live(live) { ++live; }
  ~Derived_t() override { --live; }
  int& live;
};

TEST(AutoPtr, OwnsAndHandsOwnershipOn) {
  int live = 0;
  {
    glo::AutoPtr_t<Base_t> a(new Derived_t(live));
    glo::AutoPtr_t<Base_t> b(a);  // the copy takes the object
    EXPECT_TRUE(a.IsNull());
    EXPECT_FALSE(b.IsNull());
    EXPECT_EQ(live, 1);
    b.Reset(b.Get());  // resetting to the held object keeps it
    EXPECT_EQ(live, 1);
    b.Reset(new Derived_t(live));
    EXPECT_EQ(live, 1);
  }
  EXPECT_EQ(live, 0);  // deleted through the virtual destructor
}

TEST(AutoPtr, EmptyAccessAssertsAtItsCheckLocation) {
  glo::AutoPtr_t<int> empty;
  ExpectAssertAt([&] { (void)*empty; }, "GLO_AutoPtr", 138);
  struct S {
    int x;
  };
  glo::AutoPtr_t<S> s;
  ExpectAssertAt([&] { (void)s->x; }, "GLO_AutoPtr", 151);
  EXPECT_EQ(empty.Get(), nullptr);
}

TEST(Optional, HoldsACopyOrNothing) {
  glo::Optional_t<std::wstring> o;
  EXPECT_FALSE(o.IsSet());
  ExpectAssertAt([&] { (void)o.Get(); }, "GLO_Optional", 106);
  o = std::wstring(L"a");
  glo::Optional_t<std::wstring> copy(o);
  copy.Get() += L"b";
  EXPECT_EQ(o.Get(), L"a");
  EXPECT_EQ(copy.Get(), L"ab");
  o.Reset();
  EXPECT_FALSE(o.IsSet());
}

TEST(Optional, SetKeepsTheHeapCell) {
  glo::Optional_t<int> o(1);
  const int* cell = &o.Get();
  o.Set(2);
  EXPECT_EQ(&o.Get(), cell);
  glo::Optional_t<int> other(3);
  o = other;
  EXPECT_EQ(&o.Get(), cell);
  EXPECT_EQ(o.Get(), 3);
}

// A value handed over whole keeps its own storage: a text megabytes long is
// not copied on its way into an optional, empty or holding a value.
TEST(Optional, TakesOverAValueHandedWhole) {
  const auto longText = [] { return std::wstring(4096, L'x'); };
  std::wstring text = longText();
  const wchar_t* storage = text.data();
  glo::Optional_t<std::wstring> made(std::move(text));
  EXPECT_EQ(made.Get().data(), storage);
  for (const bool holding : {false, true}) {
    glo::Optional_t<std::wstring> o;
    if (holding) o.Set(L"held");
    std::wstring value = longText();
    storage = value.data();
    o.Set(std::move(value));
    EXPECT_EQ(o.Get().data(), storage) << holding;
    EXPECT_EQ(o.Get(), longText()) << holding;
  }
}

TEST(Optional, AssigningAnEmptyOptionalFreesTheValue) {
  glo::Optional_t<int> o(1);
  const glo::Optional_t<int> empty;
  o = empty;
  EXPECT_FALSE(o.IsSet());
  const auto& same = o;
  o = same;
  EXPECT_FALSE(o.IsSet());
}

TEST(Optional, NestsAndCompares) {
  glo::Optional_t<glo::Optional_t<int>> nested{glo::Optional_t<int>{}};
  EXPECT_TRUE(nested.IsSet());
  EXPECT_FALSE(nested.Get().IsSet());
  EXPECT_TRUE(glo::Optional_t<int>() == glo::Optional_t<int>());
  EXPECT_TRUE(glo::Optional_t<int>(4) == glo::Optional_t<int>(4));
  EXPECT_FALSE(glo::Optional_t<int>(4) == glo::Optional_t<int>());
  static_assert(sizeof(glo::Optional_t<char>) == sizeof(glo::Optional_t<std::wstring>));
}

TEST(Optional, CellsOfSmallValuesPassBetweenThreads) {
  // More cells than one slab holds, made in one thread, read, changed and
  // dropped in another, then made again there from the freed cells; the
  // values never mix and every cell suits its type's alignment.
  constexpr int kCount = 20000;
  std::vector<glo::Optional_t<double>> made;
  std::vector<glo::Optional_t<std::uint8_t>> bytes;
  std::thread maker([&] {
    for (int i = 0; i < kCount; ++i) {
      made.emplace_back(i + 0.5);
      bytes.emplace_back(static_cast<std::uint8_t>(i));
    }
  });
  maker.join();
  bool allGood = true;
  std::thread user([&] {
    for (int i = 0; i < kCount; ++i) {
      allGood = allGood && made[i].Get() == i + 0.5 && bytes[i].Get() == static_cast<std::uint8_t>(i);
      allGood = allGood && reinterpret_cast<std::uintptr_t>(&made[i].Get()) % alignof(double) == 0;
    }
    for (int i = 0; i < kCount; i += 2) made[i].Reset();
    bytes.clear();
    std::vector<glo::Optional_t<std::int64_t>> again;
    for (int i = 0; i < kCount; ++i) again.emplace_back(-i);
    for (int i = 0; i < kCount; ++i) allGood = allGood && again[i].Get() == -i;
    for (int i = 1; i < kCount; i += 2) allGood = allGood && made[i].Get() == i + 0.5;
  });
  user.join();
  EXPECT_TRUE(allGood);
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(made[i].IsSet(), i % 2 == 1);
}

TEST(Optional, ThreadsThatEndLeaveTheirCellsToLaterOnes) {
  if (!glo::impl::kCellPool) GTEST_SKIP() << "cells come from the general heap in this build";
  const auto burst = [] {
    std::vector<glo::Optional_t<double>> values;
    for (int i = 0; i < 1000; ++i) values.emplace_back(i);
  };
  std::thread(burst).join();
  const std::size_t before = glo::impl::CountSlabs();
  for (int t = 0; t < 200; ++t) std::thread(burst).join();
  EXPECT_LE(glo::impl::CountSlabs(), before + 1);
}

// Values i + 0.25 for i below count, made by each of that many threads at once.
std::vector<std::vector<glo::Optional_t<double>>> MakeInWorkers(int workers, int count) {
  std::vector<std::vector<glo::Optional_t<double>>> made(workers);
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w)
    threads.emplace_back([&made, w, count] {
      for (int i = 0; i < count; ++i) made[w].emplace_back(i + 0.25);
    });
  for (std::thread& t : threads) t.join();
  return made;
}

// The document reader's shape: worker threads started for one read make the
// values, the thread that drops the document frees them all, and the next
// read's new workers make as many again. Swept over the number of workers;
// the cells freed by the dropping thread must serve the later workers, so
// the slabs stop growing after the first rounds.
TEST(Optional, CellsFreedByOneThreadServeLaterWorkers) {
  if (!glo::impl::kCellPool) GTEST_SKIP() << "cells come from the general heap in this build";
  constexpr int kPerWorker = 30000;  // several slabs' worth
  for (const int workers : {1, 2, 3}) {
    std::size_t afterWarmUp = 0;
    for (int round = 0; round < 12; ++round) {
      std::vector<std::vector<glo::Optional_t<double>>> made = MakeInWorkers(workers, kPerWorker);
      bool allGood = true;
      for (int w = 0; w < workers; ++w)
        for (int i = 0; i < kPerWorker; ++i) allGood = allGood && made[w][i].Get() == i + 0.25;
      EXPECT_TRUE(allGood) << workers << " workers, round " << round;
      made.clear();
      if (round == 1) afterWarmUp = glo::impl::CountSlabs();
    }
    EXPECT_LE(glo::impl::CountSlabs(), afterWarmUp + 2) << workers << " workers";
  }
}

// The 64-byte lines on which the set values of more than one of these
// holders lie, each holder the values one thread made.
int CountSharedLines(const std::vector<const std::vector<glo::Optional_t<double>>*>& holders) {
  std::vector<std::pair<std::uintptr_t, std::size_t>> lines;
  for (std::size_t h = 0; h < holders.size(); ++h)
    for (const auto& value : *holders[h])
      if (value.IsSet()) lines.emplace_back(reinterpret_cast<std::uintptr_t>(&value.Get()) / 64, h);
  std::sort(lines.begin(), lines.end());
  int shared = 0;
  for (std::size_t i = 1; i < lines.size(); ++i)
    shared += lines[i].first == lines[i - 1].first && lines[i].second != lines[i - 1].second;
  return shared;
}

// Workers that run at once after a drop take cells that share no cache line,
// so neither writes on a line the other is writing.
TEST(Optional, WorkersTakingFreedCellsShareNoCacheLine) {
  if (!glo::impl::kCellPool) GTEST_SKIP() << "cells come from the general heap in this build";
  constexpr int kPerWorker = 30000;
  constexpr int kWorkers = 3;
  for (int round = 0; round < 4; ++round) {
    const std::vector<std::vector<glo::Optional_t<double>>> made = MakeInWorkers(kWorkers, kPerWorker);
    std::vector<const std::vector<glo::Optional_t<double>>*> holders;
    for (const auto& worker : made) holders.push_back(&worker);
    EXPECT_EQ(CountSharedLines(holders), 0) << "round " << round;
  }
}

// One interleaving spelled out, in a process of its own so that the pool
// starts empty: worker A takes `taken` cells and ends while worker B runs
// on; B has used up the cells it holds and takes more, which come first from
// what A left. With fromFreedLines this thread first frees every other line
// of two slabs' worth of cells, so that A's cells come from those lines,
// else from a slab of A's own. A's cells are still in use, so neither the
// untouched rest of its slab nor the unused rest of the lines it was handed
// may come to B part of a line. Returns the lines shared, A's, B's and this
// thread's cells counted together.
int CountLinesSharedAfterAWorkerEnds(bool fromFreedLines, int taken) {
  using Values_t = std::vector<glo::Optional_t<double>>;
  Values_t held, a, b;
  if (fromFreedLines) {
    for (int i = 0; i < 2 * 4096; ++i) held.emplace_back(0.5);
    for (std::size_t i = 0; i < held.size(); i += 8)
      for (std::size_t k = i; k < i + 4; ++k) held[k].Reset();
    glo::impl::HandBackCells();
  }
  std::latch aTook(1), bUsedUp(1), aEnded(1);
  std::thread workerA([&] {
    for (int i = 0; i < taken; ++i) a.emplace_back(i + 0.25);
    aTook.count_down();
    bUsedUp.wait();
  });
  aTook.wait();
  std::thread workerB([&] {
    const glo::impl::CellCache_t& cache = glo::impl::t_cellCache;
    b.emplace_back(-1.0);
    while (cache.free != nullptr || cache.next != cache.end) b.emplace_back(-1.0);
    bUsedUp.count_down();
    aEnded.wait();
    for (int i = 0; i < 64; ++i) b.emplace_back(-2.0);
  });
  workerA.join();
  aEnded.count_down();
  workerB.join();
  const int shared = CountSharedLines({&held, &a, &b});
  if (shared != 0)
    std::fprintf(stderr, "%s, A took %d: %d lines shared\n", fromFreedLines ? "freed lines" : "own slab", taken,
                 shared);
  return shared;
}

// Swept over where A's cells come from and how far into a line A got.
TEST(Optional, WorkerRunningOnSharesNoCacheLineWithOneThatEnded) {
  if (!glo::impl::kCellPool) GTEST_SKIP() << "cells come from the general heap in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const bool fromFreedLines : {false, true})
    for (const int taken : {1, 2, 3, 4, 5, 7})
      EXPECT_EXIT(std::exit(std::min(CountLinesSharedAfterAWorkerEnds(fromFreedLines, taken), 100)),
                  ::testing::ExitedWithCode(0), "")
          << (fromFreedLines ? "freed lines, " : "own slab, ") << "A took " << taken;
}

TEST(NonCopyable, ForbidsCopies) {
  struct File_t : glo::NonCopyable_t {};
  static_assert(!std::is_copy_constructible_v<File_t>);
  static_assert(!std::is_copy_assignable_v<File_t>);
  static_assert(std::is_default_constructible_v<File_t>);
}

}  // namespace
