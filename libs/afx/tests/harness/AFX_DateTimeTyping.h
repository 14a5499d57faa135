#pragma once
// Texts a user types or pastes into the date and time fields of a date-time
// control (afx::DateTimeCtrl_t), each ended by real input in random order
// (Return, or the field left with Tab, Shift+Tab or a click on the other
// field), and what the field must end with: the date or clock the text says
// taken, or the one it had kept; the field showing it; the dialog still open
// and nothing reported. The control's own window test and the program's
// dialogs sweep them alike, in a dialog that has the focus as a window
// manager gives it and in one that never got it (no window manager: the X
// server keeps the focus on the owner, and the toolkit's grab brings the
// keys to the dialog).

#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/combo.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../AFX_DateOracle.h"
#include "glo/GLO_StringConv.h"
#include "glo/GLO_Time.h"
#include "support/RealInput.h"

namespace afxtest {

// A text and the clock it says in a field shown with "h:mm:ss tt 'UTC'"
// (hour -1: it says none). Pasted texts go through the clipboard (Ctrl+V),
// typed ones key by key.
struct TypedTime_t {
  std::wstring text;
  bool pasted;
  int hour, minute, second;
};

inline const std::vector<TypedTime_t>& TypedTimes() {
  static const std::vector<TypedTime_t> cases = {
      {L"6:00:00 AM", false, 6, 0, 0},
      {L"6:00:00 PM UTC", false, 18, 0, 0},
      {L"6:00:00 am utc", false, 6, 0, 0},
      {L"18:45", false, 18, 45, 0},
      {L"7:05", false, 7, 5, 0},
      {L"11 pm", false, 23, 0, 0},
      {L"12:00:00 AM", false, 0, 0, 0},
      {L"0:00:01", false, 0, 0, 1},
      {L"  9:15:30 am  ", false, 9, 15, 30},
      {L"3.30 p.m.", false, 15, 30, 0},
      {L"23:59:59", false, 23, 59, 59},
      {L"1:2:3 PM", false, 13, 2, 3},
      {L"6:00\u202FPM", true, 18, 0, 0},
      {L"", false, -1, 0, 0},
      {L"garbage", false, -1, 0, 0},
      {L"noon", false, -1, 0, 0},
      {L"25:00", false, -1, 0, 0},
      {L"6:61", false, -1, 0, 0},
      {L"6:00:60", false, -1, 0, 0},
      {L"13:00 PM", false, -1, 0, 0},
      {L"0:30 AM", false, -1, 0, 0},
      {L"6:", false, -1, 0, 0},
      {L"6 30", false, -1, 0, 0},
      {L"-1:00", false, -1, 0, 0},
      {L"99999999", false, -1, 0, 0},
      {L"6:00 AMX", false, -1, 0, 0},
      {L"6:00:00 AM EST", false, -1, 0, 0},
      {L"12:00:00 AM UTC+1", false, -1, 0, 0},
      {L"\uFF16:\uFF10\uFF10", true, -1, 0, 0},
      {L"\u0666:\u0663\u0660", true, -1, 0, 0},
      {L"\u5348\u524D6\u6642", true, -1, 0, 0},
      {L"6:00 \u00E9", true, -1, 0, 0},
      {L"\U0001F555", true, -1, 0, 0},
      {[] {
         std::wstring text;
         for (int i = 0; i < 50; ++i) text += L"6:00:00 AM ";
         return text;
       }(),
       true, -1, 0, 0},
  };
  return cases;
}

// A date text and the day it says, month first (yearDigits 0: it says
// none; a year written "00" is 0).
// A year written with one or two digits (yearDigits) is the one ending in
// them nearest the year the picker shows; the picker's range decides
// whether it is taken.
struct TypedDate_t {
  std::wstring text;
  bool pasted;
  int year, month, day, yearDigits;
};

inline const std::vector<TypedDate_t>& TypedDates() {
  static const std::vector<TypedDate_t> cases = {
      {L"7/4/12", false, 12, 7, 4, 2},
      {L"12/31/29", false, 29, 12, 31, 2},
      {L"1/1/01", false, 1, 1, 1, 2},
      {L"2/29/12", false, 12, 2, 29, 2},
      {L"02/28/11", false, 11, 2, 28, 2},
      {L"7/4/2", false, 2, 7, 4, 1},
      {L"8/18/2", false, 2, 8, 18, 1},
      {L"1/1/45", false, 45, 1, 1, 2},
      {L"7/4/2012", false, 2012, 7, 4, 4},
      {L"12/31/2029", false, 2029, 12, 31, 4},
      {L"2/29/2012", false, 2012, 2, 29, 4},
      {L"1/1/2001", false, 2001, 1, 1, 4},
      {L"2012/07/04", false, 2012, 7, 4, 4},
      {L"2012-07-04", true, 2012, 7, 4, 4},
      {L"7-4-12", true, 12, 7, 4, 2},
      {L"7.4.2012", true, 2012, 7, 4, 4},
      {L" 7 / 4 / 12 ", true, 12, 7, 4, 2},
      {L"3/15/2035", false, 2035, 3, 15, 4},
      {L"3/15/35", false, 35, 3, 15, 2},
      {L"1/1/1900", false, 1900, 1, 1, 4},
      {L"12/31/2099", false, 2099, 12, 31, 4},
      {L"2/29/11", false, 0, 0, 0, 0},
      {L"2/29/2011", false, 0, 0, 0, 0},
      {L"13/45/10", false, 0, 0, 0, 0},
      {L"0/0/0", false, 0, 0, 0, 0},
      {L"7/4/201", false, 0, 0, 0, 0},
      {L"7/4", false, 0, 0, 0, 0},
      {L"7//12", false, 0, 0, 0, 0},
      {L"7/4/12x", true, 0, 0, 0, 0},
      {L"7/4/12/", false, 0, 0, 0, 0},
      {L"", false, 0, 0, 0, 0},
      {L"99999999999999999999", false, 0, 0, 0, 0},
      {L"July 4, 2012", true, 0, 0, 0, 0},
      {L"\u0667/\u0664/\u0661\u0662", true, 0, 0, 0, 0},
      {L"\uFF17/\uFF14/\uFF11\uFF12", true, 0, 0, 0, 0},
  };
  return cases;
}

// Dates written at random the ways users write them, around the range
// [firstYear, lastYear] and a little beyond: month first or year first,
// whole, short or one-digit years, zero-filled or not, any of / - . and
// blanks; some days no month has, and some spoiled by a stray character.
// The picker's field lets only digits and / be typed: the others are
// pasted.
inline std::vector<TypedDate_t> RandomDates(std::mt19937& random, int count, int firstYear, int lastYear) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const wchar_t* separators[] = {L"/", L"/", L"-", L"."};
  const wchar_t* strays[] = {L"x", L"#", L",", L"+", L":", L"//"};
  std::vector<TypedDate_t> dates;
  for (int i = 0; i < count; ++i) {
    const int year = firstYear - 3 + pick(lastYear - firstYear + 7);
    const int month = 1 + pick(pick(8) == 0 ? 13 : 12), day = 1 + pick(31);
    const int yearDigits = pick(2) == 0 ? 4 : (year % 100 < 10 && pick(2) == 0 ? 1 : 2);
    const int written = yearDigits == 4 ? year : year % 100;
    const auto part = [&](int value, bool zeroFill) { return (zeroFill && value < 10 ? L"0" : L"") + std::to_wstring(value); };
    const std::wstring yearText = part(written, yearDigits == 2);
    const std::wstring sep = separators[pick(4)], blank = pick(4) == 0 ? L" " : L"";
    const std::wstring monthText = part(month, pick(2) == 0), dayText = part(day, pick(2) == 0);
    std::wstring text = yearDigits == 4 && pick(4) == 0
                            ? yearText + blank + sep + blank + monthText + blank + sep + blank + dayText
                            : monthText + blank + sep + blank + dayText + blank + sep + blank + yearText;
    TypedDate_t date{text, sep != L"/" || !blank.empty(), written, month, day, yearDigits};
    if (pick(6) == 0) {
      const std::wstring stray = strays[pick(6)];
      text.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)), stray);
      date = {text, date.pasted || stray != L"//", 0, 0, 0, 0};
    }
    dates.push_back(date);
  }
  return dates;
}

