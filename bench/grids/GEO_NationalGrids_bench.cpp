// The national grids' projections per second against PROJ's same
// projections on the same positions, and the magnetic variation lookup.

#include <benchmark/benchmark.h>
#include <proj.h>

#include <random>
#include <vector>

#include "geo/GEO_Grid.h"
#include "geo/GEO_Heading.h"
#include "geo/GEO_Zoneless.h"

namespace {

constexpr std::size_t kNationalSamples = 4096;

// A grid with its PROJ counterpart. The bounds are degrees and keep the samples inside the area
// the grid is meant for; the ellipsoid is given as semi-major axis and flattening, not inverse
// flattening.
struct Case_t {
  geo::Grids_t grid;
  const char* proj;
  double south, north, west, east;
  geo::Ellipsoid_t ellipsoid;
};

// The benchmarks' argument is an index into this table. A row added or removed needs both
// DenseRange(0, 4) calls changed to match, as nothing checks the index.
const Case_t kCases[] = {
    {geo::kGridSwiss, "EPSG:21781", 45.8, 47.8, 5.9, 10.5, {6377397.155, 1 / 299.1528128}},
    {geo::kGridNewZealand, "EPSG:27200", -47.0, -34.5, 166.5, 178.5, {6378388.0, 1 / 297.0}},
    {geo::kGridIcelandic, "EPSG:3057", 63.3, 66.6, -24.5, -13.5, {6378137.0, 1 / 298.257222101}},
    {geo::kGridSwedishSweref99, "EPSG:3006", 55.5, 68.5, 11.5, 23.5, {6378137.0, 1 / 298.257222101}},
    // PROJ's RD New is the oblique stereographic the polynomial stands in for.
    {geo::kGridDutch, "EPSG:28992", 50.8, 53.5, 3.4, 7.2, {6377397.155, 1 / 299.1528128}},
};

// The seed is the same on every call, so our grid and PROJ get the same points for the same case.
// Degrees are divided by 180/pi to give radians.
std::vector<geo::RadianPosition_t> Positions(const Case_t& c) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> lat(c.south, c.north), lon(c.west, c.east);
  std::vector<geo::RadianPosition_t> v;
  for (std::size_t i = 0; i < kNationalSamples; ++i) v.emplace_back(lat(random) / 57.29577951308238, lon(random) / 57.29577951308238);
  return v;
}

void BM_GridProject(benchmark::State& state) {
  const Case_t& c = kCases[state.range(0)];
  // A cast to a reference throws std::bad_cast if a case names a grid that isn't a Zoneless_t.
  const auto& grid = dynamic_cast<const geo::Zoneless_t&>(*geo::GetGridRegistry().at(c.grid));
  const auto positions = Positions(c);
  std::size_t i = 0;
  std::uint32_t e = 0, n = 0;
  for (auto _ : state) {
    grid.Project(positions[i++ % kNationalSamples], c.ellipsoid, e, n);
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations());
  // Both benchmarks set the same label, which pairs their rows in the results.
  state.SetLabel(c.proj);
}
BENCHMARK(BM_GridProject)->DenseRange(0, 4);

void BM_ProjProject(benchmark::State& state) {
  const Case_t& c = kCases[state.range(0)];
  PJ_CONTEXT* ctx = proj_context_create();
  PJ* crs = proj_create(ctx, c.proj);
  // Starting from the projected system's own geodetic system leaves only the projection to do,
  // with no datum shift, as on our side.
  PJ* geographic = proj_crs_get_geodetic_crs(ctx, crs);
  PJ* op = proj_create_crs_to_crs_from_pj(ctx, geographic, crs, nullptr, nullptr);
  // Fixes the input order as longitude, latitude in degrees, whatever order the EPSG definition
  // has; the call to proj_trans relies on it.
  PJ* pj = proj_normalize_for_visualization(ctx, op);
  const auto positions = Positions(c);
  std::size_t i = 0;
  for (auto _ : state) {
    const geo::RadianPosition_t& p = positions[i++ % kNationalSamples];
    PJ_COORD out = proj_trans(pj, PJ_FWD, proj_coord(p.longitude * 57.29577951308238, p.latitude * 57.29577951308238, 0, 0));
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(c.proj);
  // Normalizing made a new object, so op and pj are each destroyed, and the context goes last
  // because the others were created in it.
  proj_destroy(pj);
  proj_destroy(op);
  proj_destroy(geographic);
  proj_destroy(crs);
  proj_context_destroy(ctx);
}
BENCHMARK(BM_ProjProject)->DenseRange(0, 4);

void BM_MagneticVariation(benchmark::State& state) {
  std::mt19937 random(3);
  // Covers the whole globe, unlike the national cases, with longitude kept short of 180.
  std::uniform_real_distribution<double> lat(-90, 90), lon(-180, 179.999);
  std::vector<geo::Position_t> positions(kNationalSamples);
  for (auto& p : positions) {
    p.SetLatitude(lat(random));
    p.SetLongitude(lon(random));
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(geo::GetMagneticVariation(positions[i++ % kNationalSamples]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagneticVariation);

}  // namespace
