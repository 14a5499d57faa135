/*
 * Runs a function on a worker thread together with an access point and user data. Both Start
 * overloads end in StartJob, which packs these into a shared job and wraps the function so that it
 * receives a context built on that job. The owner and the thread each hold a share of the job. An
 * object drives one thread at a time, and Stop returns it to its initial idle state.
 */
#include "afx/AFX_UiThread.h"

#include <utility>

namespace afx {

dio::AccessPointIntf_t& UiThreadContext_t::GetAccessPoint() const {
  glo::Assert(m_job.accessPoint.Get() != nullptr, __FILE__, __LINE__);
  return *m_job.accessPoint;
}

UiThread_t::~UiThread_t() { Stop(); }

void UiThread_t::Start(ThreadFunction_t function, win::HWND window, unsigned message,
                       std::shared_ptr<void> userData, bool startSuspended) {
  dio::UIAccessPoint_t accessPoint(window, message);
  // The access point is a local of this call, so the job gets a clone that outlives it.
  StartJob(std::move(function), accessPoint.Clone(), nullptr, std::move(userData), startSuspended);
}

void UiThread_t::Start(ThreadFunction_t function, const dio::AccessPointIntf_t& accessPoint,
                       const win::Event_t& stopEvent, std::shared_ptr<void> userData, bool startSuspended) {
  StartJob(std::move(function), accessPoint.Clone(), &stopEvent, std::move(userData), startSuspended);
}

void UiThread_t::StartJob(ThreadFunction_t function, glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint,
                          const win::Event_t* stopEvent, std::shared_ptr<void> userData, bool startSuspended) {
  // Ends any earlier thread first, so its job and the new one are not mixed up in the members.
  Stop();
  auto job = std::make_shared<UiThreadContext_t::Job_t>();
  job->userData = std::move(userData);
  job->accessPoint = std::move(accessPoint);
  // The thread holds the job for as long as it runs.
  thr::OsThread_t::Function_t body = [function = std::move(function), job](thr::ThreadContext_t& thread) {
    UiThreadContext_t context(thread, *job);
    return function(context);
  };
  // With a stop event from the caller the thread is built on that event; otherwise OsThread_t is
  // constructed without one.
  m_thread = stopEvent ? std::make_unique<thr::OsThread_t>(std::move(body), nullptr, *stopEvent, startSuspended)
                       : std::make_unique<thr::OsThread_t>(std::move(body), nullptr, startSuspended);
  m_thread->SetStopLimit(m_stopLimit);
  // Unless it starts suspended, the thread may already be running here. The wrapper uses its
  // captured function and job, not this object's members, so it does not depend on this
  // assignment.
  m_job = std::move(job);
}

void UiThread_t::Resume() const {
  glo::Assert(m_thread != nullptr, __FILE__, __LINE__);
  m_thread->Resume();
}

win::Event_t UiThread_t::GetStopEvent() const {
  glo::Assert(m_thread != nullptr, __FILE__, __LINE__);
  return m_thread->GetStopEvent();
}

dio::AccessPointIntf_t& UiThread_t::GetAccessPoint() const {
  glo::Assert(m_job && m_job->accessPoint.Get() != nullptr, __FILE__, __LINE__);
  return *m_job->accessPoint;
}

win::Handle_t UiThread_t::GetThreadHandle() const {
  glo::Assert(m_thread != nullptr, __FILE__, __LINE__);
  return win::Handle_t(m_thread->GetThread());
}

bool UiThread_t::RequestStop(unsigned milliseconds) {
  // No thread counts as already stopped.
  if (!m_thread) return true;
  return m_thread->RequestStop(milliseconds);
}

bool UiThread_t::Stop() noexcept {
  bool ended = true;
  if (m_thread) {
    try {
      // Applied again because the limit may have changed since the thread was started.
      m_thread->SetStopLimit(m_stopLimit);
      ended = m_thread->Stop();
    } catch (...) {
      // An exception must not leave a noexcept function, which the destructor also calls, so it is
      // reported as a thread that did not end.
      ended = false;
    }
    m_thread.reset();
  }
  // Gives up this object's share only; a wrapper that still exists keeps the job alive through its
  // own.
  m_job.reset();
  return ended;
}

}  // namespace afx
