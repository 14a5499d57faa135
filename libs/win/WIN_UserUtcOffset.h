#pragma once
// The UTC offset that follows the user's time settings: the computer's time
// zone (daylight saving included) while "UseLocalTime" is on, else the fixed
// "UserUtcOffset".

#include "glo/GLO_Time.h"

namespace win {

class TimeSettings_t;

class TimeSettingsUtcOffset_t : public glo::UserUtcOffsetBase_t {
 public:
  // The program's time settings (win::GetTimeSettings).
  TimeSettingsUtcOffset_t();
  explicit TimeSettingsUtcOffset_t(TimeSettings_t& settings) : m_settings(&settings) {}
  glo::TimeSpan_t GetUtcOffset(const glo::Time_t& time) const override;
  glo::TimeSpan_t GetUtcOffsetAtLocal(const std::tm& localFields) const override;

 private:
  TimeSettings_t* m_settings;
};

}  // namespace win
