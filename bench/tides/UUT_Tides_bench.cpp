// A month of daily predictions (events and 60 samples an hour) for a station
// of all 37 standard constituents, with Schureman's and with Foreman's
// arguments; the peer evaluates the same tables with libm's double cosine,
// a sample a minute for the series and a minute scan of the derivative for
// the events. A month is one iteration.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "uut/tide/UUT_TidePredict.h"
#include "uut/tide/UUT_TideStation.h"

namespace {

// Times a month of tide predictions made day by day, through the library's day call and through a
// plain cosine sum over the library's own tables. Both sides build the same synthetic station and
// fill a series of the same length, so their times can be compared. The peer has to set up a day's
// work area before it builds the tables, and frees them once the day is summed.
constexpr utl_time_type kFirstDay = 9131u * 86400u;  // 2015-01-01
constexpr int kDays = 31;
// 1441 samples include both midnights, so a day's last sample falls on the next day's first.
constexpr std::uint32_t kSamples = 24 * 60 + 1;

struct BenchStation_t {
  std::vector<tide_constituent_record> records;
  tide_datum_record datum{};
  tide_station_data data{};
  // data points into this object's own datum and records, so a copy would still refer to the
  // original. The records' address is taken only after the last push_back, which could move them.
  explicit BenchStation_t(std::uint8_t kind) {
    for (std::uint32_t row = 0; row < 37; ++row) {
      tide_constituent_record r{};
      r.index = row;
      // Integer division: row 1 gets 600 and row 36 gets 32.
      r.amplitude = row == 0 ? 4500 : 1200 / (row + 1);
      r.phase = row * 0x0B000000u;
      records.push_back(r);
    }
    datum.field[2] = 5000;
    data.kind = kind;
    data.datum = &datum;
    data.latitude = 500000000;
    data.count = static_cast<std::uint16_t>(records.size());
    data.constituents = records.data();
  }
};

void Predict(benchmark::State& state, std::uint8_t kind) {
  BenchStation_t s(kind);
  tide_event_record ev[12];
  std::vector<float> series(kSamples);
  for (auto _ : state) {
    for (int d = 0; d < kDays; ++d) {
      const int r = tide_predict_day(s.data, kFirstDay + d * 86400u, 0, ev, 12, series.data(), kSamples);
      benchmark::DoNotOptimize(r);
      benchmark::DoNotOptimize(series.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * kDays);
}

void BM_TidesSchuremanMonth(benchmark::State& state) { Predict(state, 0); }
void BM_TidesForemanMonth(benchmark::State& state) { Predict(state, tide_kind_foreman); }

// The peer: the same day tables, summed in double precision with std::cos.
void PeerMonth(benchmark::State& state, std::uint8_t kind) {
  BenchStation_t s(kind);
  std::vector<float> series(kSamples);
  int events = 0;
  for (auto _ : state) {
    for (int d = 0; d < kDays; ++d) {
      tide_work_area w{};
      const utl_time_type day = kFirstDay + d * 86400u;
      tide_day_setup(day, 0, kind == tide_kind_foreman, &w);
      utl_date_type date{};
      utl_cnv_date(&date, &day, utl_cnv_kind_date, 1);
      // Without monthly tables, the date becomes 1 January of the work area's year.
      if (!w.monthly) date = {1, 1, w.year};
      if (!tide_build_tables(s.data, &w, date)) continue;
      const double origin = w.monthly ? w.h2 : 0.0;
      double last = 0;
      for (std::uint32_t i = 0; i < kSamples; ++i) {
        // Hours: sample 90 lies 1.5 after w.h0.
        const double t = w.h0 + i / 60.0 - origin;
        double h = s.datum.field[2] / 1000.0;
        double dh = 0;
        for (std::uint16_t c = 0; c < w.count; ++c) {
          // Table entry c is paired with record c, so both must keep the same order. The sum is in
          // degrees until the last factor.
          const double p = (w.v_u[c] + w.speed[c] * t - s.records[c].phase * tide_binary_deg) * (M_PI / 180.0);
          const double a = w.f[c] * s.records[c].amplitude / 1000.0;
          h += a * std::cos(p);
          // The slope leaves out the constant pi/180, since only its sign is used.
          dh -= a * w.speed[c] * std::sin(p);
        }
        // A change of sign between neighbouring samples is one high or low water. Sample 0 has no
        // predecessor, and last is still a placeholder there.
        if (i > 0 && (dh > 0) != (last > 0)) ++events;
        last = dh;
        series[i] = static_cast<float>(h * tide_feet_to_metres);
      }
      benchmark::DoNotOptimize(series.data());
      tide_free_tables(&w);
    }
  }
  // Uses the count, so that the slope scan cannot be dropped as dead code.
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * kDays);
}

void BM_PeerLibmSchuremanMonth(benchmark::State& state) { PeerMonth(state, 0); }
void BM_PeerLibmForemanMonth(benchmark::State& state) { PeerMonth(state, tide_kind_foreman); }

}  // namespace

BENCHMARK(BM_TidesSchuremanMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TidesForemanMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerLibmSchuremanMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerLibmForemanMonth)->Unit(benchmark::kMillisecond);
