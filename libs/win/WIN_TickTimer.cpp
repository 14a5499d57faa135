/*
 * Reads the monotonic clock as a 32-bit millisecond count and measures elapsed time as the
 * difference of two such counts.
 */
#include "win/WIN_TickTimer.h"

#include <time.h>

namespace win {

std::uint32_t GetTickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

TickTimer_t::TickTimer_t(TickSource_t ticks) : m_ticks(ticks) {
  m_start = m_stop = m_ticks();
  Start();
}

void TickTimer_t::Start() {
  m_start = m_ticks();
  m_running = true;
}

void TickTimer_t::Stop() {
  m_running = false;
  m_stop = m_ticks();
}

std::uint32_t TickTimer_t::GetElapsed() const {
  // Unsigned subtraction: a start of 4294967290 and a present count of 10 give 16.
  return (m_running ? m_ticks() : m_stop) - m_start;
}

}  // namespace win
