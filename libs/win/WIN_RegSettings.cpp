#include "win/WIN_RegSettings.h"

namespace win {

namespace {

// Whether a stored bool value holds a byte other than 0 and 1.
bool HoldsInvalidBool(const RegKey_t& key, const wchar_t* name) {
  try {
    std::uint8_t byte = 0;
    if (!key.HasValue(name)) return false;
    key.GetValue(name, RegTraits_t<bool>::kType, &byte, 1);
    return byte > 1;
  } catch (const RegException_t&) {
    return false;
  }
}

}  // namespace

// Lives while the values are built: their writes form one batch, and the
// stored bool bytes are looked at before a value object writes them back.
struct TimeSettings_t::Start_t {
  explicit Start_t(const RegKey_t& key)
      : batch(key),
        invalidUseLocalTime(HoldsInvalidBool(key, L"UseLocalTime")),
        invalidShowDebug(HoldsInvalidBool(key, L"ShowDebug")),
        invalidShowUsbDebug(HoldsInvalidBool(key, L"ShowUsbDebug")) {}
  RegBatch_t batch;
  bool invalidUseLocalTime, invalidShowDebug, invalidShowUsbDebug;
};

TimeSettings_t::TimeSettings_t(const RegKey_t& key) : TimeSettings_t(key, Start_t(key)) {}

TimeSettings_t::TimeSettings_t(const RegKey_t& key, const Start_t& start)
    : m_useLocalTime(key, L"UseLocalTime", true),
      m_userUtcOffset(key, L"UserUtcOffset", glo::TimeSpan_t()),
      m_userTimeZoneId(key, L"UserTimeZoneId"),
      m_showDebug(key, L"ShowDebug"),
      m_showUsbDebug(key, L"ShowUsbDebug") {
  if (start.invalidUseLocalTime) m_useLocalTime.ResetToDefault();
  if (start.invalidShowDebug && m_showDebug.IsSet()) m_showDebug.ResetToDefault();
  if (start.invalidShowUsbDebug && m_showUsbDebug.IsSet()) m_showUsbDebug.ResetToDefault();
}

TimeSettings_t& GetTimeSettings() {
  static TimeSettings_t settings(GetSettingsKey());
  return settings;
}

}  // namespace win
