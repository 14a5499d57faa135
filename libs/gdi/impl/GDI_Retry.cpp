/*
 * Repeats an action until it succeeds, leaving the pauses to a callback.
 */
#include "gdi/impl/GDI_Retry.h"

#include <chrono>
#include <thread>

namespace gdi::impl {

bool RetryWithBackoff(const std::function<bool()>& attempt,
                      const std::function<void(int)>& wait) {
  int delay = 1;
  for (int tries = 0; tries < 10; ++tries) {
    if (attempt()) return true;
    if (delay >= 1000) break;
    // The tenth failure is also followed by its wait, 512 ms, before false returns.
    wait(delay);
    delay *= 2;
  }
  return false;
}

void SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace gdi::impl
