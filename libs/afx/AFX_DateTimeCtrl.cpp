#include "afx/AFX_DateTimeCtrl.h"

#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>
#include <wx/uilocale.h>

#include <wx/utils.h>

#include <cmath>
#include <utility>
#include <vector>

#include "glo/GLO_Exception.h"
#include "win/WIN_DateTime.h"
#include "win/WIN_Library.h"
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

// GTK moves the keyboard between the controls of a window that is not the
// active one without telling them that they lost it, and wx then sends no
// wxEVT_KILL_FOCUS. A modal dialog that never got the focus is such a
// window: with no window manager to hand it over, the X server keeps it on
// the owner, and the toolkit's grab brings the keys to the dialog all the
// same. The window's focus widget changes every time, which the widget
// tells as its "is-focus" property. GTK is reached through the symbols wx
// brought into the process (its headers are not part of the build).
struct GtkFocusCalls_t : win::SignalCalls_t {
  int (*isFocus)(void* widget) = nullptr;
  bool IsComplete() const { return connect != nullptr && disconnect != nullptr && isFocus != nullptr; }
};

const GtkFocusCalls_t& GtkFocusCalls() {
  static const GtkFocusCalls_t calls = [] {
    GtkFocusCalls_t c{win::FindLoadedSignalCalls()};
    c.isFocus = win::FindLoadedFunction<decltype(c.isFocus)>("gtk_widget_is_focus");
    return c;
  }();
  return calls;
}

// The order of a date picture's numbers: 'd', 'm' and 'y' as they come,
// and the separators it writes between them.
struct DateOrder_t {
  std::wstring order;
  std::wstring separators;
  bool endsWithSeparator = false;
};

DateOrder_t ReadDateOrder(const std::wstring& picture) {
  DateOrder_t result;
  for (std::size_t i = 0; i < picture.size(); ++i) {
    if (picture[i] == L'%' && i + 1 < picture.size()) {
      const wchar_t c = picture[++i];
      if (c == L'd' || c == L'm') result.order += c;
      if (c == L'y' || c == L'Y') result.order += L'y';
    } else if (!IsBlank(picture[i]) && !IsDigit(picture[i]) && !IsLetter(picture[i])) {
      result.separators += picture[i];
    }
  }
  const std::size_t last = picture.find_last_not_of(L" ");
  result.endsWithSeparator = last != std::wstring::npos && last > 0 && picture[last - 1] != L'%' &&
                             result.separators.find(picture[last]) != std::wstring::npos;
  return result;
}

// A year written with one or two digits: the one ending in them nearest
// nearYear, the later of two as near.
int NearestYear(int lastDigits, int nearYear) {
  int year = nearYear - ((nearYear % 100) + 100) % 100 + lastDigits;
  if (year - nearYear > 50) year -= 100;
  if (nearYear - year >= 50) year += 100;
  return year;
}

}  // namespace

bool ParseTimePicture(const std::wstring& picture, const std::wstring& text, std::tm& time) {
  return ClockReader_t(PictureWords(picture)).Read(text, time);
}

