// The points list of the track dialog over a walk of a million points:
// Reload (the row records, with their bytes a point), the cell texts of one
// 60-row page, End then Shift+Home with the run mirrored into the
// application's selection, and Delete of a 100,000-point run (erase,
// rebuild, one transaction).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "VD_Selection.h"
#include "VD_TrackPoints.h"
#include "VDB_Walk.h"
#include "vdb/VDB_Track.h"
#include "win/WIN_ResourceModule.h"

namespace {

using benchwalk::kPoints;
using benchwalk::Walk;

// One document with the walk stored as "Walk" and active, and the list's
// rows over it.
struct Fixture_t {
  Fixture_t() {
    // The program's own texts.
    win::SetResourceModule(nullptr);
    document = std::make_unique<vd::Document_t>(host, vdb::Name_t(L""), 32);
    selection = std::make_unique<vd::Selection_t>(*document);
    vdb::Track_t track;
    for (const vdb::Trackpoint_t& p : Walk()) track.AppendTrackpoint(p);
    vdb::Database_t& database = document->GetDatabase();
    database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Walk")), track);
    database.EndTransaction();
    selection->SetActiveTrack(vdb::TrackId_t(vdb::Name_t(L"Walk")));
    points = std::make_unique<vd::TrackPoints_t>(*selection, database);
    points->Reload();
  }
  ~Fixture_t() {
    points.reset();
    selection.reset();
    document.reset();
  }
  vdbench::QuietHost_t host;
  std::unique_ptr<vd::Document_t> document;
  std::unique_ptr<vd::Selection_t> selection;
  std::unique_ptr<vd::TrackPoints_t> points;
};

Fixture_t& TheFixture() {
  static Fixture_t fixture;
  return fixture;
}

void BM_Reload(benchmark::State& state) {
  vd::TrackPoints_t& points = *TheFixture().points;
  for (auto _ : state) {
    points.Reload();
    benchmark::DoNotOptimize(points.GetRowCount());
  }
  const auto& rows = points.GetRows();
  state.counters["bytes_per_point"] =
      static_cast<double>(rows.capacity() * sizeof(vd::TrackDispInfo_t)) / static_cast<double>(kPoints);
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Reload)->Unit(benchmark::kMillisecond);

void BM_PageTexts(benchmark::State& state) {
  vd::TrackPoints_t& points = *TheFixture().points;
  const int top = kPoints / 2;
  for (auto _ : state) {
    std::size_t characters = 0;
    for (int row = top; row < top + 60; ++row)
      for (int column = 0; column < vd::kPointColumnCount; ++column)
        characters += points.GetCellText(row, column).size();
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_PageTexts)->Unit(benchmark::kMillisecond);

void BM_EndThenShiftHome(benchmark::State& state) {
  vd::TrackPoints_t& points = *TheFixture().points;
  for (auto _ : state) {
    points.OnKeyDown(vd::TrackPoints_t::kKeyEnd, false, false, 0, 30);
    points.OnKeyDown(vd::TrackPoints_t::kKeyHome, true, false, 0, 30);
    benchmark::DoNotOptimize(TheFixture().selection->GetActiveTrackData().GetRangeEnd());
  }
}
BENCHMARK(BM_EndThenShiftHome)->Unit(benchmark::kMicrosecond);

void BM_DeleteRun(benchmark::State& state) {
  Fixture_t& fixture = TheFixture();
  vd::TrackPoints_t& points = *fixture.points;
  for (auto _ : state) {
    state.PauseTiming();
    points.OnLeftButtonDown(400000, false);
    points.OnLeftButtonDown(499999, true);
    state.ResumeTiming();
    points.DeleteSelection();
    state.PauseTiming();
    state.counters["rows_left"] = points.GetRowCount();
    // The points back, as the document's Undo brings them.
    fixture.document->OnEditUndo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_DeleteRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
