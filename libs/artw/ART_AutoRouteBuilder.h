#pragma once
// The route builder: a progress task that turns a run of legs of a route
// into road-following legs over the routable maps of the product, one
// calculation per leg on a private map factory, and writes the generated
// route points into a temporary database.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "art/ART_DirectLegs.h"
#include "art/ART_LegMapSet.h"
#include "art/ART_ProjectSpecific.h"
#include "glo/GLO_Optional.h"
#include "mpl/MDB_pub_route.h"
#include "mpl/MPL_AutoRoute.h"
#include "mpl/MPL_MapFactory.h"
#include "tui/TUI_ProgressDlg.h"
#include "vdb/database/VDB_Database.h"
#include "vdb/records/VDB_Route.h"

namespace tdb {
class Product_t;
}

namespace art {

// The route calculation of the map search layer, as mpl::CalcRoute takes
// its arguments; tests put another in its place.
using RouteCalculation_t = void (*)(mpl::AutoRoute_t& result, const mpl::Map_t& map, bool describeStart,
                                    std::int32_t startLat, std::int32_t startLon, std::int32_t goalLat,
                                    std::int32_t goalLon, MDB_route_params* parameters, bool headingValid,
                                    std::uint8_t heading, MDB_route_enum_maps_fn enumMaps,
                                    MDB_route_map_lookup_fn mapLookup, int (*jcv)(void*, int, struct MDB_jcv_ctx*),
                                    const mpl::RouteMapSet_t& maps, MDB_route_progress_fn progress, void* context,
                                    std::uint32_t snapRadius, const MDB_nearest_line_type* startCandidate,
                                    std::uint32_t candidateMapId);
// Both return the one in use before; null (empty) puts the program's own
// back (mpl::CalcRoute, and the maps' own road data).
RouteCalculation_t SetRouteCalculation(RouteCalculation_t calculation);
LegMapSet_t::RoadDataMaker_t SetRouteRoadDataMaker(LegMapSet_t::RoadDataMaker_t maker);
LegMapSet_t::RoadDataMaker_t GetRouteRoadDataMaker();

// A via point of the run by its place among the route's via points, with
// the routable map that holds it: 0 the basemap, empty none.
struct LegRequest_t {
  std::size_t via = 0;
  vdb::WaypointId_t key;
  glo::Optional_t<unsigned long> mapId;
};

class LegRequestList_t {
 public:
  // Sets anyRoutableLeg when this request and the one before both have a map.
  void Append(const LegRequest_t& request);
  const LegRequest_t* Find(std::size_t via) const;
  const std::vector<LegRequest_t>& GetRequests() const { return m_requests; }
  bool anyRoutableLeg = false;

 private:
  std::vector<LegRequest_t> m_requests;
};

class RouteBuilder_t : public tui::ProgressTask_t {
 public:
  RouteBuilder_t(std::uint32_t productKey, MDB_route_params* parameters, const ProjectSpecificIntf_t* hooks,
                 vdb::Route_t& route, vdb::Database_t& database);
  ~RouteBuilder_t() noexcept override;

  // Makes the node's generated waypoint in the temporary database (a
  // new name of at most 6 characters, the time to the next point given)
  // and returns its key.
  vdb::WaypointId_t MakeNodeWaypoint(const mpl::AbstNode_t& node, double secondsToNext);
  // The result's points after the route point at index; returns the index
  // of the last point inserted (index itself when none).
  std::size_t BuildLeg(const mpl::AutoRoute_t& result, std::size_t index);

  LegMapSet_t& GetMapSet() { return m_maps; }
  const tdb::Product_t& GetProduct() const { return *m_product; }
  std::vector<MDB_route_map_item>& GetMapAreas() { return m_mapAreas; }
  std::size_t& GetAreaCursor() { return m_areaCursor; }
  std::uint32_t GetLegCount() const { return m_legCount; }
  std::int32_t GetProgressBase() const { return m_progressBase; }
  std::int32_t GetProgressSpan() const { return m_progressSpan; }
  // What left Run other than a cancel; the auto-router raises
  // RouteFailed_t for it.
  std::exception_ptr GetFailure() const { return m_failure; }
  // Whether a stop ended Run early. The stop event alone cannot tell: the
  // dialog sets it when it goes, also after a calculation that finished.
  bool WasStopped() const { return m_stopped; }

 protected:
  void SetProgress(std::int32_t position);
  geo::Polyline_t RoadPolyline(const mpl::AbstNode_t& from, const mpl::AbstNode_t& to, bool first, bool last);

  const tdb::Product_t* m_product;
  MDB_route_params* m_parameters;
  const ProjectSpecificIntf_t* m_hooks;
  vdb::Database_t& m_database;
  vdb::Route_t& m_route;
  std::vector<MDB_route_map_item> m_mapAreas;
  std::size_t m_areaCursor = 0;
  mpl::MapFactory_t m_mapFactory;
  LegMapSet_t m_maps;
  std::uint32_t m_legCount = 0;
  std::int32_t m_progressSpan = 0;
  std::int32_t m_progressBase = 0;
  std::exception_ptr m_failure;
  bool m_stopped = false;
};

class AutoRouteBuilder_t : public RouteBuilder_t {
 public:
  // first and end are places among the via points; end may be the count
  // of via points (the route's end).
  AutoRouteBuilder_t(MDB_route_params* parameters, const ProjectSpecificIntf_t* hooks, vdb::Route_t& route,
                     std::size_t first, std::size_t end, std::uint32_t productKey, vdb::Database_t& database,
                     const LegRequestList_t& legRequests, const glo::Optional_t<double>& initialHeading);
  void Run() override;

  // The headings the legs were calculated with, in 1/256 turn (for tests).
  struct LegCall_t {
    std::size_t via = 0;
    bool headingValid = false;
    std::uint8_t heading = 0;
    std::int32_t extension = 0;
  };
  const std::vector<LegCall_t>& GetLegCalls() const { return m_calls; }

 private:
  void BuildMapAreas();
  void CalculateLeg(std::size_t via, const glo::Optional_t<double>& heading);
  glo::Optional_t<double> ArrivalCourse(std::size_t via) const;
  geo::Position_t SnappedEnd(const vdb::WaypointId_t& key, const geo::Position_t& position, unsigned long mapId);

  std::size_t m_first;
  std::size_t m_end;
  glo::Optional_t<double> m_initialHeading;
  const LegRequestList_t* m_legRequests;
  std::vector<LegCall_t> m_calls;
};

// The engine's callbacks; each takes the builder (the map lookup the leg's
// map set) as its context.
int NextMapCallback(void* builder, int reset, MDB_route_map_item* item, const MDB_rect_type* firstBox,
                    const MDB_rect_type* secondBox, MDB_route_params* parameters);
std::uint32_t MapsAtPositionCallback(const scposn_type* position, const MDB_route_map_table* inUse,
                                     MDB_route_map_desc* out, std::uint32_t capacity, std::uint16_t productCode,
                                     void* mapSet);
int JcvFileCallback(void* builder, int wanted, struct MDB_jcv_ctx* jcv);
bool ProgressCallback(std::int32_t phase, const MDB_route_label_pos* first, const MDB_route_label_pos* second,
                      std::int32_t percent, void* builder);

// A map carries a routing network (a NOD subfile the engine can read).
bool IsRoutableMap(const mpl::Map_t& map);

}  // namespace art
