#pragma once
// Map engine: the fixed-point sine of a reduced angle and the length of a
// year, which the sun, moon and tide library shares with the engine.

#include <cstdint>

#include "mpl/MDB_pub_lib_eplt.h"

// Q31 sine (0x7FFFFFFF stands for 1) of a binary angle (2^31 = 180 degrees)
// within [-2^29, 2^29), that is +-45 degrees; the series of MDB_sin. An
// angle outside that range gets MDB_sin.
std::int32_t MDB_fix_sin_reduced(std::int32_t angle);

// 366 for a Gregorian leap year (divisible by 4, centuries only when
// divisible by 400), else 365; only the year of the date counts.
std::uint16_t MDB_days_in_year(const MDB_date_type& date);
