// Daily sun and moon events for a year at one place: our sunrise, sunset,
// moonrise, moonset and days to the phases, and libnova's solar and lunar
// rise, set and transit for the same days. A day is one item.

#include <benchmark/benchmark.h>

#include <libnova/julian_day.h>
#include <libnova/ln_types.h>
#include <libnova/lunar.h>
#include <libnova/solar.h>

#include <cstdint>

#include "uut/UUT_Moon.h"
#include "uut/UUT_MoonPhase.h"
#include "uut/UUT_Sun.h"

namespace {

// Times the same run of days through the utl_ functions and through libnova, so that their rates
// can be compared. Each benchmark hands EveryDay a piece of work that takes a day index, which
// DayTime or DayJd turns into the time its library expects. Results go to DoNotOptimize so that
// the compiler keeps the calculations. In the combined year the utl_ side also works out phase
// days, which the libnova side does not.
constexpr double kLatitude = 50.11, kLongitude = 8.68;  // degrees, north and east
constexpr std::uint32_t kFirstDay = 9131;               // 2015-01-01
constexpr int kDays = 365;
constexpr double kEpochJd = 2447891.5;                  // 1989-12-31 00:00 UTC

// Scales degrees so that 180 becomes 2^31: latitude 50.11 gives about 597.8 million. The cast
// drops the fraction, and exactly 180 degrees would not fit the signed 32 bits.
utl_position_type Place() {
  return {static_cast<std::int32_t>(kLatitude / 180.0 * 2147483648.0),
          static_cast<std::int32_t>(kLongitude / 180.0 * 2147483648.0)};
}

// Runs one day's work for each day of the year; the work gets the day's
// index from the first day.
template <typename DayWork>
void EveryDay(benchmark::State& state, DayWork work) {
  // One benchmark iteration is the whole year, hence kDays items for each.
  for (auto _ : state)
    for (int i = 0; i < kDays; ++i) work(i);
  state.SetItemsProcessed(state.iterations() * kDays);
}

// Seconds in unsigned arithmetic: day 0 is 9131 * 86400 = 788918400 and day 364 is 820368000, well
// inside 32 bits.
utl_time_type DayTime(int i) { return (kFirstDay + i) * 86400u; }
// Julian days change at noon, so the half in kEpochJd puts each day at midnight: day 0 is
// 2447891.5 + 9131 = 2457022.5.
double DayJd(int i) { return kEpochJd + kFirstDay + i; }

void UutSun(const utl_position_type& place, int i) {
  std::int32_t sunrise = 0, sunset = 0;
  utl_sun_rise_set(place, DayTime(i), &sunrise, &sunset);
  benchmark::DoNotOptimize(sunrise + sunset);
}

void UutMoon(const utl_position_type& place, int i) {
  utl_time_type moonrise = 0, moonset = 0;
  utl_moon_rise_set(place, DayTime(i), &moonrise, &moonset);
  benchmark::DoNotOptimize(moonrise + moonset);
}

void UutPhases(int i) {
  // Four calls a day, yet EveryDay still counts the day as one item.
  for (std::uint8_t kind = 0; kind < 4; ++kind) benchmark::DoNotOptimize(utl_moon_phase_days(DayTime(i), kind, 60));
}

void NovaSun(ln_lnlat_posn* observer, int i) {
  // Zeroed so that the sum below reads defined values even if libnova reports no rise or set and
  // leaves the times unfilled.
  ln_rst_time sun{};
  benchmark::DoNotOptimize(ln_get_solar_rst(DayJd(i), observer, &sun));
  benchmark::DoNotOptimize(sun.rise + sun.set);
}

void NovaMoon(ln_lnlat_posn* observer, int i) {
  ln_rst_time moon{};
  benchmark::DoNotOptimize(ln_get_lunar_rst(DayJd(i), observer, &moon));
  benchmark::DoNotOptimize(moon.rise + moon.set);
}

void BM_UutYearOfEvents(benchmark::State& state) {
  const utl_position_type place = Place();
  EveryDay(state, [&](int i) { UutSun(place, i), UutMoon(place, i), UutPhases(i); });
}
BENCHMARK(BM_UutYearOfEvents)->Unit(benchmark::kMillisecond);

void BM_LibnovaYearOfEvents(benchmark::State& state) {
  // Longitude comes first in libnova's struct, the reverse of the order in Place().
  ln_lnlat_posn observer{kLongitude, kLatitude};
  EveryDay(state, [&](int i) { NovaSun(&observer, i), NovaMoon(&observer, i); });
}
BENCHMARK(BM_LibnovaYearOfEvents)->Unit(benchmark::kMillisecond);

void BM_UutYearOfSunEvents(benchmark::State& state) {
  const utl_position_type place = Place();
  EveryDay(state, [&](int i) { UutSun(place, i); });
}
BENCHMARK(BM_UutYearOfSunEvents)->Unit(benchmark::kMillisecond);

void BM_LibnovaYearOfSunEvents(benchmark::State& state) {
  ln_lnlat_posn observer{kLongitude, kLatitude};
  EveryDay(state, [&](int i) { NovaSun(&observer, i); });
}
BENCHMARK(BM_LibnovaYearOfSunEvents)->Unit(benchmark::kMillisecond);

void BM_UutYearOfMoonEvents(benchmark::State& state) {
  const utl_position_type place = Place();
  EveryDay(state, [&](int i) { UutMoon(place, i); });
}
BENCHMARK(BM_UutYearOfMoonEvents)->Unit(benchmark::kMillisecond);

void BM_LibnovaYearOfMoonEvents(benchmark::State& state) {
  ln_lnlat_posn observer{kLongitude, kLatitude};
  EveryDay(state, [&](int i) { NovaMoon(&observer, i); });
}
BENCHMARK(BM_LibnovaYearOfMoonEvents)->Unit(benchmark::kMillisecond);

void BM_UutYearOfPhaseDays(benchmark::State& state) { EveryDay(state, UutPhases); }
BENCHMARK(BM_UutYearOfPhaseDays)->Unit(benchmark::kMillisecond);

}  // namespace
