#pragma once
// The station data that the tide and current stations hand to the
// prediction, as plain records, and the per-station work area of one day's
// prediction with its constituent tables.

#include <cstdint>

#include "uut/UUT_Time.h"
#include "uut/tide/UUT_TideConstituents.h"

// One harmonic constituent of a station (five 32-bit fields).
struct tide_constituent_record {
  std::uint32_t phase;        // phase lag, a binary angle of a whole turn
  std::uint32_t index;        // constituent index (low byte), 255 ends the list
  std::uint32_t amplitude;    // thousandths (currents: major axis)
  std::uint32_t minor;        // thousandths, rotary currents
  std::uint32_t inclination;  // binary angle, rotary currents
};

inline constexpr std::uint8_t tide_list_end = 255;
// Degrees of one unit of a whole-turn binary angle.
inline constexpr double tide_binary_deg = 8.381903171539307e-08;

// Field 3 (index 2) the mean level or mean speed in thousandths; fields 5 and
// 6 (indices 4, 5) the angles of a rotary current's mean.
struct tide_datum_record {
  std::int32_t field[6];
};

struct tide_subordinate_record {
  std::uint16_t unused[2];
  std::int16_t low_time;     // minutes
  std::int16_t high_time;    // minutes
  std::uint16_t low_ratio;   // hundredths
  std::uint16_t high_ratio;  // hundredths
  std::int16_t low_diff;     // tenths
  std::int16_t high_diff;    // tenths
  std::uint16_t tail[2];
};

struct current_correction_record {
  std::int16_t kind;  // 2: the harmonic sum is the square of the current
  std::uint16_t unused[2];
  std::int16_t ebb_time;
  std::int16_t flood_time;
  std::int16_t slack_ebb_time;    // slack before ebb
  std::int16_t slack_flood_time;  // slack before flood
  std::uint16_t ebb_ratio;        // hundredths
  std::uint16_t flood_ratio;
  std::uint16_t ebb_direction;    // degrees true
  std::uint16_t flood_direction;
  std::uint16_t tail;
};

inline constexpr std::uint8_t tide_kind_simplified = 1;
inline constexpr std::uint8_t tide_kind_foreman = 2;
inline constexpr std::uint8_t current_kind_rotary = 1;
inline constexpr std::uint8_t current_kind_stream = 2;

struct tide_station_data {
  std::uint32_t reserved;
  std::uint8_t kind;   // 1 simplified method, 2 Foreman, other Schureman
  const void* method;  // tide_subordinate_record or shm_block_type (kind 1)
  const tide_datum_record* datum;
  std::int32_t latitude;  // semicircles
  std::uint16_t count;
  const tide_constituent_record* constituents;
  std::uint8_t series_flag;  // draw the series from the events
};

struct current_station_data {
  std::uint32_t reserved;
  std::uint8_t kind;   // 1 rotary, 2 tidal stream, other reversing
  const void* method;  // current_correction_record or stream_block_type (kind 2)
  const tide_datum_record* datum;
  std::uint16_t count;
  const tide_constituent_record* constituents;
  std::uint8_t series_flag;
  std::int32_t latitude;
};

// The longest constituent list a station may hand over: each of the table's
// rows once, and no more than an index byte can name.
inline constexpr std::uint16_t tide_max_constituents = 255;

struct shm_work_area;

// Work area of one station's day.
struct tide_work_area {
  // Day record.
  std::uint8_t seam_kind;  // 0 none, 1 seam at the day's end, 2 at its start
  std::uint8_t monthly;    // Foreman tables
  float h0;                // hours of the day's 00:00
  float h2;                // second origin
  std::uint16_t year;      // year of the hour scale
  float now_hour;
  std::int32_t offset;     // seconds
  utl_time_type start;     // the start time asked for
  // Tables: count x sets entries each, the second set after the first.
  float* speed;
  float* v_u;
  float* f;
  // Derived per entry when the tables are built: V + u less the phase lag,
  // and f times the amplitude; the sums read these.
  float* phase0;
  float* amp_f;
  std::uint16_t count;
  std::uint8_t sets;
  // What the sums read.
  const tide_constituent_record* constituents;
  const tide_datum_record* datum;
  std::uint8_t simplified;  // height and rate from the simplified method
  std::uint8_t rotary;
  std::uint8_t sqrt_mode;
  shm_work_area* shm;
};

// {year, hours since 1 January 00:00}; 1 January counts as the last day of
// the previous year. False for a time outside the calendar.
bool tide_hours_since_year(utl_time_type time, std::uint16_t* year, float* hours);
// The time of 1 January 00:00 of the year, as a signed count (1989 lies
// before the epoch).
std::int64_t tide_year_start(std::uint16_t year);
std::int64_t tide_hours_to_time(const tide_work_area& work, float hour);

// Sets the day record for the start time and offset (harmonic stations).
bool tide_day_setup(utl_time_type start, std::int32_t offset, bool monthly, tide_work_area* work);

// The constituent list's length up to the end marker; false when the list
// is missing, longer than tide_max_constituents, or all amplitudes are 0.
bool tide_count_constituents(const tide_constituent_record* list, std::uint16_t count, std::uint16_t* out);

// Builds the tables for the day record already set; the block is freed by
// tide_free_tables (and on failure).
bool tide_build_tables(const tide_station_data& station, tide_work_area* work, const utl_date_type& date);
bool current_build_tables(const current_station_data& station, tide_work_area* work, const utl_date_type& date);
void tide_free_tables(tide_work_area* work);
