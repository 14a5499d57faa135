// Distance and bearing computations per second: our great-circle geometry
// with the flattening correction against GeographicLib's inverse geodesic,
// on the same pairs of positions.

#include <benchmark/benchmark.h>

#include <GeographicLib/Geodesic.hpp>

#include <random>
#include <vector>

#include "geo/GEO_Vector.h"

namespace {

// Draws a fixed set of position pairs once and has every benchmark walk it in the same order, so
// the rates compare like with like. Two benchmarks use the geo types and two use the library, and
// they pair up: distance with bearing against distance with azimuth, and distance alone against
// distance alone. Each pair is kept in both forms, so no conversion to degrees falls into a timed
// loop.
struct Pair_t {
  geo::Position_t a, b;
  double lat1, lon1, lat2, lon2;  // degrees, for the peer
};

const std::vector<Pair_t>& Pairs() {
  static const std::vector<Pair_t> pairs = [] {
    // The constant seed gives the same pairs on each run of a build.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> latitude(-80.0, 80.0), longitude(-180.0, 180.0);
    std::vector<Pair_t> v;
    for (int i = 0; i < 4096; ++i) {
      geo::Position_t a, b;
      a.SetLatitude(latitude(random));
      a.SetLongitude(longitude(random));
      b.SetLatitude(latitude(random));
      b.SetLongitude(longitude(random));
      // The degrees are read back from the positions rather than kept from the draw, so both sides
      // work on the coordinates as Position_t holds them.
      v.push_back({a, b, a.GetLatitudeDegrees(), a.GetLongitudeDegrees(), b.GetLatitudeDegrees(),
                   b.GetLongitudeDegrees()});
    }
    return v;
  }();
  return pairs;
}

void BM_VectorDistanceAndBearing(benchmark::State& state) {
  const auto& pairs = Pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    // The mask wraps the index because 4096 is a power of two: iteration 4096 reads pair 0 again.
    // The number of pairs and the mask must change together.
    const Pair_t& p = pairs[i++ & 4095];
    // The vector is built inside the loop, so its construction counts along with the two getters.
    const geo::Vector_t v(geo::Segment_t(p.a, p.b));
    benchmark::DoNotOptimize(v.GetDistance());
    benchmark::DoNotOptimize(v.GetBearing());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VectorDistanceAndBearing);

void BM_GreatCircleDistance(benchmark::State& state) {
  const auto& pairs = Pairs();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair_t& p = pairs[i++ & 4095];
    benchmark::DoNotOptimize(geo::GreatCircleDistance(p.a, p.b));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GreatCircleDistance);

void BM_GeographicLibInverseDistanceAndAzimuth(benchmark::State& state) {
  const auto& pairs = Pairs();
  // Fetched before the loop, so setting up the shared ellipsoid object on first use is not timed.
  const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair_t& p = pairs[i++ & 4095];
    double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
    geodesic.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12, azi1, azi2);
    benchmark::DoNotOptimize(s12);
    benchmark::DoNotOptimize(azi1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibInverseDistanceAndAzimuth);

void BM_GeographicLibInverseDistance(benchmark::State& state) {
  const auto& pairs = Pairs();
  const GeographicLib::Geodesic& geodesic = GeographicLib::Geodesic::WGS84();
  std::size_t i = 0;
  for (auto _ : state) {
    const Pair_t& p = pairs[i++ & 4095];
    double s12 = 0.0;
    geodesic.Inverse(p.lat1, p.lon1, p.lat2, p.lon2, s12);
    benchmark::DoNotOptimize(s12);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeographicLibInverseDistance);

}  // namespace
