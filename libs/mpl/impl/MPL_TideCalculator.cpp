// Tide predictions over whole days: the library predicts one day at a time
// on the station's standard-time clock; its times come back as absolute
// times kept as station times.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "mpl/MPL_TideStations.h"
#include "uut/tide/UUT_TidePredict.h"

namespace mpl {

namespace {

// Room for every high and low of a day: a station of many shallow-water
// terms turns fourteen times a day, and twelve places lost the smallest.
constexpr std::uint32_t kTideDayEvents = tide_day_events;

}  // namespace

int BoundedSamplesPerHour(int samplesPerHour) { return std::clamp(samplesPerHour, 1, 3600); }

void CalculateTides(const glo::Time_t& start, int days, int samplesPerHour, double utcOffset,
                    const TideCurrentStationIntf_t& station, const tide_station_data& data, TideEvents_t& events,
                    TideSamples_t& samples) {
  const int perHour = BoundedSamplesPerHour(samplesPerHour);
  // At most 3600 x 24 + 1 values: the size fits 32 bits.
  const auto count = static_cast<std::uint32_t>(std::int64_t{perHour} * 24 + 1);
  const double step = 3600.0 / perHour;
  glo::Time_t end = start;
  end += static_cast<double>(days) * 86400.0;
  std::vector<tide_event_record> dayEvents(kTideDayEvents);
  std::vector<float> heights(count);
  for (glo::Time_t cur = start; cur < end; cur += 86400.0) {
    const std::uint32_t day = ToStationEpochSeconds(cur, utcOffset);
    std::fill(dayEvents.begin(), dayEvents.end(), tide_event_record{tide_event_empty, 0, 0.0f});
    if (tide_predict_day(data, day, 0, dayEvents.data(), kTideDayEvents, heights.data(), count) != 1)
      throw StationError_t(__FILE__, __LINE__);
    const glo::Time_t base = FromStationEpochSeconds(day, utcOffset);
    for (std::uint32_t i = 0; i < count; ++i) {
      glo::Time_t t = base;
      t += i * step;
      samples.push_back({StationTime_t(station, t), heights[i]});
    }
    for (const tide_event_record& e : dayEvents) {
      if (e.kind == tide_event_empty) continue;
      const glo::Time_t t = FromStationEpochSeconds(static_cast<std::uint32_t>(e.time), utcOffset);
      events.push_back({StationTime_t(station, t), e.height, e.kind != tide_event_low});
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const TideEvent_t& a, const TideEvent_t& b) { return a.time < b.time; });
}

}  // namespace mpl
