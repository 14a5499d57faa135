// The waypoint table under load: inserting, looking up and erasing 100,000
// waypoints (operations per second), and undoing and redoing one transaction
// of 100,000 insertions. Insertions and erasures record into an undo journal,
// as the document's do.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "jnl/JNL_Journal.h"
#include "vdb/database/VDB_Database.h"

namespace {

constexpr int kCount = 100000;

const std::vector<vdb::WaypointId_t>& Keys() {
  static const std::vector<vdb::WaypointId_t> keys = [] {
    std::vector<vdb::WaypointId_t> v;
    v.reserve(kCount);
    for (int i = 0; i < kCount; ++i) v.emplace_back(vdb::Name_t(L"Waypoint " + std::to_wstring(i * 7919 % kCount)));
    return v;
  }();
  return keys;
}

vdb::Waypoint_t Value(int i) {
  vdb::Waypoint_t waypoint;
  waypoint.position.SetLatitude(static_cast<std::int32_t>(i * 1000));
  waypoint.position.SetLongitude(static_cast<std::int32_t>(i * 3000));
  waypoint.comment = L"benchmark";
  return waypoint;
}

// The document's database with its undo journal, filled when asked.
struct Document_t {
  vdb::Database_t db{vdb::Name_t(L""), 32};
  jnl::Journal_t undo, redo;
  explicit Document_t(bool filled) {
    if (filled) {
      const auto& keys = Keys();
      for (int i = 0; i < kCount; ++i) db.InsertWaypoint(keys[i], Value(i));
      db.EndTransaction();
    }
    db.SetJournal(&undo);
  }
  ~Document_t() { db.SetJournal(nullptr); }
};

void BM_InsertWaypoints(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document_t>(false);
    state.ResumeTiming();
    for (int i = 0; i < kCount; ++i) doc->db.InsertWaypoint(keys[i], Value(i));
    doc->db.EndTransaction();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_InsertWaypoints)->Unit(benchmark::kMillisecond);

void BM_LookUpWaypoints(benchmark::State& state) {
  const auto& keys = Keys();
  Document_t doc(true);
  for (auto _ : state)
    for (int i = 0; i < kCount; ++i) benchmark::DoNotOptimize(doc.db.FindWaypoint(keys[i]));
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_LookUpWaypoints)->Unit(benchmark::kMillisecond);

void BM_EraseWaypoints(benchmark::State& state) {
  const auto& keys = Keys();
  for (auto _ : state) {
    state.PauseTiming();
    auto doc = std::make_unique<Document_t>(true);
    state.ResumeTiming();
    for (int i = 0; i < kCount; ++i) doc->db.EraseWaypoint(keys[i]);
    doc->db.EndTransaction();
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EraseWaypoints)->Unit(benchmark::kMillisecond);

// One transaction of 100,000 insertions, undone (into the redo journal) and
// redone (into the undo journal) in turn; each round is two replays.
void BM_UndoRedoInsertTransaction(benchmark::State& state) {
  const auto& keys = Keys();
  Document_t doc(false);
  for (int i = 0; i < kCount; ++i) doc.db.InsertWaypoint(keys[i], Value(i));
  doc.db.EndTransaction();
  for (auto _ : state) {
    doc.db.SetJournal(&doc.redo);
    doc.db.Replay(doc.undo);
    doc.db.SetJournal(&doc.undo);
    doc.db.Replay(doc.redo);
  }
  if (doc.db.GetWaypoints().size() != static_cast<std::size_t>(kCount)) state.SkipWithError("redo incomplete");
  state.SetItemsProcessed(state.iterations() * 2 * kCount);
  state.counters["transactions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * 2), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UndoRedoInsertTransaction)->Unit(benchmark::kMillisecond);

}  // namespace
