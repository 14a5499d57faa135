/*
 * Predicts a day of tidal stream from the high and low waters of a reference port.
 * stream_predict_day gathers that port's events for the day, adds the nearest one on either side,
 * and picks a rate table by the day's range. The events are expanded into hourly rates and
 * directions placed around each high water. Extrema and an evenly spaced series are then drawn
 * from the same hourly values, each only if the caller supplies room for it.
 */
#include "uut/tide/UUT_TideStream.h"

#include <cmath>
#include <cstdlib>

#include "uut/UUT_Angle.h"

namespace {

constexpr float tds_deg_to_rad = static_cast<float>(utl_pi / 180.0);

stream_value tds_value(const stream_block_type& b, int table, int index, std::int64_t time) {
  return {time, b.rate[table][index] / 10.0f, b.direction[table][index] * tds_deg_to_rad};
}

}  // namespace

bool stream_reference_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                          tide_event_record* events, std::uint32_t capacity) {
  const auto* block = static_cast<const stream_block_type*>(station.method);
  if (block == nullptr) return false;
  tide_station_data ref{};
  // The simplified method needs only the block embedded in the station's method record; otherwise
  // the station's own constituents and datum describe the port, with kind 0 selecting the default
  // harmonic method.
  if (block->reference_kind == 1) {
    ref.kind = tide_kind_simplified;
    ref.method = &block->reference;
  } else {
    ref.kind = 0;
    ref.method = nullptr;
    ref.datum = station.datum;
    ref.latitude = station.latitude;
    ref.count = station.count;
    ref.constituents = station.constituents;
  }
  return tide_predict_day(ref, start, offset, events, capacity, nullptr, 0) == 1;
}

bool stream_next_event(tide_event_record* events, std::uint32_t capacity, tide_event_record* out, bool earliest) {
  int best = -1;
  for (std::uint32_t i = 0; i < capacity; ++i) {
    if (events[i].kind == tide_event_empty) continue;
    // The strict comparisons let the lower index win when two times are equal.
    if (best < 0 || (earliest ? events[i].time < events[best].time : events[i].time > events[best].time)) {
      best = static_cast<int>(i);
    }
  }
  if (best < 0) {
    out->kind = tide_event_empty;
    return false;
  }
  *out = events[best];
  // Taking an event marks its slot empty in the caller's array, so repeated calls walk through the
  // events in time order and use the array up.
  events[best].kind = tide_event_empty;
  return true;
}

int stream_pick_table(const stream_block_type& b, float range) {
  const float a = (b.level[0] - b.level[1]) / 10.0f;
  const float bb = (b.level[2] - b.level[3]) / 10.0f;
  // Differences are cut to whole units before comparing, and a tie goes to table 1. With ranges of
  // 4.0 and 1.5, a day range of 3.2 compares 0 with 1 and picks table 0, while 2.5 compares 1 with
  // 1 and picks table 1.
  return std::fabs(std::trunc(range - a)) < std::fabs(std::trunc(range - bb)) ? 0 : 1;
}

int stream_hourly_rates(const stream_block_type& b, int table, const tide_event_record* ev, int count,
                        stream_value* values) {
  int n = 0;
  for (int e = 0; e + 1 < count; ++e) {
    const std::int64_t t0 = ev[e].time;
    const std::int64_t t1 = ev[e + 1].time;
    if (t1 < t0) continue;
    const bool first = e == 0;
    const bool last = e + 2 == count;
    // From a low, the hours count down to the high water at t1. Low 02:10 and high 08:30 give k =
    // 6 to 0, so 02:30 to 08:30 with indices 0 to 6. The first pair reaches one hour further back,
    // and hours beyond six reuse the end column.
    if (ev[e].kind == tide_event_low) {
      std::int64_t k = (t1 - t0) / 3600 + (first ? 1 : 0);
      for (; k >= 0 && n < stream_max_values; --k) {
        const int index = static_cast<int>(k >= 6 ? 0 : 6 - k);
        values[n++] = tds_value(b, table, index, t1 - k * 3600);
      }
    } else {
      const std::int64_t i = (t1 - t0) / 3600 + (last ? 1 : 0);
      // The high water itself was already written by the preceding low-to-high pair, so k starts
      // at 1 unless this is the first pair. A low at 14:40 after high 08:30 gives 09:30 to 14:30,
      // indices 7 to 12; the last pair runs one hour further.
      for (std::int64_t k = first ? 0 : 1; k <= i && n < stream_max_values; ++k) {
        const int index = static_cast<int>(k >= 6 ? 12 : 6 + k);
        values[n++] = tds_value(b, table, index, t0 + k * 3600);
      }
    }
  }
  return n;
}