// Clock times written at random as users type them (the 12-hour clock with
// a mark or the 24-hour one, parts left out, case, blanks, the suffix UTC or
// not); some spoiled by a stray character or a value out of range.
inline std::vector<TypedTime_t> RandomTimes(std::mt19937& random, int count) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const wchar_t* marks[] = {L"AM", L"am", L"A", L"a.m.", L"PM", L"pm", L"P", L"p.m."};
  const wchar_t* strays[] = {L"x", L"#", L",", L"+", L"/", L"-"};
  std::vector<TypedTime_t> times;
  for (int i = 0; i < count; ++i) {
    const int hour = pick(24), minute = pick(60), second = pick(60);
    const int parts = 1 + pick(3);
    const bool marked = pick(2) == 0;
    const int shownHour = marked ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
    std::wstring text = (pick(3) == 0 ? L" " : L"") + std::to_wstring(shownHour);
    const int values[] = {minute, second};
    for (int p = 1; p < parts; ++p) {
      text += std::wstring(pick(5) == 0 ? L"." : L":") + (values[p - 1] < 10 && pick(3) != 0 ? L"0" : L"") +
              std::to_wstring(values[p - 1]);
    }
    if (marked) text += (pick(3) == 0 ? L"" : L" ") + std::wstring(marks[(hour >= 12 ? 4 : 0) + pick(4)]);
    if (pick(3) == 0) text += pick(2) == 0 ? L" UTC" : L" utc";
    TypedTime_t time{text, false, hour, parts > 1 ? minute : 0, parts > 2 ? second : 0};
    const int spoil = pick(8);
    if (spoil == 0) {
      text.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)), strays[pick(6)]);
      time = {text, false, -1, 0, 0};
    } else if (spoil == 1) {
      time = {std::to_wstring(24 + pick(76)) + L":" + std::to_wstring(10 + pick(50)), false, -1, 0, 0};
    }
    times.push_back(time);
  }
  return times;
}

