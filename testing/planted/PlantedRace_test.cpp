#include <gtest/gtest.h>

#include <thread>

namespace {

// Two threads add to one plain counter without a lock. The test asks
// nothing of the sum, so only the thread checker sees the fault.
TEST(Planted, TwoThreadsAddToOneCounter) {
  static volatile long counter = 0;
  auto add = [] {
    for (int i = 0; i < 10000; ++i) counter = counter + 1;
  };
  std::thread first(add);
  std::thread second(add);
  first.join();
  second.join();
  SUCCEED();
}

}  // namespace