bool ParseDatePicture(const std::wstring& picture, const std::wstring& text, int nearYear, int& year, int& month,
                      int& day) {
  if (text.size() > kLongestTimeText) return false;
  const DateOrder_t order = ReadDateOrder(picture);
  if (order.order.size() != 3) return false;
  const std::wstring separators = L"/-." + order.separators;
  // Numbers and the digits each was written with, each pair parted by one
  // separator; the picture's own separator may also end the date
  // ("2030. 08. 18.").
  int values[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
  int count = 0;
  bool parted = true;
  for (std::size_t at = 0; at < text.size();) {
    const wchar_t c = text[at];
    if (IsBlank(c)) {
      ++at;
    } else if (IsDigit(c)) {
      if (!parted || count == 3) return false;
      int value = 0, n = 0;
      for (; at < text.size() && IsDigit(text[at]); ++at) {
        if (++n > 4) return false;
        value = value * 10 + (text[at] - L'0');
      }
      values[count] = value;
      digits[count++] = n;
      parted = false;
    } else if (separators.find(c) != std::wstring::npos) {
      if (parted) return false;
      parted = true;
      ++at;
    } else {
      return false;
    }
  }
  if (count != 3) return false;
  if (parted && !order.endsWithSeparator) return false;
  // Year first where it is written whole: the international order.
  const std::wstring& positions = digits[0] == 4 && order.order[0] != L'y' ? std::wstring(L"ymd") : order.order;
  int y = 0, m = 0, d = 0, yearDigits = 0;
  for (int i = 0; i < 3; ++i) {
    switch (positions[i]) {
      case L'y': y = values[i]; yearDigits = digits[i]; break;
      case L'm': if (digits[i] > 2) return false; m = values[i]; break;
      default: if (digits[i] > 2) return false; d = values[i]; break;
    }
  }
  if (yearDigits == 3 || (yearDigits == 4 && y == 0)) return false;
  if (yearDigits <= 2) y = NearestYear(y, nearYear);
  if (y < 1 || m < 1 || m > 12 || d < 1 ||
      d > static_cast<int>(win::DaysInMonth(static_cast<unsigned>(y), static_cast<unsigned>(m)))) {
    return false;
  }
  year = y;
  month = m;
  day = d;
  return true;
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
  if (wxWindow* text = m_dateText.get()) {
    text->Unbind(wxEVT_KEY_DOWN, &DateTimeCtrl_t::OnDateKey, this);
    text->Unbind(wxEVT_KILL_FOCUS, &DateTimeCtrl_t::OnDateTextKillFocus, this);
  }
  for (FocusWatch_t& watch : m_focusWatches) {
    if (watch.window.get() != nullptr && watch.window->GetHandle() == watch.widget) {
      GtkFocusCalls().disconnect(watch.widget, watch.handler);
    }
  }
}

void DateTimeCtrl_t::WatchFocus(wxWindow* field) {
  const GtkFocusCalls_t& gtk = GtkFocusCalls();
  if (field == nullptr || field->GetHandle() == nullptr || !gtk.IsComplete()) return;
  using Handler_t = void (*)(void*, void*, void*);
  const Handler_t handler = &DateTimeCtrl_t::OnGtkFocusChanged;
  FocusWatch_t watch;
  watch.window = field;
  watch.widget = field->GetHandle();
  watch.handler =
      gtk.connect(watch.widget, "notify::is-focus", reinterpret_cast<void (*)()>(handler), this, nullptr, 0);
  m_focusWatches.push_back(watch);
}

void DateTimeCtrl_t::OnGtkFocusChanged(void* widget, void*, void* control) {
  auto* self = static_cast<DateTimeCtrl_t*>(control);
  if (GtkFocusCalls().isFocus(widget) != 0) return;
  wxWindow* time = self->m_timeWindow.get();
  wxWindow* text = self->m_dateText.get();
  wxWindow* field = time != nullptr && time->GetHandle() == widget ? time : text;
  if (field == nullptr || field->GetHandle() != widget) return;
  // Nothing is read from a dialog that goes.
  const wxWindow* top = wxGetTopLevelParent(field);
  if (top == nullptr || top->IsBeingDeleted() || field->IsBeingDeleted()) return;
  if (field == time) {
    self->LeaveTimeField();
  } else {
    self->ReadTypedDate();
  }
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
  WatchFocus(m_time.Get());
  // Ahead of the picker's own handlers, which take every text that reads as
  // a date as it is typed ("7/4/2" of "7/4/2012" is a date too) and read a
  // year of fewer digits than they show as written ("8/18/2" as the year 2).
  m_dateWindow = m_date.Get();
  // The picker writes the locale's short date.
  m_datePicture = wxUILocale::GetCurrent().GetInfo(wxLOCALE_SHORT_DATE_FMT).ToStdWstring();
  m_date->Bind(wxEVT_TEXT, &DateTimeCtrl_t::OnDateText, this);
  m_date->Bind(wxEVT_DATE_CHANGED, &DateTimeCtrl_t::OnDateChanged, this);
  m_date->Bind(wxEVT_COMBOBOX_DROPDOWN, &DateTimeCtrl_t::OnDateDropDown, this);
  if (wxTextCtrl* text = FindDateText(*m_date.Get())) {
    m_dateText = text;
    text->Bind(wxEVT_KEY_DOWN, &DateTimeCtrl_t::OnDateKey, this);
    text->Bind(wxEVT_KILL_FOCUS, &DateTimeCtrl_t::OnDateTextKillFocus, this);
    WatchFocus(text);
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
  m_typedDate.reset();
  // The picker tells of a date outside its range that it does not take.
  const wxDateTime taken = m_date->GetValue();
  if (taken.IsValid() && taken.IsSameDate(event.GetDate())) {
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

void DateTimeCtrl_t::OnDateTextKillFocus(wxFocusEvent&) {
  // Not passed on to the picker, which would read its own text again: it
  // reads a two-digit year past 2030 a century early.
  ReadTypedDate();
}

void DateTimeCtrl_t::ReadTypedDate() {
  if (!m_typedDate) return;
  const std::wstring typed = *std::exchange(m_typedDate, std::nullopt);
  const wxDateTime had = m_date->GetValue();
  const int nearYear = had.IsValid() ? had.GetYear() : m_shown.tm_year + 1900;
  wxDateTime day;
  int year = 0, month = 0, mday = 0;
  if (ParseDatePicture(m_datePicture, typed, nearYear, year, month, mday)) {
    day = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(mday), static_cast<wxDateTime::Month>(month - 1), year);
  }
  wxDateTime low, high;
  m_date->GetRange(&low, &high);
  if (!day.IsValid() || (low.IsValid() && day.IsEarlierThan(low.GetDateOnly())) ||
      (high.IsValid() && day.IsLaterThan(high.GetDateOnly()))) {
    // The picker shows the date it had again.
    if (had.IsValid()) m_date->SetValue(had);
    wxBell();
    return;
  }
  m_date->SetValue(day);
  if (had.IsValid() && day.IsSameDate(had)) return;
  // As the picker tells of a day chosen in its calendar.
  wxDateEvent changed(m_date.Get(), day, wxEVT_DATE_CHANGED);
  m_date->GetEventHandler()->ProcessEvent(changed);
}

void DateTimeCtrl_t::OnTimeKillFocus(wxFocusEvent& event) {
  event.Skip();
  LeaveTimeField();
}

void DateTimeCtrl_t::LeaveTimeField() {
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
