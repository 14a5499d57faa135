#pragma once
// Times in the user's time settings: the computer's local time while
// "UseLocalTime" is on, else shifted by "UserUtcOffset", which the text
// then names in its zone suffix.

#include <memory>
#include <string>

#include "glo/GLO_Time.h"
#include "win/WIN_DateTime.h"

namespace win {

// The time prepared for the user's time settings: local time without offset
// when UseLocalTime is set, else shifted by UserUtcOffset (kept).
std::unique_ptr<DateTimeFormat_t> MakeUserDateTimeFormat(const glo::Time_t& time, unsigned locale);
// "(UTC" offset ")", empty without an offset.
std::string GetZoneSuffix(const DateTimeFormat_t& format);
// Signed hours, 3 significant digits below 10 and 4 from 10: "-6", "+5.5",
// "+10", "-12.75"; empty for 0.
std::string UtcOffsetText(double hours);

}  // namespace win
