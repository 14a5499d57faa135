/*
 * Runs functions on new threads and keeps their exceptions from leaving the thread routine.
 * StartThread hands a heap copy of the arguments to ThreadStartRoutine, which frees it, while
 * OsThread_t shares a context with its thread and stops it through an event. WaitUntil lets a
 * thread serve calls while it waits.
 */
#include "thr/THR_Thread.h"


#include "err/ERR_NonFatalError.h"
#include "thr/THR_LocalPort.h"
#include "win/WIN_Error.h"
#include "win/WIN_StructuredException.h"
#include "win/WIN_ThreadQueue.h"
#include "win/WIN_TickTimer.h"

namespace thr {
namespace impl {

void PrepareThread() { win::InstallSeTranslator(); }

}  // namespace impl

win::Handle_t StartThread(ThreadFunction_t function, const Stack_t& arguments) {
  auto copy = std::make_unique<Stack_t>(arguments);
  // The function goes on top, so the start routine pops it first and passes on just the caller's
  // arguments.
  copy->PushValue(function);
  // The unique_ptr keeps the copy until the thread exists, so a throwing constructor leaks
  // nothing.
  win::Thread_t thread(&ThreadStartRoutine, copy.get());
  copy.release();  // the thread owns it now
  return win::Handle_t(std::move(thread));
}

unsigned ThreadStartRoutine(void* heapStack) {
  impl::PrepareThread();
  std::unique_ptr<Stack_t> stack(static_cast<Stack_t*>(heapStack));
  try {
    glo::Assert(stack != nullptr, __FILE__, __LINE__);
    auto function = stack->PopValue<ThreadFunction_t>(__FILE__, __LINE__);
    function(*stack);
  } catch (...) {
    err::ReportCurrentException();
  }
  return 0;
}

void WaitUntil(std::uint32_t deadline) {
  std::uint32_t now = win::GetTickCount();
  // The signed difference survives the wrap of the tick count: deadline 5 with now 0xFFFFFFFB
  // gives 10. A deadline 2^31 ms or more ahead counts as passed.
  auto left = static_cast<std::int32_t>(deadline - now);
  if (left <= 0) return;
  win::MSG m;
  if (win::PeekMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_CALL, win::PM_REMOVE)) return;
  // Nothing sets this event; it only fills the handle list, so result 1 means a message and result
  // 0 is an error.
  win::Event_t never(true, false);
  win::HANDLE h = never.Get();
  unsigned r = win::MsgWaitForMultipleObjects(&h, 1, static_cast<unsigned>(left), win::QS_POSTMESSAGE);
  if (r == 1) {
    win::PeekMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_CALL, win::PM_REMOVE);
    return;
  }
  if (r == win::WAIT_TIMEOUT) return;
  if (r == win::WAIT_OBJECT_0) throw glo::Exception_t(__FILE__, __LINE__);
  throw win::Error_t(__FILE__, __LINE__);
}

ThreadContext_t::ThreadContext_t(std::shared_ptr<void> userData)
    : m_userData(std::move(userData)), m_stopEvent(true, false) {}

ThreadContext_t::ThreadContext_t(std::shared_ptr<void> userData, const win::Event_t& stopEvent)
    : m_userData(std::move(userData)), m_stopEvent(stopEvent) {}

namespace {

win::Thread_t StartOwned(const OsThread_t::Function_t& function, const std::shared_ptr<ThreadContext_t>& context,
                         bool suspended) {
  // The context is captured by value, so it lives until the thread is done with it, even after the
  // OsThread_t is gone.
  return win::Thread_t(
      [function, context]() -> unsigned {
        impl::PrepareThread();
        try {
          return function(*context);
        } catch (const glo::Terminate_t&) {
          return 0;  // a user stop ends the thread quietly
        } catch (...) {
          err::ReportCurrentException();
          return 0;
        }
      },
      suspended);
}

}  // namespace

// The context is declared before the thread and so exists when StartOwned copies it.
OsThread_t::OsThread_t(Function_t function, std::shared_ptr<void> userData, bool suspended)
    : m_context(std::make_shared<ThreadContext_t>(std::move(userData))),
      m_thread(StartOwned(function, m_context, suspended)) {}

OsThread_t::OsThread_t(Function_t function, std::shared_ptr<void> userData, const win::Event_t& stopEvent,
                       bool suspended)
    : m_context(std::make_shared<ThreadContext_t>(std::move(userData), stopEvent)),
      m_thread(StartOwned(function, m_context, suspended)) {}

OsThread_t::~OsThread_t() {
  if (m_stopped) return;
  try {
    RequestStop(m_stopLimit);
  } catch (...) {
  }
}

bool OsThread_t::RequestStop(unsigned milliseconds) {
  unsigned r = win::WaitForSingleObject(m_thread.Get(), 0);
  if (r != win::WAIT_TIMEOUT) return true;
  // This sets a duplicate handle, which signals the same event the thread waits on.
  m_context->GetStopEvent().Set();
  r = win::WaitForSingleObject(m_thread.Get(), milliseconds);
  if (r == win::WAIT_OBJECT_0) return true;
  if (r == win::WAIT_TIMEOUT) return false;
  throw win::Error_t(__FILE__, __LINE__);
}

bool OsThread_t::Stop() {
  // Set before the wait, so the destructor does not wait again even if this stop times out or
  // throws.
  m_stopped = true;
  return RequestStop(m_stopLimit);
}

}  // namespace thr
