#pragma once
// The model of the "Time" preference page (template 8729): times shown in
// the computer's time zone or at a fixed offset from UTC between -12 and
// +13 hours. The settings are written only from OnOK after a change.

#include <string>

#include "glo/GLO_TimeSpan.h"
#include "win/WIN_RegSettings.h"

namespace vd {

class TimePreferences_t {
 public:
  static constexpr unsigned kTemplateId = 8729;
  enum Control_t : int { kLocalTime = 8838, kUtcOffset = 8839, kOffsetEdit = 8840 };
  static constexpr double kMinOffsetSeconds = -43200.0;
  static constexpr double kMaxOffsetSeconds = 46800.0;

  // Reads the settings. A stored offset outside the range is replaced by
  // the value's default, which is stored at once.
  explicit TimePreferences_t(win::TimeSettings_t& settings);
  TimePreferences_t(const TimePreferences_t&) = delete;
  TimePreferences_t& operator=(const TimePreferences_t&) = delete;

  void OnInitDialog() { m_dirty = false; }
  bool UsesLocalTime() const { return m_useLocalTime; }
  const glo::TimeSpan_t& GetOffset() const { return m_offset; }
  // The offset in hours as the edit shows it ("-12", "5.5").
  std::wstring GetOffsetText() const;
  bool IsOffsetEditEnabled(int checkedButton) const { return checkedButton == kUtcOffset; }

  // The data exchange when the page is left or applied: the checked button
  // and the edit's text. A text that is not a number, or an offset outside
  // the range, returns the message to show and changes nothing.
  std::wstring Save(int checkedButton, const std::wstring& hoursText);
  // A click on one of the two buttons, with the one now checked.
  void OnButton(int checkedButton);
  void OnOffsetEdit() { m_dirty = true; }
  // The sheet's OK or Apply.
  void OnOK();
  bool IsDirty() const { return m_dirty; }

 private:
  win::TimeSettings_t& m_settings;
  bool m_useLocalTime;
  glo::TimeSpan_t m_offset;
  bool m_dirty = false;
};

// The number a numeric edit holds: blanks around it allowed, nothing else.
// False for an empty text, trailing characters, or a value that is not
// finite.
bool ParseEditNumber(const std::wstring& text, double& value);

}  // namespace vd
