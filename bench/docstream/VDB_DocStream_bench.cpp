// A large document: 100,000 waypoints, 1,000 routes of 20 points each and
// 100 tracks of 10,000 points, written to memory at the current version and
// read back into a fresh database. Bytes per second each way; the read is
// expected to reach 100 MB/s.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "VDB_BenchDocument.h"
#include "vdb/doc/VDB_DocStream.h"

namespace {

using vdbbench::MakeDocument;
using vdbbench::kAll;
using vdbbench::kTracksOnly;
using vdbbench::kWaypointsOnly;
using vdbbench::kWithRoutes;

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
