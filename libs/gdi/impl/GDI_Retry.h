#pragma once
#include <functional>

namespace gdi::impl {

// Up to 10 attempts; after each failed one waits 1, 2, 4, ... 512 ms (the
// doubling stops before a wait would reach 1000 ms), 1023 ms in all. True as
// soon as an attempt succeeds.
bool RetryWithBackoff(const std::function<bool()>& attempt,
                      const std::function<void(int milliseconds)>& wait);

// The real wait: sleeps the calling thread.
void SleepMilliseconds(int milliseconds);

}  // namespace gdi::impl
