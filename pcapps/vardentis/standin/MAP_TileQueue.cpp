#include "standin/MAP_TileQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "vdb/VDB_WaypointImages.h"
#include "win/WIN_StructuredException.h"

namespace map {

namespace {
std::mutex g_instanceLock;
}

// Workers wait for jobs until they are told to stop; a job is a function.
struct TileQueueManager_t::Impl_t {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::function<void()>> jobs;
  bool stopping = false;
  std::vector<std::thread> workers;

  Impl_t() {
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) workers.emplace_back([this] { Work(); });
  }
  ~Impl_t() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopping = true;
      jobs.clear();
    }
    changed.notify_all();
    for (std::thread& t : workers) t.join();
  }
  void Work() {
    win::InstallSeTranslator();
    std::unique_lock<std::mutex> hold(lock);
    for (;;) {
      changed.wait(hold, [this] { return stopping || !jobs.empty(); });
      if (stopping) return;
      auto job = std::move(jobs.front());
      jobs.pop_front();
      hold.unlock();
      job();
      hold.lock();
    }
  }
};

TileQueueManager_t& TileQueueManager_t::Manager() {
  static TileQueueManager_t manager;
  return manager;
}

TileQueueManager_t& TileQueueManager_t::Instance() {
  TileQueueManager_t& manager = Manager();
  std::lock_guard<std::mutex> hold(g_instanceLock);
  if (manager.m_impl == nullptr) manager.m_impl = new Impl_t;
  return manager;
}

bool TileQueueManager_t::IsStarted() { return Manager().IsRunning(); }

void TileQueueManager_t::Shutdown() {
  Impl_t* impl;
  {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    impl = m_impl;
    m_impl = nullptr;
  }
  delete impl;
}

bool TileQueueManager_t::IsRunning() const {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  return m_impl != nullptr;
}

std::size_t TileQueueManager_t::GetWorkerCount() const {
  std::lock_guard<std::mutex> hold(g_instanceLock);
  return m_impl != nullptr ? m_impl->workers.size() : 0;
}

void ReleaseSharedResources() { vdb::WaypointImages_t::ClearAll(); }

SlaveModeManager_t& SlaveModeManager_t::Instance() {
  static SlaveModeManager_t manager;
  return manager;
}

bool SlaveModeManager_t::ApplyViewData(const std::vector<std::uint8_t>& record) {
  if (!m_slave) return false;
  m_lastViewData = record;
  return true;
}

}  // namespace map
