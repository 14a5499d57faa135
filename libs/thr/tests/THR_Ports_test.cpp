/*
 * Tests calls between threads and the starting and stopping of threads, mostly with a counter
 * object as the callee. The counter lives either on the test's own thread, where taking messages
 * off the queue serves its calls, or on a host thread that ends after the last proxy detaches.
 * Arguments are pushed before the method number, which must lie on top of them. Where failures are
 * expected, a recorder is set up before the threads that report to it, so that it also outlives
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "err/ERR_RecordingReporter.h"
#include "thr/THR_LocalPort.h"
#include "thr/THR_RemotePort.h"
#include "thr/THR_Thread.h"
#include "win/WIN_Error.h"
#include "win/WIN_Event.h"
#include "win/WIN_ThreadQueue.h"
#include "win/WIN_TickTimer.h"

namespace {

enum : std::uint32_t { kAdd = 3, kGet = 4, kFail = 5, kThrowOther = 6 };

// A callable counter. Add is posted; Get returns the total; Fail throws.
class Counter_t : public thr::Object_t {
 public:
  // Registers with the port of the constructing thread, so calls must be addressed to that thread.
  Counter_t() { thr::GetLocalPort().Register(new Reference_t(this)); }
  int total = 0;
  int cancels = 0;

 protected:
  void OnCancel() override { ++cancels; }

 private:
  class Reference_t : public thr::LocalReference_t {
   public:
    explicit Reference_t(Counter_t* c) : LocalReference_t(c), m_counter(c) {}
    // The method number is already off the stack, so an argument is on top. A result is pushed
    // over whatever the caller left below.
    void Dispatch(std::uint32_t method, thr::Stack_t& stack) override {
      switch (method) {
        case kAdd: m_counter->total += stack.PopValue<int>(__FILE__, __LINE__); break;
        case kGet: stack.PushValue(m_counter->total); break;
        case kFail: throw glo::Exception_t("Counter", 77, L"Counter failed");
        // Not an exception class, so this reaches the handler for unknown exceptions.
        case kThrowOther: throw 42;
        default: throw thr::Exception_t(__FILE__, __LINE__);
      }
    }

   private:
    Counter_t* m_counter;
  };
};

// A thread that hosts a Counter_t until every proxy has detached. Its
// reference is on `reference` once `ready` is set.
struct CounterThread_t {
  // The event and the stack are declared before the thread, because the thread uses both as soon
  // as it starts.
  win::Event_t ready{true, false};
  thr::Stack_t reference;
  win::Thread_t thread{[this] {
    Counter_t counter;
    counter.PushReference(reference);
    counter.Attach();  // held by the test until it binds its own proxy
    ready.Set();
    counter.RunUntilDetached();
    return 0u;
  }};
  // Until ready is set the host may still be writing the reference, so nobody may read it earlier.
  CounterThread_t() { ready.Wait(win::INFINITE); }
  // A proxy bound to the counter; the thread's own hold is released after.
  void Bind(thr::Proxy_t& proxy) {
    // Binding consumes a reference, so a copy is used and the original stays available for later.
    thr::Stack_t copy(reference);
    proxy.Bind(copy);
    thr::Stack_t empty;
    // Must follow the bind: the attach count goes from 1 to 2 and back to 1. Detaching first would
    // let the host thread end.
    proxy.Post(thr::kMethodDetach, empty);
  }
  void WaitForEnd() { win::WaitForSingleObject(thread.Get(), win::INFINITE); }
};

// A one-way call is served by the first peek, even one that leaves the message queued; the later
// removal must not add 5 again.
TEST(Ports, PeekedOneWayCallRunsOnceAndIsFreedOnRemoval) {
  Counter_t counter;
  thr::Stack_t call;
  call.PushValue(5);
  call.PushValue(kAdd);
  thr::RemoteReference_t(counter.GetName(), win::GetCurrentThreadId()).Post(call);
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_CALL, win::PM_NOREMOVE));
  EXPECT_EQ(counter.total, 5);
  ASSERT_TRUE(win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_CALL, win::PM_REMOVE));
  EXPECT_EQ(counter.total, 5);
  EXPECT_FALSE(win::HasQueuedMessages());
}

TEST(Ports, CallWithReplyReturnsItsResults) {
  CounterThread_t host;
  thr::Proxy_t proxy;
  host.Bind(proxy);
  thr::Stack_t add;
  add.PushValue(9);
  // Posted ahead of the Get, so it is served first and the total is already 9 when Get reads it.
  proxy.Post(kAdd, add);
  thr::Stack_t get;
  get.PushValue<std::uint32_t>(0xA5A5A5A5);  // the caller's own data below the call
  proxy.Call(kGet, get);
  EXPECT_EQ(get.PopValue<int>(__FILE__, __LINE__), 9);
  EXPECT_EQ(get.PopValue<std::uint32_t>(__FILE__, __LINE__), 0xA5A5A5A5u);
  EXPECT_TRUE(get.IsEmpty());
}

// Builds by hand the stack that a call with reply sends: method number, object name, then the
// caller's thread id on top. Caller and callee are the same thread here, so the reply arrives in
// the same queue.
TEST(Ports, CallWithReplyIsServedOnlyWhenRemoved) {
  err::RecordingReporter_t recorder;
  Counter_t counter;
  counter.total = 6;
  auto self = win::GetCurrentThreadId();
  thr::Stack_t call;
  call.PushValue(kGet);
  call.PushString(counter.GetName());
  call.PushValue(self);
  const auto sent = call.GetBytes();
  // The message carries the address of the stack itself, not of a copy, so the stack must live
  // until the reply is in.
  ASSERT_TRUE(win::PostThreadMessage(self, thr::WM_THREAD_CALL, 0, reinterpret_cast<win::LPARAM>(&call)));
  win::MSG m;
  ASSERT_TRUE(win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_CALL, win::PM_NOREMOVE));
  EXPECT_EQ(call.GetBytes(), sent);
  ASSERT_TRUE(win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_CALL, win::PM_REMOVE));
  ASSERT_TRUE(win::PeekMessage(m, thr::WM_THREAD_REPLY, thr::WM_THREAD_REPLY, win::PM_REMOVE));
  EXPECT_EQ(m.wParam, thr::kReplyDone);
  // The reply comes off as name, method number and result, the order in which Call checks them.
  EXPECT_EQ(call.PopString(__FILE__, __LINE__), counter.GetName());
  EXPECT_EQ(call.PopValue<std::uint32_t>(__FILE__, __LINE__), kGet);
  EXPECT_EQ(call.PopValue<int>(__FILE__, __LINE__), 6);
  EXPECT_TRUE(call.IsEmpty());
  // An empty one-way call is ignored without a report.
  ASSERT_TRUE(win::PostThreadMessage(self, thr::WM_THREAD_ONE_WAY, 0, reinterpret_cast<win::LPARAM>(new thr::Stack_t),
                                     &thr::impl::DiscardOneWay));
  ASSERT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
  EXPECT_TRUE(recorder.GetReports().empty());
}

// This thread has no port, so the proxy's messages stay in the queue unserved and can be
// inspected.
TEST(Ports, BoundProxyPostsAttachAndOnDestructionDetach) {
  win::EnsureMessageQueue();
  auto self = win::GetCurrentThreadId();
  auto takeCall = [](std::string& name, std::uint32_t& method) {
    win::MSG m;
    if (!win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_ONE_WAY, win::PM_NOREMOVE)) return false;
    // Copied while the message is still queued, since the message's own stack is not to be used
    // after the removal.
    thr::Stack_t s(*reinterpret_cast<thr::Stack_t*>(m.lParam));
    name = s.PopString(__FILE__, __LINE__);
    method = s.PopValue<std::uint32_t>(__FILE__, __LINE__);
    win::PeekMessage(m, thr::WM_THREAD_ONE_WAY, thr::WM_THREAD_ONE_WAY, win::PM_REMOVE);
    return s.IsEmpty();
  };
  std::string name;
  // A value that is neither attach nor detach, so a method left unread cannot pass the check.
  std::uint32_t method = 99;
  {
    thr::Proxy_t proxy;
    thr::Stack_t target;
    target.PushString("X");
    // A reference has the thread id on top of the name, because Bind takes the id first.
    target.PushValue(self);
    proxy.Bind(target);
    EXPECT_TRUE(target.IsEmpty());
    ASSERT_TRUE(takeCall(name, method));
    EXPECT_EQ(name, "X");
    EXPECT_EQ(method, thr::kMethodAttach);
  }
  // Leaving the scope destroyed the proxy, which posts exactly one detach to the object it was
  // bound to.
  ASSERT_TRUE(takeCall(name, method));
  EXPECT_EQ(name, "X");
  EXPECT_EQ(method, thr::kMethodDetach);
  EXPECT_FALSE(win::HasQueuedMessages());
}

// A proxy that was never bound has thread 0, and its destructor must not post a detach.
TEST(Ports, UnboundProxyPostsNothing) {
  win::EnsureMessageQueue();
  { thr::Proxy_t proxy; }
  EXPECT_FALSE(win::HasQueuedMessages());
}

TEST(Ports, PostToAThreadThatHasEndedThrowsAndLeavesTheStackUnchanged) {
  auto* host = new CounterThread_t;
  auto proxy = std::make_unique<thr::Proxy_t>();
  host->Bind(*proxy);
  proxy.reset();  // last detach: the host thread ends
  host->WaitForEnd();
  // The reference is copied out before the host is deleted; it now names a thread that has ended.
  thr::Stack_t reference(host->reference);
  delete host;

  thr::Stack_t call;
  call.PushValue(1);
  const auto before = call.GetBytes();
  thr::RemoteReference_t target;
  thr::Stack_t copy(reference);
  target.Pop(copy);
  EXPECT_THROW(target.Post(call), win::Error_t);
  EXPECT_EQ(call.GetBytes(), before);
  thr::Proxy_t late;
  // The failed bind must leave the proxy unbound, otherwise its destructor would post a detach to
  // the dead thread.
  EXPECT_THROW(late.Bind(reference), win::Error_t);
  EXPECT_FALSE(late.IsBound());
  EXPECT_THROW(thr::RemotePort_t(target.GetPort()).Send(call), win::Error_t);
  EXPECT_EQ(call.GetBytes(), before);
}

TEST(Ports, CalleeFailureEndsTheCallersWaitAndIsReportedOnTheCalledThread) {
  err::RecordingReporter_t recorder;
  CounterThread_t host;
  thr::Proxy_t proxy;
  host.Bind(proxy);
  thr::Stack_t call;
  EXPECT_THROW(proxy.Call(kFail, call), thr::CallFailed_t);
  thr::Stack_t other;
  EXPECT_THROW(proxy.Call(kThrowOther, other), thr::CallFailed_t);
  // The reports are made on the host thread and may come later than the caller's exception, so the
  // test waits for both.
  ASSERT_TRUE(recorder.WaitForCount(2));
  auto reports = recorder.GetReports();
  EXPECT_EQ(reports[0].severity, err::Severity_t::kNonFatal);
  EXPECT_EQ(reports[0].sourceFile, "Counter");
  EXPECT_EQ(reports[0].line, 77u);
  EXPECT_EQ(reports[1].message, L"Caught unknown exception");
  // The port still serves calls afterwards.
  thr::Stack_t get;
  proxy.Call(kGet, get);
  EXPECT_EQ(get.PopValue<int>(__FILE__, __LINE__), 0);
}

// The thread id is valid but the name is not registered there, so the failure comes from the
// callee's lookup and not from the post.
TEST(Ports, CallToAnUnknownObjectFails) {
  err::RecordingReporter_t recorder;
  CounterThread_t host;
  thr::Proxy_t proxy;
  host.Bind(proxy);
  thr::Stack_t reference;
  reference.PushString("no such object");
  reference.PushValue(proxy.GetReference().GetPort().GetThreadId());
  thr::RemoteReference_t unknown;
  unknown.Pop(reference);
  thr::Stack_t call;
  call.PushValue(kGet);
  EXPECT_THROW(unknown.Call(call), thr::CallFailed_t);
  ASSERT_TRUE(recorder.WaitForCount(1));
}

TEST(Ports, TargetThreadEndingWithTheCallQueuedEndsTheCallersWait) {
  win::Event_t made(true, false);
  std::string name;
  win::Thread_t target([&] {
    {
      Counter_t counter;
      // Written before the event is set, so the test thread may read it after its wait.
      name = counter.GetName();
      made.Set();
      // Wait for the call to arrive, then end without serving it.
      win::MsgWaitForMultipleObjects(nullptr, 0, win::INFINITE, win::QS_POSTMESSAGE);
    }
    return 0u;
  });
  made.Wait(win::INFINITE);
  thr::RemoteReference_t ref(name, target.GetId());
  thr::Stack_t call;
  call.PushValue(kGet);
  EXPECT_THROW(ref.Call(call), thr::CallFailed_t);
}

// Nothing has attached, so the detach has no hold to release. It is served on this thread, and the
// report can be read without waiting.
TEST(Ports, DetachWithoutAttachIsReportedOnTheReceivingThread) {
  err::RecordingReporter_t recorder;
  Counter_t counter;
  thr::Stack_t call;
  call.PushValue(thr::kMethodDetach);
  thr::RemoteReference_t(counter.GetName(), win::GetCurrentThreadId()).Post(call);
  win::MSG m;
  win::PeekMessage(m, 0, 0, win::PM_REMOVE);
  ASSERT_EQ(recorder.GetReports().size(), 1u);
  EXPECT_EQ(recorder.GetReports()[0].sourceFile, "THR_Object");
}

TEST(Ports, CallForAnObjectBeingDestroyedGetsTheNameAlone) {
  win::Event_t ready(true, false);
  thr::Stack_t reference;
  win::Thread_t host([&] {
    auto* counter = new Counter_t;
    counter->PushReference(reference);
    counter->Attach();  // held until the test's proxy is bound
    ready.Set();
    // The destructor blocks here until the proxy below detaches, which keeps the object in its
    // dying state during the call.
    delete counter;  // serves calls until every proxy has detached
    return 0u;
  });
  ready.Wait(win::INFINITE);
  {
    thr::Proxy_t proxy;
    proxy.Bind(reference);
    thr::Stack_t empty;
    proxy.Post(thr::kMethodDetach, empty);
    // The reply carries the object's name alone: no method number to check.
    thr::Stack_t call;
    // Call takes the name off the reply and then finds the stack empty when it pops the method
    // number.
    EXPECT_THROW(proxy.Call(kGet, call), thr::BadStackException_t);
  }
  // The proxy's scope must have ended before this wait, or the host would wait for its detach
  // forever.
  EXPECT_EQ(win::WaitForSingleObject(host.Get(), win::INFINITE), win::WAIT_OBJECT_0);
}

TEST(Ports, LastObjectLeavingRemovesThePortAndItsHook) {
  // Holds only if the tests before this one left no object on this thread.
  EXPECT_EQ(thr::FindLocalPort(), nullptr);
  {
    Counter_t counter;
    EXPECT_NE(thr::FindLocalPort(), nullptr);
  }
  EXPECT_EQ(thr::FindLocalPort(), nullptr);
  // Without a port a one-way call is dropped when it is taken off the queue.
  win::EnsureMessageQueue();
  thr::Stack_t call;
  call.PushValue(kGet);
  thr::RemoteReference_t("gone", win::GetCurrentThreadId()).Post(call);
  win::MSG m;
  EXPECT_TRUE(win::PeekMessage(m, 0, 0, win::PM_REMOVE));
}

TEST(Ports, CancelCallReachesTheCancelFunctorOfAWaitingObject) {
  Counter_t counter;
  thr::Proxy_t self;
  thr::Stack_t ref;
  counter.PushReference(ref);
  self.Bind(ref);   // attach, posted to this very thread
  self.Cancel();    // and a cancel behind it
  win::Event_t never(true, false);
  // The wait serves the queued attach and cancel. The event is never set, so only the cancel can
  // end it.
  auto r = counter.GetCancelRequested().WaitAny({never.Get()}, win::INFINITE);
  EXPECT_EQ(r, (thr::WaitResult_t{thr::WaitResult_t::kCancelled, 0}));
  EXPECT_EQ(counter.cancels, 1);
  EXPECT_EQ(counter.GetAttachCount(), 1u);
  auto clone = counter.GetCancelRequested().CloneConst();
  EXPECT_TRUE(clone->IsRequested());
  // A const clone may watch the request but not signal it, and a clone cannot be cloned again.
  EXPECT_THROW(clone->Signal(), glo::Assert_t);
  EXPECT_THROW(counter.GetCancelRequested().Clone()->Clone(), glo::Assert_t);
  // The clone shares its state with the original, so rearming the object clears the request there
  // too.
  counter.RearmCancel();
  EXPECT_FALSE(clone->IsRequested());
  // The proxy's detach is served by the counter's destructor.
}

void Worker(thr::Stack_t& arguments) {
  thr::Proxy_t manager;
  // The reference was pushed last and must come off first; the number for Add lies beneath it.
  manager.Bind(arguments);
  thr::Stack_t add;
  add.PushValue(arguments.PopValue<int>(__FILE__, __LINE__));
  manager.Post(kAdd, add);
  thr::Stack_t get;
  // Waits until the manager's thread has served the call. The proxy then detaches on return, which
  // ends the manager's run loop.
  manager.Call(kGet, get);
}

TEST(Ports, StartedThreadBindsItsProxyFromTheArgumentStack) {
  Counter_t counter;
  thr::Stack_t arguments;
  arguments.PushValue(11);
  counter.PushReference(arguments);
  const auto before = arguments.GetBytes();
  win::Handle_t thread = thr::StartThread(&Worker, arguments);
  // StartThread pushes the function on its own copy, so the caller's bytes must not change.
  EXPECT_EQ(arguments.GetBytes(), before);
  counter.RunUntilDetached();
  EXPECT_EQ(counter.total, 11);
  EXPECT_EQ(win::WaitForSingleObject(thread.Get(), win::INFINITE), win::WAIT_OBJECT_0);
}

void Throws(thr::Stack_t&) { throw glo::Exception_t("Worker", 5, L"worker failed"); }

TEST(Ports, ThreadFunctionFailuresAreReportedOnTheThread) {
  err::RecordingReporter_t recorder;
  win::Handle_t thread = thr::StartThread(&Throws, thr::Stack_t());
  win::WaitForSingleObject(thread.Get(), win::INFINITE);
  // The thread has ended by now, so its report is already recorded.
  ASSERT_EQ(recorder.GetReports().size(), 1u);
  EXPECT_EQ(recorder.GetReports()[0].message, L"worker failed");
}

TEST(WaitUntil, ReturnsAtAPassedDeadlineOrAfterServingACall) {
  // One tick in the past gives a remaining time of -1, so the call returns at once.
  thr::WaitUntil(win::GetTickCount() - 1);
  Counter_t counter;
  thr::Stack_t call;
  call.PushValue(3);
  call.PushValue(kAdd);
  thr::RemoteReference_t(counter.GetName(), win::GetCurrentThreadId()).Post(call);
  // The deadline is ten minutes away, so a prompt return shows that serving the queued call ended
  // the wait.
  thr::WaitUntil(win::GetTickCount() + 600000);
  EXPECT_EQ(counter.total, 3);
}

TEST(OsThread, RequestStopOnAnEndedThreadLeavesTheEventAlone) {
  win::Event_t returned(true, false);
  thr::OsThread_t t([](thr::ThreadContext_t&) { return 0u; }, nullptr);
  win::WaitForSingleObject(t.GetThread().Get(), win::INFINITE);
  // The thread has already ended, so a limit of 0 is enough and the stop event stays unset.
  EXPECT_TRUE(t.RequestStop(0));
  EXPECT_FALSE(t.GetStopEvent().Wait(0));
}

TEST(OsThread, WorkerThatWatchesItsStopEventEnds) {
  auto data = std::make_shared<int>(0);
  thr::OsThread_t t(
      [](thr::ThreadContext_t& c) {
        c.GetStopEvent().Wait(win::INFINITE);
        *c.GetUserData<int>() = 1;
        return 0u;
      },
      data);
  EXPECT_TRUE(t.RequestStop(win::INFINITE));
  // Read after the thread has ended, so no lock is needed.
  EXPECT_EQ(*data, 1);
}

TEST(OsThread, AbandonedWorkerOutlivesItsHolder) {
  win::Event_t release(true, false), done(true, false);
  auto data = std::make_shared<int>(0);
  {
    thr::OsThread_t t(
        [release, done](thr::ThreadContext_t& c) {
          release.Wait(win::INFINITE);
          // The holder is gone; the context is still the thread's.
          *c.GetUserData<int>() = c.GetStopEvent().Wait(0) ? 2 : 1;
          done.Set();
          return 0u;
        },
        data);
    // With a limit of 0 the destructor sets the stop event but does not wait for the worker, which
    // is still blocked on release.
    t.SetStopLimit(0);
  }
  // Released only after the holder is gone. The worker then finds the stop event set and stores 2;
  // a 1 would mean no stop was requested.
  release.Set();
  done.Wait(win::INFINITE);
  EXPECT_EQ(*data, 2);
}

}  // namespace
