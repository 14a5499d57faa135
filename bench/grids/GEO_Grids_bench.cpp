// UTM forward and inverse conversions per second, our series against
// GeographicLib's UTMUPS, and MGRS references per second (our grid's text
// against GeographicLib's MGRS), all on the same positions.

#include <benchmark/benchmark.h>

#include <GeographicLib/MGRS.hpp>
#include <GeographicLib/UTMUPS.hpp>

#include <random>
#include <string>
#include <vector>

#include "geo/GEO_Datum.h"
#include "geo/GEO_Grid.h"
#include "geo/GEO_UtmGridBase.h"

namespace {

// Must stay a power of two: the loops wrap their index with & (kCount - 1), which takes 4095 to
// 4095 and 4096 back to 0.
constexpr std::size_t kCount = 4096;

// One position in each form a benchmark takes as input, worked out beforehand so that the timed
// loops hold no conversions between them.
struct Sample_t {
  geo::Position_t position;
  geo::RadianPosition_t radians;
  double lat, lon;  // degrees, for the peer
  // The point's UTM coordinates, for the inverse.
  wchar_t band;
  int zone;
  bool northp;
  double easting, northing;
};

// Built once, on the first call. Each benchmark calls this before its loop, so the cost of
// building stays out of the timing.
const std::vector<Sample_t>& Samples() {
  static const std::vector<Sample_t> samples = [] {
    // The fixed seed gives every benchmark in the process, and each later run of the same build,
    // the same positions.
    std::mt19937 random(42);
    // The latitudes keep inside UTM's span of 80 south to 84 north. Beyond it GeographicLib's
    // UTMUPS switches to the polar UPS projection, and the two sides would no longer do the same
    // work.
    std::uniform_real_distribution<double> latitude(-79.9, 83.9), longitude(-180.0, 180.0);
    std::vector<Sample_t> v;
    for (std::size_t i = 0; i < kCount; ++i) {
      Sample_t s{};
      s.position.SetLatitude(latitude(random));
      s.position.SetLongitude(longitude(random));
      s.radians = geo::RadianPosition_t::FromPosition(s.position);
      // Read back from the position, not kept from the random draw, so that the peer gets the
      // value the position really holds after storing it.
      s.lat = s.position.GetLatitudeDegrees();
      s.lon = s.position.GetLongitudeDegrees();
      std::int32_t e = 0, n = 0;
      geo::UtmGridBase_t::ToUtm(s.radians, geo::GetWgs84Datum().GetEllipsoid(), s.band, s.zone, e, n);
      // Band letters run from C to M south of the equator and from N to X north of it, so M gives
      // false and N gives true. GeographicLib's inverse wants this flag where ours takes the band
      // itself.
      s.northp = s.band >= L'N';
      // Both inverses start from these whole numbers, so neither gets a more exact input than the
      // other.
      s.easting = e;
      s.northing = n;
      v.push_back(s);
    }
    return v;
  }();
  return samples;
}

void BM_UtmForward(benchmark::State& state) {
  const auto& samples = Samples();
  // Fetched ahead of the loop, so the datum lookup isn't counted as part of the conversion.
  const geo::Ellipsoid_t wgs84 = geo::GetWgs84Datum().GetEllipsoid();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample_t& s = samples[i++ & (kCount - 1)];
    wchar_t band = 0;
    int zone = 0;
    std::int32_t e = 0, n = 0;
    geo::UtmGridBase_t::ToUtm(s.radians, wgs84, band, zone, e, n);
    // Without these the compiler could drop a conversion whose results nobody reads.
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtmForward);

void BM_GeographicLibUtmForward(benchmark::State& state) {
  const auto& samples = Samples();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample_t& s = samples[i++ & (kCount - 1)];
    int zone = 0;
    bool northp = false;
    double x = 0, y = 0;
    // Takes degrees where ours takes radians, so any change of unit inside the library counts in
    // its time.
    GeographicLib::UTMUPS::Forward(s.lat, s.lon, zone, northp, x, y);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibUtmForward);

void BM_UtmInverse(benchmark::State& state) {
  const auto& samples = Samples();
  const geo::Ellipsoid_t wgs84 = geo::GetWgs84Datum().GetEllipsoid();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample_t& s = samples[i++ & (kCount - 1)];
    const geo::RadianPosition_t r = geo::UtmGridBase_t::FromUtm(wgs84, s.band, s.zone, s.easting, s.northing);
    benchmark::DoNotOptimize(r.latitude);
    benchmark::DoNotOptimize(r.longitude);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtmInverse);

void BM_GeographicLibUtmInverse(benchmark::State& state) {
  const auto& samples = Samples();
  std::size_t i = 0;
  for (auto _ : state) {
    const Sample_t& s = samples[i++ & (kCount - 1)];
    double lat = 0, lon = 0;
    // The hemisphere comes from northp, since a zone and northing alone fit a point on either side
    // of the equator.
    GeographicLib::UTMUPS::Reverse(s.zone, s.northp, s.easting, s.northing, lat, lon);
    benchmark::DoNotOptimize(lat);
    benchmark::DoNotOptimize(lon);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibUtmInverse);

// The whole text path of a grid: position to text (UTM, MGRS) and back.
void BM_GridFormat(benchmark::State& state, geo::Grids_t id) {
  const auto& samples = Samples();
  const geo::Grid_t& grid = *geo::GetGridRegistry().at(id);
  std::size_t i = 0;
  for (auto _ : state) {
    // Starts from the stored position, not from s.radians, so whatever Format does to reach
    // radians is timed too.
    benchmark::DoNotOptimize(grid.Format(samples[i++ & (kCount - 1)].position, geo::GetWgs84Datum()));
  }
  state.SetItemsProcessed(state.iterations());
}
// The second argument becomes part of the benchmark's name, as in BM_GridFormat/Utm, and the third
// is passed as id.
BENCHMARK_CAPTURE(BM_GridFormat, Utm, geo::kGridUtm);
BENCHMARK_CAPTURE(BM_GridFormat, Mgrs, geo::kGridMgrs);

void BM_UtmGridParse(benchmark::State& state) {
  const auto& samples = Samples();
  const geo::Grid_t& grid = *geo::GetGridRegistry().at(geo::kGridUtm);
  std::vector<geo::PositionText_t> texts;
  // The texts come from the same grid's Format before timing starts, one for each sample, so the
  // loop times Parse alone and can use the same index mask.
  for (const Sample_t& s : samples) texts.push_back(grid.Format(s.position, geo::GetWgs84Datum()));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(grid.Parse(texts[i++ & (kCount - 1)], geo::GetWgs84Datum()));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtmGridParse);

// GeographicLib's MGRS text from a position: its UTM forward plus MGRS.
void BM_GeographicLibMgrsFormat(benchmark::State& state) {
  const auto& samples = Samples();
  std::size_t i = 0;
  // Kept outside the loop so that its storage can be reused from one turn to the next.
  std::string text;
  for (auto _ : state) {
    const Sample_t& s = samples[i++ & (kCount - 1)];
    int zone = 0;
    bool northp = false;
    double x = 0, y = 0;
    GeographicLib::UTMUPS::Forward(s.lat, s.lon, zone, northp, x, y);
    // Precision 5 means five digits each for easting and northing, a reference to one metre.
    // Passing the latitude spares the library from working it out again to find the band letter.
    GeographicLib::MGRS::Forward(zone, northp, x, y, s.lat, 5, text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibMgrsFormat);

}  // namespace
