#pragma once
// One day's prediction for one station: the high and low waters and a
// sampled height curve of a tide station, the maximum currents, slack waters
// and a sampled (speed, direction) curve of a current station.

#include <cstdint>

#include "uut/tide/UUT_TideStation.h"

struct tide_event_record {
  std::uint8_t kind;  // 1 high water, 0 low water, 2 empty
  std::int32_t time;
  float height;       // metres
};

struct current_event_record {
  std::uint8_t kind;  // 1 flood maximum, 0 ebb maximum, 2 slack, 3 empty
  std::int32_t time;
  float speed;
  float direction;    // radians clockwise from north; -1 for slack water
};

struct current_series_pair {
  float speed;
  float direction;
};

inline constexpr std::uint8_t tide_event_high = 1;
inline constexpr std::uint8_t tide_event_low = 0;
inline constexpr std::uint8_t tide_event_empty = 2;
inline constexpr std::uint8_t current_event_flood = 1;
inline constexpr std::uint8_t current_event_ebb = 0;
inline constexpr std::uint8_t current_event_slack = 2;
inline constexpr std::uint8_t current_event_empty = 3;

// Harmonic heights are in feet; metres are these times this factor.
inline constexpr float tide_feet_to_metres = 0.3048037f;
inline constexpr int tide_max_events = 28;
// Room for every event a day can list: each working event of a tide day;
// each maximum and each slack of a current day.
inline constexpr std::uint32_t tide_day_events = tide_max_events;
inline constexpr std::uint32_t current_day_events = 2 * tide_max_events;

int tide_predict_day(const tide_station_data& station, utl_time_type start, std::int32_t offset,
                     tide_event_record* events, std::uint32_t capacity, float* series, std::uint32_t count);
int current_predict_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                        current_event_record* events, std::uint32_t capacity, current_series_pair* series,
                        std::uint32_t count);

// The work area of the day from `start`, its tables built (shm holds a
// simplified-method station's curve); false on failure. Free the tables
// with tide_free_tables.
bool tide_prepare_day(const tide_station_data& station, utl_time_type start, std::int32_t offset,
                      tide_work_area* work, shm_work_area* shm);
bool current_prepare_day(const current_station_data& station, utl_time_type start, std::int32_t offset,
                         tide_work_area* work);

// Working events of a day (hours on the day's scale), in time order; the
// first lies before the day. The search hour is where the reference curve
// has the extremum, before any subordinate correction. Time and inside are
// set when the day's events are given their days: the time as written (on
// the caller's scale), and whether the day lists the event.
struct tide_work_event {
  std::uint8_t kind;
  float height;
  float hour;
  float search_hour;
  std::int64_t time;
  bool inside;
};

// The extremum next to x in the direction of the step (+-0.5 h); false
// when the value routine fails or the curve has no turn within two days.
bool tide_find_extremum(const tide_work_area& work, float x, float step, tide_work_event* out);
// The day's events into out (at most tide_max_events); false on failure.
bool tide_find_extrema(const tide_work_area& work, const tide_subordinate_record* corrections,
                       tide_work_event* out, int* count);
// The events of the day as tide_predict_day writes them (inside set).
void tide_select_events(const tide_work_event* list, int count, bool metres, tide_event_record* events,
                        std::uint32_t capacity);

// Working events of a current day.
struct current_work_event {
  std::uint8_t kind;
  float speed;
  float direction;
  float hour;
  float search_hour;
  std::int64_t time;
  bool inside;
};

// The current maximum next to x (corrections applied to reversing currents;
// corrections may be null).
bool current_find_max(const tide_work_area& work, const current_correction_record* corrections, float x, float step,
                      current_work_event* out);
