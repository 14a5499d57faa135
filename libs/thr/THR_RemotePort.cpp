/*
 * Carries the caller's side of calls to objects on other threads. A call is built up on the stack
 * as arguments, method number, object name and, if a reply is wanted, the caller's thread id; the
 * receiving port pops them in reverse. One-way posts travel as copies, whereas a call with reply
 * lends the caller's own stack and waits until the results are on it.
 */
#include "thr/THR_RemotePort.h"

#include <memory>

#include "thr/THR_LocalPort.h"
#include "thr/THR_Object.h"
#include "win/WIN_Guid.h"
#include "win/WIN_Error.h"
#include "win/WIN_ThreadQueue.h"

namespace thr {

void RemotePort_t::Post(const Stack_t& stack) const {
  auto copy = std::make_unique<Stack_t>(stack);
  if (!win::PostThreadMessage(m_threadId, WM_THREAD_ONE_WAY, 0, reinterpret_cast<win::LPARAM>(copy.get()),
                              &impl::DiscardOneWay))
    throw win::Error_t(__FILE__, __LINE__);
  copy.release();  // the message owns it now
}

void RemotePort_t::Send(Stack_t& stack) const {
  // Goes on top because both DispatchWithReply and DiscardCall pop it first to know whom to
  // answer.
  stack.PushValue<std::uint32_t>(win::GetCurrentThreadId());
  // The reply comes to this thread's queue, which must exist before the post.
  win::EnsureMessageQueue();
  if (!win::PostThreadMessage(m_threadId, WM_THREAD_CALL, 0, reinterpret_cast<win::LPARAM>(&stack),
                              &impl::DiscardCall)) {
    // Saved before the pop, which could disturb the last error; the pop then takes the thread id
    // off the caller's stack again.
    unsigned code = win::GetLastError();
    stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
    throw win::Error_t(__FILE__, __LINE__, code);
  }
  win::MSG m;
  // The range also covers incoming calls, so this thread goes on serving its own objects while it
  // waits, and two threads calling each other do not block for good.
  do {
    if (win::GetMessage(m, WM_THREAD_ONE_WAY, WM_THREAD_REPLY) < 0) throw win::Error_t(__FILE__, __LINE__);
  } while (m.message != WM_THREAD_REPLY);
  if (m.wParam != kReplyDone) throw CallFailed_t(__FILE__, __LINE__);
}

void RemoteReference_t::Push(Stack_t& stack) const {
  stack.PushString(m_name);
  m_port.Push(stack);
}

void RemoteReference_t::Pop(Stack_t& stack) {
  m_port.Pop(stack);
  m_name = stack.PopString(__FILE__, __LINE__);
}

void RemoteReference_t::Post(Stack_t& stack) const {
  Stack_t message(stack);
  message.PushString(m_name);
  m_port.Post(message);
}

void RemoteReference_t::Call(Stack_t& stack) const {
  stack.PushString(m_name);
  m_port.Send(stack);
  // The port pushes the name last, after the results and the method number that Proxy_t::Call
  // checks next.
  Verify(stack.PopString(__FILE__, __LINE__) == m_name, __FILE__, __LINE__);
}

Proxy_t::Proxy_t() : m_reference(win::CreateGuidString(), 0) {}

Proxy_t::~Proxy_t() {
  // A proxy that was never bound has nothing to detach from.
  if (!IsBound()) return;
  try {
    Stack_t empty;
    Post(kMethodDetach, empty);
  } catch (...) {
  }
}

void Proxy_t::Post(std::uint32_t method, Stack_t& stack) const {
  // Works on a copy, so the caller's stack stays as it was, unlike in Call, which leaves the
  // results on it.
  Stack_t message(stack);
  message.PushValue(method);
  m_reference.Post(message);
}

void Proxy_t::Call(std::uint32_t method, Stack_t& stack) const {
  stack.PushValue(method);
  m_reference.Call(stack);
  Verify(stack.PopValue<std::uint32_t>(__FILE__, __LINE__) == method, __FILE__, __LINE__);
}

void Proxy_t::Cancel() const {
  Stack_t empty;
  Post(kMethodCancel, empty);
}

void Proxy_t::Bind(Stack_t& stack) {
  RemoteReference_t target;
  target.Pop(stack);
  RemoteReference_t previous = m_reference;
  bool wasBound = IsBound();
  m_reference = target;
  try {
    // Attach is posted before the old target's detach: rebinding to the same object takes its
    // count from 1 to 2 and back to 1, never through 0, which would end RunUntilDetached.
    Stack_t empty;
    Post(kMethodAttach, empty);
  } catch (...) {
    // If the attach cannot be posted, the proxy stays bound to its former target, which has not
    // been sent a detach.
    m_reference = previous;
    throw;
  }
  // Rebinding lets the previous object go, or its destruction would wait for
  // a detach forever.
  if (wasBound) {
    try {
      Stack_t message;
      message.PushValue(kMethodDetach);
      previous.Post(message);
    } catch (...) {
    }
  }
}

}  // namespace thr
