#pragma once
// The Moon: geocentric ecliptic position (no parallax, no distance), its
// equatorial form, azimuth and elevation at an instant, and moonrise and
// moonset within a 24-hour window. Double precision throughout.

#include <cstdint>

#include "uut/UUT_Time.h"

// A rise or set that does not happen.
inline constexpr utl_time_type utl_moon_no_event = 0xFFFFFFFF;

// Ecliptic longitude in [0, 2pi) and latitude, radians, of the mean equinox
// of date, for days since J2000.0.
void utl_moon_position(double d, double* longitude, double* latitude);

// Right ascension in [0, 2pi) and declination of an ecliptic position.
void utl_ecl_to_equ(double d, double longitude, double latitude, double* ra, double* dec);

// Local sidereal angle in [0, 2pi) at 00:00 UTC of the time's day, and at the time.
double utl_sidereal_0h(const utl_position_rad_type& position, utl_time_type time);
double utl_sidereal(const utl_position_rad_type& position, utl_time_type time);

// Azimuth from north through east in (0, 2pi] and elevation, radians, of the
// Moon's centre seen from the Earth's centre.
void utl_moon_az_el(const utl_position_type& position, utl_time_type time, float* azimuth, float* elevation);

// One rise (kind 0) or set (kind 1) near a time, in whole minutes, when the
// Moon's centre crosses the geocentric horizon; utl_moon_no_event when it
// does not.
utl_time_type utl_moon_event(utl_time_type time, const utl_position_rad_type& position, std::uint8_t kind);

// The rise and set within [start, start + 86400), each utl_moon_no_event
// when that day has none: the second the Moon's centre crosses the horizon,
// to its nearest whole minute within the window (the window's last minute
// for one in its last half minute).
void utl_moon_rise_set(const utl_position_type& position, utl_time_type start, utl_time_type* rise,
                       utl_time_type* set);
