#pragma once
// New and full moons (Meeus, Astronomical Algorithms, the phases of the
// Moon), whole days to or since a phase, and the Moon's phase angle.

#include <cstdint>

#include "uut/UUT_Time.h"

// Kinds of utl_moon_phase_days.
enum utl_moon_phase_kind : std::uint8_t {
  utl_phase_next_new = 0,
  utl_phase_next_full = 1,
  utl_phase_last_new = 2,
  utl_phase_last_full = 3,
};

// The arguments of a phase, degrees (2F is twice the argument of latitude).
struct utl_moon_phase_args_type {
  double e;
  double m;
  double mp;
  double f2;
  double omega;
};

struct utl_moon_phase_angle_type {
  float cosine;        // cosine of the Moon's elongation: 1 at new moon, -1 at full moon
  std::int32_t sign;   // +1 while the Moon wanes (elongation above pi), -1 while it waxes
};

// k: a whole number for a new moon, k + 0.5 for a full moon; k = 0 is the new
// moon of 2000 January 6. The year picks the Delta T that turns Terrestrial
// into Universal Time.
double utl_moon_phase_jd(double k, int year);
utl_moon_phase_args_type utl_moon_phase_args(double k, double t);
double utl_moon_phase_terms(const utl_moon_phase_args_type& args, bool newMoon);
double utl_moon_planet_terms(double k, double t);
// Delta T in seconds; false after 2100, where no correction is applied.
bool utl_delta_t(int year, double* seconds);

// Whole days from the local date of the time (local = UTC + offset minutes)
// to the next phase of the kind, or since the last one; 255 for another kind.
std::uint8_t utl_moon_phase_days(utl_time_type time, std::uint8_t kind, std::int32_t utcOffsetMinutes);

void utl_moon_phase_angle(utl_time_type time, utl_moon_phase_angle_type* result);
