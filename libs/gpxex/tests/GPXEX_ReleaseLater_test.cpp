// Content handed over to be freed later is freed, one after the other, and
// a process forked while a release runs still frees what it hands over
// instead of waiting for a thread it does not have.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>
#include <utility>

#include "glo/GLO_Sanitizers.h"
#include "gpxex/impl/GPXEX_ReleaseLater.h"

namespace {

using gpxex::impl::Releasable_t;
using gpxex::impl::ReleaseLater;

// Set when its object is freed; it outlives the test, whose last object
// may be freed after the test has ended.
using Flag_t = std::shared_ptr<std::atomic<bool>>;
Flag_t NewFlag() { return std::make_shared<std::atomic<bool>>(false); }

// Sets its flag when freed, after waiting for `go` when one is given; sets
// `entered` (when given) as its release begins.
class Flagged_t : public Releasable_t {
 public:
  explicit Flagged_t(Flag_t freed, std::shared_future<void> go = {}, Flag_t entered = {})
      : m_freed(std::move(freed)), m_go(std::move(go)), m_entered(std::move(entered)) {}
  ~Flagged_t() override {
    if (m_entered) *m_entered = true;
    if (m_go.valid()) m_go.wait();
    *m_freed = true;
  }

 private:
  Flag_t m_freed;
  std::shared_future<void> m_go;
  Flag_t m_entered;
};

TEST(ReleaseLater, EachObjectIsFreedBeforeTheNextOneIsHandedOver) {
  const Flag_t first = NewFlag(), second = NewFlag(), third = NewFlag();
  ReleaseLater(std::make_unique<Flagged_t>(first));
  ReleaseLater(std::make_unique<Flagged_t>(second));
  EXPECT_TRUE(*first);
  ReleaseLater(std::make_unique<Flagged_t>(third));
  EXPECT_TRUE(*second);
}

TEST(ReleaseLater, AChildForkedDuringAReleaseFreesWhatItHandsOver) {
  std::promise<void> go;
  const Flag_t blocked = NewFlag(), entered = NewFlag();
  // The release thread waits inside the object's destructor while the fork
  // happens. The fork waits until it is there: a thread still starting can
  // hold the address checker's own locks, and a child forked then waited on
  // them for ever in its first thread start (a sanitizer run on two loaded
  // cores), whatever the release does.
  ReleaseLater(std::make_unique<Flagged_t>(blocked, go.get_future().share(), entered));
  for (int wait = 0; !*entered && wait < 10000; ++wait) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(*entered) << "the release never began";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A hang ends the child by the alarm, which the parent sees.
    alarm(20);
    const Flag_t freed = NewFlag(), next = NewFlag();
    ReleaseLater(std::make_unique<Flagged_t>(freed));
    ReleaseLater(std::make_unique<Flagged_t>(next));
    _exit(*freed ? 0 : 1);
  }
  go.set_value();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  ReleaseLater(std::make_unique<Flagged_t>(NewFlag()));
  EXPECT_TRUE(*blocked);
}

// Waits in its destructor until the process's end abandons the release.
class Abandoned_t : public Releasable_t {
 public:
  ~Abandoned_t() override {
    while (!gpxex::impl::ReleaseIsAbandoned()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

TEST(ReleaseLater, TheProcessEndsWithoutWaitingForAReleaseThatStopsWhenAbandoned) {
  if (glo::kAddressSanitizer) GTEST_SKIP() << "the leak check needs every release finished";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // A release that waited for the process's end to finish would keep the
    // child until the alarm ends it, which the parent sees.
    alarm(20);
    ReleaseLater(std::make_unique<Abandoned_t>());
    EXPECT_FALSE(gpxex::impl::ReleaseIsAbandoned());
    std::exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
