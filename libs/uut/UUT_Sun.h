#pragma once
// The sun for a place: azimuth and elevation at an instant, sunrise and
// sunset of a day. Low-precision solar theory (about 0.01 degree) in single
// precision; no refraction or parallax in the position.

#include <cstdint>

#include "uut/UUT_Time.h"

// Both results when the sun neither rises nor sets that day.
inline constexpr std::int32_t utl_sun_no_event = 0x7FFFFFFF;

// Azimuth from north through east in (0, 2pi], elevation in (-pi/2, pi/2].
void utl_sun_az_el(const utl_position_type& position, utl_time_type time, float* azimuth, float* elevation);

// Seconds after 00:00 UTC of the day that holds the time, each in [0, 86399]
// (an event outside the UTC day is wrapped into it), or utl_sun_no_event for
// both in polar day or night, and for the missing one on a day at the turn
// of either that has only a sunrise or only a sunset. The sun's centre 51' below the horizon counts
// as up (refraction and semi-diameter).
void utl_sun_rise_set(const utl_position_type& position, utl_time_type time, std::int32_t* sunrise,
                      std::int32_t* sunset);
