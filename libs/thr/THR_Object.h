#pragma once
// Objects that other threads call through their thread's port, and the
// callee-side dispatcher of each.

#include <cstdint>
#include <string>

#include "glo/GLO_SmartPtr.h"
#include "thr/THR_CancelRequested.h"
#include "thr/THR_Stack.h"

namespace thr {

// Reserved method numbers; application methods start at 3.
inline constexpr std::uint32_t kMethodCancel = 0;
inline constexpr std::uint32_t kMethodDetach = 1;
inline constexpr std::uint32_t kMethodAttach = 2;
inline constexpr std::uint32_t kFirstApplicationMethod = 3;

class Object_t {
 public:
  Object_t();
  // Serves calls until every attached proxy has detached, then leaves its
  // thread's port. Runs on the object's thread.
  virtual ~Object_t();
  Object_t(const Object_t&) = delete;
  Object_t& operator=(const Object_t&) = delete;

  const std::string& GetName() const { return m_name; }
  // To be passed into long work done inside a call, so that a cancel call
  // arriving meanwhile is seen.
  CancelRequestedFunctor_t& GetCancelRequested() { return m_cancel; }

  void RequestCancel();
  void Attach() { ++m_attachCount; }
  void Detach();
  std::uint32_t GetAttachCount() const { return m_attachCount; }
  bool IsDestroyed() const { return m_destroyed; }

  // Serves at most one pending call, then tells whether a cancel call came
  // or no proxy is attached any more.
  bool PollCancel();
  // Serves calls at least once and then for as long as a proxy is attached.
  void RunUntilDetached();
  // Pushes this object's name and its thread's id (making sure the thread has
  // a port), for another thread to bind a proxy to.
  void PushReference(Stack_t& stack);

  // A cancel request scoped to the call now being served.
  void RearmCancel() { m_cancel.Reset(); }

 protected:
  virtual void OnCancel() {}

 private:
  CancelRequestedFunctor_t m_cancel;
  std::string m_name;
  bool m_cancelRequested = false;
  std::uint32_t m_attachCount = 0;
  bool m_destroyed = false;
};

class LocalReference_t {
 public:
  explicit LocalReference_t(Object_t* object) : m_object(object) {}
  virtual ~LocalReference_t() = default;
  virtual const std::string& GetName() const { return m_object->GetName(); }
  // Pops the method's arguments, calls the object and pushes the results.
  virtual void Dispatch(std::uint32_t method, Stack_t& stack) = 0;

  // A one-way call.
  void Invoke(Stack_t& stack);
  // A call with reply: the results and then the method number, or nothing
  // when the object's destruction has begun.
  void InvokeReturning(Stack_t& stack);

  Object_t* GetObject() const { return m_object; }

 private:
  Object_t* m_object;
};

// Base of the interfaces whose implementations are a local object or a proxy
// to one on another thread.
class Interface_t : public glo::RefCounter_t {
 public:
  virtual void Cancel() = 0;
  virtual void PushReference(Stack_t& stack) = 0;
  virtual void Bind(Stack_t& stack) = 0;
};

}  // namespace thr
