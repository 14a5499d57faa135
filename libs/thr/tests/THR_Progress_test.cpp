#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "thr/THR_CancelRequested.h"
#include "thr/THR_Progress.h"
#include "win/WIN_Event.h"

namespace {

TEST(Progress, PercentagesRoundHalfAwayFromZero) {
  struct Case {
    unsigned position, total;
    int percent;
  } cases[] = {{2, 3, 67}, {1, 8, 13}, {0, 0, 0}, {5, 5, 100}, {1, 3, 33}};
  for (const auto& c : cases) {
    thr::Progress_t p(c.total, c.position);
    EXPECT_EQ(p.GetPercent(), c.percent) << c.position << " of " << c.total;
  }
}

TEST(Progress, PositionsClampToTheTotal) {
  thr::Progress_t p(10, 0);
  p.SetPosition(25);
  EXPECT_EQ(p.GetPosition(), 10u);
  p.SetTotal(4, false);  // below the position: the position stands
  EXPECT_EQ(p.GetTotal(), 10u);
  p.SetTotal(20, false);
  p.Advance(0xFFFFFFFFu);
  EXPECT_EQ(p.GetPosition(), 20u);
  thr::Progress_t empty(0, 0);
  empty.Advance(1);
  EXPECT_EQ(empty.GetPosition(), 0u);
  EXPECT_EQ(empty.GetExactPercent(), 0.0);
  thr::Progress_t start(3, 9);
  EXPECT_EQ(start.GetPosition(), 3u);
}

struct CountingProgress_t : thr::Progress_t {
  using Progress_t::Progress_t;
  int changes = 0;
  void OnChanged() override { ++changes; }
};

TEST(Progress, NotificationsFollowTheOperations) {
  CountingProgress_t p(10, 0);
  p.SetPosition(1);
  p.Advance(1);
  p.SetTotal(20, false);
  EXPECT_EQ(p.changes, 2);
  p.SetTotal(30, true);
  EXPECT_EQ(p.changes, 3);
}

enum class Phase_t { kErase, kWrite };

TEST(PhasedProgress, SetPhaseRestartsThePositionAndSignalsOnce) {
  thr::PhasedProgress_t<Phase_t> p(10, Phase_t::kErase, 4);
  win::Event_t changed(false, false);
  changed.Duplicate(p.GetPhaseChangedEvent());
  EXPECT_FALSE(changed.Wait(0));
  p.SetPhase(Phase_t::kErase, 50);  // the same phase again still counts
  EXPECT_EQ(p.GetPosition(), 0u);
  EXPECT_EQ(p.GetTotal(), 50u);
  EXPECT_EQ(p.GetPhase(), Phase_t::kErase);
  EXPECT_TRUE(changed.Wait(0));
  EXPECT_FALSE(changed.Wait(0));
  p.SetPhase(Phase_t::kWrite, 5);
  EXPECT_EQ(p.GetPhase(), Phase_t::kWrite);
}

TEST(PhasedProgress, RemainingTimeIsEmptyBeforeAnyProgress) {
  thr::PhasedProgress_t<Phase_t> p(10, Phase_t::kErase, 0);
  EXPECT_EQ(p.GetRemainingTimeText(), L"");
  EXPECT_EQ(thr::FormatRemainingTime(5000, 0.0), L"");
}

TEST(PhasedProgress, RemainingTimeFromElapsedAndShare) {
  // Half done in 30 s: 30 s to go. A quarter done in 45 s: 135 s to go,
  // which reads as 3 minutes (the minutes are rounded up).
  EXPECT_EQ(thr::FormatRemainingTime(30000, 50.0), L"30 second(s)");
  EXPECT_EQ(thr::FormatRemainingTime(45000, 25.0), L"3 minute(s)");
  EXPECT_EQ(thr::FormatRemainingTime(999, 100.0), L"0 second(s)");
}

TEST(Task, StopEventStartsUnsignalled) {
  struct Nothing_t : thr::Task_t {
    void Run() override {}
  } task;
  EXPECT_EQ(win::WaitForSingleObject(task.GetStopEvent(), 0), win::WAIT_TIMEOUT);
  thr::Task_t::TaskAborted_t aborted(__FILE__, __LINE__);
  EXPECT_TRUE(aborted.GetMessage().empty());
}

TEST(AbortSignaledFunctor, WaitAnyResultPairs) {
  win::Event_t abort(true, false);
  win::Event_t a(true, false), b(true, false);
  thr::AbortSignaledFunctor_t f(abort.Get());
  using R = thr::WaitResult_t;
  EXPECT_EQ(f.WaitAny({a.Get(), b.Get()}, 0), (R{R::kTimedOut, 0}));
  b.Set();
  EXPECT_EQ(f.WaitAny({a.Get(), b.Get()}, 0), (R{R::kSignalled, 1}));
  b.Reset();
  abort.Set();
  EXPECT_EQ(f.WaitAny({a.Get(), b.Get()}, win::INFINITE), (R{R::kCancelled, 0}));
  EXPECT_EQ(f.Sleep(win::INFINITE), (R{R::kCancelled, 0}));
  EXPECT_TRUE(f.IsRequested());
}

TEST(AbortSignaledFunctor, CopiesShareTheEvent) {
  win::Event_t abort(true, false);
  thr::AbortSignaledFunctor_t f(abort.Get());
  auto observer = f.CloneConst();
  auto full = f.Clone();
  abort.Close();  // the functors hold their own handles
  EXPECT_FALSE(observer->IsRequested());
  full->Signal();
  EXPECT_TRUE(observer->IsRequested());
  EXPECT_TRUE(f.IsRequested());
  f.Reset();
  EXPECT_FALSE(full->IsRequested());
}

TEST(CancelRequestedFunctor, PlainFlagWaitsOnTheHandlesOnly) {
  thr::CancelRequestedFunctor_t f;
  win::Event_t a(true, false), b(true, true);
  using R = thr::WaitResult_t;
  f.Signal();
  EXPECT_EQ(f.WaitAny({a.Get()}, 0), (R{R::kTimedOut, 0}));
  EXPECT_EQ(f.WaitAny({a.Get(), b.Get()}, 0), (R{R::kSignalled, 1}));
  EXPECT_EQ(f.Sleep(0), (R{R::kTimedOut, 0}));
  EXPECT_NO_THROW(thr::Delay(0, f));  // the flag does not shorten a delay
}

TEST(CancelRequestedFunctor, APlainFlagDoesNotShortenANonZeroDelay) {
  // The plain flag is polled by the work between steps; a delay runs its full
  // length even when the flag is already set.
  thr::CancelRequestedFunctor_t f;
  f.Signal();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_NO_THROW(thr::Delay(80, f));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(75));
}

