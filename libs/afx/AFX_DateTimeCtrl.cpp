#include "afx/AFX_DateTimeCtrl.h"

#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

#include <cmath>
#include <cwctype>

#include "glo/GLO_Exception.h"
#include "win/WIN_Locale.h"

namespace afx {

namespace {

// The runs of a picture: a letter repeated, or literal text.
template <class Visit>
void WalkTimePicture(const std::wstring& picture, Visit visit) {
  std::size_t i = 0;
  while (i < picture.size()) {
    const wchar_t c = picture[i];
    if (c == L'\'') {
      const std::size_t end = picture.find(L'\'', i + 1);
      const std::size_t stop = end == std::wstring::npos ? picture.size() : end;
      visit(L'\0', 0, picture.substr(i + 1, stop - i - 1));
      i = stop + 1;
      continue;
    }
    if (c == L'h' || c == L'H' || c == L'm' || c == L's' || c == L't') {
      std::size_t n = 1;
      while (i + n < picture.size() && picture[i + n] == c) ++n;
      visit(c, static_cast<int>(n), std::wstring());
      i += n;
      continue;
    }
    visit(L'\0', 0, std::wstring(1, c));
    ++i;
  }
}

std::wstring TwoDigits(int value, int width) {
  std::wstring text = std::to_wstring(value);
  if (width >= 2 && text.size() < 2) text.insert(0, 1, L'0');
  return text;
}

}  // namespace

std::wstring FormatTimePicture(const std::wstring& picture, const std::tm& time) {
  std::wstring text;
  WalkTimePicture(picture, [&](wchar_t token, int width, const std::wstring& literal) {
    switch (token) {
      case L'h': text += TwoDigits(time.tm_hour % 12 == 0 ? 12 : time.tm_hour % 12, width); break;
      case L'H': text += TwoDigits(time.tm_hour, width); break;
      case L'm': text += TwoDigits(time.tm_min, width); break;
      case L's': text += TwoDigits(time.tm_sec, width); break;
      case L't': text += (time.tm_hour < 12 ? std::wstring(L"AM") : std::wstring(L"PM")).substr(0, width == 1 ? 1 : 2); break;
      default: text += literal;
    }
  });
  return text;
}

bool ParseTimePicture(const std::wstring& picture, const std::wstring& text, std::tm& time) {
  int values[3] = {-1, -1, 0};  // hour, minute, second
  bool twelveHour = false, pm = false, ok = true;
  std::size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && text[at] == L' ') ++at;
  };
  WalkTimePicture(picture, [&](wchar_t token, int, const std::wstring& literal) {
    if (!ok) return;
    if (token == L'\0') {
      const std::wstring trimmed = literal == L" " ? std::wstring() : literal;
      skipBlanks();
      if (!trimmed.empty()) {
        if (text.compare(at, trimmed.size(), trimmed) != 0) ok = false;
        at += trimmed.size();
      }
      return;
    }
    skipBlanks();
    if (token == L't') {
      twelveHour = true;
      if (at < text.size() && (text[at] == L'P' || text[at] == L'p')) pm = true;
      while (at < text.size() && std::iswalpha(text[at])) ++at;
      return;
    }
    int value = 0, digits = 0;
    while (at < text.size() && digits < 2 && text[at] >= L'0' && text[at] <= L'9') {
      value = value * 10 + (text[at++] - L'0');
      ++digits;
    }
    if (digits == 0) {
      ok = false;
      return;
    }
    if (token == L'h') twelveHour = true;
    values[token == L'm' ? 1 : token == L's' ? 2 : 0] = value;
  });
  if (!ok || values[0] < 0 || values[1] < 0) return false;
  int hour = values[0];
  if (twelveHour) {
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  if (hour > 23 || values[1] > 59 || values[2] > 59) return false;
  time.tm_hour = hour;
  time.tm_min = values[1];
  time.tm_sec = values[2];
  return true;
}

