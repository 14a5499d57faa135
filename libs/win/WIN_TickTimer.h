#pragma once
// The millisecond tick count and a stopwatch on it.

#include <cstdint>

namespace win {

// Milliseconds since an arbitrary start, on a clock that never jumps; wraps
// after about 49.7 days.
std::uint32_t GetTickCount();

class TickTimer_t {
 public:
  using TickSource_t = std::uint32_t (*)();

  // Starts at once. The tick source is replaceable for tests of the wrap.
  explicit TickTimer_t(TickSource_t ticks = &GetTickCount);

  void Start();
  void Stop();
  // While running, now - start; after Stop, stop - start. Modular, so one
  // wrap of the counter is absorbed.
  std::uint32_t GetElapsed() const;
  bool IsRunning() const { return m_running; }

 private:
  TickSource_t m_ticks;
  std::uint32_t m_start;
  std::uint32_t m_stop;
  bool m_running = false;
};

}  // namespace win
