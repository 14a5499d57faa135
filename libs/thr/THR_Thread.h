#pragma once
// Starting threads: with a stack of arguments, or as an owned thread with a
// stop event; and a wait that serves calls meanwhile.

#include <cstdint>
#include <functional>
#include <memory>

#include "thr/THR_Stack.h"
#include "win/WIN_Event.h"
#include "win/WIN_Thread.h"

namespace thr {

using ThreadFunction_t = void (*)(Stack_t& arguments);

// Starts a thread that runs function with a copy of the arguments (the
// caller keeps its own stack) and returns its handle, which is signalled
// when the thread has ended. Failures of the function are reported on the
// new thread as non-fatal errors.
win::Handle_t StartThread(ThreadFunction_t function, const Stack_t& arguments);
// The start routine of StartThread; takes ownership of the heap stack whose
// top holds the function.
unsigned ThreadStartRoutine(void* heapStack);

// Returns at the deadline (a GetTickCount value) or after serving one call
// that arrives before it; callers loop until their deadline.
void WaitUntil(std::uint32_t deadline);

// The part of an owned thread that the thread itself uses. The thread keeps
// it alive, so a thread left running after its holder gave up waiting never
// touches freed memory.
class ThreadContext_t {
 public:
  explicit ThreadContext_t(std::shared_ptr<void> userData);
  ThreadContext_t(std::shared_ptr<void> userData, const win::Event_t& stopEvent);
  template <class T>
  T* GetUserData() const {
    return static_cast<T*>(m_userData.get());
  }
  const std::shared_ptr<void>& GetUserDataPtr() const { return m_userData; }
  // A new duplicate of the stop event for the thread to wait on.
  win::Event_t GetStopEvent() const { return m_stopEvent; }

 private:
  std::shared_ptr<void> m_userData;
  win::Event_t m_stopEvent;
};

inline constexpr unsigned kDefaultStopLimit = 3000;

// An owned thread with a stop event. Destroying the holder asks the thread to
// stop and waits for it at most the stop limit; a thread that has not ended
// by then runs on by itself.
class OsThread_t {
 public:
  using Function_t = std::function<unsigned(ThreadContext_t& context)>;

  OsThread_t(Function_t function, std::shared_ptr<void> userData, bool suspended = false);
  // The same with a given stop event: the thread's stop event is a duplicate,
  // so the starter can also signal it through its own handle.
  OsThread_t(Function_t function, std::shared_ptr<void> userData, const win::Event_t& stopEvent,
             bool suspended = false);
  ~OsThread_t();
  OsThread_t(const OsThread_t&) = delete;
  OsThread_t& operator=(const OsThread_t&) = delete;

  win::Event_t GetStopEvent() const { return m_context->GetStopEvent(); }
  void Resume() const { m_thread.Resume(); }
  // True at once (the event untouched) when the thread has ended; otherwise
  // sets the stop event and tells whether the thread ends within the time.
  bool RequestStop(unsigned milliseconds);
  // RequestStop with the stop limit; the destructor then waits no more.
  bool Stop();
  // How long Stop and the destructor wait (3000 ms unless changed).
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }
  const win::Thread_t& GetThread() const { return m_thread; }

 private:
  std::shared_ptr<ThreadContext_t> m_context;
  win::Thread_t m_thread;
  unsigned m_stopLimit = kDefaultStopLimit;
  bool m_stopped = false;
};

namespace impl {
// Every thread routine runs this first.
void PrepareThread();
}  // namespace impl

}  // namespace thr
