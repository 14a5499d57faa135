// The Waypoints page's list over 100,000 user waypoints: a rebuild (fill
// and sort by Name), sorts by Position and by Date Modified, bringing the
// rows in step after 1,000 waypoints were selected on the map, the first
// paint and one page of scrolling. Target: each under 0.3 s, the scroll
// under 50 ms. The Routes and Tracks pages over 10,000 routes of 50 points
// and 1,000 tracks of 1,000 points: each page's rebuild and a sort by
// Length, each under 0.3 s.
#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <string>

#include "AFX_WindowBenchMain.h"
#include "VD_Document.h"
#include "VD_QuietHost.h"
#include "VD_RouteRows.h"
#include "pages/VD_RoutesPage.h"
#include "VD_Selection.h"
#include "VD_TrackRows.h"
#include "pages/VD_TracksPage.h"
#include "VD_WaypointRows.h"
#include "pages/VD_WaypointsListCtrl.h"
#include "win/WIN_Library.h"
#include "win/WIN_ResourceModule.h"

namespace {

constexpr int kWaypoints = 100000;
constexpr int kSelected = 1000;
constexpr int kListId = 2621;

// Names in no table order of their own: a third plain numbers (which the
// list orders as numbers), the rest text; positions, altitudes and times
// spread so that every sort column has work.
vdb::WaypointId_t WaypointKey(int i) {
  const unsigned mixed = static_cast<unsigned>(i) * 2654435761u;
  if (i % 3 == 0) return vdb::WaypointId_t(vdb::Name_t(std::to_wstring(mixed % 1000000000u)));
  return vdb::WaypointId_t(vdb::Name_t(L"Waypoint " + std::to_wstring(mixed % 10000019u)));
}

vd::Document_t& Document() {
  static vdbench::QuietHost_t host;
  static vd::Document_t document(host, vdb::Name_t(L""), 32);
  static const bool filled = [] {
    vdb::Database_t& database = document.GetDatabase();
    for (int i = 0; i < kWaypoints; ++i) {
      const unsigned mixed = static_cast<unsigned>(i) * 40503u;
      vdb::Waypoint_t waypoint(geo::Position_t(static_cast<std::int32_t>(mixed % 900000000u) - 450000000,
                                               static_cast<std::int32_t>(mixed % 1800000000u) - 900000000,
                                               i % 4 == 0 ? glo::Optional_t<double>() : glo::Optional_t<double>(i % 900)));
      waypoint.comment = L"Harbour entrance, visitors' moorings";
      waypoint.symbol = static_cast<std::int32_t>(mixed % 200);
      if (i % 5 != 0) waypoint.modifiedTime = glo::Time_t(2000 + i % 20, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0);
      database.InsertWaypoint(WaypointKey(i), waypoint);
    }
    database.EndTransaction();
    return true;
  }();
  (void)filled;
  return document;
}

struct ListWindow_t {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Waypoints", wxDefaultPosition, wxSize(900, 700));
  vd::WaypointsListCtrl_t* list = new vd::WaypointsListCtrl_t(true);

  ListWindow_t() {
    Document();
    auto* panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(880, 680));
    new wxWindow(panel, kListId, wxPoint(0, 0), wxSize(880, 680));
    list->Initialize(panel, kListId);
  }
  ~ListWindow_t() {
    frame->Destroy();
    wxTheApp->Yield(true);
  }
  void Paint() {
    frame->Show();
    frame->Update();
    wxTheApp->Yield(true);
  }
};

ListWindow_t& Shown() {
  static ListWindow_t* window = [] {
    auto* w = new ListWindow_t;
    w->list->Rebuild();
    w->Paint();
    return w;
  }();
  return *window;
}

void Rebuild(benchmark::State& state) {
  ListWindow_t& window = Shown();
  for (auto _ : state) window.list->Rebuild();
  state.SetItemsProcessed(state.iterations() * window.list->GetItemCount());
}
BENCHMARK(Rebuild)->Unit(benchmark::kMillisecond)->Iterations(5);

void SortBy(benchmark::State& state, int column) {
  ListWindow_t& window = Shown();
  bool ascending = true;
  for (auto _ : state) {
    window.list->SetSortColumn(column, ascending);
    window.list->SortItems();
    ascending = !ascending;
  }
  state.SetItemsProcessed(state.iterations() * window.list->GetItemCount());
  window.list->SetSortColumn(vd::kWaypointName, true);
  window.list->SortItems();
}
void SortByPosition(benchmark::State& state) { SortBy(state, vd::kWaypointPosition); }
void SortByDateModified(benchmark::State& state) { SortBy(state, vd::kWaypointDateModified); }
BENCHMARK(SortByPosition)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SortByDateModified)->Unit(benchmark::kMillisecond)->Iterations(5);

void SyncSelection(benchmark::State& state) {
  ListWindow_t& window = Shown();
  vd::Selection_t& selection = vd::Selection_t::Instance();
  vdb::WaypointKeyList_t keys;
  for (int i = 0; i < kWaypoints && static_cast<int>(keys.GetCount()) < kSelected; i += kWaypoints / kSelected) {
    keys.Append(WaypointKey(i));
  }
  for (auto _ : state) {
    state.PauseTiming();
    selection.Clear();
    window.list->SyncSelection();
    selection.SelectWaypoints(keys);  // the map's selection; nobody listens here
    state.ResumeTiming();
    window.list->SyncSelection();
  }
  state.counters["selected"] = static_cast<double>(window.list->GetSelectedItems().size());
  selection.Clear();
  window.list->SyncSelection();
}
BENCHMARK(SyncSelection)->Unit(benchmark::kMillisecond)->Iterations(5);