// The parts of a dialog's date-time control and what the dialog works with.
struct DateTimeFields_t {
  wxDialog* dialog = nullptr;
  wxDatePickerCtrl* date = nullptr;
  wxTextCtrl* time = nullptr;
  std::function<glo::Time_t()> taken;  // the dialog's time
  glo::TimeSpan_t offset;              // the shown clock's, fixed for the sweep
  bool utcSuffix = false;              // the time field ends with " UTC"
  bool inactive = false;               // the dialog must not get the focus
  // The failures the program has reported so far (error reports).
  std::function<int()> failures = [] { return 0; };
};

// How a typed text is ended.
enum class End_t { kReturn, kTab, kShiftTab, kClickAway };
inline constexpr int kEnds = 4;
inline const char* EndName(End_t end) {
  static const char* const kNames[kEnds] = {"Return", "Tab", "Shift+Tab", "a click on the other field"};
  return kNames[static_cast<int>(end)];
}

// Cases run (a sweep stops where the dialog ended), how many were to be
// taken and kept, and how many ended otherwise; the same by each end.
struct SweepFigures_t {
  int cases = 0, taken = 0, kept = 0, wrong = 0;
  int casesByEnd[kEnds] = {}, wrongByEnd[kEnds] = {};
  // "cases 58 wrong 0 (Return 14/0, Tab 15/0, ...)" for the log.
  std::string Describe() const {
    std::string text = "cases " + std::to_string(cases) + " (" + std::to_string(taken) + " to take, " +
                       std::to_string(kept) + " to keep) wrong " + std::to_string(wrong) + ":";
    for (int e = 0; e < kEnds; ++e) {
      text += std::string(" ") + EndName(static_cast<End_t>(e)) + " " + std::to_string(casesByEnd[e]) + "/" +
              std::to_string(wrongByEnd[e]);
    }
    return text;
  }
};

