// The selection summary of status pane 0 with 100,000 selected waypoints
// and 1,000 selected routes of 10 legs each: it runs at every idle, so one
// update is to stay under 2 ms. The selection keeps its counts between
// changes; counting again after a change is measured apart.

#include <benchmark/benchmark.h>

#include <string>

#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "VD_Selection.h"
#include "VD_StatusTexts.h"
#include "mat/MAT_Units.h"
#include "vdb/records/VDB_Route.h"
#include "win/WIN_ResourceModule.h"

namespace {

// Times the building of the summary text over one large selection, first with its counts left as
// they are and then with them marked stale before each call. Both benchmarks get the same document
// and selection, which the first call fills and later calls return unchanged. Neither benchmark
// alters what is selected, so their times compare the same set.
constexpr int kWaypoints = 100000;
constexpr int kRoutes = 1000;
constexpr int kLegs = 10;

vdb::WaypointId_t WaypointKey(int i) { return vdb::WaypointId_t(vdb::Name_t(L"W" + std::to_wstring(i))); }

vd::Selection_t& SelectedEverything() {
  static vdbench::QuietHost_t host;
  static const bool texts = (win::SetResourceModule(nullptr), true);
  static vd::Document_t document(host, vdb::Name_t(L""), 32);
  static vd::Selection_t selection(document);
  // The fill runs as the initialiser of a static, so its loops run once however often the
  // benchmarks call this function.
  static const bool filled = [] {
    vdb::Database_t& database = document.GetDatabase();
    for (int i = 0; i < kWaypoints; ++i) {
      database.InsertWaypoint(WaypointKey(i), vdb::Waypoint_t(geo::Position_t(i * 97, i * 89)));
    }
    for (int r = 0; r < kRoutes; ++r) {
      vdb::Route_t route;
      // Eleven points bound ten legs. Route r starts at waypoint 10r, so route 0 ends on W10,
      // where route 1 begins. The highest key used is W10000, well inside the range inserted
      // above.
      for (int p = 0; p <= kLegs; ++p) route.points.emplace_back(WaypointKey(r * kLegs + p));
      for (int p = 0; p < kLegs; ++p) {
        // A leg's path is stored on the point it leaves, so the last point gets none here.
        route.points[static_cast<std::size_t>(p)].path =
            vdb::Path_t(WaypointKey(r * kLegs + p), WaypointKey(r * kLegs + p + 1), database);
      }
      database.InsertRouteAsIs(vdb::RouteId_t(vdb::Name_t(L"R" + std::to_wstring(r))), route);
    }
    database.EndTransaction();
    for (const auto& [key, waypoint] : database.GetWaypoints()) selection.SelectWaypoint(key);
    for (const auto& [key, route] : database.GetRoutes()) selection.SelectRoute(key);
    return true;
  }();
  (void)texts;
  (void)filled;
  return selection;
}

void BM_SelectionSummary(benchmark::State& state) {
  const vd::Selection_t& selection = SelectedEverything();
  const mat::UnitConverterIntf_t& distance = mat::GetUnitSettings().GetDistanceConverter();
  for (auto _ : state) {
    std::wstring text = vd::GetSelectionSummary(selection, distance);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SelectionSummary)->Unit(benchmark::kMillisecond);

void BM_SelectionSummaryAfterAChange(benchmark::State& state) {
  vd::Selection_t& selection = SelectedEverything();
  const mat::UnitConverterIntf_t& distance = mat::GetUnitSettings().GetDistanceConverter();
  for (auto _ : state) {
    // Inside the loop, because otherwise only the first iteration would count again.
    selection.MarkSummaryStale();
    std::wstring text = vd::GetSelectionSummary(selection, distance);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_SelectionSummaryAfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace

