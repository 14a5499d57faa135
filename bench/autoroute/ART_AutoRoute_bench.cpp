// A route of 20 via points over a generated routable product (two by two
// detail maps and the basemap), every leg calculated through the
// auto-router (temporary database, leg map set, engine callbacks, generated
// points merged into the document) against the same legs through a bare
// mpl::CalcRoute on a map set that is ready (both with the engine's lookup
// of the maps between a leg's ends). Items are legs; the target is
// at most 20 % fewer legs a second through the auto-router.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "art/ART_DirectLegs.h"
#include "art/ART_RouteParameters.h"
#include "artw/ART_AutoRouter.h"
#include "glo/GLO_SmartPtr.h"
#include "mapkit/MapKitDense.h"
#include "support/ReadyRouteMaps.h"
#include "mpl/MPL_CalcRoute.h"
#include "mpl/MPL_EnginePlatform.h"
#include "mpl/MPL_MapFactory.h"
#include "mpl/MPL_MapReference.h"
#include "mpl/MPL_MapRoadData.h"
#include "thr/THR_Progress.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_RoutePreferences.h"
#include "vdb/records/VDB_Waypoint.h"
#include "win/WIN_Event.h"
#include "win/WIN_ResourceModule.h"

namespace {

constexpr int kVias = 20;
constexpr int kStreets = 8;

class HereThreading_t : public tui::TaskThreadingIntf_t {
 public:
  void RunTask(const glo::SmartPtr_t<tui::ProgressTask_t>& task) override {
    task->Execute(tui::GetDummyProgressDlg(), m_stop);
  }

 private:
  win::Event_t m_stop{true, false};
};

class NoHooks_t : public art::ProjectSpecificIntf_t {
 public:
  const void* GetCalculationExtension() const override { return nullptr; }
  void GetCalculationParameter(std::int32_t, std::int32_t& parameter) const override { parameter = 0; }
};

struct World_t {
  World_t() {
    // The texts of the map and route functions come from the compiled-in table.
    win::SetResourceModule(nullptr);
    mapkit::DenseOptions o;
    o.routable = true;
    o.mapsAcross = 2;
    o.cellsAcross = 1;
    o.streetsPerCell = kStreets;
    o.density = 0.02;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("vd-autoroute-bench-" + std::to_string(getpid()));
    mapkit::InstallDense(mapkit::GenerateDense(o), dir / "maps", dir / "machine.sqlite");
    mapkit::UseMachineStore(dir / "machine.sqlite");
    factory.SetProduct(mapkit::kDenseProductKey);
    // Via points on street rows, halfway between two crossings, from a
    // fixed seed; a candidate whose leg from the via point before the route
    // calculation cannot take is drawn again.
    std::mt19937 random(7);
    const std::int32_t step = mapkit::kDenseCell / kStreets;
    std::uniform_int_distribution<int> row(1, 2 * kStreets - 1), column(0, 2 * kStreets - 1);
    const auto draw = [&] {
      return geo::Position_t(mapkit::kDenseNorth - row(random) * step,
                             mapkit::kDenseWest + column(random) * step + step / 2);
    };
    vias.push_back(draw());
    factory.OpenBaseMap(vias.front(), 24, L"");
    maps.Add(factory.GetBaseMap(), 1);
    for (std::uint32_t k = 0; k < 4; ++k) {
      details[k] = std::make_unique<mpl::Map_t>();
      const geo::Position_t inside(mapkit::kDenseNorth - (k / 2) * mapkit::kDenseCell - mapkit::kDenseCell / 2,
                                   mapkit::kDenseWest + (k % 2) * mapkit::kDenseCell + mapkit::kDenseCell / 2);
      factory.OpenNamedMap(*details[k], mpl::ImageNameOf(mapkit::kDenseFirstDetailId + k), inside, L"", 24);
      maps.Add(*details[k], 0);
    }
    preferences.SetUseAutoroute(true);
    for (int tries = 0; vias.size() < static_cast<std::size_t>(kVias) && tries < 1000; ++tries) {
      const geo::Position_t next = draw();
      if (CalculatesLeg(vias.back(), next, false)) vias.push_back(next);
    }
  }
  // The bare calculation of one leg; false when it finds no road or fails.
  bool CalculatesLeg(const geo::Position_t& s, const geo::Position_t& e, bool first, std::size_t* nodes = nullptr) {
    const art::RouteParameters_t record = art::MakeRouteParameters(preferences, mapkit::kDenseProductKey);
    mpl::AutoRoute_t result;
    try {
      mpl::CalcRoute(result, maps.MapAt(MapOf(s)), first, s.GetLatitude(), s.GetLongitude(), e.GetLatitude(),
                     e.GetLongitude(), record.get(), false, 0, &vdtest::ReadyRouteMaps_t::Enum, &vdtest::ReadyRouteMaps_t::AtPosition, nullptr, maps, nullptr,
                     &maps, 10000, nullptr, 0);
    } catch (const glo::Exception_t&) {
      return false;
    }
    if (nodes != nullptr) *nodes += result.GetNodes().size();
    return !result.IsEmpty();
  }
  std::uint32_t MapOf(const geo::Position_t& p) const {
    const std::int32_t r = (mapkit::kDenseNorth - p.GetLatitude()) / mapkit::kDenseCell;
    const std::int32_t c = (p.GetLongitude() - mapkit::kDenseWest) / mapkit::kDenseCell;
    return mapkit::kDenseFirstDetailId + static_cast<std::uint32_t>(r * 2 + c);
  }

