#pragma once
// The calling side of thread ports: a thread, an object on it, and the base
// of every proxy.

#include <cstdint>
#include <string>

#include "thr/THR_Stack.h"

namespace thr {

class RemotePort_t {
 public:
  RemotePort_t() = default;
  explicit RemotePort_t(std::uint32_t threadId) : m_threadId(threadId) {}

  void Push(Stack_t& stack) const { stack.PushValue(m_threadId); }
  void Pop(Stack_t& stack) { m_threadId = stack.PopValue<std::uint32_t>(__FILE__, __LINE__); }

  // A one-way call: a copy of the stack travels with the message. A failed
  // post throws win::Error_t and leaves the stack as it was.
  void Post(const Stack_t& stack) const;
  // A call with reply: the stack itself is handed over and holds the reply on
  // return. Calls for this thread's own objects are served meanwhile. A call
  // that did not complete (the callee failed, or its thread ended) throws
  // thr::CallFailed_t; a failed post throws win::Error_t.
  void Send(Stack_t& stack) const;

  std::uint32_t GetThreadId() const { return m_threadId; }

 private:
  std::uint32_t m_threadId = 0;
};

class RemoteReference_t {
 public:
  RemoteReference_t() = default;
  RemoteReference_t(std::string name, std::uint32_t threadId) : m_name(std::move(name)), m_port(threadId) {}

  void Push(Stack_t& stack) const;
  void Pop(Stack_t& stack);
  void Post(Stack_t& stack) const;
  // Checks that the reply names the object (thr::Exception_t otherwise).
  void Call(Stack_t& stack) const;

  const std::string& GetName() const { return m_name; }
  const RemotePort_t& GetPort() const { return m_port; }

 private:
  std::string m_name;
  RemotePort_t m_port;
};

class Proxy_t {
 public:
  // Unbound: a fresh placeholder name and thread 0.
  Proxy_t();
  // Posts the detach of a bound proxy; never throws.
  ~Proxy_t();
  Proxy_t(const Proxy_t&) = delete;
  Proxy_t& operator=(const Proxy_t&) = delete;

  // Pushes the method number on the marshalled arguments and posts them. A
  // failed post leaves the stack as it was.
  void Post(std::uint32_t method, Stack_t& stack) const;
  // Pushes the method number, calls, and checks the reply's method number;
  // the results are left on the stack.
  void Call(std::uint32_t method, Stack_t& stack) const;
  void Cancel() const;
  void PushReference(Stack_t& stack) const { m_reference.Push(stack); }
  // Takes the reference on top of the stack and attaches to its object.
  void Bind(Stack_t& stack);

  bool IsBound() const { return m_reference.GetPort().GetThreadId() != 0; }
  const RemoteReference_t& GetReference() const { return m_reference; }

 private:
  RemoteReference_t m_reference;
};

}  // namespace thr
