#pragma once
// Tidal-stream stations: hourly rates and directions around the high waters
// of a reference port, for spring and neap ranges.

#include <cstdint>

#include "uut/tide/UUT_TidePredict.h"
#include "uut/tide/UUT_TideShm.h"

struct stream_block_type {
  std::uint8_t unused[8];
  std::uint16_t rate[2][13];       // tenths; tables A and B, hours -6 .. +6
  std::uint16_t direction[2][13];  // degrees true
  std::int32_t level[4];           // high and low of range A, then of B (tenths)
  std::int32_t reference_kind;     // 1: the reference port is of the simplified method
  shm_block_type reference;
  std::uint8_t tail[20];
};

inline constexpr int stream_max_values = 48;
inline constexpr int stream_reference_events = 12;

struct stream_value {
  std::int64_t time;
  float rate;
  float direction;  // radians
};

// The reference port's events of the day starting at the time.
bool stream_reference_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                          tide_event_record* events, std::uint32_t capacity);
// Takes out the earliest (or latest) event not yet taken; false when none.
bool stream_next_event(tide_event_record* events, std::uint32_t capacity, tide_event_record* out, bool earliest);
// Table 0 (A) or 1 (B) for the day range.
int stream_pick_table(const stream_block_type& block, float range);
// Hourly values around the high waters of the events (in time order).
int stream_hourly_rates(const stream_block_type& block, int table, const tide_event_record* events, int count,
                        stream_value* values);
// Maxima and minima of the hourly values inside the day.
void stream_find_extrema(const stream_value* values, int count, std::int64_t start, current_event_record* events,
                         std::uint32_t capacity);
bool stream_sample_series(const stream_value* values, int count, std::int64_t start, current_series_pair* series,
                          std::uint32_t n);

int stream_predict_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                       current_event_record* events, std::uint32_t capacity, current_series_pair* series,
                       std::uint32_t count);
