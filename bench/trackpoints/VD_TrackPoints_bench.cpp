// The points list of the track dialog over a walk of a million points:
// Reload (the row records, with their bytes a point), the cell texts of one
// 60-row page, End then Shift+Home with the run mirrored into the
// application's selection, Delete of a 100,000-point run (erase, rebuild,
// one transaction), a whole-track time filter of 30 s from the list
// (filter, rebuild, commit) and "Maximum Points" 1,000 through the worker,
// its progress calls reaching the dialog through the proxy.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "VD_Document.h"
#include "dialogs/VD_DouglasFilterThread.h"
#include "VD_QuietHost.h"
#include "VD_Selection.h"
#include "pages/VD_TrackPoints.h"
#include "VDB_Walk.h"
#include "dio/DIO_AccessPoint.h"
#include "dio/DIO_Reference.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/records/VDB_Track.h"
#include "vdb/records/VDB_TrackFilter.h"
#include "win/WIN_Event.h"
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

void BM_TimeFilterWholeTrack(benchmark::State& state) {
  Fixture_t& fixture = TheFixture();
  vd::TrackPoints_t& points = *fixture.points;
  const vdb::TimeFilter_t filter(30.0);
  for (auto _ : state) {
    points.ApplyFilter(false, filter);
    state.PauseTiming();
    state.counters["points_left"] = static_cast<double>(points.GetRowCount() - 1);
    fixture.document->OnEditUndo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_TimeFilterWholeTrack)->Unit(benchmark::kMillisecond);

// The progress dialog's side: every position that reaches it.
class CountingProgressDlg_t : public tui::DummyProgressDlg_t {
 public:
  void SetPosition(int position) override {
    ++calls;
    last = position;
  }
  int calls = 0;
  int last = -1;
};

void BM_MaximumPointsWorker(benchmark::State& state) {
  Fixture_t& fixture = TheFixture();
  vd::TrackPoints_t& points = *fixture.points;
  // The worker's calls run at once on this thread through the same proxy
  // and reference a dialog's access point uses.
  CountingProgressDlg_t dialog;
  tui::ProgressDlgRef_t reference(&dialog);
  dio::LocalAccessPoint_t accessPoint;
  accessPoint.Register({dio::kProgressDlgClass, 1}, &reference);
  dio::RemoteReference_t remote({dio::kProgressDlgClass, 1}, &accessPoint);
  const win::Event_t stop(true, false);
  for (auto _ : state) {
    dialog.calls = 0;
    points.RunMaximumPointsFilter(false, 1000,
                                  [&](vdb::Track_t& track, vdb::Track_t::point_iterator& first,
                                      vdb::Track_t::point_iterator& last, unsigned maximum) {
                                    vd::DouglasFilterArgs_t args;
                                    args.track = track;
                                    args.first = track.OrdinalOf(first);
                                    args.last = track.OrdinalOf(last);
                                    args.maxPoints = maximum;
                                    tui::ProxyProgressDlg_t proxy(remote);
                                    vd::DouglasFilterWorker_t(accessPoint, proxy, args).Run(stop);
                                    track = std::move(args.track);
                                    return true;
                                  });
    state.PauseTiming();
    state.counters["points_left"] = static_cast<double>(points.GetRowCount() - 1);
    state.counters["progress_calls"] = dialog.calls;
    state.counters["last_percent"] = dialog.last;
    fixture.document->OnEditUndo();
    state.ResumeTiming();
  }
  accessPoint.Unregister({dio::kProgressDlgClass, 1});
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_MaximumPointsWorker)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
