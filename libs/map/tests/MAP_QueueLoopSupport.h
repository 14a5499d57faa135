#pragma once
// The interface loop of a test that runs the process-wide tile queue on it.
// The queue answers on the thread that started it. A test that ended early
// (a failed assertion returns from the test, or from one call on the loop)
// used to leave the queue behind, its answers bound to a loop that had
// ended: every later test of the process that used the queue then waited
// in vain for its tiles. However the test ends, its own end and the queue's
// shutdown run on the loop before the loop goes, and the workers and their
// services are those of a new queue again.

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <utility>

#include "dio/pc/DIO_UiLoopThread.h"
#include "map/tiles/MAP_TileQueueManager.h"
#include "map/tiles/MAP_TileWorker.h"

namespace maptest {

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
    map::TileQueueManager_t::SetWorkerCountForNewQueues(0);
    map::SetTileRenderServicesMaker({});
  }
  QueueLoop_t(const QueueLoop_t&) = delete;
  QueueLoop_t& operator=(const QueueLoop_t&) = delete;

  dio::UiLoopThread_t ui;

 private:
  std::function<void()> m_end;
};

}  // namespace maptest
