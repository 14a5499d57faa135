#pragma once
// The computer's zone and the user's time setting as a test sets them, put
// back when the scope ends.

#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_TimeSpan.h"
#include "win/WIN_RegSettings.h"

namespace celtest {

// A place in degrees.
inline geo::Position_t At(double latDeg, double lonDeg) {
  return geo::Position_t(static_cast<std::int32_t>(std::llround(latDeg / 180.0 * 2147483648.0)),
                         static_cast<std::int32_t>(std::llround(lonDeg / 180.0 * 2147483648.0)));
}

class TimeSetting_t {
 public:
  // zone: a TZ value ("Europe/Berlin"); useLocalTime and the user's offset
  // in hours as the Time preferences store them.
  TimeSetting_t(const char* zone, bool useLocalTime, double offsetHours = 0) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
    win::TimeSettings_t& settings = win::GetTimeSettings();
    m_oldUseLocal = settings.UseLocalTime().Get();
    m_oldOffset = settings.UserUtcOffset().Get();
    settings.UseLocalTime().Set(useLocalTime);
    settings.UserUtcOffset().Set(glo::TimeSpan_t(offsetHours * 3600));
  }
  ~TimeSetting_t() {
    win::TimeSettings_t& settings = win::GetTimeSettings();
    settings.UseLocalTime().Set(m_oldUseLocal);
    settings.UserUtcOffset().Set(m_oldOffset);
    if (m_had) {
      setenv("TZ", m_oldZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TimeSetting_t(const TimeSetting_t&) = delete;
  TimeSetting_t& operator=(const TimeSetting_t&) = delete;

 private:
  std::string m_oldZone;
  bool m_had = false;
  bool m_oldUseLocal = true;
  glo::TimeSpan_t m_oldOffset;
};

}  // namespace celtest
