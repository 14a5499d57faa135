/*
 * A progress report records its values, sets a pending flag and, above 0 percent, arms the timer;
 * the next tick clears the flag and calls the invalidate function once, however many reports came
 * between.
 */
#include "map/display/MAP_DisplayRepaint.h"

#include <algorithm>
#include <utility>

#include "glo/GLO_Exception.h"

namespace map {

DisplayRepaint_t::DisplayRepaint_t(std::function<win::CallbackTimerIntf_t*()> timer, std::function<void()> invalidate)
    : m_timer(std::move(timer)), m_invalidate(std::move(invalidate)) {}

void DisplayRepaint_t::OnAssemblyProgress(std::uint8_t detail, std::uint8_t resolution, std::int32_t percent) {
  m_resolution = resolution;
  m_detail = detail;
  m_repaintPending = true;
  if (percent == 0) {
    m_complete = false;
    return;
  }
  win::CallbackTimerIntf_t* timer = m_timer ? m_timer() : nullptr;
  if (percent == 100) {
    // The flag and the timer come before the listeners, so a listener that asks IsComplete gets
    // true, and one that throws does not cost the final repaint.
    m_complete = true;
    if (timer != nullptr) timer->StartTimer(kCompleteDelayMs);
    NotifyListeners();
    return;
  }
  m_complete = false;
  // A running timer of this interval is kept, so steady progress does not
  // put the tick off.
  if (timer != nullptr) timer->RestartTimer(kProgressIntervalMs);
}

void DisplayRepaint_t::OnTimer() {
  if (!m_repaintPending) return;
  m_repaintPending = false;
  if (m_invalidate) m_invalidate();
}

// Drawing can only raise what the last progress report set: a held resolution of 20 becomes 22
// when 22 was drawn and stays 20 when 18 was. The next report overwrites both values.
void DisplayRepaint_t::ReportDrawnDetail(std::uint8_t detail, std::uint8_t resolution) {
  m_detail = static_cast<std::uint8_t>(m_detail | detail);
  m_resolution = std::max(m_resolution, resolution);
}

void DisplayRepaint_t::AddMapListener(MapListener_t* listener) { m_listeners.Add(listener, __FILE__, __LINE__); }

void DisplayRepaint_t::RemoveMapListener(MapListener_t* listener) {
  glo::Assert(listener != nullptr, __FILE__, __LINE__);
  m_listeners.Remove(listener);
}

void DisplayRepaint_t::NotifyListeners() { m_listeners.Tell(&MapListener_t::OnMapComplete); }

}  // namespace map