TEST(CancelRequestedFunctor, CloneOfAPlainFlagIsIndependent) {
  thr::CancelRequestedFunctor_t f;
  auto clone = f.Clone();
  clone->Signal();
  EXPECT_TRUE(clone->IsRequested());
  EXPECT_FALSE(f.IsRequested());
  auto constClone = f.CloneConst();
  f.Signal();
  EXPECT_FALSE(constClone->IsRequested());
}

TEST(CancelRequestedFunctor, FlagSetOnOneThreadIsSeenOnAnother) {
  thr::CancelRequestedFunctor_t f;
  std::atomic<bool> polling{false};
  std::thread worker([&] {
    polling = true;
    while (!f.IsRequested()) {
    }
  });
  while (!polling) {
  }
  f.Signal();
  worker.join();
  EXPECT_TRUE(f.IsRequested());
  f.Reset();
  EXPECT_FALSE(f.IsRequested());
}

TEST(Delay, CancellationEndsTheOperationQuietly) {
  win::Event_t abort(true, true);
  thr::AbortSignaledFunctor_t f(abort.Get());
  EXPECT_THROW(thr::Delay(win::INFINITE, f), glo::Terminate_t);
  abort.Reset();
  EXPECT_NO_THROW(thr::Delay(0, f));
}

}  // namespace
