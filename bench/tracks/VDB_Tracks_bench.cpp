// A million-point track: appending, the time filter at 30 s, the distance
// filter at 50 m and the automatic filter at its middle level over one point a
// second, Simplify to 1,000 points, and the
// resident memory held by ten undoable edits of the track in the database.

#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackFilter.h"

#include "VDB_Walk.h"

namespace {

using benchwalk::kPoints;
using benchwalk::Walk;

// Times the building, filtering and simplifying of a track made from the shared walk, and measures
// the memory that undoable updates hold. WalkTrack fills a new track on each call. The benchmarks
// call Walk() before their loops, which keeps its one-time generation out of the timed part. The
// three filter cases differ only in the filter they hand to RunFilter.
vdb::Track_t WalkTrack() {
  vdb::Track_t track;
  for (const vdb::Trackpoint_t& p : Walk()) track.AppendTrackpoint(p);
  return track;
}

void BM_Append(benchmark::State& state) {
  Walk();
  for (auto _ : state) {
    vdb::Track_t track = WalkTrack();
    benchmark::DoNotOptimize(track.GetSummary().length);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Append)->Unit(benchmark::kMillisecond);

void RunFilter(benchmark::State& state, const vdb::TrackFilterIntf_t& filter) {
  Walk();
  for (auto _ : state) {
    vdb::Track_t track;
    track.SetFilter(filter);
    for (const vdb::Trackpoint_t& p : Walk()) track.AddFilteredTrackpoint(p);
    state.counters["kept"] = static_cast<double>(track.GetPointCount());
    benchmark::DoNotOptimize(track.GetSummary().length);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_TimeFilter(benchmark::State& state) { RunFilter(state, vdb::TimeFilter_t(30)); }
BENCHMARK(BM_TimeFilter)->Unit(benchmark::kMillisecond);

void BM_DistanceFilter(benchmark::State& state) { RunFilter(state, vdb::DistanceFilter_t(50)); }
BENCHMARK(BM_DistanceFilter)->Unit(benchmark::kMillisecond);

void BM_AutoFilter(benchmark::State& state) { RunFilter(state, vdb::AutoFilter_t(0)); }
BENCHMARK(BM_AutoFilter)->Unit(benchmark::kMillisecond);

void BM_Simplify(benchmark::State& state) {
  Walk();
  for (auto _ : state) {
    // Simplify changes the track, so each round needs a full one, built with the clock stopped.
    state.PauseTiming();
    vdb::Track_t track = WalkTrack();
    state.ResumeTiming();
    // The last iterator stands on a point, ordinal 999,999, not past the end.
    track.Simplify(track.BeginPoints(), track.IteratorAt(kPoints - 1), 1000, nullptr, nullptr);
    state.counters["kept"] = static_cast<double>(track.GetPointCount());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Simplify)->Unit(benchmark::kMillisecond);

// Takes the second field, the resident pages, at 4,096 bytes each: 25,600 pages give 100. If the
// file can't be opened, the result is 0.
double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0 / (1024.0 * 1024.0);
}

void BM_TenUndoableEdits(benchmark::State& state) {
  Walk();
  for (auto _ : state) {
    vdb::Database_t db(vdb::Name_t(L""), 32);
    jnl::Journal_t undo;
    db.SetJournal(&undo);
    const vdb::TrackId_t key(vdb::Name_t(L"Walk"));
    vdb::Track_t track = WalkTrack();
    db.InsertTrack(key, track);
    // Read after the insert, so the first stored track belongs to the baseline and only the ten
    // updates count.
    const double before = ResidentMegabytes();
    for (int edit = 0; edit < 10; ++edit) {
      track.color = static_cast<std::uint32_t>(edit % 17);
      db.UpdateTrack(key, track);
    }
    state.counters["undo_MB"] = ResidentMegabytes() - before;
    // The journal is declared after the database and so destroyed first; detaching it leaves no
    // dangling pointer behind.
    db.SetJournal(nullptr);
  }
}
// One iteration, as memory freed by an earlier round could be reused and hide the growth.
BENCHMARK(BM_TenUndoableEdits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
