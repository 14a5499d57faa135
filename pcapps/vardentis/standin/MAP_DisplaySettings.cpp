/*
 * Keeps one process-wide map detail and, after a change, calls the listeners in the order they
 * were added.
 */
#include "standin/MAP_DisplaySettings.h"

#include "glo/GLO_Exception.h"

namespace map {

DisplaySettings_t& DisplaySettings_t::Instance() {
  static DisplaySettings_t settings;
  return settings;
}

void DisplaySettings_t::SetDetail(int detail) {
  if (detail < -3 || detail > 3) throw glo::OutOfRange_t(__FILE__, __LINE__, L"Map detail " + std::to_wstring(detail));
  // Setting the current value again tells nobody, so a listener may set it without starting
  // another round.
  if (detail == m_detail) return;
  m_detail = detail;
  for (const auto& listener : m_listeners) listener();
}

}  // namespace map
