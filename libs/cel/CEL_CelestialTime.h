#pragma once
// What the Celestial Information dialog adds to the calendar functions: the
// pickers' instant held inside the calendar's range, the four rise and set
// results together, and a time of day in the user's time setting.

#include <string>

#include "glo/GLO_Optional.h"
#include "glo/GLO_Time.h"

namespace geo {
class Position_t;
}

namespace cel {

// The time clamped into the calendar's range (GetEarliestCalendarTime to
// GetLatestCalendarTime): the date picker's range holds whole dates only.
glo::Time_t ClampToCalendarRange(const glo::Time_t& time);

// Rise and set of the sun and of the moon for the local day of the time, in
// UTC; an event that does not happen that day stays empty.
struct RiseAndSet_t {
  glo::Optional_t<glo::Time_t> sunrise;
  glo::Optional_t<glo::Time_t> sunset;
  glo::Optional_t<glo::Time_t> moonrise;
  glo::Optional_t<glo::Time_t> moonset;
};
void ComputeRiseAndSet(const geo::Position_t& position, const glo::Time_t& time, RiseAndSet_t& result);

// The time of day in the user's time setting, without seconds, then a blank
// and the zone suffix: "(UTC", the offset in signed hours (three significant
// digits, four from ten hours; none for 0), ")"; the suffix is empty while
// the computer's zone is used.
std::wstring FormatUserTimeOfDay(const glo::Time_t& time);

}  // namespace cel
