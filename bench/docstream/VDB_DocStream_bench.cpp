// A large document: 100,000 waypoints, 1,000 routes of 20 points each and
// 100 tracks of 10,000 points, written to memory at the current version and
// read back into a fresh database. Bytes per second each way; the read is
// expected to reach 100 MB/s. The read is checked against the document it
// came from: every track statistic the same to the bit as building the
// tracks point by point gave.

#include <benchmark/benchmark.h>

#include <bit>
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

const vdb::Database_t& Source(int parts) {
  static std::unique_ptr<vdb::Database_t> sources[8];
  if (parts == kAll) return Document();
  if (!sources[parts]) sources[parts] = std::make_unique<vdb::Database_t>(MakeDocument(parts));
  return *sources[parts];
}

const std::vector<std::uint8_t>& Bytes(int parts) {
  static std::vector<std::uint8_t> bytes[8];
  if (bytes[parts].empty()) bytes[parts] = vdb::WriteDocumentBytes(Source(parts), vdb::GetCurrentDocInfo());
  return bytes[parts];
}

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

bool SameSummary(const vdb::TrackSummary_t& a, const vdb::TrackSummary_t& b) {
  const auto& da = a.GetDuration();
  const auto& db = b.GetDuration();
  return SameBits(a.length, b.length) && SameBits(a.areaSum, b.areaSum) && a.count == b.count &&
         a.bounds == b.bounds && a.minLatitude == b.minLatitude && a.maxLatitude == b.maxLatitude &&
         da.IsSet() == db.IsSet() && (!da.IsSet() || SameBits(da.Get().GetSeconds(), db.Get().GetSeconds())) &&
         a.first == b.first && a.last == b.last && SameBits(a.GetArea(), b.GetArea());
}

// Every track read as the document holds it: the same points, chunk
// statistics, leg lengths, totals and drawing line, the doubles to the bit.
bool SameTracks(const vdb::Database_t& read, const vdb::Database_t& source) {
  const auto& tracks = source.GetTracks();
  if (read.GetTracks().size() != tracks.size()) return false;
  auto got = read.GetTracks().begin();
  for (auto want = tracks.begin(); want != tracks.end(); ++want, ++got) {
    const vdb::Track_t& a = got->second;
    const vdb::Track_t& b = want->second;
    // The document's tracks kept their totals up to date point by point; a
    // track read whole has the sums of its chunks', in chunk order.
    vdb::TrackSummary_t whole;
    for (const auto& chunk : b.GetChunks()) whole.MergeAfter(chunk.GetSummary());
    whole.count = static_cast<std::uint32_t>(b.GetPointCount());
    if (!(got->first == want->first) || !SameSummary(a.GetSummary(), whole)) return false;
    if (a.GetChunks().size() != b.GetChunks().size() || a.polyline.GetPoints() != b.polyline.GetPoints()) return false;
    for (std::size_t c = 0; c < a.GetChunks().size(); ++c) {
      const auto& ca = a.GetChunks()[c];
      const auto& cb = b.GetChunks()[c];
      if (ca.GetPoints() != cb.GetPoints() || !SameSummary(ca.GetSummary(), cb.GetSummary())) return false;
      const std::vector<double>& la = ca.GetLegLengths();
      const std::vector<double>& lb = cb.GetLegLengths();
      if (la.size() != lb.size()) return false;
      for (std::size_t i = 0; i < la.size(); ++i)
        if (!SameBits(la[i], lb[i])) return false;
    }
  }
  return true;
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
  const int parts = static_cast<int>(state.range(0));
  const std::vector<std::uint8_t>& bytes = Bytes(parts);
  {
    vdb::Database_t database(vdb::Name_t(L""), 32);
    vdb::ReadDocumentBytes(bytes.data(), bytes.size(), database);
    if (!SameTracks(database, Source(parts))) {
      state.SkipWithError("the tracks read differ from the document's");
      return;
    }
  }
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
