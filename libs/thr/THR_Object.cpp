/*
 * Runs the callee side of calls between threads. Retrieving a message lets the thread's port hook
 * run the call, which reaches Invoke or InvokeReturning and from there the object, so the message
 * loops here need no body. The attach count, changed by the proxies' calls, decides how long an
 * object keeps serving.
 */
#include "thr/THR_Object.h"

#include "thr/THR_LocalPort.h"
#include "win/WIN_Guid.h"
#include "win/WIN_Error.h"
#include "win/WIN_ThreadQueue.h"

namespace thr {

Object_t::Object_t() : m_cancel(this), m_name(win::CreateGuidString()) {}

Object_t::~Object_t() {
  // Set before the loop: calls served from here on may still attach, detach or cancel, but no
  // longer reach application methods.
  m_destroyed = true;
  try {
    win::MSG m;
    // A thread whose queue is gone can serve nothing more; stop waiting then.
    while (m_attachCount != 0 && win::GetMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_CALL) > 0) {
    }
    if (LocalPort_t* port = FindLocalPort()) port->Unregister(m_name);
  } catch (...) {
  }
}

void Object_t::RequestCancel() {
  m_cancelRequested = true;
  OnCancel();
}

void Object_t::Detach() {
  Verify(m_attachCount > 0, __FILE__, __LINE__);
  --m_attachCount;
}

bool Object_t::PollCancel() {
  // Cleared first, so that only a cancel call served by this peek counts.
  m_cancelRequested = false;
  win::MSG m;
  win::PeekMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_CALL, win::PM_REMOVE);
  return m_cancelRequested || m_attachCount == 0;
}

void Object_t::RunUntilDetached() {
  // The count is still 0 until the first proxy's attach call is served, so the test must come
  // last.
  do {
    win::MSG m;
    if (win::GetMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_CALL) < 0) throw win::Error_t(__FILE__, __LINE__);
  } while (m_attachCount != 0);
}

void Object_t::PushReference(Stack_t& stack) {
  GetLocalPort();
  // RemoteReference_t::Pop reads in reverse: thread id first, then name.
  stack.PushString(m_name);
  stack.PushValue<std::uint32_t>(win::GetCurrentThreadId());
}

void LocalReference_t::Invoke(Stack_t& stack) {
  m_object->RearmCancel();
  auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  switch (method) {
    case kMethodCancel: m_object->RequestCancel(); break;
    case kMethodDetach: m_object->Detach(); break;
    case kMethodAttach: m_object->Attach(); break;
    default:
      if (!m_object->IsDestroyed()) Dispatch(method, stack);
      break;
  }
}

void LocalReference_t::InvokeReturning(Stack_t& stack) {
  m_object->RearmCancel();
  auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  if (m_object->IsDestroyed()) return;
  Dispatch(method, stack);
  stack.PushValue(method);
}

}  // namespace thr