// The text a generic date picker is typed into.
inline wxTextCtrl* DatePickerText(wxDatePickerCtrl& picker) {
  for (wxWindow* child : picker.GetChildren()) {
    if (auto* combo = dynamic_cast<wxComboCtrl*>(child)) return combo->GetTextCtrl();
  }
  return nullptr;
}

// The clock as "h:mm:ss tt" writes it, in English.
inline std::wstring ClockText(const std::tm& f, bool utcSuffix) {
  wchar_t text[40];
  std::swprintf(text, 40, L"%d:%02d:%02d %ls%ls", f.tm_hour % 12 == 0 ? 12 : f.tm_hour % 12, f.tm_min, f.tm_sec,
                f.tm_hour < 12 ? L"AM" : L"PM", utcSuffix ? L" UTC" : L"");
  return text;
}

// The date as the picker writes it: month, day and year of two or four
// digits, each part zero-filled.
inline std::wstring DateText(const std::tm& f, int yearDigits) {
  wchar_t text[24];
  std::swprintf(text, 24, L"%02d/%02d/%0*d", f.tm_mon + 1, f.tm_mday, yearDigits,
                yearDigits == 2 ? (f.tm_year + 1900) % 100 : f.tm_year + 1900);
  return text;
}

// Where the X server has the keyboard while a sweep types: in the dialog,
// raised and active, as a window manager gives it; or, as without one, on
// the dialog's owner, the dialog never active (the toolkit's grab brings the
// keys to it, and its fields hear of no focus they gain or lose).
enum class Focus_t { kWindowManager, kOwner };

// Hands the keyboard so; answers whether the dialog is as asked.
inline bool HandFocus(wxDialog& dialog, wxWindow& owner, Focus_t focus) {
  if (focus == Focus_t::kWindowManager) {
    dialog.Raise();
    return vdtest::PumpUntil([&] { return dialog.IsActive(); }, 2000);
  }
  vdtest::OtherClient_t server;
  if (!server.GiveFocusTo(owner)) return false;
  return vdtest::PumpUntil([&] { return !dialog.IsActive(); }, 2000);
}

class DateTimeTyping_t {
 public:
  // Texts written at random beside each table in a sweep.
  static constexpr int kRandomTexts = 24;

  DateTimeTyping_t(vdtest::RealInput_t& input, DateTimeFields_t fields, unsigned seed)
      : m_input(input), m_fields(std::move(fields)), m_random(seed) {}

  // Every time of the table and `randomCount` written at random, in random
  // order, each ended with Return or Tab.
  SweepFigures_t SweepTimes(int randomCount = kRandomTexts) {
    std::vector<TypedTime_t> cases = TypedTimes();
    for (TypedTime_t& c : RandomTimes(m_random, randomCount)) cases.push_back(std::move(c));
    SweepFigures_t figures;
    for (std::size_t i : Shuffled(cases.size())) {
      const TypedTime_t& c = cases[i];
      std::tm want = Shown();
      // "UTC" typed where the field shows another offset says another time.
      const bool saysUtc = c.text.find(L"UTC") != std::wstring::npos || c.text.find(L"utc") != std::wstring::npos;
      const bool takes = c.hour >= 0 && (m_fields.utcSuffix || !saysUtc);
      if (takes) {
        want.tm_hour = c.hour;
        want.tm_min = c.minute;
        want.tm_sec = c.second;
      }
      const End_t end = PickEnd();
      const int failuresBefore = m_fields.failures();
      Type(*m_fields.time, c.text, c.pasted);
      End(end, DatePickerText(*m_fields.date));
      const std::wstring wantText = ClockText(want, m_fields.utcSuffix);
      std::string problem = AwaitCheck(failuresBefore, want, wantText, *m_fields.time);
      // Refused after Return: the field shows what it kept, selected, to be
      // typed over.
      long from = 0, to = 0;
      m_fields.time->GetSelection(&from, &to);
      if (!takes && end == End_t::kReturn && problem.empty() &&
          !(from == 0 && to == m_fields.time->GetLastPosition())) {
        problem = "the kept time is not selected";
      }
      Count(figures, takes, problem, c.text, end);
      if (!m_fields.dialog->IsModal()) break;
    }
    return figures;
  }

