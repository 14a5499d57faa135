// The map windows of these tests start the shared tile workers; the program
// shuts them down before it ends, and so must the tests, or a worker still
// rendering reads the resources and caches that the process end frees.

#include <gtest/gtest.h>

#include "map/tiles/MAP_TileQueueManager.h"

namespace {

class TileWorkersEnd_t : public testing::Environment {
 public:
  void TearDown() override {
    if (map::TileQueueManager_t::IsStarted()) map::TileQueueManager_t::Instance().Shutdown();
  }
};

const testing::Environment* const g_tileWorkersEnd = testing::AddGlobalTestEnvironment(new TileWorkersEnd_t);

}  // namespace
