/*
 * Keeps a working copy of the two time settings between the page and the store. Edits reach the
 * copy through Save, which validates them, while OnButton and OnOffsetEdit merely mark the page
 * dirty; OnOK then writes the copy. Save therefore has to run before OnOK, and OnButton before the
 * Save that takes over its choice, because it compares the button with the copy.
 */
#include "VD_TimePreferences.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <sstream>

#include "glo/GLO_Exception.h"
#include "glo/GLO_Format.h"
#include "win/WIN_ResourceString.h"

namespace vd {

namespace {

// Both ends are allowed; NaN fails the comparisons and so counts as out of range.
bool IsOffsetInRange(double seconds) {
  return seconds >= TimePreferences_t::kMinOffsetSeconds && seconds <= TimePreferences_t::kMaxOffsetSeconds;
}

// Hours in the stream's default number format.
std::wstring HoursText(double hours) {
  std::wostringstream out;
  out << hours;
  return out.str();
}

}  // namespace

bool ParseEditNumber(const std::wstring& text, double& value) {
  const wchar_t* begin = text.c_str();
  wchar_t* end = nullptr;
  const double parsed = std::wcstod(begin, &end);
  // wcstod leaves end at the start when it finds no number, as for an empty or blank text.
  if (end == begin) return false;
  while (*end != L'\0' && std::iswspace(static_cast<wint_t>(*end))) ++end;
  // Refuses a rest such as the "h" in "5h", and also "inf" and "nan", which wcstod accepts as
  // numbers.
  if (*end != L'\0' || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

TimePreferences_t::TimePreferences_t(win::TimeSettings_t& settings)
    : m_settings(settings), m_useLocalTime(settings.UseLocalTime().Get()), m_offset(settings.UserUtcOffset().Get()) {
  if (!IsOffsetInRange(m_offset.GetSeconds())) {
    const glo::Optional_t<glo::TimeSpan_t>& fallback = settings.UserUtcOffset().GetDefault();
    glo::Assert(fallback.IsSet(), "TimePreferences", __LINE__);
    m_offset = fallback.Get();
    settings.UserUtcOffset().Set(m_offset);
  }
}

std::wstring TimePreferences_t::GetOffsetText() const { return HoursText(m_offset.GetSeconds() / 3600.0); }

std::wstring TimePreferences_t::Save(int checkedButton, const std::wstring& hoursText) {
  double hours = 0;
  if (!ParseEditNumber(hoursText, hours)) {
    return win::ResourceString_t(38700, "TimePreferences", __LINE__).Get();
  }
  const double seconds = hours * 3600.0;
  // For example, "5.5" gives 19800 seconds and passes; "13.5" gives 48600, above 46800, and is
  // refused.
  if (!IsOffsetInRange(seconds)) {
    return glo::FormatString(win::ResourceString_t(9122, "TimePreferences", __LINE__).Get(),
                             {HoursText(kMinOffsetSeconds / 3600.0), HoursText(kMaxOffsetSeconds / 3600.0)},
                             "TimePreferences", __LINE__);
  }
  m_offset = glo::TimeSpan_t(seconds);
  m_useLocalTime = checkedButton == kLocalTime;
  return {};
}

void TimePreferences_t::OnButton(int checkedButton) {
  glo::Assert(checkedButton == kLocalTime || checkedButton == kUtcOffset, "TimePreferences", __LINE__);
  if ((checkedButton == kLocalTime) != m_useLocalTime) m_dirty = true;
}

void TimePreferences_t::OnOK() {
  if (!m_dirty) return;
  m_settings.UseLocalTime().Set(m_useLocalTime);
  m_settings.UserUtcOffset().Set(m_offset);
  m_dirty = false;
}

}  // namespace vd
