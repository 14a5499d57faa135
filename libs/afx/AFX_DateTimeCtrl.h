#pragma once
// A date picker and a time field that together edit one point in time.
// Times are kept in UTC and shown in the computer's time zone or shifted by
// the user's own offset; the time field ends with " UTC" where that offset
// is zero. The conversions and the time field's picture need no display.

#include <ctime>
#include <string>

#include "afx/AFX_Controls.h"
#include "glo/GLO_NonCopyable.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

class wxDatePickerCtrl;
class wxTextCtrl;

namespace afx {

// A time in a Windows time picture ("h:mm:ss tt", "HH:mm:ss 'UTC'"):
// h/hh 12-hour, H/HH 24-hour, m/mm, s/ss, t/tt AM/PM, quoted literals.
std::wstring FormatTimePicture(const std::wstring& picture, const std::tm& time);
// Reads hour, minute and second back from such a text (AM/PM where the
// picture has them); false when the text does not hold a valid time.
bool ParseTimePicture(const std::wstring& picture, const std::wstring& text, std::tm& time);

class DateTimeCtrl_t : private glo::NonCopyable_t {
 public:
  // The offsets are not owned.
  explicit DateTimeCtrl_t(glo::UserUtcOffsetBase_t* offsets);
  virtual ~DateTimeCtrl_t() = default;

  void Initialize(wxWindow* dialog, int dateId, int timeId, bool useComputerTimeZone, const glo::Time_t& minimum,
                  const glo::Time_t& maximum, const glo::Time_t& initial);
  void SetRange(bool useComputerTimeZone, const glo::Time_t& minimum, const glo::Time_t& maximum);
  void SetTime(bool useComputerTimeZone, const glo::Time_t& time);
  // The user locale's time picture, with " 'UTC'" when a time is given and
  // the offset for it is zero hours.
  void SetTimeFormat(const glo::Optional_t<glo::Time_t>& time);
  // The shown date and time as UTC; a time field that holds no time is a
  // failed check.
  glo::Time_t GetTime() const;
  const std::wstring& GetTimePicture() const { return m_picture; }

  // The fields a time is shown with: the computer's local time, or the
  // time shifted by the user's offset.
  std::tm ToShownFields(bool useComputerTimeZone, const glo::Time_t& time) const;
  // The UTC time of a shown date and time (date fields from the first,
  // time fields from the second).
  glo::Time_t FromShownFields(const std::tm& date, const std::tm& time) const;
  std::wstring MakeTimePicture(const std::wstring& localePicture, const glo::Optional_t<glo::Time_t>& time) const;

 private:
  Ctrl_t<wxDatePickerCtrl> m_date;
  Ctrl_t<wxTextCtrl> m_time;
  glo::UserUtcOffsetBase_t* m_offsets;
  std::wstring m_picture;
};

}  // namespace afx