  mpl::MapFactory_t factory = mpl::MapFactory_t::CreatePrivate();
  std::vector<geo::Position_t> vias;
  vdtest::ReadyRouteMaps_t maps;
  std::unique_ptr<mpl::Map_t> details[4];
  vdb::RoutePreferences_t preferences{false, false, true, true, false, true, true,
                                      vdb::RoutePreferencesIntf_t::kFasterTime, 0, 0,
                                      {111.0, 156.0, 201.0, 259.0, 299.0}, 1, 1609.344, 10};
};

World_t& World() {
  static World_t world;
  return world;
}

void AutoRouterLegs(benchmark::State& state) {
  World_t& w = World();
  HereThreading_t threading;
  NoHooks_t hooks;
  std::size_t generated = 0;
  for (auto _ : state) {
    vdb::Database_t db(vdb::Name_t(L""), 32);
    vdb::Route_t route;
    for (std::size_t i = 0; i < w.vias.size(); ++i) {
      const vdb::WaypointId_t key{vdb::Name_t(L"V" + std::to_wstring(i))};
      db.InsertWaypoint(key, vdb::Waypoint_t(w.vias[i]));
      route.points.emplace_back(key);
    }
    art::MakeDirectLegs(route, 0, w.vias.size(), db);
    try {
      art::AutoRouter_t(threading, w.preferences, &hooks, route, &w.factory, db).RouteAllLegs();
    } catch (const art::RouteFailed_t&) {
      state.SkipWithError("the auto-router failed on a leg that the bare calculation takes");
      break;
    }
    generated += route.points.size() - w.vias.size();
    benchmark::DoNotOptimize(route.points.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.vias.size() - 1));
  state.counters["points_per_route"] = static_cast<double>(generated) / static_cast<double>(state.iterations());
  state.counters["vias"] = static_cast<double>(w.vias.size());
}

void BareCalcRouteLegs(benchmark::State& state) {
  World_t& w = World();
  std::size_t nodes = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i + 1 < w.vias.size(); ++i) w.CalculatesLeg(w.vias[i], w.vias[i + 1], i == 0, &nodes);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(w.vias.size() - 1));
  state.counters["points_per_route"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(AutoRouterLegs)->Unit(benchmark::kMillisecond);
BENCHMARK(BareCalcRouteLegs)->Unit(benchmark::kMillisecond);

