#include "afx/AFX_DateTimeCtrl.h"

#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

#include <wx/utils.h>

#include <cmath>
#include <utility>
#include <vector>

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

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == 0x00A0 || c == 0x2007 || c == 0x202F; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
wchar_t Lower(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// The words of the picture's literals ("UTC", "Uhr"), in lower case.
std::vector<std::wstring> PictureWords(const std::wstring& picture) {
  std::vector<std::wstring> words;
  WalkTimePicture(picture, [&](wchar_t token, int, const std::wstring& literal) {
    if (token != L'\0') return;
    std::wstring word;
    for (wchar_t c : literal + L" ") {
      if (IsLetter(c)) {
        word += Lower(c);
      } else if (!word.empty()) {
        words.push_back(word);
        word.clear();
      }
    }
  });
  return words;
}

// A clock read part by part: numbers, the separators between them, an AM or
// PM mark and the picture's own words.
class ClockReader_t {
 public:
  explicit ClockReader_t(std::vector<std::wstring> pictureWords) : m_pictureWords(std::move(pictureWords)) {}

  bool Read(const std::wstring& text, std::tm& time) {
    if (text.size() > kLongestTimeText) return false;
    std::size_t at = 0;
    while (at < text.size()) {
      const wchar_t c = text[at];
      if (IsBlank(c)) {
        ++at;
      } else if (IsDigit(c)) {
        if (!Number(text, at)) return false;
      } else if (c == L':' || c == L'.') {
        if (m_count == 0 || m_separated || m_ended) return false;
        m_separated = true;
        ++at;
      } else if (IsLetter(c)) {
        if (!Word(text, at)) return false;
      } else {
        return false;
      }
    }
    if (m_count == 0 || (m_separated && !m_wordSeparated)) return false;
    return Fields(time);
  }

 private:
  bool Number(const std::wstring& text, std::size_t& at) {
    // After a mark the time has ended; a second number needs a separator.
    if (m_ended || m_count == 3 || (m_count > 0 && !m_separated)) return false;
    int value = 0, digits = 0;
    while (at < text.size() && IsDigit(text[at])) {
      if (++digits > 2) return false;
      value = value * 10 + (text[at++] - L'0');
    }
    m_values[m_count++] = value;
    m_separated = m_wordSeparated = false;
    return true;
  }

  bool Word(const std::wstring& text, std::size_t& at) {
    // Letters with the dots of "a.m." among them.
    std::wstring word;
    while (at < text.size() && (IsLetter(text[at]) || (text[at] == L'.' && !word.empty()))) {
      if (text[at] != L'.') word += Lower(text[at]);
      ++at;
    }
    if (word == L"a" || word == L"am" || word == L"p" || word == L"pm") {
      if (m_marked || (m_separated && !m_wordSeparated)) return false;
      m_marked = true;
      m_pm = word[0] == L'p';
      m_ended = m_count > 0;
      return true;
    }
    for (const std::wstring& own : m_pictureWords) {
      if (word != own) continue;
      // A picture's word may stand between two numbers ("14 h 05").
      if (m_count > 0 && !m_ended) m_separated = m_wordSeparated = true;
      return true;
    }
    return false;
  }

  bool Fields(std::tm& time) const {
    int hour = m_values[0];
    if (m_marked) {
      if (hour < 1 || hour > 12) return false;
      hour = hour % 12 + (m_pm ? 12 : 0);
    }
    if (hour > 23 || m_values[1] > 59 || m_values[2] > 59) return false;
    time.tm_hour = hour;
    time.tm_min = m_values[1];
    time.tm_sec = m_values[2];
    return true;
  }

  std::vector<std::wstring> m_pictureWords;
  int m_values[3] = {0, 0, 0};  // hour, minute, second
  int m_count = 0;
  bool m_separated = false;      // a separator since the last number
  bool m_wordSeparated = false;  // that separator is a picture's word
  bool m_marked = false, m_pm = false;
  bool m_ended = false;  // a mark came after the numbers
};

// The text a date picker is typed into (the generic picker's combo box
// holds one); null for a picker without one.
wxTextCtrl* FindDateText(wxWindow& picker) {
  for (wxWindow* child : picker.GetChildren()) {
    if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo->GetTextCtrl();
  }
  return nullptr;
}

// The numbers a date is written with, in order; a run of digits too long
// for a date's part stands as -1.
std::vector<long> NumbersOf(const std::wstring& text) {
  std::vector<long> numbers;
  for (std::size_t at = 0; at < text.size();) {
    if (!IsDigit(text[at])) {
      ++at;
      continue;
    }
    long value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && IsDigit(text[at]); ++at, ++digits) {
      if (digits < 9) value = value * 10 + (text[at] - L'0');
    }
    numbers.push_back(digits <= 9 ? value : -1);
  }
  return numbers;
}

}  // namespace

