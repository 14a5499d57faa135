// Current predictions over whole days. Samples and events go into sets
// ordered by absolute time, so the 24:00 sample of one day and the 00:00
// sample of the next are kept once.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mpl/MPL_TideStations.h"
#include "uut/tide/UUT_TidePredict.h"

namespace mpl {

namespace {

// Room for every maximum and slack of a day (eighteen lost the slacks of
// a day of many weak maxima).
constexpr std::uint32_t kCurrentDayEvents = current_day_events;

// The library's kinds 0 (ebb) and 1 (flood) are stored the other way round.
std::int32_t StoredCurrentKind(std::uint8_t kind) {
  switch (kind) {
    case current_event_ebb: return 1;
    case current_event_flood: return 0;
    case current_event_slack: return 2;
    default: throw glo::Assert_t(__FILE__, __LINE__);
  }
}

}  // namespace

void CalculateCurrents(const glo::Time_t& start, int days, int samplesPerHour, double utcOffset,
                       const TideCurrentStationIntf_t& station, CurrentSamples_t& samples, CurrentEvents_t& events,
                       const current_station_data& data) {
  const int perHour = BoundedSamplesPerHour(samplesPerHour);
  const auto count = static_cast<std::uint32_t>(std::int64_t{perHour} * 24 + 1);
  const double step = 3600.0 / perHour;
  glo::Time_t end = start;
  end += static_cast<double>(days) * 86400.0;
  std::vector<current_event_record> dayEvents(kCurrentDayEvents);
  std::vector<current_series_pair> series(count);
  for (glo::Time_t cur = start; cur < end; cur += 86400.0) {
    const std::uint32_t day = ToStationEpochSeconds(cur, utcOffset);
    std::fill(dayEvents.begin(), dayEvents.end(), current_event_record{current_event_empty, 0, 0.0f, 0.0f});
    if (current_predict_day(data, day, 0, dayEvents.data(), kCurrentDayEvents, series.data(), count) != 1)
      throw StationError_t(__FILE__, __LINE__);
    const glo::Time_t base = FromStationEpochSeconds(day, utcOffset);
    for (std::uint32_t i = 0; i < count; ++i) {
      glo::Time_t t = base;
      t += i * step;
      samples.insert({StationTime_t(station, t), series[i].speed, series[i].direction});
    }
    for (const current_event_record& e : dayEvents) {
      if (e.kind == current_event_empty) continue;
      const std::int32_t kind = StoredCurrentKind(e.kind);
      const glo::Time_t t = FromStationEpochSeconds(static_cast<std::uint32_t>(e.time), utcOffset);
      events.insert({StationTime_t(station, t), e.speed, e.direction, kind});
    }
  }
}

}  // namespace mpl
