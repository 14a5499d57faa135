#include "dio/pc/DIO_UiLoopThread.h"

#include <glib.h>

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
  std::uint32_t threadId = 0;
  std::unique_ptr<win::Thread_t> thread;
  ~State_t() {
    g_main_loop_unref(loop);
    g_main_context_unref(context);
  }
};

namespace {

struct Job_t {
  const std::function<void()>* function;
  std::exception_ptr failure;
  win::Event_t done{true, false};
};

gboolean RunJob(gpointer data) {
  auto* job = static_cast<Job_t*>(data);
  try {
    (*job->function)();
  } catch (...) {
    job->failure = std::current_exception();
  }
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
      state->threadId = win::GetCurrentThreadId();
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
  g_main_context_invoke(m_state->context, &RunJob, &job);
  job.done.Wait(win::INFINITE);
  if (job.failure) std::rethrow_exception(job.failure);
}

std::uint32_t UiLoopThread_t::GetThreadId() const { return m_state->threadId; }

}  // namespace dio
