#pragma once
// A date picker and a time field that together edit one point in time.
// Times are kept in UTC and shown in the computer's time zone or shifted by
// the user's own offset; the time field ends with " UTC" where that offset
// is zero. The conversions and the time field's picture need no display.
//
// Both are typed into, and what they hold is read when the user presses
// Return in them or leaves them, never half typed. A time field that holds
// no time gives the time last shown back (the field shows it again,
// selected, with a beep). A typed date is read by the control itself
// (ParseDatePicture), with a short year completed near the year shown; one
// it cannot read whole, or one outside the range, leaves the date the
// picker had, with a beep. Nothing typed makes the control fail.

#include <wx/weakref.h>
#include <wx/window.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "afx/AFX_Controls.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

class wxCommandEvent;
class wxDateEvent;
class wxDatePickerCtrl;
class wxFocusEvent;
class wxKeyEvent;
class wxTextCtrl;

namespace afx {

// A time in a Windows time picture ("h:mm:ss tt", "HH:mm:ss 'UTC'"):
// h/hh 12-hour, H/HH 24-hour, m/mm, s/ss, t/tt AM/PM, quoted literals.
std::wstring FormatTimePicture(const std::wstring& picture, const std::tm& time);
// Reads hour, minute and second back from a text typed into a field shown
// with the picture; false, with the fields untouched, when the text holds no
// time. Read: an hour, then optionally minutes and seconds (one or two
// digits each, after ':' or '.'), missing ones 0; AM or PM (also A, P, a.m.,
// p.m., any case) before or after them, which makes the hour one of 1-12;
// without it the hour is read on the 24-hour clock. The picture's own words
// ("UTC") may be typed or left out; blanks between the parts are skipped.
// Anything else (another word, a sign, a letter or digit of another script,
// a value out of range, more than kLongestTimeText characters) is no time.
bool ParseTimePicture(const std::wstring& picture, const std::wstring& text, std::tm& time);
inline constexpr std::size_t kLongestTimeText = 64;

// A date typed into a picker that writes dates with the short date picture
// (its %d, %m and %y or %Y in the locale's order, "%m/%d/%y"), as
// year, month (1-12) and day; false, with the fields untouched, when the
// text holds no date. Read: three numbers in the picture's order, or year
// first where the first has four digits (2030-08-18), each pair parted by
// one of / - . or the picture's own separator, blanks around them skipped.
// A year of four digits is that year; one of one or two digits is the year
// ending in them nearest nearYear (the one shown), as "8/18/2" near 2026 is
// 2002 and "8/18/35" is 2035. A day the month does not have, a year of
// three digits, a letter or digit of another script, or more than
// kLongestTimeText characters is no date.
bool ParseDatePicture(const std::wstring& picture, const std::wstring& text, int nearYear, int& year, int& month,
                      int& day);

class DateTimeCtrl_t : private glo::NonCopyable_t {
 public:
  // The offsets are not owned.
  explicit DateTimeCtrl_t(glo::UserUtcOffsetBase_t* offsets);
  virtual ~DateTimeCtrl_t();

  // Binds the pickers. The time field's Return reaches the dialog as the
  // field's wxEVT_TEXT_ENTER; leaving the field after an edit sends the
  // same event, as a picker tells its dialog of every change. The date
  // picker tells of a typed date when it is left, on Return and when its
  // calendar opens.
  void Initialize(wxWindow* dialog, int dateId, int timeId, bool useComputerTimeZone, const glo::Time_t& minimum,
                  const glo::Time_t& maximum, const glo::Time_t& initial);
  void SetRange(bool useComputerTimeZone, const glo::Time_t& minimum, const glo::Time_t& maximum);
  void SetTime(bool useComputerTimeZone, const glo::Time_t& time);
  // The user locale's time picture, with " 'UTC'" when a time is given and
  // the offset for it is zero hours.
  void SetTimeFormat(const glo::Optional_t<glo::Time_t>& time);
  // The shown date and time as UTC. A time field that holds no time gives
  // the clock last shown (SetTime), a date picker without a date the date
  // last shown.
  glo::Time_t GetTime() const;
  // Whether the time field holds a time GetTime reads.
  bool IsTimeTextReadable() const;
  const std::wstring& GetTimePicture() const { return m_picture; }

  // The fields a time is shown with: the computer's local time, or the
  // time shifted by the user's offset.
  std::tm ToShownFields(bool useComputerTimeZone, const glo::Time_t& time) const;
  // The UTC time of a shown date and time (date fields from the first,
  // time fields from the second).
  glo::Time_t FromShownFields(const std::tm& date, const std::tm& time) const;
  std::wstring MakeTimePicture(const std::wstring& localePicture, const glo::Optional_t<glo::Time_t>& time) const;

 private:
  void OnTimeEnter(wxCommandEvent& event);
  void OnTimeKillFocus(wxFocusEvent& event);
  void OnDateText(wxCommandEvent& event);
  void OnDateKey(wxKeyEvent& event);
  void OnDateChanged(wxDateEvent& event);
  void OnDateDropDown(wxCommandEvent& event);
  void OnDateTextKillFocus(wxFocusEvent& event);
  // What was typed into the date picker, read: the picker shows the date
  // it says and the dialog is told, or the picker shows the date it had.
  void ReadTypedDate();
  // A field that holds no time shows the clock last shown again.
  void RestoreUnreadableText();
  // The time field left after an edit: the dialog is told as of a Return.
  void LeaveTimeField();
  // The field's leaving told by GTK where wx tells of none (an inactive
  // window's focus moving); GTK's callback.
  void WatchFocus(wxWindow* field);
  static void OnGtkFocusChanged(void* widget, void* property, void* control);

  Ctrl_t<wxDatePickerCtrl> m_date;
  Ctrl_t<wxTextCtrl> m_time;
  // The fields while they live, for the handlers bound to them.
  wxWeakRef<wxWindow> m_timeWindow;
  wxWeakRef<wxWindow> m_dateWindow;
  wxWeakRef<wxWindow> m_dateText;  // the date picker's text, where it has one
  glo::UserUtcOffsetBase_t* m_offsets;
  std::wstring m_picture;
  // What SetTime showed last: the fields and the time field's text.
  std::tm m_shown{};
  bool m_shownSet = false;
  std::wstring m_shownText;
  // What the user typed into the date picker since it was last read.
  std::optional<std::wstring> m_typedDate;
  std::wstring m_datePicture;  // the short date picture the picker writes
  struct FocusWatch_t {
    wxWeakRef<wxWindow> window;
    void* widget = nullptr;
    unsigned long handler = 0;
  };
  std::vector<FocusWatch_t> m_focusWatches;
};

}  // namespace afx
