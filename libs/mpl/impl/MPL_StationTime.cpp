/*
 * Converts between absolute times and two forms of station time: seconds from the start of a year,
 * and the 32-bit count of seconds that the prediction library works with. StationTime_t keeps the
 * year's start and the distance from it, and adds the two to get the time back. The two free
 * functions undo each other for whole seconds when given the same offset; the tide calculation
 * uses them to enter and leave the library's clock.
 */
#include "mpl/MPL_StationTime.h"

#include <cmath>
#include <ctime>

#include "glo/GLO_Exception.h"
#include "glo/GLO_TimeSpan.h"
#include "mpl/MPL_TideStations.h"
#include "uut/UUT_Time.h"

namespace mpl {

namespace {

// The year is read in UTC but begins at midnight on the station's clock. Close to New Year the
// seconds counted from it can therefore be negative or run past the year's end.
glo::Time_t YearStart(double utcOffset, const glo::Time_t& time) {
  const std::tm utc = time.GetFields(glo::TimeSpan_t(0.0));
  return glo::Time_t(utc.tm_year + 1900, 1, 1, 0, 0, 0, glo::TimeSpan_t(utcOffset));
}

}  // namespace

// The seconds are computed from m_yearStart, so the class must declare that member first.
StationTime_t::StationTime_t(double utcOffset, const glo::Time_t& time)
    : m_yearStart(YearStart(utcOffset, time)),
      m_seconds(static_cast<double>(time.GetSeconds()) - static_cast<double>(m_yearStart.GetSeconds())) {}

StationTime_t::StationTime_t(const TideCurrentStationIntf_t& station, const glo::Time_t& time)
    : StationTime_t(station.GetStandardTimeOffset(), time) {}

glo::Time_t StationTime_t::GetTime() const {
  glo::Time_t t = m_yearStart;
  t += m_seconds;
  return t;
}

std::uint32_t ToStationEpochSeconds(const glo::Time_t& time, double utcOffset) {
  const std::tm f = time.GetFields(glo::TimeSpan_t(utcOffset));
  const utl_date_type date{static_cast<std::uint8_t>(f.tm_mon + 1), static_cast<std::uint8_t>(f.tm_mday),
                           static_cast<std::uint16_t>(f.tm_year + 1900)};
  utl_time_type day = 0;
  // Every time of the 32-bit range lies on the library's scale.
  glo::Assert(utl_cnv_date(&day, &date, utl_cnv_kind_date, 0), __FILE__, __LINE__);
  // The converted date gives the start of the day; a clock time of 01:02:03 then adds 3723
  // seconds.
  const double seconds = static_cast<double>(day) + f.tm_hour * 3600.0 + f.tm_min * 60.0 + f.tm_sec;
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(seconds));
}

glo::Time_t FromStationEpochSeconds(std::int64_t seconds, double utcOffset) {
  // Checked before the cast, which could wrap a value outside 32 bits.
  if (seconds < 0 || seconds > 0xFFFFFFFFll) throw glo::OutOfRange_t(__FILE__, __LINE__);
  const auto s = static_cast<utl_time_type>(seconds);
  utl_date_type date{};
  utl_clock_type clock{};
  if (!utl_cnv_date(&date, &s, utl_cnv_kind_date, 1) || !utl_cnv_clock(&clock, &s, utl_cnv_kind_clock, 1))
    throw glo::OutOfRange_t(__FILE__, __LINE__);
  return glo::Time_t(date.year, date.month, date.day, clock.hours, clock.minutes, clock.seconds,
                     glo::TimeSpan_t(utcOffset));
}

}  // namespace mpl
