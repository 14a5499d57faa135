#pragma once
// Sets the process's time zone (TZ) for a test and puts the previous one
// back at the end of the scope.

#include <stdlib.h>

#include <ctime>
#include <string>

namespace vdtest {

class TimeZoneScope_t {
 public:
  explicit TimeZoneScope_t(const char* zone) {
    const char* old = std::getenv("TZ");
    m_had = old != nullptr;
    if (m_had) m_old = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TimeZoneScope_t() {
    if (m_had) {
      setenv("TZ", m_old.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  TimeZoneScope_t(const TimeZoneScope_t&) = delete;
  TimeZoneScope_t& operator=(const TimeZoneScope_t&) = delete;

 private:
  std::string m_old;
  bool m_had = false;
};

}  // namespace vdtest
