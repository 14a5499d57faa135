#pragma once
// The worker thread of a dialog's long job: it gets the job's data, a stop
// event that the dialog sets to ask it to end, and a UI access point through
// which it calls the dialog's objects on the user interface thread.
//
// Everything the worker uses lives in a job that the worker shares: a worker
// left running after the dialog stopped waiting for it never touches freed
// memory (the dialog's window is gone, so its calls then fail).

#include <functional>
#include <memory>

#include "dio/DIO_AccessPoint.h"
#include "thr/THR_Thread.h"
#include "win/WIN_Event.h"

namespace afx {

// What the thread function receives.
class UiThreadContext_t {
 public:
  struct Job_t {
    std::shared_ptr<void> userData;
    glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint;
  };

  UiThreadContext_t(thr::ThreadContext_t& thread, Job_t& job) : m_thread(thread), m_job(job) {}

  template <class T>
  T* GetUserData() const {
    return static_cast<T*>(m_job.userData.get());
  }
  // A new duplicate of the stop event.
  win::Event_t GetStopEvent() const { return m_thread.GetStopEvent(); }
  // The thread's access point; workers clone it before use.
  dio::AccessPointIntf_t& GetAccessPoint() const;

 private:
  thr::ThreadContext_t& m_thread;
  Job_t& m_job;
};

class UiThread_t {
 public:
  using ThreadFunction_t = std::function<unsigned(UiThreadContext_t& context)>;

  UiThread_t() = default;
  // Stop.
  ~UiThread_t();
  UiThread_t(const UiThread_t&) = delete;
  UiThread_t& operator=(const UiThread_t&) = delete;

  // Starts the worker with an access point to the window (every dialog passes
  // dio::WM_ACCESS_POINT and its own window) and a new stop event.
  void Start(ThreadFunction_t function, win::HWND window, unsigned message, std::shared_ptr<void> userData,
             bool startSuspended = false);
  // The same with a clone of the given access point, and a duplicate of the
  // given stop event, so the starter can also signal the worker itself.
  void Start(ThreadFunction_t function, const dio::AccessPointIntf_t& accessPoint, const win::Event_t& stopEvent,
             std::shared_ptr<void> userData, bool startSuspended = false);
  void Resume() const;

  // A new duplicate of the stop event (the caller closes it).
  win::Event_t GetStopEvent() const;
  // The access point; the worker must have been started (internal check).
  dio::AccessPointIntf_t& GetAccessPoint() const;
  // A duplicate of the thread's handle, signalled when the thread has ended.
  win::Handle_t GetThreadHandle() const;

  // True at once, the stop event untouched, when the thread has ended;
  // otherwise sets the stop event and tells whether the thread ends within
  // the time.
  bool RequestStop(unsigned milliseconds);
  // RequestStop with the stop limit, then lets go of the thread: one that has
  // not ended runs on by itself. Never throws; true when the thread ended.
  bool Stop() noexcept;
  // How long Stop waits: 3000 milliseconds unless changed.
  void SetStopLimit(unsigned milliseconds) { m_stopLimit = milliseconds; }

 private:
  void StartJob(ThreadFunction_t function, glo::AutoPtr_t<dio::AccessPointIntf_t> accessPoint,
                const win::Event_t* stopEvent, std::shared_ptr<void> userData, bool startSuspended);

  std::shared_ptr<UiThreadContext_t::Job_t> m_job;
  std::unique_ptr<thr::OsThread_t> m_thread;
  unsigned m_stopLimit = thr::kDefaultStopLimit;
};

}  // namespace afx