void stream_find_extrema(const stream_value* v, int count, std::int64_t start, current_event_record* events,
                         std::uint32_t capacity) {
  std::uint32_t written = 0;
  int i = 1;
  while (i + 1 < count && written < capacity) {
    // The run of equal rates from i.
    int j = i;
    while (j + 1 < count && v[j + 1].rate == v[i].rate) ++j;
    // A run that reaches the last value has no right-hand neighbour to show whether it is an
    // extremum.
    if (j + 1 >= count) break;
    const bool rise = v[i - 1].rate < v[i].rate;
    const bool fall = v[i - 1].rate > v[i].rate;
    const bool then_fall = v[j + 1].rate < v[j].rate;
    const bool then_rise = v[j + 1].rate > v[j].rate;
    if ((rise && then_fall) || (fall && then_rise)) {
      // The middle of the run, averaged between the two middle values when
      // the run has an even length.
      const int a = i + (j - i) / 2;
      const int c = i + (j - i + 1) / 2;
      const std::int64_t t = (v[a].time + v[c].time) / 2;
      // The day's own: an extremum at its end is the next day's first.
      if (t >= start && t < start + 86400) {
        events[written++] = {static_cast<std::uint8_t>(rise ? 1 : 0), static_cast<std::int32_t>(t),
                             (v[a].rate + v[c].rate) / 2, (v[a].direction + v[c].direction) / 2};
      }
    }
    i = j + 1;
  }
  for (std::uint32_t k = written; k < capacity; ++k) events[k] = {current_event_empty, 0, 0.0f, 0.0f};
}

bool stream_sample_series(const stream_value* v, int count, std::int64_t start, current_series_pair* series,
                          std::uint32_t n) {
  if (count <= 0) return false;
  for (std::uint32_t j = 0; j < n; ++j) {
    // The samples include both ends of the day: 25 of them are 3600 seconds apart. Multiplying
    // before dividing keeps rounding from building up, and a single sample sits at the start.
    const std::int64_t t = start + (n > 1 ? static_cast<std::int64_t>(j) * 86400 / (n - 1) : 0);
    // Outside the hourly values a sample takes the nearest one.
    if (t <= v[0].time) {
      series[j] = {v[0].rate, v[0].direction};
      continue;
    }
    if (t >= v[count - 1].time) {
      series[j] = {v[count - 1].rate, v[count - 1].direction};
      continue;
    }
    // The clamps above leave t strictly inside the values, so k + 1 stays in bounds. The search
    // relies on times in ascending order.
    int k = 0;
    while (k + 1 < count && v[k + 1].time < t) ++k;
    const double span = static_cast<double>(v[k + 1].time - v[k].time);
    const float w = span > 0 ? static_cast<float>((t - v[k].time) / span) : 0.0f;
    series[j] = {v[k].rate + (v[k + 1].rate - v[k].rate) * w,
                 v[k].direction + (v[k + 1].direction - v[k].direction) * w};
  }
  return true;
}

int stream_predict_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                       current_event_record* events, std::uint32_t capacity, current_series_pair* series,
                       std::uint32_t count) {
  const auto* block = static_cast<const stream_block_type*>(station.method);
  // These limits keep start minus and plus one day from wrapping in 32 bits.
  if (block == nullptr || start < 86400u || start > 0xFFFFFFFFu - 86400u) return 0;
  tide_event_record day[stream_reference_events];
  tide_event_record before[stream_reference_events];
  tide_event_record after[stream_reference_events];
  if (!stream_reference_day(station, start - 86400u, offset, before, stream_reference_events) ||
      !stream_reference_day(station, start, offset, day, stream_reference_events) ||
      !stream_reference_day(station, start + 86400u, offset, after, stream_reference_events)) {
    return 0;
  }
  // Room for one event from the day before, up to twelve of the day and one from the day after.
  // The outer two let the hourly values cover both ends of the day.
  tide_event_record list[stream_reference_events + 2];
  int n = 0;
  if (!stream_next_event(before, stream_reference_events, &list[n], false)) return 0;
  ++n;
  // This check must precede the loop below, which marks the day's events empty as it takes them.
  if (day[0].kind == tide_event_empty || day[1].kind == tide_event_empty) return 0;
  const float range = day[0].height - day[1].height;
  while (n < stream_reference_events + 1 && stream_next_event(day, stream_reference_events, &list[n], true)) ++n;
  // Overwrites the empty marker that the loop's last, failed call may have left in this slot.
  if (!stream_next_event(after, stream_reference_events, &list[n], true)) return 0;
  ++n;

  const int table = stream_pick_table(*block, range);
  stream_value values[stream_max_values];
  const int nv = stream_hourly_rates(*block, table, list, n, values);
  const std::int64_t from = static_cast<std::int64_t>(start) - offset;
  if (events != nullptr && capacity > 0) stream_find_extrema(values, nv, from, events, capacity);
  if (series != nullptr && count > 0) return stream_sample_series(values, nv, from, series, count) ? 1 : 0;
  return 1;
}
