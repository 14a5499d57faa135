// A large document: 100,000 waypoints, 1,000 routes of 20 points each and
// 100 tracks of 10,000 points, written to memory at the current version and
// read back into a fresh database. Bytes per second each way; the read is
// expected to reach 100 MB/s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vdb/VDB_DocStream.h"

namespace {

constexpr int kWaypoints = 100000;
constexpr int kRoutes = 1000;
constexpr int kRoutePoints = 20;
constexpr int kTracks = 100;
constexpr int kTrackPoints = 10000;

vdb::Database_t FreshDatabase() { return vdb::Database_t(vdb::Name_t(L""), 32); }

std::wstring Numbered(const wchar_t* prefix, int n) { return prefix + std::to_wstring(n); }

enum Parts_t { kWaypointsOnly = 1, kWithRoutes = 3, kTracksOnly = 4, kAll = 7 };

vdb::Database_t MakeDocument(int parts) {
  {
    vdb::Database_t db = FreshDatabase();
    std::vector<vdb::WaypointId_t> keys;
    keys.reserve(kWaypoints);
    for (int i = 0; i < kWaypoints && (parts & 1); ++i) {
      vdb::WaypointId_t key{vdb::Name_t(Numbered(L"WPT", i))};
      vdb::Waypoint_t waypoint(geo::Position_t(400000000 + i * 977, -100000000 + i * 1231, 100.0 + i % 50));
      waypoint.comment = Numbered(L"Comment ", i);
      waypoint.modifiedTime = glo::Time_t::FromSeconds(1300000000 + i);
      db.InsertWaypoint(key, waypoint);
      keys.push_back(key);
    }
    for (int r = 0; r < kRoutes && (parts & 2); ++r) {
      vdb::Route_t route;
      for (int p = 0; p < kRoutePoints; ++p) route.points.emplace_back(keys[(r * 97 + p * 13) % kWaypoints]);
      vdb::RouteId_t key(vdb::Name_t(Numbered(L"Route ", r)), false);
      db.InsertRouteAsIs(key, route);
    }
    for (int t = 0; t < kTracks && (parts & 4); ++t) {
      vdb::Track_t track;
      track.name = Numbered(L"Track ", t);
      for (int p = 0; p < kTrackPoints; ++p) {
        track.AppendTrackpoint(vdb::Trackpoint_t(geo::Position_t(400000000 + t * 5000 + p * 31, -100000000 + p * 47,
                                                                 200.0 + p % 100),
                                                 glo::Time_t::FromSeconds(1300000000 + t * kTrackPoints + p)));
      }
      db.InsertTrack(vdb::TrackId_t(vdb::Name_t(track.name)), track);
    }
    db.EndTransaction();
    return db;
  }
}

const vdb::Database_t& Document() {
  static const vdb::Database_t database = MakeDocument(kAll);
  return database;
}

const std::vector<std::uint8_t>& Bytes(int parts) {
  static std::vector<std::uint8_t> bytes[8];
  if (bytes[parts].empty())
    bytes[parts] = parts == kAll ? vdb::WriteDocumentBytes(Document(), vdb::GetCurrentDocInfo())
                                 : vdb::WriteDocumentBytes(MakeDocument(parts), vdb::GetCurrentDocInfo());
  return bytes[parts];
}

void BM_Write(benchmark::State& state) {
  const vdb::Database_t& database = Document();
  std::size_t size = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> bytes = vdb::WriteDocumentBytes(database, vdb::GetCurrentDocInfo());
    size = bytes.size();
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond)->UseRealTime();

// Arguments: the parts of the document (7 all; 1 waypoints, 3 waypoints
// and routes, 4 tracks), to show where reading spends its time.
void BM_Read(benchmark::State& state) {
  const std::vector<std::uint8_t>& bytes = Bytes(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto database = std::make_unique<vdb::Database_t>(vdb::Name_t(L""), 32);
    vdb::ReadDocumentBytes(bytes.data(), bytes.size(), *database);
    benchmark::DoNotOptimize(database->GetWaypoints().size());
    // Freeing the tables is not part of reading.
    state.PauseTiming();
    database.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(BM_Read)->Arg(kAll)->Arg(kWaypointsOnly)->Arg(kWithRoutes)->Arg(kTracksOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
