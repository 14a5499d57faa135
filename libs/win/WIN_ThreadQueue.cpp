/*
 * Gives threads message queues that other threads can post to, with an eventfd per queue so that a
 * wait can go through poll. A post finds the target queue in the process-wide registry, appends
 * under that queue's own lock and then signals the eventfd; the owning thread clears the signal,
 * searches its queue and runs its hooks. The registry lock and a queue's lock are never held
 * together, and hooks, window procedures and discard functions are called with neither held, so
 * they may call back into the queue functions. Once closed, a thread's queue is not made again.
 */
#include "win/WIN_ThreadQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "win/WIN_Error.h"
#include "win/impl/WIN_HandleTable.h"

namespace win {
namespace {

// Held by shared_ptr because a poster may still be using the queue after its thread has let go of
// it; the descriptor closes with the last holder, so Wake never writes to a closed one.
struct Queue_t {
  std::uint32_t threadId = 0;
  int wakeFd = -1;
  std::mutex lock;
  std::deque<MSG> messages;
  // Set under the lock by the owning thread and never reset; it stops a poster that found the
  // queue just before it left the registry.
  bool closed = false;
  // Touched only by the owning thread.
  std::vector<std::pair<HookId_t, std::shared_ptr<GetMessageHook_t>>> hooks;

  ~Queue_t() {
    if (wakeFd >= 0) ::close(wakeFd);
  }
  // An eventfd adds up its writes, so several posts merge into one readable state. Failures other
  // than EINTR are ignored: a full counter is readable already.
  void Wake() {
    const std::uint64_t one = 1;
    while (::write(wakeFd, &one, sizeof one) < 0 && errno == EINTR) {
    }
  }
};

struct Window_t {
  std::uint32_t owner;
  std::shared_ptr<WindowProc_t> procedure;
};

struct Registry_t {
  std::mutex lock;
  std::unordered_map<std::uint32_t, std::shared_ptr<Queue_t>> queues;
  std::unordered_map<HWND, Window_t> windows;
  HWND nextWindow = 1;
};

// Never destroyed: threads may end while the process exits.
Registry_t& Registry() {
  static auto* registry = new Registry_t;
  return *registry;
}

void Discard(const std::vector<MSG>& dropped) {
  for (const auto& m : dropped) {
    if (!m.discard) continue;
    try {
      m.discard(m);
    } catch (...) {
      // Dropping a message must not fail the thread that drops it.
    }
  }
}

// The flag tells a closed queue from one not made yet, so that a late call cannot register a
// second one. The destructor covers threads that end without an explicit close.
struct ThreadQueue_t {
  std::shared_ptr<Queue_t> queue;
  bool ended = false;
  ~ThreadQueue_t() { impl::CloseCurrentThreadQueue(); }
};

thread_local ThreadQueue_t t_queue;

// The calling thread's queue, made on first use; null once the thread's queue
// has been closed.
Queue_t* CurrentQueue() {
  if (t_queue.queue) return t_queue.queue.get();
  if (t_queue.ended) return nullptr;
  auto q = std::make_shared<Queue_t>();
  q->threadId = GetCurrentThreadId();
  q->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (q->wakeFd < 0) {
    SetLastErrorFromErrno(errno);
    throw Error_t(__FILE__, __LINE__);
  }
  {
    auto& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.queues[q->threadId] = q;
  }
  t_queue.queue = std::move(q);
  return t_queue.queue.get();
}

// Only the pair 0, 0 means no filter; 0, 5 is a plain range that takes the numbers 0 to 5.
bool Matches(const MSG& m, unsigned first, unsigned last) {
  return (first == 0 && last == 0) || (m.message >= first && m.message <= last);
}

bool Enqueue(const std::shared_ptr<Queue_t>& q, const MSG& m) {
  {
    std::lock_guard<std::mutex> guard(q->lock);
    // Checked under the same lock that sets it: a message is either refused here or already queued
    // when the close collects what to discard.
    if (q->closed) return false;
    q->messages.push_back(m);
  }
  q->Wake();
  return true;
}

// The message is the caller's copy, so a hook's change reaches whoever called PeekMessage, while
// under PM_NOREMOVE the queued original stays as it was. The copied shared_ptrs keep a hook alive
// that removes itself, and a hook removed by another during the pass still runs for this message.
void RunHooks(Queue_t& q, unsigned remove, MSG& m) {
  if (q.hooks.empty()) {
    // Nobody on this thread can take a thread message that carries a payload.
    if (remove == PM_REMOVE && m.hwnd == 0 && m.discard) Discard({m});
    return;
  }
  auto hooks = q.hooks;  // a hook may add or remove hooks
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it->second)(remove, m);
}

}  // namespace

