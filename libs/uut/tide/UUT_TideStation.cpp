/*
 * Places one day on an hour scale that starts at 1 January, then works out speed, phase and
 * amplitude for the station's constituents. tide_day_setup must run first, because the table
 * builders take the number of sets and the seam from the work area it fills. A day beside a year
 * or month boundary gets a second set for the neighbouring period. The tables share one heap block
 * that lives until tide_free_tables, and tide_hours_to_time turns hours on the scale back into
 * times.
 */
#include "uut/tide/UUT_TideStation.h"

#include <cstddef>

#include "mpl/MDB_pub_lib_eplt.h"
#include "uut/UUT_Angle.h"

namespace {

bool tds_date_of(std::int64_t time, utl_date_type* date) {
  // Times are carried as signed 64-bit counts here, so one outside the unsigned 32-bit range is
  // refused before the cast could wrap it.
  if (time < 0 || time > 0xFFFFFFFFll) return false;
  const utl_time_type t = static_cast<utl_time_type>(time);
  return utl_cnv_date(date, &t, utl_cnv_kind_date, 1);
}

std::uint16_t tds_days_in(std::uint16_t year) {
  const utl_date_type d{1, 1, year};
  return utl_days_in_year(d);
}

// Hours from 1 January 00:00 of the scale's year to the time.
float tds_hours_on(const tide_work_area& work, std::int64_t time) {
  // Seconds are subtracted as integers and divided as double, so precision is cut to float only
  // once, on the final hours.
  return static_cast<float>(static_cast<double>(time - tide_year_start(work.year)) / 3600.0);
}

bool tds_fill_block(std::uint8_t system, float sin_phi, const utl_date_type& date, tide_astro_block_type* block) {
  utl_date_type d = date;
  utl_time_type time = 0;
  if (!utl_cnv_date(&time, &d, utl_cnv_kind_date, 0)) return false;
  block->system = system;
  block->sin_phi = sin_phi;
  return tide_astro_block(time, block);
}

// The date of the neighbouring period of a second table set.
utl_date_type tds_second_date(const tide_work_area& work, const utl_date_type& date) {
  utl_date_type d = date;
  // Yearly sets step to 1 January of the year after or before. Monthly sets step to the adjoining
  // month's nearest day: 31 December 1990 gives 1 January 1991, and 1 March 1991 gives 28 February
  // 1991.
  if (!work.monthly) {
    d.month = 1;
    d.day = 1;
    d.year = static_cast<std::uint16_t>(work.seam_kind == 1 ? date.year + 1 : date.year - 1);
    return d;
  }
  if (work.seam_kind == 1) {
    d.day = 1;
    d.month = static_cast<std::uint8_t>(date.month == 12 ? 1 : date.month + 1);
    if (date.month == 12) d.year = static_cast<std::uint16_t>(date.year + 1);
  } else {
    d.month = static_cast<std::uint8_t>(date.month == 1 ? 12 : date.month - 1);
    if (date.month == 1) d.year = static_cast<std::uint16_t>(date.year - 1);
    d.day = 1;
    d.day = utl_days_in_month(d);
  }
  return d;
}

bool tds_build(const tide_constituent_record* list, std::uint16_t listed, bool foreman, std::int32_t latitude,
               tide_work_area* work, const utl_date_type& date) {
  std::uint16_t count = 0;
  if (!tide_count_constituents(list, listed, &count)) return false;
  const std::size_t entries = static_cast<std::size_t>(count) * work->sets;
  void* block = nullptr;
  // Five arrays of count x sets floats are cut from one block: 10 constituents in two sets make 20
  // entries and 100 floats. speed points at the block's start, so it is the pointer that gets
  // freed.
  MDB_malloc(entries * 5 * sizeof(float), &block, 0);
  if (block == nullptr) return false;
  work->speed = static_cast<float*>(block);
  work->v_u = work->speed + entries;
  work->f = work->v_u + entries;
  work->phase0 = work->f + entries;
  work->amp_f = work->phase0 + entries;
  work->count = count;
  work->constituents = list;

  float sin_phi = 0.0f;
  if (foreman) {
    // The fixed-point sine is scaled by 2^31, so 1073741824 becomes 0.5.
    sin_phi = static_cast<float>(utl_fix_sin(tide_limit_latitude(latitude))) * (1.0f / 2147483648.0f);
  }
  tide_astro_block_type astro{};
  for (std::uint8_t set = 0; set < work->sets; ++set) {
    const utl_date_type d = set == 0 ? date : tds_second_date(*work, date);
    // Yearly tables hold V + u of 1 January 00:00 of their year.
    utl_date_type table_date = d;
    if (!foreman) {
      table_date.month = 1;
      table_date.day = 1;
    }
    if (!tds_fill_block(foreman ? 1 : 0, sin_phi, table_date, &astro)) {
      tide_free_tables(work);
      return false;
    }
    for (std::uint16_t i = 0; i < count; ++i) {
      tide_triple_type t{};
      if (!tide_constituent(astro, list[i].index & 0xFF, &t)) {
        tide_free_tables(work);
        return false;
      }
      const std::size_t k = static_cast<std::size_t>(set) * count + i;
      work->speed[k] = t.speed;
      work->v_u[k] = t.v_u;
      work->f[k] = t.f;
      // A lag of 1073741824 units is a quarter turn, so V + u of 30 degrees gives -60; the result
      // is not wrapped into 0 to 360.
      work->phase0[k] = static_cast<float>(t.v_u - list[i].phase * tide_binary_deg);
      work->amp_f[k] = static_cast<float>(t.f * (list[i].amplitude * 0.001));
    }
  }
  return true;
}

}  // namespace

