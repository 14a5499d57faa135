// The nearest worker's loop over its mailbox with searches that the tests
// play, its failure table, and the listener's way across threads.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Reference.h"
#include "dio/DIO_Stack.h"
#include "err/ERR_RecordingReporter.h"
#include "fil/FIL_FileError.h"
#include "fndw/FND_NearestThread.h"
#include "win/WIN_Event.h"

namespace {

// What the played searches and the reports did, in order.
struct Journal_t {
  // Called from the worker's thread while the test's thread reads, so every access during a run
  // goes through the lock.
  void Add(const std::string& entry) {
    const std::lock_guard<std::mutex> hold(lock);
    entries.push_back(entry);
  }
  // Returns a copy made under the lock, so the caller can walk through it while the worker goes on
  // adding.
  std::vector<std::string> Get() const {
    const std::lock_guard<std::mutex> hold(lock);
    return entries;
  }
  // Looks up to 2000 times with 2 ms between, so it gives up after about four seconds at the
  // earliest. The lock is not held during the sleep, otherwise the worker could not add the entry
  // waited for.
  bool WaitFor(const std::string& entry) const {
    for (int i = 0; i < 2000; ++i) {
      for (const std::string& e : Get())
        if (e == entry) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
  mutable std::mutex lock;
  std::vector<std::string> entries;
};

// Writes reports into the same journal as the searches, so one comparison checks their number and
// their place in the order.
class Reporter_t : public err::FatalDialogIntf_t {
 public:
  explicit Reporter_t(Journal_t& journal) : m_journal(journal) {}
  void Report(const std::string&, unsigned, const std::wstring&, const std::string&, const std::wstring&) override {
    m_journal.Add("report");
  }

 private:
  Journal_t& m_journal;
};

// The category serves as the request's number, by which the journal entries tell the searches
// apart.
fnd::NearestRequest_t Request(int category) {
  fnd::NearestRequest_t r;
  r.category = category;
  return r;
}

// Runs the worker loop on a second thread. The test steers it through the mailbox, the gate and
// the stop event, and follows it through the journal.
class NearestWorker : public ::testing::Test {
 protected:
  // The worker on a thread of its own with the runner.
  void Start(fnd::NearestRunner_t runner) {
    // The runner is captured by value because Start returns, and its parameter is gone, before the
    // thread has finished with it.
    m_thread = std::thread([this, runner] {
      Reporter_t reporter(m_journal);
      fnd::RunNearestWorker(m_shared, m_stop, runner, reporter);
      // Set only once the loop has returned, so it tells an ended worker from one that is waiting.
      m_ended = true;
    });
  }
  void TearDown() override {
    // The stop must come before the join: an idle worker waits for a request and would never end
    // by itself. The join can't be left out either, since destroying a joinable std::thread
    // terminates the program.
    m_stop.Set();
    if (m_thread.joinable()) m_thread.join();
  }
  // A search that says it started, waits at the gate and polls until it
  // has polled the given times, then finishes.
  fnd::NearestRunner_t Played(int polls) {
    return [this, polls](const fnd::NearestRequest_t& r, const win::Event_t& stop, const win::Event_t& restart) {
      const std::string n = std::to_string(r.category);
      m_journal.Add("started " + n);
      // Holds the search at a known point until the test has posted what it wants. The event stays
      // set once set, so later searches pass straight through.
      m_gate.Wait(win::INFINITE);
      for (int i = 0; i < polls; ++i) {
        // Leaves the search by an exception when a stop or a restart is pending, so an interrupted
        // search never writes its "finished" entry.
        fnd::PollNearestEvents(stop, restart);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      // One more poll after the loop, so that even Played(0) looks at the events before it claims
      // to have finished.
      fnd::PollNearestEvents(stop, restart);
      m_journal.Add("finished " + n);
    };
  }

  fnd::NearestSharedSearch_t m_shared;
  // It stays signalled once set, so both the poll inside a search and the loop around it see the
  // same stop.
  win::Event_t m_stop{true, false};
  win::Event_t m_gate{true, false};
  Journal_t m_journal;
  std::atomic<bool> m_ended{false};
  std::thread m_thread;
};

TEST_F(NearestWorker, ThreeRequestsPostedDuringASearchServeOnlyTheNewestAndOnlyItFinishes) {
  Start(Played(5));
  m_shared.Post(Request(1));
  // The worker must have taken request 1 before the others are posted; otherwise they could
  // replace it in the mailbox and "started 1" would never appear.
  ASSERT_TRUE(m_journal.WaitFor("started 1"));
  m_shared.Post(Request(2));
  m_shared.Post(Request(3));
  m_shared.Post(Request(4));
  // Search 1 now polls, finds the restart and is dropped. The mailbox holds only request 4, as 2
  // and 3 were overwritten.
  m_gate.Set();
  ASSERT_TRUE(m_journal.WaitFor("finished 4"));
  EXPECT_EQ(m_journal.Get(), (std::vector<std::string>{"started 1", "started 4", "finished 4"}));
}

TEST_F(NearestWorker, ARequestPostedJustAfterASearchFinishedIsServed) {
  m_gate.Set();
  Start(Played(0));
  // The entry is written before the runner returns, so the next post often falls between the end
  // of a search and the worker's next wait. Twenty rounds give a lost request many chances to
  // show.
  for (int i = 1; i <= 20; ++i) {
    m_shared.Post(Request(i));
    ASSERT_TRUE(m_journal.WaitFor("finished " + std::to_string(i))) << i;
  }
}

TEST_F(NearestWorker, AnIdleWorkerWaitsWithoutUsingTheProcessor) {
  m_gate.Set();
  Start(Played(0));
  m_shared.Post(Request(1));
  ASSERT_TRUE(m_journal.WaitFor("finished 1"));
  // User and system time of the whole process in microseconds, so the worker's thread is included.
  const auto cpu = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec * 1000000L + usage.ru_utime.tv_usec + usage.ru_stime.tv_sec * 1000000L +
           usage.ru_stime.tv_usec;
  };
  const long before = cpu();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A worker that polled would use the 300 ms; a waiting one next to none.
  EXPECT_LT(cpu() - before, 60000L);
  // Rules out that the low figure comes from a worker that has already ended.
  EXPECT_FALSE(m_ended);
}

TEST_F(NearestWorker, TheStopEventEndsASearchAndTheWorkerWithoutAReport) {
  m_gate.Set();
  // With 1 ms after each poll this search would take at least 100 seconds, so only the stop can
  // end it in time.
  Start(Played(100000));
  m_shared.Post(Request(1));
  ASSERT_TRUE(m_journal.WaitFor("started 1"));
  m_stop.Set();
  // Joined here and not left to TearDown, so that m_ended and the journal are final when they are
  // checked.
  m_thread.join();
  EXPECT_TRUE(m_ended);
  EXPECT_EQ(m_journal.Get(), (std::vector<std::string>{"started 1"}));
}

TEST_F(NearestWorker, AMediumTakenAwayEndsTheWorkerSilentlyAndOtherFailuresAreReportedOnce) {
  struct Case_t {
    const char* name;
    std::function<void()> fail;
    std::vector<std::string> journal;
  };
  for (const Case_t& c : {Case_t{"medium", [] { throw fil::MediaUnavailable_t(__FILE__, __LINE__, L"gone"); }, {}},
                          Case_t{"failure", [] { throw glo::Exception_t(__FILE__, __LINE__); }, {"report"}},
                          Case_t{"standard", [] { throw std::runtime_error("x"); }, {"report"}}}) {
    SCOPED_TRACE(c.name);
    // Touched without the lock, which is possible because the previous round's thread has been
    // joined.
    m_journal.entries.clear();
    m_ended = false;
    Start([&c](const fnd::NearestRequest_t&, const win::Event_t&, const win::Event_t&) { c.fail(); });
    m_shared.Post(Request(1));
    // Nobody sets the stop here, so the join returns only because the failure itself ends the
    // worker.
    m_thread.join();
    EXPECT_TRUE(m_ended);
    EXPECT_EQ(m_journal.Get(), c.journal);
  }
}

TEST_F(NearestWorker, AFailedCallOfAStoppedWorkerIsNoReport) {
  err::RecordingReporter_t reports;
  Start([this](const fnd::NearestRequest_t&, const win::Event_t&, const win::Event_t&) {
    // Set before the throw, so that the worker is already stopped when the failed call reaches it.
    m_stop.Set();
    throw dio::CallFailed_t(__FILE__, __LINE__);
  });
  m_shared.Post(Request(1));
  m_thread.join();
  EXPECT_TRUE(reports.GetReports().empty());
}

// A listener that records in the journal.
class Listener_t : public fnd::NearestListenerIntf_t {
 public:
  void OnSearchStarted() override { calls.push_back("started"); }
  void OnAreaFound(const fnd::NearestAreaHit_t& hit) override { calls.push_back("area " + std::to_string(hit.areaId)); }
  void OnWaypointFound(const fnd::NearestWaypointHit_t& hit) override {
    calls.push_back("waypoint " + std::string(hit.name.begin(), hit.name.end()));
  }
  void OnPointFound(const fnd::NearestPointHit_t& hit) override {
    calls.push_back("point " + std::to_string(hit.objectId));
  }
  void OnSearchRadius(std::uint32_t radius) override { calls.push_back("radius " + std::to_string(radius)); }
  void OnSearchFinished() override { calls.push_back("finished"); }
  // Unlike the other calls this one returns a value; 17 lets the test see that it comes back
  // through the proxy.
  std::uint16_t GetMaxResults() override {
    calls.push_back("max");
    return 17;
  }
  std::vector<std::string> calls;
};

TEST(NearestListenerWay, EveryCallCrossesWithItsRecordAndAnUnknownMethodIsRefused) {
  Listener_t listener;
  fnd::NearestListenerRef_t reference(&listener);
  dio::LocalAccessPoint_t local;
  // The reference is registered under the same class and number that the remote reference names. A
  // call on the proxy thus goes through the access point to the reference and on to the listener.
  local.Register({dio::kNearestListenerClass, 1}, &reference);
  const dio::RemoteReference_t remote({dio::kNearestListenerClass, 1}, &local);
  fnd::NearestListenerProxy_t proxy(remote);
  proxy.OnSearchStarted();
  EXPECT_EQ(proxy.GetMaxResults(), 17);
  proxy.OnSearchRadius(4000);
  fnd::NearestPointHit_t point;
  point.objectId = 5;
  proxy.OnPointFound(point);
  fnd::NearestWaypointHit_t waypoint;
  waypoint.name = L"HOME";
  proxy.OnWaypointFound(waypoint);
  fnd::NearestAreaHit_t area;
  area.areaId = 9;
  proxy.OnAreaFound(area);
  proxy.OnSearchFinished();
  EXPECT_EQ(listener.calls, (std::vector<std::string>{"started", "max", "radius 4000", "point 5", "waypoint HOME",
                                                      "area 9", "finished"}));
  // The listener has seven calls, and 7 is the first number refused; the largest value checks the
  // far end of the range.
  for (const std::uint32_t method : {7u, 8u, 0xFFFFFFFFu}) {
    dio::Stack_t stack;
    stack.PushValue(method);
    EXPECT_THROW(reference.Invoke(stack), dio::Exception_t) << method;
  }
  // A record call with something left over is refused too.
  dio::Stack_t extra;
  extra.PushValue(std::uint32_t{1});
  extra.PushValue(reinterpret_cast<std::uintptr_t>(&point));
  // The method's number is pushed last, as in the loop above, so it is what Invoke meets first.
  extra.PushValue(std::uint32_t{fnd::NearestListenerRef_t::kRadius});
  EXPECT_THROW(reference.Invoke(extra), dio::Exception_t);
  local.Unregister({dio::kNearestListenerClass, 1});
}

}  // namespace
