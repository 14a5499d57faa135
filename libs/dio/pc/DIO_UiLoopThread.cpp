#include "dio/pc/DIO_UiLoopThread.h"

#include <glib.h>

#include <atomic>
#include <exception>

#include "dio/pc/DIO_MessageQueueSource.h"
#include "win/WIN_Event.h"
#include "win/WIN_Thread.h"
#include "win/WIN_ThreadQueue.h"

namespace dio {

struct UiLoopThread_t::State_t {
  GMainContext* context = g_main_context_new();
  GMainLoop* loop = g_main_loop_new(context, FALSE);
  win::Event_t running{true, false};
  std::atomic<std::uint32_t> threadId{0};
  std::unique_ptr<win::Thread_t> thread;
  ~State_t() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

namespace {

// GLib's queue and the event hand the job over in ways the thread checker
// cannot follow; the two flags say the same in terms it can.
struct Job_t {
  const std::function<void()>* function;
  std::exception_ptr failure;
  win::Event_t done{true, false};
  std::atomic<bool> posted{false};
  std::atomic<bool> finished{false};
};

gboolean RunJob(gpointer data) {
  auto* job = static_cast<Job_t*>(data);
  static_cast<void>(job->posted.load(std::memory_order_acquire));
  try {
    (*job->function)();
  } catch (...) {
    job->failure = std::current_exception();
  }
  job->finished.store(true, std::memory_order_release);
  job->done.Set();
  return G_SOURCE_REMOVE;
}

gboolean Started(gpointer data) {
  static_cast<win::Event_t*>(data)->Set();
  return G_SOURCE_REMOVE;
}

}  // namespace

UiLoopThread_t::UiLoopThread_t() : m_state(std::make_shared<State_t>()) {
  auto state = m_state;
  m_state->thread = std::make_unique<win::Thread_t>([state] {
    g_main_context_push_thread_default(state->context);
    {
      state->threadId.store(win::GetCurrentThreadId(), std::memory_order_release);
      MessageQueueSource_t source(state->context);
      // Reported from inside the loop, so a quit can never come before it runs.
      GSource* started = g_idle_source_new();
      g_source_set_callback(started, &Started, &state->running, nullptr);
      g_source_attach(started, state->context);
      g_source_unref(started);
      g_main_loop_run(state->loop);
    }
    g_main_context_pop_thread_default(state->context);
    return 0u;
  });
  m_state->running.Wait(win::INFINITE);
}

UiLoopThread_t::~UiLoopThread_t() {
  g_main_loop_quit(m_state->loop);
  win::WaitForSingleObject(m_state->thread->Get(), win::INFINITE);
}

void UiLoopThread_t::Run(const std::function<void()>& function) {
  Job_t job{&function, nullptr};
  job.posted.store(true, std::memory_order_release);
  g_main_context_invoke(m_state->context, &RunJob, &job);
  job.done.Wait(win::INFINITE);
  static_cast<void>(job.finished.load(std::memory_order_acquire));
  if (job.failure) std::rethrow_exception(job.failure);
}

std::uint32_t UiLoopThread_t::GetThreadId() const { return m_state->threadId.load(std::memory_order_acquire); }

}  // namespace dio
