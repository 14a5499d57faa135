#pragma once
// Questions to the user from any thread: MessageBox_t on the user interface
// thread, ProxyMessageBox_t on a worker (the question runs on the user
// interface thread through the UI access point), DummyMessageBox_t where
// nothing may be asked. Results are the Win32 button numbers.

#include <string>

#include "dio/DIO_Proxy.h"
#include "dio/DIO_Reference.h"
#include "tui/TUI_MessageBoxIntf.h"

namespace tui {

class MessageBox_t : public MessageBoxIntf_t {
 public:
  int Show(const std::wstring& text, unsigned flags) override;
  void ShowNoResult(const std::wstring& text, unsigned flags) override;
};

// Show waits for the answer. ShowNoResult is one-way: it returns as soon as
// the question is queued, so its caller never waits on the user interface.
class ProxyMessageBox_t : public MessageBoxIntf_t {
 public:
  explicit ProxyMessageBox_t(const dio::ReferenceIntf_t& reference) : m_proxy(reference) {}
  int Show(const std::wstring& text, unsigned flags) override;
  void ShowNoResult(const std::wstring& text, unsigned flags) override;

 private:
  dio::Proxy_t m_proxy;
};

class DummyMessageBox_t : public MessageBoxIntf_t {
 public:
  int Show(const std::wstring&, unsigned) override { return 0; }
  void ShowNoResult(const std::wstring&, unsigned) override {}
};
DummyMessageBox_t& GetDummyMessageBox();

// The user interface side of ProxyMessageBox_t: methods 0 Show, 1 ShowNoResult.
class MessageBoxRef_t : public dio::ReferenceIntf_t {
 public:
  explicit MessageBoxRef_t(MessageBoxIntf_t* messageBox) : m_messageBox(messageBox) {}
  glo::AutoPtr_t<dio::ReferenceIntf_t> Clone() const override;
  void InvokeReturning(dio::Stack_t& stack) override { Invoke(stack); }
  void Invoke(dio::Stack_t& stack) override;

 private:
  MessageBoxIntf_t* m_messageBox;
};

}  // namespace tui