bool ParseTimePicture(const std::wstring& picture, const std::wstring& text, std::tm& time) {
  return ClockReader_t(PictureWords(picture)).Read(text, time);
}

DateTimeCtrl_t::DateTimeCtrl_t(glo::UserUtcOffsetBase_t* offsets) : m_offsets(offsets) {
  glo::Assert(offsets != nullptr, __FILE__, __LINE__);
}

DateTimeCtrl_t::~DateTimeCtrl_t() {
  // The field outlives the control in its dialog, which destroys its
  // windows after its members.
  if (wxWindow* time = m_timeWindow.get()) {
    if (time->HasFlag(wxTE_PROCESS_ENTER)) time->Unbind(wxEVT_TEXT_ENTER, &DateTimeCtrl_t::OnTimeEnter, this);
    time->Unbind(wxEVT_KILL_FOCUS, &DateTimeCtrl_t::OnTimeKillFocus, this);
  }
  if (wxWindow* date = m_dateWindow.get()) {
    date->Unbind(wxEVT_TEXT, &DateTimeCtrl_t::OnDateText, this);
    date->Unbind(wxEVT_DATE_CHANGED, &DateTimeCtrl_t::OnDateChanged, this);
    date->Unbind(wxEVT_COMBOBOX_DROPDOWN, &DateTimeCtrl_t::OnDateDropDown, this);
  }
  if (wxWindow* text = m_dateText.get()) text->Unbind(wxEVT_KEY_DOWN, &DateTimeCtrl_t::OnDateKey, this);
}

void DateTimeCtrl_t::Initialize(wxWindow* dialog, int dateId, int timeId, bool useComputerTimeZone,
                                const glo::Time_t& minimum, const glo::Time_t& maximum, const glo::Time_t& initial) {
  m_date.Initialize(dialog, dateId);
  m_time.Initialize(dialog, timeId);
  m_timeWindow = m_time.Get();
  // Bound to the field itself: they run before the dialog hears of the
  // Return (a field without wxTE_PROCESS_ENTER sends none).
  if (m_time->HasFlag(wxTE_PROCESS_ENTER)) m_time->Bind(wxEVT_TEXT_ENTER, &DateTimeCtrl_t::OnTimeEnter, this);
  m_time->Bind(wxEVT_KILL_FOCUS, &DateTimeCtrl_t::OnTimeKillFocus, this);
  // Ahead of the picker's own handler, which takes every text that reads as
  // a date as it is typed: "7/4/2" of "7/4/2012" is a date too.
  m_dateWindow = m_date.Get();
  m_date->Bind(wxEVT_TEXT, &DateTimeCtrl_t::OnDateText, this);
  m_date->Bind(wxEVT_DATE_CHANGED, &DateTimeCtrl_t::OnDateChanged, this);
  m_date->Bind(wxEVT_COMBOBOX_DROPDOWN, &DateTimeCtrl_t::OnDateDropDown, this);
  if (wxTextCtrl* text = FindDateText(*m_date.Get())) {
    m_dateText = text;
    text->Bind(wxEVT_KEY_DOWN, &DateTimeCtrl_t::OnDateKey, this);
  }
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
  const wxDateTime day(static_cast<wxDateTime::wxDateTime_t>(f.tm_mday), static_cast<wxDateTime::Month>(f.tm_mon),
                       f.tm_year + 1900);
  m_date->SetValue(day);
  m_shown = f;
  m_shownSet = true;
  m_typedDate.reset();
  m_shownText = FormatTimePicture(m_picture, f);
  m_time->ChangeValue(wxString(m_shownText));
}

