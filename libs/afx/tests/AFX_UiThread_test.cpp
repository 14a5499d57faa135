/*
 * Checks the life of a worker thread: starting it, asking it to stop through an event, giving up
 * after a bound, and reporting what it throws. Stopping is cooperative, so a worker that does not
 * look at its stop event runs on, and what it uses must outlive the object that started it. The
 * tests therefore share results through a counted, atomic job and order the threads with events
 * instead of sleeping. The last test joins the parts, with a worker calling an object on a user
 * interface loop by way of messages to a window.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "afx/AFX_UiThread.h"
#include "dio/DIO_Proxy.h"
#include "dio/pc/DIO_UiLoopThread.h"
#include "err/ERR_RecordingReporter.h"
#include "win/WIN_ThreadQueue.h"

namespace {

// A short stand-in for the 3000 ms bound: long enough to matter, never slept.
constexpr unsigned kShortLimit = 20;

// Held by shared pointer in both the test and the thread, so either may finish first. The state is
// atomic because the two threads read and write it.
struct Job_t {
  std::atomic<int> state{0};
};

TEST(UiThread, StopReturnsWhenAWorkerThatWatchesItsStopEventEnds) {
  auto job = std::make_shared<Job_t>();
  afx::UiThread_t t;
  t.Start(
      [](afx::UiThreadContext_t& c) {
        // The worker cannot get past this until Stop signals the event, so a state of 1 shows that
        // the signal arrived.
        c.GetStopEvent().Wait(win::INFINITE);
        c.GetUserData<Job_t>()->state = 1;
        return 0u;
      },
      0, dio::WM_ACCESS_POINT, job);
  // Within the 3000 ms bound, because the worker ends on the stop event.
  EXPECT_TRUE(t.Stop());
  EXPECT_EQ(job->state, 1);
}

TEST(UiThread, StopGivesUpAfterTheBoundAndTheWorkerRunsOnSafely) {
  auto job = std::make_shared<Job_t>();
  win::Event_t release(true, false), finished(true, false);
  {
    afx::UiThread_t t;
    t.SetStopLimit(kShortLimit);
    // The events are captured by value, because the worker still uses them after the block that
    // holds the thread object has ended.
    t.Start(
        [release, finished](afx::UiThreadContext_t& c) {
          release.Wait(win::INFINITE);  // never looks at its stop event
          // The holder has been destroyed by now; all this is the worker's own.
          auto accessPoint = c.GetAccessPoint().Clone();
          // A wait of 0 asks without blocking. 2 means that Stop had signalled the event before
          // giving up, and that the event can still be used with the holder gone.
          c.GetUserData<Job_t>()->state = c.GetStopEvent().Wait(0) ? 2 : 3;
          // Must come after the state is stored, since the test reads the state as soon as this
          // wakes it.
          finished.Set();
          return 0u;
        },
        0, dio::WM_ACCESS_POINT, job);
    EXPECT_FALSE(t.Stop());
  }
  // Not a matter of timing: the worker is held at its first wait until release is set on the next
  // line.
  EXPECT_EQ(job->state, 0);  // still running
  release.Set();
  // The thread object is gone and so is its handle, so this event takes the place of waiting for
  // the thread.
  finished.Wait(win::INFINITE);
  EXPECT_EQ(job->state, 2);
}

TEST(UiThread, RequestStopOnAnEndedThreadIsTrueWithoutTouchingTheEvent) {
  afx::UiThread_t t;
  t.Start([](afx::UiThreadContext_t&) { return 0u; }, 0, dio::WM_ACCESS_POINT, nullptr);
  // Makes sure that the thread has ended before the request; otherwise the request might find it
  // running and signal the event.
  win::WaitForSingleObject(t.GetThreadHandle().Get(), win::INFINITE);
  EXPECT_TRUE(t.RequestStop(0));
  EXPECT_FALSE(t.GetStopEvent().Wait(0));
}

TEST(UiThread, StopEventHandlesAreDistinctAndShareTheEvent) {
  afx::UiThread_t t;
  t.SetStopLimit(win::INFINITE);
  t.Start([](afx::UiThreadContext_t& c) { return c.GetStopEvent().Wait(win::INFINITE) ? 0u : 1u; }, 0,
          dio::WM_ACCESS_POINT, nullptr);
  win::Event_t a = t.GetStopEvent();
  win::Event_t b = t.GetStopEvent();
  // Each call hands out a handle of its own, yet both must see the one signal below.
  EXPECT_NE(a.Get(), b.Get());
  EXPECT_TRUE(t.RequestStop(win::INFINITE));
  EXPECT_TRUE(a.Wait(0));
  // Still signalled after the worker's wait and the wait through a, so a wait does not use the
  // signal up.
  EXPECT_TRUE(b.Wait(0));
}

TEST(UiThread, StarterSignalsTheWorkerThroughItsOwnEvent) {
  win::Event_t mine(true, false);
  dio::UIAccessPoint_t accessPoint(0);
  afx::UiThread_t t;
  t.Start([](afx::UiThreadContext_t& c) { return c.GetStopEvent().Wait(win::INFINITE) ? 0u : 1u; }, accessPoint, mine,
          nullptr, true);
  t.Resume();
  // Neither Stop nor RequestStop is called: the worker ends only if its stop event is the one the
  // starter passed in.
  mine.Set();
  EXPECT_EQ(win::WaitForSingleObject(t.GetThreadHandle().Get(), win::INFINITE), win::WAIT_OBJECT_0);
}

TEST(UiThread, AccessPointBeforeStartIsAnInternalCheck) {
  afx::UiThread_t t;
  EXPECT_THROW(t.GetAccessPoint(), glo::Assert_t);
  EXPECT_TRUE(t.RequestStop(0));
}

TEST(UiThread, WorkerFailuresAreReportedAndAUserStopIsQuiet) {
  // Declared before the thread object, so it is destroyed after it. Nothing hands it to the
  // thread.
  err::RecordingReporter_t recorder;
  afx::UiThread_t t;
  t.Start([](afx::UiThreadContext_t&) -> unsigned { throw glo::Terminate_t(__FILE__, __LINE__); }, 0,
          dio::WM_ACCESS_POINT, nullptr);
  win::WaitForSingleObject(t.GetThreadHandle().Get(), win::INFINITE);
  EXPECT_TRUE(recorder.GetReports().empty());
  // The same object is started again once its first thread has ended.
  t.Start([](afx::UiThreadContext_t&) -> unsigned { throw glo::Exception_t("Job", 9, L"job failed"); }, 0,
          dio::WM_ACCESS_POINT, nullptr);
  win::WaitForSingleObject(t.GetThreadHandle().Get(), win::INFINITE);
  // Fatal on purpose, because the next line indexes the first report.
  ASSERT_EQ(recorder.GetReports().size(), 1u);
  EXPECT_EQ(recorder.GetReports()[0].sourceFile, "Job");
}

// The worker pattern end to end: a worker reports its progress to a counter
// on the user interface loop through its access point until it is stopped.
class CounterRef_t : public dio::ReferenceIntf_t {
 public:
  explicit CounterRef_t(int* count) : m_count(count) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override {
    // The copy points to the same counter, which neither object owns; the counter must outlive
    // them both.
    return glo::AutoPtr_t<dio::ReferenceIntf_t>(new CounterRef_t(m_count));
  }
  void InvokeReturning(dio::Stack_t& stack) override { Invoke(stack); }
  void Invoke(dio::Stack_t& stack) override {
    // The method number is on top of the stack, above the arguments, and this method takes none.
    // The answer goes back the same way, with the result first and the number on top of it.
    auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
    dio::Verify(method == 3 && stack.IsEmpty(), __FILE__, __LINE__);
    stack.PushValue(++*m_count);
    stack.PushValue(method);
  }

 private:
  int* m_count;
};

TEST(UiThread, WorkerCallsTheUserInterfaceThreadThroughItsAccessPoint) {
  dio::UiLoopThread_t ui;
  int count = 0;
  CounterRef_t ref(&count);
  dio::LocalAccessPoint_t local;
  local.Register({dio::kProgressDlgClass, 1}, &ref);
  dio::Server_t server(&local);
  std::unique_ptr<win::MessageWindow_t> window;
  // A window belongs to the thread that creates it, and its messages are handled there, so it is
  // made on the loop and also destroyed there at the end.
  ui.Run([&] {
    window = std::make_unique<win::MessageWindow_t>(
        [&](unsigned msg, win::WPARAM wp, win::LPARAM lp) { return msg == dio::WM_ACCESS_POINT ? server.HandleMessage(wp, lp) : 0; });
  });
  auto seen = std::make_shared<Job_t>();
  win::Event_t reported(true, false);
  {
    afx::UiThread_t t;
    t.Start(
        [reported](afx::UiThreadContext_t& c) {
          auto accessPoint = c.GetAccessPoint().Clone();
          // The class and number must match those registered above, since they are how the server
          // finds the counter.
          dio::RemoteReference_t reference({dio::kProgressDlgClass, 1}, accessPoint.Get());
          dio::Proxy_t progress(reference);
          auto stop = c.GetStopEvent();
          for (int i = 0; i < 3; ++i) {
            dio::Stack_t s;
            progress.Invoke(3, s);
            // The calls answer 1, 2 and 3, so the last value stored is 3.
            c.GetUserData<Job_t>()->state = s.PopValue<int>(__FILE__, __LINE__);
          }
          reported.Set();
          stop.Wait(win::INFINITE);
          return 0u;
        },
        window->GetHandle(), dio::WM_ACCESS_POINT, seen);
    // Without this wait, Stop could come before the three calls were made.
    reported.Wait(win::INFINITE);
    EXPECT_TRUE(t.Stop());
  }
  EXPECT_EQ(seen->state, 3);
  ui.Run([&] { window.reset(); });
  EXPECT_EQ(count, 3);
}

}  // namespace
