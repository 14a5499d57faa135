#pragma once
// Per-thread message queues and message windows: what PostThreadMessage,
// PostMessage, PeekMessage, GetMessage and message hooks give a Win32 thread.
//
// A thread gets its queue on its first queue call and loses it when it ends;
// a post to a thread without a queue fails. A message may carry a discard
// function that is called, on whichever thread drops it, when the message can
// no longer be delivered (its thread ended, its window was destroyed), so a
// message that owns memory frees it and a message somebody waits on ends that
// wait. Nothing else is ever done with an undeliverable message.

#include <cstdint>
#include <functional>

#include "win/WIN_Error.h"
#include "win/WIN_Handle.h"

namespace win {

// A message window: a target of PostMessage that lives on one thread.
// 0 is no window; window handles are never reused.
using HWND = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

struct MSG;
using DiscardProc_t = void (*)(const MSG& message);

struct MSG {
  HWND hwnd = 0;
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DiscardProc_t discard = nullptr;
};

inline constexpr unsigned PM_NOREMOVE = 0;
inline constexpr unsigned PM_REMOVE = 1;
inline constexpr unsigned QS_POSTMESSAGE = 0x0008;
inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_APP = 0x8000;


// The calling thread's id (the kernel's thread id; never 0).
std::uint32_t GetCurrentThreadId();

// Makes sure the calling thread has a message queue.
void EnsureMessageQueue();

// False with the last error set (kErrorInvalidThreadId) when the thread has no
// queue (it has ended or never made one); the discard function is then not
// called and the message's contents remain the caller's.
bool PostThreadMessage(std::uint32_t threadId, unsigned message, WPARAM wParam, LPARAM lParam,
                       DiscardProc_t discard = nullptr);
// False (kErrorInvalidWindowHandle) when the window does not exist.
bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam,
                 DiscardProc_t discard = nullptr);

// The first queued message of the calling thread with a number in
// [first, last] (0, 0: any). The message hooks of the thread see it first,
// with the remove flag. False when there is none.
bool PeekMessage(MSG& message, unsigned first, unsigned last, unsigned remove);
// Waits until such a message arrives and removes it. 1, or -1 with the last
// error set when the queue is gone.
int GetMessage(MSG& message, unsigned first, unsigned last);
// Hands a window message to its window's procedure; thread messages and
// messages of windows that no longer exist are dropped (their discard runs).
LRESULT DispatchMessage(const MSG& message);

// True when the calling thread's queue holds any message. Looking counts as
// checking the queue: the wake-up descriptor is cleared first, so a main loop
// that polls it sleeps until the next post.
bool HasQueuedMessages();
// A descriptor that becomes readable when a message is posted to the calling
// thread; for main loops that poll it (owned by the queue, never close it).
int GetMessageQueueWakeDescriptor();

// As WaitForMultipleObjects, with result count when a message was posted to
// the calling thread since the queue was last looked at (QS_POSTMESSAGE), or
// when messages remained queued after the last one was removed.
unsigned MsgWaitForMultipleObjects(const HANDLE* handles, std::size_t count, unsigned milliseconds,
                                   unsigned wakeMask);

// Message hooks of the calling thread: run for every message that
// PeekMessage or GetMessage retrieves on this thread, newest hook first.
using GetMessageHook_t = std::function<void(unsigned remove, MSG& message)>;
using HookId_t = std::uint64_t;
HookId_t SetGetMessageHook(GetMessageHook_t hook);
// Removes a hook of the calling thread; unknown ids are ignored.
void UnhookGetMessage(HookId_t id);

using WindowProc_t = std::function<LRESULT(unsigned message, WPARAM wParam, LPARAM lParam)>;

// A window that receives posted messages on the thread that made it. Its
// destruction drops the messages still queued for it.
class MessageWindow_t {
 public:
  explicit MessageWindow_t(WindowProc_t procedure);
  ~MessageWindow_t();
  MessageWindow_t(const MessageWindow_t&) = delete;
  MessageWindow_t& operator=(const MessageWindow_t&) = delete;
  HWND GetHandle() const { return m_window; }

 private:
  HWND m_window;
};

bool IsWindow(HWND window);

namespace impl {
// Ends the calling thread's queue now: later posts fail, queued messages are
// dropped and the thread's windows cease to exist. The thread start routines
// call it before they report the thread as ended; other threads lose their
// queue when their thread-local storage is destroyed.
void CloseCurrentThreadQueue() noexcept;
}  // namespace impl

}  // namespace win