void DateTimeCtrl_t::SetTimeFormat(const glo::Optional_t<glo::Time_t>& time) {
  std::wstring locale = win::GetLocaleInfoWide(win::kLocaleUserDefault, win::kLocaleSTimeFormat);
  if (locale.empty()) locale = L"HH:mm:ss";
  m_picture = MakeTimePicture(locale, time);
}

glo::Time_t DateTimeCtrl_t::GetTime() const {
  glo::Assert(m_shownSet, __FILE__, __LINE__);
  std::tm date = m_shown;
  const wxDateTime day = m_date->GetValue();
  if (day.IsValid()) {
    date.tm_year = day.GetYear() - 1900;
    date.tm_mon = static_cast<int>(day.GetMonth());
    date.tm_mday = day.GetDay();
  }
  std::tm time = m_shown;
  ParseTimePicture(m_picture, m_time->GetValue().ToStdWstring(), time);
  return FromShownFields(date, time);
}

bool DateTimeCtrl_t::IsTimeTextReadable() const {
  std::tm ignored{};
  return ParseTimePicture(m_picture, m_time->GetValue().ToStdWstring(), ignored);
}

void DateTimeCtrl_t::RestoreUnreadableText() {
  if (IsTimeTextReadable()) return;
  m_time->ChangeValue(wxString(m_shownText));
  m_time->SelectAll();
  wxBell();
}

void DateTimeCtrl_t::OnTimeEnter(wxCommandEvent& event) {
  RestoreUnreadableText();
  event.Skip();  // the dialog reads the time
}

void DateTimeCtrl_t::OnDateText(wxCommandEvent&) {
  // Not passed on: the picker reads its text when it is left. What the
  // user types is kept to check what the picker reads from it (the picker's
  // combo box keeps the text it sets itself from reaching here).
  if (wxWindow* text = m_dateText.get()) m_typedDate = static_cast<wxTextCtrl*>(text)->GetValue().ToStdWstring();
}

void DateTimeCtrl_t::OnDateChanged(wxDateEvent& event) {
  const std::optional<std::wstring> typed = std::exchange(m_typedDate, std::nullopt);
  // The picker writes the date it read into its text before it tells of
  // it. It reads "7/4/2012" as 7/4/20 where it shows two-digit years, and
  // it tells of a date outside its range that it does not take.
  const auto* text = static_cast<wxTextCtrl*>(m_dateText.get());
  const bool misread = typed && text != nullptr && NumbersOf(*typed) != NumbersOf(text->GetValue().ToStdWstring());
  const wxDateTime taken = m_date->GetValue();
  const bool refused = !taken.IsValid() || !taken.IsSameDate(event.GetDate());
  if (!misread && !refused) {
    event.Skip();
    return;
  }
  // The dialog hears nothing: the picker shows the date it had.
  m_date->SetValue(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(m_shown.tm_mday),
                              static_cast<wxDateTime::Month>(m_shown.tm_mon), m_shown.tm_year + 1900));
  wxBell();
}

void DateTimeCtrl_t::OnDateDropDown(wxCommandEvent& event) {
  // The calendar would open on what was typed without the picker telling
  // of it: read first, as on leaving the picker.
  ReadTypedDate();
  event.Skip();
}

void DateTimeCtrl_t::OnDateKey(wxKeyEvent& event) {
  if (event.GetKeyCode() != WXK_RETURN && event.GetKeyCode() != WXK_NUMPAD_ENTER) {
    event.Skip();
    return;
  }
  ReadTypedDate();
}

void DateTimeCtrl_t::ReadTypedDate() {
  wxWindow* text = m_dateText.get();
  if (text == nullptr || !m_typedDate) return;
  // The picker reads its text when its text loses the focus.
  wxFocusEvent lost(wxEVT_KILL_FOCUS, text->GetId());
  lost.SetEventObject(text);
  text->GetEventHandler()->ProcessEvent(lost);
  m_typedDate.reset();
}

void DateTimeCtrl_t::OnTimeKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (m_time->GetValue().ToStdWstring() == m_shownText) return;
  RestoreUnreadableText();
  if (m_time->GetValue().ToStdWstring() == m_shownText) return;
  // An edit the user left: the dialog takes it as it takes a Return.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, m_time->GetId());
  enter.SetEventObject(m_time.Get());
  enter.SetString(m_time->GetValue());
  m_time->GetEventHandler()->ProcessEvent(enter);
}

}  // namespace afx
