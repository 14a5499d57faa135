#pragma once
// What a typed date says, by the Gregorian calendar and the rule for short
// years, worked out apart from the control that reads it.

#include <chrono>
#include <cstdlib>

namespace afxtest {

// The calendar's own test of a day, from the standard library.
inline bool IsCalendarDay(int year, int month, int day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
         std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                     std::chrono::day(static_cast<unsigned>(day)))
             .ok();
}

// The year ending in the two digits nearest the year shown; of two as
// near, the later.
inline int NearestYearEndingIn(int lastTwo, int nearYear) {
  int best = lastTwo;
  for (int century = 0; century <= 10000; century += 100) {
    const int candidate = century + lastTwo;
    if (std::abs(candidate - nearYear) <= std::abs(best - nearYear)) best = candidate;
  }
  return best;
}

}  // namespace afxtest
