// Calendar arithmetic of timed restrictions: proleptic Gregorian, on the
// engine's own date record.

#include "mpl/route/MDB_RouteWork.h"

namespace {

constexpr std::uint16_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr std::uint16_t kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

std::uint32_t MonthIndex(const MDB_date* d) {
  // A month outside 1 to 12 counts as January, so the table lookups stay in range.
  return d->month >= 1 && d->month <= 12 ? d->month - 1u : 0u;
}

std::uint32_t DaysBeforeMonth(const MDB_date* d) {
  const std::uint32_t m = MonthIndex(d);
  // The leap day counts from March on: 1 March 2024 is day 60 + 1 = 61 of its year.
  return kDaysBefore[m] + (m >= 2 && MDB_date_is_leap(d->year) ? 1 : 0);
}

// Weekday of day `day` of the same month and year.
std::uint32_t WeekdayOfDay(const MDB_date* d, std::uint8_t day) {
  MDB_date first = *d;
  first.day = day;
  return MDB_date_weekday(&first);
}

}  // namespace

bool MDB_date_is_leap(std::uint32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t MDB_date_days_in_month(const MDB_date* d) {
  const std::uint32_t m = MonthIndex(d);
  return kDaysInMonth[m] + (m == 1 && MDB_date_is_leap(d->year) ? 1 : 0);
}

std::uint32_t MDB_date_days_in_year(const MDB_date* d) { return MDB_date_is_leap(d->year) ? 366 : 365; }

std::uint32_t MDB_date_day_number(const MDB_date* d) {
  // Year 0 counts as year 1, as the subtraction would wrap below zero. Day number 1 is 1 January
  // of year 1.
  const std::uint32_t y = d->year ? d->year - 1u : 0u;
  return DaysBeforeMonth(d) + d->day + 365 * y + y / 4 - y / 100 + y / 400;
}

std::uint32_t MDB_date_day_of_year(const MDB_date* d) { return DaysBeforeMonth(d) + d->day; }

// 1 stands for Sunday and 7 for Saturday: 1 January 2000 is day 730120, 730120 % 7 is 6, so the
// result is 7.
std::uint32_t MDB_date_weekday(const MDB_date* d) { return MDB_date_day_number(d) % 7 + 1; }

std::uint32_t MDB_date_week_of_month(const MDB_date* d) {
  const std::uint32_t w = WeekdayOfDay(d, 1);
  // Weeks start on Sunday and the first may be short. In a month that opens on a Saturday (w = 7)
  // day 1 gives 6 / 7 + 1 = 1 and day 2 gives 7 / 7 + 1 = 2.
  return (w + d->day - 2) / 7 + 1;
}

std::uint32_t MDB_date_week_of_year(const MDB_date* d) {
  const MDB_date jan1{1, 1, d->year};
  const std::uint32_t w = MDB_date_weekday(&jan1);
  return (DaysBeforeMonth(d) + w + d->day - 2) / 7 + 1;
}

std::uint32_t MDB_date_weeks_in_month(const MDB_date* d) {
  MDB_date last = *d;
  last.day = static_cast<std::uint8_t>(MDB_date_days_in_month(d));
  return MDB_date_week_of_month(&last);
}

std::uint32_t MDB_date_weeks_in_year(const MDB_date* d) {
  const MDB_date dec31{12, 31, d->year};
  return MDB_date_week_of_year(&dec31);
}

void MDB_date_add_minutes(MDB_date* date, MDB_time_of_day* time, std::uint32_t minutes) {
  std::int64_t total = std::int64_t{minutes} + time->minutes + 60 * std::int64_t{time->hours};
  // Each whole day of minutes moves the date on by one. 31 December 23:50 plus 20 minutes totals
  // 1450, so the date becomes 1 January of the next year and 10 minutes stay.
  while (total >= 1440) {
    if (++date->day > MDB_date_days_in_month(date)) {
      date->day = 1;
      if (++date->month > 12) {
        date->month = 1;
        ++date->year;
      }
    }
    total -= 1440;
  }
  // The hours are signed, so a negative time can bring the total below zero; it then becomes
  // midnight and the date stays.
  if (total < 0) total = 0;
  time->hours = static_cast<std::int16_t>(total / 60);
  time->minutes = static_cast<std::uint8_t>(total % 60);
}

std::int32_t MDB_route_step_row(std::int32_t value, bool flag) { return flag ? value - 10 : value - 12; }
