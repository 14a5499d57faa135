#include "thr/THR_LocalPort.h"

#include <exception>
#include <utility>

#include "err/ERR_NonFatalError.h"
#include "win/WIN_Error.h"

namespace thr {
namespace {

thread_local std::shared_ptr<LocalPort_t> t_port;

}  // namespace

LocalPort_t& GetLocalPort() {
  if (!t_port) t_port = std::make_shared<LocalPort_t>();
  return *t_port;
}

LocalPort_t* FindLocalPort() { return t_port.get(); }

LocalPort_t::LocalPort_t() {
  m_hook = win::SetGetMessageHook([this](unsigned remove, win::MSG& m) { HookProc(remove, m); });
}

LocalPort_t::~LocalPort_t() {
  try {
    win::UnhookGetMessage(m_hook);
    m_objects.clear();
  } catch (...) {
  }
}

void LocalPort_t::Register(LocalReference_t* reference) {
  glo::Assert(reference != nullptr, __FILE__, __LINE__);
  std::shared_ptr<LocalReference_t> owned(reference);
  m_objects[owned->GetName()] = std::move(owned);
}

void LocalPort_t::Unregister(const std::string& name) {
  m_objects.erase(name);
  // A call being served keeps the port (and the reference) alive until it
  // returns.
  if (m_objects.empty() && t_port.get() == this) t_port.reset();
}

std::shared_ptr<LocalReference_t> LocalPort_t::FindObject(Stack_t& stack) {
  std::string name = stack.PopString(__FILE__, __LINE__);
  auto it = m_objects.find(name);
  Verify(it != m_objects.end(), __FILE__, __LINE__);
  return it->second;
}

void LocalPort_t::DispatchOneWay(Stack_t& stack) { FindObject(stack)->Invoke(stack); }

void LocalPort_t::DispatchWithReply(Stack_t& stack) {
  auto caller = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  try {
    auto reference = FindObject(stack);
    reference->InvokeReturning(stack);
    stack.PushString(reference->GetName());
  } catch (...) {
    // The caller waits for a reply; it learns that the call failed, the
    // failure itself is reported here.
    win::PostThreadMessage(caller, WM_THREAD_REPLY, kReplyFailed, 0);
    throw;
  }
  if (!win::PostThreadMessage(caller, WM_THREAD_REPLY, kReplyDone, 0)) throw win::Error_t(__FILE__, __LINE__);
}

void LocalPort_t::HookProc(unsigned remove, win::MSG& message) {
  if (message.hwnd != 0) return;
  // A port that has been let go while one of its calls was still running
  // keeps its hook until that call returns; a newer port of the thread then
  // serves the thread's calls.
  if (t_port && t_port.get() != this) return;
  std::shared_ptr<LocalPort_t> keep = t_port;
  if (message.message == WM_THREAD_ONE_WAY) {
    auto* stack = reinterpret_cast<Stack_t*>(message.lParam);
    if (stack && !stack->IsEmpty()) {
      // The call is taken off the message before it runs: a message that is
      // only peeked now and removed later (perhaps by this very call's own
      // message loop) runs once.
      Stack_t call(std::move(*stack));
      stack->Clear();
      try {
        DispatchOneWay(call);
      } catch (...) {
        err::ReportCurrentException();
      }
    }
    if (remove == win::PM_REMOVE) {
      delete stack;
      message.lParam = 0;
    }
  } else if (message.message == WM_THREAD_CALL && remove == win::PM_REMOVE) {
    auto* stack = reinterpret_cast<Stack_t*>(message.lParam);
    if (!stack) return;
    try {
      DispatchWithReply(*stack);
    } catch (...) {
      err::ReportCurrentException();
    }
  }
}

namespace impl {

void DiscardOneWay(const win::MSG& message) { delete reinterpret_cast<Stack_t*>(message.lParam); }

void DiscardCall(const win::MSG& message) {
  auto* stack = reinterpret_cast<Stack_t*>(message.lParam);
  if (!stack) return;
  try {
    auto caller = stack->PopValue<std::uint32_t>(__FILE__, __LINE__);
    win::PostThreadMessage(caller, WM_THREAD_REPLY, kReplyFailed, 0);
  } catch (...) {
  }
}

}  // namespace impl
}  // namespace thr
