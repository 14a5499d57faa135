#include "gpxex/impl/GPXEX_ReleaseLater.h"

#include <pthread.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "glo/GLO_Sanitizers.h"

namespace gpxex::impl {

namespace {

// Set once the pending release has been waited for at the process's end.
std::atomic<bool> g_ended{false};
// Set as the process's end begins to wait for it.
std::atomic<bool> g_abandoned{false};

class Pending_t {
 public:
  Pending_t() {
    // A child forked while a release runs has no such thread: it forgets it
    // rather than wait for it for ever, and finds the lock free.
    pthread_atfork(
        [] {
          if (!g_ended) Get().m_lock.lock();
        },
        [] {
          if (!g_ended) Get().m_lock.unlock();
        },
        [] {
          if (g_ended) return;
          Pending_t& pending = Get();
          (void)pending.m_worker.release();  // the handle names no thread of this process
          pending.m_lock.unlock();
        });
  }
  Pending_t(const Pending_t&) = delete;
  Pending_t& operator=(const Pending_t&) = delete;
  ~Pending_t() {
    if (!glo::kAddressSanitizer) g_abandoned = true;
    const std::lock_guard<std::mutex> hold(m_lock);
    g_ended = true;
    WaitForWorker();
  }

  static Pending_t& Get() {
    static Pending_t pending;
    return pending;
  }

  void Release(std::unique_ptr<Releasable_t> object) {
    const std::lock_guard<std::mutex> hold(m_lock);
    if (g_ended) return;  // freed by the caller's own unique_ptr
    WaitForWorker();
    Releasable_t* const released = object.get();
    try {
      m_worker = std::make_unique<std::thread>([released] { delete released; });
    } catch (const std::system_error&) {
      return;  // freed here, as `object` goes
    } catch (const std::bad_alloc&) {
      return;
    }
    (void)object.release();
  }

 private:
  void WaitForWorker() {
    if (!m_worker) return;
    m_worker->join();
    m_worker.reset();
  }

  std::mutex m_lock;
  std::unique_ptr<std::thread> m_worker;
};

}  // namespace

bool ReleaseIsAbandoned() { return g_abandoned; }

void ReleaseLater(std::unique_ptr<Releasable_t> object) {
  if (!object || g_ended) return;
  Pending_t::Get().Release(std::move(object));
}

}  // namespace gpxex::impl
