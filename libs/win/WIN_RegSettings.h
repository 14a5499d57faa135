#pragma once
// The settings group the core library owns: time display and the debug
// switches, on the program's settings key.

#include <string>

#include "glo/GLO_TimeSpan.h"
#include "win/WIN_RegValue.h"

namespace win {

class TimeSettings_t {
 public:
  // Builds the five values in one batch of writes. A stored "UseLocalTime"
  // that is neither 0 nor 1 is reset to true; such a "ShowDebug" or
  // "ShowUsbDebug" is deleted.
  explicit TimeSettings_t(const RegKey_t& key);

  // Show times in local time rather than with the user's offset (default true).
  RegValue_t<bool>& UseLocalTime() { return m_useLocalTime; }
  // The user's offset from UTC (default 0).
  RegValue_t<glo::TimeSpan_t>& UserUtcOffset() { return m_userUtcOffset; }
  // The user's time-zone identifier (no default).
  RegValue_t<std::wstring>& UserTimeZoneId() { return m_userTimeZoneId; }
  // Switches the debug text log on (no default).
  RegValue_t<bool>& ShowDebug() { return m_showDebug; }
  // Switches the USB link's debug log on (no default).
  RegValue_t<bool>& ShowUsbDebug() { return m_showUsbDebug; }

 private:
  struct Start_t;
  TimeSettings_t(const RegKey_t& key, const Start_t& start);

  RegValue_t<bool> m_useLocalTime;
  RegValue_t<glo::TimeSpan_t> m_userUtcOffset;
  RegValue_t<std::wstring> m_userTimeZoneId;
  RegValue_t<bool> m_showDebug;
  RegValue_t<bool> m_showUsbDebug;
};

// The time settings on the settings key, built on first use.
TimeSettings_t& GetTimeSettings();

// The "ShowDebug" setting as the debug log reads it (the log's switch is
// connected to it in any program that uses the registry): on only when the
// settings key holds the byte 1. Reads the store directly and builds no
// exception, so it can run while the log itself is being made.
bool ReadShowDebugSetting() noexcept;

}  // namespace win
