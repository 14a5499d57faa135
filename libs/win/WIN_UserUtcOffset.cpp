/*
 * Answers UTC offset queries for an instant or for local calendar fields; both consult the
 * settings object on each call and keep no offset of their own.
 */
#include "win/WIN_UserUtcOffset.h"

#include "win/WIN_RegSettings.h"

namespace win {

TimeSettingsUtcOffset_t::TimeSettingsUtcOffset_t() : m_settings(&GetTimeSettings()) {}

glo::TimeSpan_t TimeSettingsUtcOffset_t::GetUtcOffset(const glo::Time_t& time) const {
  if (m_settings->UseLocalTime().Get()) return glo::GetUtcOffsetAt(time);
  return m_settings->UserUtcOffset().Get();
}

glo::TimeSpan_t TimeSettingsUtcOffset_t::GetUtcOffsetAtLocal(const std::tm& localFields) const {
  if (m_settings->UseLocalTime().Get()) return glo::GetUtcOffsetAt(localFields);
  return m_settings->UserUtcOffset().Get();
}

}  // namespace win
