/*
 * Carries a question from a worker to the thread that may show windows. The proxy pushes the text,
 * then the flags, and invokes method 0 or 1; MessageBoxRef_t pops them in reverse and asks the
 * real message box. Both ends must agree on that order and on the method numbers.
 */
#include "tui/TUI_MessageBox.h"

#include <cstdint>

#include "win/WIN_MessageBox.h"

namespace tui {

namespace {
enum : std::uint32_t { kShow = 0, kShowNoResult = 1 };
}

int MessageBox_t::Show(const std::wstring& text, unsigned flags) { return win::ShowMessageBox(text, flags); }

void MessageBox_t::ShowNoResult(const std::wstring& text, unsigned flags) { Show(text, flags); }

int ProxyMessageBox_t::Show(const std::wstring& text, unsigned flags) {
  dio::Stack_t stack;
  stack.PushWideString(text);
  stack.PushValue(static_cast<std::uint32_t>(flags));
  m_proxy.Invoke(kShow, stack);
  return static_cast<int>(stack.PopValue<std::int32_t>(__FILE__, __LINE__));
}

void ProxyMessageBox_t::ShowNoResult(const std::wstring& text, unsigned flags) {
  dio::Stack_t stack;
  stack.oneWay = true;
  stack.PushWideString(text);
  stack.PushValue(static_cast<std::uint32_t>(flags));
  m_proxy.Invoke(kShowNoResult, stack);
}

DummyMessageBox_t& GetDummyMessageBox() {
  static DummyMessageBox_t dummy;
  return dummy;
}

// The clone points to the same message box and doesn't own it, so the box must outlive both.
glo::AutoPtr_t<dio::ReferenceIntf_t> MessageBoxRef_t::Clone() const {
  return glo::AutoPtr_t<dio::ReferenceIntf_t>(new MessageBoxRef_t(m_messageBox));
}

void MessageBoxRef_t::Invoke(dio::Stack_t& stack) {
  const auto method = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  const bool oneWay = stack.oneWay;
  dio::Verify(m_messageBox != nullptr, __FILE__, __LINE__);
  if (method != kShow && method != kShowNoResult) throw dio::Exception_t(__FILE__, __LINE__);
  const auto flags = stack.PopValue<std::uint32_t>(__FILE__, __LINE__);
  const std::wstring text = stack.PopWideString(__FILE__, __LINE__);
  dio::Verify(stack.IsEmpty(), __FILE__, __LINE__);
  if (method == kShow) {
    stack.PushValue(static_cast<std::int32_t>(m_messageBox->Show(text, flags)));
  } else {
    m_messageBox->ShowNoResult(text, flags);
  }
  // The method number goes on top of the answer from Show as the reply; a one-way call gets none.
  if (!oneWay) stack.PushValue(method);
}

}  // namespace tui
