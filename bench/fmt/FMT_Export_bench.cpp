// The three text exports of one generated database: 10,000 waypoints, 20
// routes of 10 of them and 10 tracks of 10,000 points with elevation and
// time. Bytes written per second; the target is 50 MB/s for each.

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "fmt/FMT_DxfFormatter.h"
#include "fmt/FMT_TabFormatter.h"
#include "geo/GEO_Settings.h"
#include "glo/GLO_StringConv.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Builds one database on first use, keeps it for the whole process and lets each benchmark drive a
// different formatter over it. RunExport is the common path: it fetches the database and an output
// name before timing, makes a fresh formatter in each iteration through the callable it is given,
// and afterwards turns the size of the written file into a byte rate. The benchmarks differ only
// in the formatter, its options and the file extension.
const vdb::Database_t& BenchDatabase() {
  static const std::unique_ptr<vdb::Database_t> db = [] {
    auto database = std::make_unique<vdb::Database_t>(vdb::Name_t(L"WPT"), 32);
    for (int i = 0; i < 10000; ++i) {
      vdb::Waypoint_t waypoint(geo::Position_t(400000000 + i * 977, -1100000000 + i * 1231, 100.0 + i % 50));
      waypoint.comment = L"Comment " + std::to_wstring(i);
      waypoint.proximity = 100.0;
      waypoint.modifiedTime = glo::Time_t::FromSeconds(1300000000 + i);
      database->InsertWaypoint(vdb::WaypointId_t(vdb::Name_t(L"WPT" + std::to_wstring(i))), waypoint);
    }
    for (int r = 0; r < 20; ++r) {
      vdb::Route_t route;
      for (int p = 0; p < 10; ++p) {
        // Route r takes ten consecutive waypoints, so route 3 holds WPT30 to WPT39; the names must
        // match those inserted above.
        const vdb::WaypointId_t key(vdb::Name_t(L"WPT" + std::to_wstring(r * 10 + p)));
        // The first point has no predecessor and gets an empty path. The arguments are evaluated
        // before the call, so points.back() is still the previous point.
        route.AppendVia(vdb::RoutePoint_t(key),
                        route.points.empty() ? vdb::Path_t() : vdb::Path_t(route.points.back().key, key, *database));
      }
      vdb::RouteId_t key(vdb::Name_t(L"Route " + std::to_wstring(r)));
      database->InsertRoute(key, route);
    }
    for (int t = 0; t < 10; ++t) {
      vdb::Track_t track;
      // Track t starts t * 10000 seconds after the first one, so track 0 ends one second before
      // track 1 begins.
      for (int p = 0; p < 10000; ++p)
        track.AppendTrackpoint(vdb::Trackpoint_t(
            geo::Position_t(400000000 + t * 5000 + p * 31, -1100000000 + p * 47, 200.0 + p % 100),
            glo::Time_t::FromSeconds(1300000000 + t * 10000 + p)));
      database->InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Track " + std::to_wstring(t))), track);
    }
    return database;
  }();
  return *db;
}

std::string OutputBase() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vd-bench-fmt-" + std::to_string(getpid());
}

std::int64_t SizeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

template <class Make_t>
void RunExport(benchmark::State& state, const std::string& extension, Make_t make) {
  win::SetResourceModule(nullptr);
  const vdb::Database_t& db = BenchDatabase();
  const std::string path = OutputBase() + extension;
  for (auto _ : state) {
    // Making and destroying the formatter is timed too. It gets the name without an extension, so
    // the extension passed in must be the one it writes, or SizeOf finds no file and the rate is
    // 0.
    auto formatter = make(glo::FromUtf8(OutputBase()));
    fmt::DriveFormatter(*formatter, db, [](const vdb::Map_t&) { return 0u; });
  }
  // The file left by the last iteration stands for the output of each one.
  state.SetBytesProcessed(state.iterations() * SizeOf(path));
  std::remove(path.c_str());
}

fmt::DxfOptions_t Options() {
  fmt::DxfOptions_t options;
  options.extents = BenchDatabase().GetBounds();
  return options;
}

void BM_DxfFull(benchmark::State& state) {
  RunExport(state, ".dxf", [](const std::wstring& name) {
    return std::make_unique<fmt::DxfFormatter_t>(name, true, Options());
  });
}
BENCHMARK(BM_DxfFull)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DxfLite(benchmark::State& state) {
  RunExport(state, ".dxf", [](const std::wstring& name) {
    return std::make_unique<fmt::DxfLiteFormatter_t>(name, true, Options());
  });
}
BENCHMARK(BM_DxfLite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TabText(benchmark::State& state) {
  RunExport(state, ".txt", [](const std::wstring& name) {
    return std::make_unique<fmt::TabFormatter_t>(name, true, geo::GetSettings());
  });
}
BENCHMARK(BM_TabText)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
