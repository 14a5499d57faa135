#pragma once
// What the sun and moon information shares with the sun and moon routines:
// the routines count seconds from 1989-12-31 00:00 UTC (their "epoch
// seconds"), the program keeps glo::Time_t in UTC and shows it in the
// user's time setting (the computer's zone while "UseLocalTime" is on, else
// the fixed "UserUtcOffset"). Everything here reads the settings on every
// call and keeps no state beyond the two range limits.

#include <cstdint>
#include <ctime>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"

namespace geo {
class Position_t;
}

namespace cel {

// True when the two times are not the same second.
bool TimesDiffer(const glo::Time_t& a, const glo::Time_t& b);

// Epoch seconds of 00:00 of the fields' date (tm_year since 1900, tm_mon
// 0-11); a date the scale cannot hold raises glo::OutOfRange_t.
std::int32_t GetEpochDayStart(const std::tm& fields);
// The same plus the fields' hours, minutes and seconds, taken as they are:
// UTC fields give UTC epoch seconds.
std::int32_t GetEpochSeconds(const std::tm& fields);
// The time whose clock at the offset reads the date and time of the epoch
// seconds.
glo::Time_t MakeTimeFromEpochSeconds(std::int32_t seconds, const glo::TimeSpan_t& offset);

// The range the pickers allow: 1990-01-02 00:00:00 UTC (the day after the
// scale's first whole day) to 2038-01-01 00:00:00 UTC.
const glo::Time_t& GetEarliestCalendarTime();
const glo::Time_t& GetLatestCalendarTime();
// 00:00 of the time's date in the user's time setting.
glo::Time_t GetLocalDayStart(const glo::Time_t& time);

// Rise and set of the sun and of the moon for the local day of the time, in
// UTC; an event that does not happen that day stays empty.
void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, glo::Optional_t<glo::Time_t>& sunrise,
                       glo::Optional_t<glo::Time_t>& sunset, glo::Optional_t<glo::Time_t>& moonrise,
                       glo::Optional_t<glo::Time_t>& moonset);

}  // namespace cel
