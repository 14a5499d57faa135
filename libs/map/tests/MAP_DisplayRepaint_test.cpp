#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "glo/GLO_Exception.h"
#include "map/display/MAP_DisplayRepaint.h"

namespace {

// A window timer on a clock of the test's own: start kills a running timer
// and starts a one-shot one, restart keeps a running timer of the same
// interval, a one-shot timer stops after its first tick.
class FakeWindowTimer_t : public win::CallbackTimerIntf_t {
 public:
  void SetReceiver(win::TimerEventIntf_t* receiver) override { m_receiver = receiver; }
  void StartTimer(std::uint32_t ms) override { Set(ms, true); }
  void RestartTimer(std::uint32_t ms) override {
    if (m_running && m_interval == ms) return;
    Set(ms, false);
  }
  void StopTimer() override { m_running = false; }

  // Moves the clock on to at, ticking on the way.
  void RunUntil(std::uint32_t at) {
    while (m_running && m_due <= at) {
      m_now = m_due;
      if (m_oneShot) {
        m_running = false;
      } else {
        m_due += m_interval;
      }
      if (m_receiver != nullptr) m_receiver->OnTimer();
    }
    m_now = at;
  }
  bool IsRunning() const { return m_running; }

 private:
  void Set(std::uint32_t ms, bool oneShot) {
    m_running = true;
    m_interval = ms;
    m_oneShot = oneShot;
    m_due = m_now + ms;
  }
  win::TimerEventIntf_t* m_receiver = nullptr;
  std::uint32_t m_now = 0;
  bool m_running = false;
  bool m_oneShot = false;
  std::uint32_t m_interval = 0;
  std::uint32_t m_due = 0;
};

struct CountingMapListener_t : map::MapListener_t {
  std::vector<int>* repaintsSeen = nullptr;
  const int* repaints = nullptr;
  void OnMapComplete() override { repaintsSeen->push_back(*repaints); }
};

// A display's repaint part over the fake timer, counting repaints.
struct RepaintRig_t : win::TimerEventIntf_t {
  FakeWindowTimer_t timer;
  int repaints = 0;
  map::DisplayRepaint_t repaint{[this] { return &timer; }, [this] { ++repaints; }};
  std::vector<int> completions;  // the repaint count when the listener heard
  CountingMapListener_t listener;
  RepaintRig_t() {
    timer.SetReceiver(this);
    listener.repaintsSeen = &completions;
    listener.repaints = &repaints;
    repaint.AddMapListener(&listener);
  }
  void OnTimer() override { repaint.OnTimer(); }
  void Report(std::uint32_t at, std::int32_t percent) {
    timer.RunUntil(at);
    repaint.OnAssemblyProgress(1, 20, percent);
  }
};

TEST(DisplayRepaint, ProgressRepaintsAtMostEvery150MillisecondsAndOnlyAfterNews) {
  RepaintRig_t rig;
  rig.Report(0, 30);
  rig.Report(40, 60);
  rig.Report(100, 90);  // keeps the running timer: the tick stays at 150
  rig.timer.RunUntil(149);
  EXPECT_EQ(rig.repaints, 0);
  rig.timer.RunUntil(150);
  EXPECT_EQ(rig.repaints, 1);
  // Further ticks without news repaint nothing.
  rig.timer.RunUntil(600);
  EXPECT_EQ(rig.repaints, 1);
  rig.Report(610, 95);
  rig.timer.RunUntil(750);
  EXPECT_EQ(rig.repaints, 2);
  EXPECT_FALSE(rig.repaint.IsComplete());
  EXPECT_TRUE(rig.completions.empty());
}

TEST(DisplayRepaint, ACompletePictureTellsTheListenersAtOnceAndRepaintsFiveMillisecondsLater) {
  RepaintRig_t rig;
  rig.Report(0, 40);
  rig.Report(20, 100);
  EXPECT_EQ(rig.completions, (std::vector<int>{0}));  // before any repaint
  EXPECT_TRUE(rig.repaint.IsComplete());
  rig.timer.RunUntil(24);
  EXPECT_EQ(rig.repaints, 0);
  rig.timer.RunUntil(25);
  EXPECT_EQ(rig.repaints, 1);
  // One shot: no more ticks.
  EXPECT_FALSE(rig.timer.IsRunning());
  rig.timer.RunUntil(1000);
  EXPECT_EQ(rig.repaints, 1);
}

TEST(DisplayRepaint, ZeroChangesOnlyTheFlagsAndFiftyAfterAHundredIsIncompleteAgain) {
  RepaintRig_t rig;
  rig.Report(0, 100);
  rig.timer.RunUntil(10);
  ASSERT_EQ(rig.repaints, 1);
  rig.repaint.OnAssemblyProgress(0, 17, 0);
  EXPECT_FALSE(rig.repaint.IsComplete());
  EXPECT_FALSE(rig.repaint.HasDetailMaps());
  EXPECT_EQ(rig.repaint.GetMapResolution(), 17);
  EXPECT_FALSE(rig.timer.IsRunning());
  rig.timer.RunUntil(1000);
  EXPECT_EQ(rig.repaints, 1);
  EXPECT_EQ(rig.completions.size(), 1u);

  rig.Report(1000, 100);
  EXPECT_TRUE(rig.repaint.IsComplete());
  rig.Report(1001, 50);
  EXPECT_FALSE(rig.repaint.IsComplete());
  rig.Report(1002, 100);
  EXPECT_TRUE(rig.repaint.IsComplete());
  EXPECT_EQ(rig.completions.size(), 3u);
}

TEST(DisplayRepaint, DrawnDetailIsKeptAtItsMostAndWithoutATimerNothingFails) {
  int repaints = 0;
  map::DisplayRepaint_t repaint([] { return nullptr; }, [&] { ++repaints; });
  repaint.OnAssemblyProgress(0, 18, 60);
  repaint.ReportDrawnDetail(1, 16);
  EXPECT_TRUE(repaint.HasDetailMaps());
  EXPECT_EQ(repaint.GetMapResolution(), 18);
  repaint.ReportDrawnDetail(0, 22);
  EXPECT_TRUE(repaint.HasDetailMaps());
  EXPECT_EQ(repaint.GetMapResolution(), 22);
  // The next report replaces both.
  repaint.OnAssemblyProgress(0, 12, 100);
  EXPECT_FALSE(repaint.HasDetailMaps());
  EXPECT_EQ(repaint.GetMapResolution(), 12);
  repaint.OnTimer();
  EXPECT_EQ(repaints, 1);

  EXPECT_THROW(repaint.AddMapListener(nullptr), glo::Assert_t);
  EXPECT_THROW(repaint.RemoveMapListener(nullptr), glo::Assert_t);
  CountingMapListener_t unknown;
  repaint.RemoveMapListener(&unknown);
}

}  // namespace
