/*
 * Keeps a position and a total under one recursive lock and estimates the time left from them.
 * Changes notify OnChanged while the lock is held; being recursive, it lets an override call the
 * getters on the same thread.
 */
#include "thr/THR_Progress.h"

#include <algorithm>

#include "glo/GLO_TimeSpan.h"

namespace thr {

Progress_t::Progress_t(unsigned total, unsigned position) : m_position(std::min(position, total)), m_total(total) {}

void Progress_t::SetPosition(unsigned position) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_position = std::min(position, m_total);
  OnChanged();
}

unsigned Progress_t::GetPosition() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_position;
}

void Progress_t::SetTotal(unsigned total, bool notify) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The total cannot drop below the position: at position 30, a new total of 20 becomes 30.
  m_total = std::max(total, m_position);
  if (notify) OnChanged();
}

unsigned Progress_t::GetTotal() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_total;
}

void Progress_t::Advance(unsigned delta) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // In 64 bits, so a large step cannot wrap past the total.
  m_position = static_cast<unsigned>(std::min<std::uint64_t>(std::uint64_t{m_position} + delta, m_total));
  OnChanged();
}

double Progress_t::GetExactPercent() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // An empty job reports 0 percent instead of dividing by zero.
  if (m_total == 0) return 0.0;
  return static_cast<double>(m_position) * 100.0 / static_cast<double>(m_total);
}

void Progress_t::Refresh() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  OnRefresh();
}

int Progress_t::GetPercent() const { return static_cast<int>(std::round(GetExactPercent())); }

void Progress_t::ResetPosition() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_position = 0;
}

std::wstring FormatRemainingTime(std::uint32_t elapsedMilliseconds, double exactPercent) {
  // Before any progress there is nothing to estimate from (and the estimate
  // would divide by zero).
  if (!(exactPercent > 0.0)) return {};
  // Assumes a steady pace: 30000 ms at 25 percent gives an estimate of 120000 ms, so 90000 ms or
  // 90 seconds remain.
  double estimate = static_cast<double>(elapsedMilliseconds) / (exactPercent / 100.0);
  double remaining = estimate - static_cast<double>(elapsedMilliseconds);
  if (remaining < 0.0) remaining = 0.0;
  // Part seconds are dropped: 23333 ms shows as 23 seconds.
  auto seconds = static_cast<std::uint64_t>(remaining) / 1000u;
  return glo::TimeSpan_t(static_cast<double>(seconds)).FormatDuration(true);
}

}  // namespace thr
