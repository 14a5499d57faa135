#include "vdb/doc/VDB_DocWorkers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The one worker is held in batch 0 until every other batch is done (or a
// few seconds have passed): while the reader awaits batch 0 it does them
// itself, each once, and then takes them all in order.
TEST(OrderedWork, TheReaderDoesTheBatchesNobodyHasBegunWhileOneItAwaitsIsOnAWorker) {
  if (!vdb::OrderedWork_t::HasSpareCores()) GTEST_SKIP() << "one usable core: no workers";
  constexpr std::size_t kBatches = 40;
  const std::thread::id reader = std::this_thread::get_id();
  std::unique_ptr<std::atomic<int>[]> runs(new std::atomic<int>[kBatches]);
  std::vector<std::thread::id> by(kBatches);
  std::atomic<std::size_t> others{0};
  std::atomic<bool> begun{false};
  for (std::size_t i = 0; i < kBatches; ++i) runs[i].store(0);
  vdb::OrderedWork_t work(kBatches, 1, [&](std::size_t i) {
    if (i == 0) {
      begun.store(true);
      const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
      while (others.load() < kBatches - 1 && Clock::now() < end) std::this_thread::yield();
    } else {
      others.fetch_add(1);
    }
    by[i] = std::this_thread::get_id();
    runs[i].fetch_add(1);
  });
  const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
  while (!begun.load() && Clock::now() < end) std::this_thread::yield();
  if (!begun.load()) GTEST_SKIP() << "no worker started";
  for (std::size_t i = 0; i < kBatches; ++i) {
    work.Await(i);
    EXPECT_EQ(runs[i].load(), 1) << "batch " << i;
  }
  EXPECT_NE(by[0], reader);
  for (std::size_t i = 1; i < kBatches; ++i) EXPECT_EQ(by[i], reader) << "batch " << i;
}

}  // namespace