DateTimeCtrl_t::DateTimeCtrl_t(glo::UserUtcOffsetBase_t* offsets) : m_offsets(offsets) {
  glo::Assert(offsets != nullptr, __FILE__, __LINE__);
}

void DateTimeCtrl_t::Initialize(wxWindow* dialog, int dateId, int timeId, bool useComputerTimeZone,
                                const glo::Time_t& minimum, const glo::Time_t& maximum, const glo::Time_t& initial) {
  m_date.Initialize(dialog, dateId);
  m_time.Initialize(dialog, timeId);
  SetRange(useComputerTimeZone, minimum, maximum);
  SetTimeFormat(initial);
  SetTime(useComputerTimeZone, initial);
}

std::tm DateTimeCtrl_t::ToShownFields(bool useComputerTimeZone, const glo::Time_t& time) const {
  if (useComputerTimeZone) {
    const std::time_t at = time.GetSeconds();
    std::tm local{};
    glo::Assert(localtime_r(&at, &local) != nullptr, __FILE__, __LINE__);
    return local;
  }
  return time.GetFields(m_offsets->GetUtcOffset(time));
}

glo::Time_t DateTimeCtrl_t::FromShownFields(const std::tm& date, const std::tm& time) const {
  std::tm local{};
  local.tm_year = date.tm_year;
  local.tm_mon = date.tm_mon;
  local.tm_mday = date.tm_mday;
  local.tm_hour = time.tm_hour;
  local.tm_min = time.tm_min;
  local.tm_sec = time.tm_sec;
  const glo::TimeSpan_t offset = m_offsets->GetUtcOffsetAtLocal(local);
  return glo::Time_t(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                     local.tm_sec, offset);
}

std::wstring DateTimeCtrl_t::MakeTimePicture(const std::wstring& localePicture,
                                             const glo::Optional_t<glo::Time_t>& time) const {
  std::wstring picture = localePicture;
  if (time.IsSet() && std::lround(m_offsets->GetUtcOffset(time.Get()).GetSeconds() / 3600.0) == 0) {
    picture += L" 'UTC'";
  }
  return picture;
}

void DateTimeCtrl_t::SetRange(bool useComputerTimeZone, const glo::Time_t& minimum, const glo::Time_t& maximum) {
  auto toDate = [&](const glo::Time_t& t) {
    const std::tm f = ToShownFields(useComputerTimeZone, t);
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.tm_mday), static_cast<wxDateTime::Month>(f.tm_mon),
                      f.tm_year + 1900);
  };
  m_date->SetRange(toDate(minimum), toDate(maximum));
}

void DateTimeCtrl_t::SetTime(bool useComputerTimeZone, const glo::Time_t& time) {
  const std::tm f = ToShownFields(useComputerTimeZone, time);
  m_date->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(f.tm_mday),
                              static_cast<wxDateTime::Month>(f.tm_mon), f.tm_year + 1900));
  m_time->ChangeValue(wxString(FormatTimePicture(m_picture, f)));
}

void DateTimeCtrl_t::SetTimeFormat(const glo::Optional_t<glo::Time_t>& time) {
  std::wstring locale = win::GetLocaleInfoWide(win::kLocaleUserDefault, win::kLocaleSTimeFormat);
  if (locale.empty()) locale = L"HH:mm:ss";
  m_picture = MakeTimePicture(locale, time);
}

glo::Time_t DateTimeCtrl_t::GetTime() const {
  const wxDateTime day = m_date->GetValue();
  glo::Assert(day.IsValid(), __FILE__, __LINE__);
  std::tm date{};
  date.tm_year = day.GetYear() - 1900;
  date.tm_mon = static_cast<int>(day.GetMonth());
  date.tm_mday = day.GetDay();
  std::tm time{};
  glo::Assert(ParseTimePicture(m_picture, m_time->GetValue().ToStdWstring(), time), __FILE__, __LINE__);
  return FromShownFields(date, time);
}

}  // namespace afx
