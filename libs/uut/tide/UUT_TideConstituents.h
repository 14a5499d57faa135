#pragma once
// The built-in table of 203 tidal constituents and the two systems of
// astronomical arguments (Schureman's yearly and Foreman's monthly) that turn
// a constituent index into speed, V + u and nodal factor f.

#include <cstdint>

#include "uut/UUT_Time.h"

inline constexpr std::uint8_t tide_constituent_count = 203;
inline constexpr std::uint8_t tide_base_count = 11;

// Degrees per hour, degrees, factor.
struct tide_triple_type {
  float speed;
  float v_u;
  float f;
};

// Argument slots; their meaning in the two systems:
//   slot  Schureman          Foreman
//   0     T = 180            180
//   1     s                  s
//   2     h                  h
//   3     p                  p
//   4     p1                 p'
//   5     N (mid-year)       N'
//   6     xi                 360 (rate of T per day)
//   7     nu                 rate of s per day
//   8     nu'                rate of h per day
//   9     2nu''              rate of p per day
//   10    Q                  rate of p' per day
//   11    R                  (not used)
//   12    p (mid-year)       (not used)
struct tide_astro_block_type {
  std::uint8_t system;  // 0 Schureman, 1 Foreman
  float sin_phi;        // Foreman only
  tide_triple_type base[tide_base_count];  // O1 K1 P1 M2 S2 N2 L2 K2 Q1 NU2 M3
  float arg[13];
  // What the Schureman nodal formulas need beside the slots.
  double sin_i;
  double cos_i;
  double big_p;  // p(mid) - xi, degrees
};

// The constituent definition records: a main row has coefficients on the
// argument slots (bit i of the mask for slot i, bit 12 when a nodal formula
// number follows); a combination row has coefficients on the eleven base
// constituents (bit i for base i).
struct tide_def_type {
  std::uint16_t mask;
  std::uint8_t combination;
  std::uint8_t formula;
  std::int8_t coef[12];  // in slot (or base) order of the set bits
};

// The definition of a table row (nullptr for an index >= 203) and of a base
// constituent (0-10).
const tide_def_type* tide_definition(std::uint32_t index);
const tide_def_type* tide_base_definition(std::uint32_t base);

void tide_astro_schureman(utl_time_type time, tide_astro_block_type* block);
void tide_astro_foreman(utl_time_type time, tide_astro_block_type* block);
// Days since 1900-01-00 12:00 in Foreman's count.
void tide_days_1900(const utl_date_type& date, double* out);

bool tide_node_factor(const tide_def_type& row, const tide_astro_block_type& block, float* f);
float tide_speed(const tide_def_type& row, const tide_astro_block_type& block);
float tide_v_u(const tide_def_type& row, const tide_astro_block_type& block);
bool tide_foreman_constituent(const tide_def_type& row, const tide_astro_block_type& block, std::uint32_t index,
                              tide_triple_type* out);
bool tide_constituent(const tide_astro_block_type& block, std::uint32_t index, tide_triple_type* out);
bool tide_astro_block(utl_time_type time, tide_astro_block_type* block);

// Foreman's latitude limit: 5 degrees in semicircles.
inline constexpr std::int32_t tide_min_latitude = 59652324;
// The latitude in semicircles as the Foreman system reads it: at least 5
// degrees in magnitude, 0 counting as north.
std::int32_t tide_limit_latitude(std::int32_t lat);