std::uint32_t GetCurrentThreadId() {
  static thread_local std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
  return id;
}

void EnsureMessageQueue() { CurrentQueue(); }

bool PostThreadMessage(std::uint32_t threadId, unsigned message, WPARAM wParam, LPARAM lParam,
                       DiscardProc_t discard) {
  std::shared_ptr<Queue_t> q;
  {
    auto& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto it = r.queues.find(threadId);
    if (it != r.queues.end()) q = it->second;
  }
  if (!q || !Enqueue(q, MSG{0, message, wParam, lParam, discard})) {
    SetLastError(kErrorInvalidThreadId);
    return false;
  }
  return true;
}

bool PostMessage(HWND window, unsigned message, WPARAM wParam, LPARAM lParam, DiscardProc_t discard) {
  std::shared_ptr<Queue_t> q;
  {
    auto& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto w = r.windows.find(window);
    if (w != r.windows.end()) {
      auto it = r.queues.find(w->second.owner);
      if (it != r.queues.end()) q = it->second;
    }
  }
  if (!q || !Enqueue(q, MSG{window, message, wParam, lParam, discard})) {
    SetLastError(kErrorInvalidWindowHandle);
    return false;
  }
  return true;
}

bool PeekMessage(MSG& message, unsigned first, unsigned last, unsigned remove) {
  Queue_t* q = CurrentQueue();
  if (!q) return false;
  // Cleared before the search: a later post is either found below or leaves the descriptor
  // readable. Cleared after the search, a signal could be lost while its message stays queued.
  impl::ConsumeSignal(q->wakeFd);
  bool more = false;
  {
    std::lock_guard<std::mutex> guard(q->lock);
    auto it = std::find_if(q->messages.begin(), q->messages.end(),
                           [&](const MSG& m) { return Matches(m, first, last); });
    if (it == q->messages.end()) return false;
    message = *it;
    if (remove == PM_REMOVE) {
      q->messages.erase(it);
      more = !q->messages.empty();
    }
  }
  // Messages still queued count as new for the next wait: a loop that takes
  // one message per wake-up must not sleep on the rest.
  if (more) q->Wake();
  RunHooks(*q, remove, message);
  return true;
}

int GetMessage(MSG& message, unsigned first, unsigned last) {
  for (;;) {
    Queue_t* q = CurrentQueue();
    if (!q) {
      SetLastError(kErrorInvalidThreadId);
      return -1;
    }
    if (PeekMessage(message, first, last, PM_REMOVE)) return 1;
    // A post made since the search has left the descriptor readable, so poll returns at once.
    // Messages outside the range also wake the loop, which searches again and sleeps.
    pollfd p{q->wakeFd, POLLIN, 0};
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) {
      SetLastErrorFromErrno(errno);
      return -1;
    }
  }
}

LRESULT DispatchMessage(const MSG& message) {
  if (message.hwnd == 0) return 0;
  std::shared_ptr<WindowProc_t> procedure;
  {
    auto& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto w = r.windows.find(message.hwnd);
    if (w != r.windows.end()) procedure = w->second.procedure;
  }
  // A post that looked up the window just before its removal can queue its message after the
  // destructor's sweep; such a message ends here.
  if (!procedure) {
    Discard({message});
    return 0;
  }
  // The shared copy lets a procedure destroy its own window and still exist until it returns.
  return (*procedure)(message.message, message.wParam, message.lParam);
}

