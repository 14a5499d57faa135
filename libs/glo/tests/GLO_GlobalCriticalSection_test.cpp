/*
 * Checks that one process-wide recursive mutex is handed out, which its owner can enter again and
 * other threads cannot.
 */
#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "glo/GLO_GlobalCriticalSection.h"

namespace {

TEST(GlobalCriticalSection, OneReentrantLockForAllThreads) {
  std::recursive_mutex& section = glo::GetGlobalCriticalSection();
  EXPECT_EQ(&section, &glo::GetGlobalCriticalSection());
  std::unique_lock outer(section);
  {
    std::lock_guard inner(glo::GetGlobalCriticalSection());  // the same thread may enter again
  }
  // This needs a real second thread: try_lock on the owning thread would succeed, and a deferred
  // task would run inside get() on this one.
  auto other = std::async(std::launch::async, [] { return glo::GetGlobalCriticalSection().try_lock(); });
  EXPECT_FALSE(other.get());  // held here, so another thread cannot have it
  outer.unlock();
  auto after = std::async(std::launch::async, [] {
    auto& s = glo::GetGlobalCriticalSection();
    const bool got = s.try_lock();
    if (got) s.unlock();
    return got;
  });
  EXPECT_TRUE(after.get());
}

}  // namespace
