#include "win/WIN_Thread.h"

#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "win/WIN_Error.h"
#include "win/WIN_Event.h"
#include "win/WIN_ThreadQueue.h"

namespace win {
namespace {

// What the new thread owns: its own duplicates of the handles, so the holder
// may be destroyed at any time.
struct Start_t {
  std::function<unsigned()> routine;
  Event_t started{true, false};
  Event_t resume{true, false};
  Event_t ended{true, false};
  // Written by the new thread before it signals `started`; atomic because the
  // event is a kernel object, an ordering the compiler and the race checker
  // cannot see.
  std::atomic<std::uint32_t> id{0};
};

void Run(std::shared_ptr<Start_t> s) {
  s->id.store(GetCurrentThreadId(), std::memory_order_release);
  s->started.Set();
  s->resume.Wait(INFINITE);
  try {
    s->routine();
  } catch (...) {
    // A routine's failures are its own to report; they do not end the process.
  }
  s->routine = nullptr;
  // Posts to this thread fail from now on, before anyone sees it as ended.
  impl::CloseCurrentThreadQueue();
  s->ended.Set();
}

}  // namespace

Thread_t::Thread_t(StartRoutine_t routine, void* argument, bool suspended)
    : Thread_t(std::function<unsigned()>([routine, argument] { return routine(argument); }), suspended) {}

Thread_t::Thread_t(std::function<unsigned()> routine, bool suspended) {
  auto s = std::make_shared<Start_t>();
  s->routine = std::move(routine);
  if (!suspended) s->resume.Set();
  try {
    std::thread(Run, s).detach();
  } catch (const std::system_error& e) {
    SetLastErrorFromErrno(e.code().value() ? e.code().value() : EAGAIN);
    throw Error_t(__FILE__, __LINE__);
  }
  s->started.Wait(INFINITE);
  m_id = s->id.load(std::memory_order_acquire);
  Duplicate(s->ended);
  m_resume.Duplicate(s->resume);
}

void Thread_t::Resume() const {
  if (!SetEvent(m_resume.Get())) throw Error_t(__FILE__, __LINE__);
}

void Thread_t::SetPriority(int priority) const {
  // Win32 priorities run from -15 (idle) to 15 (time critical); nice values
  // run the other way.
  int nice = priority >= THREAD_PRIORITY_TIME_CRITICAL ? -20 : -priority * 2;
  if (nice > 19) nice = 19;
  if (::setpriority(PRIO_PROCESS, static_cast<id_t>(m_id), nice) != 0) {
    if (errno == EACCES || errno == EPERM || errno == ESRCH) return;
    SetLastErrorFromErrno(errno);
    throw Error_t(__FILE__, __LINE__);
  }
}

}  // namespace win
