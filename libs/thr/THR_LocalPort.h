#pragma once
// The port of a thread that hosts callable objects: it finds the object a
// posted call names and runs the call inside the thread's message hook, so
// calls run whenever the thread retrieves messages.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "thr/THR_Object.h"
#include "win/WIN_ThreadQueue.h"

namespace thr {

inline constexpr unsigned WM_THREAD_ONE_WAY = 0x8002;
inline constexpr unsigned WM_THREAD_CALL = 0x8003;
inline constexpr unsigned WM_THREAD_REPLY = 0x8004;
// wParam of a reply: the call ran, or it did not complete.
inline constexpr win::WPARAM kReplyDone = 0;
inline constexpr win::WPARAM kReplyFailed = 1;

class LocalPort_t {
 public:
  LocalPort_t();
  ~LocalPort_t();
  LocalPort_t(const LocalPort_t&) = delete;
  LocalPort_t& operator=(const LocalPort_t&) = delete;

  // Takes ownership of the reference.
  void Register(LocalReference_t* reference);
  // Deletes the reference registered under the name (unknown names are
  // ignored). The port of the calling thread goes when its last object does.
  void Unregister(const std::string& name);

  std::shared_ptr<LocalReference_t> FindObject(Stack_t& stack);
  void DispatchOneWay(Stack_t& stack);
  // Pops the caller's thread id, runs the call and posts the reply. When the
  // call fails the caller is sent a failed reply and the failure is rethrown
  // for the hook to report here.
  void DispatchWithReply(Stack_t& stack);

  bool IsEmpty() const { return m_objects.empty(); }

 private:
  void HookProc(unsigned remove, win::MSG& message);

  std::map<std::string, std::shared_ptr<LocalReference_t>> m_objects;
  win::HookId_t m_hook = 0;
};

// The calling thread's port, made (with its hook) on first use.
LocalPort_t& GetLocalPort();
// The calling thread's port if it has one.
LocalPort_t* FindLocalPort();

namespace impl {
// Discard functions of the two call messages: free a one-way call's stack;
// answer a call whose thread can no longer serve it with a failed reply.
void DiscardOneWay(const win::MSG& message);
void DiscardCall(const win::MSG& message);
}  // namespace impl

}  // namespace thr