  // Every date of the table and `randomCount` written at random around the
  // picker's range, in random order, each ended with Return or Tab.
  SweepFigures_t SweepDates(int randomCount = kRandomTexts) {
    SweepFigures_t figures;
    wxTextCtrl* text = DatePickerText(*m_fields.date);
    if (text == nullptr) {
      ADD_FAILURE() << "the date picker has no text to type into";
      return figures;
    }
    // The picker's kind: two-digit years or four.
    const std::tm shown = Shown();
    const int digits = text->GetValue().ToStdWstring() == DateText(shown, 4) ? 4 : 2;
    if (text->GetValue().ToStdWstring() != DateText(shown, digits)) {
      ADD_FAILURE() << "the picker shows " << text->GetValue().utf8_str() << " for "
                    << glo::ToUtf8(DateText(shown, 4));
      return figures;
    }
    wxDateTime low, high;
    m_fields.date->GetRange(&low, &high);
    std::vector<TypedDate_t> cases = TypedDates();
    const int firstYear = low.IsValid() ? low.GetYear() : 1990, lastYear = high.IsValid() ? high.GetYear() : 2037;
    for (TypedDate_t& c : RandomDates(m_random, randomCount, firstYear, lastYear)) cases.push_back(std::move(c));
    for (std::size_t i : Shuffled(cases.size())) {
      const TypedDate_t& c = cases[i];
      std::tm want = Shown();
      const int year = c.yearDigits <= 2 ? NearestYearEndingIn(c.year, want.tm_year + 1900) : c.year;
      bool takes = c.yearDigits != 0 && IsCalendarDay(year, c.month, c.day);
      if (takes) {
        const wxDateTime day(static_cast<wxDateTime::wxDateTime_t>(c.day), static_cast<wxDateTime::Month>(c.month - 1),
                             year);
        takes = (!low.IsValid() || !day.IsEarlierThan(low.GetDateOnly())) &&
                (!high.IsValid() || !day.IsLaterThan(high.GetDateOnly()));
      }
      if (takes) {
        want.tm_year = year - 1900;
        want.tm_mon = c.month - 1;
        want.tm_mday = c.day;
      }
      const End_t end = PickEnd();
      const int failuresBefore = m_fields.failures();
      Type(*text, c.text, c.pasted);
      End(end, m_fields.time);
      Count(figures, takes, AwaitCheck(failuresBefore, want, DateText(want, digits), *text), c.text, end);
      if (!m_fields.dialog->IsModal()) break;
    }
    return figures;
  }

 private:
  std::vector<std::size_t> Shuffled(std::size_t n) {
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::shuffle(order.begin(), order.end(), m_random);
    return order;
  }

  End_t PickEnd() { return static_cast<End_t>(m_random() % kEnds); }

  // The date and clock the fields stand for now.
  std::tm Shown() const { return m_fields.taken().GetFields(m_fields.offset); }

