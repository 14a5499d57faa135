#pragma once
// Stations of the simplified harmonic method: M2, S2, K1 and O1 with their
// neighbours folded in, two shallow-water terms, and optional seasonal and
// springs-dependent variations read from the map through the engine.

#include <cstdint>

#include "mpl/MDB_pub_tide.h"
#include "uut/UUT_Time.h"

// The station block, filled from the engine's station record (see
// shm_block_from_station for the mapping), with the map the engine reads the
// seasonal and springs tables from.
struct shm_block_type {
  std::uint16_t unused[3];
  std::uint16_t z0;     // hundredths, thousandths with flags bit 6
  std::uint16_t flags;  // 6 Z0 x1000, 8 amplitudes x1000, 10 seasonal level,
                        // 11-12 shallow water, 13 springs level, 14 seasonal constants
  std::uint16_t unused2;
  std::int32_t g[6];    // binary angles: M2 S2 K1 O1, F4 F6
  std::uint32_t h[6];   // M2 S2 K1 O1 (scaled by flags bit 8), f4 f6 (thousandths)
  std::int32_t seasonal_level_ref;
  std::uint8_t seasonal_flags;  // bits 0-1 g(M2), 2-3 g(S2), 4-5 H(M2), 6-7 H(S2)
  std::uint8_t springs_flags;   // low 3 bits: the day offset of the springs count
  std::uint8_t unused3[2];
  // Where the engine reads the tables; null when the block has none.
  MDB_work_area_tag_type* map;
  const MDB_tide_station_type* station;
};

// Z0 = value_a, flags = S, g = P1-P6 (12-bit angles in the top of the word),
// H = K1-K4, f4 = K5, f6 = K6, the seasonal level table = the further
// station reference, seasonal flags = the head of table B, springs flags =
// the low three bits of the head of table A.
void shm_block_from_station(const MDB_tide_station_type& station, MDB_work_area_tag_type* map, shm_block_type* block);

struct shm_day_args {
  float v[4];  // degrees: M2 S2 K1 O1
  float f[4];
};

struct shm_work_area {
  shm_day_args day[3];
  float h[4];
  float g[4];  // degrees
  float f4, big_f4, f6, big_f6;
  float z0;
  float springs[4];     // the day before, the day, the next two days
  bool has_springs;
  float monthly[5][3];  // level, g(M2), g(S2), H(M2), H(S2) for three months
  bool has_monthly[5];
  float day_start;
  std::uint8_t day_of_month;  // of the day
  std::uint8_t days_in_month[2];
};

// Daily arguments of a date and the two following days.
void shm_astro_args(const utl_date_type& date, shm_day_args out[3]);
bool shm_build(const utl_date_type& date, const shm_block_type& block, shm_work_area* work);
float shm_height(const shm_work_area& work, float hour);
float shm_rate(const shm_work_area& work, float hour);
