#include "dio/DIO_AccessPoint.h"

#include <exception>
#include <memory>

#include "err/ERR_NonFatalError.h"
#include "win/WIN_Error.h"

namespace dio {
namespace {

// A one-way call nobody will run: its copy is freed.
void DiscardOneWay(const win::MSG& message) { delete reinterpret_cast<Stack_t*>(message.wParam); }

// A call whose window is gone: the waiting worker is told it failed.
void DiscardCall(const win::MSG& message) {
  reinterpret_cast<Stack_t*>(message.wParam)->MarkFailed();
  win::SetEvent(*reinterpret_cast<const win::HANDLE*>(message.lParam));
}

}  // namespace

UIAccessPoint_t::UIAccessPoint_t(win::HWND window, unsigned message)
    : m_window(window), m_message(message), m_done(false, false), m_doneHandle(m_done.Get()) {}

glo::AutoPtr_t<AccessPointIntf_t> UIAccessPoint_t::Clone() const {
  return glo::AutoPtr_t<AccessPointIntf_t>(new UIAccessPoint_t(m_window, m_message));
}

void UIAccessPoint_t::Call(Stack_t& stack) {
  if (stack.oneWay) {
    auto copy = std::make_unique<Stack_t>(stack);
    if (!win::PostMessage(m_window, m_message, reinterpret_cast<win::WPARAM>(copy.get()), 0, &DiscardOneWay))
      throw WindowsError_t(__FILE__, __LINE__);
    copy.release();  // the message owns it now
    return;
  }
  stack.ClearFailed();
  if (!win::PostMessage(m_window, m_message, reinterpret_cast<win::WPARAM>(&stack),
                        reinterpret_cast<win::LPARAM>(&m_doneHandle), &DiscardCall))
    throw WindowsError_t(__FILE__, __LINE__);
  // Bounded: the server, or the discarding of the message when its window or
  // thread is gone, sets the event.
  if (win::WaitForSingleObject(m_done.Get(), win::INFINITE) != win::WAIT_OBJECT_0)
    throw WindowsError_t(__FILE__, __LINE__);
  if (stack.HasFailed()) throw CallFailed_t(__FILE__, __LINE__);
}

glo::AutoPtr_t<AccessPointIntf_t> LocalAccessPoint_t::Clone() const {
  auto* copy = new LocalAccessPoint_t;
  copy->m_references = m_references;
  return glo::AutoPtr_t<AccessPointIntf_t>(copy);
}

void LocalAccessPoint_t::Call(Stack_t& stack) {
  ReferenceKey_t key = ReferenceKey_t::Pop(stack);
  auto it = m_references.find(key);
  if (it == m_references.end()) {
    stack.MarkFailed();
    return;
  }
  it->second->Invoke(stack);
  if (!stack.oneWay) key.Push(stack);
}

void LocalAccessPoint_t::Register(const ReferenceKey_t& key, ReferenceIntf_t* reference) {
  Verify(reference != nullptr, __FILE__, __LINE__);
  Verify(m_references.emplace(key, reference).second, __FILE__, __LINE__);
}

void LocalAccessPoint_t::Unregister(const ReferenceKey_t& key) { m_references.erase(key); }

void Server_t::operator()(Stack_t* stack, const win::HANDLE* event) {
  Verify(stack != nullptr, __FILE__, __LINE__);
  const bool oneWay = stack->oneWay;
  Verify(oneWay || event != nullptr, __FILE__, __LINE__);
  Verify(m_accessPoint != nullptr, __FILE__, __LINE__);
  std::exception_ptr failure;
  try {
    m_accessPoint->Call(*stack);
  } catch (...) {
    failure = std::current_exception();
    if (!oneWay) stack->MarkFailed();
  }
  // The worker owns its stack again once the event is set: nothing here
  // touches it after that.
  bool signalled = oneWay || win::SetEvent(*event);
  if (failure) err::ReportException(failure);
  if (!signalled) throw win::Error_t(__FILE__, __LINE__);
}

win::LRESULT Server_t::HandleMessage(win::WPARAM wParam, win::LPARAM lParam) {
  auto* stack = reinterpret_cast<Stack_t*>(wParam);
  if (lParam == 0) {
    std::unique_ptr<Stack_t> owned(stack);
    Verify(owned && owned->oneWay, __FILE__, __LINE__);
    (*this)(owned.get(), nullptr);
  } else {
    (*this)(stack, reinterpret_cast<const win::HANDLE*>(lParam));
  }
  return 0;
}

}  // namespace dio
