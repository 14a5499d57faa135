#pragma once
// Calendar functions of the tide and celestial views: conversions between
// glo::Time_t and the seconds of the sun, moon and tide library (from
// 1989-12-31 00:00), the range of dates the pickers allow, the start of the
// user's day, the rise and set times of the sun and the moon for that day,
// and the date-and-time text of the tide views.

#include <cstdint>
#include <ctime>
#include <string>

#include "geo/GEO_Position.h"
#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"
#include "glo/GLO_TimeSpan.h"

namespace mpl {
class TideCurrentStationIntf_t;
}

namespace cel {

bool TimesDiffer(const glo::Time_t& a, const glo::Time_t& b);
// The library seconds of 00:00 of the date of the fields, and of the date
// and clock fields as they are (UTC fields give UTC seconds).
std::int32_t GetEpochDayStart(const std::tm& fields);
std::int32_t GetEpochSeconds(const std::tm& fields);
// The instant at which a clock at the offset reads those library seconds.
glo::Time_t MakeTimeFromEpochSeconds(std::int32_t seconds, const glo::TimeSpan_t& offset);

// 1990-01-02 00:00 UTC and 2038-01-01 00:00 UTC.
const glo::Time_t& GetEarliestCalendarTime();
const glo::Time_t& GetLatestCalendarTime();
// The instant at which the station's clock shows the earliest calendar
// time, and the latest start of `days` days that end when it shows the
// latest one.
glo::Time_t GetEarliestStationTime(const mpl::TideCurrentStationIntf_t& station);
glo::Time_t GetLatestStationStartTime(int days, const mpl::TideCurrentStationIntf_t& station);

// 00:00 of the user's day (the time settings) that holds the time: in the
// computer's zone the first instant its clock shows that date, at the
// offset in force then.
glo::Time_t GetLocalDayStart(const glo::Time_t& time);

// Sunrise, sunset, moonrise and moonset of the user's day at the position;
// an event that does not happen that day stays empty. The moon's are those
// of the day itself, 23 or 25 hours long where the computer's clock
// changes; the sun's are the daylight's about the place's first local noon
// from the day's start, each at its instant.
void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, glo::Optional_t<glo::Time_t>& sunrise,
                       glo::Optional_t<glo::Time_t>& sunset, glo::Optional_t<glo::Time_t>& moonrise,
                       glo::Optional_t<glo::Time_t>& moonset);

// Date, blank, time (with seconds); with appendZone a blank and the zone
// suffix ("(UTC-5)", "(UTC)" for offset 0, nothing without an offset). With
// useGivenOffset the time is read at the offset, else in the user's time
// settings.
std::wstring FormatDateTime(bool useGivenOffset, const glo::Time_t& time, const glo::TimeSpan_t& offset,
                            bool appendZone);

}  // namespace cel
