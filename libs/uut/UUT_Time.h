#pragma once
// The time scale, records and unit converters that the sun, moon and tide
// routines share with their callers.
//
// Time is an unsigned 32-bit count of seconds since 1989-12-31 00:00:00 UTC,
// every day 86400 seconds long; it runs to February 2126. Converters are
// reached through utl_cnv_table by kind and answer false when a value has no
// form on the other side.

#include <cstdint>

using utl_time_type = std::uint32_t;

struct utl_date_type {
  std::uint8_t month;  // 1-12
  std::uint8_t day;    // 1-31
  std::uint16_t year;  // four digits
};

struct utl_clock_type {
  std::int16_t hours;
  std::uint8_t minutes;  // 0-59
  std::uint8_t seconds;  // 0-59
};

// Semicircles: 2^31 = 180 degrees; north and east positive.
struct utl_position_type {
  std::int32_t lat;
  std::int32_t lon;
};

// The same in radians, latitude first.
struct utl_position_rad_type {
  double lat;
  double lon;
};

// Seconds in a day, and the days from the epoch to 2000-01-01 12:00 UTC.
inline constexpr std::uint32_t utl_day_seconds = 86400;
inline constexpr double utl_epoch_to_j2000_days = 3653.5;

// Kinds of converters, the index into utl_cnv_table.
enum utl_cnv_kind : std::uint8_t {
  utl_cnv_kind_position = 0,   // utl_position_type <-> utl_position_rad_type
  utl_cnv_kind_clock = 1,      // seconds (uint32) <-> utl_clock_type
  utl_cnv_kind_date = 2,       // time <-> utl_date_type
  utl_cnv_kind_angle_flt = 3,  // float radians <-> int32 semicircles
  utl_cnv_kind_angle_dbl = 4,  // double radians -> int32 semicircles
};

// Direction 1 converts from the first type named above to the second (for
// the angle converters: from radians to semicircles); any other value back.
// The kind is passed through: the clock converter with kind 1 drops whole
// days, with any other kind it reads the seconds as a signed duration.
using utl_cnv_func = bool (*)(void* destination, const void* source, std::uint8_t kind,
                              std::uint8_t direction);
extern const utl_cnv_func utl_cnv_table[5];

bool utl_cnv_position(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction);
bool utl_cnv_clock(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction);
bool utl_cnv_date(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction);
bool utl_cnv_angle_flt(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction);
bool utl_cnv_angle_dbl(void* destination, const void* source, std::uint8_t kind, std::uint8_t direction);

// Calendar helpers (Gregorian). A month outside 1-12 gives 0.
std::uint16_t utl_days_in_year(const utl_date_type& date);
std::uint16_t utl_day_of_year(const utl_date_type& date);
std::uint8_t utl_days_in_month(const utl_date_type& date);

// Days since 2000-01-01 12:00, read as both Universal and Terrestrial Time.
double utl_j2000_days(utl_time_type time);
