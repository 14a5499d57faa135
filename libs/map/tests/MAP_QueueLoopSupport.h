#pragma once
// A test's end for the process-wide tile queue, however the test leaves (a
// failed assertion returns from the test, or from one call on its loop).
// The queue answers on the thread that started it: left running after a
// test, it would answer a loop that has ended, or a thread that no longer
// waits for it, and every later test of the process that uses the queue
// would wait in vain for its tiles.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <utility>

#include "dio/pc/DIO_UiLoopThread.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileWorker.h"

namespace maptest {

// New queues as the program starts them: its worker count and services.
inline void RestoreNewQueues() {
  map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
  map::SetTileRenderServicesMaker({});
}

// For a test that runs the queue on the test's thread: at the end the
// queue is shut down there, and new queues are the program's again.
class QueueHere_t {
 public:
  explicit QueueHere_t(unsigned workers) { map::TileQueueManager_t::SetWorkerCountForNewQueues(workers); }
  ~QueueHere_t() {
    if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
    RestoreNewQueues();
  }
  QueueHere_t(const QueueHere_t&) = delete;
  QueueHere_t& operator=(const QueueHere_t&) = delete;
};

// A loop of the test's own for the queue: at the end, the test's own end
// and the queue's shutdown run on the loop before the loop goes.
class QueueLoop_t {
 public:
  // New queues start this many workers. The end drops, on the loop, what
  // the test made there; what it refers to has to outlive this object.
  QueueLoop_t(unsigned workers, std::function<void()> end) : m_end(std::move(end)) {
    map::TileQueueManager_t::SetWorkerCountForNewQueues(workers);
  }
  ~QueueLoop_t() {
    try {
      ui.Run([this] {
        if (m_end) m_end();
        if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
      });
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the end on the loop failed: " << e.what();
    } catch (...) {
      ADD_FAILURE() << "the end on the loop failed";
    }
    RestoreNewQueues();
  }
  QueueLoop_t(const QueueLoop_t&) = delete;
  QueueLoop_t& operator=(const QueueLoop_t&) = delete;

  dio::UiLoopThread_t ui;

 private:
  std::function<void()> m_end;
};

}  // namespace maptest
