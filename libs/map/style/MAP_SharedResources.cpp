/*
 * Keeps one table of release functions, which a setter fills and the exit runs in index order. A
 * mutex guards the table, while the functions themselves run outside it.
 */
#include "map/style/MAP_SharedResources.h"

#include <array>
#include <mutex>

#include "glo/GLO_Exception.h"

namespace map {

namespace {

struct SharedReleaseSteps_t {
  std::mutex lock;
  std::array<std::function<void()>, kSharedResourceCount> steps;
};

SharedReleaseSteps_t& SharedReleaseSteps() {
  // Made on first use, so a step can be set even during static initialisation.
  static SharedReleaseSteps_t steps;
  return steps;
}

}  // namespace

std::function<void()> SetSharedResourceRelease(SharedResource_t step, std::function<void()> release) {
  glo::Assert(step >= 0 && step < kSharedResourceCount, __FILE__, __LINE__);
  SharedReleaseSteps_t& all = SharedReleaseSteps();
  std::lock_guard<std::mutex> hold(all.lock);
  std::swap(all.steps[static_cast<std::size_t>(step)], release);
  return release;
}

void ReleaseSharedResources() {
  // Run from a copy, because a step that called the setter under the lock would deadlock.
  std::array<std::function<void()>, kSharedResourceCount> steps;
  {
    SharedReleaseSteps_t& all = SharedReleaseSteps();
    std::lock_guard<std::mutex> hold(all.lock);
    steps = all.steps;
  }
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    try {
      if (steps[i]) steps[i]();
    } catch (...) {
      // Exit goes on: the other resources are released all the same.
    }
  }
  if (steps.back()) steps.back()();
}

}  // namespace map