// Counts whole days year by year from 1990, whose 1 January is day 1: 1991 gives 366 days or
// 31622400 seconds, 1989 gives -364 days.
std::int64_t tide_year_start(std::uint16_t year) {
  // The epoch is 1989-12-31 00:00.
  std::int64_t days = 1;
  if (year >= 1990) {
    for (std::uint32_t y = 1990; y < year; ++y) days += tds_days_in(static_cast<std::uint16_t>(y));
  } else {
    for (std::uint32_t y = year; y < 1990; ++y) days -= tds_days_in(static_cast<std::uint16_t>(y));
  }
  return days * 86400;
}

bool tide_hours_since_year(utl_time_type time, std::uint16_t* year, float* hours) {
  utl_date_type date{};
  if (!utl_cnv_date(&date, &time, utl_cnv_kind_date, 1)) return false;
  std::uint16_t y = date.year;
  // 1 January 1991 06:00 becomes hour 8766 of 1990, which is 365 x 24 + 6.
  if (date.month == 1 && date.day == 1) y = static_cast<std::uint16_t>(y - 1);
  *year = y;
  *hours = static_cast<float>(static_cast<double>(static_cast<std::int64_t>(time) - tide_year_start(y)) / 3600.0);
  return true;
}

std::int64_t tide_hours_to_time(const tide_work_area& work, float hour) {
  return tide_year_start(work.year) + work.offset + static_cast<std::int64_t>(static_cast<double>(hour) * 3600.0);
}

bool tide_day_setup(utl_time_type start, std::int32_t offset, bool monthly, tide_work_area* work) {
  const std::int64_t t2 = static_cast<std::int64_t>(start) - offset;
  if (t2 < 0 || t2 > 0xFFFFFFFFll) return false;
  const std::int64_t midnight = t2 - t2 % 86400;
  // Both choices fall on the same calendar day as midnight, so the year picked from now also suits
  // h0. That year must be set before tds_hours_on reads it below.
  const std::int64_t now = start % 86400 == 0 ? midnight : t2;
  if (!tide_hours_since_year(static_cast<utl_time_type>(now), &work->year, &work->now_hour)) return false;
  work->offset = offset;
  work->start = start;
  work->monthly = monthly ? 1 : 0;
  work->h0 = tds_hours_on(*work, midnight);
  work->seam_kind = 0;
  work->h2 = 0;
  utl_date_type date{};
  if (!tds_date_of(midnight, &date)) return false;
  if (!monthly) {
    // On 1 January the scale still belongs to the old year, so the seam lies ahead. On 2 January
    // it has moved to the new year, and h2 is the old year's length, 8760 or 8784 hours.
    if (date.month == 1 && date.day == 1) work->seam_kind = 1;
    if (date.month == 1 && date.day == 2) {
      work->seam_kind = 2;
      work->h2 = static_cast<float>(tds_days_in(static_cast<std::uint16_t>(date.year - 1)) * 24.0);
    }
  } else {
    if (date.day == utl_days_in_month(date)) work->seam_kind = 1;
    if (date.day == 1) work->seam_kind = 2;
    utl_date_type d16 = date;
    // On the first of a month the origin is the 16th of the month before. For 1 January 1991 that
    // is 16 December 1990, hour 8376 on the 1990 scale.
    if (work->seam_kind == 2) {
      d16.month = static_cast<std::uint8_t>(date.month == 1 ? 12 : date.month - 1);
      if (date.month == 1) d16.year = static_cast<std::uint16_t>(date.year - 1);
    }
    d16.day = 16;
    utl_time_type t16 = 0;
    if (!utl_cnv_date(&t16, &d16, utl_cnv_kind_date, 0)) return false;
    work->h2 = tds_hours_on(*work, t16);
  }
  work->sets = work->seam_kind == 0 ? 1 : 2;
  return true;
}

bool tide_count_constituents(const tide_constituent_record* list, std::uint16_t count, std::uint16_t* out) {
  if (list == nullptr || count == 0 || count > tide_max_constituents) return false;
  std::uint16_t n = 0;
  bool any = false;
  // Zero amplitudes stay in the count so that table positions match list positions; a list with
  // nothing before its end marker fails through any.
  while (n < count && (list[n].index & 0xFF) != tide_list_end) {
    if (list[n].amplitude != 0) any = true;
    ++n;
  }
  *out = n;
  return any;
}

bool tide_build_tables(const tide_station_data& station, tide_work_area* work, const utl_date_type& date) {
  work->datum = station.datum;
  if (station.datum == nullptr) return false;
  // The kind selects the astronomical system and the table date, while the second set's date
  // follows the day record's monthly flag, so the two have to agree.
  return tds_build(station.constituents, station.count, station.kind == tide_kind_foreman, station.latitude, work,
                   date);
}

bool current_build_tables(const current_station_data& station, tide_work_area* work, const utl_date_type& date) {
  work->datum = station.datum;
  if (station.datum == nullptr) return false;
  return tds_build(station.constituents, station.count, station.kind == current_kind_rotary, station.latitude,
                   work, date);
}

void tide_free_tables(tide_work_area* work) {
  // The other four pointers lie inside this block and are cleared with it, so none is left
  // dangling.
  void* block = work->speed;
  MDB_free(&block);
  work->speed = nullptr;
  work->v_u = nullptr;
  work->f = nullptr;
  work->phase0 = nullptr;
  work->amp_f = nullptr;
}