void FirstPaint(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto window = std::make_unique<ListWindow_t>();
    window->list->Rebuild();
    state.ResumeTiming();
    window->Paint();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(FirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// GTK's own scroll, as the scroll bar's page step makes it (GTK is in the
// process through wx; its headers are not needed).
void ScrollRowToTop(wxDataViewCtrl& list, int row) {
  using NewPath_t = void* (*)(int, ...);
  using Scroll_t = void (*)(void*, void*, void*, int, float, float);
  using FreePath_t = void (*)(void*);
  static auto newPath = win::FindLoadedFunction<NewPath_t>("gtk_tree_path_new_from_indices");
  static auto scroll = win::FindLoadedFunction<Scroll_t>("gtk_tree_view_scroll_to_cell");
  static auto freePath = win::FindLoadedFunction<FreePath_t>("gtk_tree_path_free");
  if (newPath == nullptr || scroll == nullptr || freePath == nullptr) return;
  void* path = newPath(row, -1);
  scroll(list.GtkGetTreeView(), path, nullptr, 1, 0.0f, 0.0f);
  freePath(path);
}

void ScrollOnePage(benchmark::State& state) {
  ListWindow_t& window = Shown();
  vd::WaypointsListCtrl_t& list = *window.list;
  const int perPage = std::max(1, list.GetCountPerPage());
  int top = 0;
  int turns = 0;
  for (auto _ : state) {
    // A page down, then until GTK has moved and painted the new rows
    // (their texts made on the way).
    const int before = list.GetItemIndex(list.GetTopItem());
    top += perPage;
    ScrollRowToTop(list, top);
    // GTK applies the scroll at its next frame: the loop waits for it.
    for (int turn = 0; turn < 500 && list.GetItemIndex(list.GetTopItem()) == before; ++turn, ++turns) {
      wxTheApp->Yield(true);
      if (list.GetItemIndex(list.GetTopItem()) == before) wxMilliSleep(1);
    }
    list.Update();
  }
  state.counters["rows_per_page"] = perPage;
  // Where the view ended: the scroll did move it.
  state.counters["top_row"] = list.GetItemIndex(list.GetTopItem());
  state.counters["turns"] = turns;
}
BENCHMARK(ScrollOnePage)->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int kRoutes = 10000;
constexpr int kRoutePoints = 50;
constexpr int kTracks = 1000;
constexpr int kTrackPoints = 1000;

// The routes and tracks join the waypoints' document (there is one): each
// route's stops are waypoints of the table spread over it.
void AddRoutesAndTracks() {
  static const bool added = [] {
    vdb::Database_t& database = Document().GetDatabase();
    for (int r = 0; r < kRoutes; ++r) {
      vdb::Route_t route;
      for (int p = 0; p < kRoutePoints; ++p) {
        route.points.emplace_back(WaypointKey((r * 7919 + p * 104729) % kWaypoints));
      }
      vdb::RouteId_t key{vdb::Name_t(L"Route " + std::to_wstring(static_cast<unsigned>(r) * 2654435761u % 1000003u))};
      database.InsertRoute(key, route);
    }
    for (int t = 0; t < kTracks; ++t) {
      vdb::Track_t track;
      for (int p = 0; p < kTrackPoints; ++p) {
        vdb::Trackpoint_t point(geo::Position_t(1000 * p + 37 * t, 500 * (p % 50) - 11 * t));
        point.time = glo::Time_t(2020, 1, 1, 0, 0, 0) + glo::TimeSpan_t(5.0 * p + t);
        track.AppendTrackpoint(point);
      }
      database.InsertTrack(vdb::TrackId_t(vdb::Name_t(L"Track " + std::to_wstring(t))), track);
    }
    database.EndTransaction();
    return true;
  }();
  (void)added;
}

template <class Page>
struct PageWindow_t {
  wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Page", wxDefaultPosition, wxSize(900, 700));
  Page* page = nullptr;
  PageWindow_t() {
    AddRoutesAndTracks();
    page = new Page(frame);
    page->SetSize(wxSize(880, 680));
    frame->Show();
    wxTheApp->Yield(true);
  }
};

template <class Page>
PageWindow_t<Page>& ShownPage() {
  static auto* window = new PageWindow_t<Page>;
  return *window;
}

template <class Page>
void PageRebuild(benchmark::State& state) {
  Page& page = *ShownPage<Page>().page;
  for (auto _ : state) page.Rebuild();
  state.SetItemsProcessed(state.iterations() * page.GetList().GetItemCount());
}

template <class Page>
void PageSortBy(benchmark::State& state, int column) {
  Page& page = *ShownPage<Page>().page;
  bool ascending = true;
  for (auto _ : state) {
    page.GetList().SetSortColumn(column, ascending);
    page.GetList().SortItems();
    ascending = !ascending;
  }
  state.SetItemsProcessed(state.iterations() * page.GetList().GetItemCount());
  page.GetList().SetSortColumn(1, true);
  page.GetList().SortItems();
}

void RoutesRebuild(benchmark::State& state) { PageRebuild<vd::RoutesPage_t>(state); }
void RoutesSortByLength(benchmark::State& state) { PageSortBy<vd::RoutesPage_t>(state, vd::kRouteLength); }
void TracksRebuild(benchmark::State& state) { PageRebuild<vd::TracksPage_t>(state); }
void TracksSortByLength(benchmark::State& state) { PageSortBy<vd::TracksPage_t>(state, vd::kTrackLength); }
BENCHMARK(RoutesRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(RoutesSortByLength)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TracksRebuild)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(TracksSortByLength)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // The compiled-in English texts.
  return vdbench::RunWindowBenchmarks(argc, argv, [] { win::SetResourceModule(nullptr); });
}