bool HasQueuedMessages() {
  Queue_t* q = CurrentQueue();
  if (!q) return false;
  impl::ConsumeSignal(q->wakeFd);
  std::lock_guard<std::mutex> guard(q->lock);
  return !q->messages.empty();
}

int GetMessageQueueWakeDescriptor() {
  Queue_t* q = CurrentQueue();
  return q ? q->wakeFd : -1;
}

unsigned MsgWaitForMultipleObjects(const HANDLE* handles, std::size_t count, unsigned milliseconds,
                                   unsigned wakeMask) {
  Queue_t* q = CurrentQueue();
  // -1 leaves the queue out of the wait, both when the thread has none and when QS_POSTMESSAGE is
  // not asked for.
  int wakeFd = (q && (wakeMask & QS_POSTMESSAGE)) ? q->wakeFd : -1;
  return impl::WaitAny(handles, count, milliseconds, wakeFd);
}

HookId_t SetGetMessageHook(GetMessageHook_t hook) {
  static std::atomic<HookId_t> nextId{1};
  Queue_t* q = CurrentQueue();
  if (!q) {
    SetLastError(kErrorInvalidThreadId);
    throw Error_t(__FILE__, __LINE__);
  }
  HookId_t id = nextId++;
  q->hooks.emplace_back(id, std::make_shared<GetMessageHook_t>(std::move(hook)));
  return id;
}

void UnhookGetMessage(HookId_t id) {
  Queue_t* q = t_queue.queue.get();
  if (!q) return;
  auto& h = q->hooks;
  h.erase(std::remove_if(h.begin(), h.end(), [id](const auto& e) { return e.first == id; }), h.end());
}

MessageWindow_t::MessageWindow_t(WindowProc_t procedure) {
  Queue_t* q = CurrentQueue();
  if (!q) {
    SetLastError(kErrorInvalidThreadId);
    throw Error_t(__FILE__, __LINE__);
  }
  auto& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  m_window = r.nextWindow++;
  r.windows[m_window] = Window_t{q->threadId, std::make_shared<WindowProc_t>(std::move(procedure))};
}

MessageWindow_t::~MessageWindow_t() {
  std::shared_ptr<Queue_t> q;
  {
    auto& r = Registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto w = r.windows.find(m_window);
    if (w == r.windows.end()) return;  // its thread has ended
    auto it = r.queues.find(w->second.owner);
    if (it != r.queues.end()) q = it->second;
    r.windows.erase(w);
  }
  if (!q) return;
  std::vector<MSG> dropped;
  {
    std::lock_guard<std::mutex> guard(q->lock);
    auto& m = q->messages;
    for (auto it = m.begin(); it != m.end();) {
      if (it->hwnd == m_window) {
        dropped.push_back(*it);
        it = m.erase(it);
      } else {
        ++it;
      }
    }
  }
  Discard(dropped);
}

bool IsWindow(HWND window) {
  auto& r = Registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.windows.count(window) != 0;
}

namespace impl {

void CloseCurrentThreadQueue() noexcept {
  if (t_queue.ended) return;
  // Set before anything is dropped, so a discard function that calls a queue function gets no new
  // queue. A second call, such as the one from the thread-local destructor, returns above.
  t_queue.ended = true;
  std::shared_ptr<Queue_t> q = std::move(t_queue.queue);
  if (!q) return;
  std::vector<MSG> dropped;
  try {
    {
      auto& r = Registry();
      std::lock_guard<std::mutex> guard(r.lock);
      auto it = r.queues.find(q->threadId);
      if (it != r.queues.end() && it->second == q) r.queues.erase(it);
      for (auto w = r.windows.begin(); w != r.windows.end();) {
        if (w->second.owner == q->threadId)
          w = r.windows.erase(w);
        else
          ++w;
      }
    }
    {
      std::lock_guard<std::mutex> guard(q->lock);
      q->closed = true;
      dropped.assign(q->messages.begin(), q->messages.end());
      q->messages.clear();
    }
    q->hooks.clear();
  } catch (...) {
  }
  Discard(dropped);
}

}  // namespace impl
}  // namespace win