  // The keyboard back in the field by a click unless Return kept it there
  // (the toolkit does not know where the keyboard is in a window without
  // the focus), all it holds selected, and the text typed or pasted over
  // it.
  void Type(wxTextCtrl& field, const std::wstring& text, bool pasted) {
    if (m_keyboardIn != &field) m_input.ClickToFocus(field);
    m_typedInto = &field;
    m_input.Stroke('a', wxMOD_CONTROL);
    if (pasted) {
      if (wxTheClipboard->Open()) {
        wxTheClipboard->SetData(new wxTextDataObject(wxString(text)));
        wxTheClipboard->Close();
      }
      m_input.Stroke('v', wxMOD_CONTROL);
    } else if (text.empty()) {
      m_input.Stroke(WXK_BACK);
    } else {
      m_input.PostText(glo::ToUtf8(text));
    }
    if (!vdtest::PumpUntil([&] { return field.GetValue().ToStdWstring() == text; }, 3000)) {
      ADD_FAILURE() << "the field shows \"" << field.GetValue().utf8_str() << "\" for \"" << glo::ToUtf8(text)
                    << "\" typed";
    }
  }

  // Return keeps the keyboard in the field; the others take it away, the
  // click to the other field of the control.
  void End(End_t end, wxWindow* other) {
    switch (end) {
      case End_t::kReturn: m_input.Stroke(WXK_RETURN); break;
      case End_t::kTab: m_input.Stroke(WXK_TAB); break;
      case End_t::kShiftTab: m_input.Stroke(WXK_TAB, wxMOD_SHIFT); break;
      case End_t::kClickAway: if (other != nullptr) m_input.ClickToFocus(*other); break;
    }
    m_keyboardIn = end == End_t::kReturn ? m_typedInto : nullptr;
  }

  // The check once it holds, or as it stands after a while.
  std::string AwaitCheck(int failuresBefore, const std::tm& want, const std::wstring& wantText,
                         const wxTextCtrl& field) const {
    std::string problem;
    vdtest::PumpUntil([&] {
      problem = Check(failuresBefore, want, wantText, field.GetValue().ToStdWstring());
      return problem.empty();
    }, 3000);
    return problem;
  }

  std::string Check(int failuresBefore, const std::tm& want, const std::wstring& wantText,
                    const std::wstring& shownText) const {
    if (m_fields.failures() != failuresBefore) return "a failure was reported";
    if (!m_fields.dialog->IsModal()) return "the dialog ended";
    if (m_fields.inactive && m_fields.dialog->IsActive()) return "the dialog got the focus";
    const std::tm now = Shown();
    if (now.tm_year != want.tm_year || now.tm_mon != want.tm_mon || now.tm_mday != want.tm_mday ||
        now.tm_hour != want.tm_hour || now.tm_min != want.tm_min || now.tm_sec != want.tm_sec) {
      char text[120];
      std::snprintf(text, sizeof text, "the dialog has %04d-%02d-%02d %02d:%02d:%02d, not %04d-%02d-%02d %02d:%02d:%02d",
                    now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec,
                    want.tm_year + 1900, want.tm_mon + 1, want.tm_mday, want.tm_hour, want.tm_min, want.tm_sec);
      return text;
    }
    if (shownText != wantText) return "the field shows \"" + glo::ToUtf8(shownText) + "\", not \"" + glo::ToUtf8(wantText) + "\"";
    return {};
  }

  void Count(SweepFigures_t& figures, bool takes, const std::string& problem, const std::wstring& text, End_t end) {
    ++figures.cases;
    ++figures.casesByEnd[static_cast<int>(end)];
    ++(takes ? figures.taken : figures.kept);
    if (problem.empty()) return;
    ++figures.wrong;
    ++figures.wrongByEnd[static_cast<int>(end)];
    ADD_FAILURE() << "\"" << glo::ToUtf8(text.substr(0, 40)) << "\" and " << EndName(end) << ": " << problem;
  }

  vdtest::RealInput_t& m_input;
  DateTimeFields_t m_fields;
  std::mt19937 m_random;
  wxTextCtrl* m_typedInto = nullptr;  // the field of the last text
  wxTextCtrl* m_keyboardIn = nullptr;       // the field that kept the keyboard
};

}  // namespace afxtest
